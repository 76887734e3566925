#pragma once
// SignItem: one day card of the sign-in calendar. The card shows "第N天" (on the
// card and again inside "reach"), the day's reward picture and its amount;
// "reach" lights the card up once the day has been reached and "yilingqu"
// stamps it once its reward has been collected (Sign::refresh decides both).
#include <cstdint>
#include <functional>
#include <memory>

#include "data/table_records.h"
#include "platform/scene/node.h"

class Btn;

class SignItem {
public:
    // `index` counts from 0; the card shows the sign-in row at that position.
    SignItem(platform::NodePtr _container, int32_t index, std::shared_ptr<SignData> _data,
             std::function<void(SignItem&)> onClick);
    ~SignItem();
    SignItem(const SignItem&) = delete;
    SignItem& operator=(const SignItem&) = delete;

    platform::NodePtr container;
    int32_t index = 0;
    std::shared_ptr<SignData> data;
    platform::NodePtr reach;     // shown once the day has been reached
    platform::NodePtr yilingqu;  // the collected stamp

private:
    std::unique_ptr<Btn> btn_;
};
