// SPDX-License-Identifier: Apache-2.0
#include "platform/stop_signals.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <unistd.h>

namespace kalmora::platform {

void handStopSignalsTo(std::function<void(int signal)> onStop)
{
    sigset_t stops;
    sigemptyset(&stops);
    sigaddset(&stops, SIGINT);
    sigaddset(&stops, SIGTERM);
    // Blocked everywhere, a stop signal stays pending until the watcher below takes it: no
    // handler that another library installs ever sees it.
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    std::thread([stops, onStop = std::move(onStop)] {
        for (;;) {
            int signal = 0;
            if (sigwait(&stops, &signal) == 0)
                onStop(signal);
        }
    }).detach();
}

namespace {

struct Holds
{
    std::mutex mutex;
    std::condition_variable released;
    int count = 0;
};

Holds &holds()
{
    static Holds *all = new Holds; // the signal's thread may use it while the process exits
    return *all;
}

} // namespace

StopHold::StopHold()
{
    std::lock_guard lock(holds().mutex);
    ++holds().count;
}

StopHold::~StopHold()
{
    std::lock_guard lock(holds().mutex);
    if (--holds().count == 0)
        holds().released.notify_all();
}

bool stopsHeld()
{
    std::lock_guard lock(holds().mutex);
    return holds().count > 0;
}

void awaitStopHolds(std::chrono::milliseconds limit)
{
    std::unique_lock lock(holds().mutex);
    holds().released.wait_for(lock, limit, [] { return holds().count == 0; });
}

void endBySignal(int signal)
{
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal); // not reached: the default action ends the process
}

void limitExitTo(int seconds, int status)
{
    std::thread([seconds, status] {
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        ::_exit(status);
    }).detach();
}

} // namespace kalmora::platform
