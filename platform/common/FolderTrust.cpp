#include "platform/common/FolderTrust.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform {

namespace detail {

bool othersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                   const std::vector<Account>& accounts) {
    for (const std::string& name : listed) {
        const bool someoneElse = std::none_of(accounts.begin(), accounts.end(), [&](const Account& a) {
            return a.name == name && a.uid == user;
        });
        if (someoneElse) return true;
    }
    return std::any_of(accounts.begin(), accounts.end(),
                       [&](const Account& a) { return a.group == group && a.uid != user; });
}

std::string anotherUser(uid_t uid) {
    const passwd* p = getpwuid(uid);
    const std::string name = p && p->pw_name ? ", \"" + std::string(p->pw_name) + "\"" : std::string();
    return "another user" + name + " (user id " + std::to_string(uid) + ")";
}

}  // namespace detail

namespace {

// The system's lists, read only when a folder on the way is open to its group.
bool groupHasOthers(gid_t gid) {
    std::vector<std::string> listed;
    if (const group* g = getgrgid(gid))
        for (char** member = g->gr_mem; member && *member; ++member) listed.emplace_back(*member);
    std::vector<detail::Account> accounts;
    setpwent();
    while (const passwd* p = getpwent()) accounts.push_back({p->pw_name ? p->pw_name : "", p->pw_uid, p->pw_gid});
    endpwent();
    return detail::othersInGroup(gid, listed, geteuid(), accounts);
}

std::string groupName(gid_t gid) {
    const group* g = getgrgid(gid);
    return g && g->gr_name ? "\"" + std::string(g->gr_name) + "\"" : "with id " + std::to_string(gid);
}

// Why another user could change what is kept in the folder st describes; empty when nobody can.
// place: the folder the files go in, where a sticky bit does not help (others could take a name
// before the program does).
std::string judge(const struct stat& st, bool place) {
    if (st.st_uid != geteuid() && st.st_uid != 0) return "it belongs to " + detail::anotherUser(st.st_uid);
    const bool sticky = !place && (st.st_mode & S_ISVTX);
    if (sticky) return {};
    if (st.st_mode & S_IWOTH) return "other users may write to it";
    if ((st.st_mode & S_IWGRP) && groupHasOthers(st.st_gid))
        return "other users may write to it: its group " + groupName(st.st_gid) + " may, and has other users in it";
    return {};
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

std::string parentOf(const std::string& folder) {
    const size_t slash = folder.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : folder.substr(0, slash);
}

}  // namespace

ForeignFolder foreignFolderOn(const std::string& path) {
    // The names still to walk, the next one last; current is a real folder already judged.
    std::vector<std::string> pending = partsOf(path);
    std::reverse(pending.begin(), pending.end());
    std::string current = "/";
    struct stat st {};
    if (lstat("/", &st) == 0) {
        if (std::string why = judge(st, pending.empty()); !why.empty()) return {"/", why};
    }
    int links = 0;
    auto isLast = [&] {
        return std::all_of(pending.begin(), pending.end(), [](const std::string& p) { return p == "."; });
    };
    while (!pending.empty()) {
        const std::string part = pending.back();
        pending.pop_back();
        if (part == ".") continue;
        if (part == "..") {
            current = parentOf(current);
            continue;
        }
        const std::string next = current == "/" ? "/" + part : current + "/" + part;
        if (lstat(next.c_str(), &st) != 0) return {};
        if (S_ISLNK(st.st_mode)) {
            // Where it leads is walked like the rest: from the root, or from the link's folder.
            char target[4096];
            const ssize_t n = readlink(next.c_str(), target, sizeof target);
            if (n <= 0 || static_cast<size_t>(n) >= sizeof target || ++links > 40) return {};
            const std::string to(target, static_cast<size_t>(n));
            std::vector<std::string> more = partsOf(to);
            pending.insert(pending.end(), more.rbegin(), more.rend());
            if (to[0] == '/') current = "/";
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return {};
        if (std::string why = judge(st, isLast()); !why.empty()) return {next, why};
        current = next;
    }
    return {};
}

}  // namespace platform
