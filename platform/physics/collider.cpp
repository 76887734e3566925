/*
 * Passes a collider's lifecycle and shape changes on to the physics World.
 */
#include "platform/physics/collider.h"

#include "platform/physics/world.h"

namespace platform {

using physics_detail::World;

Collider::~Collider() {
    // A collider whose record is null skips the World here.
    if (record) World::get().colliderDetached(this);
}

void Collider::onAttach() { World::get().colliderAttached(this); }
void Collider::onDestroy() { World::get().colliderDetached(this); }
void Collider::changed() { World::get().colliderChanged(this); }

}  // namespace platform
