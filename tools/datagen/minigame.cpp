// The hidden-object levels of the Data folder: config/minigame1/level<M>0<v>.ini for the six
// mini games and their two variants, and the pictures of their objects, composed from the one
// list data/minigame/levels.txt (its words are explained at its top).
//
// A level names its room and the things to find; the room's shelves and floors are filled with
// what stands and lies about there, the things to find among them, each drawn as what it is and
// turned as it lies. Things lower on the screen, or in the front row of a shelf, lie over those
// behind. Every thing's click polygon is the outline of its picture. A thing of the room that
// lies over nothing to find, nor over a thing that does, is painted into the room's own picture;
// the others stay objects of the level, so they cover what lies under them, clicks included.
//
// Every level is checked before anything is written: all twelve are there, each object lies in
// the play field right of the status panel, each polygon runs clockwise on the screen and splits
// into triangles that fill it, the names to find are unique and more than the names on show, no
// two objects share a depth, each thing to find and the hint shows at least 1 - kMostCovered of
// its polygon, and kPartlyHidden things to find or more are partly hidden. Nothing here draws
// words: the list of the mini game is the only place the names are.
#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/ImageDecoder.h"
#include "engine/scene/cGeomPolygon.h"
#include "game/minigame/MiniGameFiles.h"
#include "tools/datagen/DataGen.h"
#include "tools/datagen/MiniGameLooks.h"
#include "tools/datagen/MiniGameRooms.h"
#include "tools/datagen/Outline.h"

namespace fs = std::filesystem;

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;
constexpr int kRoomLeft = kScreenWidth - kRoomWidth;   // the picture's left edge on the screen
constexpr int kCountLines = 4;
constexpr int kRoomDeep = 10, kBlurDeep = 500;
// At most this share of a thing to find (or of the hint) lies under things drawn over it, and
// at least kPartlyHidden things to find of a picture have a tenth of them or more covered.
constexpr float kMostCovered = 0.4f;
constexpr float kAimCovered = kMostCovered - 0.05f;   // what the composer keeps to, edges aside
constexpr int kPartlyHidden = 3;
constexpr float kWidest = 90.0f;   // no thing of the room is drawn wider
// The things to find are drawn this much larger than their looks' own size times their scale.
constexpr float kSeekerScale = 1.3f;

struct Seeker {   // a thing to find, or the hint
    std::string kind, name;
    const MiniGameLook* look = nullptr;
    float scale = 1.0f;
    uint32_t colour = 0;
    int line = 0;
};

struct Level {
    int number = 0, variant = 0, seconds = 0;
    uint32_t seed = 0;
    const MiniGameRoom* room = nullptr;
    std::string title;
    std::vector<Seeker> seekers;
    int line = 0;
};

// One thing of a composed picture.
struct Thing {
    std::string kind = "decor", name;   // find, hint or decor
    cImage image;
    int left = 0, top = 0;              // on the screen
    float key = 0;                      // the drawing order: greater over smaller
    int deep = 0;
    std::vector<OutlinePoint> polygon;  // from the picture's top-left corner
    std::vector<uint8_t> inside;        // per pixel of the picture: within the polygon
    bool baked = false;                 // painted into the room's picture
    bool seeks() const { return kind != "decor"; }
    bool covers(int x, int y) const {   // screen pixel (x, y) lies within the polygon
        x -= left, y -= top;
        return x >= 0 && y >= 0 && x < int(image.width) && y < int(image.height) && inside[size_t(y) * image.width + size_t(x)];
    }
    bool shows(int x, int y) const {    // the picture is not clear at screen pixel (x, y)
        x -= left, y -= top;
        return x >= 0 && y >= 0 && x < int(image.width) && y < int(image.height) && image.at(uint32_t(x), uint32_t(y)) >> 24;
    }
    bool meets(const Thing& o) const {
        return left < o.left + int(o.image.width) && o.left < left + int(image.width) && top < o.top + int(o.image.height) &&
               o.top < top + int(image.height);
    }
};

// The level's own random numbers: the same picture from the same seed.
class cRandom {
public:
    explicit cRandom(uint32_t seed) : m_state(seed * 2654435761u + 1u) {}
    uint32_t below(uint32_t n) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % n;
    }
    float in(float a, float b) { return a + (b - a) * float(below(10000)) / 10000.0f; }

private:
    uint32_t m_state;
};

[[noreturn]] void fail(const fs::path& source, int line, const std::string& what) {
    throw std::runtime_error(source.string() + ":" + std::to_string(line) + ": " + what);
}

int number(const std::string& text, const fs::path& source, int line, const char* what) {
    bool ok = !text.empty() && text.size() < 10;
    for (char c : text) ok = ok && c >= '0' && c <= '9';
    if (!ok) fail(source, line, std::string("expected a whole number for ") + what + ", found '" + text + "'");
    return std::stoi(text);
}

std::string spaced(std::string text) {
    std::replace(text.begin(), text.end(), '_', ' ');
    return text;
}

std::string lower(std::string text) {
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A name or title as the level's text and its file names can hold: no quote, slash or blank.
bool plainWord(const std::string& word) {
    return std::all_of(word.begin(), word.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("_'!?.,-").find(c) != std::string_view::npos;
    });
}

std::vector<Level> parse(const fs::path& source) {
    std::ifstream in(source);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    std::vector<Level> levels;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        // '#' starts a comment, except as a colour: the last word of a find or hint line.
        std::istringstream split(text);
        std::vector<std::string> words;
        for (std::string word; split >> word;) {
            if (word[0] == '#' && !(words.size() >= 3 && (words[0] == "find" || words[0] == "hint") && word.size() == 7)) break;
            words.push_back(word);
        }
        if (words.empty()) continue;
        if (words[0] == "level") {
            if (words.size() != 7) fail(source, line, "expected: level M V SECONDS ROOM SEED TITLE");
            Level level;
            level.line = line;
            level.number = number(words[1], source, line, "the mini game");
            level.variant = number(words[2], source, line, "the variant");
            level.seconds = number(words[3], source, line, "the seconds");
            level.room = findMiniGameRoom(words[4]);
            if (!level.room) fail(source, line, "no room is called '" + words[4] + "'");
            level.seed = uint32_t(number(words[5], source, line, "the seed"));
            level.title = words[6];
            if (!plainWord(level.title)) fail(source, line, "a title is made of letters, digits and _ ' ! ? . , - only");
            levels.push_back(level);
            continue;
        }
        if (words[0] != "find" && words[0] != "hint") fail(source, line, "unknown word '" + words[0] + "'");
        if (levels.empty()) fail(source, line, "a thing before the first level");
        if (words.size() < 3 || words.size() > 5) fail(source, line, "expected: find|hint NAME LOOK [SCALE] [#COLOUR]");
        Seeker seeker;
        seeker.kind = words[0];
        seeker.name = words[1];
        seeker.line = line;
        if (!plainWord(seeker.name)) fail(source, line, "a name is made of letters, digits and _ ' ! ? . , - only");
        if (lower(seeker.name) == "room" || lower(seeker.name).rfind("decor_", 0) == 0)
            fail(source, line, "the name " + seeker.name + " is the name of the room's own pictures");
        seeker.look = findMiniGameLook(words[2]);
        if (!seeker.look) fail(source, line, "no look is called '" + words[2] + "'");
        for (size_t i = 3; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w[0] == '#') {
                bool ok = w.size() == 7;
                for (size_t k = 1; ok && k < w.size(); ++k) ok = std::isxdigit(static_cast<unsigned char>(w[k])) != 0;
                if (!ok) fail(source, line, "expected a colour #rrggbb, found '" + w + "'");
                seeker.colour = 0xFF000000u | uint32_t(std::stoul(w.substr(1), nullptr, 16));
            } else {
                char* end = nullptr;
                seeker.scale = std::strtof(w.c_str(), &end);
                if (*end || !(seeker.scale >= 0.4f && seeker.scale <= 2.0f)) fail(source, line, "a scale is a number from 0.4 to 2, found '" + w + "'");
            }
        }
        levels.back().seekers.push_back(seeker);
    }
    return levels;
}

// The solid rows of a picture: the lowest one is where a standing thing touches what it stands on.
int footRow(const cImage& image) {
    for (uint32_t y = image.height; y-- > 0;)
        for (uint32_t x = 0; x < image.width; ++x)
            if ((image.at(x, y) >> 24) >= 96) return int(y);
    return int(image.height) - 1;
}

// The share of the seeker's polygon that the polygons of objects drawn over it cover.
float coveredShare(const std::vector<Thing>& things, size_t seeker) {
    const Thing& s = things[seeker];
    std::vector<const Thing*> over;
    for (const Thing& t : things)
        if (t.key > s.key && !t.baked && t.meets(s)) over.push_back(&t);
    int area = 0, covered = 0;
    for (int y = s.top; y < s.top + int(s.image.height); ++y)
        for (int x = s.left; x < s.left + int(s.image.width); ++x) {
            if (!s.covers(x, y)) continue;
            ++area;
            covered += std::any_of(over.begin(), over.end(), [&](const Thing* t) { return t->covers(x, y); });
        }
    return area ? float(covered) / float(area) : 1.0f;
}

// The thing over the seeker that covers most of it, or things.size().
size_t worstCover(const std::vector<Thing>& things, size_t seeker) {
    const Thing& s = things[seeker];
    size_t worst = things.size();
    int most = 0;
    for (size_t i = 0; i < things.size(); ++i) {
        const Thing& t = things[i];
        if (t.key <= s.key || !t.meets(s)) continue;
        int n = 0;
        for (int y = s.top; y < s.top + int(s.image.height); ++y)
            for (int x = s.left; x < s.left + int(s.image.width); ++x) n += s.covers(x, y) && t.covers(x, y);
        if (n > most) most = n, worst = i;
    }
    return worst;
}

Thing drawThing(const MiniGameLook& look, float scale, float degrees, uint32_t colour, uint32_t seed) {
    Thing t;
    t.image = drawMiniGameLook(look, scale, degrees, colour, seed);
    std::string why;
    t.polygon = traceOutline(t.image, 1.2f, &why);
    if (t.polygon.empty()) throw std::runtime_error(std::string("the look '") + look.name + "': " + why);
    t.inside.assign(size_t(t.image.width) * t.image.height, 0);
    for (uint32_t y = 0; y < t.image.height; ++y)
        for (uint32_t x = 0; x < t.image.width; ++x) {
            bool in = false;
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            for (size_t i = 0, j = t.polygon.size() - 1; i < t.polygon.size(); j = i++) {
                const float xi = float(t.polygon[i].x), yi = float(t.polygon[i].y);
                const float xj = float(t.polygon[j].x), yj = float(t.polygon[j].y);
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) in = !in;
            }
            t.inside[size_t(y) * t.image.width + x] = in;
        }
    return t;
}

// How a thing is turned where it goes: upright when it stands; on a shelf, a thing that lies
// lies along it; on a floor or a table, at any angle.
float angleFor(const MiniGameLook& look, bool onShelf, cRandom& random) {
    if (look.stance == Stance::Stands) return 0.0f;
    if (onShelf) return (look.height > look.width ? (random.below(2) ? 90.0f : -90.0f) : 0.0f) + random.in(-8, 8);
    return random.in(-75, 75) + (random.below(3) == 0 ? 180.0f : 0.0f);
}

// Things to find lie apart: one that shares much of its box with another moves aside; then
// every thing is kept on the screen, right of the status panel.
void separate(std::vector<Thing>& things) {
    for (size_t i = 0; i < things.size(); ++i)
        for (size_t j = i + 1; j < things.size(); ++j) {
            Thing &a = things[i], &b = things[j];
            if (!a.seeks() || !b.seeks()) continue;
            const int smaller = int(std::min(a.image.width * a.image.height, b.image.width * b.image.height));
            const int away = b.left + int(b.image.width) / 2 >= a.left + int(a.image.width) / 2 ? 6 : -6;
            for (int step = 0; step < 30; ++step) {
                const int w = std::min(a.left + int(a.image.width), b.left + int(b.image.width)) - std::max(a.left, b.left);
                const int h = std::min(a.top + int(a.image.height), b.top + int(b.image.height)) - std::max(a.top, b.top);
                if (w <= 0 || h <= 0 || w * h * 10 < smaller) break;
                const int room = away > 0 ? kScreenWidth - (b.left + int(b.image.width)) : b.left - (kRoomLeft + 2);
                (room >= 6 ? b : a).left += room >= 6 ? away : -away;
            }
        }
    for (Thing& t : things) {
        t.left = std::clamp(t.left, kRoomLeft + 2, kScreenWidth - int(t.image.width));
        t.top = std::clamp(t.top, 0, kScreenHeight - int(t.image.height));
    }
}

// A thing to find that lies too far under others comes up over the one that covers it most;
// then, while too few are partly hidden, a thing beside one that shows whole goes over it.
void balanceCover(std::vector<Thing>& things) {
    std::vector<size_t> seekers;
    for (size_t i = 0; i < things.size(); ++i)
        if (things[i].seeks()) seekers.push_back(i);
    for (int guard = 0; guard < 400; ++guard) {
        bool moved = false;
        for (size_t s : seekers) {
            if (coveredShare(things, s) <= kAimCovered) continue;
            if (const size_t worst = worstCover(things, s); worst < things.size()) {
                things[s].key = things[worst].key + 0.001f;
                moved = true;
            }
        }
        if (!moved) break;
    }
    auto partlyHidden = [&] {
        int n = 0;
        for (size_t s : seekers) n += things[s].kind == "find" && coveredShare(things, s) >= 0.1f;
        return n;
    };
    for (size_t s : seekers) {
        if (partlyHidden() >= kPartlyHidden) break;
        if (things[s].kind != "find" || coveredShare(things, s) >= 0.1f) continue;
        for (size_t d = 0; d < things.size(); ++d) {
            Thing& t = things[d];
            if (t.seeks() || t.key >= things[s].key || !t.meets(things[s])) continue;
            const float before = t.key;
            t.key = things[s].key + 0.001f;
            const float share = coveredShare(things, s);
            const bool fine = share >= 0.1f && std::all_of(seekers.begin(), seekers.end(), [&](size_t o) {
                                  return coveredShare(things, o) <= kAimCovered;
                              });
            if (fine) break;
            t.key = before;
        }
    }
}

// The depths, from the drawing order: only things that meet keep their order, the others come in
// any order. The things to find come in an order of their own, as far as what lies under them
// allows, so the names on show (greatest depth first) are not listed front to back: each thing
// goes as early as the earliest thing to find that lies over it.
void orderDepths(std::vector<Thing>& things, cRandom& random) {
    std::stable_sort(things.begin(), things.end(), [](const Thing& a, const Thing& b) { return a.key < b.key; });
    const size_t n = things.size();
    std::vector<std::vector<size_t>> above(n);
    std::vector<int> below(n, 0);
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (things[i].meets(things[j])) above[i].push_back(j), ++below[j];
    std::vector<float> chance(n);
    for (size_t i = 0; i < n; ++i) chance[i] = things[i].seeks() ? random.in(0, 1) : 2.0f + random.in(0, 1);
    for (size_t i = n; i-- > 0;)
        for (size_t j : above[i]) chance[i] = std::min(chance[i], chance[j]);
    std::vector<size_t> ready, order;
    for (size_t i = 0; i < n; ++i)
        if (below[i] == 0) ready.push_back(i);
    while (!ready.empty()) {
        const auto next = std::min_element(ready.begin(), ready.end(), [&](size_t a, size_t b) { return chance[a] < chance[b]; });
        const size_t i = *next;
        ready.erase(next);
        order.push_back(i);
        for (size_t j : above[i])
            if (--below[j] == 0) ready.push_back(j);
    }
    std::vector<Thing> ordered;
    for (size_t i : order) ordered.push_back(std::move(things[i]));
    things = std::move(ordered);
    for (size_t i = 0; i < things.size(); ++i) {
        things[i].deep = kRoomDeep + 1 + int(i);
        things[i].key = float(things[i].deep);
    }
}

// What lies over nothing that stays an object is painted into the room, in drawing order.
void bake(std::vector<Thing>& things) {
    std::vector<const Thing*> objects;
    for (Thing& t : things) {
        if (t.seeks()) {
            objects.push_back(&t);
            continue;
        }
        bool over = false;
        for (const Thing* o : objects) {
            if (!t.meets(*o)) continue;
            for (int y = std::max(t.top, o->top); !over && y < std::min(t.top + int(t.image.height), o->top + int(o->image.height)); ++y)
                for (int x = std::max(t.left, o->left); !over && x < std::min(t.left + int(t.image.width), o->left + int(o->image.width)); ++x)
                    over = t.shows(x, y) && o->shows(x, y);
            if (over) break;
        }
        if (over) objects.push_back(&t);
        else t.baked = true;
    }
}

// The level's picture: its things placed on the room's shelves and floors, in drawing order.
std::vector<Thing> compose(const Level& level, const fs::path& source) {
    const MiniGameRoom& room = *level.room;
    cRandom random(level.seed);
    std::set<std::string> families;
    for (const Seeker& s : level.seekers) families.insert(s.look->family);
    std::vector<const MiniGameLook*> decor;
    for (const char* name : room.decor) {
        const MiniGameLook* look = findMiniGameLook(name);
        if (!look) throw std::runtime_error(std::string("the room '") + room.name + "' names no look '" + name + "'");
        if (!families.count(look->family)) decor.push_back(look);
    }
    if (decor.size() < 4) fail(source, level.line, "too few things of the room are unlike the things to find");
    // A thing of the room about `tall` pixels high as it stands or lies.
    auto decorThing = [&](float tall, bool onShelf) {
        const MiniGameLook& look = *decor[random.below(uint32_t(decor.size()))];
        const float degrees = angleFor(look, onShelf, random);
        const float upright = look.stance == Stance::Stands ? look.height : std::max(look.width, look.height);
        const float scale = std::clamp(std::min(tall / upright, kWidest / look.width), 0.6f, 2.5f);
        return drawThing(look, scale, degrees, room.palette[random.below(uint32_t(room.palette.size()))], random.below(1000));
    };
    auto seekerThing = [&](const Seeker& s, bool onShelf) {
        Thing t;
        try {
            t = drawThing(*s.look, s.scale * kSeekerScale, angleFor(*s.look, onShelf, random), s.colour, random.below(1000));
        } catch (const std::runtime_error& e) {
            fail(source, s.line, e.what());
        }
        t.kind = s.kind;
        t.name = s.name;
        return t;
    };

    // Each thing to find goes to the shelf or floor that holds it with the fewest for its size.
    const size_t places = room.shelves.size() + room.heaps.size();
    std::vector<std::vector<const Seeker*>> at(places);
    std::vector<float> weight(places);
    for (size_t i = 0; i < room.shelves.size(); ++i) weight[i] = (room.shelves[i].x1 - room.shelves[i].x0) / 100.0f;
    for (size_t i = 0; i < room.heaps.size(); ++i) {
        const RoomHeap& h = room.heaps[i];
        weight[room.shelves.size() + i] = (h.x1 - h.x0) * std::max(h.y1 - h.y0, 40.0f) / 5000.0f;
    }
    std::vector<const Seeker*> order;
    for (const Seeker& s : level.seekers) order.push_back(&s);
    for (size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random.below(uint32_t(i))]);
    for (const Seeker* s : order) {
        size_t best = places;
        for (size_t p = 0; p < places; ++p) {
            if (p < room.shelves.size()) {
                const float tall = s->look->stance == Stance::Stands ? s->look->height : std::min(s->look->width, s->look->height);
                if (tall * s->scale * kSeekerScale > room.shelves[p].room) continue;
            }
            if (best == places || float(at[p].size() + 1) / weight[p] < float(at[best].size() + 1) / weight[best]) best = p;
        }
        if (best == places) fail(source, s->line, s->name + " fits on no shelf of the room and there is no floor");
        at[best].push_back(s);
    }

    std::vector<Thing> things;
    // Shelves: a back row of tall things, each over part of the one before it, and a front row
    // of smaller ones with gaps, over the back row's feet. The things to find stand in either.
    for (size_t p = 0; p < room.shelves.size(); ++p) {
        const RoomShelf& shelf = room.shelves[p];
        std::vector<const Seeker*> rows[2];
        for (const Seeker* s : at[p]) rows[random.below(3) ? 1 : 0].push_back(s);
        for (int front = 0; front < 2; ++front) {
            const std::vector<const Seeker*>& mine = rows[front];
            const float slots = (shelf.x1 - shelf.x0) / (front ? 60.0f : 34.0f);
            std::vector<int> slotOf;
            for (size_t k = 0; k < mine.size(); ++k)
                slotOf.push_back(int((float(k) + random.in(0.25f, 0.75f)) * slots / float(mine.size())));
            size_t next = 0;
            float x = shelf.x0 + random.in(0, front ? 30.0f : 8.0f);
            for (int slot = 0; x < shelf.x1 - 16 || next < mine.size(); ++slot) {
                const bool seeker = next < mine.size() && (slot >= slotOf[next] || x > shelf.x1 - 60);
                Thing t = seeker ? seekerThing(*mine[next++], true)
                                 : decorThing(shelf.room * (front ? random.in(0.25f, 0.42f) : random.in(0.45f, 0.8f)), true);
                t.left = kRoomLeft + int(std::lround(std::min(x, shelf.x1 - float(t.image.width) + 2)));
                t.top = int(std::lround(shelf.y + (front ? 4.0f : 0.0f))) - footRow(t.image) - 1;
                t.key = shelf.y + (front ? 2.0f : 0.0f) + random.in(0, 1);
                x += float(t.image.width) * (front ? random.in(0.8f, 1.8f) : random.in(0.55f, 0.85f));
                things.push_back(std::move(t));
            }
        }
    }
    // Floors and tables: things strewn over them, the things to find spread along; lower lies over.
    for (size_t h = 0; h < room.heaps.size(); ++h) {
        const RoomHeap& heap = room.heaps[h];
        const std::vector<const Seeker*>& mine = at[room.shelves.size() + h];
        const int count = int((heap.x1 - heap.x0) * std::clamp(heap.y1 - heap.y0, 36.0f, 60.0f) / 1300.0f);
        for (int k = 0; k < count + int(mine.size()); ++k) {
            const bool seeker = k < int(mine.size());
            Thing t = seeker ? seekerThing(*mine[size_t(k)], false) : decorThing(random.in(34, 70), false);
            float cx = random.in(heap.x0, heap.x1);
            if (seeker) cx = heap.x0 + (heap.x1 - heap.x0) * (float(k) + random.in(0.2f, 0.8f)) / float(mine.size());
            const float foot = random.in(heap.y0, heap.y1);
            t.left = kRoomLeft + int(std::lround(cx)) - int(t.image.width) / 2;
            t.top = int(std::lround(foot)) - footRow(t.image) - 1;
            t.key = foot + random.in(0, 1);
            things.push_back(std::move(t));
        }
    }

    separate(things);
    balanceCover(things);
    orderDepths(things, random);
    bake(things);
    return things;
}

// The room's own picture with the things painted into it.
cImage paintRoom(const Level& level, const std::vector<Thing>& things) {
    cCanvas canvas(kRoomWidth, kRoomHeight);
    level.room->paint(canvas);
    for (const Thing& t : things) {
        if (!t.baked) continue;
        for (uint32_t y = 0; y < t.image.height; ++y)
            for (uint32_t x = 0; x < t.image.width; ++x) {
                const int rx = t.left - kRoomLeft + int(x), ry = t.top + int(y);
                const uint32_t p = t.image.at(x, y);
                if (rx < 0 || ry < 0 || rx >= kRoomWidth || ry >= kRoomHeight || !(p >> 24)) continue;
                uint32_t& under = canvas.pixels[size_t(ry) * kRoomWidth + size_t(rx)];
                under = blendOver(p & 0xFFFFFFu, float(p >> 24) / 255.0f, under);
            }
    }
    cImage image;
    image.width = kRoomWidth;
    image.height = kRoomHeight;
    image.pixels = std::move(canvas.pixels);
    return image;
}

// Twice the area of the triangles the game makes of the polygon (inserting the points last to
// first, as it does).
double triangleArea(const std::vector<OutlinePoint>& points) {
    cGeomPolygon ring;
    for (size_t i = points.size(); i-- > 0;) ring.insertVertex(cGeomPoint(points[i].x, points[i].y));
    double sum = 0;
    for (const auto& piece : splitConvex(ring)) {
        const std::vector<cGeomPoint> p = piece->points();
        if (p.size() == 3) sum += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y));
    }
    return sum;
}

void check(const fs::path& source, const Level& level, const std::vector<Thing>& things) {
    std::set<std::string> names;
    int toFind = 0, partly = 0;
    std::set<int> deeps;
    for (size_t i = 0; i < things.size(); ++i) {
        const Thing& t = things[i];
        if (t.baked) continue;
        const std::string what = t.seeks() ? t.name : "a thing of the room";
        if (t.left <= int(minigame_files::kClickFieldLeft) || t.left + int(t.image.width) > kScreenWidth || t.top < 0 ||
            t.top + int(t.image.height) > kScreenHeight)
            fail(source, level.line, what + " does not lie within the play field (x 176 to 800, y 0 to 600)");
        if (doubleArea(t.polygon) <= 0 || !isSimple(t.polygon))
            fail(source, level.line, what + ": the outline is not a simple polygon running clockwise");
        if (std::fabs(triangleArea(t.polygon) - double(doubleArea(t.polygon))) > 0.01 * double(doubleArea(t.polygon)))
            fail(source, level.line, what + ": the polygon does not split into triangles that fill it");
        if (!deeps.insert(t.deep).second || t.deep >= kBlurDeep) fail(source, level.line, what + ": its depth is taken or too great");
        if (!t.seeks()) continue;
        if (t.left + int(t.image.width) / 2 == 500 && t.top + int(t.image.height) / 2 == 260)
            fail(source, level.line, what + " lies where every found thing flies first");
        const float share = coveredShare(things, i);
        if (share > kMostCovered) fail(source, level.line, what + " lies too far under other things");
        if (!names.insert(lower(t.name)).second) fail(source, level.line, "the name " + t.name + " is given twice");
        if (t.kind == "find") {
            ++toFind;
            partly += share >= 0.1f;
        }
    }
    if (toFind <= kCountLines)
        fail(source, level.line, "a level needs more things to find than the " + std::to_string(kCountLines) + " names on show");
    if (partly < kPartlyHidden) fail(source, level.line, "too few things to find lie partly under others");
}

std::string levelName(const Level& level) { return std::to_string(level.number) + "0" + std::to_string(level.variant); }

std::string levelIni(const Level& level, const std::vector<std::pair<const Thing*, std::string>>& objects) {
    std::ostringstream ini;
    ini << "// Mini game " << level.number << ", variant " << level.variant << ": written by the data build from\r\n"
        << "// data/minigame/levels.txt.\r\n\r\n"
        << "[COMMON]\r\ntime=\"" << level.seconds << "\"\r\nbonus=\"500\"\r\nobject_cost=\"100\"\r\nclick_delay=\"0.3\"\r\n"
        << "count_lines=\"" << kCountLines << "\"\r\ntime_penalty=\"10\"\r\ncount_clicks_for_penalty=\"3\"\r\n"
        << "click_delay_for_reset=\"2\"\r\ncount_hints=\"1\"\r\n"
        << "start_title=\"" << spaced(level.title) << "\"\r\n"
        << "start_picture=\"MiniGame1/Pictures/start.dds\"\r\n"
        << "start_description=\"Click the things named on the left./nWrong clicks cost time.\"\r\n"
        << "continue_picture=\"MiniGame1/Pictures/timeout.dds\"\r\ncontinue_description=\"Time is up.\"\r\n"
        << "continue_picture2=\"MiniGame1/Pictures/done.dds\"\r\ncontinue_description2=\"You found everything!\"\r\n\r\n"
        << "[BACK_BLUR]\r\npicture=\"MiniGame1/Pictures/blur.dds\"\r\nposition=\"488,300\"\r\ndeep=\"" << kBlurDeep << "\"\r\n\r\n"
        << "[NAME_TEXT]\r\nposition=\"18,250\"\r\nfont=\"Fonts/main.rwf\"\r\ntexture=\"Fonts/main.dds\"\r\n"
        << "line_spacing=\"30\"\r\nalign=\"LEFT\"\r\nalign_ver=\"TOP\"\r\ncolor=\"250,235,200\"\r\ndeep=\"9010\"\r\n";
    // The room first: the whole picture is its polygon.
    ini << "\r\n[OBJECT_1]\r\npicture=\"minigame1/objects/" << levelName(level) << "_room.dds\"\r\nposition=\""
        << kRoomLeft + kRoomWidth / 2 << "," << kRoomHeight / 2 << "\"\r\nanim_frame_size=\"" << kRoomWidth << "," << kRoomHeight
        << "\"\r\ndeep=\"" << kRoomDeep << "\"\r\nv1=\"0,0\"\r\nv2=\"" << kRoomWidth << ",0\"\r\nv3=\"" << kRoomWidth << ","
        << kRoomHeight << "\"\r\nv4=\"0," << kRoomHeight << "\"\r\n";
    int n = 1;
    for (const auto& [t, picture] : objects) {
        ini << "\r\n[OBJECT_" << ++n << "]\r\n";
        if (t->kind == "find") ini << "active=\"1\"\r\nname=\"" << spaced(t->name) << "\"\r\n";
        if (t->kind == "hint") ini << "hint=\"1\"\r\nname=\"" << spaced(t->name) << "\"\r\n";
        ini << "picture=\"" << picture << "\"\r\nposition=\"" << t->left + int(t->image.width) / 2 << ","
            << t->top + int(t->image.height) / 2 << "\"\r\nanim_frame_size=\"" << t->image.width << "," << t->image.height
            << "\"\r\ndeep=\"" << t->deep << "\"\r\n";
        for (size_t i = 0; i < t->polygon.size(); ++i)
            ini << "v" << i + 1 << "=\"" << t->polygon[i].x << "," << t->polygon[i].y << "\"\r\n";
    }
    return ini.str();
}

void generateMiniGames(const DataGenContext& context) {
    const fs::path source = context.source / "minigame" / "levels.txt";
    if (!fs::exists(source)) return;
    const std::vector<Level> levels = parse(source);
    std::set<std::pair<int, int>> seen;
    for (const Level& level : levels) {
        if (level.number < 1 || level.number > minigame_files::kMiniGameCount || level.variant < 1 ||
            level.variant > minigame_files::kVariantCount)
            fail(source, level.line, "mini games are 1 to 6 with variants 1 and 2");
        if (!seen.insert({level.number, level.variant}).second) fail(source, level.line, "this level is given twice");
        if (level.seconds <= 0) fail(source, level.line, "a level needs time to play");
        if (std::count_if(level.seekers.begin(), level.seekers.end(), [](const Seeker& s) { return s.kind == "hint"; }) > 1)
            fail(source, level.line, "a level has one hint at most");
    }
    for (int m = 1; m <= minigame_files::kMiniGameCount; ++m)
        for (int v = 1; v <= minigame_files::kVariantCount; ++v)
            if (!seen.count({m, v}))
                throw std::runtime_error(source.string() + ": level " + std::to_string(m) + " variant " + std::to_string(v) +
                                         " is missing");

    const fs::path folder = context.out / "minigame1" / "objects";
    // Every level to write is composed and checked before anything is written.
    std::vector<std::pair<const Level*, std::vector<Thing>>> composed;
    for (const Level& level : levels) {
        const fs::path ini = context.out / "config" / "minigame1" / ("level" + levelName(level) + ".ini");
        if (!isOutOfDate(ini, {source, context.generator})) continue;
        composed.push_back({&level, compose(level, source)});
        check(source, level, composed.back().second);
    }
    for (const auto& [at, things] : composed) {
        const Level& level = *at;
        const fs::path ini = context.out / "config" / "minigame1" / ("level" + levelName(level) + ".ini");
        // Pictures first, the level file last: a build cut short leaves the level out of date.
        const std::string prefix = levelName(level) + "_";
        if (fs::exists(folder))
            for (const auto& entry : fs::directory_iterator(folder))
                if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path());
        auto write = [&](const std::string& picture, const cImage& image) {
            const std::vector<uint8_t> bytes = encodeDds(image);
            writeFileAtomically(context.out / picture, bytes.data(), bytes.size());
        };
        write("minigame1/objects/" + prefix + "room.dds", paintRoom(level, things));
        std::vector<std::pair<const Thing*, std::string>> objects;
        int decor = 0;
        for (const Thing& t : things) {
            if (t.baked) continue;
            const std::string picture =
                "minigame1/objects/" + prefix + (t.seeks() ? lower(t.name) : "decor_" + std::to_string(++decor)) + ".dds";
            write(picture, t.image);
            objects.push_back({&t, picture});
        }
        const std::string text = levelIni(level, objects);
        writeUtf16File(ini, std::u16string(text.begin(), text.end()));   // the text is ASCII
    }
}

}  // namespace

RW_DATAGEN_STEP(minigame, 50, generateMiniGames);
