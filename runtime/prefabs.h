#pragma once
// Prefabs: the object templates of the resource folder "Prefab", by name.
#include <memory>
#include <string>
#include <vector>

#include "data/dict.h"
#include "platform/res/template.h"
#include "platform/scene/node.h"

class Prefabs {
public:
    static inline Dict<std::string, std::shared_ptr<const platform::Template>> s;

    // Registers every template under its own name; a later one of the same name wins.
    static void Add(const std::vector<std::shared_ptr<const platform::Template>>& gos);
    // A new tree cloned from the template `name` under `parent`, keeping the
    // template's local placement and named exactly `name`; null (with the error
    // "木有预制体：" + name) when there is no such template.
    static platform::NodePtr Instantiate(const std::string& name, const platform::NodePtr& parent);
    // Why there is no template `name`, for a start-up that cannot go on without
    // it: its file is missing, or what is wrong with the file (naming it).
    static std::string missingReason(const std::string& name);
};
