#pragma once
// The one place through which the engine and the game open files. Three roots:
//   the data folder ("Data" beside the executable, or an absolute folder),
//   "$common$/" = $XDG_DATA_HOME/<app folder>/   (default ~/.local/share/<app folder>/),
//   "$user$/"   = $XDG_CONFIG_HOME/<app folder>/ (default ~/.config/<app folder>/).
// The app folder is Game/app_folder of "config/config.ini" in the data folder; when it is
// empty or not a plain folder name, DEFAULT_APP_FOLDER is used.
//
// The file table maps every lower-cased name ("config/config.ini", "$common$/data.ssp",
// archive entries) to a loose file on disk (its real path, whatever its case) or to the
// archive that holds it. Loose files win over archive entries; of two archives the one found
// first wins. Folder scans are sorted, so the outcome is repeatable.

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/cSingleton.h"
#include "engine/core/cStream.h"
#include "engine/core/cString.h"

class cPackFile;

class cFileManager : public cSingleton<cFileManager> {
public:
    static constexpr const char* DEFAULT_APP_FOLDER = "sandwich-restaurant";

    // root: the data folder ("Data": relative to the executable's folder; absolute paths are
    // used as they are). archiveExtension: "kbf". Throws an archive's error text when an
    // archive under the roots cannot be read. Throws the refusal's text (see foldersRefusalFor),
    // before anything is made or read there, when the common or the user folder cannot be had:
    // another user could change it or a folder on its way, a walk to it failed, or no home is
    // known; such a start keeps its fatal report off the disk. The common folder is made where
    // missing, for the user alone, each folder of its way judged as it is opened or made
    // (platform::openOwnFolder); the user folder is made so when a file is first written there.
    // Both are named by their real paths, and read only where a walk finds them the user's own
    // (mountOwnFolder): a folder missing then, or another user's, is not read.
    cFileManager(const cStringA& root, const cStringA& archiveExtension);
    // Logs "  free pack files" on the channel "game" and closes every archive.
    ~cFileManager() override;

    // Rebuilds the archives and the table (after files were deleted behind our back); the
    // application folders are walked and judged again, as at the start.
    virtual void rescan();
    // Real folders, each with a trailing "/".
    virtual const cStringA& getRootPath() const { return m_root_path; }
    virtual const cStringA& getCommonPath() const { return m_common_path; }
    // True when this start made the common folder (here, or as the single-instance lock's
    // place: platform::singleInstanceMadeFolder): the game's first start for this user.
    bool isCommonFolderNew() const { return m_common_new; }
    virtual const cStringA& getUserPath() const { return m_user_path; }
    const cStringA& getAppFolder() const { return m_app_folder; }

    // A new stream over a known file; the caller deletes it. Throws the standard string
    // "File \"<lower-cased path>\" has not found." for a name that is not in the table.
    virtual cStream* openRead(const cStringA& path);
    // As openRead, owned.
    std::unique_ptr<cStream> openReadUnique(const cStringA& path) { return std::unique_ptr<cStream>(openRead(path)); }
    // A new stream over a created or truncated disk file (its folders are created first; a
    // file or folder made keeps no inherited access control list:
    // platform::dropInheritedAccess); the name enters the table. Throws "File \"<path>\" cannot be created." on failure.
    virtual cStream* openWrite(const cStringA& path);
    // Writes a whole disk file so that it is never seen partly written: the bytes go to a
    // hidden ".<name>.tmp" beside it (its folders are created first), made anew as
    // ::replaceFile makes it (never written through what stands at that name), which then
    // takes the file's place with the file's permission bits. A symbolic link is written
    // through: the file where it leads is replaced, by a ".<its name>.tmp" beside that file
    // (whose folders are not made), and the link stays.
    // The name enters the table; the temporary name never does. On failure the old file is
    // left as it was and the text is thrown, with the system's reason: "File \"<temporary
    // name>\" cannot be created: <reason>." (or "cannot be written: "), "File \"<path>\" cannot
    // be replaced: <reason>." (a folder or a device where the links lead: "it is a folder, not
    // a file"). Files reached through a link are named by their real paths; shownFailure, when
    // given, receives the same text naming every file by its real path.
    void replaceFile(const cStringA& path, const void* data, size_t size, cStringA* shownFailure = nullptr);
    // True when the name is in the table or names an existing file on disk ("\\" separators
    // are accepted here). Never throws.
    virtual bool exists(const cStringA& path);
    // The lower-cased text after the last "." of the path (empty when there is none).
    static cStringA getExtension(const cStringA& path);
    // Fills list with the table names under folder (at any depth), then the files on disk
    // under the data folder's sub-folder (recursively when asked), as paths relative to the
    // data folder in the disk's case. A loose data file is therefore listed twice.
    virtual void findFiles(std::vector<cStringA>& list, const cStringA& folder, bool recursive);

    // The real disk path of a name: "$user$/..." and "$common$/..." under the application
    // folders, absolute paths unchanged, anything else under the data folder. Each path
    // component that exists on disk in another case is written in the disk's case.
    cStringA resolvePath(const cStringA& name) const;
    // The table as (name, archive or null); for tests and tools.
    const std::map<cStringA, cPackFile*>& getTable() const { return m_table; }
    // The real disk path of a loose table name (empty for archive entries and unknown names).
    cStringA getRealPath(const cStringA& name) const;
    size_t getArchiveCount() const { return m_archives.size(); }

private:
    // The data folder: walked by its paths, links followed.
    void mountFolder(const cStringA& realFolder, const cStringA& prefix);
    // An application folder: listed only when a walk (platform::openOwnFolder) finds it the
    // user's own, from that walk's handle; its subfolders and archives are opened from their
    // folder's handle, never through links, and its loose files are entered by their paths.
    void mountOwnFolder(const cStringA& realFolder, const cStringA& prefix);
    // The names in the open folder (closed when done), whose path is realFolder + relative.
    void mountFolderAt(int folder, const std::string& realFolder, const std::string& relative, const cStringA& prefix);
    void mergeArchives();
    cStringA readAppFolder();
    // The real path a name is written to (its folders created) and its table name.
    cStringA prepareWrite(const cStringA& path, cStringA& name);

    std::vector<std::unique_ptr<cPackFile>> m_archives;
    std::map<cStringA, cPackFile*> m_table;
    std::map<cStringA, cStringA> m_real_paths;   // loose names -> real disk paths
    cStringA m_archive_extension;
    cStringA m_root_path;
    cStringA m_user_path;
    cStringA m_common_path;
    bool m_common_new = false;
    cStringA m_app_folder;
};

cFileManager* getFileManager();

// Test hook: called with a path just before the file manager opens it as it reads an
// application folder: the folder before its walk, then each subfolder and archive. Null
// removes it.
void setMountOpenHook(std::function<void(const std::string& path)> hook);

// Creates every folder named by the text before each "/" of the path, each without what a
// default access control list above it would hand down (platform::dropInheritedAccess).
// Returns 0, or the errno of the first folder that could not be made (callers that go on
// regardless may ignore it).
int createFolder(const cStringA& path);
// The first folder of the path (the text before one of its "/") that does not exist; empty
// when every folder of it exists. Looks only: nothing is made.
cStringA firstMissingFolder(const cStringA& path);
// True when folder names a prefix of name, ignoring case, "." characters and repeated
// separators ("/" or "\\"); true when either is empty.
bool isPathUnder(const cStringA& name, const cStringA& folder);
// Moves position over "/" and "\\" characters.
size_t skipSeparators(const cStringA& text, size_t position);
// The absolute, normalised form of a path ("/" separators, no "." or ".." parts).
cStringA getFullPath(const cStringA& path);
// The folder behind "$common$/" or "$user$/" for an app folder, from the environment
// (XDG_DATA_HOME / XDG_CONFIG_HOME, else HOME), with a trailing "/"; empty when no home is known.
cStringA commonFolderFor(const cStringA& appFolder);
// The common folder the file manager takes for the data folder root, by the app folder that a
// loose "config/config.ini" there names, as commonFolderFor; reads only that file.
cStringA commonFolderOfData(const cStringA& root);
cStringA userFolderFor(const cStringA& appFolder);
// The folder that fatal reports made without a log manager are kept in, made for them where
// missing as the file manager makes its common folder, with a trailing "/": the file manager's
// common folder, or the one being made when its making failed (a damaged archive: found from
// the data read until then); before any, and after the file manager is gone, the common folder
// of the default app folder. Empty where there is none: a start its folders ended (see
// keepNoReportsOnDisk) keeps its report in the box and on standard error only.
cStringA makeReportFolder();
// From now until the next file manager is made, makeReportFolder has no folder: for a start
// that its folders end before its file manager.
void keepNoReportsOnDisk();
// What refuses the game's folders (the common and the user folder) for the data folder root
// as cFileManager takes it, both ways looked at whole before it is told: every folder another
// user could change, the one a walk could not pass, a path too long for the game's files, or
// that no home is known; why, and what to do about all of it in one round
// (platform::foldersRefusal). Empty when the game may keep its files in both.
// Looks only (nothing is made), and reads only a loose "config/config.ini" of the data folder:
// for a start that ends before its file manager is made.
cStringA foldersRefusalFor(const cStringA& root);
