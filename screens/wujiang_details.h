#pragma once
// WujiangDetails: one general in full: the card (a shadow until recruited) in
// its rank frame, the name, the kingdom emblems, the combat power and the
// description; an unrecruited general shows its price in points and the
// recruit button instead of the description.
#include <memory>

#include "data/table_records.h"
#include "platform/scene/image.h"
#include "ui/popup.h"

class Btn;
class Cost;
class Txt;

class WujiangDetails : public Popup {
    SG_REFLECT(WujiangDetails, Popup)

public:
    WujiangDetails();
    ~WujiangDetails() override;

    platform::Image* img = nullptr;
    platform::Image* kuang = nullptr;
    Txt* nameTxt = nullptr;
    platform::Image* guojia = nullptr;
    platform::Image* guojiaXiao = nullptr;
    Txt* power = nullptr;
    Txt* desc = nullptr;
    std::unique_ptr<Cost> cost;
    std::unique_ptr<Btn> buy;
    std::shared_ptr<WujiangData> data;

    void _init() override;
    // Fills the popup for one general.
    void set(std::shared_ptr<WujiangData> wujiangData);

    // The glyph spacing of a name: wide for two characters, a little for three.
    static int32_t nameSpacing(const std::string& name);

private:
    void recruit();

    platform::NodePtr owned_;  // the recruited stamp
    std::unique_ptr<Btn> close_;
};
