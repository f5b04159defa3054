/*
 * Starts a qrchartd program as a child with posix_spawn. Its stdout is piped back so the
 * constructor can read the ready line and take the port from it, and its stderr is either
 * inherited or piped for reading later. The constructor closes the stdout pipe once the line is
 * read. The stderr read end stays in errorPipe_ until Wait sees the child end, and then ReadErrors
 * drains it into errors_. StopWith signals and then Waits, and the destructor kills and reaps a
 * child still running. A pid_ of -1 marks a child never started or already reaped.
 */
#include "chartservice/QrchartdProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

// Declared so the child gets this process's environment unchanged.
extern char** environ;

namespace chartservice_test {
namespace {

// Bounds both the wait for the ready line and Wait.
constexpr auto kPatience = std::chrono::seconds(10);

// Reads up to the first LF, or what came until the pipe closed or the time ran out.
std::string ReadLine(int fd) {
    std::string line;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 100) <= 0) continue;
        char c;
        // One byte per read, so reading stops right at the LF; a read of 0 at end-of-file or an
        // error ends the line with what came so far.
        if (::read(fd, &c, 1) != 1 || c == '\n') break;
        line.push_back(c);
    }
    return line;
}

int PortOf(const std::string& line) {
    std::size_t colon = line.rfind(':');
    if (colon == std::string::npos) return 0;
    try {
        return std::stoi(line.substr(colon + 1));
    } catch (const std::exception&) {
        return 0;
    }
}

}  // namespace

QrchartdProcess::QrchartdProcess(const std::vector<std::string>& arguments)
    : QrchartdProcess(QRCHARTD_PATH, arguments) {}

QrchartdProcess::QrchartdProcess(const std::string& program,
                                 const std::vector<std::string>& arguments, ErrorOutput errors) {
    int output[2];
    // O_CLOEXEC keeps the pipe ends out of the child except where dup2 places the write end on
    // stdout, since the descriptor dup2 makes does not carry the flag.
    if (::pipe2(output, O_CLOEXEC) != 0) return;
    int errorOutput[2] = {-1, -1};
    if (errors == ErrorOutput::Captured && ::pipe2(errorOutput, O_CLOEXEC) != 0) {
        ::close(output[0]);
        ::close(output[1]);
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    if (errorOutput[1] >= 0) {
        posix_spawn_file_actions_adddup2(&actions, errorOutput[1], STDERR_FILENO);
    }
    // Nothing of this process's (a test runner's descriptors, say) goes with it: it starts
    // with its three standard streams alone, as from a shell.
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // argv[0] is the program path, followed by the arguments; argv points into words, which lives
    // until posix_spawn has returned.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    // On spawn failure pid_ stays -1, so no ready line is read and Port gives 0.
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    ::close(output[1]);
    if (errorOutput[1] >= 0) ::close(errorOutput[1]);
    // Only this read end outlives the constructor, and it is -1 unless stderr was captured.
    errorPipe_ = errorOutput[0];
    if (pid_ > 0) readyLine_ = ReadLine(output[0]);
    ::close(output[0]);
    port_ = PortOf(readyLine_);
}

QrchartdProcess::~QrchartdProcess() {
    if (errorPipe_ >= 0) ::close(errorPipe_);
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
}

// The process has ended, so the pipe ends once what it wrote has been read.
void QrchartdProcess::ReadErrors() {
    if (errorPipe_ < 0) return;
    char buffer[4096];
    // Reads until end-of-file, which comes once the ended child's write end is gone; EINTR
    // retries, and any other error stops with what was read.
    for (ssize_t got; (got = ::read(errorPipe_, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) break;
        errors_.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(errorPipe_);
    errorPipe_ = -1;
}

int QrchartdProcess::StopWith(int signal) {
    if (pid_ <= 0) return -1;
    ::kill(pid_, signal);
    return Wait();
}

int QrchartdProcess::Wait() {
    if (pid_ <= 0) return -1;
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        // Polling with WNOHANG every 5 ms lets the wait give up at the deadline instead of
        // blocking; a reaped child sets pid_ to -1, so the destructor sends no signal.
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            ReadErrors();
            return status;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return -1;
}

}  // namespace chartservice_test
