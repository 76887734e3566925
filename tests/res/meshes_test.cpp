/*
 * Builds meshes from JSON descriptions or directly from profiles and outlines, and checks their
 * geometry instead of comparing stored vertex lists. Shared helpers test that arrays match, that
 * normals have unit length and that winding agrees with them. Further tests look at bounds, hard
 * edges, watertightness and cap area. The last one feeds in bad descriptions and expects an
 * invalid_argument that names the field at fault. The helpers use fatal assertions, which leave
 * the helper at the first bad element but let the calling test go on.
 */
#include "platform/res/meshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>
#include <nlohmann/json.hpp>

using platform::Mesh;
using platform::Meshes;
using platform::Vec2;
using platform::Vec3;

namespace {

// Every triangle faces the way its vertex normals point, and the normals are unit length.
void expectWellFormed(const Mesh& m, const std::string& what) {
    ASSERT_EQ(m.positions.size(), m.normals.size()) << what;
    ASSERT_EQ(m.positions.size(), m.uvs.size()) << what;
    ASSERT_FALSE(m.indices.empty()) << what;
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    // Indices are checked before the loop below uses them to read positions and normals.
    for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size()) << what;
    for (const Vec3& n : m.normals) ASSERT_NEAR(platform::length(n), 1.f, 1e-4f) << what;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // The cross product of two edges points to the side from which a, b, c turn in the mesh's
        // front-facing order. A triangle without area gives zero and fails the test below as well.
        const Vec3 face = platform::cross(b - a, c - a);
        // The sum of the three normals is used because on curved surfaces each one alone leans
        // away from the face.
        const Vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
        ASSERT_GT(platform::dot(face, n), 0.f) << what << ": triangle " << t / 3 << " is wound inwards";
    }
}

// Convex shapes centred on the origin: every face points away from the centre.
void expectOutwardFromCentre(const Mesh& m, const std::string& what) {
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        // With the centre at the origin, the centroid itself is the direction from the centre to
        // the triangle, so a positive dot product means the face looks outwards.
        const Vec3 centroid = (a + b + c) / 3.f;
        ASSERT_GT(platform::dot(platform::cross(b - a, c - a), centroid), 0.f) << what << ": triangle " << t / 3;
    }
}

// Sums the area of the triangles that lie wholly in the plane at the given z. Side walls reach
// from one cap to the other and so are not counted.
float capArea(const Mesh& m, float z) {
    float area = 0;
    for (size_t t = 0; t < m.indices.size(); t += 3) {
        const Vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]], c = m.positions[m.indices[t + 2]];
        if (std::fabs(a.z - z) < 1e-6f && std::fabs(b.z - z) < 1e-6f && std::fabs(c.z - z) < 1e-6f)
            area += platform::length(platform::cross(b - a, c - a)) * 0.5f;
    }
    return area;
}

}  // namespace

TEST(Meshes, ConvexShapesFaceOutwardsAndFillTheirBounds) {
    struct Case {
        const char* json;
        Vec3 min, max;
    };
    // Expected bounds follow from the sizes: a box 2 wide spans -1 to 1. A capsule's height
    // includes its round ends, so 1.5 gives 0.75 each way. An extrusion keeps its outline in x and
    // y and spreads its depth evenly about z = 0.
    const Case cases[] = {
        {R"({"shape": "box", "size": [2, 1, 0.5]})", {-1, -0.5f, -0.25f}, {1, 0.5f, 0.25f}},
        {R"({"shape": "cylinder", "radius": 0.2, "height": 0.06, "segments": 32})", {-0.2f, -0.03f, -0.2f},
         {0.2f, 0.03f, 0.2f}},
        {R"({"shape": "cylinder", "radius": 0.5, "height": 1, "radiusTop": 0})", {-0.5f, -0.5f, -0.5f},
         {0.5f, 0.5f, 0.5f}},
        {R"({"shape": "sphere", "radius": 1, "segments": 16, "rings": 8})", {-1, -1, -1}, {1, 1, 1}},
        {R"({"shape": "capsule", "radius": 0.25, "height": 1.5})", {-0.25f, -0.75f, -0.25f}, {0.25f, 0.75f, 0.25f}},
        {R"({"shape": "extrusion", "outline": [[0, 0], [1, 0], [1, 1], [0, 1]], "depth": 0.2})", {0, 0, -0.1f},
         {1, 1, 0.1f}},
    };
    for (const Case& c : cases) {
        auto m = Meshes::fromDescription(nlohmann::json::parse(c.json));
        expectWellFormed(*m, c.json);
        // The extruded square starts at x = 0 and is not centred on the origin, so the test
        // against the centre does not hold for it.
        if (c.min.x < 0) expectOutwardFromCentre(*m, c.json);
        // The six differences between actual and expected bounds must all be close to zero.
        for (float v : {m->boundsMin.x - c.min.x, m->boundsMin.y - c.min.y, m->boundsMin.z - c.min.z,
                        m->boundsMax.x - c.max.x, m->boundsMax.y - c.max.y, m->boundsMax.z - c.max.z})
            EXPECT_NEAR(v, 0.f, 1e-5f) << c.json;
    }
}

TEST(Meshes, LatheKeepsHardEdgesOfACoinRim) {
    // A coin: flat bottom, a raised rim and a recessed face, from the bottom up along the outside.
    auto m = Meshes::lathe({{0, -0.03f}, {0.2f, -0.03f}, {0.2f, 0.03f}, {0.17f, 0.03f}, {0.16f, 0.02f}, {0, 0.02f}},
                           32);
    expectWellFormed(*m, "coin");
    EXPECT_NEAR(m->boundsMax.x, 0.2f, 1e-5f);
    EXPECT_NEAR(m->boundsMax.y, 0.03f, 1e-6f);
    // The rim's side faces straight out and the face in the middle straight up.
    bool sideOut = false, faceUp = false;
    for (size_t i = 0; i < m->positions.size(); ++i) {
        const Vec3 p = m->positions[i], n = m->normals[i];
        // Looks for a vertex at the full radius whose normal has no vertical part. If the rim
        // shared blended normals with the flat bottom, the normal would tilt and none would match.
        if (std::fabs(std::hypot(p.x, p.z) - 0.2f) < 1e-5f && std::fabs(p.y) < 0.031f && std::fabs(n.y) < 1e-5f)
            sideOut = true;
        // The recessed face ends at radius 0.16, so staying under 0.15 looks at its inner vertices
        // and not at its edge.
        if (std::hypot(p.x, p.z) < 0.15f && std::fabs(p.y - 0.02f) < 1e-6f && n.y > 0.9999f) faceUp = true;
    }
    EXPECT_TRUE(sideOut);
    EXPECT_TRUE(faceUp);
    // Smoothing blends the normals where two profile segments meet.
    auto smooth = Meshes::lathe({{0.5f, -0.5f}, {0.5f, 0.5f}, {0, 0.5f}}, 8, true);
    // The smoothed mesh has to pass the same checks, since blended normals must still be unit
    // length and agree with the winding.
    expectWellFormed(*smooth, "smooth");
}

// The renderer culls the back faces of closed meshes: a mesh called closed must
// have no hole to look through (every edge, by position, joins exactly two
// triangles), and an open one must say so or it vanishes when seen from behind.
TEST(Meshes, OnlyWatertightMeshesAreClosed) {
    struct Case {
        const char* json;
        bool closed;
    };
    // The flag depends on direction as well as shape: a lathe profile counts as closed when it
    // runs from axis to axis, from the bottom up.
    const Case cases[] = {
        {R"({"shape": "box", "size": [2, 1, 0.5]})", true},
        {R"({"shape": "cylinder", "radius": 0.2, "height": 0.06, "segments": 14})", true},
        {R"({"shape": "cylinder", "radius": 0.5, "height": 1, "radiusTop": 0, "segments": 8})", true},
        {R"({"shape": "sphere", "radius": 1, "segments": 16, "rings": 8})", true},
        {R"({"shape": "capsule", "radius": 0.25, "height": 1.5})", true},
        {R"({"shape": "extrusion", "outline": [[0, 0], [2, 0], [2, 1], [1, 1], [1, 2], [0, 2]], "depth": 0.2})", true},
        // A coin: from the axis at the bottom round the rim to the axis at the top.
        {R"({"shape": "lathe", "profile": [[0, -0.03], [0.2, -0.03], [0.22, 0], [0.2, 0.03], [0, 0.03]], "segments": 14})",
         true},
        // The same coin listed from the top down faces inwards: drawn from both sides as before.
        {R"({"shape": "lathe", "profile": [[0, 0.03], [0.2, 0.03], [0.22, 0], [0.2, -0.03], [0, -0.03]], "segments": 14})",
         false},
        // A band lying on another surface, and a rim open on the inside.
        {R"({"shape": "lathe", "profile": [[1.55, 0.298], [1.7, 0.28]], "segments": 64})", false},
        {R"({"shape": "lathe", "profile": [[2.75, 0], [2.79, 0.01], [2.79, 0.15], [2.75, 0.16]], "segments": 64})", false},
        {R"({"shape": "plane", "size": [1, 1]})", false},
    };
    for (const Case& c : cases) {
        auto m = Meshes::fromDescription(nlohmann::json::parse(c.json));
        EXPECT_EQ(m->closed, c.closed) << c.json;
        // Open meshes may have edges with a single triangle, so the edge count applies only to
        // closed ones.
        if (!m->closed) continue;
        // Vertices at hard edges and seams are doubled to carry different normals or uvs. Rounding
        // the position to 1/10,000 makes such doubles equal: 0.2 becomes 2000 for each of them.
        auto key = [](Vec3 p) {
            return std::make_tuple(std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        };
        std::map<std::pair<decltype(key({})), decltype(key({}))>, int> edges;
        for (size_t t = 0; t < m->indices.size(); t += 3) {
            const decltype(key({})) v[3] = {key(m->positions[m->indices[t]]), key(m->positions[m->indices[t + 1]]),
                                            key(m->positions[m->indices[t + 2]])};
            // Its corners fall on the same point, so its edges would upset the count without
            // closing or opening anything.
            if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) continue;  // a sliver at a pole
            // Neighbouring triangles run along their common edge in opposite directions. Sorting
            // the two ends gives both the same map key.
            for (int e = 0; e < 3; ++e) ++edges[std::minmax(v[e], v[(e + 1) % 3])];
        }
        // One use means a hole beside the edge, and more than two mean that surfaces are joined
        // there which a closed skin would keep apart.
        for (const auto& [edge, uses] : edges) ASSERT_EQ(uses, 2) << c.json << ": an edge with a hole beside it";
    }
}

TEST(Meshes, ExtrusionOfAConcaveOutlineInEitherWinding) {
    // The lower bar is 2 by 1 and the upper block 1 by 1, which makes 3.
    const std::vector<Vec2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};  // an L of area 3
    std::vector<Vec2> reversed(l.rbegin(), l.rend());
    // Both directions must give outward faces, so the winding of the input cannot be a condition
    // on callers.
    for (const auto& outline : {l, reversed}) {
        auto m = Meshes::extrusion(outline, 0.5f);
        expectWellFormed(*m, "L");
        // The depth of 0.5 puts the caps at -0.25 and 0.25. A triangle laid over the notch would
        // push the area above 3, and a missing one would leave it below.
        EXPECT_NEAR(capArea(*m, -0.25f), 3.f, 1e-5f);
        EXPECT_NEAR(capArea(*m, 0.25f), 3.f, 1e-5f);
    }
}

TEST(Meshes, BadDescriptionsAreRefusedWithTheirField) {
    struct Case {
        const char* json;
        const char* expected;
    };
    // Some cases sit right at a rule: a capsule of radius 1 needs a height of at least 2, three
    // points on one line enclose nothing, and the last outline crosses itself at (2.4, 1.2). The
    // huge segment count must be refused by the range check before a mesh of that size is built.
    const Case cases[] = {
        {R"({"shape": "torus"})", "shape: expected one of"},
        {R"({"size": [1, 1, 1]})", "shape: expected one of"},
        {R"({"shape": "box", "size": [1, 0, 1]})", "size y must be greater than 0"},
        {R"({"shape": "box", "size": [1, 1]})", "size: expected 3 numbers"},
        {R"({"shape": "box", "size": [1, 1, 1], "radius": 2})", "unknown field \"radius\""},
        {R"({"shape": "cylinder", "segments": 2})", "segments must be from 3 to 256"},
        {R"({"shape": "cylinder", "segments": 100000000})", "segments must be from 3 to 256"},
        {R"({"shape": "capsule", "radius": 1, "height": 1})", "height must be at least twice the radius"},
        {R"({"shape": "lathe", "profile": [[1, 0]]})", "profile needs at least 2 points"},
        {R"({"shape": "lathe", "profile": [[-1, 0], [1, 1]]})", "profile radii must be 0 or more"},
        {R"({"shape": "extrusion", "outline": [[0, 0], [1, 1], [2, 2]]})", "outline has no area"},
        {R"({"shape": "extrusion", "outline": [[0, 0], [4, 2], [4, 0], [0, 3]]})", "not a simple polygon"},
        {R"({"shape": "sphere", "radius": "big"})", "radius: expected a number"},
    };
    for (const Case& c : cases) {
        try {
            Meshes::fromDescription(nlohmann::json::parse(c.json));
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const std::invalid_argument& e) {
            // Only a part of the message is compared, so the wording around it may change.
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what() << " for " << c.json;
        }
    }
}
