#pragma once
// A pipe that nobody reads, standing where a program must not write: a program that opens it
// to write waits for a reader. So that a test of that fault fails instead of hanging, a reader
// comes after a while, and whatever was written into the pipe by then is read out.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

namespace file_test {

class UnreadPipe {
public:
    // Makes the pipe at path (its folder must exist); ok() tells whether it could be made.
    explicit UnreadPipe(const std::filesystem::path& path, std::chrono::seconds patience = std::chrono::seconds(5))
        : m_path(path), m_made(::mkfifo(path.c_str(), 0600) == 0) {
        if (m_made) m_rescuer = std::thread([this, patience] { rescue(patience); });
    }
    ~UnreadPipe() { finish(); }
    UnreadPipe(const UnreadPipe&) = delete;
    UnreadPipe& operator=(const UnreadPipe&) = delete;

    bool ok() const { return m_made; }
    // Ends the wait for a writer. True when a writer had waited on the pipe until the reader
    // came; written() then holds what it wrote.
    bool waitedOn() {
        finish();
        return m_waited;
    }
    const std::string& written() {
        finish();
        return m_bytes;
    }

private:
    void finish() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_rescuer.joinable()) m_rescuer.join();
    }
    void rescue(std::chrono::seconds patience) {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_wake.wait_for(lock, patience, [this] { return m_done; })) return;
        const int fd = ::open(m_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        m_waited = true;
        // What the writer writes is read until the test is done with the pipe.
        for (bool last = false;; last = m_wake.wait_for(lock, std::chrono::milliseconds(20), [this] { return m_done; })) {
            char buffer[4096];
            for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) m_bytes.append(buffer, static_cast<size_t>(n));
            if (last) break;
        }
        ::close(fd);
    }

    std::filesystem::path m_path;
    bool m_made = false;
    bool m_done = false;
    bool m_waited = false;
    std::string m_bytes;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_rescuer;
};

}  // namespace file_test
