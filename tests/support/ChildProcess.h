#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace vemo_test {

struct ChildOutcome {
    bool exited = false;  // by itself, with `code`
    int code = -1;
    int signal = 0;  // the signal that ended it, when it did not exit by itself
};

// Runs `body` in a forked child process and waits for its end; the child exits with the
// body's result. The body calls `ready` once it reaches the point of interest: with
// `killWhenReady`, the parent then kills it there with SIGKILL, as a crash or power cut would.
using ChildBody = std::function<int(const std::function<void()>& ready)>;
ChildOutcome RunInChild(const ChildBody& body, bool killWhenReady = false);

// Runs `body` in a forked child process that goes on after calling `ready`; the parent kills
// it with SIGKILL `delay` after that, wherever it is then, and waits for its end.
ChildOutcome RunInChildKilledAfter(const ChildBody& body, std::chrono::microseconds delay);

// How the child of AnswerFromChild ends once it has answered: at once (_exit), or as a
// process ends by itself (exit), so that what runs at exit runs there too: the sanitizer's
// leak check, with whatever threads the body left running.
enum class ChildEnd { AtOnce, ThroughExit };

// Runs `body` in a forked child process and gives back the text it returns; nothing when the
// child has not answered and ended within `limit` (it is then killed, so a hang becomes a
// failure), or ended without answering or with another status than 0.
std::optional<std::string> AnswerFromChild(const std::function<std::string()>& body,
                                           std::chrono::milliseconds limit,
                                           ChildEnd end = ChildEnd::AtOnce);

}  // namespace vemo_test
