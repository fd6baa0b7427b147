#pragma once
// The restaurant as a test builds it: the upgrades of the game data's current level (every
// station, oven, sauce and plate, or none of the optional ones, and the decor at one band), and
// what passes by its windows.

#include <algorithm>
#include <cctype>
#include <string>

#include "game/data/cGameData.h"

namespace game_test {

inline void installUpgrades(cGameData* data, bool all, int band) {
    const int on = all ? 1 : 0;
    for (auto setter : {&cGameData::setSauce1Level, &cGameData::setSauce2Level, &cGameData::setSauce3Level,
                        &cGameData::setSubPlace2Level, &cGameData::setSubPlace3Level, &cGameData::setDrinkLevel,
                        &cGameData::setCoffeeLevel, &cGameData::setCakeLevel, &cGameData::setSnackLevel,
                        &cGameData::setCreamLevel, &cGameData::setOven1Level, &cGameData::setOven2Level,
                        &cGameData::setCotton1Level, &cGameData::setCotton2Level})
        (data->*setter)(on, 0);
    for (auto setter : {&cGameData::setFloorLevel, &cGameData::setWallLevel, &cGameData::setTablesLevel,
                        &cGameData::setCounterLevel, &cGameData::setInterior1Level, &cGameData::setInterior2Level})
        (data->*setter)(band, 0);
}

// Whether a texture is of what passes by outside (horses, balloons, people walking by): it comes
// in from beyond the screen's edges behind the wall, which shows it only through the windows.
inline bool passesBy(std::string texture) {
    std::transform(texture.begin(), texture.end(), texture.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* p : {"/horse", "/character0", "/balloon"})
        if (texture.find(p) != std::string::npos) return true;
    return false;
}

}  // namespace game_test
