// The file manager: the file table over loose files and archives, which copy wins, names in
// any case on a case-sensitive disk, the application folders, writing, scans and paths.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "engine/core/FileSystem.h"
#include "engine/core/cFileManager.h"
#include "engine/core/cLogChannel.h"
#include "engine/core/cPackWriter.h"
#include "tests/engine/core/test_file_env.h"
#include "tests/engine/core/test_ordinary_user.h"

using namespace file_test;

namespace {

std::string readAll(cFileManager& files, const char* name) {
    std::unique_ptr<cStream> stream(files.openRead(cStringA(name)));
    std::vector<uint8_t> bytes = readWholeStream(*stream);
    return std::string(bytes.begin(), bytes.end());
}

void writeArchive(const fs::path& path, std::initializer_list<std::pair<const char*, const char*>> entries) {
    cPackWriter writer;
    for (const auto& [name, text] : entries) writer.add(cStringA(name), std::string(text));
    fs::create_directories(path.parent_path());
    writer.writeFile(cStringA(path.string()));
}

}  // namespace

TEST(FileManager, LooseFilesWinAndTheFirstArchiveWins) {
    TempWorld world;
    world.put("config/shared.txt", "loose");
    // Sorted scan: a.kbf is found before b.kbf in the same folder.
    writeArchive(world.data / "a.kbf", {{"config/shared.txt", "from a"}, {"Textures/Both.dds", "a copy"}});
    writeArchive(world.data / "b.kbf", {{"textures/both.dds", "b copy"}, {"only/b.txt", "b only"}});
    cFileManager files(cStringA(world.dataArg()), cStringA("KBF"));
    EXPECT_EQ(getFileManager(), &files);
    EXPECT_EQ(files.getArchiveCount(), 2u);
    EXPECT_EQ(readAll(files, "config/shared.txt"), "loose");
    EXPECT_EQ(readAll(files, "textures/both.dds"), "a copy");
    EXPECT_EQ(readAll(files, "ONLY/B.TXT"), "b only");
    EXPECT_FALSE(files.getTable().count(cStringA("a.kbf")));   // archives are not table files
    EXPECT_EQ(thrownText([&] { delete files.openRead(cStringA("Missing/File.txt")); }),
              "File \"missing/file.txt\" has not found.");
}

TEST(FileManager, MixedCaseNamesOnACaseSensitiveDisk) {
    TempWorld world;
    world.put("Textures/Menu/Big.PNG", "png bytes");
    world.put("config/config.ini", utf16Ini("[Game]\r\n"));
    // The core passes "Data"; the folder on disk may be named in another case.
    fs::rename(world.data, world.root / "data");
    cFileManager files(cStringA((world.root / "Data").string()), cStringA("kbf"));
    EXPECT_EQ(files.getRootPath(), (world.root / "data").string() + "/");
    EXPECT_TRUE(files.getTable().count(cStringA("textures/menu/big.png")));
    EXPECT_EQ(readAll(files, "textures/menu/big.png"), "png bytes");
    EXPECT_EQ(readAll(files, "TEXTURES/Menu/big.png"), "png bytes");
    EXPECT_TRUE(files.exists(cStringA("Textures\\Menu\\BIG.png")));   // exists takes "\\" too
    EXPECT_THROW(delete files.openRead(cStringA("textures\\menu\\big.png")), std::string);
    EXPECT_EQ(files.resolvePath(cStringA("textures/menu/new.png")), (world.root / "data/Textures/Menu/new.png").string());
}

TEST(FileManager, DotNamesAreSkippedAndExtensionsAreFoundAnywhere) {
    TempWorld world;
    world.put(".hidden/secret.txt", "no");
    world.put(".dot.txt", "no");
    writeArchive(world.data / ".skipped.kbf", {{"ghost.txt", "no"}});
    writeArchive(world.data / "deep/er/UPPER.KBF", {{"ghost2.txt", "yes"}});
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
    EXPECT_EQ(files.getTable().size(), 1u);
    EXPECT_TRUE(files.exists(cStringA("ghost2.txt")));
    EXPECT_FALSE(files.exists(cStringA("ghost.txt")));
    EXPECT_FALSE(files.exists(cStringA(".dot.txt")) && files.getTable().count(cStringA(".dot.txt")));

    struct Case { const char* path; const char* extension; };
    const Case cases[] = {{"a.b/c", "b/c"}, {"noextension", ""}, {"X.KBF", "kbf"}, {"dir.d/file.Tar.GZ", "gz"}, {"end.", ""}};
    for (const Case& c : cases) EXPECT_EQ(cFileManager::getExtension(cStringA(c.path)), c.extension) << c.path;
}

TEST(FileManager, ApplicationFoldersFollowTheEnvironmentAndTheAppFolderKey) {
    struct Case { const char* what; const char* ini; const char* folder; };
    const Case cases[] = {
        {"plain name", "[Game]\r\napp_folder=\"SandwichDemo\"\r\n", "SandwichDemo"},
        {"blanks and comment", "[Other]\r\napp_folder=\"wrong\"\r\n[Game]\r\n  app_folder = \"Kit chen\" // note\r\n", "Kit chen"},
        {"missing key", "[Game]\r\nwindow_title=\"x\"\r\n", cFileManager::DEFAULT_APP_FOLDER},
        {"empty value", "[Game]\r\napp_folder=\"\"\r\n", cFileManager::DEFAULT_APP_FOLDER},
        {"climbs out", "[Game]\r\napp_folder=\"..\"\r\n", cFileManager::DEFAULT_APP_FOLDER},
        {"nested", "[Game]\r\napp_folder=\"a/b\"\r\n", cFileManager::DEFAULT_APP_FOLDER},
        {"no byte-order mark", nullptr, cFileManager::DEFAULT_APP_FOLDER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorld world;
        if (c.ini) world.put("config/config.ini", utf16Ini(c.ini));
        else world.put("config/config.ini", "[Game]\r\napp_folder=\"Plain8Bit\"\r\n");
        cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
        EXPECT_EQ(files.getCommonPath(), (world.xdgData / c.folder).string() + "/");
        EXPECT_EQ(files.getUserPath(), (world.xdgConfig / c.folder).string() + "/");
        EXPECT_TRUE(fs::is_directory(world.xdgData / c.folder));        // the common folder is made
        EXPECT_FALSE(fs::exists(world.xdgConfig / c.folder));           // the user folder waits for a write
    }
}

TEST(FileManager, OpenWriteCreatesFoldersTruncatesAndEntersTheTable) {
    TempWorld world;
    world.put("config/config.ini", utf16Ini("[Game]\r\napp_folder=\"Demo\"\r\n"));
    writeArchive(world.data / "pack.kbf", {{"config/override.ini", "archived"}});
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
    {
        std::unique_ptr<cStream> out(files.openWrite(cStringA("$common$/Statistics/01_level_3/level.log")));
        out->write("first version", 13);
    }
    {
        std::unique_ptr<cStream> out(files.openWrite(cStringA("$common$/statistics/01_LEVEL_3/LEVEL.log")));
        out->write("second", 6);   // same file (any case), truncated
    }
    fs::path real = world.xdgData / "Demo/Statistics/01_level_3/level.log";
    EXPECT_EQ(readDiskFile(real), "second");
    EXPECT_EQ(readAll(files, "$common$/statistics/01_level_3/level.log"), "second");
    EXPECT_EQ(std::distance(fs::directory_iterator(world.xdgData / "Demo"), fs::directory_iterator()), 1);

    {
        std::unique_ptr<cStream> out(files.openWrite(cStringA("$user$/settings/a.bin")));
        out->write("u", 1);
    }
    EXPECT_EQ(readDiskFile(world.xdgConfig / "Demo/settings/a.bin"), "u");

    // Writing a name served by an archive makes it a loose file from then on.
    EXPECT_EQ(readAll(files, "config/override.ini"), "archived");
    delete files.openWrite(cStringA("config/override.ini"));
    EXPECT_EQ(readAll(files, "config/override.ini"), "");

    // A path blocked by a file where a folder should be cannot be created.
    world.put("blocker", "x");
    EXPECT_EQ(thrownText([&] { delete files.openWrite(cStringA("Blocker/inside.txt")); }),
              "File \"Blocker/inside.txt\" cannot be created.");
}

TEST(FileManager, ExistsSeesNewDiskFilesButOpenReadWaitsForRescan) {
    TempWorld world;
    world.put("old.txt", "old");
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
    world.put("Later.txt", "later");
    EXPECT_TRUE(files.exists(cStringA("later.txt")));
    EXPECT_THROW(delete files.openRead(cStringA("later.txt")), std::string);
    fs::remove(world.data / "old.txt");
    files.rescan();
    EXPECT_EQ(readAll(files, "later.txt"), "later");
    EXPECT_FALSE(files.exists(cStringA("old.txt")));
    EXPECT_FALSE(files.exists(cStringA("")));
}

TEST(FileManager, ArchivesUnderApplicationFoldersServeNothing) {
    TempWorld world;
    writeArchive(world.xdgData / cFileManager::DEFAULT_APP_FOLDER / "extra.kbf", {{"config/extra.ini", "x"}});
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
    EXPECT_EQ(files.getArchiveCount(), 1u);
    EXPECT_FALSE(files.exists(cStringA("config/extra.ini")));
}

TEST(FileManager, BrokenArchiveFailsConstructionCleanly) {
    TempWorld world;
    world.put("config/config.ini", utf16Ini("[Game]\r\napp_folder=\"Demo\"\r\n"));
    world.put("broken.kbf", std::string("QZ\0\0\x05\0\0\0", 8));
    std::string text = thrownText([&] { cFileManager files(cStringA(world.dataArg()), cStringA("kbf")); });
    EXPECT_EQ(text, "An error has occurred while reading the pack file \"" + (world.data / "broken.kbf").string() + "\".");
    EXPECT_EQ(getFileManager(), nullptr);   // a failed construction leaves no instance behind
    fs::remove(world.data / "broken.kbf");
    cFileManager again(cStringA(world.dataArg()), cStringA("kbf"));
    EXPECT_THROW(cFileManager(cStringA(world.dataArg()), cStringA("kbf")), const char*);   // "Object already exist."
}

TEST(FileManager, FindFilesListsTableNamesThenDiskFiles) {
    TempWorld world;
    world.put("Textures/A.png", "a");
    world.put("Textures/sub/B.png", "b");
    world.put("config/c.ini", "c");
    writeArchive(world.data / "p.kbf", {{"textures/packed.dds", "p"}});
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));

    std::vector<cStringA> flat;
    files.findFiles(flat, cStringA("textures"), false);
    EXPECT_EQ(flat, (std::vector<cStringA>{cStringA("textures/a.png"), cStringA("textures/packed.dds"),
                                           cStringA("textures/sub/b.png"), cStringA("Textures/A.png")}));
    std::vector<cStringA> deep;
    files.findFiles(deep, cStringA("TEXTURES/"), true);
    EXPECT_EQ(deep.size(), 5u);
    EXPECT_NE(std::find(deep.begin(), deep.end(), cStringA("Textures/sub/B.png")), deep.end());

    std::vector<cStringA> all;
    files.findFiles(all, cStringA(""), true);
    EXPECT_EQ(all.size(), 4u + 4u);   // every table name, then every disk file (the archive too)
}

TEST(FileManager, PathHelpers) {
    struct Case { const char* name; const char* folder; bool under; };
    const Case cases[] = {
        {"textures/a.dds", "tex", true},          {"textures/a.dds", "Textures/", true},
        {"textures//a.dds", "textures/a", true},  {"textures/a.dds", "config", false},
        {"a", "abc", false},                      {"", "x", true},
        {"x", "", true},                          {"./textures/a.dds", "textures", true},
        {"con.fig/x", "config", true},            {"textures\\a.dds", "textures/a", true},
    };
    for (const Case& c : cases) EXPECT_EQ(isPathUnder(cStringA(c.name), cStringA(c.folder)), c.under) << c.name << " | " << c.folder;
    EXPECT_EQ(skipSeparators(cStringA("//\\a"), 0), 3u);
    EXPECT_EQ(getFullPath(cStringA("/a/./b/../c\\d")), "/a/c/d");
}

// An application folder is read only where a walk finds it the user's own, and from that
// walk's handles: a folder missing at the look that another user makes (in a shared sticky
// folder) is never read, at the start or at a rescan; inside the user's folder a link or a
// pipe, even one put in place as the game opens the name, never takes the reading elsewhere
// or makes it wait. Every row holds a damaged archive where the reading must not go (reading
// it ends the start) and runs in a child process with a time limit.
TEST(FileManager, AnApplicationFolderIsReadOnlyFromItsOwnWalk) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's folder needs root to make";
    struct Row {
        const char* what;
        std::function<void(const fs::path& user, const fs::path& elsewhere)> before;   // before the start
        std::function<void(const fs::path& user, const fs::path& elsewhere)> onOpen;   // as that path is opened
        std::string opened;   // the path (relative to the user folder) whose opening onOpen waits for
        bool atRescan;        // onOpen waits for the rescan after the start
        std::vector<std::string> listed;   // the "$user$/" names the table holds then
        const char* reads;                 // what the first of them reads, when given
    };
    auto theirs = [](const fs::path& user, const fs::path&) {
        fs::create_directory(user);
        writeDiskFile(user / "damaged.kbf", "not a pack");
        writeDiskFile(user / "theirs.txt", "theirs");
        ::chmod(user.c_str(), 0755);
        giveToNobody(user);
    };
    const Row rows[] = {
        {"another user makes the missing folder as the start reads it", nullptr, theirs, "", false, {}, nullptr},
        {"another user makes the missing folder before a rescan", nullptr, theirs, "", true, {}, nullptr},
        {"a subfolder swapped for a link to a folder elsewhere as it is opened",
         [](const fs::path& user, const fs::path&) {
             writeDiskFile(user / "mine.txt", "mine");
             writeDiskFile(user / "sub" / "mine.txt", "mine");
         },
         [](const fs::path& user, const fs::path& elsewhere) {
             fs::remove_all(user / "sub");
             fs::create_directory_symlink(elsewhere, user / "sub");
         },
         "sub", false, {"$user$/mine.txt"}, "mine"},
        {"an archive swapped for a pipe as it is opened",
         [](const fs::path& user, const fs::path&) { writeArchive(user / "pack.kbf", {{"packed.txt", "x"}}); },
         [](const fs::path& user, const fs::path&) {
             fs::remove(user / "pack.kbf");
             ::mkfifo((user / "pack.kbf").c_str(), 0600);
         },
         "pack.kbf", false, {}, nullptr},
        {"links to a folder and an archive elsewhere are not followed, a link to a file is",
         [](const fs::path& user, const fs::path& elsewhere) {
             fs::create_directories(user);
             fs::create_directory_symlink(elsewhere, user / "linked");
             fs::create_symlink(elsewhere / "damaged.kbf", user / "other.kbf");
             fs::create_symlink(elsewhere / "stray.txt", user / "settings.ini");
         },
         nullptr, "", false, {"$user$/settings.ini"}, "stray"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        TempWorld world;
        // The config base is a shared sticky folder, as /tmp is.
        fs::create_directories(world.xdgConfig);
        ::chmod(world.xdgConfig.c_str(), 01777);
        ::chmod(world.root.c_str(), 0755);
        const fs::path user = world.xdgConfig / cFileManager::DEFAULT_APP_FOLDER, elsewhere = world.root / "elsewhere";
        writeDiskFile(elsewhere / "damaged.kbf", "not a pack");
        writeDiskFile(elsewhere / "stray.txt", "stray");
        if (row.before) {
            fs::create_directories(user);
            ::chmod(user.c_str(), 0700);
            row.before(user, elsewhere);
        }
        auto body = [&]() -> std::vector<std::string> {
            ::alarm(20);   // a start that waits is ended: the child fails
            std::vector<std::string> faults;
            bool armed = !row.atRescan, done = false;
            const std::string wanted = row.opened.empty() ? user.string() : (user / row.opened).string();
            setMountOpenHook([&](std::string path) {
                if (!path.empty() && path.back() == '/') path.pop_back();
                if (!row.onOpen || !armed || done || path != wanted) return;
                done = true;
                row.onOpen(user, elsewhere);
            });
            try {
                cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
                armed = true;
                if (row.atRescan) files.rescan();
                if (row.onOpen && !done) faults.push_back("the game never opened \"" + row.opened + "\"");
                std::vector<std::string> listed;
                for (const auto& [name, archive] : files.getTable())
                    if (startsWith(name, "$user$/", false)) listed.push_back(name);
                if (listed != row.listed) {
                    std::string text = "the table holds:";
                    for (const std::string& name : listed) text += " " + name;
                    faults.push_back(text);
                }
                if (files.getArchiveCount() != 0) faults.push_back("an archive was opened");
                if (row.reads && !listed.empty() && readAll(files, listed[0].c_str()) != row.reads)
                    faults.push_back("\"" + listed[0] + "\" does not read \"" + row.reads + "\"");
            } catch (const std::string& text) {
                faults.push_back("the start ended: " + text);
            }
            setMountOpenHook(nullptr);
            return faults;
        };
        std::string why;
        const std::optional<std::vector<std::string>> faults = inChildProcess([] { return std::string(); }, body, &why);
        ASSERT_TRUE(faults) << why;
        for (const std::string& fault : *faults) ADD_FAILURE() << fault;
    }
}

namespace {

// The ids of the named entries (users and groups) of path's access and default control lists.
std::vector<unsigned> namedAclEntries(const fs::path& path) {
    std::vector<unsigned> ids;
    for (const char* list : {"system.posix_acl_access", "system.posix_acl_default"}) {
        char bytes[4096];
        const ssize_t size = ::lgetxattr(path.c_str(), list, bytes, sizeof bytes);
        for (ssize_t at = 4; at + 8 <= size; at += 8) {
            const unsigned tag = static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
            if (tag == 0x02 || tag == 0x08) ids.push_back(static_cast<uint8_t>(bytes[at + 4]) | static_cast<uint8_t>(bytes[at + 5]) << 8);
        }
    }
    return ids;
}

// A default control list that names the user "nobody" under a closed mask, handed down to all
// that is made in folder. The game refuses a folder of its own with such a list; here it is set
// after the start, as another program of the user's could set it.
bool giveNobodyADefaultEntry(const fs::path& folder) {
    return std::system(("setfacl -d -m u:nobody:rwx,m::--- '" + folder.string() + "' 2>/dev/null").c_str()) == 0;
}

}  // namespace

// What the game makes in a folder whose default control list names another user carries no
// entry of that list: that user can write to none of it, even after a file replaced keeps an
// old mode whose group bits would set the mask (0664); and the owning group gets no more than
// the list's closed mask gave it.
TEST(FileManager, FilesTheGameMakesInheritNoEntryForAnotherUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "another user's rights need root to test";
    if (std::system("command -v setfacl >/dev/null 2>&1") != 0) GTEST_SKIP() << "no setfacl here (Debian's acl)";
    TempWorld world;
    world.put("config/config.ini", utf16Ini("[Game]\r\n"));
    cFileManager files(cStringA(world.dataArg()), cStringA("kbf"));
    const fs::path common = world.xdgData / cFileManager::DEFAULT_APP_FOLDER, stored = world.data / "kept" / "config.ini";
    writeDiskFile(stored, "old");
    ::chmod(stored.c_str(), 0664);
    for (const fs::path& folder : {world.root, world.xdgData}) ::chmod(folder.c_str(), 0755);
    for (const fs::path& folder : {common, world.data, world.data / "kept"}) {
        ::chmod(folder.c_str(), 0755);
        if (!giveNobodyADefaultEntry(folder)) GTEST_SKIP() << "the temporary folder keeps no access control lists";
    }
    const struct Row {
        const char* what;
        std::function<void()> make;
        std::vector<fs::path> made;
        unsigned groupBits;   // the owning group's bits of each
    } rows[] = {
        {"a file replaced, keeping its mode",
         [&] { EXPECT_TRUE(::replaceFile(stored.string(), stored.string() + ".tmp", "new", 3, nullptr)); }, {stored}, 060},
        {"a copy", [&] { EXPECT_EQ(copyToNewFile(stored.string(), stored.string() + ".copy"), 0); },
         {stored.string() + ".copy"}, 0},
        {"a file the file manager opens for writing",
         [&] { delete files.openWrite(cStringA("kept/new.txt")); }, {world.data / "kept/new.txt"}, 0},
        {"a folder the file manager makes for a file",
         [&] { delete files.openWrite(cStringA("made/new.txt")); }, {world.data / "made"}, 0},
        {"a log channel's file", [&] { cLogChannel(cStringA("game"), true).writeText(cStringA("line")); },
         {common / "game.log"}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        row.make();
        for (const fs::path& path : row.made) {
            ASSERT_TRUE(fs::exists(path)) << path;
            EXPECT_EQ(namedAclEntries(path), std::vector<unsigned>()) << path << " keeps a named entry";
            struct stat st {};
            EXPECT_EQ(::stat(path.c_str(), &st) == 0 ? st.st_mode & 070 : 07777, row.groupBits) << path;
        }
        std::string why;
        const auto written = asOrdinaryUser(world.data, [&] {
            std::vector<std::string> opened;
            for (const fs::path& path : row.made) {
                const bool folder = fs::is_directory(path);
                const int fd = folder ? ::open((path / "probe").c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600)
                                      : ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                if (fd >= 0) opened.push_back(path.string());
                if (fd >= 0) ::close(fd);
            }
            return opened;
        }, &why);
        ASSERT_TRUE(written) << why;
        EXPECT_EQ(*written, std::vector<std::string>()) << "the other user could write there";
    }
}
