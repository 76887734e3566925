// Template forms of the physics components (documented in docs/architecture.md).
#include <nlohmann/json.hpp>

#include <cmath>
#include <initializer_list>
#include <string>

#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/res/component_loaders.h"
#include "platform/scene/resources.h"

namespace platform {
namespace {

using nlohmann::json;

// Walks the template's own fields, so a misspelt name is reported instead of silently leaving a
// default in place. "type" passes for every component because it is the key that picks the loader.
// Like the other helpers here, it relies on fail() not returning.
void onlyKeys(const json& d, const TemplateContext& ctx, std::initializer_list<const char*> allowed) {
    for (auto it = d.begin(); it != d.end(); ++it) {
        bool ok = it.key() == "type";
        for (const char* a : allowed) ok = ok || it.key() == a;
        if (!ok) ComponentLoaders::fail(ctx, d.value("type", std::string()) + ": unknown field \"" + it.key() + "\"");
    }
}

enum class Range { NonNegative, Positive };

// Gives the fallback back unchecked when the key is absent, so a caller's default has to lie in
// the range itself. The value is tested as a double for being finite and then, once narrowed to
// float, for its range: 1e-60 becomes 0 as a float and is refused where Positive is asked for.
float number(const json& d, const char* key, float fallback, const TemplateContext& ctx,
             Range range = Range::NonNegative) {
    if (!d.contains(key)) return fallback;
    const json& v = d[key];
    if (!v.is_number() || !std::isfinite(v.get<double>()))
        ComponentLoaders::fail(ctx, std::string(key) + " must be a number");
    const float f = v.get<float>();
    if (range == Range::Positive && !(f > 0)) ComponentLoaders::fail(ctx, std::string(key) + " must be greater than 0");
    if (range == Range::NonNegative && f < 0) ComponentLoaders::fail(ctx, std::string(key) + " must not be negative");
    return f;
}

// Accepts exactly three finite numbers of either sign. A caller that needs a range checks it
// afterwards, as loadBox does for its size.
Vec3 vec3(const json& v, const char* what, const TemplateContext& ctx) {
    if (!v.is_array() || v.size() != 3) ComponentLoaders::fail(ctx, std::string(what) + " must be [x, y, z]");
    Vec3 r;
    float* out[] = {&r.x, &r.y, &r.z};
    for (int i = 0; i < 3; ++i) {
        if (!v[i].is_number() || !std::isfinite(v[i].get<double>()))
            ComponentLoaders::fail(ctx, std::string(what) + " must be [x, y, z] of numbers");
        *out[i] = v[i].get<float>();
    }
    return r;
}

// Takes JSON booleans alone: 0, 1 or "true" are refused, not converted.
bool flag(const json& d, const char* key, bool fallback, const TemplateContext& ctx) {
    if (!d.contains(key)) return fallback;
    if (!d[key].is_boolean()) ComponentLoaders::fail(ctx, std::string(key) + " must be true or false");
    return d[key].get<bool>();
}

// A missing direction means the Y axis. Comparing a JSON value of another type with a string is
// simply false, so a number or null runs through the three tests and ends in the error.
Axis axis(const json& d, const TemplateContext& ctx) {
    if (!d.contains("direction")) return Axis::Y;
    const json& v = d["direction"];
    if (v == "x") return Axis::X;
    if (v == "y") return Axis::Y;
    if (v == "z") return Axis::Z;
    ComponentLoaders::fail(ctx, "direction must be \"x\", \"y\" or \"z\"");
}

// The fields that common() reads. Each collider loader puts them in its list for onlyKeys, so a
// field added to common() has to be added here too or templates using it are rejected.
#define SG_COLLIDER_KEYS "center", "friction", "restitution", "rollingFriction", "spinningFriction"

// Passes the collider's present values as fallbacks, so the defaults stay in the collider and its
// material and are not repeated here.
void common(Collider& c, const json& d, const TemplateContext& ctx) {
    if (d.contains("center")) c.center = vec3(d["center"], "center", ctx);
    c.material.friction = number(d, "friction", c.material.friction, ctx);
    c.material.restitution = number(d, "restitution", c.material.restitution, ctx);
    c.material.rollingFriction = number(d, "rollingFriction", c.material.rollingFriction, ctx);
    c.material.spinningFriction = number(d, "spinningFriction", c.material.spinningFriction, ctx);
}

void loadRigidbody(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {"mass", "isKinematic", "useGravity", "drag", "angularDrag", "maxAngularVelocity",
                      "collisionDetection"});
    // The world builds one body per node and ignores a second Rigidbody with a log message; here
    // the template is refused before the component is added.
    if (node.getComponent<Rigidbody>()) ComponentLoaders::fail(ctx, "Rigidbody: a node carries one Rigidbody");
    auto* rb = node.addComponent<Rigidbody>();
    // The fallbacks from here on equal the initial values of the members in rigidbody.h; change
    // both together, or a body from a template and one made in code will differ.
    rb->setMass(number(d, "mass", 1.f, ctx, Range::Positive));
    rb->setKinematic(flag(d, "isKinematic", false, ctx));
    rb->setUseGravity(flag(d, "useGravity", true, ctx));
    rb->setDrag(number(d, "drag", 0.f, ctx));
    rb->setAngularDrag(number(d, "angularDrag", 0.05f, ctx));
    rb->setMaxAngularVelocity(number(d, "maxAngularVelocity", 50.f, ctx, Range::Positive));
    if (d.contains("collisionDetection")) {
        const json& v = d["collisionDetection"];
        if (v == "discrete") rb->setCollisionDetection(CollisionDetection::Discrete);
        else if (v == "continuous") rb->setCollisionDetection(CollisionDetection::Continuous);
        else ComponentLoaders::fail(ctx, "collisionDetection must be \"discrete\" or \"continuous\"");
    }
}

void loadBox(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {SG_COLLIDER_KEYS, "size"});
    auto* c = node.addComponent<BoxCollider>();
    common(*c, d, ctx);
    if (d.contains("size")) c->size = vec3(d["size"], "size", ctx);
    // Tested after the optional override, because vec3 lets zero and negative numbers through.
    // Written as a negated "greater than" so that a NaN would fail as well.
    if (!(c->size.x > 0 && c->size.y > 0 && c->size.z > 0)) ComponentLoaders::fail(ctx, "size must be greater than 0");
}

void loadSphere(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {SG_COLLIDER_KEYS, "radius"});
    auto* c = node.addComponent<SphereCollider>();
    common(*c, d, ctx);
    c->radius = number(d, "radius", c->radius, ctx, Range::Positive);
}

void loadCapsule(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {SG_COLLIDER_KEYS, "radius", "height", "direction"});
    auto* c = node.addComponent<CapsuleCollider>();
    common(*c, d, ctx);
    c->radius = number(d, "radius", c->radius, ctx, Range::Positive);
    c->height = number(d, "height", c->height, ctx, Range::Positive);
    c->direction = axis(d, ctx);
}

void loadCylinder(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {SG_COLLIDER_KEYS, "radius", "height", "direction"});
    auto* c = node.addComponent<CylinderCollider>();
    common(*c, d, ctx);
    c->radius = number(d, "radius", c->radius, ctx, Range::Positive);
    c->height = number(d, "height", c->height, ctx, Range::Positive);
    c->direction = axis(d, ctx);
}

void loadHull(Node& node, const json& d, const TemplateContext& ctx) {
    onlyKeys(d, ctx, {SG_COLLIDER_KEYS, "points", "mesh"});
    std::vector<Vec3> points;
    // The two answers are equal when both fields are given and when neither is, so one comparison
    // refuses both cases.
    if (d.contains("points") == d.contains("mesh"))
        ComponentLoaders::fail(ctx, "ConvexHullCollider needs either points or mesh");
    if (d.contains("points")) {
        const json& p = d["points"];
        if (!p.is_array()) ComponentLoaders::fail(ctx, "points must be a list of [x, y, z]");
        for (const json& v : p) points.push_back(vec3(v, "a point", ctx));
    } else {
        std::shared_ptr<Mesh> mesh = ctx.mesh(d["mesh"]);
        if (!mesh) ComponentLoaders::fail(ctx, "ConvexHullCollider: the mesh cannot be made");
        // Takes the vertex positions alone; the hull is worked out from the points, so the mesh's
        // triangles play no part.
        points = mesh->positions;
    }
    // Fewer than four points cannot enclose a volume. The check comes after both branches so that
    // it covers listed points and mesh vertices alike.
    if (points.size() < 4) ComponentLoaders::fail(ctx, "ConvexHullCollider needs at least 4 points");
    auto* c = node.addComponent<ConvexHullCollider>(std::move(points));
    common(*c, d, ctx);
}

}  // namespace

// Each name is the "type" a template gives. It must be registered before a template using it is
// loaded.
void Physics::registerLoaders() {
    ComponentLoaders::add("Rigidbody", loadRigidbody);
    ComponentLoaders::add("BoxCollider", loadBox);
    ComponentLoaders::add("SphereCollider", loadSphere);
    ComponentLoaders::add("CapsuleCollider", loadCapsule);
    ComponentLoaders::add("CylinderCollider", loadCylinder);
    ComponentLoaders::add("ConvexHullCollider", loadHull);
}

}  // namespace platform
