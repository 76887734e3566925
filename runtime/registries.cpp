#include "runtime/registries.h"

#include "platform/audio/audio.h"
#include "platform/res/assets.h"
#include "runtime/atlas.h"
#include "runtime/mats.h"
#include "runtime/prefabs.h"
#include "runtime/sounds.h"

void loadRegistries() {
    // Templates name sprites by group ("ui/金币"), so the groups are known first.
    for (const auto& g : Atlas::groups()) platform::Assets::setSpriteGroup(g.name, g.folder);
    Prefabs::Add(platform::Assets::templates("Prefab"));
    Sounds::add(platform::Audio::loadClips("Sound"));
    for (const auto& g : Atlas::groups()) Atlas::add(g.name, platform::Assets::sprites(g.folder));
    Mats::add(platform::Assets::materials("Shader"));
}
