// SPDX-License-Identifier: Apache-2.0
#pragma once
// A Firebird server of one test's own on loopback (scripts/fb-test-server.sh): a test that
// freezes its server (SIGSTOP) must not freeze the server the other tests share.

#include <string>

namespace kalmora::test {

class PrivateServer
{
public:
    /// Starts it; throws std::runtime_error with the script's output when that fails.
    PrivateServer();
    /// Lets it run again if it was frozen, and stops it.
    ~PrivateServer();
    PrivateServer(const PrivateServer &) = delete;
    PrivateServer &operator=(const PrivateServer &) = delete;

    /// "localhost/PORT": a database through it is server() + ":" + its path.
    const std::string &server() const { return server_; }
    const std::string &user() const { return user_; }
    const std::string &password() const { return password_; }

    /// Stops the server's process (SIGSTOP): it keeps every connection and answers none.
    void freeze();
    /// Lets it run again (SIGCONT).
    void thaw();

private:
    std::string dir_;
    std::string server_;
    std::string user_;
    std::string password_;
    int pid_ = 0;
};

} // namespace kalmora::test
