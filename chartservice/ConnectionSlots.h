#pragma once

#include <cstddef>
#include <functional>
#include <mutex>

namespace chartservice {

// How many connections may be open at once, and how many are: the server takes a slot before
// it accepts, and a connection gives it back when it goes. With the process's descriptors
// counted out this way, accepting never runs into their limit: the rest wait in the backlog,
// and the process keeps a few descriptors in reserve for itself. Safe from any thread.
class ConnectionSlots {
  public:
    explicit ConnectionSlots(std::size_t limit);
    ConnectionSlots(const ConnectionSlots&) = delete;
    ConnectionSlots& operator=(const ConnectionSlots&) = delete;

    // Takes a slot and gives true; when all are taken, gives false and keeps `resume` to call
    // once, on the thread that gives one back, when one is free again (a later call replaces it).
    bool TakeOrWait(std::function<void()> resume);
    // Gives a slot back; calls what waits for one, if anything does.
    void Release();
    // Forgets what waits for a slot, so that nothing is called any more.
    void StopWaiting();

  private:
    const std::size_t limit_;
    std::mutex mutex_;
    std::size_t taken_ = 0;
    std::function<void()> waiting_;
};

}  // namespace chartservice
