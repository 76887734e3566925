#pragma once
// Sign: the seven-day sign-in calendar. Once per local day the player collects
// the next day of the cycle; the cycle position is the number of collections,
// so missed days cost nothing. A click on a reached, uncollected day opens the
// collect popup (SignLingqu) for it.
#include <cstdint>
#include <memory>
#include <vector>

#include "screens/sign_item.h"
#include "ui/popup.h"

class Btn;
class UserStorage_;

class Sign : public Popup {
    SG_REFLECT(Sign, Popup)

public:
    Sign();
    ~Sign() override;

    // The day cards, one per child of "items", in child order.
    std::vector<std::unique_ptr<SignItem>> items;

    void _init() override;
    void _show() override;
    void _hideComplete() override;
    // Lights the reached days and stamps the collected ones.
    void refresh();

    // How many days of the current cycle are collected: the collection count
    // modulo 7, except that a cycle completed today stays shown as all seven.
    static int32_t collectedDays(const UserStorage_& save);

private:
    void onItemClick(SignItem& item);
    void pulse(SignItem* waiting);

    std::unique_ptr<Btn> close_;
};
