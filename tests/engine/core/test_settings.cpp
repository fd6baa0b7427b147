// The settings manager over a private data folder and private user-data folders.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "platform/Platform.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"
#include "tests/engine/core/test_unread_pipe.h"

namespace {

namespace fs = std::filesystem;

using file_test::readDiskFile;
using file_test::utf16;
using file_test::writeDiskFile;

const wchar_t* const kShipped =
    L"[Game]\r\n"
    L"window_title=\"Test \\\"Title\\\"\"\r\n"
    L"app_folder=\"settings-test\"\r\n"
    L"\r\n"
    L"[Graphics]\r\n"
    L"width=\"1024\"\r\n"
    L"fullscreen=\"0\"\r\n"
    L"mouse_mul=\"1.5\"\r\n"
    L"show_logo=\"yes\"\r\n"
    L"big=\"-9000000000\"\r\n"
    L"dup=\"1\"\r\n"
    L"dup=\"2\"\r\n"
    L"// a comment\r\n"
    L"[Performance]\r\n"
    L"enable_full_effects=\"1\"\r\n";

// The process's umask set to mask while it lives (a negative mask leaves it as it is).
class ScopedUmask {
public:
    explicit ScopedUmask(int mask) : m_set(mask >= 0), m_before(m_set ? ::umask(static_cast<mode_t>(mask)) : 0) {}
    ~ScopedUmask() {
        if (m_set) ::umask(m_before);
    }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    bool m_set;
    mode_t m_before;
};

// A data folder and the two XDG folders in a temporary folder; the managers the settings need,
// with the log ("game.log" in the common folder).
class Settings : public testing::Test {
protected:
    void SetUp() override {
        writeDiskFile(data / "config" / "config.ini", utf16(kShipped));
        common = root / "xdg-data" / "settings-test";
        stored = common / "config.ini";
        platform::setBackend(platform::Backend::Headless);
        platform::clearShownMessageBoxes();
    }
    void TearDown() override {
        stopManagers();
    }
    void startManagers() {
        files = std::make_unique<cFileManager>(cStringA(data.string()), cStringA("kbf"));
        log = std::make_unique<cLogManager>();
        resources = std::make_unique<cResourceManager>();
    }
    void stopManagers() {
        settings.reset();
        resources.reset();
        log.reset();
        files.reset();
    }
    void start() {
        startManagers();
        settings = std::make_unique<cSettingsManager>();
    }
    std::unique_ptr<cIniFile> storedDocument(const fs::path& file) {
        std::string bytes = readDiskFile(file);
        return cIniFile::fromBytes(bytes.data(), bytes.size(), "stored");
    }
    std::unique_ptr<cIniFile> storedDocument() { return storedDocument(stored); }
    // The stored width: the shipped settings have 1024.
    std::wstring storedWidth(const fs::path& file) { return storedDocument(file)->getValue(L"Graphics", L"width").str(); }
    // The width the running settings hold.
    unsigned width() {
        unsigned value = 0;
        settings->getUnsigned(L"Graphics", L"width", value);
        return value;
    }
    // The names in a folder.
    static std::set<fs::path> entries(const fs::path& folder) {
        return std::set<fs::path>(fs::directory_iterator(folder), fs::directory_iterator());
    }
    // A start in a common folder of its own: nothing of an earlier case stays there.
    void freshCommon() {
        stopManagers();
        fs::remove_all(common);
        fs::create_directories(common);
        platform::clearShownMessageBoxes();
    }

    file_test::TempWorld world;
    const fs::path root = world.root, data = world.data;
    fs::path common, stored;
    std::unique_ptr<cFileManager> files;
    std::unique_ptr<cLogManager> log;
    std::unique_ptr<cResourceManager> resources;
    std::unique_ptr<cSettingsManager> settings;
};

TEST_F(Settings, FirstStartWritesTheWorkingCopyInTheWriterFormat) {
    ASSERT_FALSE(fs::exists(stored));
    start();
    EXPECT_EQ(getSettingsManager(), settings.get());
    ASSERT_TRUE(fs::exists(stored));
    std::string bytes = readDiskFile(stored);
    EXPECT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes, settings->getDocument()->toBytes());
    auto copy = storedDocument();
    EXPECT_EQ(copy->getEntries().size(), 10u);
    EXPECT_EQ(copy->getValue(L"Game", L"window_title").str(), L"Test \"Title\"");
    EXPECT_NE(bytes.find(utf16(L"\r\n\r\n[Graphics]\r\n").substr(2)), std::string::npos);
}

TEST_F(Settings, TypedGettersKeepTheCallersValueWhenNothingCanBeRead) {
    start();
    cStringW title;
    settings->getWString(L"Game", L"window_title", title);
    EXPECT_EQ(title.str(), L"Test \"Title\"");
    cStringA narrow("x");
    settings->getString(L"Game", L"missing", narrow);
    EXPECT_TRUE(narrow.isEmpty());
    unsigned width = 800;
    settings->getUnsigned(L"Graphics", L"width", width);
    EXPECT_EQ(width, 1024u);
    unsigned height = 600;
    settings->getUnsigned(L"Graphics", L"height", height);
    EXPECT_EQ(height, 600u);
    float mul = 1.0f;
    settings->getFloat(L"Graphics", L"mouse_mul", mul);
    EXPECT_FLOAT_EQ(mul, 1.5f);
    int64_t big = 0;
    settings->getInt64(L"Graphics", L"big", big);
    EXPECT_EQ(big, -9000000000LL);
    int32_t longValue = 3;
    settings->getLong(L"Graphics", L"title", longValue);
    EXPECT_EQ(longValue, 3);
    bool logo = true;
    EXPECT_TRUE(settings->getBool(L"Graphics", L"show_logo", logo));  // "yes" is unreadable
    EXPECT_TRUE(logo);
    bool full = true;
    settings->getBool(L"Graphics", L"fullscreen", full);
    EXPECT_FALSE(full);
    int dup = 0;
    settings->getInt(L"Graphics", L"dup", dup);
    EXPECT_EQ(dup, 1);
}

TEST_F(Settings, SettersAreStoredAtShutdownAndReadAtTheNextStart) {
    start();
    settings->setBool(L"Performance", L"enable_full_effects", false);
    settings->setFloat(L"Graphics", L"mouse_mul", 0.5f);
    settings->setUnsigned(L"Graphics", L"width", 640);
    settings->setInt(L"Graphics", L"dup", -3);
    settings->setWString(L"Game", L"window_title", L"C:\\games\\");
    settings->setWString(L"Game", L"app_folder", L"a b\\");  // cannot be held: refused
    settings->setUnsigned(L"Graphics", L"not_in_file", 5);
    stopManagers();

    auto copy = storedDocument();
    EXPECT_EQ(copy->getValue(L"Performance", L"enable_full_effects").str(), L"0");
    EXPECT_EQ(copy->getValue(L"Graphics", L"mouse_mul").str(), L"0.5");
    EXPECT_EQ(copy->getValue(L"Graphics", L"width").str(), L"640");
    EXPECT_EQ(copy->getEntries().size(), 10u);  // nothing added
    int dups = 0;
    for (const auto& e : copy->getEntries())
        if (e.key.equals(L"dup")) {
            ++dups;
            EXPECT_EQ(e.value.str(), L"-3");
        }
    EXPECT_EQ(dups, 2);
    EXPECT_EQ(copy->getValue(L"Game", L"window_title").str(), L"C:\\games\\");
    EXPECT_EQ(copy->getValue(L"Game", L"app_folder").str(), L"settings-test");

    // The next start reads the working copy, not the shipped file.
    start();
    unsigned width = 0, missing = 77;
    settings->getUnsigned(L"Graphics", L"width", width);
    settings->getUnsigned(L"Graphics", L"not_in_file", missing);
    EXPECT_EQ(width, 640u);
    EXPECT_EQ(missing, 77u);
    settings->setFloat(L"Graphics", L"mouse_mul", 1.0f);
    settings->setInt64(L"Graphics", L"big", 9000000000LL);
    settings->setString(L"Game", L"window_title", "say \"hi\"");
    settings->store();
    copy = storedDocument();
    EXPECT_EQ(copy->getValue(L"Graphics", L"mouse_mul").str(), L"1");
    EXPECT_EQ(copy->getValue(L"Graphics", L"big").str(), L"9000000000");
    EXPECT_EQ(copy->getValue(L"Game", L"window_title").str(), L"say \"hi\"");
    // The stored file was replaced whole; no temporary file is left beside it, nor in the file
    // table, which lists the stored file as before.
    EXPECT_FALSE(fs::exists(stored.parent_path() / ".config.ini.tmp"));
    EXPECT_FALSE(files->exists("$common$/.config.ini.tmp"));
    EXPECT_EQ(files->getTable().count("$common$/.config.ini.tmp"), 0u);
    ASSERT_EQ(files->getTable().count("$common$/config.ini"), 1u);
    std::unique_ptr<cStream> reread(files->openRead("$common$/config.ini"));
    EXPECT_EQ(readWholeStream(*reread).size(), fs::file_size(stored));
}

TEST_F(Settings, DamagedShippedSettingsThrowAClearText) {
    writeDiskFile(data / "config" / "config.ini", "[Game]\r\nwidth=\"800\"\r\n");  // UTF-8, no mark
    startManagers();
    try {
        cSettingsManager broken;
        FAIL() << "damaged settings were accepted";
    } catch (...) {
        std::string text;
        try {
            throw;
        } catch (const cStringA& t) {
            text = t;
        } catch (const std::string& t) {
            text = t;
        }
        EXPECT_NE(text.find("config/config.ini"), std::string::npos) << text;
    }
    EXPECT_EQ(getSettingsManager(), nullptr);

    // A file with the mark but no entries (LF line ends) is refused as well.
    writeDiskFile(data / "config" / "config.ini", utf16(L"[Game]\nwidth=\"800\"\n"));
    stopManagers();
    startManagers();
    EXPECT_THROW(cSettingsManager(), cStringA);
}

// A damaged working copy is kept under the first free name of its copies, made anew: what
// stands at a name is never written over or through, and the copy is as private as the file.
// Only once a copy is kept are the shipped settings stored in its place.
TEST_F(Settings, DamagedWorkingCopyIsSetAsideAndTheShippedSettingsAreUsed) {
    const fs::path first = stored.string() + ".damaged", second = stored.string() + ".damaged_2",
                   victim = root / "victim.txt", nothing = root / "nothing.txt";
    struct Case {
        const char* what;
        std::function<void()> prepare;   // what stands at the first copy's name
        std::function<void()> check;     // it is as it was
    };
    const Case cases[] = {
        {"a copy of an earlier incident", [&] { writeDiskFile(first, "garbage 1"); },
         [&] { EXPECT_EQ(readDiskFile(first), "garbage 1"); }},
        {"a link to another file",
         [&] {
             writeDiskFile(victim, "victim");
             fs::create_symlink(victim, first);
         },
         [&] {
             EXPECT_EQ(readDiskFile(victim), "victim");
             EXPECT_EQ(fs::read_symlink(first), victim);
         }},
        {"a link to nothing", [&] { fs::create_symlink(nothing, first); },
         [&] { EXPECT_FALSE(fs::exists(fs::symlink_status(nothing))); }},
        // Through the link the damaged bytes seem kept already; they are not kept anywhere.
        {"a link to the settings file itself", [&] { fs::create_symlink("config.ini", first); },
         [&] { EXPECT_EQ(fs::read_symlink(first), "config.ini"); }},
        {"a folder", [&] { writeDiskFile(first / "notes.txt", "keep me"); },
         [&] { EXPECT_EQ(readDiskFile(first / "notes.txt"), "keep me"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCommon();
        fs::remove(victim);
        writeDiskFile(stored, "garbage");
        c.prepare();
        start();
        EXPECT_EQ(width(), 1024u);
        stopManagers();
        c.check();
        EXPECT_EQ(readDiskFile(second), "garbage");
        EXPECT_EQ(storedDocument()->getEntries().size(), 10u);
        EXPECT_TRUE(platform::shownMessageBoxes().empty());
    }

    // A private file's copy is as private, and so are the settings stored in its place.
    freshCommon();
    writeDiskFile(stored, "garbage");
    fs::permissions(stored, fs::perms::owner_read | fs::perms::owner_write);
    start();
    stopManagers();
    EXPECT_EQ(readDiskFile(first), "garbage");
    EXPECT_EQ(file_test::modeOf(first), "600");
    EXPECT_EQ(file_test::modeOf(stored), "600");

    // With every name taken no copy can be kept, so nothing is stored over the damaged file,
    // neither at the start nor at the end; the box and standard error say why.
    freshCommon();
    writeDiskFile(stored, "garbage");
    for (int n = 1; n <= 99; ++n) writeDiskFile(n == 1 ? first : fs::path(stored.string() + ".damaged_" + std::to_string(n)), "other");
    testing::internal::CaptureStderr();
    start();
    EXPECT_EQ(width(), 1024u);
    stopManagers();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(readDiskFile(stored), "garbage");
    EXPECT_EQ(readDiskFile(first), "other");
    const std::string told = "Your settings could not be read: \"" + stored.string() +
                             "\" is damaged (The INI file \"$common$/config.ini\" is damaged: it does not start with the UTF-16 "
                             "little-endian byte-order mark).\n\nNothing is stored over it in this run. Move it "
                             "away, and the game stores its settings there again.\n\nThe game starts with the default "
                             "settings.";
    ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
    EXPECT_EQ(platform::shownMessageBoxes()[0], "Warning\n" + told);
    EXPECT_EQ(errors, "Warning\n" + told + "\nWarning\nYour settings could not be stored.\n\nFile \"" + stored.string() +
                          "\" is left as it is: no copy of it could be kept (every name for a kept copy is taken).\n\n"
                          "What was changed in them in this run is lost.\n");
}

// Where the user keeps the settings, as a link (a dotfiles folder): read and stored where it
// leads, the link kept, and nothing left beside either. The file stored there keeps its mode
// under any umask, one that takes bits from the new file included.
TEST_F(Settings, AWorkingCopyThatIsALinkIsReadAndStoredWhereItLeads) {
    const fs::path dotfiles = root / "dotfiles";
    struct Case {
        const char* name;
        fs::path link;    // what the link holds
        fs::path target;  // where it leads
        bool there;       // a file with width 1280 is there before the start
        fs::perms mode;   // its permission bits, which the file stored there keeps
        int umask = -1;   // the run's umask (-1: the test's own), which takes no kept bit away
    };
    const fs::perms rw = fs::perms::owner_read | fs::perms::owner_write;
    const fs::perms readable = rw | fs::perms::group_read | fs::perms::others_read;
    const fs::perms writable = readable | fs::perms::group_write | fs::perms::others_write;
    const Case cases[] = {
        {"absolute link to a private file", dotfiles / "config.ini", dotfiles / "config.ini", true, rw},
        {"relative link to a file", "../../dotfiles/game.ini", dotfiles / "game.ini", true, readable},
        {"link to a file not there yet", dotfiles / "new.ini", dotfiles / "new.ini", false, fs::perms::unknown},
        {"a 644 file, under umask 077", dotfiles / "config.ini", dotfiles / "config.ini", true, readable, 077},
        {"a 666 file, under umask 077", dotfiles / "config.ini", dotfiles / "config.ini", true, writable, 077},
    };
    std::wstring mine = kShipped;
    mine.replace(mine.find(L"1024"), 4, L"1280");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dotfiles);
        fs::remove_all(common);
        fs::create_directories(dotfiles);
        fs::create_directories(common);
        if (c.there) writeDiskFile(c.target, utf16(mine));
        if (c.there) fs::permissions(c.target, c.mode);
        fs::create_symlink(c.link, stored);
        {
            const ScopedUmask umask(c.umask);
            start();
            unsigned width = 0;
            settings->getUnsigned(L"Graphics", L"width", width);
            EXPECT_EQ(width, c.there ? 1280u : 1024u);
            settings->setUnsigned(L"Graphics", L"width", 640);
            stopManagers();
        }
        ASSERT_TRUE(fs::is_symlink(stored)) << "the link was replaced by a file";
        EXPECT_EQ(fs::read_symlink(stored), c.link);
        EXPECT_EQ(storedWidth(c.target), L"640");
        if (c.there) {
            EXPECT_EQ(file_test::modeOf(c.target), file_test::octal(c.mode));
        }
        EXPECT_EQ(fs::directory_iterator(dotfiles)->path(), c.target) << "a temporary file is left beside the target";
        EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(common / ".config.ini.tmp"));
    }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

// The settings are stored through a temporary file made anew, beside the game's own file or
// where a link leads: what stands at its name (a link to another file, a pipe nobody reads, a
// file a run left) is removed unread, never written through or waited on; a folder there,
// which cannot be removed, is left as it is. The settings are stored all the same, and no
// temporary file is left.
TEST_F(Settings, NothingIsWrittenThroughWhatStandsAtTheTemporaryName) {
    const fs::path dotfiles = root / "dotfiles", victim = root / "victim.txt", nothing = root / "nothing.txt";
    std::unique_ptr<file_test::UnreadPipe> pipe;
    struct Case {
        const char* what;
        bool linked;   // the settings are kept where a link leads, in a dotfiles folder
        std::function<void(const fs::path& temp)> prepare;
        bool stays;    // what stood there is still there
    };
    const Case cases[] = {
        {"a link to another file", true, [&](const fs::path& temp) { fs::create_symlink(victim, temp); }, false},
        {"a link to another file, in the game's folder", false,
         [&](const fs::path& temp) { fs::create_symlink(victim, temp); }, false},
        {"a link to nothing", true, [&](const fs::path& temp) { fs::create_symlink(nothing, temp); }, false},
        {"a pipe nobody reads", true,
         [&](const fs::path& temp) {
             pipe = std::make_unique<file_test::UnreadPipe>(temp);
             ASSERT_TRUE(pipe->ok()) << std::strerror(errno);
         },
         false},
        {"a file a run left", false, [&](const fs::path& temp) { writeDiskFile(temp, "half"); }, false},
        {"a folder", true, [&](const fs::path& temp) { writeDiskFile(temp / "notes.txt", "keep me"); }, true},
    };
    std::wstring mine = kShipped;
    mine.replace(mine.find(L"1024"), 4, L"1280");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshCommon();
        fs::remove_all(dotfiles);
        fs::create_directories(dotfiles);
        writeDiskFile(victim, "victim");
        fs::remove(nothing);
        const fs::path file = c.linked ? dotfiles / "restaurant.ini" : stored;
        const fs::path temp = file.parent_path() / ("." + file.filename().string() + ".tmp");
        writeDiskFile(file, utf16(mine));
        if (c.linked) fs::create_symlink(file, stored);
        c.prepare(temp);
        if (HasFatalFailure()) return;
        start();
        EXPECT_EQ(width(), 1280u);
        settings->setUnsigned(L"Graphics", L"width", 640);
        stopManagers();
        if (pipe) {
            EXPECT_FALSE(pipe->waitedOn()) << "the store waited on the pipe";
            EXPECT_EQ(pipe->written().size(), 0u);
            pipe.reset();
        }
        EXPECT_EQ(readDiskFile(victim), "victim");
        EXPECT_FALSE(fs::exists(fs::symlink_status(nothing)));
        if (!fs::is_regular_file(fs::symlink_status(file))) {
            ADD_FAILURE() << "the settings are no file any more";
            continue;
        }
        EXPECT_EQ(storedWidth(file), L"640");
        if (c.linked) {
            EXPECT_EQ(fs::read_symlink(stored), file);
        }
        std::set<fs::path> expected = {file};
        if (c.stays) expected.insert(temp);
        if (!c.linked) expected.insert(common / "game.log");
        EXPECT_EQ(entries(file.parent_path()), expected);
        if (c.stays) {
            EXPECT_EQ(readDiskFile(temp / "notes.txt"), "keep me");
        }
    }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

// A store killed while it wrote under a name no one can foresee (the temporary name + "." +
// 16 lower-case hex digits, taken where a folder stands at the temporary name) leaves that file
// behind. The next good store removes the user's own such files and links beside it, a link
// unfollowed; look-alike names, folders and other users' files stay.
TEST_F(Settings, AStoreRemovesWhatStoresKilledWhileWritingLeftUnderUnforeseeableNames) {
    const fs::path dotfiles = root / "dotfiles", victim = root / "victim.txt";
    const bool asRoot = ::geteuid() == 0;
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "beside where a link leads" : "beside the game's own file");
        freshCommon();
        fs::remove_all(dotfiles);
        fs::create_directories(dotfiles);
        writeDiskFile(victim, "victim");
        const fs::path file = linked ? dotfiles / "restaurant.ini" : stored;
        const std::string temp = (file.parent_path() / ("." + file.filename().string() + ".tmp")).string();
        writeDiskFile(file, utf16(kShipped));
        if (linked) fs::create_symlink(file, stored);
        // Three killed runs, one of them a link's name.
        for (const char* digits : {"0123456789abcdef", "fedcba9876543210", "00000000deadbeef"})
            writeDiskFile(temp + "." + digits, "half");
        fs::create_symlink(victim, temp + ".1111222233334444");
        std::set<fs::path> stay = {temp + ".0123456789abcde",            // 15 digits
                                   temp + ".0123456789abcdef0",          // 17 digits
                                   temp + ".0123456789ABCDEF",           // upper case
                                   temp + "x.0123456789abcdef",          // another prefix
                                   temp + ".0123456789abcdeg"};          // no hex digit at the end
        for (const fs::path& name : stay) writeDiskFile(name, "not ours");
        const fs::path folder = temp + ".aaaaaaaaaaaaaaaa";
        writeDiskFile(folder / "notes.txt", "keep me");
        stay.insert(folder);
        if (asRoot) {
            const fs::path theirs = temp + ".bbbbbbbbbbbbbbbb";
            writeDiskFile(theirs, "theirs");
            ASSERT_EQ(::lchown(theirs.c_str(), file_test::kNobody, file_test::kNobody), 0) << std::strerror(errno);
            stay.insert(theirs);
        }
        start();
        settings->setUnsigned(L"Graphics", L"width", 640);
        stopManagers();
        EXPECT_EQ(storedWidth(file), L"640");
        stay.insert(file);
        if (!linked) stay.insert(common / "game.log");
        EXPECT_EQ(entries(file.parent_path()), stay);
        EXPECT_EQ(readDiskFile(folder / "notes.txt"), "keep me");
        EXPECT_EQ(readDiskFile(victim), "victim");
    }
}

// Settings the game cannot read (the user's own, as a file or where a link leads) are told
// with the system's reason, in a box, on standard error and in the log; the start goes on
// with the shipped settings, and nothing is stored over them, neither at the start nor at
// the end: their bytes and mode stay. Root reads through any rights, so the runs are made as
// an ordinary user.
TEST_F(Settings, SettingsThatCannotBeReadAreNeverStoredOver) {
    const fs::path dotfiles = root / "dotfiles";
    const std::string reason = std::strerror(EACCES);
    std::wstring mine = kShipped;
    mine.replace(mine.find(L"1024"), 4, L"1280");
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "a link to a file the user may not read" : "a file the user may not read");
        freshCommon();
        const fs::path file = linked ? dotfiles / "restaurant.ini" : stored;
        writeDiskFile(file, utf16(mine));
        fs::permissions(file, fs::perms::none);
        if (linked) fs::create_symlink(file, stored);
        ASSERT_EQ(file_test::giveToNobody(root), "");
        std::string why;
        const auto run = file_test::asOrdinaryUser(
            root,
            [&] {
                testing::internal::CaptureStderr();
                start();
                const unsigned used = width();
                settings->setUnsigned(L"Graphics", L"width", 640);
                stopManagers();
                std::vector<std::string> told = {testing::internal::GetCapturedStderr(), readDiskFile(common / "game.log"),
                                                 std::to_string(used)};
                told.insert(told.end(), platform::shownMessageBoxes().begin(), platform::shownMessageBoxes().end());
                return told;
            },
            &why);
        if (!run) GTEST_SKIP() << why;
        EXPECT_EQ(readDiskFile(file), utf16(mine));
        EXPECT_EQ(file_test::modeOf(file), "0");
        if (linked) {
            EXPECT_EQ(fs::read_symlink(stored), file);
        }
        EXPECT_FALSE(fs::exists(fs::symlink_status(stored.string() + ".damaged")));
        // One box: the start's. The end tells the store it withheld on standard error only.
        ASSERT_EQ(run->size(), 4u) << run->front();
        const std::vector<std::string>& told = *run;
        EXPECT_EQ(told[2], "1024");
        const std::string shown = linked ? "\"" + file.string() + "\" (where \"" + stored.string() + "\" links to)"
                                         : "\"" + stored.string() + "\"";
        const std::string box = "Warning\nYour settings could not be read: " + shown + " cannot be read (" + reason +
                                ").\n\nNothing is stored over it in this run. Make it readable for the game, or move it "
                                "away.\n\nThe game starts with the default settings.";
        EXPECT_EQ(told[3], box);
        EXPECT_EQ(told[0], box + "\nWarning\nYour settings could not be stored.\n\nFile \"" + file.string() +
                               "\" is left as it is: it could not be read.\n\nWhat was changed in them in this run is "
                               "lost.\n");
        EXPECT_NE(told[1].find("warning: the settings file \"$common$/config.ini\" cannot be read (" + reason +
                               "); the shipped settings are used"),
                  std::string::npos)
            << told[1];
        EXPECT_EQ(told[1].find("damaged"), std::string::npos) << told[1];
    }
}

// A folder or a device where the working copy belongs stops no start: it is moved aside
// whole, the start says so and goes on with the shipped settings, which are stored in its
// place. A link to a folder or a device is the user's and stays; nothing is stored through
// it, and the end says why on standard error (its box came at the start). A device is made
// only by root; /dev/null stands for it otherwise.
TEST_F(Settings, AFolderOrADeviceInTheWorkingCopysPlaceStopsNoStart) {
    const bool asRoot = ::geteuid() == 0;
    const fs::path dotfiles = root / "dotfiles";
    // A character device (the null device's numbers) at path, or nothing when not root.
    auto makeDevice = [&](const fs::path& path) {
        return asRoot && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
    };
    struct Aside {
        const char* what;
        const char* kind;
        const char* kept;
        std::function<void()> make;   // what stands at the working copy's place
        std::function<void(const fs::path& aside)> check;
    };
    const Aside asides[] = {
        {"a folder", "folder", ".damaged", [&] { writeDiskFile(stored / "mine" / "notes.txt", "keep me"); },
         [&](const fs::path& aside) { EXPECT_EQ(readDiskFile(aside / "mine" / "notes.txt"), "keep me"); }},
        {"a folder again", "folder", ".damaged_2", [&] { writeDiskFile(stored / "mine" / "notes.txt", "keep me"); },
         [&](const fs::path& aside) { EXPECT_EQ(readDiskFile(aside / "mine" / "notes.txt"), "keep me"); }},
        {"a device", "device", ".damaged_3", [&] { ASSERT_TRUE(makeDevice(stored)) << std::strerror(errno); },
         [&](const fs::path& aside) { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(aside))) << aside; }},
    };
    for (const Aside& c : asides) {
        SCOPED_TRACE(c.what);
        if (std::string(c.kind) == "device" && !asRoot) continue;
        platform::clearShownMessageBoxes();
        fs::create_directories(common);
        c.make();
        if (HasFatalFailure()) return;
        ASSERT_EQ(file_test::thrownText([&] { start(); }), "(nothing thrown)");
        EXPECT_EQ(width(), 1024u);
        stopManagers();
        const fs::path aside = stored.string() + c.kept;
        c.check(aside);
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(stored)));
        EXPECT_EQ(storedWidth(stored), L"1024");
        EXPECT_EQ(platform::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::shownMessageBoxes().empty() ? "(no box)" : platform::shownMessageBoxes()[0],
                  "Warning\nYour settings could not be read: \"" + stored.string() + "\" is a " + c.kind +
                      ", not a file.\n\nIt is moved aside as \"" + aside.string() +
                      "\".\n\nThe game starts with the default settings.");
        const std::string logged = readDiskFile(common / "game.log");
        EXPECT_NE(logged.find("the settings file \"$common$/config.ini\" is a " + std::string(c.kind) +
                              ", not a file; the shipped settings are used"),
                  std::string::npos)
            << logged;
        EXPECT_NE(logged.find("moved aside as \"$common$/config.ini" + std::string(c.kept) + "\""), std::string::npos)
            << logged;
        fs::remove(stored);
    }

    struct Linked {
        const char* what;
        const char* kind;
        fs::path target;
        std::function<void()> check;   // the target is as it was
    };
    const fs::path device = asRoot ? dotfiles / "null" : fs::path("/dev/null");
    const Linked links[] = {
        {"a link to a folder", "folder", dotfiles,
         [&] {
             EXPECT_EQ(readDiskFile(dotfiles / "notes.txt"), "keep me");
             EXPECT_EQ(entries(dotfiles), (std::set<fs::path>{dotfiles / "notes.txt", device}));
         }},
        {"a link to a device", "device", device,
         [&] { EXPECT_TRUE(fs::is_character_file(fs::symlink_status(device))) << device; }},
    };
    writeDiskFile(dotfiles / "notes.txt", "keep me");
    if (asRoot) {
        ASSERT_TRUE(makeDevice(device)) << std::strerror(errno);
    }
    for (const Linked& c : links) {
        SCOPED_TRACE(c.what);
        freshCommon();
        fs::create_symlink(c.target, stored);
        start();
        EXPECT_EQ(platform::shownMessageBoxes().size(), 1u);
        const std::string box = platform::shownMessageBoxes().empty() ? "(no box)" : platform::shownMessageBoxes()[0];
        EXPECT_NE(box.find("\"" + stored.string() + "\" links to the " + c.kind + " \"" + c.target.string() +
                           "\", not to a file."),
                  std::string::npos)
            << box;
        testing::internal::CaptureStderr();
        stopManagers();
        const std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_EQ(platform::shownMessageBoxes().size(), 1u) << "the start's box told it already";
        EXPECT_EQ(errors, "Warning\nYour settings could not be stored.\n\nFile \"" + c.target.string() +
                              "\" cannot be replaced: it is a " + c.kind +
                              ", not a file.\n\nWhat was changed in them in this run is lost.\n");
        EXPECT_EQ(fs::read_symlink(stored), c.target);
        c.check();
    }
}

// Settings that cannot be stored at the end (a folder the user may not write) are told in a
// box, on standard error and in game.log, with the file, the system's reason and what is lost;
// the stored file stays as it was. Root writes anyway, so the run is made as an ordinary user.
TEST_F(Settings, SettingsThatCannotBeStoredAreToldWithTheSystemsReason) {
    ASSERT_EQ(file_test::giveToNobody(root), "");
    std::string why;
    const auto told = file_test::asOrdinaryUser(
        root,
        [&] {
            start();
            settings->setUnsigned(L"Graphics", L"width", 640);
            fs::permissions(common, fs::perms::owner_write, fs::perm_options::remove);
            testing::internal::CaptureStderr();
            stopManagers();
            const std::string errors = testing::internal::GetCapturedStderr();
            fs::permissions(common, fs::perms::owner_write, fs::perm_options::add);
            std::vector<std::string> told = {errors, readDiskFile(common / "game.log")};
            told.insert(told.end(), platform::shownMessageBoxes().begin(), platform::shownMessageBoxes().end());
            return told;
        },
        &why);
    if (!told) GTEST_SKIP() << why;
    ASSERT_EQ(told->size(), 3u) << told->front();
    const std::string reason = std::strerror(EACCES);
    const std::string text = "Your settings could not be stored.\n\nFile \"" + (common / ".config.ini.tmp").string() +
                             "\" cannot be created: " + reason + ".\n\nWhat was changed in them in this run is lost.";
    EXPECT_EQ((*told)[2], "Warning\n" + text);
    EXPECT_EQ((*told)[0], "Warning\n" + text + "\n");
    EXPECT_NE((*told)[1].find("cannot store the settings: File \"$common$/.config.ini.tmp\" cannot be created: " + reason +
                              "."),
              std::string::npos)
        << (*told)[1];
    EXPECT_EQ(storedWidth(stored), L"1024");
}

}  // namespace
