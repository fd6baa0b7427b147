// One running copy of the program: a lock file held with flock, and a local socket on which a
// second start asks the first to restore and raise its window.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/Lifetime.h"
#include "platform/Platform.h"
#include "platform/common/FolderTrust.h"
#include "platform/common/PlatformState.h"

namespace platform {

namespace {

int g_lockFd = -1;
int g_listenFd = -1;
std::string g_lockedName;
std::string g_lockWarning;  // what the last start said of its lock's place; empty: nothing
std::string g_madeFolder;   // the folder the last start made to hold its lock; empty: none

// $XDG_RUNTIME_DIR when it is the user's private folder: a folder of the user's own (judged as
// every folder the program keeps files in) that belongs to the user, as the system makes it for
// each login; empty otherwise (unset, or inherited from another user as in a `su` shell, where
// the lock could not be made). It is never made.
std::string privateRuntimeFolder() {
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    if (!dir || dir[0] != '/') return {};
    const OwnFolder folder = openOwnFolder(dir, false);
    if (folder.fd < 0) return {};
    struct stat st {};
    const bool users = fstat(folder.fd, &st) == 0 && st.st_uid == geteuid();
    close(folder.fd);
    return users ? dir : std::string();
}

// The user's data folder, where the save's folder lives; empty when no home is known.
std::string userDataFolder() { return xdgBaseFolder("XDG_DATA_HOME", "/.local/share"); }

// name in folder; empty where there is no folder.
std::string inFolder(std::string folder, const std::string& name) {
    if (folder.empty()) return {};
    if (folder.back() != '/') folder += '/';
    return folder + name;
}

// Why what stands at a lock's place is not the user's own lock file; empty when it is. A
// second name of a file (a hard link) could be any file of the user's.
std::string notOwnLock(const struct stat& st) {
    if (S_ISLNK(st.st_mode)) return "it is a symbolic link";
    if (!S_ISREG(st.st_mode)) return "it is not a plain file";
    if (st.st_uid != geteuid()) return "it belongs to " + detail::anotherUser(st.st_uid);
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
    if (!why->empty()) {
        close(fd);
        return -1;
    }
    // The user's own lock file carries no entry its folder's default list handed down.
    dropInheritedAccess(fd);
    return fd;
}

// Takes the lock's file at path in a folder of the user's own; -1 with the reason, which names
// the folder when it is the folder that is not the user's own. *made: the folder's real path
// when this walk made it, else left as it is.
int openLockAt(const std::string& path, std::string* why, std::string* made) {
    if (path.empty()) {
        *why = "no home folder is known to keep it in";
        return -1;
    }
    const std::string folderPath = path.substr(0, path.rfind('/'));
    const OwnFolder folder = openOwnFolder(folderPath, true);
    if (folder.fd < 0) {
        *why = "its folder \"" + folderPath + "\" cannot hold it: " + folderProblem(folder);
        return -1;
    }
    if (folder.made) *made = folder.path;
    int fd = openOwnLock(folder.fd, path.c_str() + folderPath.size() + 1, why);
    close(folder.fd);
    return fd;
}

// Takes the lock's file at its place; where that cannot hold it (what stands there is not the
// user's own lock file, or its folder is not the user's own), says so, leaves it as it is and
// tries the one in the user's data folder, then the one in the game's folder. Returns -1 after
// saying why none could be had; *path is the place of the lock taken.
int openLockFile(const std::string& name, const std::string& gameFolder, std::string* path) {
    std::vector<std::string> places{singleInstanceLockPath(name)};
    for (const std::string& more : {singleInstanceFallbackLockPath(name), singleInstanceGameFolderLockPath(name, gameFolder)})
        if (!more.empty() && std::find(places.begin(), places.end(), more) == places.end()) places.push_back(more);
    static const char* const left[] = {"It is left as it is", "Both are left as they are", "All three are left as they are"};
    std::string text;
    int fd = -1;
    for (size_t i = 0; i < places.size(); ++i) {
        std::string why;
        fd = openLockAt(places[i], &why, &g_madeFolder);
        if (fd >= 0) {
            *path = places[i];
            if (i > 0) text += std::string(". ") + left[i - 1] + "; the lock \"" + places[i] + "\" is used instead.";
            break;
        }
        text += i == 0 ? "The single-instance lock \"" + places[i] + "\" is not used: " + why
                       : "; nor is \"" + places[i] + "\": " + why;
    }
    if (fd < 0)
        text += std::string(". ") + left[places.size() - 1] +
                ", and the game starts without the lock, so a second start would not be stopped.";
    // Told by the caller once the start is sure to go on: a start that its folders end says
    // nothing of a lock first.
    g_lockWarning = text;
    return fd;
}

// The socket lives in the abstract namespace, which all users share and where every user sees
// the names in use (/proc/net/unix). Its name is drawn at random by the copy that holds the lock
// as it starts listening, and written into the lock file, which only the user can read: nobody
// can take the name before that copy does. What keeps other users out is the check at both
// ends that the other is a program of the user's own (SO_PEERCRED): another user may connect
// and is closed on unanswered, or may fill the queue of waiting connections, which makes a
// second start give up at its deadline as with a busy running copy.
constexpr char kSocketPrefix[] = "kestrelgate-instance-";
constexpr size_t kSocketRandomBytes = 16;

std::string randomSocketName() {
    unsigned char bytes[kSocketRandomBytes] = {};
    if (getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        // No system randomness: the clock and the process id, which at worst a stranger guesses;
        // the peer checks still turn a stranger away.
        timespec now{};
        clock_gettime(CLOCK_REALTIME, &now);
        uint64_t mix = (uint64_t(now.tv_sec) << 32) ^ uint64_t(now.tv_nsec) ^ (uint64_t(getpid()) << 16);
        for (size_t i = 0; i < sizeof bytes; ++i) bytes[i] = static_cast<unsigned char>(mix >> ((i % 8) * 8)) ^ i;
    }
    std::string name = kSocketPrefix;
    for (unsigned char b : bytes) {
        static const char digits[] = "0123456789abcdef";
        name += digits[b >> 4];
        name += digits[b & 15];
    }
    return name;
}

// A name this program writes: the prefix and the random part in hexadecimal digits.
bool isSocketName(const std::string& name) {
    if (name.size() != sizeof kSocketPrefix - 1 + 2 * kSocketRandomBytes || name.rfind(kSocketPrefix, 0) != 0)
        return false;
    return name.find_first_not_of("0123456789abcdef", sizeof kSocketPrefix - 1) == std::string::npos;
}

sockaddr_un socketAddress(const std::string& name, socklen_t* length) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path + 1, name.data(), name.size());  // sun_path[0] stays 0: abstract name
    *length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return addr;
}

// The user id of the process at the other end of a connected socket; -1 when unknown.
long peerUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer) return -1;
    return static_cast<long>(peer.uid);
}

// How long a second start waits for the running copy: for its record in the lock file, for the
// connection and for its answer, all together. A copy that is still starting answers only once
// its message loop runs; its request waits in the socket until then.
constexpr int kAnswerWaitMs = 1000;
// How often a second start looks again while it waits for the record or the connection.
constexpr int kLookAgainMs = 10;

const char kAnswerRaised[] = "raised\n";
const char kAnswerNoWindow[] = "no window\n";

bool g_handedOver = false;

// A real pause, whatever the backend's clock (the headless one only moves when told).
void lookAgainLater() {
    timespec pause{0, kLookAgainMs * 1000000L};
    while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
    }
}

// A point on the monotonic clock, in milliseconds.
long long nowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// What the holder wrote into the lock file: its process id and the name of its socket, a line
// each. The holder empties the file as soon as it holds the lock and writes both once it
// listens: until then the file is empty, or still holds the record of a run that has ended.
struct LockRecord {
    long holder = 0;         // 0: unknown
    std::string socketName;  // empty: none, or not a name this program draws
    bool whole = false;      // both lines were there, ended
};

LockRecord readLockRecord(int fd) {
    char text[128] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    LockRecord record;
    if (n <= 0) return record;
    char* end = nullptr;
    record.holder = std::strtol(text, &end, 10);
    if (end == text || *end != '\n' || record.holder <= 0) {
        record.holder = 0;
        return record;
    }
    const char* second = end + 1;
    const char* secondEnd = std::strchr(second, '\n');
    if (!secondEnd) return record;
    record.whole = true;
    const std::string name(second, secondEnd);
    if (isSocketName(name)) record.socketName = name;
    return record;
}

// Whether a process of this number runs (of any user).
bool processRuns(long pid) { return pid > 0 && (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM); }

// The running copy's record, read again until it is whole and its process runs (a run that
// ended left its record, which names a socket that is no longer the holder's), or until the
// deadline; *current says whether it is.
LockRecord holdersRecord(int fd, long long deadline, bool* current) {
    for (;;) {
        LockRecord record = readLockRecord(fd);
        *current = record.whole && processRuns(record.holder);
        if (*current || nowMs() >= deadline) return record;
        lookAgainLater();
    }
}

// What became of the request to the running copy.
enum class Answer {
    Raised,       // it comes to the front (it said so, or is too busy to answer in time)
    NoWindow,     // nobody listens, or the holder answered that it has no window
    Unreachable,  // no request could be made at all (errno tells why)
    Stranger,     // another user's program listens at the name: it was told nothing
};

// Asks the running copy, listening at socketName, to come to the front, by the deadline.
// *stranger is the user id of another user's program found listening there. A copy whose
// queue of waiting connections is full (it is stopped or hung, or someone filled it) is told
// nothing and counts as a busy one.
Answer askRunningInstance(const std::string& socketName, long long deadline, int* error, long* stranger) {
    if (socketName.empty()) return Answer::NoWindow;
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = errno;
        return Answer::Unreachable;
    }
    socklen_t length = 0;
    sockaddr_un addr = socketAddress(socketName, &length);
    while (connect(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
        const int failure = errno;
        if (failure == EINTR) continue;
        if ((failure == EAGAIN || failure == EWOULDBLOCK) && nowMs() < deadline) {
            lookAgainLater();
            continue;
        }
        close(fd);
        return failure == EAGAIN || failure == EWOULDBLOCK ? Answer::Raised : Answer::NoWindow;
    }
    // The request goes only to a program of the user's own.
    const long listener = peerUser(fd);
    if (listener != static_cast<long>(geteuid())) {
        close(fd);
        *stranger = listener;
        return Answer::Stranger;
    }
    const char request[] = "raise\n";
    ssize_t ignored = send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
    (void)ignored;
    char answer[32] = {};
    ssize_t n = 0;
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const long long left = deadline - nowMs();
        const int ready = poll(&waiting, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0) n = recv(fd, answer, sizeof answer - 1, 0);
        break;
    }
    close(fd);
    if (n > 0 && std::strncmp(answer, kAnswerNoWindow, sizeof kAnswerNoWindow - 1) == 0) return Answer::NoWindow;
    return Answer::Raised;
}

// Listens at a new random name; the name, empty when no socket could be had.
std::string listenForRequests() {
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) return {};
    // A name already taken (by chance, or by somebody who guessed it) is never shared: another
    // is drawn.
    for (int attempt = 0; attempt < 4; ++attempt) {
        const std::string name = randomSocketName();
        socklen_t length = 0;
        sockaddr_un addr = socketAddress(name, &length);
        if (bind(fd, reinterpret_cast<sockaddr*>(&addr), length) != 0) {
            if (errno == EADDRINUSE) continue;
            break;
        }
        if (listen(fd, 4) != 0) break;
        g_listenFd = fd;
        return name;
    }
    close(fd);
    return {};
}

}  // namespace

std::string singleInstanceLockPath(const std::string& name) {
    const std::string runtime = privateRuntimeFolder();
    return inFolder(runtime.empty() ? userDataFolder() : runtime, name);
}

std::string singleInstanceFallbackLockPath(const std::string& name) { return inFolder(userDataFolder(), name); }

std::string singleInstanceGameFolderLockPath(const std::string& name, const std::string& gameFolder) {
    return gameFolder.empty() || gameFolder[0] != '/' ? std::string() : inFolder(gameFolder, "." + name);
}

bool acquireSingleInstance(const std::string& name, const std::string& gameFolder) {
    g_handedOver = false;
    g_lockWarning.clear();
    if (g_lockFd >= 0) {
        if (name == g_lockedName) return true;
        releaseSingleInstance();
    }
    g_madeFolder.clear();
    std::string path;
    int fd = openLockFile(name, gameFolder, &path);
    if (fd < 0) return true;  // no lock possible: start anyway
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        int error = errno;
        if (error != EWOULDBLOCK) {
            close(fd);
            return true;
        }
        const long long deadline = nowMs() + kAnswerWaitMs;
        bool current = false;
        const LockRecord record = holdersRecord(fd, deadline, &current);
        close(fd);
        int askError = 0;
        long stranger = -1;
        // Only the running copy's own record names where it listens.
        const Answer answer =
            current ? askRunningInstance(record.socketName, deadline, &askError, &stranger) : Answer::NoWindow;
        if (answer == Answer::Raised) {
            g_handedOver = true;
            return false;
        }
        // Ending silently would leave the user with nothing on the screen and no clue. Starting
        // anyway would let two copies write the same save and settings: the start fails.
        std::string process = current ? " (process " + std::to_string(record.holder) + ")" : std::string();
        if (answer == Answer::Unreachable)
            std::fprintf(stderr,
                         "Another copy of the game is running%s but cannot be asked to come to the front: %s. It "
                         "holds the lock \"%s\". Switch to it, or end it and start again.\n",
                         process.c_str(), std::strerror(askError), path.c_str());
        else if (answer == Answer::Stranger)
            std::fprintf(stderr,
                         "Another copy of the game is running%s, but a program of another user (user id %ld) listens "
                         "where it should: it was told nothing, and the running copy was not asked to come to the "
                         "front. It holds the lock \"%s\". Switch to it, or end it and start again.\n",
                         process.c_str(), stranger, path.c_str());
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
    // The record of the run before, if any, goes at once: a second start waits for this run's.
    // It holds the holder's process id, for the message of a start that finds the lock taken,
    // and where it listens.
    if (ftruncate(fd, 0) == 0) {
        const std::string record = std::to_string(static_cast<long>(getpid())) + "\n" + listenForRequests() + "\n";
        ssize_t ignored = pwrite(fd, record.data(), record.size(), 0);
        (void)ignored;
    }
    return true;
}

bool singleInstanceHandedOver() { return g_handedOver; }

const std::string& singleInstanceWarning() { return g_lockWarning; }

const std::string& singleInstanceMadeFolder() { return g_madeFolder; }

// Closing (not unlocking) lets a forked child drop its inherited copies without freeing the
// parent's lock.
void releaseSingleInstance() {
    if (g_listenFd >= 0) close(g_listenFd);
    if (g_lockFd >= 0) close(g_lockFd);
    g_listenFd = g_lockFd = -1;
    g_lockedName.clear();
    g_lockWarning.clear();
    g_madeFolder.clear();
}

namespace detail {

void serveInstanceRequests(void (*raiseBox)(void*), void* box) {
    if (g_listenFd < 0) return;
    for (;;) {
        int client = accept4(g_listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (client < 0) return;
        // Another user's connection is closed unanswered.
        if (peerUser(client) != static_cast<long>(geteuid())) {
            close(client);
            continue;
        }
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
