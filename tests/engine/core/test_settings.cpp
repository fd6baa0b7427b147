// The settings manager over a private data folder and private user-data folders.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/cFileManager.h"
#include "engine/core/cIniFile.h"
#include "engine/core/cLogManager.h"
#include "engine/core/cResourceManager.h"
#include "engine/core/cSettingsManager.h"
#include "platform/Platform.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"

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

TEST_F(Settings, DamagedWorkingCopyIsSetAsideAndTheShippedSettingsAreUsed) {
    writeDiskFile(stored, "garbage");
    start();
    unsigned width = 0;
    settings->getUnsigned(L"Graphics", L"width", width);
    EXPECT_EQ(width, 1024u);
    EXPECT_EQ(readDiskFile(stored.string() + ".damaged"), "garbage");
    EXPECT_EQ(storedDocument()->getEntries().size(), 10u);

    // A second incident keeps its copy under a name of its own: the first copy stays.
    stopManagers();
    writeDiskFile(stored, "garbage 2");
    start();
    EXPECT_EQ(readDiskFile(stored.string() + ".damaged"), "garbage");
    EXPECT_EQ(readDiskFile(stored.string() + ".damaged_2"), "garbage 2");
}

// Where the user keeps the settings, as a link (a dotfiles folder): read and stored where it
// leads, the link kept, and nothing left beside either.
TEST_F(Settings, AWorkingCopyThatIsALinkIsReadAndStoredWhereItLeads) {
    const fs::path dotfiles = root / "dotfiles";
    struct Case {
        const char* name;
        fs::path link;    // what the link holds
        fs::path target;  // where it leads
        bool there;       // a file with width 1280 is there before the start
    };
    const Case cases[] = {
        {"absolute link to a file", dotfiles / "config.ini", dotfiles / "config.ini", true},
        {"relative link to a file", "../../dotfiles/game.ini", dotfiles / "game.ini", true},
        {"link to a file not there yet", dotfiles / "new.ini", dotfiles / "new.ini", false},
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
        fs::create_symlink(c.link, stored);
        start();
        unsigned width = 0;
        settings->getUnsigned(L"Graphics", L"width", width);
        EXPECT_EQ(width, c.there ? 1280u : 1024u);
        settings->setUnsigned(L"Graphics", L"width", 640);
        stopManagers();
        ASSERT_TRUE(fs::is_symlink(stored)) << "the link was replaced by a file";
        EXPECT_EQ(fs::read_symlink(stored), c.link);
        EXPECT_EQ(storedWidth(c.target), L"640");
        EXPECT_EQ(fs::directory_iterator(dotfiles)->path(), c.target) << "a temporary file is left beside the target";
        EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
        EXPECT_FALSE(fs::exists(common / ".config.ini.tmp"));
    }
    EXPECT_TRUE(platform::shownMessageBoxes().empty());
}

// A folder where the working copy belongs stops no start: it is moved aside whole, the start
// says so and goes on with the shipped settings, which are stored in its place. A link to a
// folder is the user's and stays; nothing is stored through it, and the end says why.
TEST_F(Settings, AFolderInTheWorkingCopysPlaceStopsNoStart) {
    for (const char* kept : {".damaged", ".damaged_2"}) {
        SCOPED_TRACE(kept);
        platform::clearShownMessageBoxes();
        writeDiskFile(stored / "mine" / "notes.txt", "keep me");
        ASSERT_EQ(file_test::thrownText([&] { start(); }), "(nothing thrown)");
        unsigned width = 0;
        settings->getUnsigned(L"Graphics", L"width", width);
        EXPECT_EQ(width, 1024u);
        stopManagers();
        const fs::path aside = stored.string() + kept;
        EXPECT_EQ(readDiskFile(aside / "mine" / "notes.txt"), "keep me");
        EXPECT_TRUE(fs::is_regular_file(stored));
        EXPECT_EQ(storedWidth(stored), L"1024");
        ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
        EXPECT_EQ(platform::shownMessageBoxes()[0],
                  "Warning\nYour settings could not be read: \"" + stored.string() + "\" is a folder, not a file.\n\n"
                  "It is moved aside as \"" + aside.string() + "\".\n\nThe game starts with the default settings.");
        const std::string logged = readDiskFile(common / "game.log");
        EXPECT_NE(logged.find("the settings file \"$common$/config.ini\" is a folder, not a file; the shipped settings are used"),
                  std::string::npos) << logged;
        EXPECT_NE(logged.find("moved aside as \"$common$/config.ini" + std::string(kept) + "\""), std::string::npos) << logged;
        fs::remove(stored);
    }

    const fs::path dotfiles = root / "dotfiles";
    writeDiskFile(dotfiles / "notes.txt", "keep me");
    fs::create_symlink(dotfiles, stored);
    platform::clearShownMessageBoxes();
    start();
    ASSERT_EQ(platform::shownMessageBoxes().size(), 1u);
    EXPECT_NE(platform::shownMessageBoxes()[0].find("\"" + stored.string() + "\" links to the folder \"" +
                                                    dotfiles.string() + "\", not to a file."),
              std::string::npos)
        << platform::shownMessageBoxes()[0];
    testing::internal::CaptureStderr();
    stopManagers();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(errors, "Warning\nYour settings could not be stored.\n\nFile \"" + dotfiles.string() +
                          "\" cannot be replaced: it is a folder, not a file.\n\nWhat was changed in them in this run "
                          "is lost.\n");
    EXPECT_EQ(fs::read_symlink(stored), dotfiles);
    EXPECT_EQ(readDiskFile(dotfiles / "notes.txt"), "keep me");
    EXPECT_EQ(std::distance(fs::directory_iterator(dotfiles), fs::directory_iterator()), 1);
}

// Settings that cannot be stored (a folder the user may not write) are told on standard error
// and in game.log, with the file and the system's reason; the stored file stays as it was.
// Root writes anyway, so the run is made as an ordinary user.
TEST_F(Settings, SettingsThatCannotBeStoredAreToldWithTheSystemsReason) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(root.c_str(), file_test::kNobody, file_test::kNobody), 0);
        for (const auto& entry : fs::recursive_directory_iterator(root))
            ASSERT_EQ(::lchown(entry.path().c_str(), file_test::kNobody, file_test::kNobody), 0) << entry.path();
    }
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
            return std::vector<std::string>{errors, readDiskFile(common / "game.log")};
        },
        &why);
    if (!told) GTEST_SKIP() << why;
    ASSERT_EQ(told->size(), 2u) << told->front();
    const std::string reason = std::strerror(EACCES);
    EXPECT_EQ((*told)[0], "Warning\nYour settings could not be stored.\n\nFile \"" + (common / ".config.ini.tmp").string() +
                              "\" cannot be created: " + reason + ".\n\nWhat was changed in them in this run is lost.\n");
    EXPECT_NE((*told)[1].find("cannot store the settings: File \"$common$/.config.ini.tmp\" cannot be created: " + reason +
                              "."),
              std::string::npos)
        << (*told)[1];
    EXPECT_EQ(storedWidth(stored), L"1024");
}

}  // namespace
