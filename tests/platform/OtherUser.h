#pragma once
// Runs a piece of a test in a child process that holds no special rights, so
// file permissions bind it as they bind a player: root ignores them, so a
// root test run drops to the "nobody" user in the child first.
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

namespace other_user {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNoGroup = 65534;

inline bool IsRoot() { return ::geteuid() == 0; }

// The exit code of `body` run in a child (as "nobody" when the test is root);
// -1 when the child died otherwise.
inline int RunUnprivileged(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        if (IsRoot()) {
            if (::setgroups(0, nullptr) != 0 || ::setresgid(kNoGroup, kNoGroup, kNoGroup) != 0 ||
                ::setresuid(kNobody, kNobody, kNobody) != 0)
                ::_exit(120);
        }
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Gives `path` (and everything in it) to the user the unprivileged child runs as.
inline void GiveToChild(const std::filesystem::path& path) {
    if (!IsRoot()) return;
    [[maybe_unused]] int rc = ::chown(path.c_str(), kNobody, kNoGroup);
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path, ec))
            rc = ::lchown(entry.path().c_str(), kNobody, kNoGroup);
}

}  // namespace other_user
