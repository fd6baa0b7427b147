// Whether a folder is the user's own: nobody but the user (or root) can change it or any
// folder on its way, links followed.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/common/FolderTrust.h"

namespace {

namespace fs = std::filesystem;
using platform::detail::Account;

TEST(FolderTrust, AGroupHasOtherUsersWhenItListsThemOrIsTheirPrimaryGroup) {
    const uid_t me = 1000;
    const std::vector<Account> accounts = {
        {"me", me, 1000}, {"alias-of-me", me, 1000}, {"sam", 1001, 1001}, {"kim", 1002, 100}, {"root", 0, 0}};
    const struct Case {
        const char* what;
        gid_t group;
        std::vector<std::string> listed;
        bool others;
    } cases[] = {
        {"the user's private group, nobody listed", 1000, {}, false},
        {"the user's private group, listing the user", 1000, {"me"}, false},
        {"a group listing the user under another name of the user's", 1000, {"alias-of-me"}, false},
        {"a group the user shares with a listed member", 1000, {"me", "sam"}, true},
        {"a group listing another user only", 1234, {"sam"}, true},
        {"another user's primary group, nobody listed", 100, {}, true},
        {"a group listing a name with no account", 1234, {"ghost"}, true},
        {"a group nobody has", 1234, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(platform::detail::othersInGroup(c.group, c.listed, me, accounts), c.others);
    }
}

// Real folders made as root, some given to the user "nobody".
class FolderTrustOnDisk : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rw-trust-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    fs::path folder(const std::string& name, mode_t mode, uid_t owner = 0, gid_t group = 0) {
        const fs::path path = root / name;
        fs::create_directories(path);
        EXPECT_EQ(chown(path.c_str(), owner, group), 0);
        EXPECT_EQ(chmod(path.c_str(), mode), 0);
        return path;
    }
    fs::path root;
};

TEST_F(FolderTrustOnDisk, AFolderIsTheUsersOwnOnlyWhenNoOtherUserCanChangeItsWay) {
    if (geteuid() != 0) GTEST_SKIP() << "folders of another user need root to make";
    const uid_t nobody = 65534;
    const std::string theirs = "it belongs to another user, \"nobody\" (user id 65534)";
    const std::string open = "other users may write to it";
    struct Case {
        const char* what;
        std::function<fs::path()> make;  // the place judged
        std::string foreign;             // relative to root; empty: none
        std::string why;                 // part of the reason
    };
    const Case cases[] = {
        {"the user's own folders, a missing one below", [&] { return folder("mine/data", 0700) / "game"; }, "", ""},
        {"in a folder of another user", [&] { return folder("theirs", 0755, nobody) / "data"; }, "theirs", theirs},
        {"a folder of the user's, closed to all, inside one of another user's",
         [&] {
             folder("theirs", 0755, nobody);
             return folder("theirs/mine", 0700);
         },
         "theirs", theirs},
        {"a folder anyone may write to on the way", [&] { return folder("open", 0777) / "data"; }, "open", open},
        {"a sticky folder anyone may write to on the way", [&] { return folder("tmp", 01777) / "data"; }, "", ""},
        {"a sticky folder anyone may write to as the place", [&] { return folder("tmp", 01777); }, "tmp", open},
        {"a folder another user's group may write to",
         [&] { return folder("shared", 0775, 0, nobody) / "data"; }, "shared",
         "its group \"nogroup\" may, and has other users in it"},
        {"a folder only root's group may write to", [&] { return folder("roots", 0775, 0, 0) / "data"; }, "", ""},
        {"a link on the way to a folder of another user",
         [&] {
             folder("theirs/data", 0755, nobody);
             fs::create_directories(root / "mine");
             fs::create_directory_symlink(root / "theirs/data", root / "mine/data");
             return root / "mine/data/game";
         },
         "theirs/data", theirs},
        {"a relative link in a folder of another user, to the user's own",
         [&] {
             folder("mine/data", 0700);
             folder("theirs", 0755, nobody);
             fs::create_directory_symlink("../mine/data", root / "theirs/data");
             return root / "theirs/data";
         },
         "theirs", theirs},
        {"a link the user keeps, to a folder of the user's own",
         [&] {
             folder("mine/data", 0700);
             fs::create_directory_symlink("data", root / "mine/link");
             return root / "mine/link/game";
         },
         "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(root)) fs::remove_all(entry.path());
        const fs::path place = c.make();
        const platform::ForeignFolder found = platform::foreignFolderOn(place.string());
        EXPECT_EQ(found.folder, c.foreign.empty() ? std::string() : (root / c.foreign).string());
        EXPECT_NE(found.why.find(c.why), std::string::npos) << found.why;
    }
}

}  // namespace
