#pragma once
// What covers what on a headless frame. The things a player reads or clicks are the texts on
// show, the widgets and restaurant objects that take clicks, and the pictures that carry a word
// or an item's look (the labels and looks of the placeholder art lists, data/art/*.txt). Each
// gets the box of what its picture really draws (the opaque part of its texture, mapped onto
// the screen).
//
// The rules, for one frame:
// - Two things whose boxes meet: the one drawn later lies wholly inside the one drawn earlier
//   (a label on its button, a number on its level button, a text on a bubble). Anything else,
//   a partial overlap or a later thing that hides an earlier one, is a fault. A thing and its
//   own parts (the waitress and what she carries, a guest and the order cloud over her, the
//   coins of a table's money, laid as one pile) are one, and the people of the restaurant walk
//   among its room's objects: the waitress, the guests and the cook behind his counter meet the
//   room's objects without fault (never the bubbles, marks and panels). The waitress goes
//   wherever the player sends her, up to a guest she serves: she meets the guests without
//   fault, and the bubbles, marks and panels only while she walks; standing still, nothing of
//   the interface may lie on her or what she carries, and she hides nothing a room's object
//   tells (a station's or a table's words, an item, a station that shows the item it gives,
//   the oven's progress): she stands beside or below it. Standing still she is seen whole:
//   nothing of the room (a table with its stool, a guest, an order cloud) is drawn over her or
//   what she carries, so a player keeps sight of her while she serves. A tutorial's arrow
//   reaches with its head into what it points at, where a person clicks: it meets the things
//   under its tip (and the coins on a table under it) without fault.
// - A hollow picture (a frame or ring) holds what lies in its opening: a thing that reaches into
//   the opening lies wholly within it, unless the thing holds the whole frame. So does a plain
//   picture that carries a thing a player reads or clicks (a title's plate), unless it backs
//   the whole opening.
// - A plain picture drawn later over part of such a thing (a panel or a plate over half a
//   label) is a fault, unless it is the thing's own part or holds it, or the thing walks among
//   the room's objects.
// - Out of the comparison: what lies wholly under a plain, opaque picture drawn later (a panel
//   over a page: the player sees the panel, not what is under it), what waits under a question
//   (inactive, or of the restaurant while the logic is paused, with a plain picture drawn over
//   part of it: a pause panel's own buttons are judged), what is drawn
//   before a picture that covers the whole screen (the dimmed level under a question), a frame
//   whose opening edge an opaque panel on it hides, the cursor, and the objects of the mini game's picture (hidden among each other on
//   purpose).
// - Short-lived effects (combo banners and their glows, combo stars, score stars, messages,
//   flying scores, the waitress's stars, sparkles, trails) may pass over the room's things
//   (its objects, guests, clouds and the waitress), never over the interface: one drawn over
//   any part of a thing a player reads or clicks of the interface, a panel or the status bar
//   is a fault, however see-through. The flying stars alone may lie over the status bar's
//   background, where they land. Nor may the fireworks' particles (drawn by themselves, they
//   may reach anywhere on the screen) lie over the interface.
// - What tells a player something is itself seen whole: a combo banner with its glow, a flying
//   star, a message, a flying score and the thief at work. Anything but another effect drawn
//   over part of one is a fault (a table over a banner's letters, a guest over the thief),
//   unless it waits under a question; a flying star sinks into the status bar's parts where it
//   lands. The thief may pass in front of the room's things and its guests.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/app/cLogic.h"
#include "engine/media/ImageDecoder.h"
#include "engine/media/cDrawRecord.h"
#include "engine/media/cRenderQuad.h"
#include "engine/scene/cButton.h"
#include "engine/scene/cCheckButton.h"
#include "engine/scene/cEditBox.h"
#include "engine/scene/cListBox.h"
#include "engine/scene/cSlider.h"
#include "engine/scene/cText.h"
#include "game/characters/cCustomer.h"
#include "game/characters/cSandwichMaker.h"
#include "game/characters/cThief.h"
#include "game/characters/cWaitress.h"
#include "game/flow/cCursor.h"
#include "game/flow/cLevel.h"
#include "game/interface/cHint.h"
#include "game/interface/cHints.h"
#include "game/interface/cPanelStatus.h"
#include "game/menus/cLevelButton.h"
#include "game/minigame/cHiddenObject.h"
#include "game/restaurant/cClickTarget.h"
#include "game/restaurant/cItemHolder.h"
#include "game/restaurant/cTable.h"
#include "game/shop/cCloudButton.h"
#include "game/shop/cShopButton.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/game/flow/ArtLabels.h"
#include "tests/game/flow/RestaurantDriver.h"
#include "tests/game/flow/ScreenReadability.h"

namespace readability_test {

// The placeholder art lists: for each texture, its label (empty for "_") and its shape word.
class ArtCatalogue {
public:
    struct Entry {
        std::string label;   // as painted, blanks for "_"
        std::string shape;   // the shape word, or an item look's name
        bool look = false;   // an item's look, or an icon of one: the player reads which item
    };

    explicit ArtCatalogue(const std::filesystem::path& folder) {
        static const char* kLooks[] = {"drink",   "cake",    "snack",  "coffee", "cream",  "cotton1", "cotton2",
                                       "sub1",    "sub2",    "sub3",   "sauce1", "sauce2", "sauce3",  "flame"};
        std::error_code ignored;
        for (const auto& file : std::filesystem::directory_iterator(folder, ignored)) {
            if (file.path().extension() != ".txt") continue;
            std::ifstream in(file.path());
            std::string line;
            while (std::getline(in, line)) {
                std::istringstream words(line);
                std::vector<std::string> f;
                std::string w;
                while (words >> w) {
                    if (w[0] == '#' && f.size() != 4) break;
                    f.push_back(w);
                }
                if (f.size() < 6) continue;
                Entry e;
                e.shape = f[3];
                for (const char* look : kLooks) e.look = e.look || e.shape == look;
                for (size_t i = 6; i < f.size(); ++i) e.look = e.look || f[i].rfind("icon=", 0) == 0;
                if (f[5] == "-") e.label = std::filesystem::path(f[0]).stem().string();
                else if (f[5] != "_") e.label = f[5];
                std::replace(e.label.begin(), e.label.end(), '_', ' ');
                m_entries[f[0]] = e;
            }
        }
    }
    const Entry* find(const std::string& lowerPath) const {
        auto it = m_entries.find(lowerPath);
        return it == m_entries.end() ? nullptr : &it->second;
    }
    size_t size() const { return m_entries.size(); }

private:
    std::map<std::string, Entry> m_entries;
};

inline std::string lowerCase(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

inline std::string narrowText(const std::wstring& w) {
    std::string s;
    for (wchar_t c : w) s += c == L'\n' ? ' ' : c < 128 ? char(c) : '?';
    return s;
}

// One thing a player reads or clicks, or a picture that holds or covers them.
struct Thing {
    enum Kind { Readable, Holder, Hollow };
    Kind kind = Readable;
    std::string name;
    Box box;              // what is drawn, on the screen
    Box opening;          // a hollow picture's opening
    size_t order = 0;     // drawing order (a text: its first glyph)
    cSceneNode* node = nullptr;
    bool fullScreen = false;
    uint32_t alpha = 255;     // of the quad's first corner
    bool asleep = false;      // waits for a question on top: inactive, or of the restaurant with the logic paused
    enum Place { Interface, Room, Walker };
    Place place = Interface;  // the restaurant's room, someone walking in it, or neither
    bool waitress = false;    // the waitress or what she carries
    bool still = false;       // the waitress stands still (no way left to walk)
    bool effect = false;      // a short-lived effect
    bool tells = false;       // tells a player something: nothing may lie over it
    bool lands = false;       // a flying star, its glow or its trail: it lands in the status bar
    bool statusBar = false;   // a picture of the status bar
    bool statusBackground = false;   // the status bar's background
    Box told;                 // of a room's object: what it tells (its words, or all of it)
};

struct Overlap {
    std::string first, second;   // the names, in drawing order
    Box firstBox, secondBox;
    std::string why;
};

// The faults of the rules on effects and on what tells.
inline const char* const kOverTheInterface = "a short-lived effect drawn over it";
inline const char* const kOverWhatTells = "drawn over what tells";
inline bool aboutEffectsOrWhatTells(const Overlap& o) { return o.why == kOverTheInterface || o.why == kOverWhatTells; }

inline std::string describe(const Overlap& o) {
    return "\"" + o.first + "\" " + describe(o.firstBox) + " and \"" + o.second + "\" " + describe(o.secondBox) + ": " + o.why;
}

class OverlapReader {
public:
    OverlapReader(std::filesystem::path data, const std::filesystem::path& artLists) : m_data(std::move(data)), m_art(artLists) {}

    const ArtCatalogue& art() const { return m_art; }

    // The things of the frame drawn last (drawn: the render set in drawing order; texts: the
    // texts on show of that frame).
    std::vector<Thing> things(const std::vector<cSprite*>& drawn, const std::vector<TextOnShow>& texts, uint32_t width,
                              uint32_t height) {
        std::vector<Thing> out;
        std::map<const cText*, size_t> firstGlyph;
        for (size_t i = 0; i < drawn.size(); ++i) {
            cSprite* s = drawn[i];
            if (isGlyph(s)) {
                firstGlyph.try_emplace(static_cast<const cText*>(s->getParent()), i);
                continue;
            }
            Thing t;
            if (sprite(s, width, height, &t)) {
                t.order = i;
                out.push_back(t);
            }
        }
        for (const TextOnShow& text : texts) {
            Thing t;
            t.effect = isEffect(text.text);
            t.tells = tells(text.text);
            t.statusBar = statusBarOf(text.text) != nullptr;
            t.place = placeOf(text.text);
            t.name = "\"" + narrowText(text.string) + "\"";
            t.box = text.box;
            t.node = text.text;
            t.asleep = !text.text->isActive() || (logicPaused() && t.place != Thing::Interface);
            t.order = firstGlyph.count(text.text) ? firstGlyph[text.text] : 0;
            out.push_back(t);
        }
        std::stable_sort(out.begin(), out.end(), [](const Thing& a, const Thing& b) { return a.order < b.order; });
        return out;
    }

    // The faults of a frame: the rules on what stays, then the effects drawn over the interface
    // and what is drawn over an effect that tells.
    static std::vector<Overlap> faults(const std::vector<Thing>& frame) {
        std::vector<Thing> all, effects;
        for (const Thing& t : frame) (t.effect ? effects : all).push_back(t);
        std::vector<Overlap> out = stayingFaults(all);
        const size_t backdrop = backdropOf(all);
        auto seeThrough = [](const Thing& t) { return t.kind == Thing::Holder && t.alpha < 128; };
        for (const Thing& e : effects) {
            if (e.box.empty() || e.order < backdrop) continue;
            for (const Thing& t : all) {
                if (t.box.empty() || t.fullScreen || t.order < backdrop || seeThrough(t) || !meets(e.box, t.box)) continue;
                if (t.order < e.order) {
                    // Drawn over it: the interface (a thing a player reads or clicks, a frame, a
                    // panel, the status bar), but the status bar's background under a star
                    // that lands there.
                    if (t.place != Thing::Interface || underQuestion(all, t)) continue;
                    if (e.lands && t.statusBackground) continue;
                    out.push_back({t.name, e.name, t.box, e.box, kOverTheInterface});
                } else if (e.tells && !underQuestion(all, e) && !(e.lands && t.statusBar)) {
                    out.push_back({e.name, t.name, e.box, t.box, kOverWhatTells});
                }
            }
        }
        return out;
    }

    // The draw order of the last full-screen picture: what is drawn before it is not on show.
    static size_t backdropOf(const std::vector<Thing>& all) {
        size_t backdrop = 0;
        for (const Thing& t : all)
            if (t.fullScreen) backdrop = std::max(backdrop, t.order);
        return backdrop;
    }

    // A plain opaque picture on show: not full-screen, drawn after the backdrop, not under a
    // question.
    static bool plainOnShow(const std::vector<Thing>& all, const Thing& p, size_t backdrop) {
        return p.kind == Thing::Holder && !p.fullScreen && p.alpha >= 128 && p.order >= backdrop && !p.box.empty() &&
               !underQuestion(all, p);
    }

    // A thing under a question: it waits (inactive, or of the restaurant while the logic is
    // paused) and a plain picture drawn later lies over part of it. The player reads the
    // question, not what it covers.
    static bool underQuestion(const std::vector<Thing>& all, const Thing& t) {
        if (!t.asleep) return false;
        for (const Thing& p : all)
            if (p.kind == Thing::Holder && !p.fullScreen && p.alpha >= 128 && p.order > t.order && meets(t.box, p.box) &&
                !isWithin(p.node, t.node))
                return true;
        return false;
    }

    // The faults of the things that stay, by the rules above.
    static std::vector<Overlap> stayingFaults(const std::vector<Thing>& all) {
        // What is on show: drawn after the last full-screen picture, not wholly under a plain
        // picture drawn later and not under a question.
        const size_t backdrop = backdropOf(all);
        std::vector<const Thing*> shown;
        for (size_t i = 0; i < all.size(); ++i) {
            const Thing& t = all[i];
            if (t.kind == Thing::Holder || t.order < backdrop || t.box.empty() || underQuestion(all, t)) continue;
            // What tells stays judged however much lies over it.
            bool covered = false;
            for (size_t j = 0; j < all.size() && !covered && !t.tells; ++j)
                covered = all[j].kind == Thing::Holder && !all[j].fullScreen && all[j].alpha >= 128 && all[j].order > t.order &&
                          inside(t.box, all[j].box, 0) && !isWithin(all[j].node, t.node);
            // A frame whose opening edge a plain opaque picture on it hides shows only that
            // picture's edge.
            for (size_t j = 0; j < all.size() && !covered && t.kind == Thing::Hollow; ++j)
                covered = all[j].kind == Thing::Holder && all[j].alpha >= 250 && all[j].order > t.order &&
                          inside(t.opening, all[j].box, 0);
            if (!covered) shown.push_back(&t);
        }
        // The plain pictures on show that carry a thing a player reads or clicks, drawn later
        // and wholly on them.
        std::vector<const Thing*> plates;
        for (const Thing& p : all) {
            if (!plainOnShow(all, p, backdrop)) continue;
            bool carries = false, covered = false;
            for (const Thing* t : shown)
                carries = carries || (t->kind == Thing::Readable && t->order > p.order && inside(t->box, p.box, 0));
            for (const Thing& q : all)
                covered = covered || (q.kind == Thing::Holder && !q.fullScreen && q.alpha >= 128 && q.order > p.order &&
                                      inside(p.box, q.box, 0) && !isWithin(q.node, p.node));
            if (carries && !covered) plates.push_back(&p);
        }
        std::vector<Overlap> out;
        // A plain picture drawn over part of a thing a player reads or clicks hides that part (a
        // panel over half a label): unless it is the thing's own part or holds it, an arrow
        // pointing into it, or the thing is someone walking among the room's objects (not the
        // thief at work: he tells).
        for (const Thing& p : all) {
            if (!plainOnShow(all, p, backdrop)) continue;
            for (const Thing* t : shown) {
                if (t->kind != Thing::Readable || t->order > p.order || !meets(t->box, p.box)) continue;
                if (isWithin(p.node, t->node) || isWithin(t->node, p.node) || pointedInto(p, *t, all)) continue;
                if (t->place == Thing::Walker && p.place == Thing::Room && !t->tells) continue;
                out.push_back({t->name, p.name, t->box, p.box, t->tells ? kOverWhatTells : "a plain picture drawn over part of it"});
            }
        }
        // The waitress standing still, and what she carries, is seen whole: nothing of the room
        // (a table with its stool, a guest, a cloud, a station, a counter) is drawn over her.
        // Only the thief at work passes in front of her.
        for (const Thing& her : all) {
            if (!her.waitress || !her.still || her.box.empty() || her.order < backdrop || underQuestion(all, her)) continue;
            for (const Thing& t : all) {
                if (t.order <= her.order || t.waitress || t.tells || t.place == Thing::Interface || t.fullScreen || t.alpha < 128 ||
                    t.box.empty() || !meets(her.box, t.box))
                    continue;
                out.push_back({her.name, t.name, her.box, t.box, "drawn over the waitress, who stands still"});
            }
        }
        for (size_t i = 0; i < shown.size(); ++i) {
            const Thing& a = *shown[i];
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const Thing& b = *shown[j];   // drawn after a
                if (a.kind == Thing::Readable && b.kind == Thing::Readable) {
                    // A thing and its own parts (the waitress and what she carries, a station
                    // and its sign); the waitress and the guests walking among the room's objects.
                    if (isWithin(a.node, b.node) || isWithin(b.node, a.node) || onePile(a.node, b.node)) continue;
                    // What tells (the thief) is seen whole, and passes in front of the room's
                    // things and people.
                    if (a.tells && meets(a.box, b.box)) {
                        out.push_back({a.name, b.name, a.box, b.box, kOverWhatTells});
                        continue;
                    }
                    if (b.tells && a.place != Thing::Interface) continue;
                    const bool walking = (a.place == Thing::Walker && b.place == Thing::Room) ||
                                         (a.place == Thing::Room && b.place == Thing::Walker);
                    // Standing still in front of a room's object, the waitress hides nothing it
                    // tells.
                    if (walking && b.waitress && b.still && meets(b.box, a.told)) {
                        out.push_back({a.name, b.name, a.told, b.box, "the waitress, standing still, hides what it tells"});
                        continue;
                    }
                    if (walking) continue;
                    // The waitress goes wherever the player sends her, up to a guest she serves
                    // and through a tutorial's pointers: judged only standing still, and only
                    // against the interface.
                    if (a.waitress || b.waitress) {
                        const Thing& her = a.waitress ? a : b;
                        const Thing& other = a.waitress ? b : a;
                        if (!her.still || other.waitress || other.place != Thing::Interface) continue;
                    }
                    if (!meets(a.box, b.box)) continue;
                    if (inside(b.box, a.box, kTolerance)) continue;
                    out.push_back({a.name, b.name, a.box, b.box,
                                   inside(a.box, b.box, kTolerance) ? "the later one hides the earlier" : "they overlap"});
                    continue;
                }
                // A hollow picture and a readable thing, either way round.
                const Thing& frame = a.kind == Thing::Hollow ? a : b;
                const Thing& thing = a.kind == Thing::Hollow ? b : a;
                if (frame.kind != Thing::Hollow || thing.kind != Thing::Readable) continue;
                if (inside(frame.box, thing.box, kTolerance) || !meets(thing.box, frame.opening)) continue;
                if (inside(thing.box, frame.opening, kTolerance)) continue;
                out.push_back({a.name, b.name, a.box, b.box,
                               "straddles the edge of the opening " + describe(frame.opening) + " of \"" + frame.name + "\""});
            }
        }
        for (const Thing* frame : shown) {
            if (frame->kind != Thing::Hollow) continue;
            for (const Thing* plate : plates) {
                if (inside(frame->box, plate->box, kTolerance) || inside(frame->opening, plate->box, kTolerance)) continue;
                if (!meets(plate->box, frame->opening) || inside(plate->box, frame->opening, kTolerance)) continue;
                const bool frameFirst = frame->order < plate->order;
                const Thing& a = frameFirst ? *frame : *plate;
                const Thing& b = frameFirst ? *plate : *frame;
                out.push_back({a.name, b.name, a.box, b.box,
                               "straddles the edge of the opening " + describe(frame->opening) + " of \"" + frame->name + "\""});
            }
        }
        return out;
    }

    static constexpr int kTolerance = 2;

    // The thing lies under the tip of the arrow, a tutorial hint's arrow (or is a coin on a table
    // under it).
    static bool pointedInto(const Thing& arrow, const Thing& t, const std::vector<Thing>& all) {
        const auto* hint = arrow.node ? dynamic_cast<const cHint*>(arrow.node->getParent()) : nullptr;
        if (!hint || (arrow.node != hint->getArrow1() && arrow.node != hint->getArrow2())) return false;
        const cVector2 tip = restaurant_test::arrowTip(*(arrow.node == hint->getArrow1() ? hint->getArrow1() : hint->getArrow2()));
        auto under = [&](const Box& b) {
            return tip.x >= float(b.left - kTolerance) && tip.x <= float(b.right + kTolerance) &&
                   tip.y >= float(b.top - kTolerance) && tip.y <= float(b.bottom + kTolerance);
        };
        if (under(t.box)) return true;
        const cSceneNode* table = t.node && dynamic_cast<const cItemHolder*>(t.node) ? t.node->getParent() : nullptr;
        if (!dynamic_cast<const cTable*>(table)) return false;
        return std::any_of(all.begin(), all.end(), [&](const Thing& u) { return u.node == table && under(u.box); });
    }

    // The coins of one table's money.
    static bool onePile(const cSceneNode* a, const cSceneNode* b) {
        return a && b && a->getParent() == b->getParent() && dynamic_cast<const cTable*>(a->getParent()) &&
               dynamic_cast<const cItemHolder*>(a) && dynamic_cast<const cItemHolder*>(b);
    }

    static bool logicPaused() { return getLogic() && getLogic()->isPaused(); }

    // Boxes that share more than a sliver.
    static bool meets(const Box& a, const Box& b) {
        return std::min(a.right, b.right) - std::max(a.left, b.left) > kTolerance &&
               std::min(a.bottom, b.bottom) - std::max(a.top, b.top) > kTolerance;
    }
    static bool inside(const Box& in, const Box& out, int tolerance) {
        return in.left >= out.left - tolerance && in.top >= out.top - tolerance && in.right <= out.right + tolerance &&
               in.bottom <= out.bottom + tolerance;
    }
    // node lies in the subtree of root.
    static bool isWithin(const cSceneNode* root, const cSceneNode* node) {
        for (const cSceneNode* n = node; n; n = n->getParent())
            if (n == root) return true;
        return false;
    }

private:
    struct Opaque {
        bool loaded = false;
        uint32_t width = 0, height = 0;
        std::vector<uint8_t> alpha;
    };

    const Opaque& image(const std::string& name) {
        Opaque& o = m_images[name];
        if (o.loaded) return o;
        o.loaded = true;
        const std::string bytes = file_test::readDiskFile((m_data / name).string());
        if (bytes.empty()) return o;
        const cImage decoded = decodeImage(bytes.data(), bytes.size());
        o.width = decoded.width, o.height = decoded.height;
        o.alpha.resize(decoded.pixels.size());
        for (size_t i = 0; i < decoded.pixels.size(); ++i) o.alpha[i] = uint8_t(decoded.pixels[i] >> 24);
        return o;
    }

    // The part of the texture rectangle (in image pixels) that holds ink, and for a hollow
    // picture the clear part around its centre.
    static bool inkBounds(const Opaque& o, int x0, int y0, int x1, int y1, int* l, int* t, int* r, int* b) {
        *l = x1, *t = y1, *r = x0, *b = y0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (o.alpha[size_t(y) * o.width + size_t(x)] > 32) {
                    *l = std::min(*l, x), *r = std::max(*r, x + 1), *t = std::min(*t, y), *b = std::max(*b, y + 1);
                }
        return *r > *l && *b > *t;
    }

    static std::string className(const cSceneNode* n) {
        std::string name = typeid(*n).name();
        while (!name.empty() && std::isdigit(static_cast<unsigned char>(name[0]))) name.erase(0, 1);
        return name;
    }

    static std::string labelOf(cSceneNode* n) {
        if (auto* button = dynamic_cast<cButton*>(n))
            if (button->getLabel() && !button->getLabel()->getString().str().empty())
                return narrowText(button->getLabel()->getString().str());
        if (auto* check = dynamic_cast<cCheckButton*>(n))
            for (cSceneNode* c : check->getChildren())
                if (c->getTypeId() == SCENE_TEXT) return narrowText(static_cast<cText*>(c)->getString().str());
        if (auto* level = dynamic_cast<cLevelButton*>(n)) return "level " + std::to_string(level->getLevel());
        return "";
    }

    static bool isEffect(const cSceneNode* n) {
        for (; n; n = n->getParent()) {
            const std::string name = className(n);
            if (name.rfind("cFx", 0) == 0 || name == "cFlyingStar" || name == "cClickEffect" || name.rfind("cFirework", 0) == 0)
                return true;
        }
        return false;
    }
    // What tells a player something: a combo banner, a flying star, a message, a flying score
    // (with what belongs to them: a glow, an icon) and the thief.
    static bool tells(const cSceneNode* n) {
        for (; n; n = n->getParent()) {
            const std::string name = className(n);
            if (name == "cFxFlyScorePic" || name == "cFxStar" || name == "cFxScoreStar" || name == "cFxMessage" ||
                name == "cFxFlyScore" || name == "cThief")
                return true;
        }
        return false;
    }
    static const cPanelStatus* statusBarOf(const cSceneNode* n) {
        for (; n; n = n->getParent())
            if (const auto* status = dynamic_cast<const cPanelStatus*>(n)) return status;
        return nullptr;
    }
    // A flying star, its glow, or a trail copy of its glow: it lands in the status bar.
    static bool lands(const cSceneNode* n) {
        for (const cSceneNode* m = n; m; m = m->getParent())
            if (className(m) == "cFxStar" || className(m) == "cFxScoreStar") return true;
        return className(n) == "cFxTrail" &&
               lowerCase(static_cast<const cSprite*>(n)->getLayerTexture(0).str()) == "game/effects/star_glow.dds";
    }
    static Thing::Place placeOf(const cSceneNode* n) {
        bool walker = false;
        for (; n; n = n->getParent()) {
            walker = walker || dynamic_cast<const cWaitress*>(n) || dynamic_cast<const cCustomer*>(n) ||
                     dynamic_cast<const cThief*>(n) || dynamic_cast<const cSandwichMaker*>(n);
            if (dynamic_cast<const cHints*>(n)) return Thing::Interface;
            if (dynamic_cast<const cLevel*>(n)) return walker ? Thing::Walker : Thing::Room;
        }
        return Thing::Interface;
    }

    static bool clickable(cSceneNode* n) {
        return dynamic_cast<cButton*>(n) || dynamic_cast<cCheckButton*>(n) || dynamic_cast<cSlider*>(n) ||
               dynamic_cast<cEditBox*>(n) || dynamic_cast<cListBox*>(n) || dynamic_cast<cLevelButton*>(n) ||
               dynamic_cast<cShopButton*>(n) || dynamic_cast<cCloudButtonBase*>(n) || dynamic_cast<cClickTarget*>(n);
    }

    bool sprite(cSprite* s, uint32_t width, uint32_t height, Thing* t) {
        if (dynamic_cast<cCursor*>(s) || dynamic_cast<cHiddenObject*>(s)) return false;
        const cDrawRecord record = s->makeDrawRecord();
        if (record.drawCallback && isEffect(s)) {
            // An effect that draws itself (the fireworks' particles) may reach anywhere: it
            // must lie behind every panel and the status bar.
            t->node = s, t->kind = Thing::Holder, t->effect = true;
            t->name = className(s);
            t->box = Box{0, 0, int(width), int(height)};
            return true;
        }
        if (!record.quad || record.drawCallback) return false;
        if ((record.quad->vertices[0].color >> 24) < 128) return false;
        const Box quad = screenBox(s);
        if (quad.empty()) return false;
        t->node = s;
        t->effect = isEffect(s);
        t->tells = tells(s);
        t->lands = lands(s);
        t->place = placeOf(s);
        if (const cPanelStatus* status = statusBarOf(s)) {
            t->statusBar = true;
            t->statusBackground = s == status->getBackground();
        }
        for (const cSceneNode* n = s; n && !t->waitress; n = n->getParent())
            if (const auto* waitress = dynamic_cast<const cWaitress*>(n)) {
                t->waitress = true;
                t->still = waitress->getWaypoints().empty();
            }
        t->alpha = record.quad->vertices[0].color >> 24;
        t->asleep = !s->isActive() || (logicPaused() && t->place != Thing::Interface);
        t->fullScreen = quad.left <= 0 && quad.top <= 0 && quad.right >= int(width) && quad.bottom >= int(height);
        const std::string texture = lowerCase(s->getLayerTexture(0).str());
        const ArtCatalogue::Entry* entry = m_art.find(texture);
        const bool hollow = entry && (entry->shape == "frame" || entry->shape == "ring");
        const bool readable = !t->fullScreen && (clickable(s) || (entry && !hollow && (!entry->label.empty() || entry->look)));
        t->kind = hollow ? Thing::Hollow : readable ? Thing::Readable : Thing::Holder;
        const std::string label = labelOf(s);
        const std::string file = std::filesystem::path(texture).filename().string();
        t->name = className(s) + " " + (!label.empty() ? label : entry && !entry->label.empty() ? entry->label : file);
        const auto words = art_labels::of(m_data).find(texture);

        // The opaque part of the texture rectangle, onto the quad.
        t->box = quad;
        const Opaque& o = image(texture);
        if (o.alpha.empty()) return true;
        const cRect uv = record.quad->uvRects[0];
        const int x0 = std::clamp(int(std::lround(std::min(uv.left, uv.right) * float(o.width))), 0, int(o.width));
        const int x1 = std::clamp(int(std::lround(std::max(uv.left, uv.right) * float(o.width))), 0, int(o.width));
        const int y0 = std::clamp(int(std::lround(std::min(uv.top, uv.bottom) * float(o.height))), 0, int(o.height));
        const int y1 = std::clamp(int(std::lround(std::max(uv.top, uv.bottom) * float(o.height))), 0, int(o.height));
        if (x1 <= x0 || y1 <= y0) return true;
        auto onScreen = [&](int l, int tp, int r, int b) {
            const float sx = float(quad.width()) / float(x1 - x0), sy = float(quad.height()) / float(y1 - y0);
            return Box{quad.left + int(std::floor(float(l - x0) * sx)), quad.top + int(std::floor(float(tp - y0) * sy)),
                       quad.left + int(std::ceil(float(r - x0) * sx)), quad.top + int(std::ceil(float(b - y0) * sy))};
        };
        // The ink of a texture rectangle, looked up once: a walk reads thousands of frames.
        auto [ink, added] = m_ink.try_emplace(texture + "|" + std::to_string(x0) + "," + std::to_string(y0) + "," +
                                              std::to_string(x1) + "," + std::to_string(y1));
        if (added) ink->second.drawn = inkBounds(o, x0, y0, x1, y1, &ink->second.l, &ink->second.t, &ink->second.r, &ink->second.b);
        if (!ink->second.drawn) return false;   // nothing drawn
        const int l = ink->second.l, tp = ink->second.t, r = ink->second.r, b = ink->second.b;
        t->box = onScreen(l, tp, r, b);
        // What a room's object tells: all of an item's look or of a bar (the oven's progress),
        // else its words (an empty plate tells nothing).
        if (t->place == Thing::Room && t->kind == Thing::Readable) {
            if (entry && (entry->look || entry->shape == "bar")) {
                t->told = t->box;
            } else if (words != art_labels::of(m_data).end()) {
                const art_labels::Label& w = words->second;
                const float fx = float(x1 - x0) / w.frameWidth, fy = float(y1 - y0) / w.frameHeight;
                t->told = onScreen(x0 + int(std::floor(w.left * fx)), y0 + int(std::floor(w.top * fy)),
                                   x0 + int(std::ceil(w.right * fx)), y0 + int(std::ceil(w.bottom * fy)));
            }
        }
        if (hollow) {
            // The clear run through the centre, across and down.
            const int cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
            auto clear = [&](int x, int y) { return o.alpha[size_t(y) * o.width + size_t(x)] <= 32; };
            if (!clear(cx, cy)) {
                t->kind = Thing::Holder;
                return true;
            }
            int il = cx, ir = cx, it = cy, ib = cy;
            while (il > x0 && clear(il - 1, cy)) --il;
            while (ir + 1 < x1 && clear(ir + 1, cy)) ++ir;
            while (it > y0 && clear(cx, it - 1)) --it;
            while (ib + 1 < y1 && clear(cx, ib + 1)) ++ib;
            t->opening = onScreen(il, it, ir + 1, ib + 1);
        }
        return true;
    }

    struct Ink {
        bool drawn = false;
        int l = 0, t = 0, r = 0, b = 0;
    };

    std::filesystem::path m_data;
    ArtCatalogue m_art;
    std::map<std::string, Opaque> m_images;
    std::map<std::string, Ink> m_ink;   // by texture and rectangle
};

// Overlaps a walk accepts for now: the screens of other work under way.
struct Allowance {
    const char* screen;
    const char* first;
    const char* second;
    const char* owner;
};

}  // namespace readability_test
