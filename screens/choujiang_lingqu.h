#pragma once
// ChoujiangLingqu: the prize of the points lottery. Collecting it credits the
// points, flying from the chest, and closes both lottery popups.
#include <memory>

#include "platform/scene/node.h"
#include "ui/popup.h"

class Btn;
class ChoujiangChest;

class ChoujiangLingqu : public Popup {
    SG_REFLECT(ChoujiangLingqu, Popup)

public:
    ChoujiangLingqu();
    ~ChoujiangLingqu() override;

    std::unique_ptr<ChoujiangChest> chest;

    void set(int32_t num);
    void _init() override;
    void _show() override;
    void _hideComplete() override;

private:
    void lingqu();

    std::unique_ptr<Btn> lingqu_;
    platform::NodePtr rays_;
    float chestScale_ = 1;  // the chest's size in the template
};
