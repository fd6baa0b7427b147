#pragma once
// Clicks on a running level as a player does, for headless tests: the pointer is moved by
// injected input to a click target (jumping, or travelling at a hand's speed) until the drawn
// cursor shows its look for something clickable, the left button goes down for one frame, and
// the click counts as taken when the target shows a new pointer mark (the mark of a click the
// waitress queued). On top of the click, the steps that serve a customer who ordered drinks
// (seatedTables, takeOrder, fetchDrink, deliverDrink, collectMoney) wait on the game's own
// state, as no player can: a table's state and its guest's stage before and after a click, the
// items in the waitress's hands, the guests seated. They bring a test to a moment of play; the
// campaign player (CampaignPlayer.h) is the one that plays from the screen alone.
//
// The driver runs frames through the function it is given (a frame of the test's core, whose
// clock the test moves) and never sleeps; every wait has a frame limit and answers false when
// it ran out, so a test fails instead of hanging.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/cVector2.h"
#include "engine/media/ImageDecoder.h"
#include "engine/media/cRenderQuad.h"
#include "engine/scene/cPicture.h"
#include "engine/scene/cSprite.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cWaitress.h"
#include "game/effects/EffectRegistry.h"
#include "game/flow/cCursor.h"
#include "game/flow/cLevel.h"
#include "game/restaurant/ItemId.h"
#include "game/restaurant/cClickTarget.h"
#include "game/restaurant/cCottonCandy.h"
#include "game/restaurant/cCottonItem.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cServingStation.h"
#include "game/restaurant/cSub.h"
#include "game/restaurant/cSubPlace.h"
#include "game/restaurant/cSubStation.h"
#include "game/restaurant/cTable.h"
#include "platform/input/Input.h"
#include "platform/input/KeyCodes.h"
#include "tests/engine/core/test_core_env.h"
#include "tests/engine/core/test_file_env.h"

namespace restaurant_test {

// The corner of the target's picture from which its hit polygon is laid out, as the level's
// hover test takes it: a guest's always, every other target's when its picture is centred; a
// plate's at its place on the counter, where its highlight shows, also while a sub slides onto
// it.
inline bool hitOrigin(const cClickTarget& target, cVector2* origin) {
    const auto* owner = dynamic_cast<const cSprite*>(&target);
    if (!owner) return false;
    const auto* plate = dynamic_cast<const cSubPlace*>(&target);
    const cVector2 at = plate ? plate->getHome() : owner->getPosition();
    const bool fromCorner = target.getKind() == KIND_CUSTOMER || owner->testTransformFlags(TF_CENTERED);
    *origin = at.minus(fromCorner ? owner->getLayer0FrameSize() / 2.0f : cVector2());
    return true;
}

// The point lies inside the target's hit polygon as the level tests it now.
inline bool insideHitPolygon(const cClickTarget& target, const cVector2& p) {
    const std::vector<cVector2>& polygon = target.getHitPolygon();
    cVector2 origin;
    if (polygon.size() < 3 || !hitOrigin(target, &origin)) return false;
    for (size_t i = 0; i < polygon.size(); ++i)
        if (!cClickTarget::isInsideEdge(p, origin + polygon[i], origin + polygon[(i + 1) % polygon.size()])) return false;
    return true;
}

// The alpha of a texture of the built Data folder, decoded once; empty when it cannot be read.
struct TextureAlpha {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> alpha;
};
inline const TextureAlpha& textureAlpha(const std::string& name) {
    static std::map<std::string, TextureAlpha> read;
    const std::string file = cStringA(name).makeLower().str();
    auto [entry, added] = read.try_emplace(file);
    if (!added) return entry->second;
    const std::string bytes = file_test::readDiskFile(std::filesystem::path(builtDataFolder()) / file);
    if (bytes.empty()) return entry->second;
    try {
        const cImage image = decodeImage(bytes.data(), bytes.size());
        entry->second.width = image.width;
        entry->second.height = image.height;
        for (uint32_t pixel : image.pixels) entry->second.alpha.push_back(uint8_t(pixel >> 24));
    } catch (...) {
        entry->second = TextureAlpha();
    }
    return entry->second;
}

// The frame on show of a sprite as drawn: the middle of each of its drawn pixels on the screen
// (alpha above a faint edge, 32), where the renderer stretches the frame's rectangle of the
// texture over the quad (its turn, mirror and scale with it), the frame's middle and the way
// its texture's "down" points on the screen (of length 1). No pixels when the texture cannot
// be read.
struct DrawnFrame {
    std::vector<cVector2> pixels;
    cVector2 middle, down;
};
inline DrawnFrame drawnFrame(cSprite& sprite) {
    const cRenderQuad& quad = sprite.getQuad();
    const cVector2 c0 = quad.transformedCorner(0), c1 = quad.transformedCorner(1), c2 = quad.transformedCorner(2),
                   c3 = quad.transformedCorner(3);
    const cRect uv = quad.uvRects[0];
    const TextureAlpha& image = textureAlpha(sprite.getLayerTexture(0).str());
    const float w = float(image.width), h = float(image.height);
    // A point of the image (in its pixels) on the screen.
    auto onScreen = [&](float x, float y) {
        const float s = w > 0.0f && uv.right != uv.left ? (x / w - uv.left) / (uv.right - uv.left) : 0.5f;
        const float t = h > 0.0f && uv.bottom != uv.top ? (y / h - uv.top) / (uv.bottom - uv.top) : 0.5f;
        return c0 + (c1 - c0) * s + (c2 - c0) * t + (c3 - c1 - c2 + c0) * (s * t);
    };
    const float x0 = std::clamp(std::floor(std::min(uv.left, uv.right) * w), 0.0f, w);
    const float x1 = std::clamp(std::ceil(std::max(uv.left, uv.right) * w), 0.0f, w);
    const float y0 = std::clamp(std::floor(std::min(uv.top, uv.bottom) * h), 0.0f, h);
    const float y1 = std::clamp(std::ceil(std::max(uv.top, uv.bottom) * h), 0.0f, h);
    DrawnFrame out;
    out.middle = onScreen((x0 + x1) / 2, (y0 + y1) / 2);
    out.down = onScreen((x0 + x1) / 2, (y0 + y1) / 2 + 1.0f) - out.middle;
    if (out.down.length() > 0.0f) out.down = out.down / out.down.length();
    for (uint32_t y = uint32_t(y0); y < uint32_t(y1); ++y)
        for (uint32_t x = uint32_t(x0); x < uint32_t(x1); ++x)
            if (image.alpha[size_t(y) * image.width + x] > 32) out.pixels.push_back(onScreen(float(x) + 0.5f, float(y) + 0.5f));
    return out;
}

// The tip of a hint's arrow as drawn in the frame on show, and the way its head points: the
// picture points down in its texture. The tip is the drawn pixel furthest along that way (of
// those, the one nearest the arrow's line); a picture that cannot be read gives its middle.
struct ArrowPoint {
    cVector2 tip;
    cVector2 heading;   // of length 1
};
inline ArrowPoint drawnArrow(cSprite& arrow) {
    const DrawnFrame drawn = drawnFrame(arrow);
    ArrowPoint out{drawn.middle, drawn.down};
    float ahead = -1e9f, aside = 1e9f;
    for (const cVector2& p : drawn.pixels) {
        const cVector2 d = p - drawn.middle;
        const float along = d.x * drawn.down.x + d.y * drawn.down.y, off = std::fabs(d.x * drawn.down.y - d.y * drawn.down.x);
        if (along > ahead + 0.01f || (along > ahead - 0.01f && off < aside)) {
            ahead = along;
            aside = off;
            out.tip = p;
        }
    }
    return out;
}
// Where a person clicks to follow a hint's arrow: its tip as drawn now.
inline cVector2 arrowTip(cSprite& arrow) { return drawnArrow(arrow).tip; }

// The point and the points around it at up to radius pixels: its ring and the ring halfway.
inline std::vector<cVector2> pointsAround(const cVector2& p, float radius) {
    std::vector<cVector2> out{p};
    constexpr int kSteps = 24;
    for (float r : {radius / 2, radius})
        for (int k = 0; k < kSteps; ++k) {
            const float a = 6.2831853f * float(k) / kSteps;
            out.push_back(p + cVector2(std::cos(a), std::sin(a)) * r);
        }
    return out;
}

// Points inside the target's hit polygon as it is tested this frame, the polygon's centre
// first, then a grid over its bounds (only the points inside). Empty without a polygon.
inline std::vector<cVector2> pointsInside(const cClickTarget& target) {
    std::vector<cVector2> out;
    const std::vector<cVector2>& polygon = target.getHitPolygon();
    cVector2 origin;
    if (polygon.size() < 3 || !hitOrigin(target, &origin)) return out;
    auto inside = [&](const cVector2& p) { return insideHitPolygon(target, p); };
    cVector2 centre, low = polygon[0], high = polygon[0];
    for (const cVector2& corner : polygon) {
        centre += corner;
        low = cVector2(std::min(low.x, corner.x), std::min(low.y, corner.y));
        high = cVector2(std::max(high.x, corner.x), std::max(high.y, corner.y));
    }
    centre = origin + centre / static_cast<float>(polygon.size());
    if (inside(centre)) out.push_back(centre);
    constexpr int kSteps = 8;
    for (int i = 1; i < kSteps; ++i)
        for (int k = 1; k < kSteps; ++k) {
            const cVector2 p = origin + cVector2(low.x + (high.x - low.x) * i / kSteps, low.y + (high.y - low.y) * k / kSteps);
            if (inside(p)) out.push_back(p);
        }
    return out;
}

// Every target of the level a pointer can find: the stations, the tables, the trash, the
// counter's subs and plates and the cotton candy stand's choices and portions.
inline std::vector<cClickTarget*> levelTargets(const cLevel& level) {
    std::vector<cClickTarget*> out(level.getBlockableTargets().begin(), level.getBlockableTargets().end());
    if (cSubStation* counter = level.getSubStation())
        for (int i = 0; i < 3; ++i) {
            if (cSub* sub = counter->getSub(i)) out.push_back(sub);
            if (cSubPlace* plate = counter->getPlace(i)) out.push_back(plate);
        }
    if (cCottonStation* stand = level.getCottonStation())
        for (int m = 0; m < 2; ++m) {
            if (cCottonCandy* choice = stand->getCandy(m)) out.push_back(choice);
            if (cCottonItem* portion = stand->getItemPart(m)) out.push_back(portion);
        }
    return out;
}

// The points of the target a person aims at: first those where nothing else drawn takes the
// pointer (another station, table, seated guest, sub, plate or candy choice; a table's own
// guest and the stand a choice stands on are the target's own), the centre first; then the
// rest, in case the shapes of the others are wider than what they draw.
inline std::vector<cVector2> aimPoints(const cLevel& level, const cClickTarget& target) {
    std::vector<const cClickTarget*> others;
    const auto* stand = level.getCottonStation();
    const bool standPart = target.getKind() == KIND_COTTON_CANDY || target.getKind() == KIND_COTTON_ITEM;
    for (const cClickTarget* other : levelTargets(level)) {
        const auto* drawn = dynamic_cast<const cSprite*>(other);
        if (other == &target || !drawn || !drawn->isVisible() ||
            (standPart && other == static_cast<const cClickTarget*>(stand)))
            continue;
        others.push_back(other);
    }
    for (const cTable* table : level.getTables())
        if (const cCustomer* guest = table ? table->getCustomer() : nullptr;
            guest && guest->isVisible() && table != &target)
            others.push_back(guest);
    std::vector<cVector2> clear, shared;
    for (const cVector2& p : pointsInside(target)) {
        const bool taken = std::any_of(others.begin(), others.end(), [&](const cClickTarget* o) { return insideHitPolygon(*o, p); });
        (taken ? shared : clear).push_back(p);
    }
    clear.insert(clear.end(), shared.begin(), shared.end());
    return clear;
}

// A point as the tests' messages write it.
inline std::string pointText(const cVector2& p) {
    return "(" + std::to_string(std::lround(p.x)) + ", " + std::to_string(std::lround(p.y)) + ")";
}

// The running level's creation serial, 0 when none runs: what tells one level from another
// (a new level may take the address of one gone).
inline uint64_t levelSerial() {
    const cLevel* level = getLevel();
    return level ? level->getSerial() : 0;
}

// The drawn cursor's look: Unseen when no cursor is drawn (a level without its game screen,
// or the system pointer preferred).
enum class CursorLook { Unseen, Normal, Active, Pressed };
inline CursorLook cursorLook() {
    const cCursor* cursor = getCursor();
    if (!cursor || !cursor->isVisible() || cursor->getVertexAlpha(0) == 0) return CursorLook::Unseen;
    const cStringA shown = cursor->getLayerTexture(0);
    if (shown.equals(cursor->getPictureName(cCursor::LOOK_ACTIVE))) return CursorLook::Active;
    if (shown.equals(cursor->getPictureName(cCursor::LOOK_PRESSED))) return CursorLook::Pressed;
    return CursorLook::Normal;
}

// The pointer marks a target shows for the clicks queued on it, and the fading copies of marks
// alive at the time (a mark the waitress's arrival lets go leaves one where it was).
struct MarkSight {
    int shown = 0;
    std::set<uint64_t> copies;
};
inline MarkSight markSight(const cClickTarget& target) {
    MarkSight sight;
    for (int i = 0; i < 2; ++i)
        if (const cPicture* mark = target.getPointer(i); mark && mark->isVisible()) ++sight.shown;
    for (const auto& entry : cEffectRegistry<cFxPointer>::instances()) sight.copies.insert(entry.first);
    return sight;
}
// A click on the target was queued since `before` was seen: it shows more marks than then,
// a mark let go meanwhile counted where its fading copy lies on one of the target's marks.
inline bool newMark(const cClickTarget& target, const MarkSight& before) {
    int marks = markSight(target).shown;
    for (const auto& [serial, node] : cEffectRegistry<cFxPointer>::instances()) {
        const auto* copy = dynamic_cast<const cSprite*>(node);
        if (before.copies.count(serial) || !copy) continue;
        for (int i = 0; i < 2; ++i)
            if (const cPicture* mark = target.getPointer(i); mark && (mark->getPosition() - copy->getPosition()).length() < 1.0f) {
                ++marks;
                break;
            }
    }
    return marks > before.shown;
}

class RestaurantDriver {
public:
    explicit RestaurantDriver(std::function<void()> frame) : m_frame(std::move(frame)) {}

    void frame() { m_frame(); }
    // Frames until the condition holds, at most limit; false when it never did.
    template <class Cond>
    bool waitFor(Cond&& cond, int limit = 1500) {
        for (int i = 0; i < limit; ++i) {
            if (cond()) return true;
            frame();
        }
        return cond();
    }
    // What went wrong last, for the test's message.
    const std::string& failure() const { return m_failure; }

    // Pixels a frame the pointer travels to each point it is moved to; 0 jumps.
    void setPointerSpeed(float pixelsPerFrame) { m_pointerSpeed = pixelsPerFrame; }
    // Moves the pointer to the point (window pixels are back-buffer pixels headless): a frame
    // for each step of its travel, the last one on the point.
    void moveTo(const cVector2& point) {
        cVector2 at;
        if (m_pointerSpeed > 0.0f && platform::input::cursorPosition(&at.x, &at.y))
            for (float left = (point - at).length(); left > m_pointerSpeed; left = (point - at).length()) {
                at = at + (point - at) * (m_pointerSpeed / left);
                platform::input::injectCursor(at.x, at.y);
                frame();
            }
        platform::input::injectCursor(point.x, point.y);
        frame();
    }
    // The pointer on a point of the target where the drawn cursor shows its look for something
    // clickable, read a frame after the pointer came to rest there (the cursor takes the look
    // of the frame before); a few points are tried, as a hand tries the middle and a spot or two
    // more. Where no cursor is drawn, the first point aimed at.
    bool pointAt(cClickTarget* target) {
        constexpr size_t kTries = 5;
        const cLevel* level = getLevel();
        if (!level || !target) return fail("no level or no target");
        const uint64_t serial = level->getSerial();
        std::vector<cVector2> points = aimPoints(*level, *target);
        if (points.size() > kTries) points.resize(kTries);
        for (const cVector2& p : points)
            if (const Aim aim = aimAt(p, serial); aim != Aim::Missed) return aim == Aim::Clickable;
        return fail("the cursor never shows a target under it (kind " + std::to_string(target->getKind()) + ")");
    }
    // The pointer on one point, as a person puts it on the tip of a hint's arrow; true when the
    // drawn cursor shows its look for something clickable there, or where no cursor is drawn.
    bool pointAtSpot(const cVector2& p) {
        if (!getLevel()) return fail("no level");
        const Aim aim = aimAt(p, levelSerial());
        if (aim == Aim::Missed)
            fail("the cursor shows nothing clickable at " + pointText(p));
        return aim == Aim::Clickable;
    }
    // The left button down for one frame; it comes up with the next frame the caller runs.
    void press() {
        platform::input::injectButton(MOUSE_LEFT, true);
        frame();
        platform::input::injectButton(MOUSE_LEFT, false);
    }
    // A click on the target: pointed at, pressed, and taken: the frame of the press shows a
    // new pointer mark on the target (the waitress queued it).
    bool click(cClickTarget* target) {
        if (!pointAt(target)) return false;
        const MarkSight before = markSight(*target);
        press();
        const bool taken = newMark(*target, before);
        frame();
        if (!taken) return fail("the click left no mark on the target (kind " + std::to_string(target->getKind()) + ")");
        return true;
    }

    // ---- Serving a customer who ordered drinks ----
    static bool holdsDrink(const cWaitress& w, int count) {
        return (w.getHandItem(0) == ITEM_DRINK) + (w.getHandItem(1) == ITEM_DRINK) >= count;
    }
    // The tables with a guest seated, table 1 first, once at least count are; empty when
    // that never happened within the limit.
    std::vector<cTable*> seatedTables(size_t count, int limit = 1500) {
        std::vector<cTable*> seated;
        waitFor(
            [&] {
                seated.clear();
                if (cLevel* level = getLevel())
                    for (cTable* table : level->getTables())
                        if (table && table->getCustomer()) seated.push_back(table);
                return seated.size() >= count;
            },
            limit);
        if (seated.size() < count) {
            fail(std::to_string(seated.size()) + " guests seated, not " + std::to_string(count));
            seated.clear();
        }
        return seated;
    }
    // The guest seated at the table orders; the waitress takes the order.
    bool takeOrder(cTable* table) {
        if (!waitFor([&] {
                const cCustomer* guest = table->getCustomer();
                return table->getState() == ITEM_WAITING && guest && guest->getStage() == STAGE_WAITING_FOR_ORDER;
            }))
            return fail("no guest waits to order at table " + std::to_string(table->getIndex()));
        if (!click(table)) return false;
        if (!waitFor([&] { return table->getState() != ITEM_WAITING; }))
            return fail("the order at table " + std::to_string(table->getIndex()) + " was never taken");
        return true;
    }
    // One more drink into a free hand.
    bool fetchDrink() {
        cLevel* level = getLevel();
        cWaitress* waitress = level ? level->getWaitress() : nullptr;
        if (!waitress || !level->getDrinkStation()) return fail("no waitress or no drink station");
        const int had = (waitress->getHandItem(0) == ITEM_DRINK) + (waitress->getHandItem(1) == ITEM_DRINK);
        if (!click(level->getDrinkStation())) return false;
        if (!waitFor([&] { return holdsDrink(*waitress, had + 1); })) return fail("the drink never reached her hands");
        return true;
    }
    // The drink the guest waits for, brought to the table.
    bool deliverDrink(cTable* table) {
        if (!waitFor([&] { return table->getState() == ITEM_DRINK; }))
            return fail("table " + std::to_string(table->getIndex()) + " never wants a drink");
        if (!click(table)) return false;
        if (!waitFor([&] { return table->getState() != ITEM_DRINK; }))
            return fail("the drink never reached table " + std::to_string(table->getIndex()));
        return true;
    }
    // The money the guest left, collected.
    bool collectMoney(cTable* table) {
        if (!waitFor([&] { return table->getState() == ITEM_MONEY; }))
            return fail("no money on table " + std::to_string(table->getIndex()));
        if (!click(table)) return false;
        if (!waitFor([&] { return table->getState() == 0; }))
            return fail("the money on table " + std::to_string(table->getIndex()) + " was never collected");
        return true;
    }

private:
    enum class Aim { Clickable, Missed, LevelGone };
    // The pointer moved to p; the cursor's look read a frame after it came to rest there (the
    // cursor takes the look of the frame before). The level is told by its creation serial: a
    // new level may stand at the old one's address.
    Aim aimAt(const cVector2& p, uint64_t serial) {
        moveTo(p);
        if (levelSerial() == serial && cursorLook() != CursorLook::Unseen) frame();
        // The level may end while the pointer travels, and its targets with it.
        if (levelSerial() != serial) {
            fail("the level went away while the pointer travelled");
            return Aim::LevelGone;
        }
        const CursorLook look = cursorLook();
        return look == CursorLook::Unseen || look == CursorLook::Active ? Aim::Clickable : Aim::Missed;
    }
    bool fail(const std::string& what) {
        m_failure = what;
        return false;
    }

    std::function<void()> m_frame;
    std::string m_failure;
    float m_pointerSpeed = 0.0f;
};

}  // namespace restaurant_test
