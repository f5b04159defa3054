#pragma once

#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace vemo_test {

// Runs `body` in a child process with a mount namespace of its own, in which a file system of
// `type` with `options` is mounted on `mountPoint` (a folder of the test's own): nothing of it
// is seen outside the child, and it goes with the child. Gives what `body` gives, or why the
// file system could not be mounted (the caller fails on that: a test that needs it never
// passes without it).
inline std::string InPrivateMount(const std::string& mountPoint, const std::string& type,
                                  const std::string& options,
                                  const std::function<std::string()>& body) {
    int report[2];
    if (::pipe(report) != 0) return std::string("cannot make a pipe: ") + std::strerror(errno);
    const pid_t child = ::fork();
    if (child < 0) return std::string("cannot fork: ") + std::strerror(errno);
    if (child == 0) {
        ::close(report[0]);
        std::string result;
        if (::unshare(CLONE_NEWNS) != 0) {
            result = std::string("cannot unshare the mount namespace: ") + std::strerror(errno);
        } else if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            result = std::string("cannot make the mounts private: ") + std::strerror(errno);
        } else if (::mount(type.c_str(), mountPoint.c_str(), type.c_str(), 0, options.c_str()) !=
                   0) {
            result = "cannot mount " + type + " on " + mountPoint + ": " + std::strerror(errno);
        } else {
            result = body();
        }
        const ssize_t written = ::write(report[1], result.data(), result.size());
        ::_exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    ::close(report[1]);
    std::string result;
    char buffer[4096];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        result.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        result += "\nthe child ended with status " + std::to_string(status);
    }
    return result;
}

// Runs `program` with `arguments`, its standard error into the file `errors`; gives its exit
// status, or -1 when it could not start or ended otherwise. For a child of InPrivateMount.
inline int RunToEnd(const std::string& program, const std::vector<std::string>& arguments,
                    const std::string& errors) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int started =
        ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (started != 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace vemo_test
