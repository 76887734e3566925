#pragma once
// Registers the template loaders of the input part's components ("ScrollRect",
// "RectMask"); called once at engine start-up.
namespace platform {

void registerInputComponents();

}  // namespace platform
