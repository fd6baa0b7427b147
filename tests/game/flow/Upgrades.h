#pragma once
// The upgrades of the game data's current level as a test sets them: every station, oven,
// sauce and plate (or none of the optional ones), and the decor at one band.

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

}  // namespace game_test
