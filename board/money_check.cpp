/*
 * Compares a balance with a price and passes a new result to the text, the button and the
 * callback.
 */
#include "board/money_check.h"

#include "context/const.h"
#include "data/user_storage.h"
#include "data/utils.h"
#include "text/txt.h"
#include "ui/btn.h"

MoneyCheck::MoneyCheck(Txt* _txt, Btn* _btn) : txt(_txt), btn(_btn) {
    // This colour is restored later, so the text must have its normal colour at construction.
    if (txt) color0 = txt->color;
}

bool MoneyCheck::check(const std::string& costName, int32_t costNum, const std::function<void(bool)>& change) {
    const int64_t a = Const::userStorage ? Const::userStorage->getItem(costName) : 0;
    // An empty oldCostName forces the first evaluation, even when balance and price are both 0.
    if (oldCostName && a == oldMoney && costName == *oldCostName && costNum == oldCostNum) return a >= costNum;
    oldMoney = a;
    oldCostName = costName;
    oldCostNum = costNum;
    const bool ok = a >= costNum;
    if (!ok) {
        if (txt) txt->color = {0.5f, 0.5f, 0.5f, 1};
        if (btn) {
            Utils::greyAll(btn->container);
            btn->interactable = false;
        }
    } else {
        if (txt) txt->color = color0;
        if (btn) {
            Utils::normalAll(btn->container);
            btn->interactable = true;
        }
    }
    if (change) change(ok);
    return ok;
}
