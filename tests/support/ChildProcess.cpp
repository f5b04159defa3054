/*
 * Forks test code into child processes that talk to the parent over one pipe, then reaps them with
 * waitpid and reports how they ended. ForkWithPipe closes the unused end on each side, so a parent
 * read returns end of file as soon as the child ends without writing. RunInChild and
 * RunInChildKilledAfter share Run: the child writes one byte when its body calls `ready`, and the
 * parent may then send SIGKILL. AnswerFromChild instead collects everything the child writes,
 * within a deadline.
 */
#include "support/ChildProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <string_view>
#include <thread>

namespace vemo_test {
namespace {

// Never returns; the child leaves through _exit with 125 when the ready byte cannot be written,
// 126 when the body throws, and otherwise the body's own result.
void RunChild(const ChildBody& body, int readyPipe, bool waitWhenReady) {
    auto ready = [&] {
        char signal = 'r';
        // This byte wakes the parent's blocking read in Run; its value is never checked.
        if (::write(readyPipe, &signal, 1) != 1) ::_exit(125);
        // Wait here to be killed.
        while (waitWhenReady) ::pause();
    };
    int code = 126;
    try {
        code = body(ready);
    } catch (...) {
    }
    ::_exit(code);
}

// Loops because a write may take fewer bytes than offered; EINTR is retried, and a zero or failed
// write gives false.
bool WriteAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Everything until the writer's end, or nothing when it has not ended by `limit`.
std::optional<std::string> ReadUntilEnd(int descriptor, std::chrono::milliseconds limit) {
    using Clock = std::chrono::steady_clock;
    // The deadline is fixed once, so retries after EINTR do not stretch the total wait beyond
    // `limit`.
    const Clock::time_point deadline = Clock::now() + limit;
    std::string bytes;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return std::nullopt;
        pollfd watched{descriptor, POLLIN, 0};
        int ready = ::poll(&watched, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt;
        char piece[4096];
        ssize_t got = ::read(descriptor, piece, sizeof piece);
        if (got < 0 && errno == EINTR) continue;
        // A read of 0 means every write end is closed, so the bytes gathered are the whole answer.
        if (got <= 0) return bytes;
        bytes.append(piece, static_cast<std::size_t>(got));
    }
}

// A forked child with a pipe to its parent: the child holds only the writing end, the parent
// only the reading end.
struct PipedChild {
    pid_t pid;
    int readEnd;
    int writeEnd;
};

PipedChild ForkWithPipe() {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) throw std::runtime_error("pipe failed");
    pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    ::close(child == 0 ? pipeEnds[0] : pipeEnds[1]);
    return {child, pipeEnds[0], pipeEnds[1]};
}

// What the parent does once the child is ready.
enum class OnReady { kNothing, kKillThere, kKillLater };

ChildOutcome Run(const ChildBody& body, OnReady onReady, std::chrono::microseconds delay = {}) {
    const PipedChild child = ForkWithPipe();
    if (child.pid == 0) RunChild(body, child.writeEnd, onReady == OnReady::kKillThere);
    char signal;
    // A read of 0 means the child ended without calling `ready`, so no kill is sent. With
    // kKillThere the child is parked in pause() when the kill lands; with kKillLater it keeps
    // running for `delay`.
    bool reachedReady = ::read(child.readEnd, &signal, 1) == 1;
    ::close(child.readEnd);
    if (onReady != OnReady::kNothing && reachedReady) {
        std::this_thread::sleep_for(delay);
        ::kill(child.pid, SIGKILL);
    }
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    ChildOutcome outcome;
    outcome.exited = WIFEXITED(status);
    if (outcome.exited) outcome.code = WEXITSTATUS(status);
    // For a SIGKILL, `signal` becomes 9, while `exited` stays false and `code` stays -1.
    if (WIFSIGNALED(status)) outcome.signal = WTERMSIG(status);
    return outcome;
}

}  // namespace

ChildOutcome RunInChild(const ChildBody& body, bool killWhenReady) {
    return Run(body, killWhenReady ? OnReady::kKillThere : OnReady::kNothing);
}

ChildOutcome RunInChildKilledAfter(const ChildBody& body, std::chrono::microseconds delay) {
    return Run(body, OnReady::kKillLater, delay);
}

std::optional<std::string> AnswerFromChild(const std::function<std::string()>& body,
                                           std::chrono::milliseconds limit, ChildEnd end) {
    const PipedChild child = ForkWithPipe();
    if (child.pid == 0) {
        int code = 126;
        try {
            // 0 only when the body returns and every byte is written.
            code = WriteAll(child.writeEnd, body()) ? 0 : 125;
        } catch (...) {
        }
        // std::exit runs atexit handlers and static destructors in the child; _exit skips them.
        if (end == ChildEnd::ThroughExit) std::exit(code);
        ::_exit(code);
    }
    std::optional<std::string> answer = ReadUntilEnd(child.readEnd, limit);
    ::close(child.readEnd);
    // Killing on timeout keeps the waitpid below from blocking on a hung child.
    if (!answer) ::kill(child.pid, SIGKILL);
    int status = 0;
    ::waitpid(child.pid, &status, 0);
    // A fully read answer is still dropped when the child was killed or exited with 125 or 126.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return answer;
}

}  // namespace vemo_test
