#pragma once
// The physics world: one per program, stepped once per engine frame in the
// Physics phase. A frame advances Time::fixedStep × Time::timeScale seconds in
// fixed sub-steps (a time scale of 0 stops the world; the remainder of a partial
// sub-step carries over to the next frame), so a run is reproducible: the same
// scene and the same calls give the same motion.
//
// Bodies collide when the collision matrix lets their layers meet (a node's
// layer, 0 to 31; every pair collides until told otherwise).
//
// Resting: a dynamic body that has hardly moved for a while is set aside as a
// fixed obstacle and costs almost nothing; it wakes when a moving kinematic body
// touches it, when a moving body presses into it or slides along it, when a body
// it touches goes away, or when code moves it or changes its velocity.
#include <cstdint>

#include "platform/math/vec.h"

namespace platform {

// Two where the machine has two cores or more (more add little: most of a step is
// the solver's, on one thread), one in the browser.
int defaultContactThreads();

struct PhysicsSettings {
    Vec3 gravity{0, -9.81f, 0};
    // Length of one sub-step, seconds.
    float subStep = 1.f / 120.f;
    int solverIterations = 10;
    // Penetration deeper than this is resolved without adding velocity (split impulse).
    float splitImpulseThreshold = -0.002f;
    // Collision margin of convex shapes (cylinders, hulls), in scene units; shapes
    // keep their size (their edges are rounded by the margin), and thin shapes get at
    // most a quarter of their thickness. Larger margins make contact cheaper and
    // steadier.
    float margin = 0.02f;
    // Resting: speeds below these for restDelay seconds set a body at rest.
    float restLinearSpeed = 0.06f;
    float restAngularSpeed = 0.25f;
    float restDelay = 0.4f;
    // ... or staying within restDrift and restTurn (radians) of one placement for
    // restDriftDelay seconds, however it jitters meanwhile.
    float restDrift = 0.003f;
    float restTurn = 0.03f;
    float restDriftDelay = 0.8f;
    // Waking a resting body: a neighbour faster than wakeSpeed about to reach it
    // (within two sub-steps of travel), or one that presses deeper than
    // wakePenetration or slides along it faster than wakeSpeed. (A heap's own weight
    // presses bodies a few millimetres into each other.)
    float wakePenetration = 0.015f;
    float wakeSpeed = 0.15f;
    // A dynamic body at rest on top of a moving kinematic body rides it as a passenger.
    bool riding = true;
    // A convex pair that has moved less than this relative to itself since its last
    // contact test keeps its contact points (brought up to date) instead of being
    // tested again, and a pair found apart is not tested again until it may have
    // closed the gap; 0 tests every pair at every sub-step.
    float contactReuseDistance = 0.001f;
    float contactReuseAngle = 0.002f;  // radians
    // A flat cylinder lying on a box face or on another flat cylinder gets all the
    // corners of its footing from one direct test instead of the general convex
    // test's one point at a time.
    bool faceContacts = true;
    // Rolling and spinning friction of a touching pair act at its deepest contact
    // point only, with the pair's whole share, instead of at each of its points.
    bool oneTurnPointPerPair = true;
    // Threads testing contacts, the caller's included: the results are the same
    // to the bit with any number.
    int contactThreads = defaultContactThreads();
    // ... used in a sub-step with at least this many pairs to test. Waking a
    // helper and handing it contacts costs the caller's thread, and the solver
    // then reads contact points written on another core: a board with some 400
    // pairs to test a sub-step comes out slower, one with 700 or more faster.
    int sharedContactsAtLeast = 500;
    // Collision-begin: a pair starts touching within 2 mm. A touch then lasts while
    // the pair stays within touchHold, and a pair apart for less than touchGrace
    // seconds touching again continues the same touch: a body pushed along by
    // another, or one that re-enters the broadphase, is not touched anew at every
    // sub-step its contact flickers.
    float touchHold = 0.01f;
    float touchGrace = 0.1f;
};

struct PhysicsStats {
    int bodies = 0;    // in the world (static, kinematic, dynamic)
    int dynamic = 0;   // dynamic bodies in the world
    int awake = 0;     // dynamic bodies being simulated
    int resting = 0;   // dynamic bodies at rest
    int riding = 0;    // dynamic bodies at rest on a moving kinematic body
    int manifolds = 0;
    int pairs = 0;  // broadphase pairs whose contact is looked at each sub-step
    int64_t subSteps = 0;  // since the world was made
    int64_t frames = 0;
    // Why resting bodies woke, since the world was made.
    struct Wakes {
        int64_t kinematic = 0;  // touched by a moving kinematic body
        int64_t pressed = 0;    // a moving body pressed into it
        int64_t slid = 0;       // a moving body slid along it
        int64_t approached = 0; // a moving body was about to hit it
        int64_t released = 0;   // a body it touched went away or was moved by code
        int64_t code = 0;       // its velocity was changed or it was told to wake
    } wakes;
    int64_t rests = 0;  // times a body came to rest
    int64_t rides = 0;  // times a body came to rest on a moving kinematic body
    // Convex pairs: full contact tests, and sub-steps a pair kept its contacts
    // because it had not moved relative to itself.
    int64_t contactTests = 0, contactsKept = 0;
    int64_t contactsApart = 0;  // full tests that found the pair apart
    int64_t contactFaces = 0;   // full tests done directly as a face on a face
    int64_t contactsPassed = 0; // sub-steps a pair known to be apart was not looked at (of kept)
    int64_t contactsShared = 0; // pairs tested on several threads at once (contactThreads)
    // Where the time went, milliseconds since the world was made: Bullet's
    // broadphase, contact tests and solver, and the world's own work
    // around them (following nodes, resting and waking, contact events).
    struct Times {
        double broadphase = 0, contacts = 0, solver = 0, world = 0;
    } times;
};

class Physics {
public:
    // Registers the template loaders and the frame step (see docs/architecture.md).
    static void install();
    static void registerLoaders();
    static void registerStep();

    // One engine frame: Time::fixedStep × Time::timeScale seconds.
    static void stepFrame();
    // Advances the world by dt seconds of physics time (whole sub-steps; the rest
    // carries over).
    static void step(float dt);

    static PhysicsSettings& settings();

    // Collision matrix between layers; symmetric.
    static void setLayerCollision(int layerA, int layerB, bool collide);
    static bool layersCollide(int layerA, int layerB);

    static PhysicsStats stats();

    // Destroys the world and every body record, restores default settings and the
    // full collision matrix (tests start clean). Components keep existing; their
    // bodies are rebuilt at the next frame.
    static void reset();
};

}  // namespace platform
