// SPDX-License-Identifier: Apache-2.0
// The end of a headless command whose database client hangs on its way out: the exit
// handlers may not hold the process (and the engine's locks every other program waits for).
#include "cli/headless_command.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kalmora::test {
namespace {

using Clock = std::chrono::steady_clock;

/// The client's shutdown, hung: an exit handler that never returns.
void hangingShutdown()
{
    for (;;)
        ::pause();
}

// Guards against a command held for ever (or for minutes) by a client shutdown that hangs
// after its work: it still ends within about 5 s, with the status its work gave.
TEST(CommandExit, AHungClientShutdownStillEndsTheCommandWithItsStatus)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        char name[] = "post";
        char *argv[] = {name, nullptr};
        const int status =
            cli::runHeadlessCommand(1, argv, "post", [](const std::vector<std::string> &) {
                std::atexit(&hangingShutdown);
                return 2;
            });
        std::exit(status);
    }
    ASSERT_GT(pid, 0);
    const auto started = Clock::now();
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0 &&
           Clock::now() - started < std::chrono::seconds(20))
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto took = Clock::now() - started;
    if (took >= std::chrono::seconds(20)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        FAIL() << "the command did not end";
    }
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_LT(took, std::chrono::seconds(8));
}

} // namespace
} // namespace kalmora::test
