// The shop's demo data, walked as the game walks it: on every level of the demo packs that
// has a shop (both game modes in world 1) the screen is built from the shipped files, every
// offer is pointed at in turn, and every picture and icon the objects and buttons can show,
// and every sound the shop's files name, must exist in the built Data folder. On the same
// shops every bubble stands beside what it points at, and the buttons, texts and the list
// have their own room; and every offer's words say what it does in its world, where the
// catalogues hold no other words.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "engine/core/ErrorCallStack.h"
#include "game/characters/cWaitress.h"
#include "game/data/GameConstants.h"
#include "game/data/WorldTextures.h"
#include "game/restaurant/cCoffeeStation.h"
#include "game/restaurant/cCottonStation.h"
#include "game/restaurant/cOven.h"
#include "game/restaurant/cSubStation.h"
#include "game/scoring/cTempBonuses.h"

#include "tests/game/shop/ShopTestSupport.h"

using namespace shop_test;
namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(RW_DIST_DIR) / "Data";

std::string readData(const std::string& name) {
    std::ifstream in(kData / cStringA(name).makeLower().str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool existsInData(const std::string& name) { return fs::exists(kData / cStringA(name).makeLower().str()); }

class ShopData : public ShopTest {
protected:
    std::set<std::string> names;  // every texture the shop may draw

    void SetUp() override {
        ShopTest::SetUp();
        for (const char* f : {"Config/Shop/shop.ini", "Config/Shop/si_panel_esc.ini", "Config/Shop/shop_objects_1.ini",
                              "Config/Shop/shop_objects_12.ini", "Config/Shop/shop_objects_2.ini",
                              "Config/Shop/shop_objects_3.ini", "Config/Common/cloud.ini"}) {
            resources->unload(cStringA(f));
            addFile(f, readData(f));
        }
        for (const auto& e : fs::directory_iterator(kData / "fonts"))
            if (e.path().extension() == ".rwf") addFile("fonts/" + e.path().filename().string(), readData("fonts/" + e.path().filename().string()));
        for (const char* p : {"Packs/1/pack.qpk", "Packs/1/pack2.qpk", "Packs/2/pack.qpk", "Packs/3/pack.qpk"}) {
            const std::string bytes = readData(p);
            packs[p] = cXmlNode::fromBytes(bytes.data(), bytes.size(), cStringA(p));
        }
    }
    void restart(int32_t difficulty) {
        data.reset();
        fs::remove_all(common);
        fs::create_directories(common);
        data = std::make_unique<cGameData>(true, cStringA());
        data->addProfile(L"DEMO");
        data->setDifficulty(difficulty);
    }
    // Every shop the demo opens (none before the first level of worlds 2 and 3; worlds 2 and 3
    // are the same in both modes), built and handed to visit.
    template <class Visit>
    void forEveryShop(Visit&& visit) {
        for (int32_t difficulty : {0, 1}) {
            restart(difficulty);
            for (int32_t level = 5; level <= 60; ++level) {
                goToLevel(level);
                if (difficulty == 1 && level > 20) break;
                if (level == 21 || level == 41) continue;
                SCOPED_TRACE("level " + std::to_string(level) + " mode " + std::to_string(difficulty));
                cShopScreen screen(root);
                visit(&screen);
            }
        }
    }
    void collect(cShopScreen* screen) {
        for (cShopObject* o : screen->getObjects()) {
            o->buildTextureNames(false);
            names.insert(o->getNormalTexture());
            if (o->getPreviewPicture()) names.insert(o->getPresentPreviewTexture());
            if (o->getOfferedLevel() == 0) continue;
            names.insert(o->getOfferedTexture());
            if (!o->isInterior()) names.insert(o->getSelectedTexture());
            names.insert(o->getIconName());
            names.insert(o->getBoughtIconName());
            if (o->getPreviewPicture()) names.insert(o->getOfferedPreviewTexture());
        }
    }
};

TEST_F(ShopData, EveryShopOfTheDemoFindsItsPictures) {
    int shops = 0;
    for (int32_t difficulty : {0, 1}) {
        restart(difficulty);
        for (int32_t level = 5; level <= 60; ++level) {
            goToLevel(level);
            if (difficulty == 1 && level > 20) break;  // worlds 2 and 3 are the same in both modes
            // The game opens no shop before levels 21 and 41 (first levels of a world).
            if (level == 21 || level == 41) continue;
            SCOPED_TRACE("level " + std::to_string(level) + " mode " + std::to_string(difficulty));
            cShopScreen* screen = nullptr;
            try {
                screen = new cShopScreen(root);
            } catch (...) {
                std::string text;
                failureText(std::current_exception(), &text);
                ADD_FAILURE() << text;
                continue;
            }
            ++shops;
            collect(screen);
            // Each offer previewed in turn: the other objects' codes follow it.
            for (cShopButton* b : screen->getButtons()) {
                b->getItem()->setDisplayState(SHOP_STATE_POINTED);
                collect(screen);
                b->getItem()->setDisplayState(SHOP_STATE_NORMAL);
            }
            if (level == 5 && difficulty == 0) {
                // The first shop sells twelve offers and shows the sub places, the empty cotton
                // stand and the cream station; no sauce, no snack station.
                EXPECT_EQ(screen->getButtons().size(), 12u);
                EXPECT_NE(screen->findObject("Subs_Tables"), nullptr);
                ASSERT_NE(screen->findObject("Cotton_St"), nullptr);
                EXPECT_EQ(screen->findObject("Cotton_St")->getPresentLevel(), 0);
                EXPECT_NE(screen->findObject("Cream_St"), nullptr);
                EXPECT_EQ(screen->findObject("Souse"), nullptr);
                EXPECT_EQ(screen->findObject("Snack_St"), nullptr);
            }
            delete screen;
        }
    }
    EXPECT_EQ(shops, 54 + 16);
    for (const std::string& name : names) EXPECT_TRUE(existsInData(name)) << name << " is missing";
}

// The size of a texture of the Data folder, from its DDS header ((0, 0) when it is missing);
// each file is read once.
cVector2 ddsSize(const std::string& name) {
    static std::map<std::string, cVector2> known;
    if (const auto it = known.find(name); it != known.end()) return it->second;
    const std::string bytes = readData(name);
    cVector2& size = known[name];
    if (bytes.size() < 20 || bytes.compare(0, 4, "DDS ") != 0) return size;
    auto word = [&](size_t at) {
        return float(uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
                     uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24);
    };
    size = cVector2(word(16), word(12));
    return size;
}

bool overlap(const cRect& a, const cRect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string show(const cRect& r) {
    return "(" + std::to_string(int(r.left)) + "," + std::to_string(int(r.top)) + ")-(" + std::to_string(int(r.right)) +
           "," + std::to_string(int(r.bottom)) + ")";
}

// How far the point lies outside the rectangle (0 inside or on its edge).
float distanceTo(const cRect& r, const cVector2& p) {
    const float dx = std::max({r.left - p.x, 0.0f, p.x - r.right});
    const float dy = std::max({r.top - p.y, 0.0f, p.y - r.bottom});
    return std::max(dx, dy);
}

// The bubble a player sees: the centre slice and the body of the border around it (the
// bubble art leaves the outer 10 of its 16 border pixels to the pointers).
cRect bubbleBody(const cTextCloud& cloud) {
    const cRect c = cloud.getPieceRect(cTextCloud::PIECE_CENTER);
    const cVector2 o = cloud.getOrigin();
    return cRect(o.x + c.left - 6, o.y + c.top - 6, o.x + c.right + 6, o.y + c.bottom + 6);
}

// The pictures an object shows in the preview at the level just played: its own and its
// second picture (the cake station's stand), if any.
std::vector<cRect> shownBoxes(cShopObject* o) {
    std::vector<cRect> boxes;
    auto add = [&](const cVector2& at, const std::string& texture) {
        const cVector2 size = ddsSize(texture);
        if (size.x > 0.0f) boxes.emplace_back(at.x - size.x / 2, at.y - size.y / 2, at.x + size.x / 2, at.y + size.y / 2);
    };
    add(o->getPosition(), o->getNormalTexture().str());
    if (cPicture* second = o->getPreviewPicture()) add(second->getPosition(), o->getPresentPreviewTexture().str());
    return boxes;
}

// The description bubble of every offer of every shop of the demo, and the hint of the first
// shop: each bubble stands beside what it points at (its tip within a few pixels of the thing,
// its body clear of it and of every other object the preview shows), holds its text, stays on
// the screen and off the list, and the hint and a description never cover each other.
TEST_F(ShopData, BubblesStandBesideWhatTheyPointAtAndApart) {
    for (const char* t : {"fonts/small.dds", "shop/interface/cloud.dds", "shop/interface/cloud_dark.dds"}) {
        const cVector2 size = ddsSize(t);
        ASSERT_GT(size.x, 0.0f) << t;
        services.addTexture(t, size.x, size.y);
    }
    const cRect screenBox(0, 0, 800, 600);
    int bubbles = 0, hints = 0;
    forEveryShop([&](cShopScreen* screen) {
        const cRect list = screen->getListWindow();
        std::vector<cRect> described;
        for (cShopButton* b : screen->getButtons()) {
            cShopObject* o = b->getItem();
            SCOPED_TRACE(o->getName().str());
            const cVector2 size = ddsSize(o->getNormalTexture().str());
            ASSERT_GT(size.x, 0.0f) << o->getNormalTexture().str();
            const std::vector<cRect> thing = shownBoxes(o);
            cAppearingCloud* cloud = screen->getDescriptionCloud();
            o->placeCloud(cloud, screen->getPreviewOffset());
            ASSERT_NE(cloud->getSide(), CLOUD_POINTER_NONE);
            const cRect body = bubbleBody(*cloud);
            const cVector2 text = cloud->getText()->getSize();
            EXPECT_LE(text.x, cloud->getInnerSize().x + 1) << "the text runs out of its bubble";
            EXPECT_LE(text.y, cloud->getInnerSize().y + 1) << "the text runs out of its bubble";
            float miss = 1e9f;
            for (const cRect& r : thing) miss = std::min(miss, distanceTo(r, cloud->getPosition()));
            EXPECT_LE(miss, 4.0f) << "the tip misses " << show(thing.front());
            for (cShopObject* shown : screen->getObjects()) {
                if (shown != o && !shown->isVisible()) continue;
                for (const cRect& r : shownBoxes(shown))
                    EXPECT_FALSE(overlap(body, r)) << "the bubble " << show(body) << " hides " << shown->getName().str() << " "
                                                   << show(r);
            }
            EXPECT_FALSE(overlap(body, list)) << "the bubble " << show(body) << " covers the list";
            EXPECT_TRUE(body.left >= 0 && body.top >= 0 && body.right <= 800 && body.bottom <= 600)
                << "the bubble " << show(body) << " leaves the screen " << show(screenBox);
            described.push_back(body);
            ++bubbles;
        }
        if (cAppearingCloud* hint = screen->getHintCloud()) {
            ++hints;
            const cRect body = bubbleBody(*hint);
            EXPECT_LE(distanceTo(list, hint->getPosition()), 4.0f) << "the hint's tip misses the list";
            EXPECT_FALSE(overlap(body, list)) << "the hint " << show(body) << " covers the list";
            EXPECT_LE(hint->getText()->getSize().x, hint->getInnerSize().x + 1);
            for (const cRect& d : described)
                EXPECT_FALSE(overlap(body, d)) << "the hint " << show(body) << " and a description " << show(d) << " collide";
        }
    });
    EXPECT_GT(bubbles, 300);
    EXPECT_EQ(hints, 2);
}

// On every shop of the demo the buttons, the cash and page texts and the list window each have
// their own room: none covers another or an object of the preview scene.
TEST_F(ShopData, ButtonsTextsAndTheListHaveTheirOwnRoom) {
    for (const char* t : {"fonts/bold.dds"}) {
        const cVector2 size = ddsSize(t);
        ASSERT_GT(size.x, 0.0f) << t;
        services.addTexture(t, size.x, size.y);
    }
    int shops = 0;
    forEveryShop([&](cShopScreen* screen) {
        ++shops;
        std::vector<std::pair<std::string, cRect>> own;
        auto buttonBox = [](const cButton* b) {
            const cVector2 p = b->getPosition(), s = b->getSize();
            return cRect(p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2);
        };
        own.emplace_back("Buy", buttonBox(screen->getBuyButton()));
        own.emplace_back("Finish", buttonBox(screen->getFinishButton()));
        own.emplace_back("Menu", buttonBox(screen->getMenuButton()));
        own.emplace_back("Down", buttonBox(screen->getForwardButton()));
        own.emplace_back("Up", buttonBox(screen->getBackwardButton()));
        own.emplace_back("list", screen->getListWindow());
        cText* cash = screen->getCashText();
        const cVector2 at = cash->getPosition(), size = cash->getSize();
        ASSERT_GT(size.x, 0.0f);
        // Left aligned: the text starts at its position; its lines are centred on it.
        own.emplace_back("cash", cRect(at.x, at.y - size.y / 2, at.x + size.x, at.y + size.y / 2));
        for (size_t i = 0; i < own.size(); ++i)
            for (size_t j = i + 1; j < own.size(); ++j)
                EXPECT_FALSE(overlap(own[i].second, own[j].second))
                    << own[i].first << " " << show(own[i].second) << " and " << own[j].first << " " << show(own[j].second);
        for (cShopObject* o : screen->getObjects()) {
            const cVector2 p = o->getPosition(), s = ddsSize(o->getNormalTexture().str());
            const cRect thing(p.x - s.x / 2, p.y - s.y / 2, p.x + s.x / 2, p.y + s.y / 2);
            for (const auto& [name, box] : own)
                EXPECT_FALSE(overlap(box, thing)) << o->getName().str() << " " << show(thing) << " and " << name << " "
                                                  << show(box);
        }
    });
    EXPECT_EQ(shops, 54 + 16);
}

// What the restaurant of the level about to be played does, by the numbers an offer's words
// speak of, as the level's own objects read them from the game data when they are built: the
// work times of the coffee machine, the candy-floss machines, the ovens and the cook (per
// bread), the cups a brew makes, the waitress's pace, the plates on the sub counter and the
// bonus bar's head start. A station the level does not build has no entry.
using Play = std::map<std::string, float>;
Play playOf(cSceneNode* level) {
    const world_textures::Upgrades u = world_textures::currentUpgrades();
    Play p;
    if (u.coffee) {
        cCoffeeStation coffee(level);
        p["coffee time"] = coffee.getGenerationTime();
        p["cups"] = float(coffee.getBatch());
    }
    {
        cCottonStation floss(level);
        if (u.cotton1) p["floss time 1"] = floss.getGenerationTime(0);
        if (u.cotton2) p["floss time 2"] = floss.getGenerationTime(1);
    }
    for (int k = 1; k <= 2; ++k)
        if (k == 1 ? u.oven1 : u.oven2) p["oven time " + std::to_string(k)] = cOven(level, k).getGenerationTime();
    {
        cSubStation counter(level);
        for (int bread = 1; bread <= 3; ++bread) p["sub time " + std::to_string(bread)] = counter.getGenerationTime(bread);
        p["plates"] = float(counter.getPlaceCount());
    }
    p["walk"] = cWaitress(level, cVector2()).getSpeed();
    p["head start"] = float(cTempBonuses(level).getHeadStart());
    return p;
}

// The words an offer's cloud can say of what it does, each with the numbers it speaks of and
// how they change; every other number stays as it was.
enum class Change { None, Less, More, Twice, OneMore };
struct Claim {
    const wchar_t* words;
    std::vector<std::string> numbers;
    Change change;
};
const Claim kClaims[] = {
    {L"Brews two cups.", {"cups"}, Change::Twice},
    {L"Brews faster.", {"coffee time"}, Change::Less},
    {L"Spins faster.", {"floss time 1", "floss time 2"}, Change::Less},
    {L"Bakes faster.", {"oven time 1", "oven time 2"}, Change::Less},
    {L"Makes subs faster.", {"sub time 1", "sub time 2", "sub time 3"}, Change::Less},
    {L"She walks faster.", {"walk"}, Change::More},
    {L"One more plate for subs.", {"plates"}, Change::OneMore},
    {L"Bonus bar starts fuller.", {"head start"}, Change::More},
    {L"A finer look.", {}, Change::None},
};

// What is wrong with the claim between the two plays, empty when it holds.
std::string judge(const Claim& claim, const Play& before, const Play& after) {
    std::string wrong;
    int spoken = 0;
    for (const auto& [number, was] : before) {
        const float now = after.count(number) ? after.at(number) : -1.0f;
        const bool named = std::find(claim.numbers.begin(), claim.numbers.end(), number) != claim.numbers.end();
        bool holds = now == was;
        if (named) {
            ++spoken;
            switch (claim.change) {
            case Change::None: break;
            case Change::Less: holds = now < was; break;
            case Change::More: holds = now > was; break;
            case Change::Twice: holds = now == 2 * was; break;
            case Change::OneMore: holds = now == was + 1; break;
            }
        }
        if (!holds) wrong += " " + number + " " + std::to_string(was) + " -> " + std::to_string(now) + ";";
    }
    if (!claim.numbers.empty() && spoken == 0) wrong += " nothing it speaks of is in the level;";
    return wrong;
}

// An offer's tier in its catalogue, as the unjudged words are named.
std::string tierOf(const std::string& file, const std::string& section, int32_t tier) {
    return file + " [" + section + "] tier " + std::to_string(tier);
}

// Every offer's words in every shop of the demo (both game modes; every offer bought as it
// comes, so each tier of each part is offered in turn) hold in the level the shop sells it
// for: the level's objects built from the game data with the offer written in (as pointing at
// it does) do what the words say against the same objects built without it, and nothing else
// changes; "A finer look." changes only pictures (which WorldListData judges). The catalogues
// hold no words beyond those: a tier that no shop sells has none.
TEST_F(ShopData, EveryOffersWordsSayWhatItDoesInItsWorld) {
    for (const fs::path folder : {"config/game", "packs/paths"}) {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(kData / folder))
            if (e.path().extension() == ".ini" || e.path().extension() == ".xml") {
                names.push_back((folder / e.path().filename()).string());
                world.put(names.back(), readData(names.back()));
            }
        files->rescan();
        for (const std::string& name : names) resources->load(cStringA(name), 11);
    }
    std::map<std::string, int> judged;   // catalogue file: offers judged
    std::set<std::string> offered;       // "file [SECTION] tier" of every offer pointed at
    for (int32_t difficulty : {0, 1}) {
        restart(difficulty);
        for (int32_t level = 5; level <= (difficulty ? game::kLevelsPerWorld : game::kLevelCount); ++level) {
            goToLevel(level);
            if (level == game::firstLevelOfWorld(data->getWorld())) continue;
            cShopScreen screen(root);
            const Play before = playOf(root);
            const std::string file = shop::catalogueFile(data->getWorld(), difficulty);
            for (cShopButton* b : screen.getButtons()) {
                cShopObject* o = b->getItem();
                // The words after the offer's name, read across the bubble's lines.
                std::wstring words = o->getCloudText().c_str();
                words.erase(0, words.find(L"/n") == std::wstring::npos ? 0 : words.find(L"/n") + 2);
                for (size_t at; (at = words.find(L"/n")) != std::wstring::npos;) words.replace(at, 2, L" ");
                SCOPED_TRACE(file + " " + o->getName().str() + " " + std::to_string(o->getOfferedLevel()) + " at level " +
                             std::to_string(level) + ": \"" + cStringW(words).toNarrow().str() + "\"");
                offered.insert(tierOf(file, shop::sectionOf(o->getName()).toNarrow().str(), o->getOfferedLevel()));
                const Claim* claim = nullptr;
                for (const Claim& c : kClaims)
                    if (words == c.words) claim = &c;
                o->setDisplayState(SHOP_STATE_POINTED);
                const Play after = playOf(root);
                o->setDisplayState(SHOP_STATE_NORMAL);
                if (!claim) {
                    ADD_FAILURE() << "words no check knows";
                    continue;
                }
                ++judged[file];
                const std::string wrong = judge(*claim, before, after);
                EXPECT_EQ(wrong, "") << "the words do not hold";
            }
            for (cShopButton* b : screen.getButtons()) b->getItem()->setDisplayState(SHOP_STATE_BOUGHT);
        }
    }
    // Every catalogue, each with the offers of its world's parts.
    EXPECT_EQ(judged.size(), 4u);
    for (const auto& [file, offers] : judged) EXPECT_GE(offers, 15) << file;
    // No words go unjudged: the keys of a tier (its name, words, price and bubble, "_2" for tier
    // II) belong to an offer of some shop above. The shop reads only the tier it offers, so the
    // keys of a tier no shop sells are words no player ever sees.
    std::map<std::string, std::string> unsold;   // "file [SECTION] tier": its keys
    for (const auto& [file, offers] : judged) {
        const std::string bytes = readData(file);
        auto ini = cIniFile::fromBytes(bytes.data(), bytes.size(), cStringA(file));
        for (const auto& e : ini->getEntries()) {
            const std::string key = e.key.toNarrow().str();
            if (key.size() < 3 || key[key.size() - 2] != '_' || !std::isdigit(uint8_t(key.back()))) continue;
            const std::string tier = tierOf(file, e.section.toNarrow().str(), key.back() - '0');
            if (!offered.count(tier)) unsold[tier] += " " + key;
        }
    }
    for (const auto& [tier, keys] : unsold) ADD_FAILURE() << tier << " is sold by no shop of the demo, yet has" << keys;
}

TEST_F(ShopData, EverySoundTheShopNamesIsDeclaredAndExists) {
    std::set<std::string> declared;
    for (const char* f : {"Config/Game/sounds_game_interface.ini", "Config/Game/sounds_game.ini",
                          "Config/Menu/sounds_menu.ini", "Config/Shop/sounds_shop.ini",
                          "Config/Minigame1/sounds_minigame1.ini"}) {
        const std::string bytes = readData(f);
        auto ini = cIniFile::fromBytes(bytes.data(), bytes.size(), cStringA(f));
        for (const auto& e : ini->getEntries())
            if (e.key == L"sound") declared.insert(e.value.toNarrow());
    }
    int named = 0;
    for (const char* f : {"Config/Shop/shop.ini", "Config/Shop/si_panel_esc.ini"}) {
        const std::string bytes = readData(f);
        auto ini = cIniFile::fromBytes(bytes.data(), bytes.size(), cStringA(f));
        for (const auto& e : ini->getEntries()) {
            if (e.key != L"sound_active" && e.key != L"sound_pressed") continue;
            const std::string sound = toNarrowWord(e.value);
            ++named;
            EXPECT_TRUE(declared.count(sound)) << f << ": " << sound << " is not declared";
            EXPECT_TRUE(existsInData(sound)) << f << ": " << sound << " is missing";
        }
    }
    EXPECT_GT(named, 10);
    for (const char* s : {panel_files::kSoundAppear, panel_files::kSoundDisappear}) EXPECT_TRUE(declared.count(s)) << s;
}

}  // namespace
