#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace vemo_test {

// Where a traced run gets its signal: as it enters one of the system calls `entering`, before
// that call runs, or as it comes back from a write of exactly the bytes `written`.
struct SyscallPoint {
    std::vector<long> entering;
    std::string written;
};

// Runs `program` with `arguments`, traced, until it reaches `point`; calls `atPoint` with its
// process id while it is held there, then lets it go on untraced. Gives its wait status; -1
// when it could not be traced. A run that never reaches the point ends as it would, without
// `atPoint`, and its status is given.
int RunHeldAt(const std::string& program, const std::vector<std::string>& arguments,
              const SyscallPoint& point, const std::function<void(pid_t)>& atPoint);

// RunHeldAt, sending the run `signal` at the point.
int RunSignalledAt(const std::string& program, const std::vector<std::string>& arguments,
                   const SyscallPoint& point, int signal);

}  // namespace vemo_test
