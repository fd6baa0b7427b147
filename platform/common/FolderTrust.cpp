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
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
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

AclWriters aclWriters(const void* bytes, size_t size, bool masked) {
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
        if (u16(at) == MASK) writers.maskPerm = u16(at + 2) & 7;
    if (masked) mask = writers.maskPerm;
    for (size_t at = 4; at < size; at += 8) {
        const unsigned tag = u16(at);
        const bool writes = (u16(at + 2) & mask & WRITE) != 0;
        switch (tag) {
        case USER_OBJ: writers.ownerPerm = u16(at + 2) & 7; break;
        case MASK: break;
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
// The tests' hooks, called with a folder's path just before the walk makes it or opens it.
using PathHook = std::function<void(const std::string&)>;
PathHook& beforeMake() {
    static PathHook hook;
    return hook;
}
PathHook& beforeEnter() {
    static PathHook hook;
    return hook;
}
}  // namespace

void setBeforeMakeHook(std::function<void(const std::string& path)> hook) { beforeMake() = std::move(hook); }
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

// How the access control tools name a user or a group in an entry: its name where they can
// read it back as that name only, else its id. A name of digits alone would be read as an id
// (another user's or group's), the tools split entries at "," and ":" and drop blanks at an
// entry's ends, and a byte of another character set may not survive the way to the player; so
// only the portable name characters (letters, digits, ".", "_", "-") and blanks between them
// are taken ("domain users" stays a name).
std::string entryName(const char* name, unsigned id) {
    const std::string text = name ? name : "";
    const bool digitsOnly = text.find_first_not_of("0123456789") == std::string::npos;
    const bool portable =
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._- ") == std::string::npos;
    if (digitsOnly || !portable || text.front() == ' ' || text.back() == ' ') return std::to_string(id);
    return text;
}
std::string userEntry(uid_t uid) {
    const passwd* p = getpwuid(uid);
    return "u:" + entryName(p ? p->pw_name : nullptr, uid);
}
std::string groupEntry(gid_t gid) {
    const group* g = getgrgid(gid);
    return "g:" + entryName(g ? g->gr_name : nullptr, gid);
}

// The length of the well-formed UTF-8 character at text[at]; 0 for a byte that begins none.
size_t utf8Length(const std::string& text, size_t at) {
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    if (lead < 0x80) return 1;
    const size_t length = lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3 : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) return 0;
    // Overlong forms and what lies beyond U+10FFFF or among the surrogates are no characters.
    const unsigned char second = static_cast<unsigned char>(text[at + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
        (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// A byte as an octal escape: "\351".
std::string octal(unsigned char byte) {
    return {'\\', char('0' + (byte >> 6)), char('0' + ((byte >> 3) & 7)), char('0' + (byte & 7))};
}

// A word as the shell reads it whatever it holds: in single quotes. Bytes that are no UTF-8
// character are written as the octal escapes of printf, run by the shell in their place
// ('caf'"$(printf '\351')"), so that a command reads the same in a message box (which shows
// only characters) as on standard error, and runs as it stands in any POSIX shell.
std::string shellQuoted(const std::string& word) {
    std::string out = "'";
    bool printed = false;  // inside "$(printf '...')"
    for (size_t at = 0; at < word.size();) {
        const size_t length = utf8Length(word, at);
        if (printed != (length == 0)) out += printed ? "')\"'" : "'\"$(printf '";
        printed = length == 0;
        if (printed) {
            out += octal(static_cast<unsigned char>(word[at++]));
            continue;
        }
        if (word[at] == '\'') out += "'\\''";
        else out.append(word, at, length);
        at += length;
    }
    return out + (printed ? "')\"''" : "'");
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

// Reads an attribute whole, however long, through get (shaped as getxattr): true with its
// bytes; false with errno where there is none or it cannot be read.
bool readWhole(const std::function<ssize_t(void*, size_t)>& get, std::vector<unsigned char>& bytes) {
    for (int attempt = 0;; ++attempt) {
        ssize_t size = get(nullptr, 0);
        if (size > 0) {
            bytes.resize(static_cast<size_t>(size));
            size = get(bytes.data(), bytes.size());
        }
        if (size >= 0) {
            bytes.resize(static_cast<size_t>(size));
            return true;
        }
        if (errno != ERANGE || attempt >= 8) return false;  // ERANGE: it grew between the two reads
    }
}

FolderAcl readAcl(int folder, const char* attribute) {
    // The folder is open as a path only; the attribute is read through a real opening where the
    // user may read the folder, else through the process's view of the open folder.
    const int readable = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const std::string viaProc = "/proc/self/fd/" + std::to_string(folder);
    FolderAcl acl;
    std::vector<unsigned char> bytes;
    if (readWhole([&](void* into, size_t size) {
            return readable >= 0 ? fgetxattr(readable, attribute, into, size) : getxattr(viaProc.c_str(), attribute, into, size);
        }, bytes)) {
        acl.state = FolderAcl::Read;
        acl.writers = detail::aclWriters(bytes.data(), bytes.size(), std::strcmp(attribute, "system.posix_acl_default") != 0);
    } else if (errno != ENODATA && errno != ENOTSUP) {  // else none, or a file system that keeps none
        acl.state = FolderAcl::Unreadable;
        acl.error = errno;
    }
    if (readable >= 0) close(readable);
    return acl;
}

// Takes away what a folder the walk has just made (open as a path only) inherited from its
// parent's default access control list: made for the user alone, it stays so, and so does what
// is made in it.
void dropInheritedAcl(int folder) {
    const int fd = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    dropInheritedAccess(fd);
    close(fd);
}

// "rwx" without the write permission, as setfacl takes it.
std::string withoutWrite(unsigned perm) {
    return std::string(perm & 4 ? "r" : "-") + "-" + (perm & 1 ? "x" : "-");
}

// ---- Judging one folder -----------------------------------------------------------------------

// Every reason another user could change what is kept in a folder of the user's or root's, and
// what closes each. The reasons are told as two clauses at most, each once: who may write to the
// folder, and who may write to what is made in it, each followed by every way they may.
class Causes {
public:
    explicit Causes(uid_t me) : m_me(me) {}

    // The folder's mode and access control list: who may write to it. A list that cannot be
    // judged counts as letting anyone; the mode is judged all the same.
    void judgeAccess(int folder, const struct stat& st) {
        const FolderAcl acl = readAcl(folder, "system.posix_acl_access");
        const bool known = !unknown(acl, "", m_access);
        if (st.st_mode & S_IWOTH) {
            m_access.push_back("its mode lets everyone");
            m_closeOthers = true;
        }
        // With an access control list the group bits of the mode are its mask: the owning
        // group's own entry says what that group may do.
        const bool listed = known && acl.state == FolderAcl::Read;
        const bool groupWrites = listed ? acl.writers.owningGroup : (st.st_mode & S_IWGRP) != 0;
        if (groupWrites)
            if (const std::vector<std::string> others = othersInGroup(st.st_gid, m_me); !others.empty()) {
                m_access.push_back("its group " + groupName(st.st_gid) + " may, and has other users in it " +
                                   listOf(others));
                m_closeGroup = true;
            }
        if (listed) judgeNamed(acl.writers, "", m_access, m_accessEntries);
    }

    // The default list, which every file and folder made in the folder inherits. Its entries
    // count whatever its mask: the mask of what is made follows the mode it is given, and a
    // file's mode set anew (as a replaced file takes its old one) opens them.
    void judgeDefault(int folder, const struct stat& st) {
        const FolderAcl acl = readAcl(folder, "system.posix_acl_default");
        if (unknown(acl, "default ", m_default) || acl.state != FolderAcl::Read) return;  // none, or told
        if (acl.writers.others) {
            m_default.push_back("its default access control list lets everyone");
            m_defaultModes.push_back("o::" + withoutWrite(acl.writers.othersPerm));
        }
        if (acl.writers.owningGroup)
            if (const std::vector<std::string> others = othersInGroup(st.st_gid, m_me); !others.empty()) {
                m_default.push_back("its default access control list lets its group " + groupName(st.st_gid) +
                                    ", which has other users in it " + listOf(others));
                m_defaultModes.push_back("g::" + withoutWrite(acl.writers.owningGroupPerm));
            }
        judgeNamed(acl.writers, "default ", m_default, m_defaultEntries);
    }

    bool any() const { return !m_access.empty() || !m_default.empty(); }
    // "other users may write to it: <way>; <way>. Other users may also write to what is made
    // in it: <way>"
    std::string why() const {
        std::string text;
        if (!m_access.empty()) text = "other users may write to it: " + joined(m_access, "; ");
        if (!m_default.empty())
            text += (text.empty() ? "other users may" : ". Other users may also") + std::string(" write to what is made in it: ") +
                    joined(m_default, "; ");
        return text;
    }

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
    // A list that cannot be read, or is not one this program knows, counts as letting anyone
    // (nothing more of it is judged); true when so.
    bool unknown(const FolderAcl& acl, const std::string& kind, std::vector<std::string>& ways) {
        if (acl.state == FolderAcl::Unreadable) {
            ways.push_back("its " + kind + "access control list cannot be read (" + std::strerror(acl.error) +
                           "), so it may let anyone");
            m_readRight = true;
            return true;
        }
        if (acl.state == FolderAcl::Read && !acl.writers.readable) {
            ways.push_back("its " + kind + "access control list is not one the game can read, so it may let anyone");
            m_removeAll = true;
            return true;
        }
        return false;
    }

    // The named users and groups of a list who may write.
    void judgeNamed(const detail::AclWriters& writers, const std::string& kind, std::vector<std::string>& ways,
                    std::vector<std::string>& entries) {
        for (uid_t uid : writers.users) {
            if (uid == m_me || uid == 0) continue;
            ways.push_back("an entry of its " + kind + "access control list lets " + detail::anotherUser(uid));
            entries.push_back(userEntry(uid));
        }
        for (gid_t gid : writers.groups) {
            if (const std::vector<std::string> others = othersInGroup(gid, m_me); !others.empty()) {
                ways.push_back("an entry of its " + kind + "access control list lets the group " + groupName(gid) +
                               ", which has other users in it " + listOf(others));
                entries.push_back(groupEntry(gid));
            }
        }
    }

    uid_t m_me;
    std::vector<std::string> m_access, m_default;  // the ways other users may write to it, to what is made in it
    std::vector<std::string> m_accessEntries, m_defaultEntries, m_defaultModes;
    bool m_closeOthers = false, m_closeGroup = false, m_readRight = false, m_removeAll = false;
};

ForeignFolder atFault(const std::string& folder, const std::string& why, std::vector<std::string> commands,
                      ForeignFolder::Fix fix) {
    ForeignFolder foreign;
    foreign.folder = folder;
    foreign.why = why;
    foreign.commands = std::move(commands);
    foreign.fix = fix;
    return foreign;
}

// A folder of another user's: only they may keep files there.
ForeignFolder theirs(const std::string& path, uid_t owner) {
    return atFault(path, "it belongs to " + detail::anotherUser(owner), {}, ForeignFolder::Fix::OwnersStart);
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
    if (st.st_uid == me) return atFault(path, causes.why(), causes.commands(path), ForeignFolder::Fix::Commands);
    return atFault(path, causes.why(), {}, ForeignFolder::Fix::Administrator);
}

// What another user put at a name in a sticky folder: they may replace it at any time.
ForeignFolder planted(const struct stat& st, const std::string& at, const struct stat& sticky, uid_t me) {
    if (S_ISDIR(st.st_mode)) return theirs(at, st.st_uid);
    ForeignFolder foreign = atFault(at,
                                    std::string("it is ") + (S_ISLNK(st.st_mode) ? "a link" : "a file") + " put there by " +
                                        detail::anotherUser(st.st_uid),
                                    {}, ForeignFolder::Fix::Planted);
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
        if (refused()) return m_result;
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
            if (name.size() > NAME_MAX) {
                m_result.longName = name;
                return fail(ENAMETOOLONG, path);
            }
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
            // Nothing is made on a way that is refused.
            return m_make && !refused() ? makeMissing(name, at) : stopAtMissing(name);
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
        m_lastLink = at;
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

    // Looked only (or refused already): what is still to be made holds no link, so ".." there
    // only undoes a name.
    bool stopAtMissing(const std::string& name) {
        m_result.missing = !refused();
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
            // A folder only open to others is walked on, so that one refusal tells every
            // folder at fault on the way; past anything else nothing more can be judged.
            const bool onlyOpen = foreign->fix == ForeignFolder::Fix::Commands || foreign->fix == ForeignFolder::Fix::Administrator;
            refuse(*foreign);
            if (!onlyOpen) {
                close(next);
                return false;
            }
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
    // Records a folder at fault (false, for the caller to return where the walk ends there).
    bool refuse(ForeignFolder foreign) {
        if (!m_lastLink.empty() && m_lastLink != foreign.folder) foreign.via = m_lastLink;
        if (refused()) m_result.further.push_back(std::move(foreign));
        else m_result.foreign = std::move(foreign);
        return false;
    }
    bool refused() const { return !m_result.foreign.folder.empty(); }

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
    std::string m_lastLink;  // the link followed last, as reached ("/a/link")
    std::string m_madeName;  // the name just made in the current folder, until it is entered
    bool m_madeLast = false;  // the folder reached was made by this walk
};

}  // namespace

namespace detail {
OwnFolder openOwnFolderAs(const std::string& path, bool make, uid_t user) { return Walk(make, user).run(path); }
}  // namespace detail

OwnFolder openOwnFolder(const std::string& path, bool make) { return detail::openOwnFolderAs(path, make, geteuid()); }

void dropInheritedAccess(int fd) {
    fremovexattr(fd, "system.posix_acl_default");  // a folder's; a file has none
    std::vector<unsigned char> bytes;
    const bool listed = readWhole([fd](void* into, size_t size) { return fgetxattr(fd, "system.posix_acl_access", into, size); },
                                  bytes);
    struct stat st {};
    if (!listed || fstat(fd, &st) != 0) return;  // no list (or none kept here): the mode says it all already
    // Without the list the group bits are the owning group's own again: each class keeps what
    // the list gave it (the owning group within the mask); a list not known keeps the owner's.
    const detail::AclWriters list = detail::aclWriters(bytes.data(), bytes.size());
    const mode_t mode = list.readable ? mode_t(list.ownerPerm << 6 | (list.owningGroupPerm & list.maskPerm) << 3 | list.othersPerm)
                                      : st.st_mode & 0700;
    if (fremovexattr(fd, "system.posix_acl_access") == 0) fchmod(fd, (st.st_mode & 07000) | mode);
}

namespace {

// ---- The words ---------------------------------------------------------------------------------

// A path in quotes, as the words show it: a byte that is no UTF-8 character is written as its
// octal escape ("\351", as ls -b writes it), which a message box shows as standard error does.
std::string quotedPath(const std::string& path) {
    std::string shown = "\"";
    for (size_t at = 0; at < path.size();) {
        const size_t length = utf8Length(path, at);
        if (length == 0) {
            shown += octal(static_cast<unsigned char>(path[at++]));
            continue;
        }
        shown.append(path, at, length);
        at += length;
    }
    return shown + "\"";
}

std::string problemOf(const ForeignFolder& foreign) {
    std::string at = quotedPath(foreign.folder);
    if (!foreign.via.empty()) at += " (reached through the link " + quotedPath(foreign.via) + ")";
    return (foreign.isFolder ? "the folder " + at + " is not yours alone: " : at + " is not yours: ") + foreign.why;
}

std::string failureOf(const OwnFolder& folder) {
    if (folder.error == 0) return {};
    const std::string at = quotedPath(folder.failedAt);
    if (folder.error == ENOTDIR) return at + " is not a folder";
    if (folder.error == ENAMETOOLONG)
        return folder.longName.empty() ? at + " is longer than the system takes"
                                       : "the name " + quotedPath(folder.longName) + " is longer than the system takes (" +
                                             std::to_string(NAME_MAX) + " bytes at most)";
    const char* step = folder.failedToMake ? " cannot be made: " : folder.error == EACCES ? " cannot be entered: "
                                                                                        : " cannot be opened: ";
    return at + step + std::strerror(folder.error);
}

// Every folder at fault on a walk's way, in the order met.
std::vector<const ForeignFolder*> faultsOf(const OwnFolder& folder) {
    std::vector<const ForeignFolder*> list;
    if (!folder.foreign.folder.empty()) list.push_back(&folder.foreign);
    for (const ForeignFolder& more : folder.further) list.push_back(&more);
    return list;
}

// A sentence's first letter made a capital.
std::string sentence(std::string text) {
    if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    return text;
}

// "A", "A and B", "A, B and C"
std::string spoken(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) text += (i == 0 ? "" : i + 1 == items.size() ? " and " : ", ") + items[i];
    return text;
}

void addOnce(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) list.push_back(item);
}

// "XDG_DATA_HOME to a folder of your own", "XDG_DATA_HOME and XDG_CONFIG_HOME to folders of your
// own", then what the folders must be.
std::string ownFolders(const std::vector<std::string>& variables, const std::string& such) {
    return spoken(variables) + (variables.size() == 1 ? " to a folder of your own " : " to folders of your own ") + such;
}
const char* const kClosed = "that no other user may write to";

// The folder a variable's base comes from HOME: the variable names no absolute folder.
bool fromHome(const char* variable) {
    const char* value = std::getenv(variable);
    return !(value && value[0] == '/');
}

// $HOME when it names another folder than the user's home in the user list (left so by a
// change of user that kept the environment); empty when it is the user's own, or not set.
std::string foreignHome(std::string* own) {
    const char* home = std::getenv("HOME");
    const passwd* p = getpwuid(geteuid());
    if (!home || home[0] != '/' || !p || !p->pw_dir || p->pw_dir[0] != '/') return {};
    struct stat a {}, b {};
    if (std::string(home) == p->pw_dir ||
        (stat(home, &a) == 0 && stat(p->pw_dir, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino))
        return {};
    *own = p->pw_dir;
    return home;
}

}  // namespace

std::string folderProblem(const OwnFolder& folder) {
    std::vector<std::string> problems;
    for (const ForeignFolder* foreign : faultsOf(folder)) problems.push_back(problemOf(*foreign));
    if (const std::string failure = failureOf(folder); !failure.empty()) problems.push_back(failure);
    return joined(problems, "; ");
}

std::string foldersRefusal(const std::vector<NeededFolder>& folders) {
    // What may be done where no command helps: a sentence that ends in "set " and the variables
    // of every needed folder that meets the fault (key: the folder at fault, or the failure).
    struct OtherFix {
        std::string key, lead, such;
        std::vector<std::string> variables;
    };
    std::vector<OtherFix> otherFixes;
    auto fixBy = [&](const std::string& key, const std::string& lead, const char* variable, const std::string& such) {
        auto it = std::find_if(otherFixes.begin(), otherFixes.end(), [&](const OtherFix& fix) { return fix.key == key; });
        if (it == otherFixes.end()) it = otherFixes.insert(otherFixes.end(), OtherFix{key, lead, such, {}});
        addOnce(it->variables, variable);
    };
    std::vector<std::string> refusedPaths, problems, noHome, commands, told, closed;
    bool foreignMet = false, removes = false, closes = false;
    std::string ownHome;
    const std::string strangeHome = foreignHome(&ownHome);
    const std::string homeIsNotYours =
        strangeHome.empty() ? std::string()
                            : "HOME is " + quotedPath(strangeHome) + ", which is not your home folder (" + quotedPath(ownHome) +
                                  " is), and the game keeps its files under it: ";
    for (const NeededFolder& needed : folders) {
        if (needed.path.empty()) {
            addOnce(noHome, needed.variable);
            continue;
        }
        const OwnFolder& walk = needed.walk;
        const std::vector<const ForeignFolder*> faults = faultsOf(walk);
        const std::string failure = failureOf(walk);
        const size_t longest = walk.path.size() + 1 + needed.room;
        const bool tooLong = (walk.fd >= 0 || walk.missing) && faults.empty() && longest >= PATH_MAX;
        if (faults.empty() && failure.empty() && !tooLong) continue;
        refusedPaths.push_back(quotedPath(needed.path));
        // HOME names another user's home: that is what to mend where the folder is found under it.
        const bool homeAtFault = fromHome(needed.variable) && !strangeHome.empty();
        for (const ForeignFolder* foreign : faults) {
            foreignMet = true;
            const std::string at = quotedPath(foreign->folder);
            if (std::find(told.begin(), told.end(), foreign->folder) == told.end()) {
                told.push_back(foreign->folder);
                problems.push_back(sentence(problemOf(*foreign)) + ".");
            }
            switch (foreign->fix) {
            case ForeignFolder::Fix::Commands:
                for (const std::string& command : foreign->commands) addOnce(commands, command);
                (foreign->isFolder ? closes : removes) = true;
                if (foreign->isFolder) addOnce(closed, foreign->folder);
                break;
            case ForeignFolder::Fix::OwnersStart:
                if (homeAtFault)
                    fixBy(foreign->folder,
                          homeIsNotYours + "start the game with HOME set to your own home folder (as \"su -l\" and "
                                           "\"sudo -H\" do), or set ",
                          needed.variable, kClosed);
                else
                    fixBy(foreign->folder, "Start the game as the user " + at + " belongs to, or set ", needed.variable, kClosed);
                break;
            case ForeignFolder::Fix::Planted:
                fixBy(foreign->folder, "Ask the system's administrator to remove " + at + ", or set ", needed.variable, kClosed);
                break;
            case ForeignFolder::Fix::Administrator:
                fixBy(foreign->folder, "Ask the system's administrator to close " + at + " to other users, or set ",
                      needed.variable, kClosed);
                break;
            }
        }
        if (!failure.empty()) {
            addOnce(problems, sentence(failure) + ".");
            if (homeAtFault) fixBy("HOME", homeIsNotYours + "set HOME to your own home folder, or set ", needed.variable, kClosed);
            else fixBy("failed", "Set ", needed.variable, kClosed);
        }
        if (tooLong) {
            problems.push_back("The paths of the game's files in " + quotedPath(walk.path) + " would be up to " +
                               std::to_string(longest) + " characters long, and the system takes " +
                               std::to_string(PATH_MAX - 1) + " at most.");
            fixBy("long", "Set ", needed.variable, std::string("with a shorter path, ") + kClosed);
        }
    }
    if (refusedPaths.empty() && noHome.empty()) return {};

    std::string text;
    if (!noHome.empty())
        text += "The game has no folder to keep its files in: HOME is not set, and the user list gives no home folder "
                "for your user.";
    if (!refusedPaths.empty()) {
        // One problem goes on the line; several, one on each line.
        const char* between = problems.size() == 1 ? " " : "\n";
        text += std::string(text.empty() ? "" : " ") + "The game cannot keep its files in " +
                joined(refusedPaths, " nor in ") + (foreignMet ? ": another user could change or replace them there." : ":") +
                between + joined(problems, between);
    }
    text += refusedPaths.empty() ? " Nothing was written." : problems.size() == 1 ? " Nothing was written there."
                                                                                 : "\nNothing was written there.";
    if (!noHome.empty()) text += "\n\nSet HOME to your own home folder, or " + ownFolders(noHome, kClosed) + ".";
    for (const OtherFix& fix : otherFixes) text += "\n\n" + fix.lead + ownFolders(fix.variables, fix.such) + ".";
    if (!commands.empty()) {
        const std::string lead = closes && removes ? "Run these commands"
                                 : removes         ? (commands.size() == 1 ? "Remove it with this command"
                                                                           : "Remove them with these commands")
                                 : commands.size() == 1 ? "Close it to other users with this command"
                                                        : std::string(closed.size() == 1 ? "Close it" : "Close them") +
                                                              " to other users with these commands";
        text += "\n\n" + lead + ", then start the game again:\n";
        for (const std::string& command : commands) text += "\n    " + command;
    }
    return text + "\n";
}

}  // namespace platform
