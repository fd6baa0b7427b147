// The level packs of the Data folder are generated from readable descriptions in
// data/levels/*.lvl, read strictly: each line is a word followed by exactly the fields named
// below, numbers are read whole ("20x" is no number, a count is a whole number), a word the
// pack gives once (each curve by its name) or a level once (time, goals, combo, from, thief)
// may not come twice, and '#' starts a comment. An unknown word, a missing or trailing field
// stops the build with the description's file and line. One description per pack:
//
//   pack packs/1/pack.qpk       the pack file written (lower case, under the Data folder)
//   world 1                     the pack's world, also its graphics set
//   hard                        the hard game mode's pack of its world (the game mode plays it
//                               instead of the world's other pack)
//   single                      a pack played alone (its name on the command line): 1 to 20
//                               levels, and any combo from 1 up (the bar pays at least 1 a step)
//
// A campaign pack is a curve: each of its levels takes its crowd and goals from its place in
// the pack, running straight from the first level's value to the last one's, and its time
// from its crowd:
//
//   curve combo FIRST LAST      combo_sum (tens; the levels between rounded to tens)
//   curve guests FIRST LAST     customers of the level, those written by hand included
//   curve every FIRST LAST      seconds between two arrivals (hundredths)
//   curve doubles FIRST LAST    percent of the customers with a second order
//   curve goal FIRST LAST       goal weight, in percent of min_goal (min_goal is 100): the
//                               share of the points its guests can pay that the goal asks
//   curve expert FIRST LAST     expert weight, the same way
//   serve SECONDS               the time a level runs on after its crowd's last arrival:
//                               level_time is that arrival (without the draw's jitter) plus
//                               SECONDS, to the second
//   menu CODE ...               the orders the pack's guests draw from; each level offers those
//                               its stations make (a code may be written twice to be drawn
//                               twice as often)
//   thieves from LEVEL pauses SECONDS steps N
//                               thieves come from level LEVEL on, each pausing SECONDS in all
//                               on his N steps to the table he robs
//   curve thief FIRST LAST      the shortest time between two thieves, from the thieves' first
//                               level to the pack's last (whole seconds); the longest is 3 s
//                               more
//
// Guests and double orders are whole numbers, and a share of double orders that never falls
// lets the guests grow only together with the double orders once the first double order has
// come; so each level takes the guests and double orders nearest their curves (never more
// guests than the curve) for which neither the guests nor the share ever falls, and the last
// level has exactly the curves' last values (its double orders to the nearest customer).
//
// Within the pack nothing gets easier from one level to the next: the guests, the guests a
// minute (the arrivals' pace and the guests per minute of level time; a level with guests
// written by hand is a tutorial's, whose lesson runs while the level clock stands, and takes no
// part in the second), the share of double orders, the menu and the goal share never fall,
// the goal share climbs by at most 5 points a level and the time between two thieves never
// grows; the expert goal is at least 1.2 times the goal. Every guest arrives at least 10 s
// before the level's time runs out (the game seats nobody after it), the last one at most 40 s
// before (time to serve it, but no empty minute at the level's end): a pack's serve time is the time its busiest levels need to seat their last
// guests, whose tables may still be taken.
// A world may start below where the world before it ended, but in each game mode its last
// level is the busiest so far: the most steps a minute its guests ask of the waitress (taking
// the order, fetching, the machines, sauces and oven, delivering, collecting the money). A
// hard pack is at each level at least as hard as the other pack of its world: as many guests
// or more, as close together or closer, as large a share of double orders and goal share or
// larger, its thieves as soon and as often or more, and busier. A description that breaks a
// rule stops the build with its file and line.
//
// Each level of a pack:
//
//   level N                     starts level N of the pack (1..20, in order)
//     add STATION[=V] ...       stations the level adds (value 1 unless given); a level keeps
//                               the stations of the level before it, as the game does
//     from SECONDS              the crowd's first arrival (5 unless given)
//     guest LINE TYPE ORDER1 ORDER2 TIME AT
//                               one customer written as given (tutorial levels): TIME its
//                               line counts down while it heads the line, AT its arrival on
//                               that count (lines count only while customers are released,
//                               which a lesson stops: a crowd that comes right after the
//                               lesson starts where the lesson's count ends)
//
// and, in a single pack only, what a campaign pack takes from its curve:
//
//     time SECONDS              level_time
//     goals MIN GOAL EXPERT     min_goal, goal and expert weights
//     combo POINTS              combo_sum
//     thief MIN MAX PAUSES STEPS
//                               thieves come (the range of the time between two, the pauses
//                               on the way in all, the steps to the table)
//     crowd COUNT every S from T doubles P menu CODE ...
//                               COUNT customers arriving about every S seconds from T on,
//                               P percent with a second order, orders drawn from the codes
//
// A crowd is spread over the six lines in turn, a line's guests six arrivals apart (a guest
// waits while its table is taken), and its draw is repeatable: it follows from the pack's file
// name and the level's number. Everything is checked before a pack is written: a level that
// could hang or break the game (no customer, an order its stations cannot make, a goal weight
// of 0) stops the build with the description's file and line.
//
// In a campaign pack the level that brings a station has at least two of its first eight
// guests, by arrival, order from it, so the station its start panel explains is used at once.
// A level brings the stations the level before lacks; a pack's first level those the last
// level of a pack of the world before lacks (the first world's first level opens the
// restaurant and brings none). Where the crowd's draw gave fewer, the level's draw goes on: a
// drawn guest among the first eight who orders from no station the level brings gets a first
// order from that station, drawn from the level's menu. An order is from a station when the
// station makes part of it whatever the game draws (the snack, the candy floss, a sub with
// that sauce or bread, a baked sub where the oven is new); a copy the game or the waitress
// picks among (a second candy floss machine, a second oven, a third sauce) counts every order
// that can be made with it. A level with guests written by hand (a lesson) orders what it
// teaches by hand, and a menu that orders nothing from a station a level brings stops the
// build.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/data/GameConstants.h"
#include "game/data/LevelPack.h"
#include "game/data/cProfile.h"
#include "tools/datagen/DataGen.h"

namespace fs = std::filesystem;

namespace {

const char* const kStations[18] = {"drink",    "cake",     "snack",    "coffee", "cream",  "cotton_1",
                                   "cotton_2", "oven_1",   "oven_2",   "souse_1", "souse_2", "souse_3",
                                   "sub_1",    "sub_2",    "sub_3",    "sub_place_1", "sub_place_2", "sub_place_3"};

struct Guest {
    int line = 0, type = 0, order1 = 0, order2 = 0;
    double time = 0, at = 0;
    bool generated = false;
};

struct Level {
    int number = 0;
    int sourceLine = 0;
    double time = 0;
    int minGoal = 0, goal = 0, expert = 0, combo = 0;
    int32_t stations[18] = {};
    bool thief = false;
    double thiefMin = 0, thiefMax = 0, thiefAppear = 0;
    int thiefPoints = 0;
    double from = 5;  // the curve's crowd: first arrival
    std::vector<Guest> guests;
    // What the curve gave the level (a campaign pack).
    int crowd = 0, doubles = 0;
    double every = 0;
    std::vector<int> menu;
};

// One value of the curve: from the first level's value to the last one's.
struct Curve {
    double first = 0, last = 0;
    int line = 0;  // 0: not given
    double at(int level, int count) const {
        return count <= 1 ? first : first + (last - first) * (level - 1) / (count - 1);
    }
};

enum CurveName { kCombo, kGuests, kEvery, kDoubles, kGoal, kExpert, kThief, kCurveCount };
const char* const kCurveNames[kCurveCount] = {"combo", "guests", "every", "doubles", "goal", "expert", "thief"};

// A thief's delay is drawn between the curve's value and this much more (seconds; the game
// draws at most 3.2 s above the shortest).
constexpr double kThiefSpread = 3;

// A guest arrives this long before the level's time runs out or earlier, the last one at
// most kLongestEnd before (seconds).
constexpr double kSeatedBefore = 10;
constexpr double kLongestEnd = 40;

struct Pack {
    std::string file;
    int world = 0;
    bool single = false;
    bool hard = false;
    std::vector<Level> levels;
    Curve curves[kCurveCount];
    std::vector<int> menu;
    int menuLine = 0;
    double serve = 0;
    int serveLine = 0;
    // Thieves come from this level on (0: none), each pausing thiefPauses seconds in all on
    // his thiefSteps steps to his table.
    int thievesFrom = 0, thiefSteps = 0, thievesLine = 0;
    double thiefPauses = 0;
    // The first line of what a campaign pack gives for all its levels (0: none).
    int curveLine() const {
        int first = 0;
        for (int line : {serveLine, menuLine, thievesLine}) first = line && (!first || line < first) ? line : first;
        for (const Curve& c : curves) first = c.line && (!first || c.line < first) ? c.line : first;
        return first;
    }
};

[[noreturn]] void fail(const fs::path& source, int line, const std::string& what) {
    throw std::runtime_error(source.string() + ":" + std::to_string(line) + ": " + what);
}

std::string format(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

int stationIndex(const std::string& name) {
    for (int i = 0; i < 18; ++i)
        if (name == kStations[i]) return i;
    return -1;
}

// A level's draw follows from its pack's file name and its number: each pack draws its own.
uint32_t crowdSeed(const Pack& pack, const Level& level) {
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : pack.file) hash = (hash ^ c) * 16777619u;
    return hash + static_cast<uint32_t>(level.number) * 104729u;
}

// Customers spread over the lines: arrivals about `every` seconds apart, each to the line
// that has waited longest for a guest (those written by hand included; lines never used in
// a shuffled order), so a line's guests come six arrivals apart: a guest whose table is still
// taken waits, and the guests behind it in its line wait as long. doubleCount of them, spread
// evenly over the crowd, have a second order.
void addCrowd(Level& level, int count, double every, double from, int doubleCount, const std::vector<int>& menu,
              uint32_t seed) {
    rwSrand(seed);
    int lines[6] = {1, 2, 3, 4, 5, 6};
    for (int k = 5; k > 0; --k) std::swap(lines[k], lines[rwRand() % (k + 1)]);
    // The lines in the order they last had a guest, the longest waiting first.
    std::vector<Guest> before = level.guests;
    std::stable_sort(before.begin(), before.end(), [](const Guest& a, const Guest& b) { return a.at < b.at; });
    std::vector<int> order(std::begin(lines), std::end(lines));
    for (const Guest& g : before) {
        order.erase(std::remove(order.begin(), order.end(), g.line), order.end());
        order.push_back(g.line);
    }
    for (int i = 0; i < count; ++i) {
        Guest g;
        g.generated = true;
        g.line = order.front();
        order.erase(order.begin());
        order.push_back(g.line);
        double jitter = ((rwRand() % 1001) / 1000.0 - 0.5) * every * 0.4;
        g.at = std::max(0.5, std::round((from + i * every + jitter) * 2.0) / 2.0);
        g.type = 1 + rwRand() % game::kMaxCustomerKind;
        g.order1 = menu[static_cast<size_t>(rwRand()) % menu.size()];
        const int second = menu[static_cast<size_t>(rwRand()) % menu.size()];
        if ((i + 1) * doubleCount / count > i * doubleCount / count) g.order2 = second;
        level.guests.push_back(g);
    }
}

// The stations a level works with: its own, the cotton machines the game upgrades from level
// 41 on, and the plate and bread every profile has.
void effectiveStations(const Pack& pack, const Level& l, int32_t effective[18]) {
    std::copy(std::begin(l.stations), std::end(l.stations), effective);
    if (game::firstLevelOfWorld(pack.world) + l.number - 1 >= game::kCottonUpgradeFromLevel) {
        effective[PA_COTTON_1 - PA_DRINK] = std::max(effective[PA_COTTON_1 - PA_DRINK], 2);
        effective[PA_COTTON_2 - PA_DRINK] = std::max(effective[PA_COTTON_2 - PA_DRINK], 2);
    }
    if (!effective[PA_SUB_PLACE_1 - PA_DRINK]) effective[PA_SUB_PLACE_1 - PA_DRINK] = 1;  // a new profile's plate
    if (!effective[PA_SUB_1 - PA_DRINK]) effective[PA_SUB_1 - PA_DRINK] = 1;
}

// The stations an order code is made with in a level with the given stations (those of
// effectiveStations): `sure` those it is made with whatever the game draws, `may` every one it
// can be made with. The game draws the candy's machine (the second one half the time where it
// stands), the sauce of a one-sauce sub among the sauce stations built and a two-sauce sub's
// pair among theirs; the waitress takes whichever plate and oven she likes.
struct OrderStations {
    bool sure[18] = {}, may[18] = {};
};
OrderStations orderStations(int code, const int32_t stations[18], int world) {
    OrderStations o;
    auto one = [&](int array) { o.sure[array - PA_DRINK] = o.may[array - PA_DRINK] = true; };
    // One of the `count` stations of a group from `first` on that are built, sure where only
    // one is; `two`: two of them where two or more are (a two-sauce sub), each sure where
    // exactly two are.
    auto oneOf = [&](int first, int count, bool two = false) {
        std::vector<int> built;
        for (int i = first - PA_DRINK; i < first - PA_DRINK + count; ++i)
            if (stations[i]) built.push_back(i);
        for (int i : built) {
            o.may[i] = true;
            o.sure[i] = built.size() == 1 || (two && built.size() == 2);
        }
    };
    switch (code) {
    case 1: one(PA_CAKE); return o;
    case 2: oneOf(PA_COTTON_1, 2); return o;
    case 3: one(PA_COFFEE); return o;
    case 4: one(PA_COFFEE); one(PA_CREAM); return o;
    case 5: one(PA_DRINK); return o;
    case 6: one(PA_SNACK); return o;
    default: break;
    }
    if (code < 7 || code > 24) return o;
    const int step = code - 7;
    one(PA_SUB_1 + step / 6);
    oneOf(PA_SUB_PLACE_1, 3);
    if (step % 2) oneOf(PA_OVEN_1, 2);
    // The sauce stations the world builds (isOrderServable's rule): sauce 2 from world 2 on,
    // sauce 3 in world 3.
    if (step % 6 / 2 > 0) oneOf(PA_SAUCE_1, std::clamp(world, 1, 3), step % 6 / 2 == 2);
    return o;
}

// Whether an order comes from station s: the order is made with it whatever the game draws;
// where no order the level can serve is sure to use it (a second candy machine, a second oven,
// a third sauce: the game or the waitress picks among the copies), the order can be made with
// it.
bool ordersFrom(int code, int s, const int32_t stations[18], int world) {
    bool anySure = false;
    for (int c = 1; c <= 24 && !anySure; ++c)
        anySure = levelpack::isOrderServable(c, stations, world) && orderStations(c, stations, world).sure[s];
    const OrderStations o = orderStations(code, stations, world);
    return anySure ? o.sure[s] : o.may[s];
}

// A level that brings a station (one that `before`, the stations of the level before, lacks)
// has at least kOrderingNew of its first kFirstGuests guests, by arrival, order from it: where
// the draw gave fewer, the level's draw goes on and gives a drawn guest among them that orders
// from no station the level brings a first order from that station, drawn from the level's
// menu (its weights kept). Guests written by hand are left as written.
constexpr size_t kFirstGuests = 8;
constexpr int kOrderingNew = 2;

void orderFromBroughtStations(const fs::path& source, const Pack& pack, Level& l, const int32_t before[18]) {
    int32_t now[18];
    effectiveStations(pack, l, now);
    std::vector<int> brought;
    for (int s = 0; s < 18; ++s)
        if (!before[s] && now[s]) brought.push_back(s);
    std::vector<Guest*> first;
    for (Guest& g : l.guests) first.push_back(&g);
    std::stable_sort(first.begin(), first.end(), [](const Guest* a, const Guest* b) { return a->at < b->at; });
    first.resize(std::min(first.size(), kFirstGuests));
    auto orders = [&](const Guest* g, int s) {
        return ordersFrom(g->order1, s, now, pack.world) || (g->order2 && ordersFrom(g->order2, s, now, pack.world));
    };
    for (int s : brought) {
        const std::string at = "level " + std::to_string(l.number) + " brings " + kStations[s];
        std::vector<int> codes;
        for (int code : l.menu)
            if (ordersFrom(code, s, now, pack.world)) codes.push_back(code);
        if (codes.empty()) fail(source, pack.menuLine, at + ", but the menu orders nothing from it");
        int count = static_cast<int>(std::count_if(first.begin(), first.end(), [&](const Guest* g) { return orders(g, s); }));
        while (count < kOrderingNew) {
            std::vector<Guest*> free;
            for (Guest* g : first)
                if (g->generated && std::none_of(brought.begin(), brought.end(), [&](int b) { return orders(g, b); }))
                    free.push_back(g);
            if (free.empty())
                fail(source, l.sourceLine,
                     at + ": fewer than " + std::to_string(kOrderingNew) + " of its first guests can order from it");
            free[static_cast<size_t>(rwRand()) % free.size()]->order1 = codes[static_cast<size_t>(rwRand()) % codes.size()];
            ++count;
        }
    }
}

// One line of a description, split into its words and read strictly: each word takes exactly
// the fields its shape names, and a number is a number to its last character.
struct SourceLine {
    const fs::path& source;
    int number = 0;
    std::vector<std::string> words;

    [[noreturn]] void fail(const std::string& what) const { ::fail(source, number, what); }
    size_t size() const { return words.size(); }
    const std::string& operator[](size_t i) const { return words[i]; }
    // Exactly `count` fields after the line's first word, named by shape ("curve NAME FIRST LAST").
    void fields(size_t count, const char* shape) const {
        if (words.size() - 1 < count) fail("expected " + std::string(shape));
        if (words.size() - 1 > count) fail("a trailing word '" + words[count + 1] + "' after " + shape);
    }
    // At least one field after the first word.
    void someFields(const char* shape) const {
        if (words.size() < 2) fail("expected " + std::string(shape));
    }
    double real(size_t i, const std::string& what) const {
        const std::string& w = words[i];
        double v = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (error != std::errc() || end != w.data() + w.size() || !std::isfinite(v))
            fail("expected a number for " + what + ", not '" + w + "'");
        return v;
    }
    int whole(size_t i, const std::string& what) const { return wholeNumber(words[i], what); }
    int wholeNumber(const std::string& w, const std::string& what) const {
        int v = 0;
        const auto [end, error] = std::from_chars(w.data(), w.data() + w.size(), v);
        if (error != std::errc() || end != w.data() + w.size())
            fail("expected a whole number for " + what + ", not '" + w + "'");
        return v;
    }
};

// The words of a description: those of the pack (given once each, a curve once by name) and
// those of a level (the ones given once a level marked so).
const std::set<std::string> kPackWords = {"pack", "world", "single", "hard", "curve", "serve", "menu", "thieves"};
const std::set<std::string> kLevelWords = {"time", "goals", "combo", "from", "add", "thief", "guest", "crowd"};
const std::set<std::string> kOnceALevel = {"time", "goals", "combo", "from", "thief"};

Pack parse(const fs::path& source) {
    std::ifstream in(source);
    if (!in) throw std::runtime_error("cannot read " + source.string());
    Pack pack;
    Level* level = nullptr;
    std::string text;
    int lineNo = 0;
    // Words a campaign pack takes from its curve, with the line of the first one written.
    int handWordLine = 0;
    std::string handWord;
    // The words given once, with the line that gave them: the pack's and the current level's.
    std::map<std::string, int> packGiven, levelGiven;
    auto once = [](std::map<std::string, int>& given, const SourceLine& line, const std::string& key) {
        const auto [at, added] = given.emplace(key, line.number);
        if (!added) line.fail("'" + key + "' is given twice (first on line " + std::to_string(at->second) + ")");
    };
    while (std::getline(in, text)) {
        ++lineNo;
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        SourceLine line{source, lineNo, {}};
        std::istringstream split(text);
        for (std::string w; split >> w;) line.words.push_back(w);
        if (line.words.empty()) continue;
        const std::string& word = line[0];
        if (word != "level" && !kPackWords.count(word) && !kLevelWords.count(word)) line.fail("unknown word '" + word + "'");
        if (kPackWords.count(word) && word != "curve") once(packGiven, line, word);
        if (kLevelWords.count(word) && !level) line.fail("'" + word + "' before the first level");
        if (kOnceALevel.count(word)) once(levelGiven, line, word);
        auto byHand = [&] {
            if (!handWordLine) {
                handWordLine = lineNo;
                handWord = word;
            }
        };
        if (word == "pack") {
            line.fields(1, "pack FILE");
            pack.file = line[1];
        } else if (word == "world") {
            line.fields(1, "world N");
            pack.world = line.whole(1, "the world");
        } else if (word == "single") {
            line.fields(0, "single");
            pack.single = true;
        } else if (word == "hard") {
            line.fields(0, "hard");
            pack.hard = true;
        } else if (word == "curve") {
            line.fields(3, "curve NAME FIRST LAST");
            int c = 0;
            while (c < kCurveCount && line[1] != kCurveNames[c]) ++c;
            if (c == kCurveCount) line.fail("unknown curve '" + line[1] + "'");
            once(packGiven, line, "curve " + line[1]);
            pack.curves[c].first = line.real(2, "the first level's value");
            pack.curves[c].last = line.real(3, "the last level's value");
            pack.curves[c].line = lineNo;
        } else if (word == "serve") {
            line.fields(1, "serve SECONDS");
            pack.serve = line.real(1, "the serve time");
            pack.serveLine = lineNo;
        } else if (word == "menu") {
            line.someFields("menu CODE ...");
            for (size_t i = 1; i < line.size(); ++i) pack.menu.push_back(line.whole(i, "an order code"));
            pack.menuLine = lineNo;
        } else if (word == "thieves") {
            const char* shape = "thieves from LEVEL pauses SECONDS steps N";
            line.fields(6, shape);
            if (line[1] != "from" || line[3] != "pauses" || line[5] != "steps") line.fail("expected " + std::string(shape));
            pack.thievesFrom = line.whole(2, "the thieves' first level");
            pack.thiefPauses = line.real(4, "the thief's pauses");
            pack.thiefSteps = line.whole(6, "the thief's steps");
            pack.thievesLine = lineNo;
        } else if (word == "level") {
            line.fields(1, "level N");
            const int n = line.whole(1, "the level");
            if (n != static_cast<int>(pack.levels.size()) + 1) line.fail("levels must be numbered 1, 2, ... in order");
            Level next;
            if (level) std::copy(std::begin(level->stations), std::end(level->stations), next.stations);
            next.number = n;
            next.sourceLine = lineNo;
            pack.levels.push_back(next);
            level = &pack.levels.back();
            levelGiven.clear();
        } else if (word == "time") {
            byHand();
            line.fields(1, "time SECONDS");
            level->time = line.real(1, "the level time");
        } else if (word == "goals") {
            byHand();
            line.fields(3, "goals MIN GOAL EXPERT");
            level->minGoal = line.whole(1, "the min goal");
            level->goal = line.whole(2, "the goal");
            level->expert = line.whole(3, "the expert goal");
        } else if (word == "combo") {
            byHand();
            line.fields(1, "combo POINTS");
            level->combo = line.whole(1, "the combo");
        } else if (word == "from") {
            line.fields(1, "from SECONDS");
            level->from = line.real(1, "the first arrival");
        } else if (word == "add") {
            line.someFields("add STATION[=V] ...");
            for (size_t i = 1; i < line.size(); ++i) {
                std::string station = line[i];
                int value = 1;
                if (auto eq = station.find('='); eq != std::string::npos) {
                    value = line.wholeNumber(station.substr(eq + 1), station.substr(0, eq));
                    if (value < 1) line.fail("a station's value must be at least 1 in " + station);
                    station.erase(eq);
                }
                const int s = stationIndex(station);
                if (s < 0) line.fail("unknown station " + station);
                level->stations[s] = std::max(level->stations[s], value);
            }
        } else if (word == "thief") {
            byHand();
            line.fields(4, "thief MIN MAX PAUSES STEPS");
            level->thief = true;
            level->thiefMin = line.real(1, "the thief's shortest delay");
            level->thiefMax = line.real(2, "the thief's longest delay");
            level->thiefAppear = line.real(3, "the thief's pauses");
            level->thiefPoints = line.whole(4, "the thief's steps");
        } else if (word == "guest") {
            line.fields(6, "guest LINE TYPE ORDER1 ORDER2 TIME AT");
            Guest g;
            g.line = line.whole(1, "the line");
            g.type = line.whole(2, "the type");
            g.order1 = line.whole(3, "order 1");
            g.order2 = line.whole(4, "order 2");
            g.time = line.real(5, "the time");
            g.at = line.real(6, "the arrival");
            level->guests.push_back(g);
        } else if (word == "crowd") {
            byHand();
            line.someFields("crowd COUNT every S from T doubles P menu CODE ...");
            const int count = line.whole(1, "the crowd's count");
            double every = 0, from = 0;
            int doubles = 0;
            std::vector<int> menu;
            std::set<std::string> keys;
            for (size_t i = 2; i < line.size(); i += 2) {
                const std::string& key = line[i];
                if (!keys.insert(key).second) line.fail("'" + key + "' is given twice in the crowd");
                if (key == "menu") {
                    for (size_t k = i + 1; k < line.size(); ++k) menu.push_back(line.whole(k, "an order code"));
                    break;
                }
                if (key != "every" && key != "from" && key != "doubles") line.fail("unknown crowd word '" + key + "'");
                if (i + 1 >= line.size()) line.fail("expected a number after '" + key + "'");
                if (key == "every") every = line.real(i + 1, "every");
                else if (key == "from") from = line.real(i + 1, "from");
                else doubles = line.whole(i + 1, "doubles");
            }
            if (count < 1 || every <= 0 || menu.empty()) line.fail("a crowd needs a count, 'every' and a menu");
            addCrowd(*level, count, every, from, static_cast<int>(std::lround(count * doubles / 100.0)), menu,
                     crowdSeed(pack, *level));
        }
    }
    if (!pack.single && handWordLine)
        fail(source, handWordLine, "'" + handWord + "' in a campaign pack: its levels take it from the pack's curve");
    if (pack.single && pack.curveLine())
        fail(source, pack.curveLine(), "a single pack gives each level by hand: no curve");
    return pack;
}

// The guests of a level with a second order.
int doubleCount(const Level& l) {
    return static_cast<int>(std::count_if(l.guests.begin(), l.guests.end(), [](const Guest& g) { return g.order2 != 0; }));
}

// The arrival of a level's last guest (0 without guests).
double lastArrival(const Level& l) {
    double last = 0;
    for (const Guest& g : l.guests) last = std::max(last, g.at);
    return last;
}

// The guests and double orders of each level of a campaign pack: the whole numbers nearest the
// curves (a squared guest off the curve weighs as much as a squared double order off it) for
// which the guests, the double orders and their share never fall, never more guests than the
// curve, at least one guest beyond those written by hand and no more double orders than
// guests to give them; the last level takes the curves' last values. hand[i] holds the guests
// and double orders written by hand in level i.
struct Crowd {
    int guests = 0, doubles = 0;
};
std::vector<Crowd> planCrowds(const fs::path& source, const Pack& pack, const std::vector<Crowd>& hand) {
    const int n = static_cast<int>(pack.levels.size());
    const Curve& guests = pack.curves[kGuests];
    auto curveGuests = [&](int i) { return static_cast<int>(std::lround(guests.at(i + 1, n))); };
    auto share = [&](int i) { return std::lround(pack.curves[kDoubles].at(i + 1, n)) / 100.0; };
    struct State {
        Crowd crowd;
        double cost = 0;
        int from = -1;  // the state of the level before
    };
    std::vector<std::vector<State>> states(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        if (i > 0 && curveGuests(i) < curveGuests(i - 1))
            fail(source, guests.line, "the guests fall from level " + std::to_string(i) + " to " + std::to_string(i + 1));
        const Crowd& h = hand[static_cast<size_t>(i)];
        if (curveGuests(i) <= h.guests)
            fail(source, guests.line,
                 "level " + std::to_string(i + 1) + ": a crowd needs a guest beyond those written by hand");
        const int last = curveGuests(i);
        for (int g = h.guests + 1; g <= last; ++g)
            for (int d = h.doubles; d <= h.doubles + g - h.guests; ++d) {
                if (i == n - 1 && (g != last || d != std::clamp(static_cast<int>(std::lround(g * share(i))), h.doubles,
                                                                 h.doubles + g - h.guests)))
                    continue;
                State next{{g, d}, (last - g) * (last - g) + (d - g * share(i)) * (d - g * share(i)), -1};
                if (i > 0) {
                    double best = -1;
                    const std::vector<State>& before = states[static_cast<size_t>(i - 1)];
                    for (int k = 0; k < static_cast<int>(before.size()); ++k) {
                        const Crowd& p = before[static_cast<size_t>(k)].crowd;
                        if (g < p.guests || d < p.doubles || d * p.guests < p.doubles * g) continue;
                        if (best < 0 || before[static_cast<size_t>(k)].cost < best) {
                            best = before[static_cast<size_t>(k)].cost;
                            next.from = k;
                        }
                    }
                    if (next.from < 0) continue;
                    next.cost += best;
                }
                states[static_cast<size_t>(i)].push_back(next);
            }
        if (states[static_cast<size_t>(i)].empty())
            fail(source, pack.curves[kDoubles].line,
                 "level " + std::to_string(i + 1) + ": no crowd keeps to the curves of guests and double orders");
    }
    std::vector<Crowd> plan(static_cast<size_t>(n));
    int k = 0;
    for (int i = n - 1; i >= 0; --i) {
        const State& s = states[static_cast<size_t>(i)][static_cast<size_t>(k)];
        plan[static_cast<size_t>(i)] = s.crowd;
        k = s.from;
    }
    return plan;
}

// The thieves of a campaign pack: from their first level on, each level's shortest delay
// between two thieves runs straight from the curve's first value to its last at the pack's
// last level (whole seconds).
void applyThieves(const fs::path& source, Pack& pack) {
    const Curve& delay = pack.curves[kThief];
    if (!pack.thievesLine) {
        if (delay.line) fail(source, delay.line, "a thief curve without a 'thieves' line");
        return;
    }
    if (!delay.line) fail(source, pack.thievesLine, "no 'curve thief' line: the thieves' delays come from it");
    const int n = static_cast<int>(pack.levels.size());
    if (pack.thievesFrom < 1 || pack.thievesFrom > n)
        fail(source, pack.thievesLine, "thieves must come from a level of the pack (1 to " + std::to_string(n) + ")");
    if (delay.first < 1 || delay.last < 1) fail(source, delay.line, "the time between two thieves must be at least 1 s");
    for (Level& l : pack.levels) {
        if (l.number < pack.thievesFrom) continue;
        l.thief = true;
        l.thiefMin = static_cast<double>(std::lround(delay.at(l.number - pack.thievesFrom + 1, n - pack.thievesFrom + 1)));
        l.thiefMax = l.thiefMin + kThiefSpread;
        l.thiefAppear = pack.thiefPauses;
        l.thiefPoints = pack.thiefSteps;
    }
}

// A campaign pack's levels from its curve: combo, goals, a crowd drawn from the orders each
// level's stations make, and the level's time from its crowd.
// before: the stations the pack's first level finds, those of the world before's last level;
// null where no pack gives them (the first world: its first level opens the restaurant).
void applyCurve(const fs::path& source, Pack& pack, const int32_t* before) {
    if (pack.single) return;
    for (int c = 0; c < kCurveCount; ++c)
        if (c != kThief && !pack.curves[c].line) fail(source, 1, std::string("no 'curve ") + kCurveNames[c] + "' line");
    if (!pack.menuLine) fail(source, 1, "no 'menu' line");
    if (!pack.serveLine) fail(source, 1, "no 'serve' line");
    for (double combo : {pack.curves[kCombo].first, pack.curves[kCombo].last})
        if (combo < 0 || std::fmod(combo, 10.0) != 0) fail(source, pack.curves[kCombo].line, "combo must be 0 or a multiple of 10");
    const int n = static_cast<int>(pack.levels.size());
    applyThieves(source, pack);
    std::vector<Crowd> hand;
    for (const Level& l : pack.levels) hand.push_back({static_cast<int>(l.guests.size()), doubleCount(l)});
    const std::vector<Crowd> plan = planCrowds(source, pack, hand);
    for (Level& l : pack.levels) {
        auto at = [&](CurveName c) { return pack.curves[c].at(l.number, n); };
        l.combo = static_cast<int>(std::lround(at(kCombo) / 10.0)) * 10;
        l.minGoal = 100;
        l.goal = static_cast<int>(std::lround(at(kGoal)));
        l.expert = static_cast<int>(std::lround(at(kExpert)));
        l.every = std::round(at(kEvery) * 100.0) / 100.0;
        l.doubles = static_cast<int>(std::lround(at(kDoubles)));
        int32_t effective[18];
        effectiveStations(pack, l, effective);
        for (int code : pack.menu) {
            if (code < 1 || code > 24) fail(source, pack.menuLine, "no order code " + std::to_string(code));
            if (levelpack::isOrderServable(code, effective, pack.world)) l.menu.push_back(code);
        }
        if (l.menu.empty()) fail(source, l.sourceLine, "level " + std::to_string(l.number) + ": its stations make nothing of the menu");
        if (l.every <= 0)
            fail(source, pack.curves[kEvery].line,
                 "level " + std::to_string(l.number) + ": the time between two guests must be above 0");
        const Crowd& h = hand[static_cast<size_t>(l.number - 1)];
        const Crowd& c = plan[static_cast<size_t>(l.number - 1)];
        l.crowd = c.guests - h.guests;
        // The last arrival as the crowd's pace puts it (the draw moves each arrival a little).
        l.time = std::round(std::max(l.from + (l.crowd - 1) * l.every, lastArrival(l)) + pack.serve);
        addCrowd(l, l.crowd, l.every, l.from, c.doubles - h.doubles, l.menu, crowdSeed(pack, l));
        // A lesson (a level with guests written by hand) orders what it teaches by hand.
        if (h.guests == 0 && (l.number > 1 || before)) {
            int32_t previous[18];
            if (l.number > 1) effectiveStations(pack, pack.levels[static_cast<size_t>(l.number - 2)], previous);
            else std::copy(before, before + 18, previous);
            orderFromBroughtStations(source, pack, l, previous);
        }
    }
}

// The share of a level's guests with a second order.
double doubleShare(const Level& l) {
    return l.guests.empty() ? 0.0 : static_cast<double>(doubleCount(l)) / static_cast<double>(l.guests.size());
}

// The waitress's steps for one order: a fetch and a delivery, one more for what a machine
// starts (a brew, a portion, a sub at the counter), one for the cream and for each sauce, two
// for the oven.
int orderSteps(int code) {
    switch (code) {
    case 2: case 3: return 3;  // cotton candy, coffee
    case 4: return 4;          // coffee with cream
    case 7: case 8: case 9: case 10: case 11: case 12: case 13: case 14: case 15: case 16: case 17: case 18:
    case 19: case 20: case 21: case 22: case 23: case 24: {
        const int sauces = (code - 7) % 6 / 2;
        return 3 + sauces + (code % 2 == 0 ? 2 : 0);
    }
    default: return 2;  // drink, cake, snack
    }
}

// How busy a campaign level is: the waitress's steps a minute its crowd asks for, each guest
// two (its order taken, its money collected) and its orders' steps.
double busyness(const Level& l) {
    double steps = 0;
    for (int code : l.menu) steps += orderSteps(code);
    const double perOrder = l.menu.empty() ? 0.0 : steps / static_cast<double>(l.menu.size());
    return 60.0 / l.every * (2.0 + perOrder * (1.0 + l.doubles / 100.0));
}

// A level's guests a minute of its time.
double perMinute(const Level& l) { return static_cast<double>(l.guests.size()) * 60.0 / l.time; }

// A tutorial level: guests written by hand come in its lesson, while the level clock stands.
bool hasLesson(const Level& l) {
    return std::any_of(l.guests.begin(), l.guests.end(), [](const Guest& g) { return !g.generated; });
}

// Nothing in a campaign pack gets easier from one level to the next.
void checkCurve(const fs::path& source, const Pack& pack) {
    if (pack.single) return;
    auto line = [&](CurveName c) { return pack.curves[c].line; };
    for (size_t i = 0; i < pack.levels.size(); ++i) {
        const Level& l = pack.levels[i];
        const std::string at = "level " + std::to_string(l.number);
        if (l.expert * 10 < l.goal * 12) fail(source, line(kExpert), at + ": the expert goal must be at least 1.2 times the goal");
        if (i == 0) continue;
        const Level& p = pack.levels[i - 1];
        const std::string step = " from level " + std::to_string(p.number) + " to " + std::to_string(l.number);
        if (l.guests.size() < p.guests.size()) fail(source, line(kGuests), "the guests fall" + step);
        if (l.every > p.every) fail(source, line(kEvery), "the guests a minute fall" + step);
        if (!hasLesson(l) && !hasLesson(p) && perMinute(l) < perMinute(p) - 1e-9)
            fail(source, l.sourceLine, "the guests a minute of level time fall" + step + " (" +
                                           format(std::round(perMinute(p) * 100) / 100) + " to " +
                                           format(std::round(perMinute(l) * 100) / 100) + ")");
        if (l.doubles < p.doubles || doubleShare(l) < doubleShare(p) - 1e-9)
            fail(source, line(kDoubles), "the share of double orders falls" + step);
        if (l.goal < p.goal) fail(source, line(kGoal), "the goal share falls" + step);
        if (l.goal - p.goal > 5) fail(source, line(kGoal), "the goal share climbs more than 5 points" + step);
        if (p.thief && l.thiefMin > p.thiefMin) fail(source, line(kThief), "the time between two thieves grows" + step);
        for (int code : p.menu)
            if (std::find(l.menu.begin(), l.menu.end(), code) == l.menu.end())
                fail(source, l.sourceLine, "the menu loses order " + std::to_string(code) + step);
    }
}

// The checks that keep a level playable.
void check(const fs::path& source, const Pack& pack) {
    if (pack.file.empty()) fail(source, 1, "no 'pack' line");
    if (pack.world < 1 || pack.world > game::kWorldCount) fail(source, 1, "world must be 1 to 3");
    const int count = static_cast<int>(pack.levels.size());
    if (pack.single ? count < 1 || count > game::kLevelsPerWorld : count != game::kLevelsPerWorld)
        fail(source, 1, pack.single ? "a single pack holds 1 to " + std::to_string(game::kLevelsPerWorld) + " levels"
                                    : "a pack holds exactly " + std::to_string(game::kLevelsPerWorld) + " levels");
    for (const Level& l : pack.levels) {
        auto bad = [&](const std::string& what) { fail(source, l.sourceLine, "level " + std::to_string(l.number) + ": " + what); };
        // The time of a campaign level follows from its pack's serve line.
        auto badTime = [&](const std::string& what) {
            fail(source, pack.single ? l.sourceLine : pack.serveLine, "level " + std::to_string(l.number) + ": " + what);
        };
        if (l.time <= 0) bad("time must be above 0");
        if (l.minGoal <= 0) bad("min goal must be above 0");
        if (l.goal <= 0 || l.expert < l.goal) bad("goal must be above 0 and expert at least goal");
        if (l.combo < 0 || (!pack.single && l.combo % 10 != 0)) bad("combo must be 0 or a multiple of 10");
        if (l.thief && (l.thiefMin > l.thiefMax || l.thiefMax - l.thiefMin > 3.2 || l.thiefPoints < 1 || l.thiefAppear < 0)) {
            const std::string what = "thief delays need min <= max <= min + 3.2, at least one step and pauses of 0 s or more";
            if (pack.single) bad(what);
            fail(source, pack.thievesLine, what);
        }
        if (l.guests.empty()) bad("no customer");
        int32_t effective[18];
        effectiveStations(pack, l, effective);
        for (const Guest& g : l.guests) {
            std::string who = "customer at " + format(g.at) + " s in line " + std::to_string(g.line);
            if (g.line < 1 || g.line > 6) bad(who + ": line must be 1 to 6");
            if (g.type < 1 || g.type > game::kMaxCustomerKind) bad(who + ": type must be 1 to 8");
            if (!levelpack::isOrderServable(g.order1, effective, pack.world))
                bad(who + ": order " + std::to_string(g.order1) + " cannot be served");
            if (g.order2 != 0 && !levelpack::isOrderServable(g.order2, effective, pack.world))
                bad(who + ": order " + std::to_string(g.order2) + " cannot be served");
            if (g.at > l.time - kSeatedBefore) badTime(who + ": arrives too late for the level's time");
        }
        if (!pack.single && l.time - lastArrival(l) > kLongestEnd)
            badTime("its last guest arrives " + format(l.time - lastArrival(l)) + " s before the end, more than " +
                    format(kLongestEnd));
    }
    checkCurve(source, pack);
}

std::string levelXml(const Pack& pack, const Level& level) {
    std::string t = "  <Level_" + std::to_string(level.number);
    auto attr = [&](const std::string& name, const std::string& value) { t += " " + name + "=\"" + value + "\""; };
    attr("num_graphics_set", std::to_string(pack.world));
    attr("min_goal", std::to_string(level.minGoal));
    attr("goal", std::to_string(level.goal));
    attr("expert", std::to_string(level.expert));
    attr("level_time", format(level.time));
    for (int i = 0; i < 18; ++i) attr(std::string("is_") + kStations[i], std::to_string(level.stations[i]));
    attr("is_thief", level.thief ? "1" : "0");
    attr("min_thief_time", format(level.thiefMin));
    attr("max_thief_time", format(level.thiefMax));
    attr("thief_appear_time", format(level.thiefAppear));
    attr("thief_count_pnt", std::to_string(level.thiefPoints));
    attr("combo_sum", std::to_string(level.combo));
    t += ">\n";
    for (int line = 1; line <= 6; ++line) {
        std::vector<Guest> guests;
        for (const Guest& g : level.guests)
            if (g.line == line) guests.push_back(g);
        if (guests.empty()) continue;
        std::stable_sort(guests.begin(), guests.end(), [](const Guest& a, const Guest& b) { return a.at < b.at; });
        // A generated customer waits at the head of its line from the arrival of the one before.
        double previous = 0;
        for (Guest& g : guests) {
            if (g.generated) g.time = std::max(0.0, g.at - previous);
            previous = g.at;
        }
        t += "    <Line_" + std::to_string(line) + ">\n";
        int n = 0;
        for (const Guest& g : guests)
            t += "      <Human_" + std::to_string(++n) + " type=\"" + std::to_string(g.type) + "\" order_1=\"" +
                 std::to_string(g.order1) + "\" order_2=\"" + std::to_string(g.order2) + "\" time=\"" + format(g.time) +
                 "\" abs_time=\"" + format(g.at) + "\" stop=\"0\"/>\n";
        t += "    </Line_" + std::to_string(line) + ">\n";
    }
    t += "  </Level_" + std::to_string(level.number) + ">\n";
    return t;
}

// In each game mode a world's last level is the busiest so far: busier than every level of the
// worlds before it. The easy mode plays each world's pack that is not hard, the hard mode each
// world's hard pack where it has one and its other pack where not.
void checkWorldsClimb(const std::vector<std::pair<fs::path, Pack>>& packs) {
    using Entry = const std::pair<fs::path, Pack>*;
    for (bool hardMode : {false, true}) {
        std::map<int, Entry> played;
        for (const auto& entry : packs) {
            const Pack& pack = entry.second;
            if (pack.single || (pack.hard && !hardMode)) continue;
            Entry& slot = played[pack.world];
            if (!slot || (pack.hard && !slot->second.hard)) slot = &entry;
        }
        for (const auto& [world, entry] : played) {
            const Level& last = entry->second.levels.back();
            for (const auto& [otherWorld, other] : played) {
                if (otherWorld >= world) continue;
                for (const Level& l : other->second.levels)
                    if (busyness(l) > busyness(last) + 1e-9)
                        fail(entry->first, entry->second.curves[kEvery].line,
                             "the last level (" + format(std::round(busyness(last) * 10) / 10) +
                                 " steps a minute) is not the busiest so far: " + other->first.filename().string() +
                                 " level " + std::to_string(l.number) + " has " +
                                 format(std::round(busyness(l) * 10) / 10));
            }
        }
    }
}

// A hard pack is at each level at least as hard as the other pack of its world.
void checkHardPacks(const std::vector<std::pair<fs::path, Pack>>& packs) {
    for (const auto& [source, hard] : packs) {
        if (hard.single || !hard.hard) continue;
        for (const auto& [easySource, easy] : packs) {
            if (easy.single || easy.hard || easy.world != hard.world) continue;
            for (size_t i = 0; i < hard.levels.size() && i < easy.levels.size(); ++i) {
                const Level& h = hard.levels[i];
                const Level& e = easy.levels[i];
                auto easier = [&](CurveName c, const std::string& what) {
                    fail(source, hard.curves[c].line ? hard.curves[c].line : 1,
                         "level " + std::to_string(h.number) + " has " + what + " than level " +
                             std::to_string(e.number) + " of " + easySource.filename().string());
                };
                if (h.guests.size() < e.guests.size()) easier(kGuests, "fewer guests");
                if (h.every > e.every) easier(kEvery, "guests further apart");
                if (doubleShare(h) < doubleShare(e) - 1e-9) easier(kDoubles, "a smaller share of double orders");
                if (h.goal < e.goal) easier(kGoal, "a lower goal share");
                if (busyness(h) <= busyness(e)) easier(kEvery, "no more steps a minute");
                if (e.thief && (!h.thief || h.thiefMin > e.thiefMin)) easier(kThief, "thieves later");
            }
        }
    }
}

void generateLevels(const DataGenContext& context) {
    fs::path folder = context.source / "levels";
    if (!fs::is_directory(folder)) return;
    std::vector<fs::path> sources;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == ".lvl") sources.push_back(entry.path());
    std::sort(sources.begin(), sources.end());
    std::set<std::string> written;
    std::vector<std::pair<fs::path, Pack>> packs;
    for (const fs::path& source : sources) packs.emplace_back(source, parse(source));
    for (auto& [source, pack] : packs) {
        // The stations a campaign pack's first level finds: those the last level of every
        // campaign pack of the world before has.
        int32_t before[18] = {};
        bool first = true;
        for (const auto& [otherSource, other] : packs) {
            if (other.single || other.world != pack.world - 1 || other.levels.empty()) continue;
            int32_t last[18];
            effectiveStations(other, other.levels.back(), last);
            for (int s = 0; s < 18; ++s) before[s] = first ? last[s] : std::min(before[s], last[s]);
            first = false;
        }
        applyCurve(source, pack, first ? nullptr : before);
        check(source, pack);
        if (!written.insert(pack.file).second) throw std::runtime_error(source.string() + ": pack " + pack.file + " written twice");
    }
    checkWorldsClimb(packs);
    checkHardPacks(packs);
    for (const auto& [source, pack] : packs) {
        fs::path target = context.out / pack.file;
        if (!isOutOfDate(target, {source, context.generator})) continue;
        std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<pack count_levels=\"" +
                          std::to_string(pack.levels.size()) + "\">\n";
        for (const Level& level : pack.levels) xml += levelXml(pack, level);
        xml += "</pack>\n";
        std::u16string text;  // the text is ASCII
        for (unsigned char c : xml) text.push_back(c);
        writeUtf16File(target, text);
    }
}

}  // namespace

RW_DATAGEN_STEP(levels, 40, generateLevels);
