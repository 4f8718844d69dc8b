// SPDX-License-Identifier: Apache-2.0
#include "support/private_server.h"

#include "support/run_program.h"

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kalmora::test {

namespace {

// Scripts are looked up under KALMORA_SOURCE_DIR when that variable is set and non-empty;
// otherwise the compiled-in default folder is used.
std::string sourceDir()
{
    if (const char *dir = std::getenv("KALMORA_SOURCE_DIR"); dir && *dir)
        return dir;
    return KALMORA_DEFAULT_SOURCE_DIR;
}

/// The value of "export NAME=value" in the script's output; empty when it is not there.
std::string exported(const std::string &output, const std::string &name)
{
    const std::string prefix = "export " + name + "=";
    std::istringstream lines(output);
    // The first matching line wins, and its value is taken verbatim to the end of the line with no
    // unquoting: for name "KALMORA_TEST_USER", the line "export KALMORA_TEST_USER=x" gives "x".
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(prefix))
            return line.substr(prefix.size());
    return {};
}

} // namespace

PrivateServer::PrivateServer()
{
    std::string dir = "/tmp/kalmora-server.XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, which is why it is given the string's writable buffer.
    if (!::mkdtemp(dir.data()))
        throw std::runtime_error("no folder for a private server");
    dir_ = dir;
    const ProgramResult started =
        runProgram({sourceDir() + "/scripts/fb-test-server.sh", "start", dir_});
    server_ = exported(started.out, "KALMORA_TEST_SERVER");
    user_ = exported(started.out, "KALMORA_TEST_USER");
    password_ = exported(started.out, "KALMORA_TEST_PASSWORD");
    std::ifstream pid(dir_ + "/server.pid");
    // When the script wrote no pid file or no number, pid_ stays 0, and the check below treats
    // that as a failed start.
    pid >> pid_;
    // Only the address and pid are required. On any failure, the script is told to stop whatever
    // it may have left running before the error goes up.
    if (started.exitCode != 0 || server_.empty() || pid_ <= 0) {
        runProgram({sourceDir() + "/scripts/fb-test-server.sh", "stop", dir_});
        throw std::runtime_error("the private server did not start: " + started.out + started.err);
    }
}

PrivateServer::~PrivateServer()
{
    // A process stopped by SIGSTOP only acts on most signals after SIGCONT, so it is continued
    // before the stop script runs.
    thaw();
    // A destructor must not throw, so a failing stop is swallowed.
    try {
        runProgram({sourceDir() + "/scripts/fb-test-server.sh", "stop", dir_});
    } catch (...) {
        // Its folder stays behind; nothing else can be done here.
    }
}

void PrivateServer::freeze()
{
    ::kill(pid_, SIGSTOP);
}

void PrivateServer::thaw()
{
    ::kill(pid_, SIGCONT);
}

} // namespace kalmora::test
