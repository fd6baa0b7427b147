#pragma once
// Running part of a test in a child process, where the world differs as the test needs: as an
// ordinary user (root reads and writes through any rights, so a test of a folder the game may
// not write runs that part as the user "nobody"), or with a folder on a small disk of its own.

#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"

namespace file_test {

// The user "nobody", whom root becomes to meet the rights of a file as an ordinary user does.
inline constexpr uid_t kNobody = 65534;

// Hands folder and all in it to the user "nobody" when this process is root (otherwise the
// folder is the running user's already). Returns "" or what could not be handed, and why.
inline std::string giveToNobody(const std::filesystem::path& folder) {
    if (::geteuid() != 0) return std::string();
    if (::lchown(folder.c_str(), kNobody, kNobody) != 0) return folder.string() + ": " + std::strerror(errno);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        if (::lchown(entry.path().c_str(), kNobody, kNobody) != 0) return entry.path().string() + ": " + std::strerror(errno);
    return std::string();
}

// Runs enter() and then body in a child process and returns what body returned. enter() makes
// the child's world and returns "" or why it cannot: then nothing is returned, with that why.
// One text saying so is returned when the child failed.
inline std::optional<std::vector<std::string>> inChildProcess(const std::function<std::string()>& enter,
                                                              const std::function<std::vector<std::string>()>& body,
                                                              std::string* why) {
    const std::vector<std::string> failed = {"the child process failed"};
    int out[2];
    if (::pipe(out) != 0) return failed;
    const pid_t child = ::fork();
    if (child < 0) return failed;
    if (child == 0) {
        ::close(out[0]);
        // The first text tells whether the child could enter its world: "" or why not.
        const std::string refused = enter();
        std::string all = refused + '\0';
        if (refused.empty())
            for (const std::string& text : body()) all += text + '\0';
        ::_exit(writeFully(out[1], all.data(), all.size()) == all.size() ? 0 : 1);
    }
    ::close(out[1]);
    std::string all;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;)
        if (n > 0) all.append(buffer, static_cast<size_t>(n));
        else if (errno != EINTR) break;
    ::close(out[0]);
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return failed;
    std::vector<std::string> texts;
    for (size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1) texts.push_back(all.substr(at, end - at));
    if (texts.empty()) return failed;
    if (!texts.front().empty()) {
        *why = texts.front();
        return std::nullopt;
    }
    texts.erase(texts.begin());
    return texts;
}

// Runs body in a child process as the user "nobody" when this one is root (root reads and
// writes through any rights), else here, and returns what it returned; nothing (with why) when
// the child cannot be that user or reach folder, and one text saying so when the child failed.
inline std::optional<std::vector<std::string>> asOrdinaryUser(const std::filesystem::path& folder,
                                                              const std::function<std::vector<std::string>()>& body,
                                                              std::string* why) {
    if (::geteuid() != 0) return body();
    auto enter = [&]() -> std::string {
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            return "this process cannot become the user \"nobody\"";
        if (::access(folder.c_str(), X_OK) != 0) return "the user \"nobody\" cannot reach \"" + folder.string() + "\"";
        return std::string();
    };
    return inChildProcess(enter, body, why);
}

// Runs body in a child process where folder (which must exist) is a new, empty file system
// of `bytes` bytes (a tmpfs in a mount namespace of the child's own, for root or through a
// user namespace), and returns what it returned; nothing (with why) where no such file system
// can be made, and one text saying so when the child failed. Filled up, it stands for a full
// disk.
inline std::optional<std::vector<std::string>> onSmallDisk(const std::filesystem::path& folder, size_t bytes,
                                                           const std::function<std::vector<std::string>()>& body,
                                                           std::string* why) {
    auto enter = [&]() -> std::string {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (uid != 0) {
            // Root of a user namespace of its own may mount in its mount namespace.
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
                return "no mount namespace can be made: " + std::string(std::strerror(errno));
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
        } else if (::unshare(CLONE_NEWNS) != 0) {
            return "no mount namespace can be made: " + std::string(std::strerror(errno));
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, ("size=" + std::to_string(bytes)).c_str()) != 0)
            return "no small disk can be mounted at \"" + folder.string() + "\": " + std::strerror(errno);
        return std::string();
    };
    return inChildProcess(enter, body, why);
}

}  // namespace file_test
