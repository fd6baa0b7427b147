#include "engine/core/LogHooks.h"
#include "engine/core/cFileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <utility>

#include "engine/core/FileSystem.h"
#include "engine/core/cDiskStream.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cPackFile.h"
#include "engine/core/cPackStream.h"
#include "platform/Platform.h"

namespace {

cStringA slashed(const cStringA& text) {
    cStringA copy(text);
    std::replace(copy.begin(), copy.end(), '\\', '/');
    return copy;
}

bool isSeparator(char c) { return c == '/' || c == '\\'; }

bool isDirectory(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool pathExists(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0;
}

// A plain folder name, or the fixed name of our own: the user-data reset deletes the whole
// common folder, so it must never be the bare XDG folder or lie outside it.
cStringA sanitiseAppFolder(const cStringA& value) {
    if (value.empty() || value == "." || value == ".." || value.find('/') != std::string::npos ||
        value.find('\\') != std::string::npos || value.find('\0') != std::string::npos)
        return cStringA(cFileManager::DEFAULT_APP_FOLDER);
    return value;
}

// base (a real folder with a trailing "/") + rest, with every component of rest that exists
// on disk in another case written in the disk's case.
cStringA resolveUnder(const std::string& base, const std::string& rest) {
    std::string out = base;
    size_t i = 0;
    bool known = isDirectory(base.empty() ? "." : base);
    while (i < rest.size()) {
        size_t slash = rest.find('/', i);
        std::string part = rest.substr(i, slash == std::string::npos ? std::string::npos : slash - i);
        if (!part.empty() && known && !pathExists(out + part)) {
            std::string want = cStringA(part).toLower();
            for (const std::string& entry : listFolder(out)) {
                if (cStringA(entry).toLower() == want) {
                    part = entry;
                    break;
                }
            }
        }
        out += part;
        if (slash == std::string::npos) break;
        out += '/';
        known = known && isDirectory(out);
        i = slash + 1;
    }
    return cStringA(out);
}

// The data folder's real path with a trailing "/": root is relative to the executable's folder
// unless absolute, and found whatever the case of its name on disk ("Data" or "data").
cStringA dataFolderPath(const cStringA& root) {
    std::string folder = slashed(root);
    if (folder.empty() || folder[0] != '/') folder = platform::executableDir() + folder;
    folder = getFullPath(cStringA(folder));
    if (folder.back() != '/') folder += '/';
    cStringA path = resolveUnder("/", folder.substr(1));
    if (path.back() != '/') path += '/';
    return path;
}

// The setting Game/app_folder of the bytes of "config/config.ini".
cStringA appFolderIn(const std::vector<uint8_t>& bytes) {
    try {
        std::unique_ptr<cIniFile> ini = cIniFile::fromBytes(bytes.data(), bytes.size(), cStringA("config/config.ini"));
        return ini->getValue(L"Game", L"app_folder").toNarrow();
    } catch (...) {
        // A document that is not UTF-16 INI text reads as empty here; the settings manager
        // reports it when it loads the same file.
        return cStringA();
    }
}

std::function<void(const std::string&)>& mountOpenHook() {
    static std::function<void(const std::string&)> hook;
    return hook;
}

void beforeMountOpen(const std::string& path) {
    if (mountOpenHook()) mountOpenHook()(path);
}

}  // namespace

void setMountOpenHook(std::function<void(const std::string& path)> hook) { mountOpenHook() = std::move(hook); }

cFileManager* getFileManager() { return cFileManager::instance(); }

// ---- free helpers ----------------------------------------------------------------------------

int createFolder(const cStringA& path) {
    int failure = 0;
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] != '/') continue;
        const std::string folder = path.substr(0, i);
        if (::mkdir(folder.c_str(), 0777) == 0) {
            // What it made keeps nothing of a default access control list above it.
            const int made = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (made >= 0) {
                platform::dropInheritedAccess(made);
                ::close(made);
            }
        } else if (errno != EEXIST && failure == 0) {
            failure = errno;
        }
    }
    return failure;
}

cStringA firstMissingFolder(const cStringA& path) {
    struct stat info {};
    for (size_t i = 1; i < path.size(); ++i)
        if (path[i] == '/' && ::stat(path.substr(0, i).c_str(), &info) != 0 && errno == ENOENT)
            return cStringA(path.substr(0, i));
    return cStringA();
}

size_t skipSeparators(const cStringA& text, size_t position) {
    while (position < text.size() && isSeparator(text[position])) ++position;
    return position;
}

bool isPathUnder(const cStringA& name, const cStringA& folder) {
    if (name.empty() || folder.empty()) return true;
    size_t i = skipSeparators(name, 0), j = skipSeparators(folder, 0);
    while (i < name.size() && j < folder.size()) {
        if (name[i] == '.') { i = skipSeparators(name, i + 1); continue; }
        if (folder[j] == '.') { j = skipSeparators(folder, j + 1); continue; }
        bool a = isSeparator(name[i]), b = isSeparator(folder[j]);
        if (a && b) {
            i = skipSeparators(name, i);
            j = skipSeparators(folder, j);
            continue;
        }
        if (a || b || std::tolower(static_cast<unsigned char>(name[i])) != std::tolower(static_cast<unsigned char>(folder[j])))
            return false;
        ++i;
        ++j;
    }
    i = skipSeparators(name, i);
    j = skipSeparators(folder, j);
    return !(i >= name.size() && j < folder.size());
}

cStringA getFullPath(const cStringA& path) {
    std::string p = slashed(path);
    if (p.empty() || p[0] != '/') {
        char cwd[4096];
        std::string base = ::getcwd(cwd, sizeof cwd) ? cwd : "/";
        p = base + "/" + p;
    }
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t slash = p.find('/', i);
        if (slash == std::string::npos) slash = p.size();
        std::string part = p.substr(i, slash - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = slash + 1;
    }
    std::string out;
    for (const std::string& part : parts) out += "/" + part;
    if (out.empty()) out = "/";
    if (p.back() == '/' && out.back() != '/') out += '/';
    return cStringA(out);
}

namespace {

cStringA g_reportFolder;        // where reports made without a log manager go; empty: the default
bool g_noReportFolder = false;  // a start its folders ended: reports stay off the disk

// The longest path the game makes inside its folders, with room to spare: its files' names
// are short (the longest, a kept copy of damaged settings with a reset's numbering and a
// temporary name, stays under 64 characters). A folder whose path leaves less is refused
// before anything is made there.
constexpr size_t kRoomInside = 128;

// An application folder as the start needs it: the variable naming its base, and its walk.
platform::NeededFolder neededFolder(const cStringA& folder, const char* variable, bool make) {
    platform::NeededFolder needed;
    needed.path = folder;
    needed.variable = variable;
    needed.room = kRoomInside;
    if (!folder.empty()) needed.walk = platform::openOwnFolder(folder, make);
    return needed;
}

// The walk's folder handle, closed.
void closeWalks(std::vector<platform::NeededFolder>& folders) {
    for (platform::NeededFolder& folder : folders)
        if (folder.walk.fd >= 0) {
            ::close(folder.walk.fd);
            folder.walk.fd = -1;
        }
}

// A real folder's path as the file manager keeps it: with a trailing "/".
cStringA asFolder(const std::string& real) { return cStringA(real == "/" ? real : real + "/"); }

// Makes folder (an application folder) for the user alone where it is missing, judging every
// folder of its way as it is opened or made, and names it by its real path from then on (links
// and ".." resolved, with a trailing "/"). True when this walk made the folder itself. Throws
// the refusal (platform::foldersRefusal) where it cannot be had: another user could change it,
// or the walk failed (nothing is then opened by that path).
bool makeOwnFolder(cStringA& folder, const char* variable) {
    std::vector<platform::NeededFolder> made{neededFolder(folder, variable, true)};
    const platform::OwnFolder walk = made[0].walk;
    closeWalks(made);
    if (const std::string refused = platform::foldersRefusal(made); !refused.empty()) throw cStringA(refused);
    folder = asFolder(walk.path);
    return walk.made;
}

// What refuses the common and the user folder, looking only (nothing is made): every folder at
// fault on both ways at once; empty where both are the user's own or only missing so far.
// *userReal: the user folder's real path, or where it will be once made.
cStringA lookAtOwnFolders(const cStringA& common, const cStringA& user, cStringA* userReal = nullptr) {
    std::vector<platform::NeededFolder> looks{neededFolder(common, "XDG_DATA_HOME", false),
                                              neededFolder(user, "XDG_CONFIG_HOME", false)};
    closeWalks(looks);
    const std::string refused = platform::foldersRefusal(looks);
    if (refused.empty() && userReal) *userReal = asFolder(looks[1].walk.path);
    return cStringA(refused);
}

}  // namespace

cStringA makeReportFolder() {
    if (g_noReportFolder) return cStringA();
    cStringA folder = g_reportFolder.empty() ? commonFolderFor(cStringA()) : g_reportFolder;
    try {
        makeOwnFolder(folder, "XDG_DATA_HOME");
        return folder;
    } catch (...) {
        return cStringA();
    }
}

void keepNoReportsOnDisk() { g_noReportFolder = true; }

namespace {
// The app folder in base (empty: none, where no home is known), with a trailing "/".
cStringA appFolderUnder(const std::string& base, const cStringA& appFolder) {
    if (base.empty()) return cStringA();
    return cStringA((base == "/" ? std::string() : base) + "/" + sanitiseAppFolder(appFolder) + "/");
}

// The setting Game/app_folder of a loose "config/config.ini" in the data folder root.
cStringA appFolderOfData(const cStringA& root) {
    std::vector<uint8_t> bytes;
    if (readWholeFile(resolveUnder(dataFolderPath(root), "config/config.ini"), bytes, size_t(1) << 20) != 0) return cStringA();
    return appFolderIn(bytes);
}
}  // namespace

cStringA foldersRefusalFor(const cStringA& root) {
    const cStringA appFolder = appFolderOfData(root);
    return lookAtOwnFolders(commonFolderFor(appFolder), userFolderFor(appFolder));
}

cStringA commonFolderOfData(const cStringA& root) { return commonFolderFor(appFolderOfData(root)); }

cStringA commonFolderFor(const cStringA& appFolder) {
    return appFolderUnder(platform::xdgBaseFolder("XDG_DATA_HOME", "/.local/share"), appFolder);
}

cStringA userFolderFor(const cStringA& appFolder) {
    return appFolderUnder(platform::xdgBaseFolder("XDG_CONFIG_HOME", "/.config"), appFolder);
}

// ---- cFileManager ---------------------------------------------------------------------------

cFileManager::cFileManager(const cStringA& root, const cStringA& archiveExtension) {
    m_archive_extension = archiveExtension.toLower();
    m_root_path = dataFolderPath(root);

    g_reportFolder.clear();
    g_noReportFolder = false;
    try {
        mountFolder(m_root_path, cStringA());
        mergeArchives();
    } catch (...) {
        // The start ends here (a damaged archive); its report is kept in the common folder that
        // a loose "config/config.ini" names.
        try {
            std::vector<uint8_t> bytes;
            if (readWholeFile(resolveUnder(m_root_path, "config/config.ini"), bytes, size_t(1) << 20) == 0)
                g_reportFolder = commonFolderFor(appFolderIn(bytes));
        } catch (...) {
        }
        throw;
    }
    m_app_folder = readAppFolder();
    m_common_path = commonFolderFor(m_app_folder);
    m_user_path = userFolderFor(m_app_folder);
    // Nothing is made, read or written where another user could change it, nor by a path whose
    // walk failed: both folders are looked at before either is made, and the common folder is
    // judged again as it is made. A start they end keeps its report off the disk.
    try {
        cStringA userReal;
        if (const cStringA refused = lookAtOwnFolders(m_common_path, m_user_path, &userReal); !refused.empty()) throw refused;
        m_user_path = userReal;  // made when a file is first written there
        m_common_new = makeOwnFolder(m_common_path, "XDG_DATA_HOME");
        // The single-instance lock may have made it a moment before, as its last place.
        if (!m_common_new && !platform::singleInstanceMadeFolder().empty())
            m_common_new = asFolder(platform::singleInstanceMadeFolder()) == m_common_path;
    } catch (...) {
        g_noReportFolder = true;
        throw;
    }
    g_reportFolder = m_common_path;
    mountOwnFolder(m_common_path, cStringA("$common$/"));
    mountOwnFolder(m_user_path, cStringA("$user$/"));
}

cFileManager::~cFileManager() {
    if (g_reportFolder == m_common_path) g_reportFolder.clear();
    logGameQuietly(cStringA("  free pack files"));
    m_table.clear();
    m_real_paths.clear();
    m_archives.clear();
}

cStringA cFileManager::readAppFolder() {
    const cStringA name("config/config.ini");
    if (!m_table.count(name)) return cStringA();
    std::unique_ptr<cStream> stream(openRead(name));
    return appFolderIn(readWholeStream(*stream));
}

void cFileManager::mountFolder(const cStringA& realFolder, const cStringA& prefix) {
    std::vector<std::string> stack{std::string()};
    std::set<std::pair<dev_t, ino_t>> visited;   // a folder linked into itself is walked once
    while (!stack.empty()) {
        std::string relative = stack.back();
        stack.pop_back();
        std::string folder = realFolder + relative;
        struct stat st;
        if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (!visited.insert({st.st_dev, st.st_ino}).second) continue;
        for (const std::string& name : listFolder(folder)) {
            if (name.empty() || name[0] == '.') continue;
            std::string path = folder + name;
            struct stat entry;
            if (::stat(path.c_str(), &entry) != 0) continue;
            if (S_ISDIR(entry.st_mode)) {
                stack.push_back(relative + name + "/");
            } else if (S_ISREG(entry.st_mode)) {
                if (getExtension(cStringA(name)) == m_archive_extension) {
                    m_archives.push_back(std::make_unique<cPackFile>(cStringA(path)));
                } else {
                    cStringA key = cStringA(prefix + relative + name).toLower();
                    m_table[key] = nullptr;
                    m_real_paths[key] = cStringA(path);
                }
            }
        }
    }
}

void cFileManager::mountOwnFolder(const cStringA& realFolder, const cStringA& prefix) {
    // Walked and judged again, as every time the game reads there: a folder missing now holds
    // nothing of the user's, and one that is not the user's own is never read.
    beforeMountOpen(realFolder);
    const platform::OwnFolder own = platform::openOwnFolder(realFolder, false);
    if (own.fd < 0) return;
    const int top = ::openat(own.fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(own.fd);
    if (top >= 0) mountFolderAt(top, realFolder, std::string(), prefix);
}

void cFileManager::mountFolderAt(int folder, const std::string& realFolder, const std::string& relative,
                                 const cStringA& prefix) {
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{folder};
    for (const std::string& name : listFolderAt(folder)) {
        if (name.empty() || name[0] == '.') continue;
        const std::string path = realFolder + relative + name;
        struct stat entry;
        if (::fstatat(folder, name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(entry.st_mode)) {
            // Opened from this folder's handle, never through a link put in its place: the walk
            // holds one handle for each level it is down.
            beforeMountOpen(path);
            const int sub = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (sub >= 0) mountFolderAt(sub, realFolder, relative + name + "/", prefix);
        } else if (getExtension(cStringA(name)) == m_archive_extension) {
            if (!S_ISREG(entry.st_mode)) continue;   // a link is not followed out to a pack elsewhere
            // Never waited on: what stands there by the time it is opened is read only when it is
            // still a file (a pipe put in its place is passed over).
            beforeMountOpen(path);
            const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
            struct stat opened;
            if (fd < 0 && errno == ELOOP) continue;
            if (fd >= 0 && (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))) {
                ::close(fd);
                continue;
            }
            m_archives.push_back(std::make_unique<cPackFile>(fd, cStringA(path)));
        } else if (S_ISREG(entry.st_mode) ||
                   (S_ISLNK(entry.st_mode) && ::fstatat(folder, name.c_str(), &entry, 0) == 0 && S_ISREG(entry.st_mode))) {
            // A loose file may be the user's link to a file elsewhere (the settings kept with
            // other dotfiles): it is read and replaced through it, as the file's path leads.
            const cStringA key = cStringA(prefix + relative + name).toLower();
            m_table[key] = nullptr;
            m_real_paths[key] = cStringA(path);
        }
    }
}

void cFileManager::mergeArchives() {
    for (const auto& archive : m_archives)
        for (const cStringA& name : archive->getNames()) m_table.emplace(name, archive.get());
}

void cFileManager::rescan() {
    m_table.clear();
    m_real_paths.clear();
    m_archives.clear();
    mountFolder(m_root_path, cStringA());
    mergeArchives();
    // The common folder is made again where it went missing; the user folder only ever when a
    // file is first written there.
    makeOwnFolder(m_common_path, "XDG_DATA_HOME");
    mountOwnFolder(m_common_path, cStringA("$common$/"));
    mountOwnFolder(m_user_path, cStringA("$user$/"));
}

cStringA cFileManager::resolvePath(const cStringA& name) const {
    if (startsWith(name, "$user$", false)) return resolveUnder(m_user_path, name.size() > 7 ? name.substr(7) : std::string());
    if (startsWith(name, "$common$", false))
        return resolveUnder(m_common_path, name.size() > 9 ? name.substr(9) : std::string());
    if (!name.empty() && name[0] == '/') return resolveUnder("/", name.substr(1));
    return resolveUnder(m_root_path, name);
}

cStringA cFileManager::getRealPath(const cStringA& name) const {
    auto it = m_real_paths.find(name.toLower());
    return it == m_real_paths.end() ? cStringA() : it->second;
}

cStream* cFileManager::openRead(const cStringA& path) {
    cStringA name = path.toLower();
    auto it = m_table.find(name);
    if (it == m_table.end()) throw std::string("File \"" + name + "\" has not found.");
    if (it->second) return new cPackStream(name, it->second);
    auto real = m_real_paths.find(name);
    cStringA realPath = real != m_real_paths.end() ? real->second : resolvePath(name);
    return new cDiskStream(realPath, cDiskStream::ACCESS_READ, cDiskStream::OPEN_EXISTING);
}

cStringA cFileManager::prepareWrite(const cStringA& path, cStringA& name) {
    name = slashed(path).toLower();
    // The application folders are made as the start makes them; the folders below them are the
    // user's alone already.
    if (startsWith(name, "$user$", false)) makeOwnFolder(m_user_path, "XDG_CONFIG_HOME");
    else if (startsWith(name, "$common$", false)) makeOwnFolder(m_common_path, "XDG_DATA_HOME");
    auto known = m_real_paths.find(name);
    cStringA realPath = known != m_real_paths.end() ? known->second : resolvePath(slashed(path));
    createFolder(realPath);
    return realPath;
}

cStream* cFileManager::openWrite(const cStringA& path) {
    cStringA name;
    cStringA realPath = prepareWrite(path, name);
    int fd = openFileToWrite(realPath, O_RDWR | O_TRUNC);
    if (fd < 0) throw std::string("File \"" + path + "\" cannot be created.");
    m_table[name] = nullptr;
    m_real_paths[name] = realPath;
    return new cDiskStream(fd, realPath);
}

void cFileManager::replaceFile(const cStringA& path, const void* data, size_t size, cStringA* shownFailure) {
    cStringA name;
    cStringA realPath = prepareWrite(path, name);
    // A linked file is replaced where its links lead, by a temporary file beside it; the links
    // stay. The folders there are the user's: only the file manager's own are made.
    const ReplacePlace place = replacePlaceOf(realPath, ".", ".tmp");
    const bool linked = place.target != realPath;
    size_t slash = path.rfind('/');
    cStringA folder = slash == std::string::npos ? cStringA() : cStringA(path.substr(0, slash + 1));
    // The texts name the file manager's own files by their names, what links lead to by its path.
    const cStringA tempName = linked ? cStringA(place.temp) : folder + "." + cStringA(path.substr(folder.size())) + ".tmp";
    const cStringA targetName = linked ? cStringA(place.target) : path;
    auto failed = [&](const std::string& named, const std::string& real, const std::string& what) {
        if (shownFailure) *shownFailure = cStringA("File \"" + real + "\" " + what + ".");
        return cStringA("File \"" + named + "\" " + what + ".");
    };
    // A folder or a device where the links lead is never replaced by a file.
    if (const char* kind = noFileKind(place.target))
        throw failed(targetName, place.target, "cannot be replaced: it is a " + std::string(kind) + ", not a file");
    FileReplaceFailure failure;
    if (!::replaceFile(place.target, place.temp, data, size, &failure)) {
        const std::string reason = std::strerror(failure.error);
        switch (failure.step) {
        case FileReplaceFailure::CREATE: throw failed(tempName, place.temp, "cannot be created: " + reason);
        case FileReplaceFailure::WRITE: throw failed(tempName, place.temp, "cannot be written: " + reason);
        case FileReplaceFailure::REPLACE: throw failed(targetName, place.target, "cannot be replaced: " + reason);
        }
    }
    m_table[name] = nullptr;
    m_real_paths[name] = realPath;
}

bool cFileManager::exists(const cStringA& path) {
    try {
        cStringA name = slashed(path).toLower();
        if (m_table.count(name)) return true;
        return isRegularFile(resolvePath(slashed(path)));
    } catch (...) {
        return false;
    }
}

cStringA cFileManager::getExtension(const cStringA& path) {
    size_t dot = path.rfind('.');
    if (dot == std::string::npos) return cStringA();
    return cStringA(path.substr(dot + 1)).toLower();
}

void cFileManager::findFiles(std::vector<cStringA>& list, const cStringA& folder, bool recursive) {
    list.clear();
    for (const auto& [name, archive] : m_table)
        if (isPathUnder(name, folder)) list.push_back(name);

    // The disk under the data folder, as paths relative to it in the disk's case.
    std::string start = slashed(folder);
    while (!start.empty() && start.back() == '/') start.pop_back();
    while (!start.empty() && start.front() == '/') start.erase(0, 1);
    std::string startReal = resolveUnder(m_root_path, start);
    std::string startRelative = startReal.substr(m_root_path.size());
    std::vector<std::string> stack{startRelative};
    std::set<std::pair<dev_t, ino_t>> visited;
    while (!stack.empty()) {
        std::string relative = stack.back();
        stack.pop_back();
        std::string real = m_root_path + relative;
        struct stat st;
        if (::stat(real.empty() ? "." : real.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) continue;
        if (!visited.insert({st.st_dev, st.st_ino}).second) continue;
        std::string prefix = relative.empty() || relative.back() == '/' ? relative : relative + "/";
        for (const std::string& name : listFolder(real)) {
            if (name.empty() || name[0] == '.') continue;
            struct stat entry;
            if (::stat((m_root_path + prefix + name).c_str(), &entry) != 0) continue;
            if (S_ISDIR(entry.st_mode)) {
                if (recursive) stack.push_back(prefix + name);
            } else {
                list.push_back(cStringA(prefix + name));
            }
        }
    }
}
