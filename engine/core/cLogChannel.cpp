/*
 * Writes timestamped entries to per-channel log files. Each write formats its text, opens the file
 * for appending, writes "<H:M:S>\t", the text and a newline, closes it, then trims the file when
 * the channel has a size bound. Constructors build the path, write the start header and may throw
 * the system's reason, composed by unableToOpen. append makes the channel silent on its first open
 * failure. The clock for headers and entries is one static function shared by every channel.
 */
#include "engine/core/cLogChannel.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <vector>


#include "engine/core/ErrorCallStack.h"
#include "engine/core/FileSystem.h"
#include "engine/core/cFileManager.h"
#include "platform/Platform.h"

namespace {

// One clock for every channel; while it is empty, now() falls back to local time.
cLogChannel::Clock& clockHook() {
    static cLogChannel::Clock clock;
    return clock;
}

// Formats into a 1024-byte stack buffer first. vsnprintf returns the full length, so a
// 1500-character text (n = 1500) is formatted again into a 1501-byte vector. Each pass works on a
// va_copy, so args stays usable for the second pass.
std::string formatV(const char* format, va_list args) {
    if (!format) return std::string();
    va_list copy;
    va_copy(copy, args);
    char small[1024];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
    std::vector<char> big(static_cast<size_t>(n) + 1);
    va_copy(copy, args);
    std::vsnprintf(big.data(), big.size(), format, copy);
    va_end(copy);
    return std::string(big.data(), static_cast<size_t>(n));
}

// The failure of a channel's file, with the system's reason (a read-only or missing folder,
// a full disk). A missing folder is named, and given the reason it could not be made where
// its parent cannot be written. Only looks: composing the text makes nothing.
cStringA unableToOpen(const cStringA& path, int error) {
    cStringA missing;
    if (error == ENOENT) {
        missing = firstMissingFolder(path);
        if (!missing.empty()) {
            // For "/home/u/logs" the parent is "/home/u"; for "/logs" the slash is at 0 and the
            // parent is "/".
            const size_t slash = missing.rfind('/');
            const std::string parent = slash == 0 ? std::string("/") : missing.substr(0, slash);
            // When the parent cannot be written or searched, that reason (for instance EACCES)
            // replaces ENOENT in the text.
            if (::access(parent.c_str(), W_OK | X_OK) != 0) error = errno;
        }
    }
    std::string text = "Unable to open [" + path + "] log file.\nThe system reports: " + std::strerror(error) + "\n";
    if (!missing.empty()) text += "The folder [" + missing + "] does not exist.\n";
    return cStringA(text);
}

// The channel's file opened as fopen opens it ("w" with truncate, else "a"), and where missing
// made without an inherited access control list (openFileToWrite). nullptr with errno on failure.
FILE* openChannelFile(const std::string& path, bool truncate) {
    const int fd = openFileToWrite(path, O_WRONLY | (truncate ? O_TRUNC : O_APPEND));
    if (fd < 0) return nullptr;
    FILE* f = ::fdopen(fd, truncate ? "w" : "a");
    if (!f) {
        // close may change errno, so errno is restored and the caller reports the reason fdopen
        // failed.
        const int error = errno;
        ::close(fd);
        errno = error;
    }
    return f;
}

}  // namespace

void cLogChannel::setClock(Clock clock) { clockHook() = std::move(clock); }

std::tm cLogChannel::now() {
    if (clockHook()) return clockHook()();
    return platform::localTime();
}

cStringA cLogChannel::preparePath(const cStringA& name) {
    cFileManager* files = getFileManager();
    const cStringA folder = files ? files->getCommonPath() : makeReportFolder();
    return folder.empty() ? cStringA() : cStringA(folder + name + ".log");
}

// Drops the oldest entries once the file is longer than the bound. What is kept starts at an
// entry ("<H:M:S>\t") or a header ("--- Log started"), and replaces the file whole.
void cLogChannel::keepWithinLimit() const {
    struct stat st;
    if (m_limit == 0 || ::stat(m_path.c_str(), &st) != 0 || static_cast<size_t>(st.st_size) <= m_limit) return;
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    std::string tail(m_limit, '\0');
    size_t got = 0;
    if (::lseek(fd, st.st_size - static_cast<off_t>(m_limit), SEEK_SET) >= 0) got = readFully(fd, tail.data(), m_limit);
    ::close(fd);
    // A short read leaves the file as it is.
    if (got != m_limit) return;
    size_t start = std::string::npos;
    // Only positions right after a newline are tested, so the partial line at the front of the
    // tail is always dropped; i + 1 < size keeps the test inside the buffer.
    for (size_t i = tail.find('\n'); i != std::string::npos && i + 1 < tail.size(); i = tail.find('\n', i + 1)) {
        const char* at = tail.c_str() + i + 1;
        int h, m, s;
        char tab = 0;
        const bool entry = at[0] == '<' && std::sscanf(at, "<%d:%d:%d>%c", &h, &m, &s, &tab) == 4 && tab == '\t';
        if (entry || std::strncmp(at, "--- Log started", 15) == 0) {
            start = i + 1;
            break;
        }
    }
    // With no boundary found, the whole tail is kept behind a notice; for call_stack, 65536 / 1024
    // gives "64 KB".
    std::string kept = start == std::string::npos
                           ? "[the start of this report is left out: the file keeps its last " +
                                 std::to_string(m_limit / 1024) + " KB]\n" + tail
                           : tail.substr(start);
    // A failed replacement is ignored, and the log stays as it was.
    FileReplaceFailure failure;
    ::replaceFile(m_path, m_path + ".tmp", kept.data(), kept.size(), &failure);
}

cLogChannel::cLogChannel(const cStringA& name, Silent) : m_path(preparePath(name)), m_silent(true) {}

cLogChannel::cLogChannel(const cStringA& name, bool truncate)
    : m_path(preparePath(name)), m_limit(name == "call_stack" ? kCallStackLogLimit : 0) {
    if (m_path.empty())
        throw cStringA(getErrorCallStack() + "Unable to open [" + name + ".log] log file.\nThe game has no folder of the "
                       "user's own to keep it in.\n");
    FILE* f = openChannelFile(m_path, truncate);
    if (!f) throw cStringA(getErrorCallStack() + unableToOpen(m_path, errno));
    std::tm t = now();
    std::fprintf(f, "\n--- Log started at %02d/%02d/%02d - %02d:%02d:%02d ---\n\n", t.tm_mon + 1, t.tm_mday,
                 t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec);
    std::fclose(f);
    // A file already past the bound from earlier runs is trimmed at creation.
    keepWithinLimit();
}

void cLogChannel::append(const std::string& text) {
    if (m_silent) return;
    FILE* f = openChannelFile(m_path, false);
    if (!f) {
        // Set before throwing, so every later write returns at once instead of reporting again.
        m_silent = true;
        cStringA message(unableToOpen(m_path, errno));
        getErrorCallStack() = message;
        throw message;
    }
    std::tm t = now();
    std::fprintf(f, "<%d:%d:%d>\t", t.tm_hour, t.tm_min, t.tm_sec);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fputc('\n', f);
    std::fclose(f);
    keepWithinLimit();
}

void cLogChannel::writeV(const char* format, va_list args) { append(formatV(format, args)); }

void cLogChannel::write(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text;
    // formatV can throw when memory runs out; va_end must still run before the exception leaves.
    try {
        text = formatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    append(text);
}

void cLogChannel::writeWide(const wchar_t* format, ...) {
    std::wstring text;
    if (format) {
        std::vector<wchar_t> buffer(1024);
        for (;;) {
            va_list args;
            // vswprintf consumes the list, so each attempt starts it anew.
            va_start(args, format);
            int n = std::vswprintf(buffer.data(), buffer.size(), format, args);
            va_end(args);
            if (n >= 0) {
                text.assign(buffer.data(), static_cast<size_t>(n));
                break;
            }
            // vswprintf reports no length: grow until the text fits (a broken format stops).
            if (buffer.size() >= (size_t(1) << 24)) break;
            // Sizes go 1024, 4096 and so on up to 16777216, where the loop stops and an empty
            // entry is written.
            buffer.resize(buffer.size() * 4);
        }
    }
    append(wideToUtf8(text));
}

// There is no format step: a "%" in text is written as it is.
void cLogChannel::writeText(const cStringA& text) { append(text); }
