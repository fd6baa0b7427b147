#pragma once
// Whether another user could change what the program keeps in a folder: the facts the check
// judges by, apart from the system's user and group lists and the folders themselves, so that
// they can be judged alone.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::detail {

// One entry of the system's user list.
struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t group = 0;  // the primary group
};

// The user id of an account name; none where the name has no account.
using AccountLookup = std::function<std::optional<uid_t>(const std::string& name)>;

// The users other than user who belong to a group, by name: its listed members (each looked up
// by name, as the list of all accounts may leave out accounts of a directory service; a name
// with no account counts as another user), then the accounts of that list whose primary group
// it is. Empty when the group is the user's alone.
std::vector<std::string> otherUsersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                                           const AccountLookup& uidOf, const std::vector<Account>& accounts);

// Who may write to a folder by its access control list (the bytes of the attribute
// "system.posix_acl_access"), its mask applied: the owning group's entry, and the named users
// and groups. Users and groups are those of the entries, whoever they are.
struct AclWriters {
    bool readable = true;      // false: not an access control list this program knows
    bool owningGroup = false;  // the owning group's entry may write
    std::vector<uid_t> users;
    std::vector<gid_t> groups;
};
AclWriters aclWriters(const void* bytes, size_t size);

// "another user, \"name\" (user id N)", the name left out where the user list has none.
std::string anotherUser(uid_t uid);

// Called with the path of each folder just before the walk makes it; tests make what another
// user could make in that moment. Null: none.
void setBeforeMakeHook(std::function<void(const std::string& path)> hook);

}  // namespace platform::detail
