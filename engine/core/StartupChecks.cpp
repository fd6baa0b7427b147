#include "engine/core/LogHooks.h"
#include "engine/core/StartupChecks.h"

#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <climits>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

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

std::function<void(const std::string&)> g_emptyFolderHook;

// Runs the test hook before a step of the reset that touches the entry name.
void beforeStep(const std::string& name) {
    if (g_emptyFolderHook) g_emptyFolderHook(name);
}

// Handles of folders are opened so: never through a symbolic link at the name opened.
constexpr int kFolderOpen = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// An open handle, closed with its owner.
class Handle {
public:
    explicit Handle(int fd = -1) : m_fd(fd) {}
    Handle(Handle&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Handle& operator=(Handle&& other) noexcept {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    ~Handle() {
        if (m_fd >= 0) ::close(m_fd);
    }
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The path without its trailing "/" characters ("/" itself stays): opened with one, its last
// name would be followed even through a link.
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A path as the folder above it and its last name: "." above a bare name, "/" above a name
// at the root. named: the last name is a name ("/", "." and ".." are none).
struct LastName {
    std::string parent, name;
    bool named = false;
};
LastName splitLastName(const std::string& path) {
    const std::string trimmed = withoutTrailingSlashes(path);
    const size_t slash = trimmed.rfind('/');
    LastName split;
    split.parent = slash == std::string::npos ? "." : slash == 0 ? "/" : trimmed.substr(0, slash);
    split.name = slash == std::string::npos ? trimmed : trimmed.substr(slash + 1);
    split.named = !split.name.empty() && split.name != "/" && split.name != "." && split.name != "..";
    return split;
}

// The common folder, opened by its real path (the file manager judged every folder of its
// way); a link in its place is not followed. -1 when it cannot be opened.
Handle openCommonFolder(const cStringA& common) {
    return Handle(::open(withoutTrailingSlashes(common).c_str(), kFolderOpen));
}

// What stands at the settings file's place and is no plain file is the user's and is kept: a
// symbolic link is where the user keeps the settings (a dotfiles folder, say), and a folder
// is left for the settings manager to move aside and tell. A plain file is kept too when
// keepFile says so (no copy of it could be kept), for the settings manager to tell.
bool isUsersSettingsPlace(int common, const std::string& name, bool keepFile) {
    const std::string stored = cSettingsManager::STORED_PATH;
    struct stat st;
    return name == stored.substr(stored.find('/') + 1) &&
           ::fstatat(common, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && (keepFile || !S_ISREG(st.st_mode));
}

// Moves fromName of the folder from to name in the folder to, or, when that name is taken, to
// the first free name of name + ".kept", name + ".kept_2", ... Never replaces anything and
// never follows a link. Returns 0 and the name used, or the errno of the failure.
int moveToFreeName(int from, const std::string& fromName, int to, const std::string& name, std::string* used) {
    int error = moveWithoutReplacingAt(from, fromName, to, name);
    *used = name;
    for (int n = 1; error == EEXIST && n < 1000; ++n) {
        *used = name + (n == 1 ? std::string(".kept") : ".kept_" + std::to_string(n));
        error = moveWithoutReplacingAt(from, fromName, to, *used);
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

// Moves the entries waiting in the kept folder of common (an open handle) back: under their
// own names, or beside them under a new name when the name is taken again (nothing is
// replaced). Whatever cannot be brought back stays where it is, and the kept folder itself (or
// whatever stands in its place) is then moved aside under a new dot name: a leftover never
// stops a reset. Also finishes a reset that was interrupted between the two moves.
Restored restoreKeptFiles(int common) {
    Restored result;
    {
        beforeStep(kKeptFolder);
        const int fd = ::openat(common, kKeptFolder, kFolderOpen);
        if (fd < 0 && errno == ENOENT) return result;
        const Handle kept(fd);
        if (kept.get() >= 0) {
            for (const std::string& name : listFolderAt(kept.get())) {
                std::string used;
                int error = moveToFreeName(kept.get(), name, common, name, &used);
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
            if (::unlinkat(common, kKeptFolder, AT_REMOVEDIR) == 0) return result;
        }
    }
    // Something stays in the kept folder's place (an entry that could not be moved back, a
    // folder that cannot be listed, a file or a link of that name): it goes aside, dot-named,
    // so a reset never deletes it, and the reset gets a kept folder of its own.
    std::string used;
    int error = moveToFreeName(common, kKeptFolder, common, kKeptFolder, &used);
    if (error == 0)
        result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "\" could not be emptied; it is kept as \"" +
                               cStringA(used) + "\"");
    else
        result.notes.push_back("  warning: \"" + cStringA(kKeptFolder) + "\" could not be emptied nor moved aside (" +
                               cStringA(std::strerror(error)) + ")");
    return result;
}

// Sets the kept files of the folder common (an open handle; path names it in messages) aside in
// the kept folder; a file that cannot be set aside stops the reset (thrown text), since
// emptying the folder would take it with it. The kept folder is new (restoreKeptFiles cleared
// its place). keepSettingsFile: the settings file is kept whole.
void setKeptFilesAside(int common, const cStringA& path, bool keepSettingsFile) {
    Handle kept;
    for (const std::string& name : listFolderAt(common)) {
        if (!isKeptName(name) && !isUsersSettingsPlace(common, name, keepSettingsFile)) continue;
        auto cannotKeep = [&](const cStringA& why) {
            return cStringA("The user data in \"" + path + "\" must be reset, but \"" + cStringA(name) +
                            "\" cannot be kept: " + why + ". Nothing was deleted.");
        };
        if (kept.get() < 0) {
            beforeStep(kKeptFolder);
            const bool made = ::mkdirat(common, kKeptFolder, 0700) == 0;
            if (!made && errno != EEXIST) throw cannotKeep(getSystemErrorText());
            // Opened without following: a link put in its place is never moved into.
            beforeStep(kKeptFolder);
            kept = Handle(::openat(common, kKeptFolder, kFolderOpen));
            if (kept.get() < 0) throw cannotKeep(getSystemErrorText());
            if (made) platform::dropInheritedAccess(kept.get());
        }
        std::string used;
        int error = moveToFreeName(common, name, kept.get(), name, &used);
        if (error != 0) throw cannotKeep(cStringA(std::strerror(error)));
    }
}

// How many folders the walk holds open at once, the one it empties among them: one handle for
// each level it is down. Deeper folders stay, with the folders that lead to them.
constexpr size_t kMaxOpenFolders = 64;

// A folder the walk is in: its handle, its name in the folder above, the entries it held.
struct OpenFolder {
    Handle handle;
    std::string name;
    std::vector<std::string> entries;
    size_t next = 0;
};

// Removes name of folder as it stands, never following it: a file, a link, a device.
bool removeAsItStands(int folder, const std::string& name) {
    beforeStep(name);
    return ::unlinkat(folder, name.c_str(), 0) == 0;
}

// What became of an entry the walk met.
enum class Met { GONE, STAYS, ENTERED };

// Looks at name of the folder on top of entered: anything but a folder is removed at once; a
// folder is opened from that folder's handle (never through a link: a link that took the
// folder's place is removed as a link), listed through its own handle and entered.
Met enter(std::vector<OpenFolder>& entered, const std::string& name) {
    const int folder = entered.back().handle.get();
    auto removed = [&] { return removeAsItStands(folder, name) ? Met::GONE : Met::STAYS; };
    struct stat st;
    beforeStep(name);
    if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Met::STAYS;
    if (!S_ISDIR(st.st_mode)) return removed();
    if (entered.size() >= kMaxOpenFolders) return Met::STAYS;
    beforeStep(name);
    Handle handle(::openat(folder, name.c_str(), kFolderOpen));
    if (handle.get() < 0) return errno == ELOOP || errno == ENOTDIR ? removed() : Met::STAYS;
    beforeStep(name);
    std::vector<std::string> entries = listFolderAt(handle.get());
    entered.push_back({std::move(handle), name, std::move(entries)});
    return Met::ENTERED;
}

// Removes name of folder, a folder the walk emptied; what took its place meanwhile (a link, a
// file) is removed as it stands. False when something stays.
bool removeEmptied(int folder, const std::string& name) {
    beforeStep(name);
    if (::unlinkat(folder, name.c_str(), AT_REMOVEDIR) == 0) return true;
    return errno == ENOTDIR && removeAsItStands(folder, name);
}

// Empties the folders entered, the deepest first, and every folder they hold, removing each
// emptied folder from its parent's handle, up to the bottom folder, which stays open and in
// place. Entries whose names begin with "." stay, at every depth. No path is ever composed,
// and no recursion: the open folders are the stack. True when every removal made in the
// bottom folder went.
bool emptyEntered(std::vector<OpenFolder>& entered) {
    bool allGone = true;
    for (;;) {
        OpenFolder& folder = entered.back();
        if (folder.next < folder.entries.size()) {
            const std::string name = folder.entries[folder.next++];
            if (name[0] != '.' && enter(entered, name) == Met::STAYS && entered.size() == 1) allGone = false;
            continue;
        }
        if (entered.size() == 1) return allGone;
        const std::string name = std::move(folder.name);
        entered.pop_back();
        if (!removeEmptied(entered.back().handle.get(), name) && entered.size() == 1) allGone = false;
    }
}

// Empties the open folder (see emptyFolder); the handle stays the caller's.
void emptyOpenFolder(int folder) {
    std::vector<OpenFolder> entered;
    entered.push_back({Handle(::fcntl(folder, F_DUPFD_CLOEXEC, 0)), std::string(), listFolderAt(folder)});
    if (entered.back().handle.get() >= 0) emptyEntered(entered);
}

// This run's game log, begun before the reset: read from the common folder (an open handle;
// path names it) before the folder is emptied, and written again whole after, so that it keeps
// its header and first lines. It is never set aside with the kept files: what a reset cut short
// leaves there comes back at the next start as a leftover, and the next start's log begins anew.
class RunLog {
public:
    RunLog(int common, const cStringA& path) {
        cLogManager* logs = getLogManager();
        const cLogChannel* channel = logs ? logs->findChannel(cStringA("game")) : nullptr;
        if (!channel || channel->isSilent()) return;
        const cStringA& file = channel->getPath();
        if (file.size() <= path.size() || file.compare(0, path.size(), path) != 0) return;
        m_name = file.substr(path.size());
        if (m_name.find('/') != std::string::npos) return;
        const Handle fd(::openat(common, m_name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
        struct stat st;
        if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return;
        m_bytes.resize(static_cast<size_t>(st.st_size));
        m_bytes.resize(readFully(fd.get(), m_bytes.data(), m_bytes.size()));
        m_mode = st.st_mode & 0777;
        m_read = true;
    }
    // Made anew beside nothing: where the reset left the file, it is still whole.
    void writeBack(int common) const {
        if (!m_read) return;
        const Handle fd(::openat(common, m_name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, m_mode));
        if (fd.get() < 0) return;
        platform::dropInheritedAccess(fd.get());
        writeFully(fd.get(), m_bytes.data(), m_bytes.size());
    }

private:
    std::string m_name, m_bytes;
    mode_t m_mode = 0;
    bool m_read = false;
};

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
// under their own names. The log is written again after the folder is emptied, and the reset
// logged after it.
void resetUserData(const cStringA& reason, Restored earlier) {
    // The stored copy is deleted and written anew.
    if (cResourceManager* resources = getResourceManager()) resources->unload(kStoredVersion);
    cFileManager* files = getFileManager();
    const cStringA& common = files->getCommonPath();
    // What the folder holds goes: only ever a named sub-folder (the game's own), never a root.
    const LastName place = splitLastName(common);
    const bool ownFolder = place.named && place.parent != "." && place.parent != "/";
    std::vector<std::string> kept;
    if (ownFolder) {
        const Handle folder = openCommonFolder(common);
        if (folder.get() >= 0) {
            setKeptFilesAside(folder.get(), common, !keepDamagedSettings());
            const RunLog log(folder.get(), common);
            // The folder itself stays: made again, it could be another user's by then.
            emptyOpenFolder(folder.get());
            log.writeBack(folder.get());
            Restored restored = restoreKeptFiles(folder.get());
            kept = restored.names;
            earlier.notes.insert(earlier.notes.end(), restored.notes.begin(), restored.notes.end());
        } else {
            earlier.notes.push_back("  warning: the user data folder \"" + common + "\" cannot be opened (" +
                                    getSystemErrorText() + "); nothing is deleted");
        }
        files->rescan();
    } else {
        logGameQuietly("  warning: the user data folder \"" + common + "\" is not the game's own folder; nothing is deleted\n");
        files->rescan();
    }
    copyVersionFile();
    for (const cStringA& note : earlier.notes) logGameQuietly(note);
    // A folder this start made held nothing to reset.
    if (files->isCommonFolderNew()) {
        logGameQuietly("  the user data folder was set up for the first time");
        return;
    }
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
    if (const Handle common = openCommonFolder(files->getCommonPath()); common.get() >= 0) {
        restored = restoreKeptFiles(common.get());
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

void setEmptyFolderHook(std::function<void(const std::string& name)> hook) { g_emptyFolderHook = std::move(hook); }

void emptyFolder(const cStringA& path) {
    const Handle folder = openCommonFolder(path);
    if (folder.get() >= 0) emptyOpenFolder(folder.get());
}

bool deleteFolder(const cStringA& path) {
    const LastName place = splitLastName(path);
    if (!place.named) return false;
    // The walk starts in the folder above, which holds nothing else for it to walk.
    std::vector<OpenFolder> entered;
    entered.push_back({Handle(::open(place.parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)), std::string(), {}});
    if (entered.back().handle.get() < 0) return false;
    switch (enter(entered, place.name)) {
    case Met::GONE: return true;
    case Met::STAYS: return false;
    case Met::ENTERED: break;
    }
    return emptyEntered(entered);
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
