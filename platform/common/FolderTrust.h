#pragma once
// Whether another user could change what the program keeps in a folder: the facts the check
// judges by, apart from the system's user and group lists, so that they can be judged alone.

#include <sys/types.h>

#include <string>
#include <vector>

namespace platform::detail {

// One entry of the system's user list.
struct Account {
    std::string name;
    uid_t uid = 0;
    gid_t group = 0;  // the primary group
};

// Whether a user other than user belongs to a group: one of its listed members (a name with no
// account counts as another user), or an account whose primary group it is.
bool othersInGroup(gid_t group, const std::vector<std::string>& listed, uid_t user,
                   const std::vector<Account>& accounts);

// "another user, \"name\" (user id N)", the name left out where the user list has none.
std::string anotherUser(uid_t uid);

}  // namespace platform::detail
