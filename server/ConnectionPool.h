// A fixed number of database connections shared by the request threads: a thread leases one,
// waits while all are in use, and gives it back when the lease ends. A connection the lease
// marks broken is dropped and opened anew by the next lease.
#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace rwserver {

template <class Connection>
class ConnectionPool {
public:
    using Opener = std::function<std::unique_ptr<Connection>()>;

    ConnectionPool(size_t size, Opener open) : open_(std::move(open)), slots_(size) {
        for (size_t i = 0; i < size; ++i) freeSlots_.push_back(i);
    }

    class Lease {
    public:
        Lease(ConnectionPool& pool, size_t slot) : pool_(pool), slot_(slot) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { pool_.Return(slot_, broken_); }
        Connection& operator*() { return *pool_.slots_[slot_]; }
        Connection* operator->() { return pool_.slots_[slot_].get(); }
        // The connection failed in a way that may have left it unusable.
        void MarkBroken() { broken_ = true; }

    private:
        ConnectionPool& pool_;
        size_t slot_;
        bool broken_ = false;
    };

    // Opens the slot's connection when it has none; throws what the opener throws.
    Lease Take() {
        size_t slot = 0;
        {
            std::unique_lock lock(mutex_);
            ready_.wait(lock, [&] { return !freeSlots_.empty(); });
            slot = freeSlots_.back();
            freeSlots_.pop_back();
        }
        if (!slots_[slot]) {
            try {
                slots_[slot] = open_();
            } catch (...) {
                Return(slot, true);
                throw;
            }
        }
        return Lease(*this, slot);
    }

private:
    void Return(size_t slot, bool broken) {
        if (broken) slots_[slot].reset();
        {
            std::lock_guard lock(mutex_);
            freeSlots_.push_back(slot);
        }
        ready_.notify_one();
    }

    Opener open_;
    std::vector<std::unique_ptr<Connection>> slots_;
    std::vector<size_t> freeSlots_;
    std::mutex mutex_;
    std::condition_variable ready_;
};

}  // namespace rwserver
