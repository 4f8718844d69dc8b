// SPDX-License-Identifier: Apache-2.0
// SIGTERM reaching the window program while it shows a message box without a parent, and
// while its posting waits on a server that stopped answering: the program ends either way,
// as Esc would end it, within about a second.
#include "platform/scoped_env.h"
#include "data/execute_statement.h"
#include "data/sql_connection.h"
#include "support/company_database.h"
#include "support/environment.h"
#include "support/private_server.h"
#include "support/silent_listener.h"

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace kalmora::test {
namespace {

using Clock = std::chrono::steady_clock;

/// An installation whose one server is `server`, for the window program run by the test.
class Installation
{
public:
    explicit Installation(const std::string &server)
    {
        std::filesystem::create_directories(root_ + "/install");
        std::ofstream(root_ + "/install/SERVIDORES.cfg") << server << "\r\n";
        std::ofstream(root_ + "/hklm.reg")
            << "Windows Registry Editor Version 5.00\r\n\r\n"
               "[HKEY_LOCAL_MACHINE\\Software\\QZT\\Kalmora2018]\r\n\"Directorio\"=\""
            << root_ << "/install\"\r\n";
    }
    ~Installation() { std::filesystem::remove_all(root_); }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

    std::string path(const std::string &name) const { return root_ + "/" + name; }

private:
    std::string root_ = [] {
        std::string dir = "/tmp/kalmora-stop.XXXXXX";
        return std::string(::mkdtemp(dir.data()));
    }();
};

/// The window program driven by stop_window.cpp in `mode`, logging in as `user`.
class WindowProgram
{
public:
    WindowProgram(const Installation &installation, const char *mode, const std::string &user,
                  const std::string &password)
        : mark_(installation.path("mark"))
    {
        const ScopedEnv registry("KALMORA_HKLM", installation.path("hklm.reg"));
        const ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
        const ScopedEnv login("KALMORA_STOP_USER", user);
        const ScopedEnv secret("KALMORA_STOP_PASSWORD", password);
        const ScopedEnv mark("KALMORA_STOP_MARK", mark_);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::execl(KALMORA_STOP_WINDOW, KALMORA_STOP_WINDOW, mode, static_cast<char *>(nullptr));
            ::_exit(127);
        }
    }
    ~WindowProgram()
    {
        if (!ended_ && pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    WindowProgram(const WindowProgram &) = delete;
    WindowProgram &operator=(const WindowProgram &) = delete;

    /// Waits (at most a minute) until it is about to press F2 (or, connecting, to connect).
    bool awaitF2() const
    {
        const auto giveUp = Clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(mark_) && Clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return std::filesystem::exists(mark_);
    }

    /// Sends SIGTERM and waits at most `limit` for the end; its exit status, or nullopt when
    /// it did not exit (still running, or ended by a signal).
    std::optional<int> terminate(std::chrono::seconds limit, Clock::duration &took)
    {
        ::kill(pid_, SIGTERM);
        const auto sent = Clock::now();
        int status = 0;
        while (::waitpid(pid_, &status, WNOHANG) == 0 && Clock::now() - sent < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        took = Clock::now() - sent;
        if (Clock::now() - sent >= limit)
            return std::nullopt;
        ended_ = true;
        return WIFEXITED(status) ? std::optional<int>(WEXITSTATUS(status)) : std::nullopt;
    }

private:
    std::string mark_;
    pid_t pid_ = -1;
    bool ended_ = false;
};

// Guards against a stop signal that closes only the main window: the message box without a
// parent that F2 with no point chosen opens would keep the program running. SIGTERM ends it
// as Esc would, with status 0.
TEST(WindowStop, SigtermWithAMessageBoxOpenEndsTheProgram)
{
    const CompanyDatabase company;
    const Installation installation(company.serverEntry());
    WindowProgram program(installation, "box", "SYSDBA", "masterkey");
    ASSERT_TRUE(program.awaitF2());
    std::this_thread::sleep_for(std::chrono::seconds(1)); // the box is open
    Clock::duration took{};
    EXPECT_EQ(program.terminate(std::chrono::seconds(5), took), 0);
}

// Guards against a window that reacts to SIGTERM only once its database call returns, and
// never with a server that stopped answering: the call is cut and the window closes as Esc
// closes it (status 0) within about a second, and nothing of the posting is stored.
TEST(WindowStop, SigtermClosesAWindowWaitingOnAStoppedServer)
{
    if (env("KALMORA_TEST_SERVER").empty())
        GTEST_SKIP() << "no test server (scripts/test.sh starts one)";
    PrivateServer frozen;
    const CompanyDatabase company;
    const Installation installation(frozen.server() + ":" + company.serverEntry());
    data::TSQLConnection gate;
    gate.params().setValue("Database", frozen.server() + ":" + company.databasePath());
    gate.params().setValue("User_Name", frozen.user());
    gate.params().setValue("Password", frozen.password());
    const driver::TransactionDesc transaction{1, driver::IsolationLevel::ReadCommitted};
    gate.startTransaction(transaction);
    executeStatement(gate, "update facturas set comp_id = comp_id where ptvt_id = 1");

    WindowProgram program(installation, "post", frozen.user(), frozen.password());
    ASSERT_TRUE(program.awaitF2());
    // The posting call waits for the invoices the test holds; then the server stops.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    frozen.freeze();
    Clock::duration took{};
    const std::optional<int> status = program.terminate(std::chrono::seconds(10), took);
    frozen.thaw();
    gate.rollback(transaction);

    EXPECT_EQ(status, 0);
    // The window closes at once; the rest is the program's exit (slower under sanitizers).
    EXPECT_LT(took, std::chrono::seconds(3));
    std::unique_ptr<driver::DriverCursor> vouchers =
        gate.openQuery("select count(*) from comprobantes");
    ASSERT_TRUE(vouchers->next());
    EXPECT_EQ(vouchers->value(0), core::Value{std::int64_t{0}});
    vouchers->close();
}

// Guards against a window held by a connect under way, which no cut reaches, until its
// connect limit (10 s) ends: the program ends about 2 s after the signal, by its status.
TEST(WindowStop, SigtermEndsAWindowConnectingToASilentServer)
{
    const SilentListener listener;
    ASSERT_TRUE(listener.port()) << "no loopback listener";
    const Installation installation("127.0.0.1/" + std::to_string(*listener.port()) + ":/x");
    WindowProgram program(installation, "connect", "SYSDBA", "masterkey");
    ASSERT_TRUE(program.awaitF2());
    std::this_thread::sleep_for(std::chrono::seconds(1)); // connecting
    Clock::duration took{};
    EXPECT_EQ(program.terminate(std::chrono::seconds(15), took), 128 + SIGTERM);
    EXPECT_LT(took, std::chrono::seconds(5));
}

} // namespace
} // namespace kalmora::test
