// SPDX-License-Identifier: Apache-2.0
#include "driver/fb_call_watch.h"

#include "driver/driver.h"

#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <utility>

namespace kalmora::driver {

using namespace Firebird;

/// Every watch of the process and the one thread that cuts the calls past their limit. Made
/// once and never destroyed: the thread may still run while the process's exit handlers do.
struct FbCallWatches
{
    std::mutex mutex;
    std::condition_variable changed;
    std::set<FbCallWatch *> all;
    bool watching = false;
    /// When the thread wakes next by itself; a call whose deadline is later needs no wake-up
    /// (the thread looks again then), which keeps a call's cost to two uncontended locks.
    std::chrono::steady_clock::time_point nextWake = std::chrono::steady_clock::time_point::max();

    static FbCallWatches &instance()
    {
        static FbCallWatches *watches = new FbCallWatches;
        return *watches;
    }

    /// Starts the thread the first time a limit is set; the caller holds the lock.
    void startLocked()
    {
        if (watching)
            return;
        watching = true;
        std::thread([this] { run(); }).detach();
    }

    void stopAll()
    {
        std::lock_guard lock(mutex);
        for (FbCallWatch *watch : all)
            watch->cutLocked(FbCut::Stop);
    }

    void run()
    {
        std::unique_lock lock(mutex);
        for (;;) {
            const auto now = std::chrono::steady_clock::now();
            auto next = std::chrono::steady_clock::time_point::max();
            for (FbCallWatch *watch : all) {
                if (watch->depth_ == 0 || watch->limitSeconds_ == 0 || watch->cut_ != FbCut::None)
                    continue;
                if (watch->deadline_ <= now)
                    watch->cutLocked(FbCut::ReplyLimit);
                else
                    next = std::min(next, watch->deadline_);
            }
            nextWake = next;
            if (next == std::chrono::steady_clock::time_point::max())
                changed.wait(lock);
            else
                changed.wait_until(lock, next);
        }
    }
};

FbCallWatch::FbCallWatch(IMaster *master) : master_(master)
{
    FbCallWatches &watches = FbCallWatches::instance();
    std::lock_guard lock(watches.mutex);
    watches.all.insert(this);
}

FbCallWatch::~FbCallWatch()
{
    setAttachment(nullptr);
    FbCallWatches &watches = FbCallWatches::instance();
    std::lock_guard lock(watches.mutex);
    watches.all.erase(this);
}

void FbCallWatch::setLimit(int seconds)
{
    FbCallWatches &watches = FbCallWatches::instance();
    std::lock_guard lock(watches.mutex);
    limitSeconds_ = seconds > 0 ? seconds : 0;
    if (limitSeconds_ > 0)
        watches.startLocked();
}

int FbCallWatch::limit() const
{
    std::lock_guard lock(FbCallWatches::instance().mutex);
    return limitSeconds_;
}

void FbCallWatch::setAttachment(IAttachment *attachment)
{
    // A reference of its own: the attachment stays a valid object to cut while a detach of it
    // is under way, and after.
    if (attachment)
        attachment->addRef();
    IAttachment *previous = nullptr;
    {
        std::lock_guard lock(FbCallWatches::instance().mutex);
        previous = std::exchange(attachment_, attachment);
        cut_ = FbCut::None;
    }
    if (previous)
        previous->release();
}

FbCut FbCallWatch::cut() const
{
    std::lock_guard lock(FbCallWatches::instance().mutex);
    return cut_;
}

void FbCallWatch::cutLocked(FbCut why) noexcept
{
    if (cut_ != FbCut::None || !attachment_)
        return;
    cut_ = why;
    // The abort closes the client's side of the link at once, whatever the server does (a
    // server that is stopped never reads a request to cancel).
    IStatus *status = master_->getStatus();
    CheckStatusWrapper wrapper(status);
    attachment_->cancelOperation(&wrapper, fb_cancel_abort);
    status->dispose();
}

FbCallWatch::Call::Call(FbCallWatch &watch) : watch_(watch)
{
    FbCallWatches &watches = FbCallWatches::instance();
    std::lock_guard lock(watches.mutex);
    if (watch_.depth_++ == 0 && watch_.limitSeconds_ > 0) {
        watch_.deadline_ =
            std::chrono::steady_clock::now() + std::chrono::seconds(watch_.limitSeconds_);
        if (watch_.deadline_ < watches.nextWake) {
            watches.nextWake = watch_.deadline_;
            watches.changed.notify_all();
        }
    }
}

FbCallWatch::Call::~Call()
{
    std::lock_guard lock(FbCallWatches::instance().mutex);
    --watch_.depth_;
}

void stopEveryCall()
{
    FbCallWatches::instance().stopAll();
}

} // namespace kalmora::driver
