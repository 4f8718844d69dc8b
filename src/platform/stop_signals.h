// SPDX-License-Identifier: Apache-2.0
#pragma once
// Stopping the program from outside, and how long its end may take. SIGINT (Ctrl+C) and
// SIGTERM (a logout, a shutdown, "systemctl stop") must stop it at any moment; the Firebird
// client catches both once it is loaded and would swallow them. And the exit path runs the
// client's shutdown, which must not hold the process, and the engine's locks, for ever.

#include <chrono>
#include <functional>

namespace kalmora::platform {

/// Takes SIGINT and SIGTERM away from the calling thread, and so from every thread started
/// from it afterwards (the database client's among them), and hands each one that arrives to
/// `onStop`, on a thread of its own. Call it before anything starts a thread. `onStop` gets
/// the signal's number; it must be safe to call from another thread.
void handStopSignalsTo(std::function<void(int signal)> onStop);

/// While one lives, a stop signal waits for it to go (stopsHeldAwait) before the program
/// ends: the work under way can still print what it committed.
class StopHold
{
public:
    StopHold();
    ~StopHold();
    StopHold(const StopHold &) = delete;
    StopHold &operator=(const StopHold &) = delete;
};

/// Whether a StopHold lives.
bool stopsHeld();

/// Waits until no StopHold lives, at most `limit`.
void awaitStopHolds(std::chrono::milliseconds limit);

/// Ends the process by `signal` itself, with its default action, as if nothing had caught it:
/// the parent (a shell: 130 for SIGINT, 143 for SIGTERM) sees the signal that ended it.
[[noreturn]] void endBySignal(int signal);

/// How long the program's exit may take once its work is done (the window closed, a command's
/// report written): the database client's shutdown must not hold the process, nor the
/// engine's locks, which every other program of the machine waits for.
constexpr int kExitLimitSeconds = 5;

/// Ends the process with `status` if it is still running `seconds` from now, whatever its
/// exit handlers are waiting for.
void limitExitTo(int seconds, int status);

} // namespace kalmora::platform
