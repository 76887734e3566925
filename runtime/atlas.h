#pragma once
// Atlas: sprites in named groups ("ui", "icons", "wujiangIcons", "chestNums",
// "cards"), put on images by name.
#include <memory>
#include <string>
#include <vector>

#include "data/dict.h"
#include "platform/scene/image.h"
#include "platform/scene/node.h"

class Atlas {
public:
    static inline Dict<std::string, Dict<std::string, std::shared_ptr<platform::Sprite>>> s;

    // The sprite groups of the game and the resource folder of each, in the order
    // the start-up loads them.
    struct Group {
        const char* name;
        const char* folder;
    };
    static const std::vector<Group>& groups();

    // (Re)creates the group with these sprites; a later sprite of the same name wins.
    static void add(const std::string& groupName, const std::vector<std::shared_ptr<platform::Sprite>>& sps);
    // Puts the sprite on `img` and returns it; with rawSize the image's rectangle
    // takes the sprite's pixel size. A missing group or sprite fails with the
    // dictionary's missing-key error and leaves the image as it was.
    static std::shared_ptr<platform::Sprite> setSp(platform::Image* img, const std::string& groupName,
                                                   const std::string& spName, bool rawSize = true);
    // A new image node named `spName` on the UI layer under `container`, showing
    // the sprite at its own size.
    static platform::NodePtr getGo(const platform::NodePtr& container, const std::string& groupName,
                                   const std::string& spName);
};
