/*
 * Counts slots taken against a fixed limit under one mutex, and keeps at most one waiting
 * callback, which Release hands to the thread that frees a slot.
 */
#include "chartservice/ConnectionSlots.h"

#include <utility>

namespace chartservice {

ConnectionSlots::ConnectionSlots(std::size_t limit) : limit_(limit) {}

bool ConnectionSlots::TakeOrWait(std::function<void()> resume) {
    std::lock_guard lock(mutex_);
    if (taken_ < limit_) {
        ++taken_;
        return true;
    }
    waiting_ = std::move(resume);
    return false;
}

void ConnectionSlots::Release() {
    std::function<void()> resume;
    {
        std::lock_guard lock(mutex_);
        --taken_;
        resume = std::exchange(waiting_, nullptr);
    }
    // Called after the lock is dropped, so the callback may call TakeOrWait again without
    // deadlocking on the mutex.
    if (resume) resume();
}

void ConnectionSlots::StopWaiting() {
    std::lock_guard lock(mutex_);
    waiting_ = nullptr;
}

}  // namespace chartservice
