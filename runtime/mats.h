#pragma once
// Mats: the materials of the resource folder "Shader", by name.
#include <memory>
#include <string>
#include <vector>

#include "data/dict.h"
#include "platform/scene/resources.h"

class Mats {
public:
    static inline Dict<std::string, std::shared_ptr<platform::Material>> s;

    // Registers every material under its own name; a later one of the same name wins.
    static void add(const std::vector<std::shared_ptr<platform::Material>>& mats) {
        for (const auto& m : mats)
            if (m) s.set(m->name, m);
    }
};
