#pragma once
// Running part of a test as an ordinary user: root reads and writes through any rights, so a
// test of a folder the game may not write runs that part as the user "nobody".

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/FileSystem.h"

namespace file_test {

// The user "nobody", whom root becomes to meet the rights of a file as an ordinary user does.
inline constexpr uid_t kNobody = 65534;

// Runs body in a child process as the user "nobody" when this one is root (root reads and
// writes through any rights), else here, and returns what it returned; nothing (with why) when
// the child cannot be that user or reach folder, and one text saying so when the child failed.
inline std::optional<std::vector<std::string>> asOrdinaryUser(const std::filesystem::path& folder,
                                                              const std::function<std::vector<std::string>()>& body,
                                                              std::string* why) {
    if (::geteuid() != 0) return body();
    const std::vector<std::string> failed = {"the child process failed"};
    constexpr int kNotThatUser = 77, kOutOfReach = 78;
    int out[2];
    if (::pipe(out) != 0) return failed;
    const pid_t child = ::fork();
    if (child < 0) return failed;
    if (child == 0) {
        ::close(out[0]);
        if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
            ::setresuid(kNobody, kNobody, kNobody) != 0)
            ::_exit(kNotThatUser);
        if (::access(folder.c_str(), X_OK) != 0) ::_exit(kOutOfReach);
        std::string all;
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
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return failed;
    if (WEXITSTATUS(status) == kNotThatUser) {
        *why = "this process cannot become the user \"nobody\"";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) == kOutOfReach) {
        *why = "the user \"nobody\" cannot reach \"" + folder.string() + "\"";
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != 0) return failed;
    std::vector<std::string> texts;
    for (size_t at = 0, end; (end = all.find('\0', at)) != std::string::npos; at = end + 1) texts.push_back(all.substr(at, end - at));
    return texts;
}

}  // namespace file_test
