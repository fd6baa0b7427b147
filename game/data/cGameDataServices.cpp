// The default services of the game data and the statistics logger: the engine's managers.
#include <ctime>

#include "engine/core/LogHooks.h"
#include "engine/core/UnsavedData.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "engine/media/cSound.h"
#include "game/data/cGameData.h"
#include "game/data/cStatistics.h"
#include "platform/Platform.h"

namespace {

// Empty when there is no file manager yet; makeFolder of the statistics then finds no folder and
// writes no record.
std::string commonFolder() {
    cFileManager* files = getFileManager();
    return files ? std::string(files->getCommonPath()) : std::string();
}

void logLine(const std::string& line) { logGameQuietly(cStringA(line)); }

}  // namespace

cGameData::Services cGameData::defaultServices() {
    Services s;
    s.commonFolder = commonFolder;
    // Throws a cStringA naming the pack when there is no resource manager; otherwise the resource
    // manager's getXml decides what an unloaded name gives.
    s.getPack = [](const cStringA& name) -> const cXmlNode* {
        cResourceManager* resources = getResourceManager();
        if (!resources) throw cStringA("Level pack '" + name + "' cannot be loaded: no resource manager.");
        return resources->getXml(name);
    };
    // The setting is read into a copy that starts at the caller's value, so a missing key leaves
    // it as it was; the result is true only when the value read differs from the one passed in.
    s.readSetting = [](const char* section, const char* key, int32_t* value) {
        cSettingsManager* settings = getSettingsManager();
        if (!settings) return false;
        int v = *value;
        settings->getInt(cStringW(section), cStringW(key), v);
        bool changed = v != *value;
        *value = v;
        return changed;
    };
    // Without a sound device the volumes are dropped without a word.
    s.applyVolumes = [](int32_t sound, int32_t music) {
        if (cSound* device = getSound()) {
            device->setSoundVolume(sound);
            device->setMusicVolume(music);
        }
    };
    s.sleep = [](int ms) { platform::sleepMs(static_cast<uint32_t>(ms)); };
    s.log = logLine;
    s.warn = [](const std::string& text) { platform::showMessageBox("Warning", text); };
    s.setUnsaved = [](const std::string& text) { setUnsavedDataNotice(cStringA(text)); };
    return s;
}

cStatistics::Services cStatistics::defaultServices() {
    Services s;
    s.commonFolder = commonFolder;
    // Statistics stay off unless Statistics/use is true; cStatistics asks this once, in its
    // constructor.
    s.enabled = [] {
        bool use = false;
        if (cSettingsManager* settings = getSettingsManager()) settings->getBool(cStringW(L"Statistics"), cStringW(L"use"), use);
        return use;
    };
    s.now = [] { return platform::localTime(); };
    // Zero when there is no game data, so a logger that outlives it still writes a total.
    s.gameTotal = [] { return getGameData() ? getGameData()->getTotalScore(game::kLevelCount) : 0; };
    s.log = logLine;
    return s;
}
