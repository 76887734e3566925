#pragma once
// A share preset of the system configuration.
#include <optional>
#include <string>

#include "data/refl_macros.h"

class Share : public Object {
public:
    float rate = 0;  // weight of the preset
    std::string title;
    std::optional<std::string> subTitle;
    std::string imageUrl;
    std::string query;  // "${openId}" stands for the sharing player's account id
    SG_REFLECT(Share, Object, rate, title, subTitle, imageUrl, query)

    static std::shared_ptr<Share> make(float rate, std::string title, std::optional<std::string> subTitle,
                                       std::string imageUrl, std::string query) {
        auto s = std::make_shared<Share>();
        s->rate = rate;
        s->title = std::move(title);
        s->subTitle = std::move(subTitle);
        s->imageUrl = std::move(imageUrl);
        s->query = std::move(query);
        return s;
    }
};
