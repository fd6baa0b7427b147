#pragma once
// Small POSIX file helpers shared by the file manager, the settings writer and the save file:
// folder listing, whole-file reading and the safe replacement of a file. Paths are real disk
// paths, never file-manager names.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The entry names of a folder ("." and ".." left out), sorted by their bytes; empty when the
// folder cannot be listed. An empty folder name lists the current folder.
std::vector<std::string> listFolder(const std::string& folder);
// The same for the open folder handle folder, listed from its start through a copy of the
// handle; folder stays open (its file offset is shared with the copy and moves).
std::vector<std::string> listFolderAt(int folder);

// Opens path for writing as open(2) with O_CREAT and mode 0666 does (flags: O_WRONLY or O_RDWR,
// with O_TRUNC or O_APPEND; a symbolic link is followed), and a file it makes is made without
// an inherited list (platform::dropInheritedAccess); a file that was there keeps its own. -1 with errno on
// failure.
int openFileToWrite(const std::string& path, int flags);

// Writes size bytes, going on after short writes and interrupts; returns the bytes written
// (fewer only on an error, with errno telling which).
size_t writeFully(int fd, const void* data, size_t size);
// Reads until size bytes came, the end of the file or an error; returns the bytes read.
size_t readFully(int fd, void* data, size_t size);

// Reads a whole file, at most limit bytes (a longer file is cut there). Returns 0, or the
// errno of the failure: ENOENT when there is no such file, anything else when a file is there
// but cannot be opened or read (a folder in its place, an I/O error).
int readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit);

// Where path leads through symbolic links: the path itself when it is no link, otherwise the
// last path of the chain (relative targets taken from their link's folder), whether or not
// anything stands there. A chain of more than 40 links stops at the 40th.
std::string followLinks(const std::string& path);

// What stands at path, links followed, when it is no file: "folder", "device", "pipe" or
// "socket"; nullptr for a file, for nothing at all, and when it cannot be told (reading then
// says why).
const char* noFileKind(const std::string& path);

// Where a file kept at path is replaced through its symbolic links: target, the end of the
// chain (path itself when it is no link), and temp, the temporary file beside target named
// tempPrefix + target's name + tempSuffix, so the move over target stays on one file system
// and the links stay links.
struct ReplacePlace {
    std::string target, temp;
};
ReplacePlace replacePlaceOf(const std::string& path, const std::string& tempPrefix, const std::string& tempSuffix);

// Why replaceFile failed: the step and the system's errno (std::strerror gives its text).
struct FileReplaceFailure {
    enum Step { CREATE, WRITE, REPLACE } step = CREATE;
    int error = 0;
};

// Replaces the file target by the bytes so that it is never seen partly written: the bytes
// go to a temporary file made anew, are forced to disk, and that file is then moved over
// target. The temporary file is temp; what stands there (a link, a pipe, a file left behind)
// is removed without being followed, opened or waited on, and where it cannot be removed (a
// folder) a name no one can foresee beside temp is used instead: temp + "." + 16 lower-case
// hex digits. What a store killed while writing left under such a name is removed first when
// it is the user's own file or link (never followed); folders and other users' files stay.
// The new file has target's permission bits when target is a regular file, else those the
// umask allows of 0666.
// Creating the temporary file is tried `attempts` times, with pause() run after each failed
// attempt. On failure target is as it was, no temporary file of this call is left, false is
// returned and *failure says why. The folders must exist.
bool replaceFile(const std::string& target, const std::string& temp, const void* data, size_t size,
                 FileReplaceFailure* failure, int attempts = 1, const std::function<void()>& pause = {});

// Copies every byte of the file from into the file to, made anew (never through a link or
// anything else standing at to), with no permission bit from lacks, forced to disk. Returns 0,
// or the errno of the failure (EEXIST when anything stands at to; EINVAL when from is no
// regular file, such as a device that never ends; the failure to read from); a copy it could
// not finish is removed.
int copyToNewFile(const std::string& from, const std::string& to);

// True when the files a and b can both be read to their ends and hold the same bytes. a, a
// kept copy, is judged as it stands: a link there is never the same file, wherever it leads;
// b is read where its links lead.
bool sameFileContents(const std::string& a, const std::string& b);

// Moves from to to unless something already stands at to. Returns 0, or the errno of the
// failure (EEXIST when to is taken).
int moveWithoutReplacing(const std::string& from, const std::string& to);
// The same between open folder handles: fromName in fromFolder becomes toName in toFolder.
// Neither name is followed when it is a link (the link itself moves), and nothing is opened by
// a path.
int moveWithoutReplacingAt(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName);

// Why a copy could not be kept when every one of its numbered names is taken.
inline constexpr const char* kEveryKeptNameTaken = "every name for a kept copy is taken";
