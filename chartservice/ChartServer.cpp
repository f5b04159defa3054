#include "chartservice/ChartServer.h"

#include <fcntl.h>
#include <netdb.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/system/system_error.hpp>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <latch>
#include <limits>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "chartservice/ChartAcceptor.h"

namespace chartservice {
namespace {

namespace asio = boost::asio;

// As many workers as the machine runs threads at once, so that one busy drawing a large code
// leaves the others to the rest; no more than eight, plenty for a service on the machine.
unsigned WorkerCount() { return std::clamp(std::thread::hardware_concurrency(), 2u, 8u); }

// The two event loops: one thread serves the connections, byte by byte, and never draws; the
// workers draw the answers, taking each from one queue as they come free.
struct Loops {
    asio::io_context connections{1};
    asio::io_context drawing{static_cast<int>(WorkerCount())};

    void Stop() {
        connections.stop();
        drawing.stop();
    }
};

// Why the host cannot be listened on as getaddrinfo says, or nothing when it resolves; the
// addresses found go to `found`.
std::string Resolve(const std::string& host, int port, addrinfo** found) {
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    int failure = ::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, found);
    return failure == 0 ? std::string() : ::gai_strerror(failure);
}

// A listening socket on the address, or -1 with errno set. Only SO_REUSEADDR: SO_REUSEPORT
// would let a second server bind the same port without a word and take half the connections.
int Listen(const addrinfo& address) {
    int socket = ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC,
                          address.ai_protocol);
    if (socket < 0) return -1;
    int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(socket, address.ai_addr, address.ai_addrlen) == 0 &&
        ::listen(socket, SOMAXCONN) == 0) {
        return socket;
    }
    int failure = errno;
    ::close(socket);
    errno = failure;
    return -1;
}

int PortOf(int socket) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) != 0) return 0;
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
}

// Descriptors kept free for the process itself, beyond its connections: accepting never takes
// the last ones (the sanitizers' runtime needs two now and then, for one).
constexpr std::size_t kReservedDescriptors = 4;

// How many connections may be open at once, or why there is no room for one.
struct ConnectionRoom {
    std::size_t connections = 0;
    std::string error;
};

// The process's limit of descriptors, less those it has open (all below the lowest free one,
// as a process starts with them) and the reserve.
ConnectionRoom RoomForConnections(int listener) {
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) {
        return {std::numeric_limits<std::size_t>::max(), {}};
    }
    auto allowed = static_cast<std::size_t>(limit.rlim_cur);
    int lowestFree = ::fcntl(listener, F_DUPFD_CLOEXEC, 0);
    std::size_t inUse = lowestFree < 0 ? allowed : static_cast<std::size_t>(lowestFree);
    if (lowestFree >= 0) ::close(lowestFree);
    if (allowed <= inUse + kReservedDescriptors) {
        return {0, "too few descriptors: the limit of " + std::to_string(allowed) + ", less " +
                       std::to_string(inUse) + " in use and " +
                       std::to_string(kReservedDescriptors) +
                       " in reserve, leaves none for a connection"};
    }
    return {allowed - inUse - kReservedDescriptors, {}};
}

// Runs the loop until it stops. A handler that throws (out of memory, say) loses its own
// connection; the thread goes on with the others.
void RunLoop(asio::io_context& loop) {
    for (;;) {
        try {
            loop.run();
            return;
        } catch (const std::exception&) {
        }
    }
}

// Starts a thread that runs the loop, counted down on `running` once it does; why it could
// not be started, or nothing.
std::string StartThread(asio::io_context& loop, std::vector<std::thread>& threads,
                        std::latch& running) {
    try {
        threads.emplace_back([&loop, &running] {
            running.count_down();
            RunLoop(loop);
        });
    } catch (const std::system_error& error) {
        return error.code().message();
    }
    return {};
}

// Starts the connections' thread and the workers; the reason when one cannot be started.
std::string StartThreads(Loops& loops, std::vector<std::thread>& threads, std::latch& running) {
    if (std::string failure = StartThread(loops.connections, threads, running); !failure.empty()) {
        return "cannot start the connections' thread: " + failure;
    }
    unsigned count = WorkerCount();
    for (unsigned i = 0; i < count; ++i) {
        if (std::string failure = StartThread(loops.drawing, threads, running); !failure.empty()) {
            return "cannot start worker " + std::to_string(i + 1) + " of " + std::to_string(count) +
                   ": " + failure;
        }
    }
    return {};
}

}  // namespace

class ChartServer::Impl {
  public:
    explicit Impl(RequestLimits limits) : limits(limits) {}
    ~Impl() {
        if (listener >= 0) ::close(listener);
    }

    ServerRun Serve(const std::function<void()>& ready);
    void Stop();

    RequestLimits limits;
    int listener = -1;

  private:
    // Makes the loops and hands the listening socket to the connections'; the reason when it
    // cannot.
    std::string MakeLoops(std::optional<Loops>& loops, std::optional<ChartAcceptor>& acceptor);

    std::mutex mutex_;
    bool stopRequested_ = false;
    Loops* serving_ = nullptr;  // while Serve runs them
};

std::string ChartServer::Impl::MakeLoops(std::optional<Loops>& loops,
                                         std::optional<ChartAcceptor>& acceptor) {
    try {
        loops.emplace();
        acceptor.emplace(loops->connections, listener, limits, loops->drawing.get_executor());
    } catch (const boost::system::system_error& error) {
        return "cannot start the event loop: " + error.code().message();
    } catch (const std::exception& error) {
        return std::string("cannot start the event loop: ") + error.what();
    }
    return {};
}

ServerRun ChartServer::Impl::Serve(const std::function<void()>& ready) {
    if (listener < 0) return {"not listening"};
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return {};
    }
    std::optional<Loops> loops;
    std::optional<ChartAcceptor> acceptor;
    int listening = listener;
    if (std::string failure = MakeLoops(loops, acceptor); !failure.empty()) return {failure};
    listener = -1;  // the acceptor's now
    ConnectionRoom room = RoomForConnections(listening);
    if (!room.error.empty()) return {room.error};
    auto connectionsWork = asio::make_work_guard(loops->connections);
    auto drawingWork = asio::make_work_guard(loops->drawing);
    {
        std::lock_guard lock(mutex_);
        if (stopRequested_) return {};
        serving_ = &*loops;
    }
    acceptor->Start(room.connections);
    std::vector<std::thread> threads;
    std::latch running(1 + WorkerCount());
    std::string failure = StartThreads(*loops, threads, running);
    if (failure.empty()) {
        running.wait();
        if (ready) ready();
    } else {
        loops->Stop();
    }
    for (std::thread& thread : threads) thread.join();
    std::lock_guard lock(mutex_);
    serving_ = nullptr;
    return {failure};
}

void ChartServer::Impl::Stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    if (serving_ != nullptr) serving_->Stop();
}

ChartServer::ChartServer(RequestLimits limits) : impl_(std::make_unique<Impl>(limits)) {}

ChartServer::~ChartServer() { Stop(); }

ServerBinding ChartServer::Bind(const std::string& host, int port) {
    ServerBinding binding;
    std::string where = "cannot listen on " + host + ":" + std::to_string(port);
    addrinfo* found = nullptr;
    if (std::string failure = Resolve(host, port, &found); !failure.empty()) {
        binding.error = where + ": " + failure;
        return binding;
    }
    int failure = 0;
    for (addrinfo* address = found; address != nullptr && impl_->listener < 0;
         address = address->ai_next) {
        impl_->listener = Listen(*address);
        failure = errno;
    }
    ::freeaddrinfo(found);
    if (impl_->listener < 0) {
        binding.error = where + ": " + std::strerror(failure);
        return binding;
    }
    binding.port = PortOf(impl_->listener);
    return binding;
}

ServerRun ChartServer::Run(const std::function<void()>& ready) { return impl_->Serve(ready); }

void ChartServer::Stop() { impl_->Stop(); }

}  // namespace chartservice
