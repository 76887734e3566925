#pragma once
// SignLingqu: collects one day's sign-in reward, single ("lingqu") or doubled
// after a rewarded video ("watchVideo"). The coins fly from the reward picture
// to the currency bar.
#include <cstdint>
#include <memory>

#include "data/table_records.h"
#include "platform/scene/image.h"
#include "ui/popup.h"

class Btn;
class Txt;

class SignLingqu : public Popup {
    SG_REFLECT(SignLingqu, Popup)

public:
    SignLingqu();
    ~SignLingqu() override;

    platform::Image* icon = nullptr;
    Txt* txt = nullptr;
    // The day being collected; none once it has been paid.
    std::shared_ptr<SignData> data;

    void _init() override;
    void _show() override;
    void _hideComplete() override;
    // Shows the day's reward.
    void set(std::shared_ptr<SignData> signData);
    // Pays `倍数` times the day's coins and closes. Only the day on show is
    // paid, once: a second press or a late video answer pays nothing.
    void lingqu(int32_t 倍数);

private:
    platform::NodePtr rays_;
    std::unique_ptr<Btn> watchVideo_, lingqu_, close_;
};
