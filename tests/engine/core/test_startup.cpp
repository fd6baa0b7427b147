// Start-up checks: the graphics check, the user-data version reset and the hardware check with
// an injected probe.

#include <gtest/gtest.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/ErrorCallStack.h"
#include "engine/core/StartupChecks.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "platform/Platform.h"
#include "tests/engine/core/test_file_env.h"

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/lsan_interface.h>)
#include <sanitizer/lsan_interface.h>
// The OpenGL driver keeps a few allocations of its own for the life of the process.
using DriverAllocations = __lsan::ScopedDisabler;
#else
struct DriverAllocations {};
#endif

namespace {

namespace fs = std::filesystem;

using file_test::openHandles;
using file_test::readDiskFile;
using file_test::utf16;
using file_test::writeDiskFile;

const wchar_t* const kSettings =
    L"[Game]\r\napp_folder=\"startup-test\"\r\n"
    L"[Performance]\r\ncheck_hardware_requirements=\"1\"\r\nenable_full_effects=\"1\"\r\n"
    L"perform_performance_test=\"1\"\r\n";

// Desktops need 1000 MHz, 512 MB and 64 MB; a Vista laptop 3000 MHz; the NT laptop section
// gives nothing, so the defaults (100 MHz, 512 MB, 32 MB) hold.
const wchar_t* const kPerformance =
    L"[HardwareRequirements_NTDesktop]\r\ncpu_frequency=\"1000\"\r\nsystem_memory=\"512\"\r\nvideo_memory=\"64\"\r\n"
    L"[HardwareRequirements_VistaDesktop]\r\ncpu_frequency=\"1000\"\r\nsystem_memory=\"512\"\r\nvideo_memory=\"64\"\r\n"
    L"[HardwareRequirements_VistaLaptop]\r\ncpu_frequency=\"3000\"\r\n"
    L"[HardwareRequirements_NTLaptop]\r\nother=\"1\"\r\n";

class Startup : public testing::Test {
protected:
    void SetUp() override {
        platform::setBackend(platform::Backend::Headless);
        common = root / "xdg-data" / "startup-test";
        writeDiskFile(data / "config" / "config.ini", utf16(kSettings));
        writeDiskFile(data / "config" / "version.ini", utf16(L"[UserData]\r\nversion=\"1.0A\"\r\n"));
        writeDiskFile(data / "config" / "performance.ini", utf16(kPerformance));
    }
    void TearDown() override {
        setHardwareProbe(nullptr);
        setGraphicsTest(nullptr);
        stop();
    }
    void start(bool withSettings) {
        files = std::make_unique<cFileManager>(cStringA(data.string()), cStringA("kbf"));
        logs = std::make_unique<cLogManager>();
        resources = std::make_unique<cResourceManager>();
        if (withSettings) settings = std::make_unique<cSettingsManager>();
    }
    void stop() {
        settings.reset();
        resources.reset();
        logs.reset();
        files.reset();
    }
    bool setting(const wchar_t* key) {
        bool value = false;
        getSettingsManager()->getBool(L"Performance", key, value);
        return value;
    }
    size_t boxes() const { return platform::shownMessageBoxes().size(); }

    file_test::TempWorld world;
    const fs::path root = world.root, data = world.data;
    fs::path common;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cLogManager> logs;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cSettingsManager> settings;
};

struct VersionCase {
    const char* name;
    std::optional<std::string> stored;  // bytes of "$common$/version.ini", none: missing
    bool reset;
};

class UserDataVersion : public Startup, public testing::WithParamInterface<VersionCase> {};

// A reset deletes everything but the save, the kept copies of damaged files, the fatal
// reports' log and dot-named entries, and says so in the run's log, which it keeps whole.
TEST_P(UserDataVersion, ResetsTheCommonFolderButNeverTheSave) {
    const VersionCase& c = GetParam();
    setUserFilesKeptByReset({"data.ssp", "data_damaged*.ssp"});
    writeDiskFile(common / "data.ssp", "save");
    writeDiskFile(common / "data_damaged_2.ssp", "old damaged save");
    writeDiskFile(common / "config.ini.damaged", "old damaged settings");
    writeDiskFile(common / "call_stack.log", "a report from a start that failed");
    writeDiskFile(common / "config.ini", utf16(kSettings));
    writeDiskFile(common / "Statistics" / "01_level_1" / "level.log", "log");
    writeDiskFile(common / ".keep" / "note", "stays");
    writeDiskFile(common / ".hidden", "stays");
    if (c.stored) writeDiskFile(common / "version.ini", *c.stored);
    start(false);
    logs->getChannel(cStringA("game"), true)->writeText("begun before the check");  // as the core's start does
    checkUserDataVersion();

    EXPECT_EQ(readDiskFile(common / "data.ssp"), "save");
    EXPECT_EQ(readDiskFile(common / "data_damaged_2.ssp"), "old damaged save");
    EXPECT_EQ(readDiskFile(common / "config.ini.damaged"), "old damaged settings");
    EXPECT_EQ(readDiskFile(common / "call_stack.log"), "a report from a start that failed");
    EXPECT_TRUE(files->exists("$common$/data.ssp"));
    EXPECT_EQ(fs::exists(common / "config.ini"), !c.reset);
    EXPECT_EQ(fs::exists(common / "Statistics"), !c.reset);
    EXPECT_FALSE(fs::exists(common / ".kept-by-reset"));
    EXPECT_EQ(readDiskFile(common / ".keep" / "note"), "stays");
    EXPECT_EQ(readDiskFile(common / ".hidden"), "stays");
    logs.reset();
    std::string log = fs::exists(common / "game.log") ? readDiskFile(common / "game.log") : "";
    // The run's log is whole: the reset wrote it again after emptying the folder.
    EXPECT_EQ(log.rfind("\n--- Log started at ", 0), 0u) << log;
    EXPECT_NE(log.find("begun before the check"), std::string::npos) << log;
    if (c.reset) {
        EXPECT_EQ(readDiskFile(common / "version.ini"), readDiskFile(data / "config" / "version.ini"));
        EXPECT_TRUE(files->exists("$common$/version.ini"));
        EXPECT_NE(log.find("the user data was reset: "), std::string::npos) << log;
        EXPECT_NE(log.find("kept: call_stack.log, config.ini.damaged, data.ssp, data_damaged_2.ssp"), std::string::npos) << log;
    } else {
        EXPECT_EQ(readDiskFile(common / "version.ini"), *c.stored);
        EXPECT_EQ(log.find("the user data was reset"), std::string::npos) << log;
    }
}

const VersionCase kVersionCases[] = {
    {"missing", std::nullopt, true},
    {"empty", std::string(), true},
    {"garbage", std::string("\x01\xff\xfe garbage \x00\x00"), true},
    {"other_version", utf16(L"[UserData]\r\nversion=\"0.9\"\r\n"), true},
    {"same_ignoring_case", utf16(L"[UserData]\r\nversion=\"1.0a\"\r\n"), false},
    {"key_missing", utf16(L"[UserData]\r\nother=\"1\"\r\n"), true},
    {"damaged", std::string("version=1.0a"), true},
};

INSTANTIATE_TEST_SUITE_P(Cases, UserDataVersion, testing::ValuesIn(kVersionCases),
                         [](const testing::TestParamInfo<VersionCase>& info) { return std::string(info.param.name); });

// A damaged settings copy would go with the folder unseen: it is kept as the settings manager
// keeps one. A reset cut short between setting the save aside and bringing it back is finished
// at the next start.
TEST_F(Startup, ResetKeepsDamagedSettingsAndFinishesAnInterruptedReset) {
    setUserFilesKeptByReset({"data.ssp"});
    writeDiskFile(common / "config.ini", "not settings");
    writeDiskFile(common / ".kept-by-reset" / "data.ssp", "save");
    start(false);
    checkUserDataVersion();
    EXPECT_EQ(readDiskFile(common / "config.ini.damaged"), "not settings");
    EXPECT_FALSE(fs::exists(common / "config.ini"));
    EXPECT_EQ(readDiskFile(common / "data.ssp"), "save");
    EXPECT_FALSE(fs::exists(common / ".kept-by-reset"));

    // The version is the game's now: no reset runs (the other file stays), and a save left aside
    // is still brought back.
    ASSERT_TRUE(fs::exists(common / "version.ini"));
    fs::remove(common / "data.ssp");
    writeDiskFile(common / ".kept-by-reset" / "data.ssp", "save 2");
    writeDiskFile(common / "other.txt", "other");
    checkUserDataVersion();
    EXPECT_EQ(readDiskFile(common / "data.ssp"), "save 2");
    EXPECT_FALSE(fs::exists(common / ".kept-by-reset"));
    EXPECT_EQ(readDiskFile(common / "other.txt"), "other");
}

// Whatever an earlier reset left in the kept folder never stops a reset: it comes back, beside
// the save under a new name when its own is taken, and nothing is replaced or deleted. Each
// row runs two resets in a row; every save's bytes are in "$common$/" after each.
TEST_F(Startup, AResetGoesOnFromEveryLeftoverAndLosesNothing) {
    const fs::path kept = common / ".kept-by-reset";
    struct Row {
        const char* what;
        std::function<void()> leave;                           // the leftover, beside data.ssp = "new save"
        std::vector<std::pair<std::string, std::string>> then; // files of "$common$/" and their bytes
        const char* logged;
    };
    const std::vector<Row> rows = {
        {"a kept file whose name is taken", [&] { writeDiskFile(kept / "data.ssp", "old save"); },
         {{"data.ssp", "new save"}, {"data.ssp.kept", "old save"}}, "it is kept as \"data.ssp.kept\""},
        {"a kept file whose name and first new name are taken",
         [&] {
             writeDiskFile(kept / "data.ssp", "old save");
             writeDiskFile(common / "data.ssp.kept", "older save");
         },
         {{"data.ssp", "new save"}, {"data.ssp.kept", "older save"}, {"data.ssp.kept_2", "old save"}},
         "it is kept as \"data.ssp.kept_2\""},
        {"a kept folder of the save's name",
         [&] { writeDiskFile(kept / "data.ssp" / "inside", "old save"); },
         {{"data.ssp", "new save"}, {"data.ssp.kept/inside", "old save"}}, "it is kept as \"data.ssp.kept\""},
        {"a kept file whose name a folder took",
         [&] {
             fs::remove(common / "data.ssp");
             writeDiskFile(common / "data.ssp" / "inside", "new save");
             writeDiskFile(kept / "data.ssp", "old save");
         },
         {{"data.ssp/inside", "new save"}, {"data.ssp.kept", "old save"}}, "it is kept as \"data.ssp.kept\""},
        {"an unreadable kept file whose name is taken",
         [&] {
             writeDiskFile(kept / "data.ssp", "old save");
             fs::permissions(kept / "data.ssp", fs::perms::none);
         },
         {{"data.ssp", "new save"}, {"data.ssp.kept", "old save"}}, "it is kept as \"data.ssp.kept\""},
        {"a file in the kept folder's place", [&] { writeDiskFile(kept, "old save"); },
         {{"data.ssp", "new save"}, {".kept-by-reset.kept", "old save"}},
         "\".kept-by-reset\" could not be emptied; it is kept as \".kept-by-reset.kept\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stop();
        fs::remove_all(common);
        setUserFilesKeptByReset({"data.ssp", "data_damaged*.ssp"});
        writeDiskFile(common / "data.ssp", "new save");
        writeDiskFile(common / "version.ini", utf16(L"[UserData]\r\nversion=\"0.9\"\r\n"));
        writeDiskFile(common / "other.txt", "goes");
        row.leave();
        start(false);
        for (int reset = 1; reset <= 2; ++reset) {
            SCOPED_TRACE("reset " + std::to_string(reset));
            if (reset == 2) {
                writeDiskFile(common / "version.ini", utf16(L"[UserData]\r\nversion=\"0.9\"\r\n"));
                resources->unload("$common$/version.ini");
                files->rescan();
            }
            ASSERT_NO_THROW(checkUserDataVersion()) << getErrorCallStack();
            EXPECT_EQ(readDiskFile(common / "version.ini"), readDiskFile(data / "config" / "version.ini"));
            EXPECT_FALSE(fs::exists(common / "other.txt"));
            EXPECT_FALSE(fs::exists(kept));
            for (const auto& [name, bytes] : row.then) {
                fs::permissions(common / name, fs::perms::owner_read | fs::perms::owner_write);
                EXPECT_EQ(readDiskFile(common / name), bytes) << name;
            }
            if (reset == 1) {
                const std::string log = readDiskFile(common / "game.log");
                EXPECT_NE(log.find(row.logged), std::string::npos) << log;
                EXPECT_NE(log.find("the user data was reset"), std::string::npos) << log;
            }
        }
    }
}

// A kept folder its user cannot write (a reset cut short, then the folder's rights changed)
// stops no start: what cannot come back goes aside with the folder and stays there at every
// later reset, and no save is lost. Root writes anyway, so the starts run in a child process
// as an ordinary user.
TEST_F(Startup, AKeptFolderItsUserCannotWriteStopsNoStart) {
    const fs::path kept = common / ".kept-by-reset", aside = common / ".kept-by-reset.kept";
    writeDiskFile(common / "data.ssp", "new save");
    writeDiskFile(kept / "data.ssp", "old save");
    if (::geteuid() == 0)
        for (const auto& entry : fs::recursive_directory_iterator(root))
            ASSERT_EQ(::lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
    if (::geteuid() == 0) ASSERT_EQ(::lchown(root.c_str(), 65534, 65534), 0);
    fs::permissions(kept, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string shipped = readDiskFile(data / "config" / "version.ini");

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
                                 ::setresuid(65534, 65534, 65534) != 0))
            ::_exit(2);
        if (::access(common.c_str(), W_OK) != 0) ::_exit(77);   // the temporary folder is not the user's to reach
        setUserFilesKeptByReset({"data.ssp"});
        for (int run = 1; run <= 2; ++run) {
            writeDiskFile(common / "version.ini", utf16(L"[UserData]\r\nversion=\"0.9\"\r\n"));
            start(false);
            try {
                checkUserDataVersion();
            } catch (...) {
                std::fprintf(stderr, "start %d stopped: %s\n", run, getErrorCallStack().c_str());
                ::_exit(1);
            }
            stop();
            if (readDiskFile(common / "version.ini") != shipped || readDiskFile(common / "data.ssp") != "new save" ||
                readDiskFile(aside / "data.ssp") != "old save" || fs::exists(kept)) {
                std::fprintf(stderr, "start %d: the reset did not finish, or a save is gone\n", run);
                ::_exit(1);
            }
            // Each reset deletes the log before it writes what it did.
            const char* logged = run == 1 ? "could not be emptied; it is kept as \".kept-by-reset.kept\"" : "kept: data.ssp";
            if (readDiskFile(common / "game.log").find(logged) == std::string::npos) {
                std::fprintf(stderr, "start %d: the log does not say '%s'\n", run, logged);
                ::_exit(1);
            }
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    std::error_code ignored;
    fs::permissions(aside, fs::perms::owner_all, ignored);
    fs::permissions(kept, fs::perms::owner_all, ignored);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "the temporary folder cannot be reached as another user";
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(Startup, DeleteFolderKeepsDotNamesAndNeverFollowsLinks) {
    fs::path outside = root / "outside";
    writeDiskFile(outside / "precious", "keep");
    fs::path folder = root / "victim";
    writeDiskFile(folder / "a" / "b" / "c.txt", "x");
    fs::create_directory_symlink(outside, folder / "link");
    EXPECT_TRUE(deleteFolder(cStringA(folder.string() + "/")));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(readDiskFile(outside / "precious"), "keep");

    writeDiskFile(folder / ".dot" / "x", "x");
    writeDiskFile(folder / "y", "y");
    EXPECT_FALSE(deleteFolder(cStringA(folder.string() + "/")));
    EXPECT_TRUE(fs::exists(folder / ".dot" / "x"));
    EXPECT_FALSE(fs::exists(folder / "y"));
    EXPECT_FALSE(deleteFolder(cStringA((root / "nothing-here").string() + "/")));

    // A link named as the folder itself, trailing "/" and all: emptying it deletes nothing,
    // deleting it removes the link alone.
    const fs::path alias = root / "alias";
    fs::create_directory_symlink(outside, alias);
    emptyFolder(cStringA(alias.string() + "/"));
    EXPECT_EQ(readDiskFile(outside / "precious"), "keep");
    EXPECT_TRUE(deleteFolder(cStringA(alias.string() + "/")));
    EXPECT_FALSE(fs::exists(fs::symlink_status(alias)));
    EXPECT_EQ(readDiskFile(outside / "precious"), "keep");
}

// A very deep tree: the walk holds at most 64 folders open at once and leaves what lies deeper
// (with the folders that lead to it); every handle is closed when it is done.
TEST_F(Startup, AVeryDeepTreeNeitherExhaustsNorLeaksHandles) {
    const fs::path folder = root / "deep";
    fs::path bottom = folder;
    for (int level = 0; level < 100; ++level) bottom /= "d";
    writeDiskFile(bottom / "bottom.txt", "deepest");
    writeDiskFile(folder / "loose.txt", "goes");
    const size_t before = openHandles();
    size_t most = before;
    setEmptyFolderHook([&](const std::string&) { most = std::max(most, openHandles()); });
    const bool deleted = deleteFolder(cStringA(folder.string()));
    setEmptyFolderHook(nullptr);
    EXPECT_FALSE(deleted);
    EXPECT_LE(most - before, 65u) << "folders held open at once, besides the one being opened";
    EXPECT_EQ(openHandles(), before) << "handles were left open";
    EXPECT_FALSE(fs::exists(folder / "loose.txt"));
    EXPECT_EQ(readDiskFile(bottom / "bottom.txt"), "deepest");
}

// The reset's kept folder, swapped for a link to a folder of the user's as the reset opens
// or makes it, is never listed or moved into: what was left there goes aside unread, or the
// reset stops before anything is deleted; the link's target and the save stay whole.
TEST_F(Startup, AKeptFolderSwappedForALinkIsNeverUsed) {
    const fs::path kept = common / ".kept-by-reset", mine = root / "mine";
    const struct Row {
        const char* what;
        int step;          // the hook's call for the kept folder at which it is swapped
        bool leftBefore;   // an earlier reset left the kept folder
        bool stops;
    } rows[] = {
        {"an earlier reset's kept folder, as it is opened", 1, true, false},
        {"the reset's kept folder, as it is made", 2, false, true},
        {"the reset's kept folder, as what was made is opened", 3, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        stop();
        fs::remove_all(common);
        fs::remove_all(mine);
        writeDiskFile(mine / "notes.txt", "mine");
        writeDiskFile(mine / "sub" / "letter.txt", "mine");
        fs::permissions(mine, fs::perms::owner_all);
        writeDiskFile(common / "data.ssp", "save");
        if (row.leftBefore) writeDiskFile(kept / "waiting.txt", "left");
        setUserFilesKeptByReset({"data.ssp"});
        int seen = 0;
        setEmptyFolderHook([&](const std::string& name) {
            if (name != ".kept-by-reset" || ++seen != row.step) return;
            fs::remove_all(kept);
            fs::create_directory_symlink(mine, kept);
        });
        start(false);
        std::string thrown;
        try {
            checkUserDataVersion();
        } catch (const cStringA& text) {
            thrown = text;
        }
        setEmptyFolderHook(nullptr);
        ASSERT_GE(seen, row.step) << "the reset never reached that step";
        EXPECT_EQ(readDiskFile(mine / "notes.txt"), "mine");
        EXPECT_EQ(readDiskFile(mine / "sub" / "letter.txt"), "mine");
        EXPECT_EQ(std::distance(fs::directory_iterator(mine), fs::directory_iterator()), 2);
        EXPECT_EQ(readDiskFile(common / "data.ssp"), "save");
        if (row.stops) {
            EXPECT_NE(thrown.find("\"data.ssp\" cannot be kept: "), std::string::npos) << thrown;
            EXPECT_NE(thrown.find(". Nothing was deleted."), std::string::npos) << thrown;
        } else {
            EXPECT_EQ(thrown, "");
            EXPECT_TRUE(fs::is_symlink(common / ".kept-by-reset.kept")) << "the link was not kept aside";
        }
    }
}

// The reset's kept folder, and the run's log it writes again, keep nothing of a default access
// control list above them (one that names another user who may only read: a list the game's
// folder may have).
TEST_F(Startup, TheKeptFolderAndTheLogWrittenAgainKeepNoInheritedAccessList) {
    writeDiskFile(common / "data.ssp", "save");
    writeDiskFile(common / "old.txt", "old");
    start(false);
    if (std::system(("setfacl -d -m u:nobody:r-x '" + common.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no setfacl here, or the folder keeps no access control lists";
    logs->getChannel(cStringA("game"))->writeText(cStringA("begun before the reset"));
    setUserFilesKeptByReset({"data.ssp"});
    bool seen = false;
    std::vector<std::string> inherited;   // the lists the kept folder has while the folder is emptied
    setEmptyFolderHook([&](const std::string& name) {
        if (name != "old.txt" || seen) return;
        seen = true;
        for (const char* list : {"system.posix_acl_access", "system.posix_acl_default"})
            if (::lgetxattr((common / ".kept-by-reset").c_str(), list, nullptr, 0) >= 0) inherited.push_back(list);
    });
    checkUserDataVersion();
    setEmptyFolderHook(nullptr);
    ASSERT_TRUE(seen) << "the reset never emptied the folder";
    EXPECT_EQ(inherited, std::vector<std::string>());
    EXPECT_EQ(readDiskFile(common / "data.ssp"), "save");
    EXPECT_NE(readDiskFile(common / "game.log").find("begun before the reset"), std::string::npos)
        << "the log was not written again";
    EXPECT_LT(::lgetxattr((common / "game.log").c_str(), "system.posix_acl_access", nullptr, 0), 0)
        << "the log written again took the folder's default list";
}

TEST_F(Startup, VersionFileCopyFailsQuietlyWithoutTheShippedFile) {
    fs::remove(data / "config" / "version.ini");
    start(false);
    uint32_t before = platform::timeMs();
    EXPECT_FALSE(copyVersionFile());
    EXPECT_GE(platform::timeMs() - before, 1100u);  // eleven attempts, 100 ms apart
    EXPECT_FALSE(fs::exists(common / "version.ini"));
}

class FakeProbe : public HardwareProbe {
public:
    bool query(HardwareFigures& measured) override {
        measured = figures;
        return works;
    }
    bool isLaptop() override { return laptop; }
    int getOsClass() override { return osClass; }

    HardwareFigures figures;
    bool works = true;
    bool laptop = false;
    int osClass = 1;
};

HardwareFigures known(uint32_t mhz, int64_t memoryMb, int64_t videoMb) {
    HardwareFigures f;
    f.cpuMhz = mhz;
    f.systemMemory = memoryMb * 1048576;
    f.videoMemory = videoMb * 1048576;
    f.hasCpu = f.hasSystemMemory = f.hasVideoMemory = true;
    return f;
}

struct HardwareCase {
    const char* name;
    HardwareFigures figures;
    bool laptop;
    int osClass;
    bool met;
};

class HardwareCheck : public Startup, public testing::WithParamInterface<HardwareCase> {};

TEST_P(HardwareCheck, WarnsOnceAndTurnsEffectsOffWhenTheMachineFallsShort) {
    const HardwareCase& c = GetParam();
    FakeProbe probe;
    probe.figures = c.figures;
    probe.laptop = c.laptop;
    probe.osClass = c.osClass;
    setHardwareProbe(&probe);
    start(true);
    size_t shown = boxes();
    checkHardwareRequirements();
    EXPECT_EQ(boxes() - shown, c.met ? 0u : 1u);
    if (!c.met) {
        EXPECT_EQ(platform::shownMessageBoxes().back().substr(0, 8), "Warning\n");
    }
    EXPECT_EQ(setting(L"enable_full_effects"), c.met);
    EXPECT_EQ(setting(L"perform_performance_test"), c.met);
    EXPECT_FALSE(setting(L"check_hardware_requirements"));
}

HardwareFigures unknownFigures() { return HardwareFigures(); }

HardwareFigures twoModules() {
    HardwareFigures f = known(1000, 0, 64);
    f.systemMemory = 2 * 268435456LL;  // exactly 512 MB
    return f;
}

const HardwareCase kHardwareCases[] = {
    {"desktop_met", known(2000, 4096, 256), false, 1, true},
    {"desktop_slow_cpu", known(999, 4096, 256), false, 1, false},
    {"desktop_little_memory", known(2000, 511, 256), false, 1, false},
    {"desktop_little_video", known(2000, 4096, 63), false, 2, false},
    {"equal_memory_is_enough", twoModules(), false, 1, true},
    {"unknown_figures_pass", unknownFigures(), false, 1, true},
    {"vista_laptop_section", known(2000, 4096, 256), true, 2, false},
    {"nt_laptop_defaults", known(2000, 512, 32), true, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, HardwareCheck, testing::ValuesIn(kHardwareCases),
                         [](const testing::TestParamInfo<HardwareCase>& info) { return std::string(info.param.name); });

TEST_F(Startup, HardwareCheckRunsOncePerInstallationAndNotWithoutFigures) {
    FakeProbe probe;
    probe.figures = known(10, 10, 10);
    probe.works = false;
    setHardwareProbe(&probe);
    start(true);
    checkHardwareRequirements();  // nothing measurable: skipped, runs again next time
    EXPECT_TRUE(setting(L"check_hardware_requirements"));
    EXPECT_TRUE(setting(L"enable_full_effects"));

    probe.osClass = 0;
    probe.works = true;
    size_t shown = boxes();
    checkHardwareRequirements();  // class 0: no check at all
    EXPECT_TRUE(setting(L"check_hardware_requirements"));

    probe.osClass = 1;
    checkHardwareRequirements();
    EXPECT_EQ(boxes(), shown + 1);
    EXPECT_FALSE(setting(L"check_hardware_requirements"));
    stop();

    // The next start reads the stored settings and runs no check.
    start(true);
    checkHardwareRequirements();
    EXPECT_EQ(boxes(), shown + 1);
    EXPECT_FALSE(setting(L"enable_full_effects"));
    EXPECT_NE(readDiskFile(common / "game.log").find("  using previously stored values."), std::string::npos);
}

TEST(HardwareProbeParsing, ReadsTheFirstProcessorsClockAndRejectsNonsense) {
    uint32_t mhz = 0;
    EXPECT_TRUE(parseCpuInfoMhz("processor\t: 0\ncpu MHz\t\t: 2399.998\nprocessor\t: 1\ncpu MHz\t\t: 800.0\n", &mhz));
    EXPECT_EQ(mhz, 2400u);
    mhz = 7;
    EXPECT_FALSE(parseCpuInfoMhz("processor\t: 0\nBogoMIPS\t: 50.00\n", &mhz));
    EXPECT_FALSE(parseCpuInfoMhz("cpu MHz : abc\n", &mhz));
    EXPECT_EQ(mhz, 7u);
    EXPECT_TRUE(parseCpuFreqKhz("3600000\n", &mhz));
    EXPECT_EQ(mhz, 3600u);
    EXPECT_FALSE(parseCpuFreqKhz("", &mhz));

    HardwareFigures measured;  // the real probe: whatever it finds is plausible
    if (HardwareProbe().query(measured)) {
        if (measured.hasSystemMemory) {
            EXPECT_GT(measured.systemMemory, 16LL * 1048576);
        }
        if (measured.hasCpu) {
            EXPECT_GT(measured.cpuMhz, 0u);
        }
    }
}

TEST(GraphicsCheck, FailureNamesOpenGLAndGivesNoAddress) {
    setGraphicsTest([] { return false; });
    try {
        checkDirectX();
        FAIL() << "the check passed without OpenGL";
    } catch (const cStringA& text) {
        EXPECT_NE(text.find("OpenGL 3.3"), std::string::npos);
        EXPECT_EQ(text.find("http"), std::string::npos);
        EXPECT_EQ(text.find("www"), std::string::npos);
    }
    setGraphicsTest([] { return true; });
    EXPECT_NO_THROW(checkDirectX());
    setGraphicsTest(nullptr);
}

TEST(GraphicsCheck, OffscreenDriverOffersOpenGL33) {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
    DriverAllocations ignored;
    if (!canCreateOpenGL33()) GTEST_SKIP() << "no OpenGL 3.3 on this machine";
    EXPECT_NO_THROW(checkDirectX());
}

// At the bound: emptying a folder holds it and 63 folders below it open at once, so a tree 63
// folders deep goes whole, and in one 64 deep the 64th folder stays, with what it holds and the
// folders that lead to it; what the 63rd holds beside it goes.
TEST_F(Startup, EmptyingAFolderGoesSixtyThreeFoldersDownAndNoDeeper) {
    for (const int depth : {63, 64}) {
        SCOPED_TRACE(std::to_string(depth) + " folders deep");
        const fs::path folder = root / "bound";
        fs::remove_all(folder);
        fs::path last = folder;
        for (int level = 1; level < depth; ++level) last /= "d";
        writeDiskFile(last / "loose.txt", "goes");
        writeDiskFile(last / "d" / "bottom.txt", "deepest");
        emptyFolder(cStringA(folder.string()));
        ASSERT_TRUE(fs::is_directory(folder)) << "the folder itself went";
        EXPECT_FALSE(fs::exists(last / "loose.txt"));
        if (depth <= 63) {
            EXPECT_TRUE(fs::is_empty(folder)) << "a folder " << depth << " deep stayed";
        } else {
            EXPECT_EQ(readDiskFile(last / "d" / "bottom.txt"), "deepest") << "a folder " << depth << " deep was entered";
        }
    }
}

}  // namespace
