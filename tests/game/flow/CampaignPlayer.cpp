#include "tests/game/flow/CampaignPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "game/characters/cThief.h"
#include "game/characters/cWaitress.h"
#include "game/effects/EffectRegistry.h"
#include "game/flow/cGameScreen.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/interface/cPanelStatus.h"
#include "game/restaurant/cCloudItem.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cCottonCandy.h"
#include "game/restaurant/cCottonItem.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cHandItem.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cOrderCloud.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cSouseStation.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTrash.h"

namespace restaurant_test {

namespace {

// Frames the waitress may take to walk to a target and act there.
constexpr int kArrivalLimit = 900;
// Frames she stands still before she counts as standing.
constexpr int kStillFrames = 3;
// Pixels from a target's control point at which she counts as there (a frame's walk).
constexpr float kArrivalDistance = 12.0f;
// Frames she may stand away from the clicked target before the click counts as over (a target
// that closed meanwhile: she gives it up).
constexpr int kGiveUpFrames = 30;
// Clicks in a row that may miss (a target moving or closing meanwhile) before play stops.
constexpr int kClickFailureLimit = 60;
// A guest with this mood or less is about to leave: what serves it comes first.
constexpr int kUrgentMood = 2;
// The waitress's walk in pixels per second, for weighing walks against each other.
constexpr float kWalkSpeed = 200.0f;
// Weights of clicks (seconds of walk they are worth; less comes sooner).
constexpr float kOrderSubWeight = 0.5f;  // a sub ordered at the counter as soon as a guest shows it
constexpr float kTakeOutWeight = 0.0f;  // a baked sub out of the oven for its guest
constexpr float kFullCounterWeight = -1.0f;  // a sub off a full counter while the next is made
constexpr float kTakeOrderWeight = 1.0f;  // an order taken soon: its guest waits meanwhile
constexpr float kMoneyWeight = 2.5f;      // money collected when nothing more pressing is to do,
constexpr float kMoneyAgeing = 0.1f;      // and sooner the longer it lies: its table seats nobody meanwhile
// Seconds the counter may show neither a sub being made nor a new one before the subs the
// player remembers ordering count as lost (an order the counter never took).
constexpr float kCounterQuietSeconds = 8.0f;
// Seconds an ordered candy may stay unseen while the stand shows its choices again.
constexpr float kCottonRefusedSeconds = 2.0f;
// The arrow of a hint points this far at most (pixels).
constexpr float kArrowReach = 260.0f;
// Frames the waitress stands before a click in a tutorial: its script answers her arrival.
constexpr int kTutorialQuietFrames = 20;
// Seconds a bubble stays after its arrow was followed before the player follows it again.
constexpr float kArrowAgainSeconds = 2.0f;
// Seconds after the waitress stood at a table in which what it showed then is still going:
// the money she collected flies off, the order mark of the guest she asked and the item she
// brought shrink away with their bubbles.
constexpr float kVisitSettleSeconds = 1.5f;
// Seconds a click that went nowhere (the target closed or held back) is not tried again.
constexpr float kRefusedSeconds = 2.0f;

// The number (from 1, as the hints files count) of the tutorial's bubble; 0 for none of them.
int bubbleNumber(const cLevel& level, const void* hint) {
    const cHints* hints = level.getHints();
    for (size_t i = 0; hints && i < hints->getHintCount(); ++i)
        if (hints->getHint(i) == hint) return static_cast<int>(i) + 1;
    return 0;
}

int sauceMask(ItemId id) {
    int mask = 0;
    if (int a = firstSauce(id)) mask |= 1 << a;
    if (int b = secondSauce(id)) mask |= 1 << b;
    return mask;
}

// The item held or made can become the wanted one: the same item, a coffee that the cream
// station finishes, or a sub of the same bread whose sauces are all wanted and that is not
// baked when the order is not.
bool leadsTo(ItemId have, ItemId want) {
    if (have == 0) return false;
    if (have == want) return true;
    if (have == ITEM_COFFEE && want == ITEM_COFFEE_CREAM) return true;
    if (!isSub(have) || !isSub(want) || subBread(have) != subBread(want)) return false;
    const int h = sauceMask(have), w = sauceMask(want);
    return (h & ~w) == 0 && (!isBakedSub(have) || isBakedSub(want));
}

// A sauce (1 to 3) on an item, as the player has seen it go: a sub without sauce takes it, a
// sub with one other sauce takes it as its second; anything else does not (0).
ItemId withSauce(ItemId item, int sauce) {
    if (!isSub(item) || sauce < 1 || sauce > 3) return 0;
    const int first = firstSauce(item);
    if (first == sauce || secondSauce(item) != 0) return 0;
    // The sauce sets: 1 to 3 one sauce, 4 the pair 1 and 2, 5 the pair 2 and 3, 6 the pair 3 and 1.
    const int pair = first + sauce == 3 ? 4 : first + sauce == 5 ? 5 : 6;
    return subId(subBread(item), first == 0 ? sauce : pair, isBakedSub(item));
}

std::string itemText(ItemId id) {
    const std::string out = itemName(id).toNarrow();
    return out.empty() ? std::to_string(id) : out;
}

std::string tableText(const cTable* table) { return "table " + std::to_string(table->getIndex()); }

// The item a holder shows: its picture while it is drawn, else nothing.
int32_t shownItem(const cItemHolder* holder) {
    return holder && holder->isVisible() && holder->getVertexAlpha(0) > 0 ? holder->getState() : 0;
}

float distance(const cVector2& a, const cVector2& b) { return (a - b).length(); }

// The target, drawn, holds the point in its hit shape.
bool holds(const cClickTarget& target, const cVector2& p) {
    const auto* owner = dynamic_cast<const cSprite*>(&target);
    return owner && owner->isVisible() && insideHitPolygon(target, p);
}

// Her picture is one of her standing ones (empty-handed, one item, two items).
bool showsStanding(const cWaitress& waitress) {
    const cStringA shown = waitress.getLayerTexture(0);
    return shown.equals(waitressSheet(0)) || shown.equals(waitressSheet(9)) || shown.equals(waitressSheet(18));
}

}  // namespace

int foreseeSauce(const int32_t hands[2], int sauce, const int32_t shown[6], int32_t* made) {
    const ItemId with[2] = {withSauce(hands[0], sauce), withSauce(hands[1], sauce)};
    int hand = with[0] != 0 ? 0 : with[1] != 0 ? 1 : -1;
    bool found = false;
    for (int pass = 0; pass < 2 && !found; ++pass)
        for (int t = 0; t < 6 && !found; ++t)
            for (int h = 0; h < 2 && !found; ++h)
                if (with[h] != 0 && shown[t] != 0 && (pass == 0 ? shown[t] == with[h] : leadsTo(with[h], shown[t]))) {
                    hand = h;
                    found = true;
                }
    *made = hand >= 0 ? with[hand] : 0;
    return hand;
}

// An item a seated guest shows in its cloud.
struct CampaignPlayer::Want {
    cTable* table = nullptr;
    ItemId item = 0;
    int mood = 0;
    bool covered = false;
};

CampaignPlayer::CampaignPlayer(std::function<void()> frame, float frameSeconds)
    : m_driver([this] { this->frame(); }),
      m_frame(std::move(frame)),
      m_frameSeconds(frameSeconds),
      m_trace(std::getenv("RW_CAMPAIGN_TRACE") != nullptr) {}

void CampaignPlayer::frame() {
    m_frame();
    ++m_tally.frames;
    capture();
}

void CampaignPlayer::capture() {
    cLevel* level = getLevel();
    // A level gone took its targets along; a new one starts afresh. A press the player had not
    // seen yet is forgotten with its level, also one made in the frame the level went away.
    const uint64_t serial = levelSerial();
    if (serial != m_level) {
        if (m_trace)
            for (const Press& p : m_presses)
                std::cerr << m_label << " " << playSeconds(p.frame) << " s: the level went before the press was seen ("
                          << p.why << ")\n";
        forgetLevel();
        m_level = serial;
    }
    if (!level) return;
    Sight s;
    s.frame = m_tally.frames;
    readClock(*level, &s.clockFrame, &s.clockFrames);
    if (const cWaitress* w = level->getWaitress()) {
        for (int h = 0; h < 2; ++h) s.hands[h] = shownItem(w->getHandHolder(h));
        s.waitress = w->getPosition();
        // Her standing picture, in the same place for a few frames (what she does where she
        // arrived shows in her hands a moment later).
        const bool still = showsStanding(*w) && !m_sights.empty() &&
                           distance(m_sights.back().waitress, s.waitress) < 0.01f;
        m_stillFrames = still ? m_stillFrames + 1 : 0;
        s.stands = m_stillFrames >= kStillFrames;
    }
    for (cTable* table : level->getTables()) {
        const int i = table ? table->getIndex() - 1 : -1;
        if (i < 0 || i >= 6) continue;
        Sight::Table& t = s.tables[i];
        t.table = table;
        for (int k = 0; k < 3; ++k) t.money = t.money || shownItem(table->getMoneyBox(k)) == ITEM_MONEY;
        const cCustomer* guest = table->getCustomer();
        if (!guest || !guest->isVisible()) continue;
        t.guest = guest;
        if (const cPicture* mood = guest->getMoodPicture(); mood && mood->isVisible())
            t.mood = cCustomer::kMaxMood + 1 - static_cast<int>(mood->getLayer0Frame());
        if (const cOrderCloud* cloud = table->getCloud(); cloud && cloud->isVisible()) {
            // An item fading out of its bubble is going; the newest item shows in the second
            // bubble while the first still holds the other.
            int32_t items[2] = {};
            const cCloudItem* holders[2] = {cloud->getFirstItem(), cloud->getSecondItemHolder()};
            const cSprite* bubbles[2] = {cloud, cloud->getSecondBubble()};
            for (int k = 0; k < 2; ++k) {
                items[k] = shownItem(holders[k]);
                t.bubbleScale[k] = items[k] && bubbles[k] ? bubbles[k]->getScale().x : 0.0f;
                // A bubble shrinking away after its pop is going.
                const bool shrinking = !m_sights.empty() && m_sights.back().tables[i].guest == guest &&
                                       t.bubbleScale[k] < m_sights.back().tables[i].bubbleScale[k] &&
                                       t.bubbleScale[k] < 1.0f;
                if (shrinking) items[k] = 0;
            }
            t.cloud = items[1] ? items[1] : items[0];
        }
    }
    // What an oven bakes the player remembers (m_baking).
    for (int o = 0; o < 2; ++o)
        if (const cOven* oven = level->getOven(o + 1)) s.ovenItem[o] = shownItem(oven->getItem());
    if (const cCoffeeStation* coffee = level->getCoffeeStation())
        if (coffee->getGlow() && coffee->getGlow()->isVisible())
            s.coffeeCups = std::max(1, static_cast<int>(coffee->getLayer0Frame()) - 1);
    if (cCottonStation* stand = level->getCottonStation()) {
        for (int m = 0; m < 2; ++m) {
            const cCottonCandy* choice = stand->getCandy(m);
            if (!choice) continue;
            s.cottonChoices = s.cottonChoices || choice->isVisible();
            if (const cPicture* portion = stand->getItemPicture(m); portion && portion->isVisible()) {
                s.cottonReady[m] = choice->getCottonKind();
                s.cottonPickup[m] = stand;
            }
            if (cCottonItem* part = stand->getItemPart(m); part && part->isVisible()) {
                s.cottonReady[m] = part->getCottonKind();
                s.cottonPickup[m] = part;
            }
        }
    }
    if (const cSubStation* counter = level->getSubStation()) {
        for (int i = 0; i < counter->getPlaceCount(); ++i)
            if (const cSubPlace* plate = counter->getPlace(i); plate && plate->isVisible() && plate->getAlphaValue() > 0.0f)
                s.plates[i] = plate->getState();
        if (const cSubPlace* first = counter->getPlace(0)) s.plate0Alpha = s.plates[0] ? first->getAlphaValue() : 0.0f;
        for (int i = 0; i < 3; ++i)
            if (const cSub* sub = counter->getSub(i);
                sub && sub->isVisible() && sub->getPictureName().find("_make") != std::string::npos)
                s.making = subBread(sub->getState());
    }
    for (const auto& [serial, node] : getThieves())
        if (const auto* thief = dynamic_cast<const cThief*>(node); thief && thief->isVisible())
            s.thieves.push_back(thief->getPosition());
    // Held to the arrows, the player also counts the change from one bubble to the next (the
    // old one gone, the new one not yet in) as a bubble showing: it waits for the new one.
    s.tutorial = tutorialShows(*level) || (m_arrowsHeld && level->getHints() && level->getHints()->isPending());
    if (s.tutorial) s.arrows = arrowTargets(*level);

    // The tally: a new figure at a table sat down; money laid out is a guest served.
    const Sight* before = m_sights.empty() ? nullptr : &m_sights.back();
    for (int i = 0; i < 6; ++i) {
        if (s.tables[i].guest && (!before || before->tables[i].guest != s.tables[i].guest)) ++m_tally.seated;
        if (s.tables[i].money && before && !before->tables[i].money) ++m_tally.served;
        if (m_trace && before && before->tables[i].guest && !s.tables[i].guest && !s.tables[i].money)
            std::cerr << m_label << " " << playSeconds(s.frame) << " s: the guest at table " << i + 1
                      << " left unserved, showing " << itemText(before->tables[i].cloud) << "\n";
    }
    // The press of this frame: a new mark on its target tells the click was taken.
    for (Press& p : m_presses)
        if (p.frame == s.frame) p.taken = newMark(*p.target, p.before);
    m_sights.push_back(std::move(s));
    // The frame seen and the one before it (what changed), and the newer ones still unseen.
    while (static_cast<int>(m_sights.size()) > lag() + 2) m_sights.pop_front();
    if (static_cast<int>(m_sights.size()) > lag()) {
        Sight& now = m_sights[m_sights.size() - 1 - static_cast<size_t>(lag())];
        if (now.frame != m_seenFrame) {
            m_seenFrame = now.frame;
            see(now);
        }
    }
}

int CampaignPlayer::lag() const { return static_cast<int>(std::lround(m_pace.reactionSeconds / m_frameSeconds)); }

const Sight* CampaignPlayer::seen() const {
    if (static_cast<int>(m_sights.size()) <= lag()) return nullptr;
    return &m_sights[m_sights.size() - 1 - static_cast<size_t>(lag())];
}

// What the player learns from a frame it sees: whether its presses were taken, where the
// waitress arrived, and which of its doings have come to an end.
void CampaignPlayer::see(Sight& s) {
    cLevel* level = getLevel();
    for (const Arrow& a : s.arrows)
        if (!findArrow(m_arrowsSeen, a.hint, a.target)) m_arrowsSeen.push_back(ArrowFollowed{a.hint, a.target, s.frame});
    while (!m_presses.empty() && m_presses.front().frame <= s.frame) {
        judge(m_presses.front());
        m_presses.pop_front();
    }
    // A click is over once she has been at the clicked target; when she stands elsewhere a
    // while, nothing clicked is left for her (a target that closed meanwhile).
    while (!m_pending.empty()) {
        const Pending p = m_pending.front();
        // The frames up to the press show her before the click.
        const bool there = s.frame > p.frame && distance(s.waitress, p.target->getControlPoint()) < kArrivalDistance;
        const bool gaveUp = !there && s.stands && s.frame - p.frame > kGiveUpFrames;
        if (!there && !gaveUp) break;
        if (gaveUp) {
            m_pending.clear();
            break;
        }
        // At an oven, the sub that left her hands went in. She acts in the frame she arrives,
        // so the hands are read once she stands or has gone on.
        const int kind = p.target->getKind();
        if (kind == KIND_OVEN) {
            if (!s.stands && m_pending.size() == 1) break;
            const int o = p.target == level->getOven(1) ? 0 : 1;
            for (int h = 0; h < 2; ++h)
                if (isSub(p.hands[h]) && !isBakedSub(p.hands[h]) && s.hands[0] != p.hands[h] && s.hands[1] != p.hands[h])
                    m_baking[o] = p.hands[h] + 1;
        }
        if (kind == KIND_TABLE)
            if (auto* table = dynamic_cast<cTable*>(p.target); table && table->getIndex() >= 1 && table->getIndex() <= 6)
                m_visitedAt[table->getIndex() - 1] = s.frame;
        if (kind == KIND_SUB) m_counterQuietFrames = 0;
        m_arrivalFrame = s.frame;
        m_pending.pop_front();
    }
    // She stands free once nothing clicked is left for her.
    s.stands = s.stands && m_pending.empty();
    // A finished sub: the oldest sub ordered is done.
    const Sight* before = nullptr;
    for (const Sight& k : m_sights)
        if (k.frame == s.frame - 1) before = &k;
    // The cook stops making a bread, and the sub starts fading onto the first plate (an empty
    // plate, another sub, or a plate that went dark for it), in one frame.
    if (before) {
        const bool madeOne = before->making != 0 && s.making != before->making;
        const bool newOnPlate = s.plates[0] != 0 && (before->plates[0] != s.plates[0] || s.plate0Alpha < before->plate0Alpha);
        if ((madeOne || newOnPlate) && !m_subOrders.empty()) m_subOrders.pop_front();
    }
    // A cook who makes nothing while no sub fades in has nothing more to make.
    m_counterQuietFrames = s.making || (s.plates[0] && s.plate0Alpha < 255.0f) ? 0 : m_counterQuietFrames + 1;
    if (m_counterQuietFrames * m_frameSeconds > kCounterQuietSeconds) m_subOrders.clear();
    // A baked sub in front of an oven is what it was given.
    for (int o = 0; o < 2; ++o)
        if (isBakedSub(s.ovenItem[o])) m_baking[o] = 0;
    if (s.coffeeCups > 0) {
        m_batch = std::max(m_batch, s.coffeeCups);
        m_brewing = 0;
    }
    if (m_cottonOrdered) {
        ++m_cottonFrames;
        if (s.cottonReady[0] == m_cottonOrdered || s.cottonReady[1] == m_cottonOrdered) m_cottonOrdered = 0;
        else if (s.cottonChoices && m_cottonFrames * m_frameSeconds > kCottonRefusedSeconds) m_cottonOrdered = 0;
    }
    for (int i = 0; i < 6; ++i) {
        if (!s.tables[i].money) m_moneySeen[i] = -1;
        else if (m_moneySeen[i] < 0) m_moneySeen[i] = s.frame;
    }
}

bool CampaignPlayer::fail(const std::string& what) {
    m_failure = m_label + ", frame " + std::to_string(m_tally.frames) + ": " + what;
    if (const Sight* s = m_sights.empty() ? nullptr : &m_sights.back())
        m_failure += " (clock " + std::to_string(s->clockFrame) + "/" + std::to_string(s->clockFrames) + "; hands " +
                     std::to_string(s->hands[0]) + "/" + std::to_string(s->hands[1]) + ")";
    return false;
}

bool CampaignPlayer::readClock(const cLevel& level, int* frame, int* frames) {
    *frame = *frames = 0;
    auto* screen = dynamic_cast<cGameScreen*>(level.getParent());
    auto* status = screen ? dynamic_cast<cPanelStatus*>(screen->getStatusPanel()) : nullptr;
    const cCompositePicture* clock = status ? status->getClock() : nullptr;
    if (!clock || !clock->isVisible()) return false;
    *frame = static_cast<int>(clock->getLayer0Frame());
    *frames = static_cast<int>(clock->getLayer0FrameCount());
    return true;
}

bool CampaignPlayer::tutorialShows(const cLevel& level) {
    const cHints* hints = level.getHints();
    for (size_t i = 0; hints && i < hints->getHintCount(); ++i)
        if (const cHint* hint = hints->getHint(i); hint && hint->getBubble() && hint->getBubble()->isVisible()) return true;
    return false;
}

std::vector<Arrow> CampaignPlayer::arrowTargets(const cLevel& level) {
    std::vector<Arrow> out;
    const cHints* hints = level.getHints();
    const std::vector<cClickTarget*> targets = levelTargets(level);
    for (size_t i = 0; hints && i < hints->getHintCount(); ++i) {
        const cHint* hint = hints->getHint(i);
        // A bubble fading in or out is not read yet or any more.
        if (!hint || !hint->getBubble() || !hint->getBubble()->isVisible() || hint->getAlpha() < 255.0f) continue;
        for (cPicture* arrow : {hint->getArrow1(), hint->getArrow2()}) {
            if (!arrow || !arrow->isVisible()) continue;
            // From the tip as drawn now on along the way its head points.
            const ArrowPoint drawn = drawnArrow(*arrow);
            const cVector2 tip = drawn.tip, along = drawn.heading;
            cClickTarget* found = nullptr;
            for (float d = 0.0f; d <= kArrowReach && !found; d += 4.0f) {
                const cVector2 p = tip + along * d;
                for (cClickTarget* t : targets)
                    if (!found && holds(*t, p)) found = t;
                // A guest seated at a table takes its clicks.
                for (cTable* table : level.getTables())
                    if (cCustomer* guest = table ? table->getCustomer() : nullptr; !found && guest && holds(*guest, p))
                        found = table;
            }
            if (found) out.push_back(Arrow{hint, found, tip});
        }
    }
    return out;
}

void CampaignPlayer::start(const std::string& label) {
    m_label = label;
    m_failure.clear();
    m_tally = LevelTally();
    m_waiting = "the level to start";
    m_idleCount[0] = m_idleCount[1] = 0;
    forgetLevel();
    m_level = levelSerial();
}

void CampaignPlayer::forgetLevel() {
    m_sights.clear();
    m_seenFrame = -1;
    m_presses.clear();
    m_pending.clear();
    m_stillFrames = 0;
    m_subOrders.clear();
    m_counterQuietFrames = 0;
    m_baking[0] = m_baking[1] = 0;
    m_brewing = 0;
    m_batch = 1;
    m_cottonOrdered = 0;
    m_cottonFrames = 0;
    std::fill(std::begin(m_visitedAt), std::end(m_visitedAt), -1000);
    std::fill(std::begin(m_moneySeen), std::end(m_moneySeen), -1);
    m_arrowsFollowed.clear();
    m_lastPress.clear();
    m_arrowsSeen.clear();
    m_arrowIgnored.clear();
    m_refused.clear();
    m_standingFrames = 0;
    m_clickFailures = 0;
    m_lastClickFrame = -1000;
    m_arrivalFrame = -1000;
}

bool CampaignPlayer::playUntil(const std::function<bool()>& done, int frameLimit, const std::string& label) {
    start(label);
    m_done = &done;
    for (;;) {
        if (done()) {
            if (m_trace)
                std::cerr << m_label << " idle frames: " << m_idleCount[0] << " with nothing shown, " << m_idleCount[1]
                          << " waiting for a way to serve, of " << m_tally.frames << "\n";
            m_done = nullptr;
            return true;
        }
        if (m_tally.frames >= frameLimit) {
            m_done = nullptr;
            return fail("no end after " + std::to_string(frameLimit) + " frames; waiting for " + m_waiting);
        }
        if (!step()) {
            m_done = nullptr;
            return false;
        }
    }
}

bool CampaignPlayer::step() {
    cLevel* level = getLevel();
    // Past the level's time the guests still seated are served and the money collected:
    // the level ends only at an empty restaurant.
    if (!level) {
        m_waiting = "a level";
        frame();
        return true;
    }
    if (!m_arrowIgnored.empty()) return fail(m_arrowIgnored);
    if (m_clickFailures > kClickFailureLimit) return fail("clicks keep missing (" + m_waiting + "): " + m_driver.failure());
    const Sight* sight = seen();
    m_standingFrames = sight && sight->stands ? m_standingFrames + 1 : 0;
    if (!m_pending.empty() && m_tally.frames - m_pending.front().frame > kArrivalLimit)
        return fail("the waitress never reached a target of kind " +
                    std::to_string(m_pending.front().target->getKind()));
    const bool mayClick = m_tally.frames - m_lastClickFrame >= std::lround(m_pace.clickInterval / m_frameSeconds);
    // An arrow held to its word is clicked as soon as it is seen, wherever she is.
    if (m_arrowsHeld && sight && sight->tutorial && sight->frame > m_lastClickFrame && mayClick &&
        m_pending.size() < (m_shortSteps ? 1u : 2u)) {
        if (const Arrow* arrow = newArrow(*sight))
            return clickAndWait(*level, arrow->target, "the arrow of bubble " + std::to_string(bubbleNumber(*level, arrow->hint)),
                                true, sight->hands, *sight, arrow);
    }
    if (!sight || sight->frame <= m_lastClickFrame || !mayClick || (m_pending.empty() && !sight->stands) ||
        m_pending.size() > 1) {
        frame();
        return true;
    }
    // While she walks to a target, the player may click the next one (she queues it), as a
    // person does, when it can tell what her hands will hold there: the sight was drawn after
    // her last arrival and after the click. In a tutorial it waits for her.
    Sight view = *sight;
    const bool tutorial = sight->tutorial;
    const bool ahead = !m_pending.empty();
    if (ahead && (m_shortSteps || tutorial || sight->frame <= m_arrivalFrame + kStillFrames ||
                  !foresee(*level, *sight, m_pending.front().target, view.hands))) {
        frame();
        return true;
    }
    std::string why;
    cClickTarget* target = nullptr;
    const Arrow* followed = nullptr;
    if (tutorial) {
        // The script shows the result of her last arrival a few frames later.
        if (m_standingFrames < kTutorialQuietFrames) {
            frame();
            return true;
        }
        // What an arrow points at, once for each bubble; then whatever the screen asks for; then
        // the arrow again when its bubble stays (a bubble may ask for two clicks).
        auto follow = [&](bool again) {
            for (const Arrow& arrow : sight->arrows) {
                if (!givesSomething(*level, *sight, arrow.target)) continue;
                ArrowFollowed* before = findArrow(m_arrowsFollowed, arrow.hint, arrow.target);
                if (!before && !again) {
                    m_arrowsFollowed.push_back(ArrowFollowed{arrow.hint, arrow.target, m_tally.frames});
                } else if (!again || !before || (m_tally.frames - before->frame) * m_frameSeconds < kArrowAgainSeconds) {
                    continue;
                } else {
                    before->frame = m_tally.frames;
                }
                why = "the arrow's target (kind " + std::to_string(arrow.target->getKind()) + ")";
                followed = &arrow;
                return arrow.target;
            }
            return static_cast<cClickTarget*>(nullptr);
        };
        // Held to the arrows, the player does what a bubble shows and waits while it says
        // something else; it plays by the screen only while no bubble shows.
        target = follow(false);
        if (!target && !m_arrowsHeld) target = decide(*level, view, &why);
        if (!target) target = follow(true);
        if (!target && m_arrowsHeld) why = "what the bubble asks for";
    } else {
        target = decide(*level, view, &why);
    }
    if (!target) {
        m_waiting = why;
        if (m_trace) ++m_idleCount[why.rfind("a way", 0) == 0 ? 1 : 0];
        frame();
        return true;
    }
    // Her hands when she gets there: as foreseen, or as the sight shows them.
    return clickAndWait(*level, target, why, tutorial, view.hands, *sight, m_arrowsHeld ? followed : nullptr);
}

CampaignPlayer::ArrowFollowed* CampaignPlayer::findArrow(std::vector<ArrowFollowed>& list, const void* hint,
                                                         const cClickTarget* target) {
    for (ArrowFollowed& f : list)
        if (f.hint == hint && f.target == target) return &f;
    return nullptr;
}

const Arrow* CampaignPlayer::newArrow(const Sight& sight) {
    for (const Arrow& arrow : sight.arrows) {
        if (findArrow(m_arrowsFollowed, arrow.hint, arrow.target)) continue;
        m_arrowsFollowed.push_back(ArrowFollowed{arrow.hint, arrow.target, m_tally.frames});
        // The player clicked it while the arrow showed: it did what the arrow asks.
        const ArrowFollowed* shown = findArrow(m_arrowsSeen, arrow.hint, arrow.target);
        const int since = shown ? shown->frame : sight.frame;
        if (const auto last = m_lastPress.find(arrow.target); last != m_lastPress.end() && last->second >= since) continue;
        return &arrow;
    }
    return nullptr;
}

bool CampaignPlayer::press(Press press) {
    if (!(press.atTip ? m_driver.pointAtSpot(press.tip) : m_driver.pointAt(press.target))) return false;
    press.frame = m_tally.frames + 1;
    m_lastPress[press.target] = press.frame;
    press.before = markSight(*press.target);
    m_presses.push_back(std::move(press));
    // The button comes up with the next frame, whatever the player does then.
    m_driver.press();
    // The frames before the press show her as she was before it: the player acts only on
    // what is drawn after it.
    m_lastClickFrame = m_tally.frames;
    return true;
}

void CampaignPlayer::judge(const Press& press) {
    if (!press.taken) {
        // The target moved or closed meanwhile (a sub sliding on, a guest leaving), or a
        // tutorial holds it back: the player leaves it a while.
        if (m_trace)
            std::cerr << m_label << " " << playSeconds(press.frame) << " s: no mark after the press (" << press.why << ")\n";
        m_refused.emplace_back(press.target, press.frame);
        if (!press.tutorial) ++m_clickFailures;
        if (press.bubble && m_arrowIgnored.empty())
            m_arrowIgnored = "the click at " + std::to_string(playSeconds(press.frame)) + " s " +
                             (press.atTip ? "at the tip of the arrow of bubble " : "on what the arrow of bubble ") +
                             std::to_string(press.bubble) + (press.atTip ? " " + pointText(press.tip) : "") +
                             " (it points at a target of kind " + std::to_string(press.target->getKind()) +
                             ") was not taken";
        return;
    }
    m_clickFailures = 0;
    m_pending.push_back(Pending{press.target, press.frame, {press.hands[0], press.hands[1]}});
    const int kind = press.target->getKind();
    if (kind == KIND_SUB) {
        m_subOrders.push_back(subBread(press.target->getState()));
        m_counterQuietFrames = 0;
    } else if (kind == KIND_COTTON_CANDY) {
        if (auto* candy = dynamic_cast<cCottonCandy*>(press.target)) {
            m_cottonOrdered = candy->getCottonKind();
            m_cottonFrames = 0;
        }
    } else if (kind == KIND_COFFEE_STATION && press.coffeeCups == 0) {
        m_brewing = m_batch;
    }
    if (m_trace)
        std::cerr << m_label << " " << playSeconds(press.frame) << " s: " << press.why << " ["
                  << itemText(press.hands[0]) << "," << itemText(press.hands[1]) << "]"
                  << (m_pending.size() > 1 ? " (queued)" : "") << " subs ordered " << m_subOrders.size() << "\n";
}

bool CampaignPlayer::clickAndWait(cLevel& level, cClickTarget* target, const std::string& why, bool tutorial,
                                  const int32_t hands[2], const Sight& sight, const Arrow* arrow) {
    m_waiting = why;
    const int kind = target->getKind();
    const uint64_t serial = level.getSerial();
    // The frames of the pointer's travel may drop the sight the arrow was read from.
    const int bubble = arrow ? bubbleNumber(level, arrow->hint) : 0;
    const cVector2 tip = arrow ? arrow->tip : cVector2();
    if (!press(Press{target, 0, MarkSight(), false, why, tutorial, {hands[0], hands[1]}, sight.coffeeCups, bubble,
                     arrow != nullptr, tip})) {
        if (m_trace) std::cerr << m_label << ": " << m_driver.failure() << " (" << why << ")\n";
        // The level went away while the pointer travelled: the press went with it, and the
        // player starts afresh on the next.
        if (levelSerial() != serial) return true;
        if (bubble)
            return fail("the cursor never showed the tip of the arrow of bubble " + std::to_string(bubble) + " " +
                        pointText(tip) + " clickable (it points at a target of kind " + std::to_string(kind) + ")");
        // The cursor never showed the target under it: it closed or moved meanwhile, or a
        // tutorial holds it back.
        m_refused.emplace_back(target, m_tally.frames);
        if (!tutorial) ++m_clickFailures;
        frame();
        return true;
    }
    // The next click may follow while she walks to this one; a third waits until she has
    // reached the first. The level may end meanwhile: the last money collected, a walk to the
    // trash is not finished.
    auto clicks = [&] { return m_pending.size() + m_presses.size(); };
    if (clicks() < 2) return true;
    if (!m_driver.waitFor([&] { return levelSerial() != serial || clicks() < 2 || (m_done && (*m_done)()); }, kArrivalLimit))
        return fail("the waitress never finished at a target of kind " + std::to_string(kind) + " (" + why + ")");
    return true;
}

bool CampaignPlayer::givesSomething(const cLevel& level, const Sight& sight, const cClickTarget* target) const {
    const bool rawSubInHand = (isSub(sight.hands[0]) && !isBakedSub(sight.hands[0])) ||
                              (isSub(sight.hands[1]) && !isBakedSub(sight.hands[1]));
    switch (target->getKind()) {
    case KIND_COFFEE_STATION: return sight.coffeeCups > 0 || m_brewing == 0;
    case KIND_OVEN:
        for (int o = 0; o < 2; ++o)
            if (target == level.getOven(o + 1)) return isBakedSub(sight.ovenItem[o]) || (rawSubInHand && m_baking[o] == 0);
        return true;
    case KIND_SUB_PLACE:
        if (const cSubStation* counter = level.getSubStation())
            for (int i = 0; i < 3; ++i)
                if (target == counter->getPlace(i)) return isSub(sight.plates[i]);
        return true;
    default: return true;
    }
}

bool CampaignPlayer::visited(const Sight& sight, int table) const {
    if (sight.frame <= m_visitedAt[table] + std::lround(kVisitSettleSeconds / m_frameSeconds)) return true;
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) {
        return p.target == sight.tables[table].table;
    });
}

bool CampaignPlayer::foresee(const cLevel& level, const Sight& sight, const cClickTarget* target,
                             int32_t hands[2]) const {
    auto take = [&](int32_t item) {
        if (item == 0) return;
        if (hands[0] == 0) hands[0] = item;
        else if (hands[1] == 0) hands[1] = item;
    };
    switch (target->getKind()) {
    case KIND_TABLE:
        // The item its guest shows goes; an order taken or money collected leaves the hands.
        for (const Sight::Table& t : sight.tables)
            if (t.table == target && t.guest && t.cloud != 0) {
                if (hands[0] == t.cloud) hands[0] = 0;
                else if (hands[1] == t.cloud) hands[1] = 0;
            }
        break;
    case KIND_TRASH: hands[0] = hands[1] = 0; break;
    case KIND_DRINK_STATION: take(ITEM_DRINK); break;
    case KIND_CAKE_STATION: take(ITEM_CAKE); break;
    case KIND_SNACK_STATION: take(ITEM_SNACK); break;
    case KIND_COFFEE_STATION:
        if (sight.coffeeCups > 0) take(ITEM_COFFEE);
        break;
    case KIND_CREAM_STATION:
        if (hands[0] == ITEM_COFFEE) hands[0] = ITEM_COFFEE_CREAM;
        else if (hands[1] == ITEM_COFFEE) hands[1] = ITEM_COFFEE_CREAM;
        break;
    case KIND_SUB_PLACE:
        if (const cSubStation* counter = level.getSubStation())
            for (int i = 0; i < 3; ++i)
                if (target == counter->getPlace(i)) take(sight.plates[i]);
        break;
    case KIND_SOUSE_STATION: {
        int32_t shown[6] = {};
        for (int i = 0; i < 6; ++i) shown[i] = sight.tables[i].cloud;
        int32_t made = 0;
        if (const int h = foreseeSauce(hands, target->getState() - ITEM_SAUCE_1 + 1, shown, &made); h >= 0) hands[h] = made;
        break;
    }
    case KIND_COTTON_STATION:
    case KIND_COTTON_ITEM:
        for (int m = 0; m < 2; ++m)
            if (sight.cottonPickup[m] == target && sight.cottonReady[m] != 0) {
                take(sight.cottonReady[m]);
                break;
            }
        break;
    case KIND_SUB:
    case KIND_COTTON_CANDY: break;
    default: return false;
    }
    // She never holds an item in the left hand alone.
    if (hands[0] == 0 && hands[1] != 0) std::swap(hands[0], hands[1]);
    return true;
}

bool CampaignPlayer::refused(const cClickTarget* target) const {
    for (const auto& [t, frame] : m_refused)
        if (t == target && (m_tally.frames - frame) * m_frameSeconds < kRefusedSeconds) return true;
    return false;
}

cClickTarget* CampaignPlayer::decide(cLevel& level, const Sight& sight, std::string* why) {
    const ItemId hands[2] = {sight.hands[0], sight.hands[1]};
    const bool freeHand = hands[0] == 0 || hands[1] == 0;

    // ---- What the guests show: wanted items, most impatient first.
    std::vector<Want> wants;
    for (const Sight::Table& t : sight.tables)
        if (t.guest && t.cloud >= ITEM_DRINK && t.cloud <= ITEM_LAST_SUB && !visited(sight, t.table->getIndex() - 1))
            wants.push_back(Want{t.table, t.cloud, t.mood});
    std::stable_sort(wants.begin(), wants.end(), [](const Want& a, const Want& b) { return a.mood < b.mood; });
    auto cover = [&](ItemId have, bool exact) -> Want* {
        for (Want& w : wants)
            if (!w.covered && (exact ? have == w.item : leadsTo(have, w.item))) {
                w.covered = true;
                return &w;
            }
        return nullptr;
    };

    // ---- The hands and what is on its way each serve a guest: first what is already the
    // wanted item (in a hand, then from a machine), then what can still become one (a hand,
    // then a machine), so a sub baking for a guest is not made a second time.
    Want* handWant[2] = {nullptr, nullptr};
    bool handExact[2] = {false, false};
    for (int h = 0; h < 2; ++h)
        if ((handWant[h] = cover(hands[h], true))) handExact[h] = true;
    // A hand holding a sub a guest waits for once it is baked.
    auto toBake = [&](int h) {
        return handWant[h] && isSub(hands[h]) && isBakedSub(handWant[h]->item) && !isBakedSub(hands[h]);
    };

    // ---- What is on its way: ovens, coffee, cotton candy, plates and subs ordered.
    struct Supply {
        ItemId item;
        cClickTarget* pickup;  // null while it is still being made
        Want* want;
    };
    std::vector<Supply> supplies;
    auto supply = [&](ItemId item, cClickTarget* pickup) { supplies.push_back(Supply{item, pickup, nullptr}); };
    cOven* ovens[2] = {level.getOven(1), level.getOven(2)};
    for (int o = 0; o < 2; ++o) {
        if (!ovens[o]) continue;
        if (isBakedSub(sight.ovenItem[o]))
            supply(sight.ovenItem[o], ovens[o]);
        else if (m_baking[o] != 0)
            supply(m_baking[o], nullptr);
    }
    cCoffeeStation* coffee = level.getCoffeeStation();
    if (coffee) {
        for (int c = 0; c < sight.coffeeCups; ++c) supply(ITEM_COFFEE, coffee);
        for (int c = 0; c < m_brewing; ++c) supply(ITEM_COFFEE, nullptr);
    }
    cCottonStation* stand = level.getCottonStation();
    bool cottonReady = false;
    if (stand) {
        for (int m = 0; m < 2; ++m)
            if (sight.cottonReady[m]) {
                supply(sight.cottonReady[m], sight.cottonPickup[m]);
                cottonReady = true;
            }
        if (m_cottonOrdered != 0) supply(m_cottonOrdered, nullptr);
    }
    cSubStation* counter = level.getSubStation();
    if (counter) {
        for (int i = 0; i < counter->getPlaceCount(); ++i)
            if (isSub(sight.plates[i])) supply(sight.plates[i], counter->getPlace(i));
        for (int bread : m_subOrders) supply(subId(bread, 0, false), nullptr);
    }
    for (Supply& s : supplies) s.want = cover(s.item, true);
    for (int h = 0; h < 2; ++h)
        if (!handWant[h]) handWant[h] = cover(hands[h], false);
    for (Supply& s : supplies)
        if (!s.want) s.want = cover(s.item, false);

    // Instant stations for the simple items.
    auto stationFor = [&](ItemId item) -> cClickTarget* {
        switch (item) {
        case ITEM_DRINK: return level.getDrinkStation();
        case ITEM_CAKE: return level.getCakeStation();
        case ITEM_SNACK: return level.getSnackStation();
        default: return nullptr;
        }
    };
    // ---- Every click that would help, each with a cost in seconds: the walk to the target
    // plus a weight by what the click does (less is sooner). An impatient guest lowers the
    // weight of what serves it, so the player walks to the counter once for all it needs there
    // and still turns to a guest about to leave.
    struct Candidate {
        cClickTarget* target;
        float cost;
        std::string why;
    };
    std::vector<Candidate> candidates;
    // Where she will be: at the target she walks to, or where she stands.
    const cVector2 here = m_pending.empty() ? sight.waitress : m_pending.back().target->getControlPoint();
    auto clicked = [&](const cClickTarget* target) {
        return std::any_of(m_pending.begin(), m_pending.end(), [&](const Pending& p) { return p.target == target; });
    };
    auto offer = [&](cClickTarget* target, float weight, std::string what) {
        if (!target || refused(target) || clicked(target)) return;
        const float walk = distance(target->getControlPoint(), here) / kWalkSpeed;
        candidates.push_back(Candidate{target, weight + walk, std::move(what)});
    };
    auto urgency = [](int mood) { return 1.2f * static_cast<float>(std::max(0, kUrgentMood + 3 - mood)); };

    // A thief creeps up to money: the money nearest him is collected first.
    for (const cVector2& thief : sight.thieves) {
        const Sight::Table* nearest = nullptr;
        for (const Sight::Table& t : sight.tables)
            if (t.table && t.money && !visited(sight, t.table->getIndex() - 1) &&
                (!nearest || distance(t.table->getPosition(), thief) < distance(nearest->table->getPosition(), thief)))
                nearest = &t;
        if (nearest)
            offer(nearest->table, -100.0f, "collect the money a thief goes for at " + tableText(nearest->table));
    }
    // Deliver what a hand holds.
    for (int h = 0; h < 2; ++h)
        if (handExact[h])
            offer(handWant[h]->table, 0.0f - urgency(handWant[h]->mood),
                  "deliver " + itemText(hands[h]) + " to " + tableText(handWant[h]->table));
    // Take an order.
    for (const Sight::Table& t : sight.tables)
        if (t.guest && t.cloud == ITEM_ORDER_TAKEN && !visited(sight, t.table->getIndex() - 1))
            offer(t.table, kTakeOrderWeight - urgency(t.mood), "take the order at " + tableText(t.table));
    // Carry on with what a hand holds: cream, sauces, the oven.
    for (int h = 0; h < 2; ++h) {
        const Want* w = handWant[h];
        if (!w || handExact[h]) continue;
        const ItemId have = hands[h];
        const float weight = 0.5f - urgency(w->mood);
        if (have == ITEM_COFFEE && w->item == ITEM_COFFEE_CREAM) {
            offer(level.getCreamStation(), weight, "cream for " + tableText(w->table));
            continue;
        }
        if (!isSub(have)) continue;
        const int missing = sauceMask(w->item) & ~sauceMask(have);
        for (int k = 1; k <= 3; ++k) {
            if (!(missing & (1 << k))) continue;
            for (int slot = 0; slot < 3; ++slot)
                if (cSouseStation* sauce = level.getSauceStation(slot); sauce && sauce->getState() == ITEM_SAUCE_1 + k - 1)
                    offer(sauce, weight, "sauce " + std::to_string(k) + " for " + tableText(w->table));
        }
        if (missing == 0 && isBakedSub(w->item) && !isBakedSub(have)) {
            // An empty oven; with both hands full, also an oven holding a baked sub: the
            // waitress puts this sub in and takes the baked one out. One nobody wants is taken
            // so only when both hands hold subs still to be baked (else nothing would move).
            cClickTarget* use = nullptr;
            for (int o = 0; o < 2; ++o)
                if (ovens[o] && !use && sight.ovenItem[o] == 0 && m_baking[o] == 0) use = ovens[o];
            for (const Supply& ready : supplies)
                if (!use && !freeHand && ready.pickup && ready.pickup->getKind() == KIND_OVEN &&
                    (ready.want || (toBake(0) && toBake(1))))
                    use = ready.pickup;
            if (use) offer(use, weight, "bake " + itemText(have) + " for " + tableText(w->table));
        }
    }
    // Take what is ready for a guest.
    // A sub waiting on a full counter is thrown away when the next one is finished: it comes
    // first then.
    bool countersFull = counter && !m_subOrders.empty();
    for (int i = 0; countersFull && i < counter->getPlaceCount(); ++i) countersFull = isSub(sight.plates[i]);
    if (freeHand)
        for (const Supply& s : supplies)
            if (s.pickup && s.want) {
                float weight = s.pickup->getKind() == KIND_OVEN ? kTakeOutWeight : 1.0f;
                if (countersFull && s.pickup->getKind() == KIND_SUB_PLACE) weight = kFullCounterWeight;
                offer(s.pickup, weight - urgency(s.want->mood), "fetch " + itemText(s.item) + " for " + tableText(s.want->table));
            }
    // Start what takes time: a sub at the counter (no more than its plates hold: a finished
    // sub pushes the oldest off a full counter), a brew, a portion of candy; or fetch a simple
    // item from its station.
    int subsAtCounter = static_cast<int>(m_subOrders.size());
    for (int i = 0; counter && i < counter->getPlaceCount(); ++i) subsAtCounter += isSub(sight.plates[i]) ? 1 : 0;
    bool subOffered[4] = {}, brewOffered = false, cottonOffered = false;
    for (Want& w : wants) {
        if (w.covered) continue;
        const float weight = 1.5f - urgency(w.mood);
        const int bread = subBread(w.item);
        if (isSub(w.item) && counter && subsAtCounter < counter->getPlaceCount() + 1 && !subOffered[bread]) {
            subOffered[bread] = true;
            for (int i = 0; i < 3; ++i)
                if (cSub* sub = counter->getSub(i); sub && subBread(sub->getState()) == bread)
                    offer(sub, kOrderSubWeight - urgency(w.mood),
                          "order a sub of bread " + std::to_string(bread) + " for " + tableText(w.table));
        }
        if ((w.item == ITEM_COFFEE || w.item == ITEM_COFFEE_CREAM) && coffee && m_brewing == 0 && sight.coffeeCups == 0 &&
            !brewOffered) {
            brewOffered = true;
            offer(coffee, weight, "start a brew for " + tableText(w.table));
        }
        if ((w.item == ITEM_COTTON_CANDY_1 || w.item == ITEM_COTTON_CANDY_2) && stand && m_cottonOrdered == 0 &&
            !cottonReady && sight.cottonChoices && !cottonOffered) {
            cottonOffered = true;
            for (int m = 0; m < 2; ++m)
                if (cCottonCandy* candy = stand->getCandy(m); candy && candy->getCottonKind() == w.item)
                    offer(candy, weight, "order " + itemText(w.item) + " for " + tableText(w.table));
        }
        if (freeHand)
            if (cClickTarget* station = stationFor(w.item))
                offer(station, 1.5f - urgency(w.mood), "fetch " + itemText(w.item) + " for " + tableText(w.table));
    }
    // Money, sooner the longer it has been seen lying.
    for (const Sight::Table& t : sight.tables)
        if (t.table && t.money && !visited(sight, t.table->getIndex() - 1)) {
            const int since = m_moneySeen[t.table->getIndex() - 1];
            const float lying = since >= 0 ? static_cast<float>(sight.frame - since) * m_frameSeconds : 0.0f;
            offer(t.table, kMoneyWeight - kMoneyAgeing * lying, "collect the money at " + tableText(t.table));
        }
    // Clear what blocks a machine: a baked sub or a portion nobody wants; an oven soon when a
    // hand holds a sub still to be baked.
    // Never both hands holding what nobody wants: a hand that does already keeps the other free.
    const bool subToBake = toBake(0) || toBake(1);
    const bool holdsUseless = (hands[0] != 0 && !handWant[0]) || (hands[1] != 0 && !handWant[1]);
    if (freeHand && !holdsUseless)
        for (const Supply& s : supplies)
            if (s.pickup && !s.want &&
                (s.pickup->getKind() == KIND_OVEN || s.pickup->getKind() == KIND_COTTON_STATION ||
                 s.pickup->getKind() == KIND_COTTON_ITEM))
                offer(s.pickup, subToBake && s.pickup->getKind() == KIND_OVEN ? 0.5f : 6.0f,
                      "clear " + itemText(s.item) + " nobody wants");
    // The trash, for what nobody wants (it empties both hands; once the clock shows the time
    // is up nothing more is fetched, so nothing needs a free hand).
    const bool useless[2] = {hands[0] != 0 && !handWant[0], hands[1] != 0 && !handWant[1]};
    if ((useless[0] || useless[1]) && !sight.timeUp())
        offer(level.getTrash(), 1.0f, "throw away " + itemText(useless[0] ? hands[0] : hands[1]));

    if (!candidates.empty()) {
        const Candidate* best = &candidates.front();
        for (const Candidate& c : candidates)
            if (c.cost < best->cost) best = &c;
        *why = best->why;
        return best->target;
    }
    std::string open;
    for (const Want& w : wants) open += " " + itemText(w.item) + "@" + std::to_string(w.table->getIndex());
    *why = wants.empty() ? "a guest" : "a way to serve" + open;
    return nullptr;
}

}  // namespace restaurant_test
