// The core's start with damaged configuration: a clear fatal report, never a crash.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/ErrorCallStack.h"
#include "engine/core/StartupChecks.h"
#include "engine/app/cRenderWren.h"
#include "engine/core/cSettingsManager.h"

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/common/FolderTrust.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"
#include "tests/engine/core/test_unread_pipe.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
using DriverAllocations = __lsan::ScopedDisabler;  // the OpenGL driver keeps a few allocations
#else
struct DriverAllocations {};
#endif

namespace {

namespace fs = std::filesystem;

class DamagedStart : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "rw-damaged-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
        ::setenv("XDG_DATA_HOME", (root / "xdg-data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "xdg-config").c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        platform::setBackend(platform::Backend::Headless);
        platform::clearMessages();
        platform::clearShownMessageBoxes();
        getErrorCallStack() = cStringA();
        data = root / "Data";
        fs::create_directories(data);
        fs::copy(fs::path(RW_DIST_DIR) / "Data" / "config", data / "config", fs::copy_options::recursive);
    }
    void TearDown() override {
        core.reset();
        platform::clearMessages();
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    void corrupt(const fs::path& file, const std::string& bytes) {
        fs::remove(file);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }

    fs::path root, data;
    std::unique_ptr<cRenderWren> core;
    DriverAllocations ignored;
};

TEST_F(DamagedStart, CorruptShippedSettingsGiveTheFatalReportNamingTheFile) {
    corrupt(data / "config" / "config.ini", "[Graphics]\r\nwidth=\"800\"\r\n");  // not UTF-16
    core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
    EXPECT_FALSE(core->isStarted());
    EXPECT_NE(getErrorCallStack().find("config/config.ini"), std::string::npos) << getErrorCallStack();
    ASSERT_FALSE(platform::shownMessageBoxes().empty());
    EXPECT_NE(platform::shownMessageBoxes().back().find("config/config.ini"), std::string::npos);
}

TEST_F(DamagedStart, DamagedWorkingSettingsFallBackToTheShippedOnes) {
    {
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
        core.reset();
    }
    fs::path stored = root / "xdg-data" / "sandwich-restaurant" / "config.ini";
    ASSERT_TRUE(fs::exists(stored));
    corrupt(stored, std::string("\xFF\xFE[\0", 4));
    core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
    EXPECT_TRUE(core->isStarted()) << getErrorCallStack();
    int w = 0, h = 0;
    platform::windowSize(&w, &h);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(h, 600);
}

// The settings where the user keeps them, in place before the first start (whose user-data
// reset keeps them): a link to a dotfiles folder stays a link and gets the settings, the next
// start reads them through it; what stands at the temporary name beside them (a pipe nobody
// reads, a link to another file) is never written through or waited on. A folder in the
// settings' place stops no start and is kept whole.
TEST_F(DamagedStart, TheSettingsFileAsTheUserKeepsItStopsNoStart) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant", stored = common / "config.ini";
    const fs::path dotfiles = root / "dotfiles", mine = dotfiles / "restaurant.ini", temp = dotfiles / ".restaurant.ini.tmp";
    const fs::path victim = root / "victim.txt";
    fs::create_directories(dotfiles);
    fs::create_directories(common);
    fs::create_symlink(mine, stored);
    std::ofstream(victim) << "victim";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        std::unique_ptr<file_test::UnreadPipe> pipe;
        if (run == 1) pipe = std::make_unique<file_test::UnreadPipe>(temp);
        if (run == 2) fs::create_symlink(victim, temp);
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
        int volume = 0;
        getSettingsManager()->getInt(L"Sound", L"music_volume", volume);
        EXPECT_EQ(volume, run == 1 ? 80 : 35);
        getSettingsManager()->setInt(L"Sound", L"music_volume", 35);
        core.reset();
        EXPECT_TRUE(fs::is_symlink(stored)) << "the link was replaced";
        std::ifstream in(mine, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string stored35;
        for (char c : std::string("music_volume=\"35\"")) stored35 += std::string{c, '\0'};
        EXPECT_NE(bytes.find(stored35), std::string::npos) << "the target does not hold the stored settings";
        if (pipe) {
            EXPECT_FALSE(pipe->waitedOn()) << "the settings were stored into the pipe";
        }
        std::ifstream victimIn(victim);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(victimIn)), std::istreambuf_iterator<char>()), "victim");
        EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
    }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());

    // A folder: start anew (the reset runs again) with it in the settings' place.
    fs::remove_all(common);
    fs::create_directories(stored / "mine");
    std::ofstream(stored / "mine" / "notes.txt") << "keep me";
    core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
    EXPECT_TRUE(core->isStarted()) << getErrorCallStack();
    core.reset();
    EXPECT_TRUE(fs::is_regular_file(stored));
    std::ifstream kept(common / "config.ini.damaged" / "mine" / "notes.txt");
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), "keep me");
    ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::shownMessageBoxes()[0].find("Warning\nYour settings could not be read: \"" + stored.string() +
                                                    "\" is a folder, not a file."),
              0u)
        << platform::shownMessageBoxes()[0];
}

// Every entry below folder, without following links: its path, owner, mode and size.
std::string listing(const fs::path& folder) {
    std::string out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        out += it->path().string() + " " + std::to_string(st.st_uid) + " " + std::to_string(st.st_mode) + " " +
               std::to_string(st.st_size) + "\n";
    }
    return out;
}

// A data or config folder that another user could change (it, or a folder on its way, is
// theirs, or open to them) gets nothing: no folder, no log, no settings, no report there, and
// the start says nothing of its single-instance lock (which would have been kept there). The
// start ends; its box and standard error name the folder, why, and the fix for that cause.
TEST_F(DamagedStart, AFolderAnotherUserCouldChangeGetsNothingAndTheStartEnds) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
    const fs::path theirs = root / "theirs", sticky = root / "sticky";
    const std::string ownersStart = "Start the game as the user \"FOREIGN\" belongs to, or set ";
    const std::string theirsWhy = "it belongs to another user, \"nobody\" (user id 65534)";
    auto mine = [&](const fs::path& path, mode_t mode) {
        fs::create_directories(path);
        ::chmod(path.c_str(), mode);
    };
    const struct Case {
        const char* what;
        const char* variable;
        std::string base;    // the variable's value
        fs::path foreign;    // the folder named as not the user's alone
        std::string why;
        std::string advice;  // "VAR" stands for the variable, "FOREIGN" for the foreign folder
        fs::path watched;    // gets nothing
        std::function<void()> plant;
    } cases[] = {
        {"the data folder in another user's folder", "XDG_DATA_HOME", (theirs / "data").string(), theirs, theirsWhy,
         ownersStart + "VAR to a folder of your own that no other user may write to.", theirs, [] {}},
        {"a data folder of the user's, closed to all, inside another user's", "XDG_DATA_HOME", (theirs / "mine").string(),
         theirs, theirsWhy, ownersStart + "VAR", theirs, [&] { mine(theirs / "mine", 0700); }},
        {"the config folder in another user's folder", "XDG_CONFIG_HOME", (theirs / "config").string(), theirs,
         theirsWhy, ownersStart + "VAR", theirs, [] {}},
        {"the data folder through \"..\" after a missing name, into another user's folder", "XDG_DATA_HOME",
         (root / "mine").string() + "/new/../../theirs", theirs, theirsWhy, ownersStart + "VAR", theirs,
         [&] { mine(root / "mine", 0700); }},
        {"another user makes the game's folder as the game makes it", "XDG_DATA_HOME", sticky.string(),
         sticky / "sandwich-restaurant", theirsWhy, ownersStart + "VAR", sticky / "sandwich-restaurant",
         [&] {
             mine(sticky, 01777);
             platform::detail::setBeforeMakeHook([](const std::string& path) {
                 ::mkdir(path.c_str(), 0755);
                 ::chown(path.c_str(), 65534, 65534);
             });
         }},
        {"an entry of the data folder's access control list lets another user write", "XDG_DATA_HOME",
         (root / "acl").string(), root / "acl",
         "other users may write to it: an entry of its access control list lets another user, \"nobody\" (user id "
         "65534)",
         "Close it to other users with this command, then start the game again:\n\n    setfacl -x 'u:nobody' '" +
             (root / "acl").string() + "'",
         root / "acl",
         [&] {
             mine(root / "acl", 0700);
             const unsigned char acl[] = {2, 0, 0, 0,    1, 0, 7, 0, 255, 255, 255, 255, 2,  0, 7, 0, 254, 255, 0, 0,
                                          4, 0, 5, 0,    255, 255, 255, 255, 16, 0, 7, 0, 255, 255, 255, 255,
                                          32, 0, 5, 0, 255, 255, 255, 255};
             if (::setxattr((root / "acl").c_str(), "system.posix_acl_access", acl, sizeof acl, 0) != 0)
                 GTEST_SKIP() << "the temporary folder's file system keeps no access control lists";
         }},
        {"another user's file at the data folder's name in a sticky folder", "XDG_DATA_HOME", (sticky / "data").string(),
         sticky / "data", "it is a file put there by another user, \"nobody\" (user id 65534)",
         "Remove it with this command, then start the game again:\n\n    rm '" + (sticky / "data").string() + "'", sticky,
         [&] {
             mine(sticky, 01777);
             std::ofstream(sticky / "data") << "theirs";
             ASSERT_EQ(::chown((sticky / "data").c_str(), 65534, 65534), 0);
         }},
        {"the user's own data folder, open to anyone", "XDG_DATA_HOME", (root / "open").string(), root / "open",
         "other users may write to it",
         "Close it to other users with this command, then start the game again:\n\n    chmod go-w '" +
             (root / "open").string() + "'",
         root / "open", [&] { mine(root / "open", 0777); }},
    };
    ::unsetenv("XDG_RUNTIME_DIR");  // the lock would be kept in the data folder
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const fs::path& planted : {theirs, sticky, root / "mine", root / "acl", root / "open"}) fs::remove_all(planted);
        fs::create_directory(theirs);
        ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
        c.plant();
        if (testing::Test::IsSkipped()) return;
        ::setenv(c.variable, c.base.c_str(), 1);
        const std::string before = listing(c.watched);
        platform::clearShownMessageBoxes();
        testing::internal::CaptureStderr();
        EXPECT_TRUE(platform::acquireSingleInstance("Kestrelgate-x"));
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        const bool started = core->isStarted();
        core.reset();
        const std::string errors = testing::internal::GetCapturedStderr();
        platform::releaseSingleInstance();
        platform::detail::setBeforeMakeHook(nullptr);
        ::setenv("XDG_DATA_HOME", (root / "xdg-data").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "xdg-config").c_str(), 1);
        EXPECT_FALSE(started);
        EXPECT_EQ(listing(c.watched), before) << "something was written there";
        EXPECT_FALSE(fs::exists(root / "mine" / "new")) << "a folder was made on the refused way";
        // Its report is in the box and on standard error only, nowhere on disk.
        for (const auto& entry : fs::recursive_directory_iterator(root))
            EXPECT_NE(entry.path().extension(), ".log") << entry.path() << " was written";
        EXPECT_EQ(errors.find("lock"), std::string::npos) << "the refused start spoke of its lock first:\n" << errors;
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        std::string advice = c.advice;
        if (const size_t at = advice.find("VAR"); at != std::string::npos) advice.replace(at, 3, c.variable);
        if (const size_t at = advice.find("FOREIGN"); at != std::string::npos) advice.replace(at, 7, c.foreign.string());
        for (const std::string& told : {platform::shownMessageBoxes()[0], errors})
            for (const std::string& part :
                 {"The game cannot keep its files in \"" + c.base + "/sandwich-restaurant/\"",
                  (c.why.rfind("it is a ", 0) == 0 ? "\"" + c.foreign.string() + "\" is not yours: "
                                                    : "The folder \"" + c.foreign.string() + "\" is not yours alone: ") +
                      c.why,
                  advice})
                EXPECT_NE(told.find(part), std::string::npos) << part << "\n" << told;
    }
}

// The first start's reset empties the game's folder and keeps the folder itself: made anew,
// it could be another user's by then.
TEST_F(DamagedStart, TheFirstStartsResetKeepsTheGamesFolderItself) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant";
    fs::create_directories(common / "old");
    file_test::writeDiskFile(common / "old" / "stats.log", "old");
    ::chmod(common.c_str(), 0750);  // a folder the game makes is 0700
    struct stat before {};
    ASSERT_EQ(::stat(common.c_str(), &before), 0);
    core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
    ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
    core.reset();
    struct stat after {};
    ASSERT_EQ(::stat(common.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the folder was removed and made again";
    EXPECT_EQ(after.st_mode & 07777, 0750u) << "the folder was removed and made again";
    EXPECT_FALSE(fs::exists(common / "old")) << "the reset did not empty the folder";
    EXPECT_TRUE(fs::exists(common / "version.ini"));
    // The user folder is made when a file is first written there, never by the start or its reset.
    EXPECT_FALSE(fs::exists(root / "xdg-config" / "sandwich-restaurant"));
}

// A folder of the game's folder that is swapped for a symbolic link while the first start's
// reset empties it (at its look, its opening, its listing, its removal) is removed as a link:
// the user's folder the link leads to keeps everything.
TEST_F(DamagedStart, AFolderSwappedForALinkDuringTheResetIsRemovedAsALink) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant", old = common / "old", mine = root / "mine";
    for (int step = 1; step <= 4; ++step) {
        SCOPED_TRACE("swapped at step " + std::to_string(step));
        fs::remove_all(common);
        fs::remove_all(mine);
        file_test::writeDiskFile(old / "stats.log", "old");
        file_test::writeDiskFile(old / "inner" / "level.log", "old");
        file_test::writeDiskFile(mine / "notes.txt", "mine");
        file_test::writeDiskFile(mine / "sub" / "letter.txt", "mine");
        ::chmod(mine.c_str(), 0700);
        const std::string before = listing(mine);
        int seen = 0;
        setEmptyFolderHook([&](const std::string& name) {
            if (name != "old" || ++seen != step) return;
            fs::remove_all(old);
            fs::create_directory_symlink(mine, old);
        });
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        const bool started = core->isStarted();
        core.reset();
        setEmptyFolderHook(nullptr);
        ASSERT_TRUE(started) << getErrorCallStack();
        ASSERT_GE(seen, step) << "the reset never reached that step";
        EXPECT_EQ(listing(mine), before) << "the link's target was changed";
        EXPECT_FALSE(fs::exists(fs::symlink_status(old))) << "the link stays";
    }
}

// Only a start that made the game's folder says it set the folder up; a folder that is there
// without its version file was reset.
TEST_F(DamagedStart, TheLogTellsAFirstSetUpFromAReset) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant";
    const std::string setUp = "  the user data folder was set up for the first time";
    const std::string reset = "  the user data was reset: \"$common$/version.ini\" is missing; kept: nothing";
    for (const bool folderThere : {false, true}) {
        SCOPED_TRACE(folderThere ? "a folder without version.ini" : "a brand-new start");
        fs::remove_all(root / "xdg-data");
        if (folderThere) fs::create_directories(common);
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
        core.reset();
        const std::string log = file_test::readDiskFile(common / "game.log");
        EXPECT_EQ(log.find(folderThere ? setUp : reset), std::string::npos) << log;
        EXPECT_NE(log.find(folderThere ? reset : setUp), std::string::npos) << log;
    }
}

// The first start's reset and a reset for another version empty the game's folder after the
// log has begun: the log is written again whole, so game.log begins with its header and holds
// the first steps. It is no kept file, and the next start (no reset) finds nothing left of it.
TEST_F(DamagedStart, TheLogOfAStartWithAResetIsWhole) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant";
    struct Row {
        const char* what;
        std::function<void()> before;
        const char* logged;
    };
    const Row rows[] = {
        {"a first start", [&] { fs::remove_all(root / "xdg-data"); }, "  the user data folder was set up for the first time"},
        {"a start after another version",
         [&] { file_test::writeDiskFile(common / "version.ini", file_test::utf16(L"[UserData]\r\nversion=\"0.9\"\r\n")); },
         "  the user data was reset: the stored user-data version \"0.9\""},
    };
    const std::string header = "\n--- Log started at ";
    auto count = [](const std::string& text, const std::string& part) {
        size_t n = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.before();
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
        core.reset();
        const std::string log = file_test::readDiskFile(common / "game.log");
        EXPECT_EQ(log.rfind(header, 0), 0u) << log;
        EXPECT_EQ(count(log, header), 1u) << log;
        for (const char* part : {"Check DirectX version...", "Initializing resource manager...", row.logged})
            EXPECT_NE(log.find(part), std::string::npos) << part << "\n" << log;
        if (std::string(row.logged).find("reset") != std::string::npos) {
            EXPECT_NE(log.find("; kept: nothing"), std::string::npos) << "the log counts as a kept file\n" << log;
        }

        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
        core.reset();
        const std::string next = file_test::readDiskFile(common / "game.log");
        EXPECT_EQ(next.rfind(header, 0), 0u) << next;
        EXPECT_EQ(next.find("the user data"), std::string::npos) << next;
        EXPECT_EQ(next.find("warning"), std::string::npos) << next;
        for (const auto& entry : fs::directory_iterator(common))
            EXPECT_EQ(entry.path().filename().string().find(".kept"), std::string::npos) << entry.path();
    }
}

// A start that goes on without the single-instance lock, or with it in its second place, says
// so on standard error once its folders are taken, and keeps it in game.log too.
TEST_F(DamagedStart, WhatTheStartSaidOfItsLockIsInTheGameLog) {
    ::unsetenv("XDG_RUNTIME_DIR");
    const fs::path lock = platform::singleInstanceLockPath("Kestrelgate-x");
    fs::create_directories(lock.parent_path());
    fs::create_symlink(root / "elsewhere", lock);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(platform::acquireSingleInstance("Kestrelgate-x"));
    core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
    const std::string said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
    core.reset();
    platform::releaseSingleInstance();
    std::ifstream in(root / "xdg-data" / "sandwich-restaurant" / "game.log");
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_NE(said.find("the game starts without the lock"), std::string::npos) << said;
    EXPECT_NE(log.find("warning: " + said.substr(0, said.find('\n'))), std::string::npos) << log;
}

// Settings the user cannot read are the user's all the same: the start tells it with the
// system's reason (a box, standard error, game.log) and goes on with the shipped settings, and
// nothing writes over them, deletes them or changes their mode: neither the start, nor the
// reset of a first start, nor the end. Root reads through any rights, so the game runs as the
// user "nobody".
TEST_F(DamagedStart, SettingsTheUserCannotReadStayAsTheyAre) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant", stored = common / "config.ini";
    const std::string mine = file_test::readDiskFile(data / "config" / "config.ini") +
                             file_test::utf16(L"[Mine]\r\nkept=\"1\"\r\n").substr(2);
    const std::string reason = std::strerror(EACCES);
    // The start as root comes first: once the folder is nobody's, root may keep nothing there.
    for (const bool firstStart : {false, true}) {
        SCOPED_TRACE(firstStart ? "before the first start" : "after a start");
        fs::remove_all(common);
        if (!firstStart) {
            core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
            ASSERT_TRUE(core->isStarted()) << getErrorCallStack();
            core.reset();
        }
        file_test::writeDiskFile(stored, mine);
        fs::permissions(stored, fs::perms::none);
        ASSERT_EQ(file_test::giveToNobody(root), "");
        std::string why;
        const auto run = file_test::asOrdinaryUser(
            root,
            [&] {
                platform::clearShownMessageBoxes();
                testing::internal::CaptureStderr();
                core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
                const bool started = core->isStarted();
                core.reset();
                std::vector<std::string> told = {started ? "started" : "not started: " + std::string(getErrorCallStack()),
                                                 testing::internal::GetCapturedStderr(),
                                                 file_test::readDiskFile(common / "game.log")};
                told.insert(told.end(), platform::shownMessageBoxes().begin(), platform::shownMessageBoxes().end());
                return told;
            },
            &why);
        if (!run) GTEST_SKIP() << why;
        EXPECT_EQ(file_test::readDiskFile(stored), mine);
        EXPECT_EQ(file_test::modeOf(stored), "0");
        ASSERT_EQ(run->size(), 4u) << run->front();
        const std::vector<std::string>& told = *run;
        EXPECT_EQ(told[0], "started");
        const std::string said = "Your settings could not be read: \"" + stored.string() + "\" cannot be read (" + reason + ").";
        EXPECT_EQ(told[3].find("Warning\n" + said), 0u) << told[3];
        EXPECT_NE(told[1].find(said), std::string::npos) << told[1];
        EXPECT_NE(told[1].find("\" is left as it is: it could not be read."), std::string::npos) << told[1];
        EXPECT_NE(told[2].find("cannot be read (" + reason + ")"), std::string::npos) << told[2];
    }
}

// The user folder is made when a file is first written there, never by the start, its reset or
// the rescan after it, also where the folder it would be made in is there to make it in.
TEST_F(DamagedStart, TheFirstStartsResetMakesNoUserFolderWhereItsBaseIsThere) {
    const fs::path common = root / "xdg-data" / "sandwich-restaurant", base = root / "xdg-config";
    for (const bool commonThere : {false, true}) {
        SCOPED_TRACE(commonThere ? "a game's folder without its version file" : "no game's folder");
        fs::remove_all(common);
        if (commonThere) file_test::writeDiskFile(common / "old" / "stats.log", "old");
        fs::create_directories(base);
        ::chmod(base.c_str(), 0700);
        core.reset(new cRenderWren(data.c_str(), nullptr, nullptr));
        const bool started = core->isStarted();
        core.reset();
        ASSERT_TRUE(started) << getErrorCallStack();
        EXPECT_FALSE(fs::exists(common / "old")) << "no reset ran";
        EXPECT_FALSE(fs::exists(fs::symlink_status(base / "sandwich-restaurant"))) << "the user folder was made";
    }
}

}  // namespace
