// One running copy of the program: a lock file held with flock, and a local socket on which a
// second start asks the first to restore and raise its window.
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/Lifetime.h"
#include "platform/common/PlatformState.h"

namespace platform {

namespace {

int g_lockFd = -1;
int g_listenFd = -1;
std::string g_lockedName;

// $XDG_RUNTIME_DIR when it is the user's private folder: an absolute path to a folder of the
// user's own that nobody else may write to; empty otherwise (unset, or inherited from another
// user as in a `su` shell).
std::string privateRuntimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (!dir || dir[0] != '/' || stat(dir, &st) != 0) return {};
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 022) != 0) return {};
    return dir;
}

// The temp folder, which other users may share: $TMPDIR when it names a folder by an absolute
// path, else /tmp.
std::string sharedTempFolder() {
    const char* dir = std::getenv("TMPDIR");
    struct stat st {};
    if (dir && dir[0] == '/' && stat(dir, &st) == 0 && S_ISDIR(st.st_mode)) return dir;
    return "/tmp";
}

std::string inFolder(std::string folder, const std::string& name) {
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

std::string otherUsers(uid_t owner) { return "it belongs to another user (user id " + std::to_string(owner) + ")"; }

// Why what stands at a lock's place is not the user's own lock file; empty when it is. A
// second name of a file (a hard link) could be any file of the user's.
std::string notOwnLock(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    if (st.st_uid != geteuid()) return otherUsers(st.st_uid);
    if (st.st_nlink != 1) return "it is one of several names of a file (a hard link)";
    return {};
}

// Opens the lock file at path, made when missing, without following a link and without
// changing it; -1 with the reason when what stands there is not the user's own lock file.
int openOwnLock(int folder, const char* path, std::string* why) {
    int fd = openat(folder, path, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    struct stat st {};
    if (fd < 0) {
        int error = errno;
        if (fstatat(folder, path, &st, AT_SYMLINK_NOFOLLOW) == 0) *why = notOwnLock(st);
        if (why->empty()) *why = std::strerror(error);
        return -1;
    }
    *why = fstat(fd, &st) == 0 ? notOwnLock(st) : std::string(std::strerror(errno));
    if (why->empty()) return fd;
    close(fd);
    return -1;
}

// The user's own folder at path, made (mode 0700) when missing; -1 with the reason when what
// stands there is not a folder of the user's that nobody else may write to.
int openPrivateFolder(const std::string& path, std::string* why) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        *why = std::strerror(errno);
        return -1;
    }
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (fd < 0) {
        int error = errno;
        if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) *why = "it is a symbolic link";
        else if (error == ENOTDIR) *why = "it is not a folder";
        else *why = std::strerror(error);
        return -1;
    }
    if (fstat(fd, &st) != 0) *why = std::strerror(errno);
    else if (st.st_uid != geteuid()) *why = otherUsers(st.st_uid);
    else if ((st.st_mode & 022) != 0) *why = "other users may write to it";
    if (why->empty()) return fd;
    close(fd);
    return -1;
}

// Takes the lock's file at the first place; where that holds what is not the user's own lock
// (planted in a shared temp folder), says so, leaves it as it is and takes the one in the
// user's private folder. Returns -1 after saying why neither could be had; *path is the place
// of the lock taken.
int openLockFile(const std::string& name, std::string* path) {
    const std::string first = singleInstanceLockPath(name);
    std::string why;
    int fd = openOwnLock(AT_FDCWD, first.c_str(), &why);
    if (fd >= 0) {
        *path = first;
        return fd;
    }
    const std::string fallback = singleInstanceFallbackLockPath(name);
    const std::string folderPath = fallback.substr(0, fallback.rfind('/'));
    std::string folderWhy;
    int folder = openPrivateFolder(folderPath, &folderWhy);
    std::string fallbackWhy;
    if (folder >= 0) {
        fd = openOwnLock(folder, name.c_str(), &fallbackWhy);
        close(folder);
    }
    if (fd >= 0) {
        std::fprintf(stderr,
                     "The single-instance lock \"%s\" is not used: %s. It is left as it is; the lock \"%s\" is "
                     "used instead.\n",
                     first.c_str(), why.c_str(), fallback.c_str());
        *path = fallback;
    } else {
        const std::string& failed = folder >= 0 ? fallback : folderPath;
        std::fprintf(stderr,
                     "The single-instance lock \"%s\" is not used: %s; nor is \"%s\": %s. Both are left as they "
                     "are, and the game starts without the lock, so a second start would not be stopped.\n",
                     first.c_str(), why.c_str(), failed.c_str(), (folder >= 0 ? fallbackWhy : folderWhy).c_str());
    }
    std::fflush(stderr);
    return fd;
}

// The socket lives in the abstract namespace, which all users share, under a name derived from
// the lock file's path (FNV-1a; the path is the user's own), so it is the same in every process
// of the user and fits the address whatever the path's length.
sockaddr_un socketAddress(const std::string& lockPath, socklen_t* length) {
    uint64_t hash = 1469598103934665603ull;
    for (unsigned char c : lockPath) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char name[64];
    std::snprintf(name, sizeof name, "kestrelgate-instance-%016llx", static_cast<unsigned long long>(hash));
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    size_t n = std::strlen(name);
    std::memcpy(addr.sun_path + 1, name, n);  // sun_path[0] stays 0: abstract name
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return addr;
}

// How long a second start waits for the running copy's answer. A copy that is still starting
// answers only once its message loop runs; its request waits in the socket until then.
constexpr int kAnswerWaitMs = 1000;

const char kAnswerRaised[] = "raised\n";
const char kAnswerNoWindow[] = "no window\n";

bool g_handedOver = false;

// The process id the holder wrote into the lock file; 0 when unknown.
long lockHolder(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    return n > 0 ? std::strtol(text, nullptr, 10) : 0;
}

// What became of the request to the running copy.
enum class Answer {
    Raised,       // it comes to the front (it said so, or has not answered yet)
    NoWindow,     // nobody listens, or the holder answered that it has no window
    Unreachable,  // no request could be made at all (errno tells why)
};

// Asks the running copy to come to the front.
Answer askRunningInstance(const std::string& lockPath, int* error) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return Answer::Unreachable;
    }
    socklen_t length = 0;
    sockaddr_un addr = socketAddress(lockPath, &length);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        close(fd);
        return Answer::NoWindow;
    }
    const char request[] = "raise\n";
    ssize_t ignored = send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    (void)ignored;
    char answer[32] = {};
    pollfd waiting{fd, POLLIN, 0};
    ssize_t n = 0;
    if (poll(&waiting, 1, kAnswerWaitMs) > 0) n = recv(fd, answer, sizeof answer - 1, 0);
    close(fd);
    if (n > 0 && std::strncmp(answer, kAnswerNoWindow, sizeof kAnswerNoWindow - 1) == 0) return Answer::NoWindow;
    return Answer::Raised;
}

void listenForRequests(const std::string& lockPath) {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return;
    socklen_t length = 0;
    sockaddr_un addr = socketAddress(lockPath, &length);
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0 || listen(fd, 4) != 0) {
        close(fd);
        return;
    }
    g_listenFd = fd;
}

}  // namespace

std::string singleInstanceLockPath(const std::string& name) {
    const std::string runtime = privateRuntimeFolder();
    if (!runtime.empty()) return inFolder(runtime, name);
    return inFolder(sharedTempFolder(), name + "-" + std::to_string(geteuid()));
}

std::string singleInstanceFallbackLockPath(const std::string& name) {
    return inFolder(inFolder(sharedTempFolder(), "kestrelgate-" + std::to_string(geteuid())), name);
}

bool acquireSingleInstance(const std::string& name) {
    g_handedOver = false;
    if (g_lockFd >= 0) {
        if (name == g_lockedName) return true;
        releaseSingleInstance();
    }
    std::string path;
    int fd = openLockFile(name, &path);
    if (fd < 0) return true;  // no lock possible: start anyway
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        const long holder = lockHolder(fd);
        close(fd);
        if (error != EWOULDBLOCK) return true;
        int askError = 0;
        const Answer answer = askRunningInstance(path, &askError);
        if (answer == Answer::Raised) {
            g_handedOver = true;
            return false;
        }
        // Ending silently would leave the user with nothing on the screen and no clue. Starting
        // anyway would let two copies write the same save and settings: the start fails.
        std::string process = holder > 0 ? " (process " + std::to_string(holder) + ")" : std::string();
        if (answer == Answer::Unreachable)
            std::fprintf(stderr,
                         "Another copy of the game is running%s but cannot be asked to come to the front: %s. It "
                         "holds the lock \"%s\". Switch to it, or end it and start again.\n",
                         process.c_str(), std::strerror(askError), path.c_str());
        else
            std::fprintf(stderr,
                         "Another copy of the game is running%s but has no window to bring to the front; it holds "
                         "the lock \"%s\". Wait until it ends, or end it, and start again.\n",
                         process.c_str(), path.c_str());
        std::fflush(stderr);
        return false;
    }
    g_lockFd = fd;
    g_lockedName = name;
    // The holder's process id, for the message of a start that finds the lock taken.
    std::string pid = std::to_string(static_cast<long>(getpid())) + "\n";
    if (ftruncate(fd, 0) == 0) {
        ssize_t ignored = pwrite(fd, pid.data(), pid.size(), 0);
        (void)ignored;
    }
    listenForRequests(path);
    return true;
}

bool singleInstanceHandedOver() { return g_handedOver; }

// Closing (not unlocking) lets a forked child drop its inherited copies without freeing the
// parent's lock.
void releaseSingleInstance() {
    if (g_listenFd >= 0) close(g_listenFd);
    if (g_lockFd >= 0) close(g_lockFd);
    g_listenFd = g_lockFd = -1;
    g_lockedName.clear();
}

namespace detail {

void serveInstanceRequests(void (*raiseBox)(void*), void* box) {
    if (g_listenFd < 0) return;
    for (;;) {
        int client = accept4(g_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return;
        char buffer[64];
        ssize_t ignored = recv(client, buffer, sizeof buffer, 0);
        bool shown = hasWindow();
        const char* answer = shown ? kAnswerRaised : kAnswerNoWindow;
        ignored = send(client, answer, std::strlen(answer), MSG_NOSIGNAL | MSG_DONTWAIT);
        (void)ignored;
        close(client);
        if (!shown) continue;
        // Any connection is a request to come to the front.
        if (raiseBox)
            raiseBox(box);
        else if (isMinimized())
            restoreWindow();
        else
            raiseWindow();
    }
}

}  // namespace detail

}  // namespace platform
