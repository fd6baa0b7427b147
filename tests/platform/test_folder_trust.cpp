// Whether a folder is the user's own: nobody but the user (or root) can change it or any
// folder on its way, links followed; and the walk that makes such folders, judging each as it
// is made.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/FolderTrust.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"

namespace {

namespace fs = std::filesystem;
using platform::detail::Account;

constexpr uid_t kNobody = 65534;

TEST(FolderTrust, AGroupHasOtherUsersWhenItListsThemOrIsTheirPrimaryGroup) {
    const uid_t me = 1000;
    // The whole account list; "dir-user" is an account of a directory service that the list
    // leaves out, found only when looked up by name.
    const std::vector<Account> accounts = {{"me", me, 1000}, {"alias-of-me", me, 1000}, {"sam", 1001, 1001},
                                           {"kim", 1002, 100}, {"root", 0, 0},          {"toor", 0, 0}};
    const std::map<std::string, uid_t> byName = {{"me", me},     {"alias-of-me", me}, {"sam", 1001},  {"kim", 1002},
                                                 {"root", 0},    {"toor", 0},         {"dir-user", me}, {"dir-other", 1003}};
    const platform::detail::AccountLookup lookup = [&](const std::string& name) -> std::optional<uid_t> {
        auto it = byName.find(name);
        return it == byName.end() ? std::nullopt : std::optional<uid_t>(it->second);
    };
    const platform::detail::AccountList all = [&]() -> const std::vector<Account>& { return accounts; };
    const struct Case {
        const char* what;
        gid_t group;
        std::vector<std::string> listed;
        std::vector<std::string> others;
    } cases[] = {
        {"the user's private group, nobody listed", 1000, {}, {}},
        {"the user's private group, listing the user", 1000, {"me"}, {}},
        {"a group listing the user under another name of the user's", 1000, {"alias-of-me"}, {}},
        {"a group listing the user, who is missing from the account list", 5000, {"dir-user"}, {}},
        {"a group the user shares with a listed member", 1000, {"me", "sam"}, {"sam"}},
        {"a group listing another user only", 1234, {"sam"}, {"sam"}},
        {"a group listing another user missing from the account list", 1234, {"dir-other"}, {"dir-other"}},
        {"another user's primary group, nobody listed", 100, {}, {"kim"}},
        {"another user's primary group, listing them too", 100, {"kim"}, {"kim"}},
        {"a group listing a name with no account", 1234, {"ghost"}, {"ghost"}},
        {"a group nobody has", 1234, {}, {}},
        {"root's group, root its only member: root is never another user", 0, {"root"}, {}},
        {"root's group, listing the user and root's second name", 0, {"me", "toor"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::detail::otherUsersInGroup(c.group, c.listed, me, lookup, all, 4), c.others);
    }
}

// A refusal needs a few names only: a group of thousands is looked through until enough other
// users are found, and the list of all accounts is not read where the listed members tell.
TEST(FolderTrust, AGroupOfManyMembersIsLookedThroughOnlyUntilEnoughAreFound) {
    std::vector<std::string> listed;
    for (int i = 0; i < 20000; ++i) listed.push_back("member" + std::to_string(i));
    size_t lookups = 0, listsRead = 0;
    const std::vector<Account> accounts = {{"extra", 7, 1234}};
    const platform::detail::AccountLookup lookup = [&](const std::string& name) -> std::optional<uid_t> {
        ++lookups;
        return name == "member0" ? 1000u : 2000u + uid_t(name.size());  // the user first, then others
    };
    const platform::detail::AccountList all = [&]() -> const std::vector<Account>& {
        ++listsRead;
        return accounts;
    };
    const std::vector<std::string> others = platform::detail::otherUsersInGroup(1234, listed, 1000, lookup, all, 4);
    EXPECT_EQ(others, (std::vector<std::string>{"member1", "member2", "member3", "member4"}));
    EXPECT_EQ(lookups, 5u);
    EXPECT_EQ(listsRead, 0u);
    // Too few listed: the primary members count too.
    lookups = 0;
    EXPECT_EQ(platform::detail::otherUsersInGroup(1234, {"member0", "member1"}, 1000, lookup, all, 4),
              (std::vector<std::string>{"member1", "extra"}));
    EXPECT_EQ(listsRead, 1u);
}

// An access control list's attribute as the kernel stores it.
struct AclEntry {
    uint16_t tag;  // 1 owner, 2 named user, 4 owning group, 8 named group, 16 mask, 32 others
    uint16_t perm;
    uint32_t id;
};
std::string aclBytes(const std::vector<AclEntry>& entries, uint32_t version = 2) {
    std::string bytes;
    auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(version, 4);
    for (const AclEntry& e : entries) {
        put(e.tag, 2);
        put(e.perm, 2);
        put(e.id, 4);
    }
    return bytes;
}
constexpr uint32_t kNoId = 0xFFFFFFFF;

TEST(FolderTrust, WhoMayWriteIsReadFromTheAccessControlListWithItsMask) {
    const struct Case {
        const char* what;
        std::string bytes;
        bool readable, owningGroup;
        std::vector<uid_t> users;
        std::vector<gid_t> groups;
    } cases[] = {
        {"a named user who may write", aclBytes({{1, 7, kNoId}, {2, 7, 1001}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}}),
         true, false, {1001}, {}},
        {"a named user the mask keeps from writing",
         aclBytes({{1, 7, kNoId}, {2, 7, 1001}, {4, 7, kNoId}, {16, 5, kNoId}, {32, 5, kNoId}}), true, false, {}, {}},
        {"a named user who may only read", aclBytes({{1, 7, kNoId}, {2, 5, 1001}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}}),
         true, false, {}, {}},
        {"a named group and the owning group who may write",
         aclBytes({{1, 7, kNoId}, {4, 7, kNoId}, {8, 6, 300}, {16, 7, kNoId}, {32, 0, kNoId}}), true, true, {}, {300}},
        {"the owning group's own entry, the mask last",
         aclBytes({{1, 7, kNoId}, {4, 3, kNoId}, {32, 0, kNoId}, {16, 2, kNoId}}), true, true, {}, {}},
        {"another version", aclBytes({{1, 7, kNoId}}, 3), false, false, {}, {}},
        {"cut off", aclBytes({{1, 7, kNoId}, {2, 7, 1001}}).substr(0, 17), false, false, {}, {}},
        {"an entry of a kind unknown", aclBytes({{1, 7, kNoId}, {64, 7, 1}}), false, false, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::detail::AclWriters w = platform::detail::aclWriters(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(w.readable, c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(w.owningGroup, c.owningGroup);
        EXPECT_EQ(w.users, c.users);
        EXPECT_EQ(w.groups, c.groups);
    }
}

// A relative value would name folders wherever the game happens to be started.
TEST(FolderTrust, RelativeHomeAndXdgFoldersAreIgnored) {
    const char* savedHome = getenv("HOME");
    const char* savedData = getenv("XDG_DATA_HOME");
    const std::string home = savedHome ? savedHome : "", data = savedData ? savedData : "";
    const passwd* account = getpwuid(getuid());
    ASSERT_TRUE(account && account->pw_dir);
    const std::string accountHome = account->pw_dir;
    setenv("HOME", "rel", 1);
    setenv("XDG_DATA_HOME", "rel/share", 1);
    EXPECT_EQ(platform::xdgBaseFolder("XDG_DATA_HOME", "/.local/share"), accountHome + "/.local/share");
    setenv("HOME", "/home/someone", 1);
    EXPECT_EQ(platform::xdgBaseFolder("XDG_DATA_HOME", "/.local/share"), "/home/someone/.local/share");
    savedHome ? (void)setenv("HOME", home.c_str(), 1) : (void)unsetenv("HOME");
    savedData ? (void)setenv("XDG_DATA_HOME", data.c_str(), 1) : (void)unsetenv("XDG_DATA_HOME");

    const platform::OwnFolder walked = platform::openOwnFolder("rel/share/game", true);
    EXPECT_EQ(walked.fd, -1);
    EXPECT_EQ(walked.error, EINVAL);
    EXPECT_FALSE(fs::exists("rel")) << "a relative path was walked";
}

// The user a test judges folders for: an ordinary user, whatever runs the tests (root), so that
// what only root may do (close a folder of root's) is told apart from what the user may do.
constexpr uid_t kMe = 4242;

// Real folders made as root, given to the judged user or to the user "nobody".
class FolderTrustOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rw-trust-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        platform::detail::setBeforeMakeHook(nullptr);
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path folder(const std::string& name, mode_t mode, uid_t owner = kMe, gid_t group = kMe) {
        const fs::path path = root / name;
        fs::create_directories(path);
        EXPECT_EQ(chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }
    // Gives the folder an access control list (the default one, with inherited); false where
    // the file system keeps none.
    bool giveAcl(const fs::path& path, const std::vector<AclEntry>& entries, bool inherited = false) {
        const std::string bytes = aclBytes(entries);
        const char* name = inherited ? "system.posix_acl_default" : "system.posix_acl_access";
        if (setxattr(path.c_str(), name, bytes.data(), bytes.size(), 0) == 0) return true;
        EXPECT_TRUE(errno == ENOTSUP || errno == EOPNOTSUPP) << std::strerror(errno);
        aclMissing = true;
        return false;
    }
    // Every entry below root, without following links, with its owner.
    std::string listing() {
        std::string out;
        for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
            struct stat st {};
            lstat(it->path().c_str(), &st);
            out += it->path().lexically_relative(root).string() + " " + std::to_string(st.st_uid) + "\n";
        }
        return out;
    }
    fs::path root;
    bool aclMissing = false;
};

TEST_F(FolderTrustOnDisk, AFolderIsTheUsersOwnOnlyWhenNoOtherUserCanChangeItsWay) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    using Fix = platform::ForeignFolder::Fix;
    const std::string theirs = "it belongs to another user, \"nobody\" (user id 65534)";
    const std::string open = "other users may write to it";
    const std::string byEntry = "an entry of its access control list lets another user, \"nobody\" (user id 65534)";
    struct Case {
        const char* what;
        std::function<fs::path()> make;  // the place judged
        std::string foreign;             // relative to root; empty: none
        std::string why;                 // part of the reason
        std::vector<std::string> commands;  // what closes it, each before the quoted path of foreign
        Fix fix = Fix::Commands;
    };
    const Case cases[] = {
        {"the user's own folders, a missing one below", [&] { return folder("mine/data", 0700) / "game"; }, "", "", {}},
        {"in a folder of another user", [&] { return folder("theirs", 0755, kNobody) / "data"; }, "theirs", theirs, {},
         Fix::OwnersStart},
        {"a folder of the user's, closed to all, inside one of another user's",
         [&] {
             folder("theirs", 0755, kNobody);
             return folder("theirs/mine", 0700);
         },
         "theirs", theirs, {}, Fix::OwnersStart},
        {"a folder anyone may write to on the way", [&] { return folder("open", 0777) / "data"; }, "open", open,
         {"chmod go-w"}},
        {"a folder of root's anyone may write to: only root can close it", [&] { return folder("open", 0777, 0, 0) / "data"; },
         "open", open, {}, Fix::Administrator},
        {"a sticky folder anyone may write to on the way", [&] { return folder("tmp", 01777, 0, 0) / "data"; }, "", "", {}},
        {"a sticky folder anyone may write to as the place", [&] { return folder("tmp", 01777); }, "tmp", open,
         {"chmod go-w"}},
        {"a folder another user's group may write to",
         [&] { return folder("shared", 0775, kMe, kNobody) / "data"; }, "shared",
         "its group \"nogroup\" may, and has other users in it (\"", {"chmod g-w"}},
        {"a folder of root's that only root's group may write to: root is never another user",
         [&] { return folder("roots", 0775, 0, 0) / "data"; }, "", "", {}},
        {"a link on the way to a folder of another user",
         [&] {
             folder("theirs/data", 0755, kNobody);
             folder("mine", 0700);
             fs::create_directory_symlink(root / "theirs/data", root / "mine/data");
             return root / "mine/data/game";
         },
         "theirs/data", theirs, {}, Fix::OwnersStart},
        {"a relative link in a folder of another user, to the user's own",
         [&] {
             folder("mine/data", 0700);
             folder("theirs", 0755, kNobody);
             fs::create_directory_symlink("../mine/data", root / "theirs/data");
             return root / "theirs/data";
         },
         "theirs", theirs, {}, Fix::OwnersStart},
        {"a link the user keeps, to a folder of the user's own",
         [&] {
             folder("mine/data", 0700);
             fs::create_directory_symlink("data", root / "mine/link");
             return root / "mine/link/game";
         },
         "", "", {}},
        {"another user's link in a sticky folder of root's, to a folder of the user's own",
         [&] {
             folder("mine/data", 0700);
             folder("tmp", 01777, 0, 0);
             fs::create_directory_symlink(root / "mine/data", root / "tmp/data");
             lchown((root / "tmp/data").c_str(), kNobody, kNobody);
             return root / "tmp/data/game";
         },
         "tmp/data", "it is a link put there by another user, \"nobody\" (user id 65534)", {}, Fix::Planted},
        {"another user's link in a sticky folder of the user's own: the user may remove it",
         [&] {
             folder("mine/data", 0700);
             folder("tmp", 01777);
             fs::create_directory_symlink(root / "mine/data", root / "tmp/data");
             lchown((root / "tmp/data").c_str(), kNobody, kNobody);
             return root / "tmp/data/game";
         },
         "tmp/data", "it is a link put there by another user", {"rm"}},
        {"another user's file at the folder's name in a sticky folder",
         [&] {
             folder("tmp", 01777, 0, 0);
             std::ofstream(root / "tmp/data") << "theirs";
             chown((root / "tmp/data").c_str(), kNobody, kNobody);
             return root / "tmp/data/game";
         },
         "tmp/data", "it is a file put there by another user, \"nobody\" (user id 65534)", {}, Fix::Planted},
        {"\"..\" after a missing name, into another user's folder",
         [&] {
             folder("mine", 0700);
             folder("theirs", 0755, kNobody);
             return fs::path(root.string() + "/mine/new/../../theirs/data");
         },
         "theirs", theirs, {}, Fix::OwnersStart},
        {"\"..\" after two missing names, back in the user's own folder",
         [&] { return fs::path(folder("mine", 0700).string() + "/new/more/../../game"); }, "", "", {}},
        {"\"..\" from a folder reached by a link is taken where the link leads",
         [&] {
             folder("sticky", 01777);
             folder("sticky/mine", 0700);
             folder("home", 0700);
             fs::create_directory_symlink(root / "sticky/mine", root / "home/link");
             return fs::path(root.string() + "/home/link/..");
         },
         "sticky", open, {"chmod go-w"}},
        {"an entry of its access control list lets another user write",
         [&] {
             const fs::path p = folder("mine/data", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}});
             return p / "game";
         },
         "mine/data", byEntry, {"setfacl -x 'u:nobody'"}},
        {"an entry for another user on a folder above, the mask taking write away",
         [&] {
             const fs::path p = folder("mine", 0755);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 5, kNoId}, {32, 5, kNoId}});
             return p / "data";
         },
         "", "", {}},
        {"an entry for root, and one for the user: neither is another user",
         [&] {
             const fs::path p = folder("mine", 0755);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, 0}, {2, 7, kMe}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}});
             return p / "data";
         },
         "", "", {}},
        {"an entry lets a group with another user in it write",
         [&] {
             const fs::path p = folder("mine", 0755);
             giveAcl(p, {{1, 7, kNoId}, {4, 5, kNoId}, {8, 7, kNobody}, {16, 7, kNoId}, {32, 5, kNoId}});
             return p / "data";
         },
         "mine", "lets the group \"nogroup\", which has other users in it (\"", {"setfacl -x 'g:nogroup'"}},
        {"the mask lets its group write, the owning group's own entry does not",
         [&] {
             const fs::path p = folder("mine", 0750, kMe, kNobody);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, 0}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}});
             return p / "data";
         },
         "", "", {}},
        {"several causes at once are told together, closed in one round",
         [&] {
             const fs::path p = folder("mine/data", 0777, kMe, kNobody);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {8, 7, kNobody}, {16, 7, kNoId}, {32, 7, kNoId}});
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}}, true);
             return p;
         },
         "mine/data", "other users may write to it: its mode lets everyone; its group \"nogroup\" may",
         {"setfacl -x 'u:nobody,g:nogroup' -d -x 'u:nobody'", "chmod go-w"}},
        {"a default entry on the place lets another user write to what is made there",
         [&] {
             const fs::path p = folder("mine/data", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 5, kNobody}, {4, 5, kNoId}, {16, 5, kNoId}, {32, 0, kNoId}});
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 0, kNoId}}, true);
             return p;
         },
         "mine/data",
         "other users may write to what is made in it: an entry of its default access control list lets another "
         "user, \"nobody\" (user id 65534)",
         {"setfacl -d -x 'u:nobody'"}},
        {"a default list that lets everyone write to what is made in the place",
         [&] {
             const fs::path p = folder("mine/data", 0700);
             giveAcl(p, {{1, 7, kNoId}, {4, 5, kNoId}, {32, 7, kNoId}}, true);
             return p;
         },
         "mine/data", "its default access control list lets everyone", {"setfacl -d -m 'o::r-x'"}},
        {"a default entry for another user under a closed default mask: a file's mode set anew opens it",
         [&] {
             const fs::path p = folder("mine/data", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 0, kNoId}, {32, 0, kNoId}}, true);
             return p;
         },
         "mine/data", "an entry of its default access control list lets another user, \"nobody\"",
         {"setfacl -d -x 'u:nobody'"}},
        {"a default entry on a folder on the way: what the walk makes is the user's alone",
         [&] {
             const fs::path p = folder("mine", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {16, 7, kNoId}, {32, 7, kNoId}}, true);
             return p / "new" / "data";
         },
         "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        const fs::path place = c.make();
        const platform::OwnFolder looked = platform::detail::openOwnFolderAs(place.string(), false, kMe);
        if (looked.fd >= 0) close(looked.fd);
        const platform::ForeignFolder& found = looked.foreign;
        const std::string foreign = c.foreign.empty() ? std::string() : (root / c.foreign).string();
        EXPECT_EQ(found.folder, foreign);
        EXPECT_NE(found.why.find(c.why), std::string::npos) << found.why;
        std::vector<std::string> commands;
        for (const std::string& command : c.commands) commands.push_back(command + " '" + foreign + "'");
        EXPECT_EQ(found.commands, commands);
        if (!foreign.empty()) EXPECT_EQ(found.fix, c.fix);
        // Made where missing, the same is found, and nothing is made on a way that is refused.
        const std::string before = listing();
        const platform::OwnFolder made = platform::detail::openOwnFolderAs(place.string(), true, kMe);
        EXPECT_EQ(made.foreign.folder, foreign);
        if (!foreign.empty()) {
            EXPECT_EQ(made.fd, -1);
            EXPECT_EQ(listing(), before) << "something was made on a refused way";
            continue;
        }
        ASSERT_GE(made.fd, 0) << made.failedAt << ": " << std::strerror(made.error);
        // Never handed to a program the game starts.
        EXPECT_EQ(fcntl(made.fd, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
        struct stat st {};
        EXPECT_EQ(fstat(made.fd, &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        const ino_t opened = st.st_ino;
        EXPECT_EQ(stat(made.path.c_str(), &st) == 0 ? st.st_ino : 0, opened) << made.path;
        EXPECT_EQ(looked.path, made.path) << "where the folder was to be made is not where it was made";
        EXPECT_EQ(made.made, !looked.path.empty() && looked.missing);
        // What the walk made inherited nothing from the lists above it.
        if (made.made) {
            char bytes[64];
            for (const char* list : {"system.posix_acl_access", "system.posix_acl_default"})
                EXPECT_LT(getxattr(made.path.c_str(), list, bytes, sizeof bytes), 0) << list << " stayed on " << made.path;
        }
        close(made.fd);
    }
    if (aclMissing) GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
}

// A walk that cannot pass a name ends there, naming it and the system's reason; nothing is made
// for a path the system could not take, and names made are not links followed.
TEST_F(FolderTrustOnDisk, AWalkThatFailsNamesWhereAndWhyAndMakesNothing) {
    if (geteuid() != 0) GTEST_SKIP() << "the judged folders are made as root";
    std::string longName(NAME_MAX + 1, 'n'), deep;
    for (int i = 0; i < 60; ++i) deep += "/d" + std::to_string(i);
    std::string tooLong;
    while (tooLong.size() < PATH_MAX) tooLong += "/" + std::string(200, 'x');
    const struct Case {
        const char* what;
        std::function<std::string()> make;  // the path walked
        std::string failedAt;               // relative to root; "PATH": the path itself
        int error;
        std::string problem;                // folderProblem's words, after the quoted path where they begin with " "
    } cases[] = {
        {"a file of the user's on the way, after the first folder",
         [&] {
             folder("mine", 0700);
             std::ofstream(root / "mine/file") << "x";
             return (root / "mine/file/game").string();
         },
         "mine/file", ENOTDIR, " is not a folder"},
        {"a loop of links", [&] {
             folder("mine", 0700);
             fs::create_directory_symlink(root / "mine/b", root / "mine/a");
             fs::create_directory_symlink(root / "mine/a", root / "mine/b");
             return (root / "mine/a/game").string();
         },
         "", ELOOP, ""},
        {"a name longer than the system takes, named alone", [&] { return (folder("mine", 0700) / longName / "game").string(); },
         "PATH", ENAMETOOLONG, "the name \"" + longName + "\" is longer than the system takes (255 bytes at most)"},
        {"a path longer than the system takes", [&] { return folder("mine", 0700).string() + tooLong; }, "PATH",
         ENAMETOOLONG, " is longer than the system takes"},
        {"sixty missing names: made, no links among them", [&] { return folder("mine", 0700).string() + deep; }, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        const std::string path = c.make();
        const std::string before = listing();
        const platform::OwnFolder made = platform::detail::openOwnFolderAs(path, true, kMe);
        if (c.error == 0) {
            EXPECT_GE(made.fd, 0) << made.failedAt << ": " << std::strerror(made.error);
            EXPECT_TRUE(made.made);
            if (made.fd >= 0) close(made.fd);
            continue;
        }
        EXPECT_EQ(made.fd, -1);
        EXPECT_EQ(made.error, c.error) << std::strerror(made.error);
        if (!c.failedAt.empty()) {
            const std::string at = c.failedAt == "PATH" ? path : (root / c.failedAt).string();
            EXPECT_EQ(made.failedAt, at);
            EXPECT_EQ(platform::folderProblem(made), c.problem[0] == ' ' ? "\"" + at + "\"" + c.problem : c.problem);
        }
        EXPECT_EQ(listing(), before) << "something was made";
    }
}

// A folder is made for the user alone, and what stands at its name once it is made is judged
// as it is opened: another user may have made it first (a folder, or a link to theirs), in the
// moment between the look and the make.
TEST_F(FolderTrustOnDisk, AFolderIsJudgedAsItIsMadeNeverTrustedBecauseItWasMissing) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of another user need root to make";
    const struct Case {
        const char* what;
        std::function<void(const std::string& made)> before;  // run just before each make
        std::string foreign;                                  // relative to root; empty: none
    } cases[] = {
        {"nobody comes first", [](const std::string&) {}, ""},
        {"another user makes the folder first",
         [](const std::string& made) {
             mkdir(made.c_str(), 0777);
             chown(made.c_str(), kNobody, kNobody);
         },
         "tmp/game"},
        {"another user puts a link to their folder there first",
         [&](const std::string& made) {
             folder("theirs", 0777, kNobody);
             symlink((root / "theirs").c_str(), made.c_str());
             lchown(made.c_str(), kNobody, kNobody);
         },
         "tmp/game"},
        {"a folder anyone may write to stands there first",
         [](const std::string& made) {
             mkdir(made.c_str(), 0777);
             chmod(made.c_str(), 0777);
         },
         "tmp/game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        folder("tmp", 01777, 0, 0);
        std::vector<std::string> makes;
        platform::detail::setBeforeMakeHook([&](const std::string& path) {
            makes.push_back(path);
            if (makes.size() == 1) c.before(path);
        });
        const platform::OwnFolder made = platform::detail::openOwnFolderAs((root / "tmp/game/data").string(), true, kMe);
        platform::detail::setBeforeMakeHook(nullptr);
        ASSERT_FALSE(makes.empty());
        EXPECT_EQ(makes[0], (root / "tmp/game").string());
        if (!c.foreign.empty()) {
            EXPECT_EQ(made.fd, -1);
            EXPECT_EQ(made.foreign.folder, (root / c.foreign).string());
            EXPECT_FALSE(fs::exists(root / "tmp/game/data")) << "the walk went on into what it refused";
            EXPECT_FALSE(fs::exists(root / "theirs/data")) << "the walk went on through the link";
            continue;
        }
        ASSERT_GE(made.fd, 0);
        close(made.fd);
        EXPECT_EQ(made.path, (root / "tmp/game/data").string());
        for (const char* name : {"tmp/game", "tmp/game/data"}) {
            struct stat st {};
            ASSERT_EQ(lstat((root / name).c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0700u) << name;
        }
    }
}


// The environment variables a test changes, put back as they were when it ends.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::vector<std::string> names) {
        for (const std::string& name : names) {
            const char* value = getenv(name.c_str());
            m_saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    ~SavedEnvironment() {
        for (const auto& [name, value] : m_saved) value ? (void)setenv(name.c_str(), value->c_str(), 1) : (void)unsetenv(name.c_str());
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// The start's two folders as the start looks at them, judged for the test's user.
std::vector<platform::NeededFolder> lookedAt(const std::string& data, const std::string& config, size_t room = 0) {
    std::vector<platform::NeededFolder> folders;
    for (const auto& [path, variable] : {std::pair{data, "XDG_DATA_HOME"}, std::pair{config, "XDG_CONFIG_HOME"}}) {
        platform::NeededFolder needed;
        needed.path = path;
        needed.variable = variable;
        needed.room = room;
        if (!path.empty()) needed.walk = platform::detail::openOwnFolderAs(path, false, kMe);
        if (needed.walk.fd >= 0) close(needed.walk.fd);
        needed.walk.fd = -1;
        folders.push_back(needed);
    }
    return folders;
}

// How often part stands in text.
size_t countOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

// A home made with the umask 002 of Debian and Ubuntu, whose private group lists another user:
// ".local", ".local/share" and ".config" are open to that group. One refusal tells all three
// folders, on both the data and the config folder's ways, and its commands run once as printed
// let the next start go on. The walk goes on past a folder only open to others and makes
// nothing beyond it.
TEST_F(FolderTrustOnDisk, EveryFolderAtFaultOnBothWaysIsToldInOneRound) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of the judged user need root to make";
    SavedEnvironment saved({"XDG_DATA_HOME", "XDG_CONFIG_HOME"});
    const fs::path home = folder("home", 0755);
    for (const char* open : {".local", ".local/share", ".config"}) folder("home/" + std::string(open), 02775, kMe, kNobody);
    fs::create_directory_symlink(root / "home/.config", root / "home/settings");
    const std::string data = (home / ".local/share/game").string(), config = (home / "settings/game").string();
    setenv("XDG_DATA_HOME", (home / ".local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home / "settings").c_str(), 1);

    const std::vector<platform::NeededFolder> looks = lookedAt(data, config);
    const platform::OwnFolder& dataLook = looks[0].walk;
    EXPECT_EQ(dataLook.foreign.folder, (home / ".local").string());
    ASSERT_EQ(dataLook.further.size(), 1u);
    EXPECT_EQ(dataLook.further[0].folder, (home / ".local/share").string());
    EXPECT_EQ(looks[1].walk.foreign.via, (home / "settings").string()) << "the link it was reached by is not named";
    const std::string text = platform::foldersRefusal(looks);
    EXPECT_NE(text.find("The game cannot keep its files in \"" + data + "\" nor in \"" + config + "\""), std::string::npos)
        << text;
    EXPECT_NE(text.find("The folder \"" + (home / ".config").string() + "\" (reached through the link \"" +
                        (home / "settings").string() + "\") is not yours alone"),
              std::string::npos)
        << text;
    const std::string commands = "Close them to other users with these commands, then start the game again:\n\n"
                                 "    chmod g-w '" + (home / ".local").string() + "'\n"
                                 "    chmod g-w '" + (home / ".local/share").string() + "'\n"
                                 "    chmod g-w '" + (home / ".config").string() + "'\n";
    EXPECT_NE(text.find(commands), std::string::npos) << text;
    EXPECT_EQ(text.find("Set "), std::string::npos) << "no variable needs setting: " << text;

    // Made where missing, the walk goes on to tell the same and makes nothing.
    const std::string before = listing();
    const platform::OwnFolder made = platform::detail::openOwnFolderAs(data, true, kMe);
    EXPECT_EQ(made.fd, -1);
    EXPECT_EQ(made.further.size(), 1u);
    EXPECT_EQ(listing(), before) << "something was made on a refused way";

    for (const char* open : {".local", ".local/share", ".config"})
        ASSERT_EQ(std::system(("chmod g-w '" + (home / open).string() + "'").c_str()), 0);
    EXPECT_EQ(platform::foldersRefusal(lookedAt(data, config)), "") << "one round was not enough";
}

// Each cause is told once: a folder open three ways says "other users may write to it" once,
// with every way after it, and what is made in it once more. Where no command helps, every
// variable to set is named at once: with no home both folders' variables, with another user's
// folder on both ways, both.
TEST_F(FolderTrustOnDisk, EachCauseIsToldOnceAndEveryVariableToSetIsNamed) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    SavedEnvironment saved({"XDG_DATA_HOME", "XDG_CONFIG_HOME"});
    const fs::path open = folder("open", 0777, kMe, kNobody);
    giveAcl(open, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {16, 7, kNoId}, {32, 7, kNoId}});
    giveAcl(open, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {16, 7, kNoId}, {32, 7, kNoId}}, true);
    if (aclMissing) GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
    const platform::OwnFolder look = platform::detail::openOwnFolderAs(open.string(), false, kMe);
    const std::string why = look.foreign.why;
    EXPECT_EQ(countOf(why, "other users may"), 1u) << why;
    EXPECT_EQ(countOf(why, "Other users may also write to what is made in it"), 1u) << why;
    for (const char* way : {"its mode lets everyone", "its group \"nogroup\" may",
                            "an entry of its access control list lets another user, \"nobody\""})
        EXPECT_EQ(countOf(why, way), 1u) << way << " in: " << why;

    setenv("XDG_DATA_HOME", (root / "theirs").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "theirs").c_str(), 1);
    folder("theirs", 0755, kNobody, kNobody);
    const std::string text = platform::foldersRefusal(lookedAt((root / "theirs/game").string(), (root / "theirs/game2").string()));
    EXPECT_EQ(countOf(text, "is not yours alone"), 1u) << "a folder on both ways is told twice: " << text;
    EXPECT_NE(text.find("or set XDG_DATA_HOME and XDG_CONFIG_HOME to folders of your own that no other user may write to."),
              std::string::npos)
        << text;

    const std::string noHome = platform::foldersRefusal(lookedAt("", ""));
    EXPECT_NE(noHome.find("Set HOME to your own home folder, or XDG_DATA_HOME and XDG_CONFIG_HOME to folders of your own"),
              std::string::npos)
        << noHome;
}

// HOME left at another user's home (a change of user that kept the environment) is told as
// the cause, naming HOME; HOME as "/" names no path beginning "//"; a name too long is named
// alone; and a folder whose files' paths would be longer than the system takes is refused
// before anything is made.
TEST_F(FolderTrustOnDisk, TheWordsNameWhatThePlayerCanMend) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    SavedEnvironment saved({"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"});
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", "/", 1);
    EXPECT_EQ(platform::xdgBaseFolder("XDG_DATA_HOME", "/.local/share"), "/.local/share");
    setenv("XDG_CONFIG_HOME", "//etc//conf//", 1);
    EXPECT_EQ(platform::xdgBaseFolder("XDG_CONFIG_HOME", "/.config"), "/etc/conf");
    unsetenv("XDG_CONFIG_HOME");

    const fs::path theirs = folder("theirs", 0700, kNobody, kNobody);
    setenv("HOME", theirs.c_str(), 1);
    const std::string data = platform::xdgBaseFolder("XDG_DATA_HOME", "/.local/share") + "/game";
    const std::string config = platform::xdgBaseFolder("XDG_CONFIG_HOME", "/.config") + "/game";
    const std::string text = platform::foldersRefusal(lookedAt(data, config));
    EXPECT_NE(text.find("HOME is \"" + theirs.string() + "\", which is not your home folder"), std::string::npos) << text;
    EXPECT_NE(text.find("start the game with HOME set to your own home folder"), std::string::npos) << text;
    EXPECT_EQ(text.find("Start the game as the user"), std::string::npos) << text;

    // The user's own HOME is never the advice where a name is too long.
    setenv("HOME", getpwuid(geteuid())->pw_dir, 1);
    const std::string longName(NAME_MAX + 1, 'n');
    setenv("XDG_DATA_HOME", (root / longName).c_str(), 1);
    const std::string tooLongName = platform::foldersRefusal(lookedAt((root / longName / "game").string(), (root / "c").string()));
    EXPECT_NE(tooLongName.find("The name \"" + longName + "\" is longer than the system takes"), std::string::npos)
        << tooLongName;
    EXPECT_EQ(tooLongName.find(root.string() + "/" + longName + "\" is longer"), std::string::npos) << tooLongName;
    EXPECT_EQ(tooLongName.find("Set HOME"), std::string::npos) << tooLongName;

    // A byte that is no UTF-8 character is shown by its octal escape, which a box shows too.
    const fs::path odd = folder("caf\xE9", 0777);
    const std::string oddText = platform::foldersRefusal(lookedAt((odd / "game").string(), (root / "c").string()));
    EXPECT_NE(oddText.find("The folder \"" + root.string() + "/caf\\351\" is not yours alone"), std::string::npos)
        << oddText;

    // 4,070 characters in names of 250: the path is one the system takes, the game's files in
    // it would not be.
    std::string deep = folder("mine", 0700).string();
    while (deep.size() + 251 < 4070) deep += "/" + std::string(250, 'd');
    deep += "/" + std::string(4070 - deep.size() - 1, 'e');
    ASSERT_EQ(deep.size(), 4070u);
    setenv("XDG_DATA_HOME", deep.c_str(), 1);
    const std::string before = listing();
    const std::string tooLong = platform::foldersRefusal(lookedAt(deep + "/game", (root / "c").string(), 128));
    EXPECT_NE(tooLong.find("would be up to " + std::to_string(deep.size() + 5 + 1 + 128) + " characters long"),
              std::string::npos)
        << tooLong;
    EXPECT_NE(tooLong.find("Set XDG_DATA_HOME to a folder of your own with a shorter path"), std::string::npos) << tooLong;
    EXPECT_EQ(listing(), before);
}

// The commands a refusal prints work when run as they stand, and one round of them is enough:
// names and paths hold what the shell would split or end (a blank, a quote), and a folder with
// several causes is closed by them all. A group named "domain users" (the usual name on
// machines in a directory domain) is added to a copy of the group list that only this test's
// child process sees.
TEST_F(FolderTrustOnDisk, ThePrintedCommandsCloseTheFolderWhenRunAsTheyStand) {
    if (geteuid() != 0) GTEST_SKIP() << "another group list needs root to mount";
    if (std::system("command -v setfacl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setfacl here (Debian's acl)";
    {
        std::ofstream groups(root / "group");
        groups << std::ifstream("/etc/group").rdbuf() << "domain users:x:5555:nobody\n"
               << "5799:x:5702:nobody\nlab :x:5703:nobody\nreaders:x:5799:nobody\n";
    }
    const gid_t kDomainUsers = 5555, kNamed5799 = 5702, kLab = 5703, kReaders = 5799;
    auto enter = [&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount((root / "group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0)
            return std::string("no group list of the test's own can be mounted: ") + std::strerror(errno);
        return std::string();
    };
    // A folder of root's whose access list lets the group gid write, and the groups readers read.
    auto groupMayWrite = [&](const char* name, gid_t gid, std::vector<gid_t> readers = {}) {
        const fs::path p = folder(name, 0700, 0, 0);
        std::vector<AclEntry> entries = {{1, 7, kNoId}, {4, 5, kNoId}, {8, 7, gid}};
        for (gid_t reader : readers) entries.push_back({8, 5, reader});
        entries.insert(entries.end(), {{16, 7, kNoId}, {32, 5, kNoId}});
        giveAcl(p, entries);
        return p;
    };
    const struct Case {
        const char* what;
        std::function<fs::path()> make;
        std::vector<std::string> commands;  // each before the folder's quoted path
        std::string quoted = "";            // the path as quoted; empty: in single quotes
    } cases[] = {
        {"a quote in the folder's name", [&] { return folder("it's mine", 0777, 0, 0); }, {"chmod go-w"}},
        {"an entry for a group whose name holds a blank", [&] { return groupMayWrite("domain", kDomainUsers); },
         {"setfacl -x 'g:domain users'"}},
        {"every cause at once, the default list's too",
         [&] {
             const fs::path p = folder("all of 'them'", 0777, 0, kNobody);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {8, 7, kDomainUsers}, {16, 7, kNoId}, {32, 7, kNoId}});
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 7, kNoId}, {8, 6, kDomainUsers}, {16, 7, kNoId}, {32, 7, kNoId}},
                     true);
             return p;
         },
         {"setfacl -x 'u:nobody,g:domain users' -d -x 'u:nobody,g:domain users' -m 'o::r-x,g::r-x'", "chmod go-w"}},
        {"a group named by digits alone, beside the group whose id they are",
         [&] { return groupMayWrite("digits", kNamed5799, {kReaders}); }, {"setfacl -x 'g:5702'"}},
        {"a group named with a blank at its end", [&] { return groupMayWrite("lab", kLab); }, {"setfacl -x 'g:5703'"}},
        {"a byte that is no UTF-8 character in the folder's name", [&] { return folder("caf\xE9 \xFF", 0777, 0, 0); },
         {"chmod go-w"}, "'" + (root / "caf").string() + "'\"$(printf '\\351')\"' '\"$(printf '\\377')\"''"},
    };
    auto body = [&]() -> std::vector<std::string> {
        std::vector<std::string> faults;
        for (const Case& c : cases) {
            for (const auto& entry : fs::directory_iterator(root))
                if (entry.path().filename() != "group") fs::remove_all(entry.path());
            const fs::path place = c.make();
            if (aclMissing) return {"no access control lists here"};
            const std::string quoted =
                c.quoted.empty() ? "'" + std::regex_replace(place.string(), std::regex("'"), "'\\''") + "'" : c.quoted;
            platform::OwnFolder look = platform::detail::openOwnFolderAs(place.string(), false, 0);
            std::vector<std::string> expected;
            for (const std::string& command : c.commands) expected.push_back(command + " " + quoted);
            if (look.foreign.commands != expected) {
                std::string got;
                for (const std::string& command : look.foreign.commands) got += "\n    " + command;
                faults.push_back(std::string(c.what) + ": the commands are" + got);
                continue;
            }
            for (const std::string& command : look.foreign.commands)
                if (std::system((command + " 2>&1").c_str()) != 0) faults.push_back(std::string(c.what) + ": " + command + " failed");
            look = platform::detail::openOwnFolderAs(place.string(), false, 0);
            if (look.fd >= 0) close(look.fd);
            if (!look.foreign.folder.empty())
                faults.push_back(std::string(c.what) + ": still refused after one round: " + look.foreign.why);
            // Only the entry named was removed: the group whose id the digits are keeps its own.
            if (place.filename() == "digits") {
                char bytes[256];
                const ssize_t size = getxattr(place.c_str(), "system.posix_acl_access", bytes, sizeof bytes);
                const std::string readers = aclBytes({{8, 5, kReaders}}).substr(4);
                if (size <= 0 || std::string(bytes, size_t(size)).find(readers) == std::string::npos)
                    faults.push_back(std::string(c.what) + ": the read-only entry of the group 5799 is gone");
            }
        }
        return faults;
    };
    std::string why;
    const std::optional<std::vector<std::string>> faults = file_test::inChildProcess(enter, body, &why);
    if (!faults) GTEST_SKIP() << why;
    for (const std::string& fault : *faults) ADD_FAILURE() << fault;
}

// An access control list is read whole, however long: 600 entries (more than a first read of a
// few kilobytes takes) that let nobody write are no refusal, and one more that does is found.
// The list is kept on a small file system of the test's own (tmpfs keeps that many; ext4 does
// not).
TEST_F(FolderTrustOnDisk, ALongAccessControlListIsReadWhole) {
    if (geteuid() != 0) GTEST_SKIP() << "a file system of the test's own needs root to mount";
    auto body = [&]() -> std::vector<std::string> {
        std::vector<std::string> results;
        for (const bool lastWrites : {false, true}) {
            const fs::path place = root / (lastWrites ? "writes" : "reads");
            fs::create_directory(place);
            std::vector<AclEntry> entries = {{1, 7, kNoId}};
            for (uint32_t id = 20000; id < 20600; ++id) entries.push_back({2, 5, id});
            entries.push_back({2, uint16_t(lastWrites ? 7 : 5), 20600});
            entries.insert(entries.end(), {{4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}});
            const std::string bytes = aclBytes(entries);
            if (setxattr(place.c_str(), "system.posix_acl_access", bytes.data(), bytes.size(), 0) != 0)
                return {std::string("cannot keep the list: ") + std::strerror(errno)};
            const platform::OwnFolder look = platform::detail::openOwnFolderAs(place.string(), false, 0);
            if (look.fd >= 0) close(look.fd);
            results.push_back(look.foreign.why);
        }
        return results;
    };
    std::string why;
    const std::optional<std::vector<std::string>> results = file_test::onSmallDisk(root, size_t(1) << 20, body, &why);
    if (!results) GTEST_SKIP() << why;
    ASSERT_EQ(results->size(), 2u) << (*results)[0];
    EXPECT_EQ((*results)[0], "") << "600 entries that only read refuse the folder";
    EXPECT_NE((*results)[1].find("lets another user (user id 20600)"), std::string::npos) << (*results)[1];
}

// A list that cannot be read at all (no /proc to read it through, and a folder the user may not
// list) refuses the folder: it is never passed by its mode bits, which are judged all the same,
// so that one round of commands closes it.
TEST_F(FolderTrustOnDisk, AnAccessControlListThatCannotBeReadRefusesTheFolder) {
    if (geteuid() != 0) GTEST_SKIP() << "hiding /proc and becoming another user need root";
    chmod(root.c_str(), 0755);  // the way is readable to all: only the place is not
    const fs::path place = folder("unlisted", 0302, kNobody, kNobody);
    auto enter = [&]() -> std::string {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/proc", "tmpfs", 0, "size=4k") != 0)
            return std::string("/proc cannot be hidden: ") + std::strerror(errno);
        if (setgroups(0, nullptr) != 0 || setresgid(kNobody, kNobody, kNobody) != 0 ||
            setresuid(kNobody, kNobody, kNobody) != 0)
            return "this process cannot become the user \"nobody\"";
        return std::string();
    };
    auto body = [&]() -> std::vector<std::string> {
        const platform::OwnFolder look = platform::openOwnFolder(place.string(), false);
        if (look.fd >= 0) close(look.fd);
        std::vector<std::string> found{look.foreign.why};
        found.insert(found.end(), look.foreign.commands.begin(), look.foreign.commands.end());
        return found;
    };
    std::string why;
    const std::optional<std::vector<std::string>> found = file_test::inChildProcess(enter, body, &why);
    if (!found) GTEST_SKIP() << why;
    ASSERT_EQ(found->size(), 3u) << (*found)[0];
    EXPECT_NE((*found)[0].find("its access control list cannot be read"), std::string::npos) << (*found)[0];
    EXPECT_NE((*found)[0].find("its mode lets everyone"), std::string::npos) << (*found)[0];
    EXPECT_EQ((*found)[1], "chmod u+r '" + place.string() + "'");
    EXPECT_EQ((*found)[2], "chmod go-w '" + place.string() + "'");
}

// No walk leaves a handle open, whether it refuses the folder (for each kind of reason), fails,
// stops at a missing name or hands the folder over (its handle closed by the caller).
TEST_F(FolderTrustOnDisk, NoWalkLeavesAHandleOpen) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    const struct Case {
        const char* what;
        std::function<fs::path()> make;  // the path walked
        bool makes = false;              // the walk makes what is missing
        bool accepted = false;
    } cases[] = {
        {"a folder anyone may write to", [&] { return folder("open", 0777) / "data"; }},
        {"an entry of its access control list lets another user write",
         [&] {
             const fs::path p = folder("acl", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 5, kNoId}});
             return p / "data";
         }},
        {"a default entry on the place", [&] {
             const fs::path p = folder("default", 0700);
             giveAcl(p, {{1, 7, kNoId}, {2, 7, kNobody}, {4, 5, kNoId}, {16, 7, kNoId}, {32, 0, kNoId}}, true);
             return p;
         }},
        {"a folder of another user", [&] { return folder("theirs", 0755, kNobody) / "data"; }},
        {"a file on the way", [&] {
             folder("mine", 0700);
             std::ofstream(root / "mine/file") << "x";
             return root / "mine/file/data";
         }},
        {"another user's link in a sticky folder", [&] {
             folder("mine/data", 0700);
             folder("tmp", 01777, 0, 0);
             fs::create_directory_symlink(root / "mine/data", root / "tmp/link");
             lchown((root / "tmp/link").c_str(), kNobody, kNobody);
             return root / "tmp/link";
         }},
        {"a missing name, looked only", [&] { return folder("mine", 0700) / "missing" / "data"; }},
        {"the user's own folder", [&] { return folder("mine/data", 0700); }, false, true},
        {"the user's own folder, reached by a link", [&] {
             folder("mine/data", 0700);
             fs::create_directory_symlink("data", root / "mine/link");
             return root / "mine/link";
         }, false, true},
        {"folders made", [&] { return folder("mine", 0700) / "new" / "data"; }, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        const fs::path path = c.make();
        if (aclMissing) continue;
        auto walk = [&] {
            const platform::OwnFolder walked = platform::detail::openOwnFolderAs(path.string(), c.makes, kMe);
            EXPECT_EQ(walked.fd >= 0, c.accepted) << walked.failedAt << ": " << std::strerror(walked.error);
            if (walked.fd >= 0) close(walked.fd);
            if (c.makes) fs::remove_all(root / "mine/new");
        };
        walk();  // the system's user list, once read, may stay open
        const size_t before = file_test::openHandles();
        for (int i = 0; i < 20; ++i) walk();
        EXPECT_EQ(file_test::openHandles(), before) << "handles left open by 20 walks";
    }
    if (aclMissing) GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
}

// A walk follows as many links as the system does (40), and fails on the next one.
TEST_F(FolderTrustOnDisk, AWalkFollowsFortyLinksAndFailsOnTheFortyFirst) {
    if (geteuid() != 0) GTEST_SKIP() << "the judged folders are made as root";
    for (const int links : {40, 41}) {
        SCOPED_TRACE(std::to_string(links) + " links");
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        const fs::path mine = folder("mine/data", 0700).parent_path();
        // link1 -> link2 -> ... -> linkN -> data
        for (int i = 1; i <= links; ++i)
            fs::create_directory_symlink(i == links ? "data" : "link" + std::to_string(i + 1),
                                         mine / ("link" + std::to_string(i)));
        // No link on the way to the temporary folder counts.
        const fs::path start = fs::canonical(mine) / "link1";
        const platform::OwnFolder walked = platform::detail::openOwnFolderAs(start.string(), false, kMe);
        if (walked.fd >= 0) close(walked.fd);
        if (links <= 40) {
            EXPECT_GE(walked.fd, 0) << walked.failedAt << ": " << std::strerror(walked.error);
            EXPECT_EQ(walked.path, (fs::canonical(mine) / "data").string());
        } else {
            EXPECT_EQ(walked.fd, -1);
            EXPECT_EQ(walked.error, ELOOP) << std::strerror(walked.error);
        }
    }
}

// Another user's link or file in a sticky folder of root's: root, who owns that folder, is told
// the command that removes it; an ordinary user, who cannot remove it, is told none.
TEST_F(FolderTrustOnDisk, AnotherUsersEntryInRootsStickyFolderIsRemovedByRootAlone) {
    if (geteuid() != 0) GTEST_SKIP() << "entries of another user need root to make";
    using Fix = platform::ForeignFolder::Fix;
    for (const bool link : {true, false})
        for (const uid_t me : {uid_t(0), kMe}) {
            SCOPED_TRACE(std::string(link ? "a link" : "a file") + (me == 0 ? ", judged for root" : ", for a user"));
            for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
            folder("mine/data", 0700, me, me);
            folder("tmp", 01777, 0, 0);
            const fs::path planted = root / "tmp/data";
            if (link)
                fs::create_directory_symlink(root / "mine/data", planted);
            else
                std::ofstream(planted) << "theirs";
            ASSERT_EQ(lchown(planted.c_str(), kNobody, kNobody), 0);
            const platform::OwnFolder looked =
                platform::detail::openOwnFolderAs((planted / "game").string(), false, me);
            if (looked.fd >= 0) close(looked.fd);
            EXPECT_EQ(looked.fd, -1);
            EXPECT_EQ(looked.foreign.folder, planted.string());
            EXPECT_FALSE(looked.foreign.isFolder);
            if (me == 0) {
                EXPECT_EQ(looked.foreign.fix, Fix::Commands);
                EXPECT_EQ(looked.foreign.commands, std::vector<std::string>{"rm '" + planted.string() + "'"});
            } else {
                EXPECT_NE(looked.foreign.fix, Fix::Commands);
                EXPECT_TRUE(looked.foreign.commands.empty());
            }
        }
}

// A folder swapped for a link in the moment the walk opens it is never followed: the walk fails
// there, wherever the link leads (a folder of the user's own off the way, or another user's),
// and makes nothing where it leads.
TEST_F(FolderTrustOnDisk, AFolderSwappedForALinkAsTheWalkOpensItIsNeverFollowed) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of other users need root to make";
    const struct Case {
        const char* what;
        const char* swapped;  // relative to root: the folder swapped
        const char* target;   // relative to root: where the link leads
        uid_t owner;          // the target's
    } cases[] = {
        {"on the way, for a link to a folder of the user's own", "mine/data", "elsewhere", kMe},
        {"on the way, for a link to another user's folder", "mine/data", "theirs", kNobody},
        {"the folder the last is made in, for a link to a folder of the user's own", "mine/data/game", "elsewhere",
         kMe},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        folder("mine/data/game", 0700);
        folder(c.target, 0700, c.owner, c.owner);
        const fs::path swapped = root / c.swapped;
        int swaps = 0;
        platform::detail::setBeforeEnterHook([&](const std::string& path) {
            if (path != swapped.string() || swaps++) return;
            fs::remove_all(swapped);
            fs::create_directory_symlink(root / c.target, swapped);
        });
        const platform::OwnFolder walked =
            platform::detail::openOwnFolderAs((root / "mine/data/game/save").string(), true, kMe);
        platform::detail::setBeforeEnterHook(nullptr);
        if (walked.fd >= 0) close(walked.fd);
        EXPECT_EQ(swaps, 1) << "the walk never opened " << swapped;
        EXPECT_EQ(walked.fd, -1) << "the walk followed the link to " << walked.path;
        EXPECT_TRUE(walked.error == ELOOP || walked.error == ENOTDIR) << std::strerror(walked.error);
        EXPECT_EQ(walked.failedAt, swapped.string());
        EXPECT_EQ(std::distance(fs::directory_iterator(root / c.target), fs::directory_iterator()), 0)
            << "something was made where the link leads";
    }
}

}  // namespace
