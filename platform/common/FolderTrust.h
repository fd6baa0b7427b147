#pragma once
// Whether another user could change what the program keeps in a folder: the facts the check
// judges by, apart from the system's user and group lists and the folders themselves, so that
// they can be judged alone. The rules themselves are stated in platform/Platform.h, beside
// openOwnFolder.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace platform::detail {

// One entry of the system's user list.
struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t group = 0;  // the primary group
};

// The user id of an account name; none where the name has no account.
using AccountLookup = std::function<std::optional<uid_t>(const std::string& name)>;
// The system's whole account list, asked for only when the listed members do not tell enough.
using AccountList = std::function<const std::vector<Account>&()>;

// Up to enough users other than user and root who belong to a group, by name: its listed
// members first (each looked up by name, as the list of all accounts may leave out accounts of
// a directory service; a name with no account counts as another user), then the accounts whose
// primary group it is. Empty when the group is the user's alone (or root's). Stops once enough
// are found: a group of thousands costs no more than the few names a refusal shows.
std::vector<std::string> otherUsersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                                           const AccountLookup& uidOf, const AccountList& accounts, size_t enough);

// Who may write by an access control list (the bytes of the attribute
// "system.posix_acl_access" or "system.posix_acl_default"), its mask applied when masked: the
// owning group's entry, the named users and groups, and others. Users and groups are those of
// the entries, whoever they are.
struct AclWriters {
    bool readable = true;      // false: not an access control list this program knows
    bool owningGroup = false;  // the owning group's entry may write
    bool others = false;       // the entry for everyone else may write
    unsigned owningGroupPerm = 0, othersPerm = 0;  // those two entries' own permissions (rwx: 7)
    unsigned ownerPerm = 0, maskPerm = 7;           // the owner's and the mask's (none: 7)
    std::vector<uid_t> users;
    std::vector<gid_t> groups;
};
AclWriters aclWriters(const void* bytes, size_t size, bool masked = true);

// "another user, \"name\" (user id N)", the name left out where the user list has none.
std::string anotherUser(uid_t uid);

// openOwnFolder for the user with the given id (tests judge folders of root's as an ordinary
// user would, and as root).
OwnFolder openOwnFolderAs(const std::string& path, bool make, uid_t user);

// Called with the path of each folder just before the walk makes it; tests make what another
// user could make in that moment. Null: none.
void setBeforeMakeHook(std::function<void(const std::string& path)> hook);
// Called with the path of each folder just before the walk opens it; tests put a link in its
// place in that moment. Null: none.
void setBeforeEnterHook(std::function<void(const std::string& path)> hook);

}  // namespace platform::detail
