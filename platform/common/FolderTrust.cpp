// The folders the program keeps its files in: walked name by name from open folder handles,
// each judged as it is opened or made (the rules: platform/Platform.h, "Folders of the user's
// own"), and the words that tell the player why one is refused and what to do about it.
#include "platform/common/FolderTrust.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace platform {

namespace detail {

std::vector<std::string> otherUsersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                                           const AccountLookup& uidOf, const AccountList& accounts, size_t enough) {
    std::vector<std::string> others;
    // True once enough are found.
    auto add = [&](const std::string& name) {
        if (std::find(others.begin(), others.end(), name) == others.end()) others.push_back(name);
        return others.size() >= enough;
    };
    auto stranger = [&](uid_t uid) { return uid != user && uid != 0; };
    for (const std::string& name : listed) {
        const std::optional<uid_t> uid = uidOf(name);
        if ((!uid || stranger(*uid)) && add(name)) return others;
    }
    for (const Account& a : accounts())
        if (a.group == group && stranger(a.uid) && add(a.name)) return others;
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
        case USER_OBJ: case MASK: break;
        case OTHER:  // outside the group class: no mask narrows it
            writers.othersPerm = u16(at + 2) & 7;
            writers.others = (writers.othersPerm & WRITE) != 0;
            break;
        case GROUP_OBJ:
            writers.owningGroupPerm = u16(at + 2) & 7;
            writers.owningGroup = writes;
            break;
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

namespace {
std::function<void(const std::string&)>& beforeEnter() {
    static std::function<void(const std::string&)> hook;
    return hook;
}
}  // namespace

void setBeforeEnterHook(std::function<void(const std::string& path)> hook) { beforeEnter() = std::move(hook); }

}  // namespace detail

namespace {

// ---- The system's users and groups ----------------------------------------------------------

// The system's account list, read whole once a run and only when the members a group lists do
// not settle it: the accounts whose primary group it is are found nowhere else.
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

// The names a refusal shows of a group's other users; one more tells that there are more.
constexpr size_t kNamesShown = 3;

std::vector<std::string> othersInGroup(gid_t gid, uid_t me) {
    std::vector<std::string> listed;
    if (const group* g = getgrgid(gid))
        for (char** member = g->gr_mem; member && *member; ++member) listed.emplace_back(*member);
    return detail::otherUsersInGroup(gid, listed, me, uidOfName, allAccounts, kNamesShown + 1);
}

// ("a", "b", "c" and others)
std::string listOf(const std::vector<std::string>& names) {
    std::string text;
    for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i ? ", \"" : "\"") + names[i] + "\"";
    if (names.size() > kNamesShown) text += " and others";
    return "(" + text + ")";
}

std::string groupName(gid_t gid) {
    const group* g = getgrgid(gid);
    return g && g->gr_name ? "\"" + std::string(g->gr_name) + "\"" : "with id " + std::to_string(gid);
}

// How the access control tools name a user or a group in an entry: its name, else its id. A
// name the entry's text cannot hold (the tools split entries at "," and ":") goes by its id.
std::string entryName(const char* name, unsigned id) {
    if (!name || !*name || std::strpbrk(name, ",:\n\\")) return std::to_string(id);
    return name;
}
std::string userEntry(uid_t uid) {
    const passwd* p = getpwuid(uid);
    return "u:" + entryName(p ? p->pw_name : nullptr, uid);
}
std::string groupEntry(gid_t gid) {
    const group* g = getgrgid(gid);
    return "g:" + entryName(g ? g->gr_name : nullptr, gid);
}

// A word as the shell reads it whatever it holds: in single quotes.
std::string shellQuoted(const std::string& word) {
    std::string out = "'";
    for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
    std::string text;
    for (const std::string& part : parts) text += (text.empty() ? "" : between) + part;
    return text;
}

// ---- Access control lists ---------------------------------------------------------------------

// A folder's access control list of one kind ("system.posix_acl_access" or
// "system.posix_acl_default"), read whole whatever its length.
struct FolderAcl {
    enum { None, Read, Unreadable } state = None;
    int error = 0;  // Unreadable: why
    detail::AclWriters writers;
};

FolderAcl readAcl(int folder, const char* attribute) {
    // The folder is open as a path only; the attribute is read through a real opening where the
    // user may read the folder, else through the process's view of the open folder.
    const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string viaProc = "/proc/self/fd/" + std::to_string(folder);
    auto get = [&](void* into, size_t size) {
        return readable >= 0 ? fgetxattr(readable, attribute, into, size) : getxattr(viaProc.c_str(), attribute, into, size);
    };
    FolderAcl acl;
    std::vector<unsigned char> bytes;
    for (int attempt = 0;; ++attempt) {
        ssize_t size = get(nullptr, 0);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            size = get(bytes.data(), bytes.size());
        }
        if (size >= 0) {
            acl.state = FolderAcl::Read;
            acl.writers = detail::aclWriters(bytes.data(), static_cast<size_t>(size));
            break;
        }
        if (errno == ERANGE && attempt < 8) continue;  // it grew between the two reads
        // None, or a file system that keeps none: the mode bits judge.
        if (errno == ENODATA || errno == ENOTSUP) break;
        acl.state = FolderAcl::Unreadable;
        acl.error = errno;
        break;
    }
    if (readable >= 0) close(readable);
    return acl;
}

// Takes away what a folder the walk has just made inherited from its parent's default access
// control list: made for the user alone, it stays so, and so does what is made in it.
void dropInheritedAcl(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fremovexattr(fd, "system.posix_acl_default");
    fremovexattr(fd, "system.posix_acl_access");
    close(fd);
}

// "rwx" without the write permission, as setfacl takes it.
std::string withoutWrite(unsigned perm) {
    return std::string(perm & 4 ? "r" : "-") + "-" + (perm & 1 ? "x" : "-");
}

// ---- Judging one folder -----------------------------------------------------------------------

// Every reason another user could change what is kept in a folder of the user's or root's, and
// what closes each.
class Causes {
public:
    explicit Causes(uid_t me) : m_me(me) {}

    // The folder's mode and access control list: who may write to it.
    void judgeAccess(int folder, const struct stat& st) {
        const FolderAcl acl = readAcl(folder, "system.posix_acl_access");
        if (unknown(acl, "", "write to it")) return;
        if (st.st_mode & S_IWOTH) {
            add("other users may write to it");
            m_closeOthers = true;
        }
        // With an access control list the group bits of the mode are its mask: the owning
        // group's own entry says what that group may do.
        const bool groupWrites = acl.state == FolderAcl::Read ? acl.writers.owningGroup : (st.st_mode & S_IWGRP) != 0;
        if (groupWrites)
            if (const std::vector<std::string> others = othersInGroup(st.st_gid, m_me); !others.empty()) {
                add("other users may write to it: its group " + groupName(st.st_gid) + " may, and has other users in it " +
                    listOf(others));
                m_closeGroup = true;
            }
        if (acl.state == FolderAcl::Read) judgeNamed(acl.writers, "", "write to it", "write to it", m_accessEntries);
    }

    // The default list, which every file and folder made in the folder inherits.
    void judgeDefault(int folder, const struct stat& st) {
        const FolderAcl acl = readAcl(folder, "system.posix_acl_default");
        const std::string what = "write to what is made in it";
        if (unknown(acl, "default ", what) || acl.state != FolderAcl::Read) return;  // none, or told
        if (acl.writers.others) {
            add("other users may " + what + ": its default access control list lets everyone");
            m_defaultModes.push_back("o::" + withoutWrite(acl.writers.othersPerm));
        }
        if (acl.writers.owningGroup)
            if (const std::vector<std::string> others = othersInGroup(st.st_gid, m_me); !others.empty()) {
                add("other users may " + what + ": its default access control list lets its group " +
                    groupName(st.st_gid) + ", which has other users in it " + listOf(others));
                m_defaultModes.push_back("g::" + withoutWrite(acl.writers.owningGroupPerm));
            }
        judgeNamed(acl.writers, "default ", what, "do so", m_defaultEntries);
    }

    bool any() const { return !m_why.empty(); }
    std::string why() const { return joined(m_why, "; "); }

    // The commands that close the folder at path, in the order they must run: entries go first,
    // since removing one sets the mask anew, which the mode's group bits then narrow again.
    std::vector<std::string> commands(const std::string& path) const {
        const std::string folder = " " + shellQuoted(path);
        std::vector<std::string> commands;
        if (m_readRight) commands.push_back("chmod u+r" + folder);
        if (m_removeAll) commands.push_back("setfacl -b" + folder);
        std::string setfacl;
        if (!m_accessEntries.empty()) setfacl += " -x " + shellQuoted(joined(m_accessEntries, ","));
        if (!m_defaultEntries.empty() || !m_defaultModes.empty()) setfacl += " -d";
        if (!m_defaultEntries.empty()) setfacl += " -x " + shellQuoted(joined(m_defaultEntries, ","));
        if (!m_defaultModes.empty()) setfacl += " -m " + shellQuoted(joined(m_defaultModes, ","));
        if (!setfacl.empty()) commands.push_back("setfacl" + setfacl + folder);
        if (m_closeOthers || m_closeGroup) commands.push_back(std::string(m_closeOthers ? "chmod go-w" : "chmod g-w") + folder);
        return commands;
    }

private:
    void add(const std::string& why) { m_why.push_back(why); }

    // A list that cannot be read, or is not one this program knows, counts as letting other
    // users do what (nothing more of it is judged); true when so.
    bool unknown(const FolderAcl& acl, const std::string& kind, const std::string& what) {
        if (acl.state == FolderAcl::Unreadable) {
            add("its " + kind + "access control list cannot be read (" + std::strerror(acl.error) +
                "), so other users may " + what);
            m_readRight = true;
            return true;
        }
        if (acl.state == FolderAcl::Read && !acl.writers.readable) {
            add("its " + kind + "access control list is not one the game can read, so other users may " + what);
            m_removeAll = true;
            return true;
        }
        return false;
    }

    // The named users and groups of a list who may write. what: what they may write to; does:
    // the same, said again after the entry.
    void judgeNamed(const detail::AclWriters& writers, const std::string& kind, const std::string& what,
                    const std::string& does, std::vector<std::string>& entries) {
        for (uid_t uid : writers.users) {
            if (uid == m_me || uid == 0) continue;
            add("other users may " + what + ": an entry of its " + kind + "access control list lets " +
                detail::anotherUser(uid) + " " + does);
            entries.push_back(userEntry(uid));
        }
        for (gid_t gid : writers.groups) {
            if (const std::vector<std::string> others = othersInGroup(gid, m_me); !others.empty()) {
                add("other users may " + what + ": an entry of its " + kind + "access control list lets the group " +
                    groupName(gid) + " " + does + ", which has other users in it " + listOf(others));
                entries.push_back(groupEntry(gid));
            }
        }
    }

    uid_t m_me;
    std::vector<std::string> m_why;
    std::vector<std::string> m_accessEntries, m_defaultEntries, m_defaultModes;
    bool m_closeOthers = false, m_closeGroup = false, m_readRight = false, m_removeAll = false;
};

// A folder of another user's: only they may keep files there.
ForeignFolder theirs(const std::string& path, uid_t owner) {
    return ForeignFolder{path, "it belongs to " + detail::anotherUser(owner), {}, ForeignFolder::Fix::OwnersStart};
}

// Why another user could change what is kept in the folder st describes (open as folder, at
// path); none when nobody can. place: the folder the files go in, where a sticky bit does not
// help (others could take a name before the program does) and the default list counts.
std::optional<ForeignFolder> judge(int folder, const struct stat& st, const std::string& path, bool place, uid_t me) {
    if (st.st_uid != me && st.st_uid != 0) return theirs(path, st.st_uid);
    if (!place && (st.st_mode & S_ISVTX)) return std::nullopt;
    Causes causes(me);
    causes.judgeAccess(folder, st);
    if (place) causes.judgeDefault(folder, st);
    if (!causes.any()) return std::nullopt;
    // Only the owner can close it.
    if (st.st_uid == me) return ForeignFolder{path, causes.why(), causes.commands(path), ForeignFolder::Fix::Commands};
    return ForeignFolder{path, causes.why(), {}, ForeignFolder::Fix::Administrator};
}

// What another user put at a name in a sticky folder: they may replace it at any time.
ForeignFolder planted(const struct stat& st, const std::string& at, const struct stat& sticky, uid_t me) {
    if (S_ISDIR(st.st_mode)) return theirs(at, st.st_uid);
    ForeignFolder foreign{at, std::string("it is ") + (S_ISLNK(st.st_mode) ? "a link" : "a file") + " of " +
                                  detail::anotherUser(st.st_uid),
                          {}, ForeignFolder::Fix::Planted};
    foreign.isFolder = false;
    // The sticky folder's owner may remove what anyone put there.
    if (sticky.st_uid == me || me == 0) {
        foreign.fix = ForeignFolder::Fix::Commands;
        foreign.commands = {"rm " + shellQuoted(at)};
    }
    return foreign;
}

// ---- The walk ---------------------------------------------------------------------------------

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

// A folder open as a path only: enough to walk, judge and make in, also where the user may
// pass through a folder but not list it. Never inherited by a program the game starts.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
// The links a walk follows at most, as the system does.
constexpr int kMaxLinks = 40;

// One walk of an absolute path from "/", name by name. Each step opens the next name from the
// folder reached so far and judges it before going on; the first refusal or failure ends it.
class Walk {
public:
    Walk(bool make, uid_t me) : m_make(make), m_me(me) {}
    ~Walk() {
        if (m_current >= 0) close(m_current);
    }

    OwnFolder run(const std::string& path) {
        if (!start(path)) return m_result;
        while (!m_pending.empty()) {
            const std::string name = m_pending.back();
            m_pending.pop_back();
            if (name == ".") continue;
            if (!(name == ".." ? stepUp() : step(name))) return m_result;
            if (m_stopped) return m_result;
        }
        m_result.fd = m_current;
        m_current = -1;
        m_result.path = realPath();
        m_result.made = m_madeLast;
        return m_result;
    }

private:
    // An absolute path the system can take, its names pending (the next one last), from "/".
    bool start(const std::string& path) {
        if (path.empty() || path[0] != '/') return fail(EINVAL, path);
        if (path.size() >= PATH_MAX) return fail(ENAMETOOLONG, path);
        for (const std::string& name : partsOf(path))
            if (name.size() > NAME_MAX) return fail(ENAMETOOLONG, path);
        m_pending = partsOf(path);
        std::reverse(m_pending.begin(), m_pending.end());
        return enter(AT_FDCWD, "/", "/");
    }

    // One name in the current folder: a folder to enter, a link to follow, or a name to make.
    bool step(const std::string& name) {
        const std::string at = realPath(name);
        const bool madeNow = name == m_madeName;  // just made: what stands there now is entered
        m_madeName.clear();
        struct stat st {};
        if (fstatat(m_current, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            // No right to pass through: the folder reached is the one at fault.
            if (errno == EACCES) return fail(errno, realPath());
            if (errno != ENOENT) return fail(errno, at);
            if (cancelledByDotDot()) return true;
            return m_make ? makeMissing(name, at) : stopAtMissing(name);
        }
        // In a sticky folder whoever put a name there may replace what stands at it.
        if ((m_currentStat.st_mode & S_ISVTX) && st.st_uid != m_me && st.st_uid != 0)
            return refuse(planted(st, at, m_currentStat, m_me));
        if (S_ISLNK(st.st_mode)) return followLink(name, at);
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR, at);
        if (!enter(m_current, name.c_str(), at, madeNow)) return false;
        m_real.push_back(name);
        m_madeLast = madeNow;
        return true;
    }

    // ".." is taken on the real folder reached, never on the names written.
    bool stepUp() {
        if (!m_real.empty()) m_real.pop_back();
        m_madeLast = false;
        return enter(m_current, "..", realPath());
    }

    // Where a link leads is walked like the rest: from the root, or from the link's folder.
    bool followLink(const std::string& name, const std::string& at) {
        if (++m_links > kMaxLinks) return fail(ELOOP, at);
        m_madeLast = false;
        char target[PATH_MAX];
        const ssize_t n = readlinkat(m_current, name.c_str(), target, sizeof target);
        if (n < 0) return fail(errno, at);
        if (n == 0) return fail(ENOENT, at);
        if (static_cast<size_t>(n) >= sizeof target) return fail(ENAMETOOLONG, at);
        const std::string to(target, static_cast<size_t>(n));
        const std::vector<std::string> more = partsOf(to);
        m_pending.insert(m_pending.end(), more.rbegin(), more.rend());
        if (to[0] != '/') return true;
        m_real.clear();
        return enter(AT_FDCWD, "/", "/");
    }

    // A missing name is made for the user alone; whoever made it in the end, what then stands
    // there is judged as it is opened. Before the first, the whole path still to be made must be
    // one the system takes, so that nothing is made for a path that cannot be had.
    bool makeMissing(const std::string& name, const std::string& at) {
        if (!m_checkedRest) {
            m_checkedRest = true;
            const std::string rest = pathOfRest(name);
            if (rest.size() >= PATH_MAX) return fail(ENAMETOOLONG, rest);
        }
        // Each name is made once; made again and again, someone takes it away as fast.
        if (++m_makes > PATH_MAX / 2) return fail(EAGAIN, at);
        if (detail::beforeMake()) detail::beforeMake()(at);
        if (mkdirat(m_current, name.c_str(), 0700) != 0) {
            if (errno != EEXIST) return failToMake(errno, at);
        } else {
            m_madeName = name;
        }
        m_pending.push_back(name);
        return true;
    }

    // Looked only: what is still to be made holds no link, so ".." there only undoes a name.
    bool stopAtMissing(const std::string& name) {
        m_result.missing = true;
        m_result.path = pathOfRest(name);
        m_stopped = true;
        return true;
    }

    // Opens name in from (the current folder, or the root), judges it and makes it the current
    // one. madeNow: the walk has just made it.
    bool enter(int from, const char* name, const std::string& at, bool madeNow = false) {
        if (detail::beforeEnter()) detail::beforeEnter()(at);
        const int next = openat(from, name, kFolderFlags);
        struct stat st {};
        if (next < 0 || fstat(next, &st) != 0) {
            const int error = errno;
            if (next >= 0) close(next);
            return fail(error, at);
        }
        if (madeNow && st.st_uid == geteuid()) dropInheritedAcl(next);
        if (std::optional<ForeignFolder> foreign = judge(next, st, at, isPlace(), m_me)) {
            close(next);
            return refuse(*foreign);
        }
        if (m_current >= 0) close(m_current);
        m_current = next;
        m_currentStat = st;
        return true;
    }

    // The folder the files go in: nothing but "." is still to walk.
    bool isPlace() const {
        return std::all_of(m_pending.begin(), m_pending.end(), [](const std::string& p) { return p == "."; });
    }

    // After a missing name, a later ".." that comes back up past it means the names up to it
    // lead nowhere real: they are dropped, and the walk goes on where it is.
    bool cancelledByDotDot() {
        int depth = 1;
        for (size_t i = m_pending.size(); i-- > 0;) {
            if (m_pending[i] == ".") continue;
            depth += m_pending[i] == ".." ? -1 : 1;
            if (depth == 0) {
                m_pending.resize(i);
                return true;
            }
        }
        return false;
    }

    // The real path reached, with more after it.
    std::string realPath(const std::string& more = {}) const {
        std::string text;
        for (const std::string& name : m_real) text += "/" + name;
        if (!more.empty()) text += "/" + more;
        return text.empty() ? std::string("/") : text;
    }

    // Where the folder will be once the missing name and the names pending are made.
    std::string pathOfRest(const std::string& missing) const {
        std::vector<std::string> real = m_real;
        real.push_back(missing);
        for (size_t i = m_pending.size(); i-- > 0;) {
            if (m_pending[i] == "..") {
                if (!real.empty()) real.pop_back();
            } else if (m_pending[i] != ".") {
                real.push_back(m_pending[i]);
            }
        }
        std::string text;
        for (const std::string& name : real) text += "/" + name;
        return text.empty() ? std::string("/") : text;
    }

    bool fail(int error, const std::string& at) {
        m_result.error = error;
        m_result.failedAt = at;
        return false;
    }
    bool failToMake(int error, const std::string& at) {
        m_result.failedToMake = true;
        return fail(error, at);
    }
    bool refuse(const ForeignFolder& foreign) {
        m_result.foreign = foreign;
        return false;
    }

    const bool m_make;
    const uid_t m_me;
    OwnFolder m_result;
    std::vector<std::string> m_pending;  // the names still to walk, the next one last
    std::vector<std::string> m_real;     // the names of the real folder reached
    int m_current = -1;
    struct stat m_currentStat {};
    int m_links = 0;
    int m_makes = 0;
    bool m_checkedRest = false;
    bool m_stopped = false;
    std::string m_madeName;  // the name just made in the current folder, until it is entered
    bool m_madeLast = false;  // the folder reached was made by this walk
};

}  // namespace

namespace detail {
OwnFolder openOwnFolderAs(const std::string& path, bool make, uid_t user) { return Walk(make, user).run(path); }
}  // namespace detail

OwnFolder openOwnFolder(const std::string& path, bool make) { return detail::openOwnFolderAs(path, make, geteuid()); }

std::string folderProblem(const OwnFolder& folder) {
    const ForeignFolder& foreign = folder.foreign;
    if (!foreign.folder.empty())
        return (foreign.isFolder ? "the folder \"" + foreign.folder + "\" is not yours alone: "
                                 : "\"" + foreign.folder + "\" is not yours: ") +
               foreign.why;
    if (folder.error == 0) return {};
    const std::string at = "\"" + folder.failedAt + "\"";
    if (folder.error == ENOTDIR) return at + " is not a folder";
    if (folder.error == ENAMETOOLONG) return at + " is longer than the system takes";
    const char* step = folder.failedToMake ? " cannot be made: " : folder.error == EACCES ? " cannot be entered: "
                                                                                        : " cannot be opened: ";
    return at + step + std::strerror(folder.error);
}

std::string folderAdvice(const OwnFolder& folder, const char* variable) {
    const ForeignFolder& foreign = folder.foreign;
    const std::string own = std::string(variable) + " to a folder of your own that no other user may write to";
    if (foreign.folder.empty()) return "Set HOME to your own home folder, or " + own + ".";
    switch (foreign.fix) {
    case ForeignFolder::Fix::Commands: {
        std::string words = !foreign.isFolder ? "Remove it with this command, then start the game again:\n"
                            : foreign.commands.size() == 1
                                ? "Close it to other users with this command, then start the game again:\n"
                                : "Close it to other users with these commands, then start the game again:\n";
        for (const std::string& command : foreign.commands) words += "\n    " + command;
        return words;
    }
    case ForeignFolder::Fix::OwnersStart: return "Start the game as the user that folder belongs to, or set " + own + ".";
    case ForeignFolder::Fix::Planted:
        return "Set " + own + ", or ask the system's administrator to remove \"" + foreign.folder + "\".";
    case ForeignFolder::Fix::Administrator: break;
    }
    return "Set " + own + ", or ask the system's administrator to close \"" + foreign.folder + "\" to other users.";
}

}  // namespace platform
