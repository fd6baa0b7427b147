#include "engine/core/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/Platform.h"

namespace {

std::string folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// A rename is durable only once the folder that holds the names is on disk.
void syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Fills an open file and forces it to disk; closes it in every case. Returns 0 or an errno.
int fillAndClose(int fd, const void* data, size_t size) {
    int error = 0;
    if (writeFully(fd, data, size) != size || ::fsync(fd) != 0) error = errno ? errno : EIO;
    if (::close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Makes path as a new file, open for writing: what already stands there (a file, a link, a
// pipe, a device) gives EEXIST and is never opened, followed or waited on.
// A file made so keeps nothing of its folder's default access control list.
int openNewFile(const std::string& path, mode_t mode) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode);
    if (fd >= 0) platform::dropInheritedAccess(fd);
    return fd;
}

const char kHexDigits[] = "0123456789abcdef";
// How many random hex digits follow temp + "." in a name no one can foresee.
constexpr size_t kUnforeseenDigits = 16;

// A new file beside temp under a name no one can foresee: temp + "." + kUnforeseenDigits
// random lower-case hex digits. -1 with errno when none can be made.
int openUnforeseenFile(const std::string& temp, mode_t mode, std::string* made) {
    for (int tries = 0; tries < 16; ++tries) {
        unsigned char bytes[kUnforeseenDigits / 2];
        if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) return -1;
        std::string name = temp + ".";
        for (unsigned char b : bytes) {
            name += kHexDigits[b >> 4];
            name += kHexDigits[b & 15];
        }
        const int fd = openNewFile(name, mode);
        if (fd >= 0) *made = name;
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Makes the temporary file anew. What stands at its fixed name (a link, a pipe, a file a run
// left behind) is removed, never followed; where nothing can be removed (a folder) or
// something comes back at once, a name no one can foresee is used in the same folder.
int createTemp(const std::string& temp, mode_t mode, std::string* made) {
    *made = temp;
    int fd = openNewFile(temp, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (::unlink(temp.c_str()) == 0) {
        fd = openNewFile(temp, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return openUnforeseenFile(temp, mode, made);
}

// A store killed while it wrote under a name no one can foresee leaves that file behind, and
// no later store meets its name again. Such names beside temp that hold the user's own file or
// link are removed (a link unfollowed); a folder, anything else and other users' files stay.
void removeUnforeseenLeftovers(const std::string& temp) {
    const std::string folder = folderOf(temp);
    const std::string prefix = temp.substr(temp.rfind('/') + 1) + ".";
    for (const std::string& name : listFolder(folder)) {
        if (name.size() != prefix.size() + kUnforeseenDigits || name.compare(0, prefix.size(), prefix) != 0 ||
            name.find_first_not_of(kHexDigits, prefix.size()) != std::string::npos)
            continue;
        const std::string path = folder + "/" + name;
        struct stat st;
        if (::lstat(path.c_str(), &st) == 0 && (S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) && st.st_uid == ::geteuid())
            ::unlink(path.c_str());
    }
}

}  // namespace

int openFileToWrite(const std::string& path, int flags) {
    flags |= O_CLOEXEC;
    // What stands there already (as for every line a log appends) is opened as it is; where it
    // is missing it is made (at the end of its links, as O_CREAT makes it) and so known as made.
    for (int tries = 0; tries < 8; ++tries) {
        int fd = ::open(path.c_str(), flags);
        if (fd >= 0 || errno != ENOENT) return fd;
        fd = ::open(followLinks(path).c_str(), flags | O_CREAT | O_EXCL, 0666);
        if (fd >= 0) {
            platform::dropInheritedAccess(fd);
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

std::vector<std::string> listFolder(const std::string& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {};
    std::vector<std::string> names = listFolderAt(fd);
    ::close(fd);
    return names;
}

std::vector<std::string> listFolderAt(int folder) {
    std::vector<std::string> names;
    // closedir closes the handle it was given: it gets a copy.
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0) return names;
    DIR* dir = ::fdopendir(copy);
    if (!dir) {
        ::close(copy);
        return names;
    }
    ::rewinddir(dir);
    while (dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    return names;
}

size_t writeFully(int fd, const void* data, size_t size) {
    const uint8_t* in = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, in + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    return done;
}

size_t readFully(int fd, void* data, size_t size) {
    uint8_t* out = static_cast<uint8_t*>(data);
    size_t got = 0;
    while (got < size) {
        ssize_t n = ::read(fd, out + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    return got;
}

int readWholeFile(const std::string& path, std::vector<uint8_t>& bytes, size_t limit) {
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int error = 0;
    uint8_t buffer[65536];
    while (bytes.size() < limit) {
        ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    ::close(fd);
    if (error) bytes.clear();
    return error;
}

std::string followLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {
        char target[4096];
        const ssize_t n = ::readlink(current.c_str(), target, sizeof target);
        if (n <= 0 || static_cast<size_t>(n) >= sizeof target) break;
        std::string next(target, static_cast<size_t>(n));
        current = next[0] == '/' ? next : folderOf(current) + "/" + next;
    }
    return current;
}

const char* noFileKind(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return nullptr;
    if (S_ISDIR(st.st_mode)) return "folder";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "device";
    if (S_ISFIFO(st.st_mode)) return "pipe";
    if (S_ISSOCK(st.st_mode)) return "socket";
    return nullptr;
}

ReplacePlace replacePlaceOf(const std::string& path, const std::string& tempPrefix, const std::string& tempSuffix) {
    ReplacePlace place;
    place.target = followLinks(path);
    const size_t slash = place.target.rfind('/');
    const std::string name = slash == std::string::npos ? place.target : place.target.substr(slash + 1);
    place.temp = (slash == std::string::npos ? std::string() : place.target.substr(0, slash + 1)) + tempPrefix + name + tempSuffix;
    return place;
}

bool replaceFile(const std::string& target, const std::string& temp, const void* data, size_t size,
                 FileReplaceFailure* failure, int attempts, const std::function<void()>& pause) {
    auto fail = [&](FileReplaceFailure::Step step, int error) {
        if (failure) *failure = {step, error};
        return false;
    };
    // A file that is replaced keeps its permission bits: a private file stays private.
    struct stat old;
    const bool keepMode = ::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const mode_t mode = keepMode ? old.st_mode & 0777 : 0666;
    // Done first, so that what they took of a full disk is free for this store.
    removeUnforeseenLeftovers(temp);
    int fd = -1, error = 0;
    std::string made;
    for (int attempt = 0; attempt < std::max(attempts, 1); ++attempt) {
        fd = createTemp(temp, mode, &made);
        if (fd >= 0) break;
        error = errno;
        if (pause) pause();
    }
    if (fd < 0) return fail(FileReplaceFailure::CREATE, error);
    // The old file stays whole until the new one is complete on disk. The umask may have
    // taken bits from the kept mode: they are given back before a byte is written.
    if (keepMode && ::fchmod(fd, mode) != 0) {
        error = errno;
        ::close(fd);
    } else {
        error = fillAndClose(fd, data, size);
    }
    if (error != 0) {
        ::unlink(made.c_str());
        return fail(FileReplaceFailure::WRITE, error);
    }
    if (::rename(made.c_str(), target.c_str()) != 0) {
        error = errno;
        ::unlink(made.c_str());
        return fail(FileReplaceFailure::REPLACE, error);
    }
    syncFolder(folderOf(target));
    return true;
}

int copyToNewFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (in < 0) return errno;
    // Only a regular file has an end to copy to: a device or a pipe is refused, not drained.
    struct stat info;
    if (const int refused = ::fstat(in, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL) {
        ::close(in);
        return refused;
    }
    // The copy is no more open than the file: a private file's copy stays private.
    const int out = openNewFile(to, info.st_mode & 0777);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = 0;
    std::vector<uint8_t> buffer(1 << 20);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = errno;
            break;
        }
        if (n == 0) break;
        if (writeFully(out, buffer.data(), static_cast<size_t>(n)) != static_cast<size_t>(n)) {
            error = errno ? errno : EIO;
            break;
        }
    }
    ::close(in);
    if (error == 0 && ::fsync(out) != 0) error = errno;
    if (::close(out) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(to.c_str());
        return error;
    }
    syncFolder(folderOf(to));
    return 0;
}

bool sameFileContents(const std::string& a, const std::string& b) {
    // A link at a is never a copy: where it leads may be b itself.
    struct stat sa {}, sb {};
    if (::lstat(a.c_str(), &sa) != 0 || ::stat(b.c_str(), &sb) != 0 || !S_ISREG(sa.st_mode) || !S_ISREG(sb.st_mode) ||
        sa.st_size != sb.st_size)
        return false;
    const int fa = ::open(a.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    const int fb = fa < 0 ? -1 : ::open(b.c_str(), O_RDONLY | O_CLOEXEC);
    bool same = fa >= 0 && fb >= 0;
    std::vector<uint8_t> ba(1 << 20), bb(1 << 20);
    off_t compared = 0;
    while (same) {
        const size_t na = readFully(fa, ba.data(), ba.size()), nb = readFully(fb, bb.data(), bb.size());
        same = na == nb && std::equal(ba.begin(), ba.begin() + static_cast<std::ptrdiff_t>(na), bb.begin());
        compared += static_cast<off_t>(na);
        if (na < ba.size()) break;
    }
    if (fa >= 0) ::close(fa);
    if (fb >= 0) ::close(fb);
    return same && compared == sa.st_size;   // a read that failed midway compares nothing
}

namespace {

// The move of moveWithoutReplacing(At), not yet made durable. Returns 0 or the errno.
int moveUnlessTaken(int fromFolder, const char* from, int toFolder, const char* to) {
    if (::renameat2(fromFolder, from, toFolder, to, RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse a replacing move: look first.
    struct stat st;
    if (::fstatat(toFolder, to, &st, AT_SYMLINK_NOFOLLOW) == 0) return EEXIST;
    return ::renameat(fromFolder, from, toFolder, to) == 0 ? 0 : errno;
}

}  // namespace

int moveWithoutReplacing(const std::string& from, const std::string& to) {
    const int error = moveUnlessTaken(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str());
    if (error == 0) syncFolder(folderOf(to));
    return error;
}

int moveWithoutReplacingAt(int fromFolder, const std::string& fromName, int toFolder, const std::string& toName) {
    const int error = moveUnlessTaken(fromFolder, fromName.c_str(), toFolder, toName.c_str());
    if (error == 0) ::fsync(toFolder);   // the move is durable once the folder is on disk
    return error;
}
