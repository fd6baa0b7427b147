// The level packs of the Data folder are generated from readable descriptions in
// data/levels/*.lvl. One description per pack:
//
//   pack packs/1/pack.qpk       the pack file written (lower case, under the Data folder)
//   world 1                     the pack's world, also its graphics set
//   hard                        the hard game mode's pack of its world (measured on its own)
//   single                      a pack played alone (its name on the command line): 1 to 20
//                               levels, and any combo from 1 up (the bar pays at least 1 a step)
//
// A campaign pack is a curve: each of its levels takes its time, crowd and goals from its
// place in the pack, running straight from the first level's value to the last one's:
//
//   curve time FIRST LAST       level_time in seconds
//   curve combo FIRST LAST      combo_sum (tens; the levels between rounded to tens)
//   curve guests FIRST LAST     customers of the level, those written by hand included
//   curve every FIRST LAST      seconds between two arrivals (tenths)
//   curve doubles FIRST LAST    percent of the customers with a second order, to the nearest
//                               customer; the share never falls (a level keeps the guests of
//                               the level before where one more would need a double order more
//                               than its curve asks)
//   curve goal FIRST LAST       goal weight, in percent of min_goal (min_goal is 100): the
//                               share of the points its guests can pay that the goal asks
//   curve expert FIRST LAST     expert weight, the same way
//   menu CODE ...               the orders the pack's guests draw from; each level offers those
//                               its stations make (a code may be written twice to be drawn
//                               twice as often)
//
// Within the pack nothing gets easier from one level to the next: the guests, the guests per
// minute, the share of double orders, the menu and the goal share never fall, and the goal
// share climbs by at most 5 points a level; the expert goal is at least 1.2 times the goal.
// A world may start below where the world before it ended, but its last level is the busiest
// of the game mode so far: the most steps a minute its guests ask of the waitress (taking the
// order, fetching, the machines, sauces and oven, delivering, collecting the money). A
// description that breaks a rule stops the build with its file and line.
//
// Each level of a pack:
//
//   level N                     starts level N of the pack (1..20, in order)
//     add STATION[=V] ...       stations the level adds (value 1 unless given); a level keeps
//                               the stations of the level before it, as the game does
//     from SECONDS              the crowd's first arrival (5 unless given)
//     thief MIN MAX APPEAR PTS  thieves come (delay range, appear time, path points)
//     guest LINE TYPE ORDER1 ORDER2 TIME AT
//                               one customer written as given (tutorial levels)
//
// and, in a single pack only, what a campaign pack takes from its curve:
//
//     time SECONDS              level_time
//     goals MIN GOAL EXPERT     min_goal, goal and expert weights
//     combo POINTS              combo_sum
//     crowd COUNT every S from T doubles P menu CODE ...
//                               COUNT customers arriving about every S seconds from T on,
//                               P percent with a second order, orders drawn from the codes
//
// A crowd is spread over the six lines and its draw is repeatable. Everything is checked
// before a pack is written: a level that could hang or break the game (no customer, an order
// its stations cannot make, a goal weight of 0) stops the build with the description's file
// and line.
#include <algorithm>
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

enum CurveName { kTime, kCombo, kGuests, kEvery, kDoubles, kGoal, kExpert, kCurveCount };
const char* const kCurveNames[kCurveCount] = {"time", "combo", "guests", "every", "doubles", "goal", "expert"};

struct Pack {
    std::string file;
    int world = 0;
    bool single = false;
    bool hard = false;
    std::vector<Level> levels;
    Curve curves[kCurveCount];
    std::vector<int> menu;
    int menuLine = 0;
    bool hasCurve() const {
        for (const Curve& c : curves)
            if (c.line) return true;
        return false;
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

uint32_t crowdSeed(const Pack& pack, const Level& level) {
    return static_cast<uint32_t>(pack.world * 7919 + level.number * 104729 + pack.file.size() * 31 +
                                 (pack.file.find("pack2") != std::string::npos ? 1 : 0) * 15485863);
}

// Customers spread over the lines: arrivals about `every` seconds apart; each round of six
// customers uses every line once, in a shuffled order. doubleCount of them, spread evenly over
// the crowd, have a second order.
void addCrowd(Level& level, int count, double every, double from, int doubleCount, const std::vector<int>& menu,
              uint32_t seed) {
    rwSrand(seed);
    int lines[6] = {1, 2, 3, 4, 5, 6};
    for (int i = 0; i < count; ++i) {
        if (i % 6 == 0)
            for (int k = 5; k > 0; --k) std::swap(lines[k], lines[rwRand() % (k + 1)]);
        Guest g;
        g.generated = true;
        g.line = lines[i % 6];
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
    while (std::getline(in, text)) {
        ++lineNo;
        if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) continue;
        auto number = [&](const char* what) {
            double v;
            if (!(words >> v)) fail(source, lineNo, std::string("expected a number: ") + what);
            return v;
        };
        auto byHand = [&] {
            if (!handWordLine) {
                handWordLine = lineNo;
                handWord = word;
            }
        };
        if (word == "pack") {
            words >> pack.file;
        } else if (word == "world") {
            pack.world = static_cast<int>(number("world"));
        } else if (word == "single") {
            pack.single = true;
        } else if (word == "hard") {
            pack.hard = true;
        } else if (word == "curve") {
            std::string name;
            words >> name;
            int c = 0;
            while (c < kCurveCount && name != kCurveNames[c]) ++c;
            if (c == kCurveCount) fail(source, lineNo, "unknown curve '" + name + "'");
            if (pack.curves[c].line) fail(source, lineNo, "curve " + name + " is given twice");
            pack.curves[c].first = number("the first level's value");
            pack.curves[c].last = number("the last level's value");
            pack.curves[c].line = lineNo;
        } else if (word == "menu") {
            if (pack.menuLine) fail(source, lineNo, "menu is given twice");
            int code;
            while (words >> code) pack.menu.push_back(code);
            if (pack.menu.empty()) fail(source, lineNo, "expected order codes after 'menu'");
            pack.menuLine = lineNo;
        } else if (word == "level") {
            int n = static_cast<int>(number("level"));
            if (n != static_cast<int>(pack.levels.size()) + 1) fail(source, lineNo, "levels must be numbered 1, 2, ... in order");
            Level next;
            if (level) std::copy(std::begin(level->stations), std::end(level->stations), next.stations);
            next.number = n;
            next.sourceLine = lineNo;
            pack.levels.push_back(next);
            level = &pack.levels.back();
        } else if (!level) {
            fail(source, lineNo, "'" + word + "' before the first level");
        } else if (word == "time") {
            byHand();
            level->time = number("time");
        } else if (word == "goals") {
            byHand();
            level->minGoal = static_cast<int>(number("min goal"));
            level->goal = static_cast<int>(number("goal"));
            level->expert = static_cast<int>(number("expert"));
        } else if (word == "combo") {
            byHand();
            level->combo = static_cast<int>(number("combo"));
        } else if (word == "from") {
            level->from = number("from");
        } else if (word == "add") {
            std::string station;
            while (words >> station) {
                int value = 1;
                if (auto eq = station.find('='); eq != std::string::npos) {
                    std::istringstream count(station.substr(eq + 1));
                    if (!(count >> value) || !count.eof()) fail(source, lineNo, "expected a number after '=' in " + station);
                    station.erase(eq);
                }
                int i = stationIndex(station);
                if (i < 0) fail(source, lineNo, "unknown station " + station);
                level->stations[i] = std::max(level->stations[i], value);
            }
        } else if (word == "thief") {
            level->thief = true;
            level->thiefMin = number("thief min");
            level->thiefMax = number("thief max");
            level->thiefAppear = number("thief appear");
            level->thiefPoints = static_cast<int>(number("thief points"));
        } else if (word == "guest") {
            Guest g;
            g.line = static_cast<int>(number("line"));
            g.type = static_cast<int>(number("type"));
            g.order1 = static_cast<int>(number("order 1"));
            g.order2 = static_cast<int>(number("order 2"));
            g.time = number("time");
            g.at = number("at");
            level->guests.push_back(g);
        } else if (word == "crowd") {
            byHand();
            int count = static_cast<int>(number("count"));
            double every = 0, from = 0;
            int doubles = 0;
            std::vector<int> menu;
            std::string key;
            while (words >> key) {
                if (key == "every") every = number("every");
                else if (key == "from") from = number("from");
                else if (key == "doubles") doubles = static_cast<int>(number("doubles"));
                else if (key == "menu") {
                    int code;
                    while (words >> code) menu.push_back(code);
                } else fail(source, lineNo, "unknown crowd word " + key);
            }
            if (count < 1 || every <= 0 || menu.empty()) fail(source, lineNo, "a crowd needs a count, 'every' and a menu");
            addCrowd(*level, count, every, from, static_cast<int>(std::lround(count * doubles / 100.0)), menu,
                     crowdSeed(pack, *level));
        } else {
            fail(source, lineNo, "unknown word " + word);
        }
    }
    if (!pack.single && handWordLine)
        fail(source, handWordLine, "'" + handWord + "' in a campaign pack: its levels take it from the pack's curve");
    if (pack.single && (pack.hasCurve() || pack.menuLine))
        fail(source, pack.menuLine ? pack.menuLine : 1, "a single pack gives each level by hand: no curve");
    return pack;
}

// A campaign pack's levels from its curve: time, combo, goals and a crowd drawn from the
// orders each level's stations make.
void applyCurve(const fs::path& source, Pack& pack) {
    if (pack.single) return;
    for (int c = 0; c < kCurveCount; ++c)
        if (!pack.curves[c].line) fail(source, 1, std::string("no 'curve ") + kCurveNames[c] + "' line");
    if (!pack.menuLine) fail(source, 1, "no 'menu' line");
    for (double combo : {pack.curves[kCombo].first, pack.curves[kCombo].last})
        if (combo < 0 || std::fmod(combo, 10.0) != 0) fail(source, pack.curves[kCombo].line, "combo must be 0 or a multiple of 10");
    const int n = static_cast<int>(pack.levels.size());
    // The guests and those with a second order of the level before.
    int previousGuests = 0, previousDoubles = 0;
    for (Level& l : pack.levels) {
        auto at = [&](CurveName c) { return pack.curves[c].at(l.number, n); };
        l.time = std::round(at(kTime));
        l.combo = static_cast<int>(std::lround(at(kCombo) / 10.0)) * 10;
        l.minGoal = 100;
        l.goal = static_cast<int>(std::lround(at(kGoal)));
        l.expert = static_cast<int>(std::lround(at(kExpert)));
        l.every = std::round(at(kEvery) * 10.0) / 10.0;
        l.doubles = static_cast<int>(std::lround(at(kDoubles)));
        // The guests of the curve are all the level's guests: those written by hand (a
        // tutorial's) and the crowd.
        const int handGuests = static_cast<int>(l.guests.size());
        const int handDoubles = static_cast<int>(
            std::count_if(l.guests.begin(), l.guests.end(), [](const Guest& g) { return g.order2 != 0; }));
        const int curveGuests = static_cast<int>(std::lround(at(kGuests)));
        int32_t effective[18];
        effectiveStations(pack, l, effective);
        for (int code : pack.menu) {
            if (code < 1 || code > 24) fail(source, pack.menuLine, "no order code " + std::to_string(code));
            if (levelpack::isOrderServable(code, effective, pack.world)) l.menu.push_back(code);
        }
        if (l.menu.empty()) fail(source, l.sourceLine, "level " + std::to_string(l.number) + ": its stations make nothing of the menu");
        // The guests with a second order, to the nearest guest, never a smaller share than the
        // level before had. A share held while the guests grow by one needs one more double
        // order each time, so the level keeps the guests of the level before (fewer than its
        // curve asks) where more would take the share more than one guest above its curve.
        const double share = l.doubles / 100.0;
        const double previousShare = previousGuests ? static_cast<double>(previousDoubles) / previousGuests : 0.0;
        const int fewest = std::min(curveGuests, std::max(previousGuests, handGuests + 1));
        int all = curveGuests, doubleCount = 0;
        for (int n = curveGuests; n >= fewest; --n) {
            const int k = std::max({previousDoubles, handDoubles, static_cast<int>(std::lround(n * share)),
                                    static_cast<int>(std::ceil(previousShare * n - 1e-9))});
            all = n;
            doubleCount = std::min(k, handDoubles + n - handGuests);
            if (k <= n * share + 1.0 + 1e-9) break;
        }
        l.crowd = all - handGuests;
        if (l.crowd < 1 || l.every <= 0)
            fail(source, pack.curves[kGuests].line,
                 "level " + std::to_string(l.number) + ": a crowd needs a guest beyond those written by hand and a time between two");
        addCrowd(l, l.crowd, l.every, l.from, doubleCount - handDoubles, l.menu, crowdSeed(pack, l));
        previousGuests = all;
        previousDoubles = doubleCount;
    }
}

// The share of a level's guests with a second order.
double doubleShare(const Level& l) {
    const auto doubles = std::count_if(l.guests.begin(), l.guests.end(), [](const Guest& g) { return g.order2 != 0; });
    return l.guests.empty() ? 0.0 : static_cast<double>(doubles) / static_cast<double>(l.guests.size());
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
        if (l.doubles < p.doubles || doubleShare(l) < doubleShare(p) - 1e-9)
            fail(source, line(kDoubles), "the share of double orders falls" + step);
        if (l.goal < p.goal) fail(source, line(kGoal), "the goal share falls" + step);
        if (l.goal - p.goal > 5) fail(source, line(kGoal), "the goal share climbs more than 5 points" + step);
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
        if (l.time <= 0) bad("time must be above 0");
        if (l.minGoal <= 0) bad("min goal must be above 0");
        if (l.goal <= 0 || l.expert < l.goal) bad("goal must be above 0 and expert at least goal");
        if (l.combo < 0 || (!pack.single && l.combo % 10 != 0)) bad("combo must be 0 or a multiple of 10");
        if (l.thief && (l.thiefMin > l.thiefMax || l.thiefMax - l.thiefMin > 3.2 || l.thiefPoints < 1))
            bad("thief delays need min <= max <= min + 3.2 and at least one point");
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
            if (g.at > l.time - 10) bad(who + ": arrives too late for the level's time");
        }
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

// A world's last level is the busiest of its game mode so far: busier than every level of
// the worlds before it.
void checkWorldsClimb(const std::vector<std::pair<fs::path, Pack>>& packs) {
    for (const auto& [source, pack] : packs) {
        if (pack.single) continue;
        const Level& last = pack.levels.back();
        for (const auto& [otherSource, other] : packs) {
            if (other.single || other.hard != pack.hard || other.world >= pack.world) continue;
            for (const Level& l : other.levels)
                if (busyness(l) > busyness(last) + 1e-9)
                    fail(source, pack.curves[kEvery].line,
                         "the last level (" + format(std::round(busyness(last) * 10) / 10) +
                             " steps a minute) is not the busiest so far: " + otherSource.filename().string() +
                             " level " + std::to_string(l.number) + " has " +
                             format(std::round(busyness(l) * 10) / 10));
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
    for (const fs::path& source : sources) {
        Pack pack = parse(source);
        applyCurve(source, pack);
        check(source, pack);
        if (!written.insert(pack.file).second) throw std::runtime_error(source.string() + ": pack " + pack.file + " written twice");
        packs.emplace_back(source, std::move(pack));
    }
    checkWorldsClimb(packs);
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
