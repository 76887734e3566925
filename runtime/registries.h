#pragma once
// Fills the registries from the resource folders, as the start-up does: every
// template of "Prefab" into Prefabs, every clip of "Sound" into Sounds, the
// sprites of each group's folder into Atlas, every material of "Shader" into
// Mats. The component loaders of every part must be registered before.
void loadRegistries();
