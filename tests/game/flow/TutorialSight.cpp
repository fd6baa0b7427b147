#include "tests/game/flow/TutorialSight.h"

#include "game/characters/cCustomer.h"
#include "game/characters/cWaitress.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/restaurant/cCloudItem.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cOvenProgress.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTable.h"

namespace tutorial_test {

namespace {

enum class Sight {
    Guest,      // the table's guest is drawn at it, walking in or seated
    Seated,     // the table's guest sits there, drawn whole
    Order,      // the table's cloud has popped up whole and shows what the guest wants
    Money,      // money lies on the table
    Plated,     // a sub lies on plate 1, or the waitress has just taken it from there
    CookWorks,  // the cook makes a sub
    Brewing,    // the coffee machine brews
    Cups,       // cups stand ready at the coffee machine
    Baking,     // oven 1 bakes, its progress on show
    Baked,      // oven 1 holds the baked sub
    Holding,    // a hand of the waitress holds the item
};

struct Named {
    int tutorial, hint;
    Sight sight;
    int what;   // the table (1 to 6) or the item; 0 where neither is asked
};

const ItemId kSubOfBread1 = 11, kBakedSubOfBread1 = 12, kSubOfBread2 = 25;
const int kOvenBaking = 5, kOvenOut = 2;   // the oven's phases

// The bubbles not listed name only what stands still (a bread, a station, the bonus bar).
const Named kNamed[] = {
    {1, 2, Sight::Plated, 0},
    {1, 3, Sight::Guest, 2},
    {1, 4, Sight::Seated, 2},
    {1, 5, Sight::Order, 2},
    {1, 6, Sight::CookWorks, 0},
    {1, 6, Sight::Plated, 0},
    {1, 7, Sight::Plated, 0},
    {1, 8, Sight::Holding, kSubOfBread2},
    {1, 8, Sight::Order, 2},
    {1, 9, Sight::Money, 2},
    {1, 11, Sight::Holding, ITEM_CAKE},
    {1, 12, Sight::Guest, 3},
    {2, 1, Sight::Guest, 2},
    {2, 2, Sight::Seated, 2},
    {2, 3, Sight::Order, 2},
    {2, 4, Sight::Brewing, 0},
    {2, 5, Sight::Cups, 0},
    {2, 6, Sight::Holding, ITEM_COFFEE},
    {2, 6, Sight::Order, 2},
    {2, 7, Sight::Money, 2},
    {2, 8, Sight::Guest, 3},
    {2, 9, Sight::Seated, 3},
    {2, 10, Sight::Order, 3},
    {2, 11, Sight::Brewing, 0},
    {2, 12, Sight::Cups, 0},
    {2, 13, Sight::Holding, ITEM_COFFEE},
    {2, 14, Sight::Holding, ITEM_COFFEE_CREAM},
    {2, 14, Sight::Order, 3},
    {2, 15, Sight::Money, 3},
    {3, 1, Sight::Guest, 2},
    {3, 2, Sight::Seated, 2},
    {3, 3, Sight::Order, 2},
    {3, 4, Sight::CookWorks, 0},
    {3, 5, Sight::Plated, 0},
    {3, 6, Sight::Holding, kSubOfBread1},
    {3, 7, Sight::Baking, 0},
    {3, 8, Sight::Baked, 0},
    {3, 9, Sight::Holding, kBakedSubOfBread1},
    {3, 9, Sight::Order, 2},
    {3, 10, Sight::Money, 2},
    {4, 1, Sight::Guest, 2},
    {4, 1, Sight::Guest, 3},
    {4, 2, Sight::Seated, 2},
    {4, 3, Sight::Seated, 3},
    {4, 4, Sight::Seated, 2},
    {4, 4, Sight::Seated, 3},
    {4, 5, Sight::Order, 2},
    {4, 6, Sight::Holding, ITEM_DRINK},
    {4, 6, Sight::Order, 2},
    {4, 7, Sight::Order, 3},
    {4, 8, Sight::Holding, ITEM_CAKE},
    {4, 8, Sight::Order, 3},
    {4, 9, Sight::Money, 2},
    {4, 9, Sight::Money, 3},
    {4, 10, Sight::Money, 2},
    {4, 11, Sight::Money, 3},
};

bool drawn(const cSprite* sprite, uint32_t alpha = 1) {
    return sprite && sprite->isVisible() && sprite->getVertexAlpha(0) >= alpha;
}

const cTable* tableOf(const cLevel& level, int n) {
    for (const cTable* table : level.getTables())
        if (table && table->getIndex() == n) return table;
    return nullptr;
}

// The cloud at rest at its full size, with the wanted item faded in whole.
bool orderShown(const cTable& table) {
    const cOrderCloud* cloud = table.getCloud();
    if (!cloud->isVisible() || cloud->getFirstState() != 0 || cloud->getScale().x != 1.0f) return false;
    for (const cCloudItem* item : {cloud->getFirstItem(), cloud->getSecondItemHolder()})
        if (item->getState() == table.getState() && drawn(item, 255)) return true;
    return false;
}

// A hand holds a sub as the counter makes it: unbaked, no sauce yet.
bool holdsPlainSub(const cLevel& level) {
    const cWaitress* waitress = level.getWaitress();
    for (int hand = 0; waitress && hand < 2; ++hand)
        if (const ItemId id = waitress->getHandItem(hand); isSub(id) && plainSubOf(id) == id) return true;
    return false;
}

bool seen(const cLevel& level, const Named& named) {
    const cTable* table = tableOf(level, named.what);
    const cCustomer* guest = table ? table->getCustomer() : nullptr;
    const cSubStation* counter = level.getSubStation();
    const cCoffeeStation* coffee = level.getCoffeeStation();
    const cOven* oven = level.getOven(1);
    switch (named.sight) {
    case Sight::Guest:
        return guest && guest->getStage() <= STAGE_WAITING_FOR_ITEM && drawn(guest);
    case Sight::Seated:
        return guest && guest->getStage() >= STAGE_WAITING_FOR_ORDER && guest->getStage() <= STAGE_WAITING_FOR_ITEM &&
               drawn(guest, 255);
    case Sight::Order:
        return table && orderShown(*table);
    case Sight::Money:
        return table && table->getMoneyBox(0)->getState() == ITEM_MONEY && drawn(table->getMoneyBox(0));
    case Sight::Plated:
        // She orders where she takes from plate 1: a click on the plate while the bubble that
        // names the sub still fades in takes it at once, before that bubble stands whole.
        return counter && (counter->getPlaceState(0) != ITEM_NONE ? drawn(counter->getPlace(0)) : holdsPlainSub(level));
    case Sight::CookWorks:
        return counter && counter->isMakerWorking();
    case Sight::Brewing:
        return coffee && coffee->isWorking();
    case Sight::Cups:
        return coffee && !coffee->isWorking() && coffee->getCups() > 0;
    case Sight::Baking:
        return oven && oven->getPhase() == kOvenBaking && drawn(oven->getProgress());
    case Sight::Baked:
        return oven && oven->getPhase() == kOvenOut;
    case Sight::Holding:
        return level.getWaitress() &&
               (level.getWaitress()->getHandItem(0) == named.what || level.getWaitress()->getHandItem(1) == named.what);
    }
    return false;
}

const char* const kSightNames[] = {"guest", "seated guest", "order", "money", "sub on plate 1", "cook at work",
                                   "brewing", "cups",  "baking", "baked sub",    "held item"};

}  // namespace

int shownHint(const cHints& hints) {
    const int step = hints.getStep();
    if (step < 0 || size_t(step) >= hints.getHintCount() || hints.isPending()) return -1;
    const cHint* hint = hints.getHint(size_t(step));
    return !hint->isAppearing() && hint->getAlpha() >= 255.0f && hint->getBubble()->isVisible() ? step : -1;
}

std::string unseen(const cLevel& level, int n, int k) {
    std::string missing;
    for (const Named& named : kNamed)
        if (named.tutorial == n && named.hint == k && !seen(level, named))
            missing += std::string(missing.empty() ? "" : ", ") + kSightNames[int(named.sight)] +
                       (named.what ? " " + std::to_string(named.what) : "");
    return missing;
}

}  // namespace tutorial_test
