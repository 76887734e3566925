#include "app/screen_classes.h"

#include "board/game.h"
#include "data/refl.h"
#include "screens/choujiang.h"
#include "screens/choujiang_lingqu.h"
#include "screens/collect.h"
#include "screens/gift.h"
#include "screens/item_infos.h"
#include "screens/loading.h"
#include "screens/menu.h"
#include "screens/pause.h"
#include "screens/settings.h"
#include "screens/sign.h"
#include "screens/sign_lingqu.h"
#include "screens/start_.h"
#include "screens/wujiang_details.h"
#include "ui/alert.h"
#include "ui/confirm.h"

// One line per class. The order is the order of building: pages are siblings
// in this order (a later one draws over an earlier one), and so are the popups
// while closed.
void registerScreenClasses() {
    // Pages.
    Refl::add<Game>();
    Refl::add<Loading>();
    Refl::add<Menu>();
    Refl::add<Start_>();
    // Popups.
    Refl::add<Alert>();
    Refl::add<Choujiang>();
    Refl::add<ChoujiangLingqu>();
    Refl::add<Collect>();
    Refl::add<Confirm>();
    Refl::add<Gift>();
    Refl::add<ItemInfos>();
    Refl::add<Pause>();
    Refl::add<Settings>();
    Refl::add<Sign>();
    Refl::add<SignLingqu>();
    Refl::add<WujiangDetails>();
}
