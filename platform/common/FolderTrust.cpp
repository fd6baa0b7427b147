#include "platform/common/FolderTrust.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

namespace detail {

std::vector<std::string> otherUsersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                                           const AccountLookup& uidOf, const std::vector<Account>& accounts) {
    std::vector<std::string> others;
    auto add = [&](const std::string& name) {
        if (std::find(others.begin(), others.end(), name) == others.end()) others.push_back(name);
    };
    for (const std::string& name : listed) {
        const std::optional<uid_t> uid = uidOf(name);
        if (!uid || *uid != user) add(name);
    }
    for (const Account& a : accounts)
        if (a.group == group && a.uid != user) add(a.name);
    return others;
}

AclWriters aclWriters(const void* bytes, size_t size) {
    // The attribute as the kernel hands it out: a version (2), then entries of a tag, the
    // permissions and an id, all little-endian.
    const auto* b = static_cast<const unsigned char*>(bytes);
    auto u16 = [&](size_t at) { return unsigned(b[at]) | unsigned(b[at + 1]) << 8; };
    auto u32 = [&](size_t at) { return uint32_t(u16(at)) | uint32_t(u16(at + 2)) << 16; };
    enum : unsigned { USER_OBJ = 0x01, USER = 0x02, GROUP_OBJ = 0x04, GROUP = 0x08, MASK = 0x10, OTHER = 0x20 };
    constexpr unsigned WRITE = 2;
    AclWriters writers;
    if (size < 4 || (size - 4) % 8 != 0 || u32(0) != 2) {
        writers.readable = false;
        return writers;
    }
    unsigned mask = 7;  // without a mask entry nothing narrows the group class
    for (size_t at = 4; at < size; at += 8)
        if (u16(at) == MASK) mask = u16(at + 2) & 7;
    for (size_t at = 4; at < size; at += 8) {
        const unsigned tag = u16(at);
        const bool writes = (u16(at + 2) & mask & WRITE) != 0;
        switch (tag) {
        case USER_OBJ: case MASK: case OTHER: break;
        case GROUP_OBJ: writers.owningGroup = writes; break;
        case USER: if (writes) writers.users.push_back(static_cast<uid_t>(u32(at + 4))); break;
        case GROUP: if (writes) writers.groups.push_back(static_cast<gid_t>(u32(at + 4))); break;
        default: writers.readable = false; break;
        }
    }
    return writers;
}

std::string anotherUser(uid_t uid) {
    const passwd* p = getpwuid(uid);
    const std::string name = p && p->pw_name ? ", \"" + std::string(p->pw_name) + "\"" : std::string();
    return "another user" + name + " (user id " + std::to_string(uid) + ")";
}

namespace {
std::function<void(const std::string&)>& beforeMake() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
}  // namespace

void setBeforeMakeHook(std::function<void(const std::string& path)> hook) { beforeMake() = std::move(hook); }

}  // namespace detail

namespace {

// The system's account list, read whole once a run and only when a folder is open to a group:
// the accounts whose primary group it is are found nowhere else.
const std::vector<detail::Account>& allAccounts() {
    static const std::vector<detail::Account> accounts = [] {
        std::vector<detail::Account> list;
        setpwent();
        while (const passwd* p = getpwent()) list.push_back({p->pw_name ? p->pw_name : "", p->pw_uid, p->pw_gid});
        endpwent();
        return list;
    }();
    return accounts;
}

std::optional<uid_t> uidOfName(const std::string& name) {
    const passwd* p = getpwnam(name.c_str());
    return p ? std::optional<uid_t>(p->pw_uid) : std::nullopt;
}

std::vector<std::string> othersInGroup(gid_t gid) {
    std::vector<std::string> listed;
    if (const group* g = getgrgid(gid))
        for (char** member = g->gr_mem; member && *member; ++member) listed.emplace_back(*member);
    return detail::otherUsersInGroup(gid, listed, geteuid(), uidOfName, allAccounts());
}

std::string groupName(gid_t gid) {
    const group* g = getgrgid(gid);
    return g && g->gr_name ? "\"" + std::string(g->gr_name) + "\"" : "with id " + std::to_string(gid);
}

// How the access control tools name a user or a group: its name, else its id.
std::string userEntry(uid_t uid) {
    const passwd* p = getpwuid(uid);
    return p && p->pw_name ? std::string(p->pw_name) : std::to_string(uid);
}

std::string groupEntry(gid_t gid) {
    const group* g = getgrgid(gid);
    return g && g->gr_name ? std::string(g->gr_name) : std::to_string(gid);
}

// ("a", "b", "c" and 4 more)
std::string listOf(const std::vector<std::string>& names) {
    constexpr size_t kShown = 3;
    std::string text;
    for (size_t i = 0; i < names.size() && i < kShown; ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > kShown) text += " and " + std::to_string(names.size() - kShown) + " more";
    return "(" + text + ")";
}

// A path as the shell reads it whatever it holds: in single quotes.
std::string shellQuoted(const std::string& path) {
    std::string out = "'";
    for (char c : path) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The folder's access control list; nothing when it has none (or the file system keeps none).
std::optional<detail::AclWriters> aclOf(int folder) {
    const char* name = "system.posix_acl_access";
    char bytes[4096];
    ssize_t n = -1;
    // The folder is open as a path only; the attribute is read through a real opening where the
    // user may read the folder, else through the process's view of the open folder.
    const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        n = fgetxattr(readable, name, bytes, sizeof bytes);
        close(readable);
    } else {
        n = getxattr(("/proc/self/fd/" + std::to_string(folder)).c_str(), name, bytes, sizeof bytes);
    }
    if (n < 0) {
        // Longer than any list this program knows of: not judged as harmless.
        if (errno == ERANGE) return detail::AclWriters{false, false, {}, {}};
        return std::nullopt;  // none, or no way to read it: the mode bits judge
    }
    return detail::aclWriters(bytes, static_cast<size_t>(n));
}

// Why another user could change what is kept in the folder st describes (open as folder, at
// path); none when nobody can. place: the folder the files go in, where a sticky bit does not
// help (others could take a name before the program does).
std::optional<ForeignFolder> judge(int folder, const struct stat& st, const std::string& path, bool place) {
    const uid_t me = geteuid();
    ForeignFolder foreign{path, {}, {}, st.st_uid};
    if (st.st_uid != me && st.st_uid != 0) {
        foreign.why = "it belongs to " + detail::anotherUser(st.st_uid);
        return foreign;
    }
    if (!place && (st.st_mode & S_ISVTX)) return std::nullopt;
    // Only the owner can close it.
    auto closedBy = [&](const std::string& command) {
        if (st.st_uid == me) foreign.command = command + " " + shellQuoted(path);
        return foreign;
    };
    if (st.st_mode & S_IWOTH) {
        foreign.why = "other users may write to it";
        return closedBy("chmod go-w");
    }
    const std::optional<detail::AclWriters> acl = aclOf(folder);
    if (acl && !acl->readable) {
        foreign.why = "its access control list is not one the game can read, so other users may write to it";
        return closedBy("setfacl -b");
    }
    // With an access control list the group bits of the mode are its mask: the owning group's
    // own entry says what that group may do.
    if (acl ? acl->owningGroup : (st.st_mode & S_IWGRP) != 0) {
        if (std::vector<std::string> others = othersInGroup(st.st_gid); !others.empty()) {
            foreign.why = "other users may write to it: its group " + groupName(st.st_gid) +
                          " may, and has other users in it " + listOf(others);
            return closedBy("chmod g-w");
        }
    }
    if (!acl) return std::nullopt;
    for (uid_t uid : acl->users) {
        if (uid == me || uid == 0) continue;
        foreign.why = "other users may write to it: an entry of its access control list lets " +
                      detail::anotherUser(uid) + " write to it";
        return closedBy("setfacl -x u:" + userEntry(uid));
    }
    for (gid_t gid : acl->groups) {
        if (std::vector<std::string> others = othersInGroup(gid); !others.empty()) {
            foreign.why = "other users may write to it: an entry of its access control list lets the group " +
                          groupName(gid) + " write to it, which has other users in it " + listOf(others);
            return closedBy("setfacl -x g:" + groupEntry(gid));
        }
    }
    return std::nullopt;
}

std::vector<std::string> partsOf(const std::string& path) {
    std::vector<std::string> parts;
    for (size_t at = 0; at <= path.size();) {
        size_t slash = path.find('/', at);
        if (slash == std::string::npos) slash = path.size();
        if (slash > at) parts.push_back(path.substr(at, slash - at));
        at = slash + 1;
    }
    return parts;
}

// pending holds the names still to walk, the next one last, after a name that is missing.
// When a later ".." comes back up past that name, the names up to it lead nowhere real: they
// are dropped, and true tells that the walk goes on where it is.
bool cancelledByDotDot(std::vector<std::string>& pending) {
    int depth = 1;
    for (size_t i = pending.size(); i-- > 0;) {
        if (pending[i] == ".") continue;
        depth += pending[i] == ".." ? -1 : 1;
        if (depth == 0) {
            pending.resize(i);
            return true;
        }
    }
    return false;
}

// A folder open as a path only: enough to walk, judge and make in, also where the user may
// pass through a folder but not list it.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

}  // namespace

OwnFolder openOwnFolder(const std::string& path, bool make) {
    OwnFolder result;
    auto fail = [&](int error, const std::string& at) {
        result.error = error;
        result.failedAt = at;
    };
    if (path.empty() || path[0] != '/') {
        fail(EINVAL, path);
        return result;
    }

    std::vector<std::string> pending = partsOf(path);  // the next name last
    std::reverse(pending.begin(), pending.end());
    std::vector<std::string> real;                      // the names of the real folder reached
    auto realPath = [&](const std::string& more = {}) {
        std::string text;
        for (const std::string& name : real) text += "/" + name;
        if (!more.empty()) text += "/" + more;
        return text.empty() ? std::string("/") : text;
    };
    auto isPlace = [&] {
        return std::all_of(pending.begin(), pending.end(), [](const std::string& p) { return p == "."; });
    };
    int current = -1;
    bool currentSticky = false;
    // Opens name in the current folder (or the root), judges it and makes it the current one;
    // false with the result set when it is refused or cannot be judged.
    auto enter = [&](int from, const char* name, const std::string& at) {
        const int next = openat(from, name, kFolderFlags);
        struct stat st {};
        if (next < 0 || fstat(next, &st) != 0) {
            const int error = errno;
            if (next >= 0) close(next);
            fail(error, at);
            return false;
        }
        if (std::optional<ForeignFolder> foreign = judge(next, st, at, isPlace())) {
            close(next);
            result.foreign = *foreign;
            return false;
        }
        if (current >= 0) close(current);
        current = next;
        currentSticky = (st.st_mode & S_ISVTX) != 0;
        return true;
    };
    auto leave = [&] {
        if (current >= 0) close(current);
        return result;
    };
    auto failed = [&](int error, const std::string& at) {
        fail(error, at);
        return leave();
    };
    if (!enter(AT_FDCWD, "/", "/")) return leave();

    int turns = 0;  // links followed and names made: a bound against loops and races
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            if (!real.empty()) real.pop_back();
            if (!enter(current, "..", realPath())) return leave();
            continue;
        }
        const std::string at = realPath(part);
        struct stat st {};
        if (fstatat(current, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return failed(errno, at);
            if (cancelledByDotDot(pending)) continue;
            if (!make) {
                // What is still to be made holds no link: ".." there only undoes a name of it.
                result.missing = true;
                real.push_back(part);
                for (size_t i = pending.size(); i-- > 0;) {
                    if (pending[i] == "..") real.pop_back();
                    else if (pending[i] != ".") real.push_back(pending[i]);
                }
                result.path = realPath();
                return leave();
            }
            if (++turns > 40) return failed(ELOOP, at);
            if (detail::beforeMake()) detail::beforeMake()(at);
            // Whoever made it, what stands there now is judged as it is opened.
            if (mkdirat(current, part.c_str(), 0700) != 0 && errno != EEXIST) return failed(errno, at);
            pending.push_back(part);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            // In a sticky folder the link's owner may replace it at any time.
            if (currentSticky && st.st_uid != geteuid() && st.st_uid != 0) {
                result.foreign = {at, "it is a link of " + detail::anotherUser(st.st_uid), {}, st.st_uid};
                return leave();
            }
            char target[4096];
            const ssize_t n = readlinkat(current, part.c_str(), target, sizeof target);
            if (n < 0) return failed(errno, at);
            if (n == 0 || static_cast<size_t>(n) >= sizeof target) return failed(ENAMETOOLONG, at);
            if (++turns > 40) return failed(ELOOP, at);
            // Where it leads is walked like the rest: from the root, or from the link's folder.
            const std::string to(target, static_cast<size_t>(n));
            const std::vector<std::string> more = partsOf(to);
            pending.insert(pending.end(), more.rbegin(), more.rend());
            if (to[0] == '/') {
                real.clear();
                if (!enter(AT_FDCWD, "/", "/")) return leave();
            }
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return failed(ENOTDIR, at);
        if (!enter(current, part.c_str(), at)) return leave();
        real.push_back(part);
    }
    result.fd = current;
    result.path = realPath();
    return result;
}

ForeignFolder foreignFolderOn(const std::string& path) {
    OwnFolder folder = openOwnFolder(path, false);
    if (folder.fd >= 0) close(folder.fd);
    return folder.foreign;
}

}  // namespace platform
