#pragma once
// Moneys: the currency bar at the top of the screen, one counter per currency
// (its children, named after the currencies), and the single way the game
// credits and spends them. A credit won at a place on the screen flies there
// as up to three icons; each icon's share reaches the save record and the
// counter only when it lands. The bar lives in "moneysContainer1" and moves to
// "moneysContainer2", above the popups, while a popup that asks for it is shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/money.h"
#include "board/money_flight.h"
#include "data/dict.h"
#include "platform/scene/node.h"
#include "ui/moneys_layer.h"

class Btn;

class Moneys : public MoneysLayer {
public:
    using ShareCallback = MoneyFlight::ShareCallback;

    Moneys(platform::NodePtr _moneysContainer1, platform::NodePtr _moneysContainer2);
    ~Moneys() override;

    platform::NodePtr moneysContainer1;
    platform::NodePtr moneysContainer2;
    platform::NodePtr container;  // "moneys", the bar itself
    // The bar's designed offset from the top edge.
    int32_t dy = 0;
    Dict<std::string, std::shared_ptr<Money>> s;

    // Reloads every counter from the save record.
    void set();
    // Credits `value` of `name`: flying from `from` when given (credited share by
    // share as the icons land, then onComplete 0.5 s after the last), else at
    // once (then onComplete). Nothing happens for 0 or less.
    void addMoney(const std::string& name, int32_t value, const platform::NodePtr& from = nullptr,
                  std::function<void()> onComplete = {});
    // Spends `value` of `name` at once (nothing for 0 or less).
    void costMoney(const std::string& name, int32_t value);
    // Spends `itemNum` of the currency `itemName` when the save record holds
    // that much; otherwise shows the toast itemName + "不足！" and spends
    // nothing. `callback` gets whether it was spent.
    static void confirmCost(const std::string& itemName, int32_t itemNum,
                            const std::function<void(bool)>& callback = {});
    // Up to three icons carrying `d` in near-equal shares, started 0.1 s apart.
    void playEffects(const std::string& name, int32_t d, float fromX, float fromY, float toX, float toY,
                     ShareCallback onEffectStart, ShareCallback onEffectEnd, std::function<void()> onComplete);
    // One icon carrying `dd`, started after `delay` seconds.
    void playEffect(const std::string& name, int32_t dd, float delay, float fromX, float fromY, float toX, float toY,
                    ShareCallback onEffectStart, ShareCallback onEffectEnd, std::function<void()> onComplete);

    void up() override;
    void down() override;
    void show();
    void hide();
    // Places the bar `dy` below the top of the safe area.
    void resize();

    // Lands every icon still waiting or in the air at once, crediting its share,
    // without flashes or completions: the shell calls it before the program
    // exits, so that nothing the player has won is lost with the process.
    void landAll();
    // Icons waiting to start or in the air.
    size_t flightsInAir();
    // Flights in the air that show their icon.
    size_t iconsInAir();
    // At most this many icons are seen in the air at once (a drum strike's
    // shower credits dozens of coins within a second); the flights beyond ride
    // unseen on them, each still crediting its share when it lands.
    static inline size_t maxIcons = 12;

    // The plus button of a counter: the gift popup, over a paused game when
    // the game is on screen.
    static void openGift();

private:
    void initMoney(const std::string& moneyName);
    Money& money(const std::string& name);

    std::vector<std::unique_ptr<Btn>> addButtons_;
    std::vector<std::weak_ptr<MoneyFlight>> flights_;
};
