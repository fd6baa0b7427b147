#include "engine/core/LogHooks.h"
#include "engine/core/StartupChecks.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <climits>
#include <filesystem>
#include <memory>
#include <system_error>

#include "engine/core/DamagedCopy.h"
#include "engine/core/ErrorCallStack.h"
#include "engine/core/FileSystem.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "platform/Platform.h"

namespace {

const char* const kShippedVersion = "Config/version.ini";
const char* const kStoredVersion = "$common$/version.ini";
const char* const kPerformanceFile = "Config/performance.ini";

GraphicsTest g_graphicsTest = nullptr;
cStringA g_graphicsFailure;

// The lower-cased version of a version file; throws the loader's text when the file cannot be
// read as an INI document.
cStringW readVersion(const char* path) {
    cResourceManager* resources = getResourceManager();
    resources->load(path, 0);
    cStringW version = resources->getIni(path)->getValue(L"UserData", L"version");
    version.makeLower();
    return version;
}

// The names a reset leftover gets when its own name is taken: name + ".kept", then
// name + ".kept_2" and so on; the reset keeps them like the files they stand for.
// The fatal reports' log is kept too: a start that failed before the folder held a version
// file (a damaged archive) must not lose its report at the next start.
const char* const kLeftoverPatterns[] = {"config.ini.damaged*", "*.kept", "*.kept_*", "call_stack.log"};

// Names (fnmatch patterns) of the files of "$common$/" that a reset keeps: the settings'
// kept copies, the leftovers moved back under new names, the fatal reports' log, and what the
// game adds (its save).
std::vector<std::string>& keptNames() {
    static std::vector<std::string> names(std::begin(kLeftoverPatterns), std::end(kLeftoverPatterns));
    return names;
}

// The dot-named folder inside "$common$/" where kept files wait while the rest is deleted;
// emptyFolder leaves dot-named entries alone, and a rename there never copies a byte.
const char* const kKeptFolder = ".kept-by-reset";

// A dot name never matches a pattern that does not start with a dot: the kept folder and what
// was set aside with it stay where they are (emptyFolder leaves them), and are never moved
// into a new kept folder, which a folder the user cannot write would refuse.
bool isKeptName(const std::string& name) {
    for (const std::string& pattern : keptNames())
        if (fnmatch(pattern.c_str(), name.c_str(), FNM_PERIOD) == 0) return true;
    return false;
}

// What stands at the settings file's place and is no plain file is the user's and is kept: a
// symbolic link is where the user keeps the settings (a dotfiles folder, say), and a folder
// is left for the settings manager to move aside and tell. A plain file is kept too when
// keepFile says so (no copy of it could be kept), for the settings manager to tell.
bool isUsersSettingsPlace(const std::string& common, const std::string& name, bool keepFile) {
    const std::string stored = cSettingsManager::STORED_PATH;
    struct stat st;
    return name == stored.substr(stored.find('/') + 1) && ::lstat((common + name).c_str(), &st) == 0 &&
           (keepFile || !S_ISREG(st.st_mode));
}

// Moves from (a real path) to folder + name, or, when that name is taken, to the first free
// name of name + ".kept", name + ".kept_2", ... Never replaces anything. Returns 0 and the name
// used, or the errno of the failure.
int moveToFreeName(const std::string& from, const std::string& folder, const std::string& name, std::string* used) {
    int error = moveWithoutReplacing(from, folder + name);
    *used = name;
    for (int n = 1; error == EEXIST && n < 1000; ++n) {
        *used = name + (n == 1 ? std::string(".kept") : ".kept_" + std::to_string(n));
        error = moveWithoutReplacing(from, folder + *used);
    }
    return error;
}

// What bringing the kept files back did: the names now in "$common$/" and the lines for the
// log (written after a reset, which deletes the log file).
struct Restored {
    std::vector<std::string> names;
    std::vector<cStringA> notes;
    bool moved = false;   // something changed in "$common$/"
};

// Moves the entries waiting in the kept folder back: under their own names, or beside them
// under a new name when the name is taken again (nothing is replaced). Whatever cannot be
// brought back stays where it is, and the kept folder itself (or whatever stands in its
// place) is then moved aside under a new dot name: a leftover never stops a reset. Also
// finishes a reset that was interrupted between the two moves.
Restored restoreKeptFiles(const std::string& common) {
    Restored result;
    const std::string folder = common + kKeptFolder + "/";
    struct stat st {};
    if (::lstat((common + kKeptFolder).c_str(), &st) != 0) return result;
    if (S_ISDIR(st.st_mode)) {
        for (const std::string& name : listFolder(folder)) {
            std::string used;
            int error = moveToFreeName(folder + name, common, name, &used);
            if (error != 0) {
                result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "/" + cStringA(name) +
                                       "\" cannot be moved back (" + cStringA(std::strerror(error)) + ")");
                continue;
            }
            result.moved = true;
            result.names.push_back(used);
            if (used != name)
                result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "/" + cStringA(name) +
                                       "\" was left by an earlier reset and \"" + cStringA(name) +
                                       "\" is taken; it is kept as \"" + cStringA(used) + "\"");
        }
        if (::rmdir(folder.c_str()) == 0) return result;
    }
    // Something stays in the kept folder's place (an entry that could not be moved back, a
    // folder that cannot be listed, a file of that name): it goes aside, dot-named, so a reset
    // never deletes it, and the reset gets a kept folder of its own.
    std::string used;
    int error = moveToFreeName(common + kKeptFolder, common, kKeptFolder, &used);
    if (error == 0)
        result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "\" could not be emptied; it is kept as \"" +
                               cStringA(used) + "\"");
    else
        result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "\" could not be emptied nor moved aside (" +
                               cStringA(std::strerror(error)) + ")");
    return result;
}

// Sets the kept files aside in the kept folder; a file that cannot be set aside stops the
// reset (thrown text), since deleting the folder would take it with it. The kept folder is
// new (restoreKeptFiles cleared its place). keepSettingsFile: the settings file is kept whole.
void setKeptFilesAside(const std::string& common, bool keepSettingsFile) {
    const std::string folder = common + kKeptFolder + "/";
    for (const std::string& name : listFolder(common)) {
        if (!isKeptName(name) && !isUsersSettingsPlace(common, name, keepSettingsFile)) continue;
        if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            throw cStringA("The user data in \"" + cStringA(common) + "\" must be reset, but \"" + cStringA(name) +
                           "\" cannot be kept: " + getSystemErrorText() + ". Nothing was deleted.");
        std::string used;
        int error = moveToFreeName(common + name, folder, name, &used);
        if (error != 0)
            throw cStringA("The user data in \"" + cStringA(common) + "\" must be reset, but \"" + cStringA(name) +
                           "\" cannot be kept: " + cStringA(std::strerror(error)) + ". Nothing was deleted.");
    }
}

// A damaged settings copy would be deleted with the folder unseen: it is kept as the settings
// manager keeps one. False when no copy can be kept (a file the game cannot read among them):
// the file itself must then outlive the reset.
bool keepDamagedSettings() {
    cFileManager* files = getFileManager();
    const cStringA path(cSettingsManager::STORED_PATH);
    if (!files->exists(path)) return true;
    cStringA problem;
    try {
        std::unique_ptr<cStream> in(files->openRead(path));
        std::vector<uint8_t> bytes = readWholeStream(*in);
        in.reset();
        if (!cIniFile::fromBytes(bytes.data(), bytes.size(), path)->isEmpty()) return true;
        problem = "it holds no settings";
    } catch (...) {
        std::string text;
        failureText(std::current_exception(), &text);
        problem = cStringA(text);
    }
    logGameQuietly("  warning: the settings file \"" + path + "\" is damaged (" + problem + ")");
    return keepDamagedCopy(path, "settings");
}

// A reset never loses the player's save: the kept files are set aside first and come back
// under their own names. The log is deleted with the rest, so the reset is logged after it.
void resetUserData(const cStringA& reason, Restored earlier) {
    // The stored copy is deleted and written anew.
    if (cResourceManager* resources = getResourceManager()) resources->unload(kStoredVersion);
    cFileManager* files = getFileManager();
    const cStringA& common = files->getCommonPath();
    // What the folder holds goes: only ever a named sub-folder (the game's own), never a root.
    std::string trimmed = common;
    while (!trimmed.empty() && trimmed.back() == '/') trimmed.pop_back();
    size_t slash = trimmed.rfind('/');
    std::string last = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    bool ownFolder = slash != std::string::npos && slash > 0 && !last.empty() && last != "." && last != "..";
    std::vector<std::string> kept;
    if (ownFolder) {
        const std::string folder = trimmed + "/";
        setKeptFilesAside(folder, !keepDamagedSettings());
        // The folder itself stays: made again, it could be another user's by then.
        emptyFolder(common);
        Restored restored = restoreKeptFiles(folder);
        kept = restored.names;
        earlier.notes.insert(earlier.notes.end(), restored.notes.begin(), restored.notes.end());
        files->rescan();
    } else {
        logGameQuietly("  warning: the user data folder \"" + common + "\" is not the game's own folder; nothing is deleted\n");
        files->rescan();
    }
    copyVersionFile();
    for (const cStringA& note : earlier.notes) logGameQuietly(note);
    cStringA keptText;
    for (const std::string& name : kept) keptText += (keptText.isEmpty() ? "" : ", ") + cStringA(name);
    logGameQuietly("  the user data was reset: " + reason + "; kept: " + (kept.empty() ? cStringA("nothing") : keptText));
}

}  // namespace

bool canCreateOpenGL33() {
    // The video system stays started (the window follows at once); stopping it here would
    // unload and reload the driver for nothing.
    g_graphicsFailure = cStringA(platform::probeOpenGL33());
    return g_graphicsFailure.isEmpty();
}

void setGraphicsTest(GraphicsTest test) { g_graphicsTest = test; }

void checkDirectX() {
    bool ok = g_graphicsTest ? g_graphicsTest() : canCreateOpenGL33();
    if (!ok) {
        logGameQuietly("  no OpenGL 3.3 has been found.\n");
        cStringA text("The game requires OpenGL 3.3 or higher.\n");
        if (!g_graphicsFailure.isEmpty()) text += "The graphics system reports: " + g_graphicsFailure + "\n";
        text += "Please make sure that a graphics driver with OpenGL 3.3 support is installed.\n";
        throw text;
    }
    logGameQuietly("  OpenGL 3.3 or better has been found.\n");
}

void setUserFilesKeptByReset(const std::vector<std::string>& patterns) {
    keptNames().assign(std::begin(kLeftoverPatterns), std::end(kLeftoverPatterns));
    keptNames().insert(keptNames().end(), patterns.begin(), patterns.end());
}

void checkUserDataVersion() {
    cFileManager* files = getFileManager();
    // A reset that was cut short left the kept files aside: bring them back first. What that
    // says is logged after a reset (which deletes the log), or at once when none follows.
    Restored restored;
    {
        std::string common = files->getCommonPath();
        if (!common.empty() && common.back() != '/') common += '/';
        restored = restoreKeptFiles(common);
        if (restored.moved) files->rescan();
    }
    auto reset = [&](const cStringA& reason) { resetUserData(reason, std::move(restored)); };
    if (!files->exists(kStoredVersion)) {
        reset("\"" + cStringA(kStoredVersion) + "\" is missing");
        return;
    }
    cStringW shipped = readVersion(kShippedVersion), stored;
    try {
        stored = readVersion(kStoredVersion);
    } catch (...) {
        // A damaged copy counts as missing: the reset writes a good one.
        std::string text;
        failureText(std::current_exception(), &text);
        reset("\"" + cStringA(kStoredVersion) + "\" cannot be read (" + cStringA(text) + ")");
        return;
    }
    if (!shipped.equals(stored)) {
        reset("the stored user-data version \"" + stored.toNarrow() + "\" is not the game's \"" + shipped.toNarrow() +
              "\"");
        return;
    }
    for (const cStringA& note : restored.notes) logGameQuietly(note);
}

bool copyVersionFile() {
    for (int attempt = 0; attempt < 11; ++attempt) {
        try {
            std::unique_ptr<cStream> source(getFileManager()->openRead(kShippedVersion));
            std::vector<uint8_t> bytes = readWholeStream(*source);
            source.reset();
            std::unique_ptr<cStream> target(getFileManager()->openWrite(kStoredVersion));
            if (!bytes.empty() && target->write(bytes.data(), static_cast<uint32_t>(bytes.size())) != bytes.size())
                throw "short write";
            return true;
        } catch (...) {
            platform::sleepMs(100);
        }
    }
    return false;
}

void emptyFolder(const cStringA& path) {
    namespace fs = std::filesystem;
    fs::path folder(static_cast<const std::string&>(path));
    std::error_code ec;
    std::vector<fs::path> entries;
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::string name = entry.filename().string();
        if (!name.empty() && name[0] == '.') continue;
        std::error_code e;
        // Links are removed as links, never followed.
        auto status = fs::symlink_status(entry, e);
        if (fs::is_directory(status)) deleteFolder(cStringA(entry.string() + "/"));
        else fs::remove(entry, e);
    }
}

bool deleteFolder(const cStringA& path) {
    namespace fs = std::filesystem;
    emptyFolder(path);
    std::string target = path;
    while (target.size() > 1 && target.back() == '/') target.pop_back();
    std::error_code ec;
    return fs::remove(fs::path(target), ec) && !ec;
}

cStringA getSystemErrorText() {
    int error = errno;
    return cStringA(std::error_code(error, std::generic_category()).message());
}

HardwareFigures readRequirements(const cIniFile& document, const cStringW& section) {
    HardwareFigures required;
    required.cpuMhz = 100;
    int64_t memoryMb = 512, videoMb = 32;
    stringToULong(&required.cpuMhz, document.getValue(section, L"cpu_frequency"));
    stringToInt64(&memoryMb, document.getValue(section, L"system_memory"));
    stringToInt64(&videoMb, document.getValue(section, L"video_memory"));
    auto bytes = [](int64_t mb) -> int64_t {
        const int64_t unit = 1048576;
        if (mb > INT64_MAX / unit) return INT64_MAX;
        if (mb < INT64_MIN / unit) return INT64_MIN;
        return mb * unit;
    };
    required.systemMemory = bytes(memoryMb);
    required.videoMemory = bytes(videoMb);
    required.hasCpu = required.hasSystemMemory = required.hasVideoMemory = true;
    return required;
}

void checkHardwareRequirements() {
    HardwareProbe* probe = getHardwareProbe();
    int osClass = probe->getOsClass();
    if (osClass == 0) return;
    cSettingsManager* settings = getSettingsManager();
    bool check = true;
    settings->getBool(L"Performance", L"check_hardware_requirements", check);
    if (!check) {
        logGameQuietly("  using previously stored values.\n");
        return;
    }
    cStringW section = L"HardwareRequirements_";
    section += osClass == 2 ? L"Vista" : L"NT";
    section += probe->isLaptop() ? L"Laptop" : L"Desktop";

    cResourceManager* resources = getResourceManager();
    resources->load(kPerformanceFile, 0);
    HardwareFigures required = readRequirements(*resources->getIni(kPerformanceFile), section);

    HardwareFigures measured;
    if (!probe->query(measured)) {
        logGameQuietly("  can't determine installed hardware.\n");
        return;
    }
    auto figure = [](bool known, int64_t value) {
        return known ? int64ToNarrowString(value) : cStringA("unknown");
    };
    logGameQuietly("  CPU frequency:        " + figure(measured.hasCpu, measured.cpuMhz));
    logGameQuietly("  system memory size:   " + figure(measured.hasSystemMemory, measured.systemMemory));
    logGameQuietly("  video memory size:    " + figure(measured.hasVideoMemory, measured.videoMemory));

    if (meetsRequirements(required, measured)) {
        logGameQuietly("  good performance.\n");
    } else {
        logGameQuietly("  bad performance.\n");
        platform::showMessageBox("Warning",
                                 "This computer may have insufficient memory to display the game properly. "
                                 "Unevenness in the animation may occur.");
        settings->setBool(L"Performance", L"enable_full_effects", false);
        settings->setBool(L"Performance", L"perform_performance_test", false);
    }
    settings->setBool(L"Performance", L"check_hardware_requirements", false);
}
