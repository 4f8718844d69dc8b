// SPDX-License-Identifier: Apache-2.0
#include "display/program_on_display.h"

#include "support/run_program.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kalmora::test {

namespace {

// Runs the built program as a child process on a given X display, each instance in its own
// temporary folder holding an install folder, a registry export pointing the program at it, the
// server entry and a file catching standard error. The constructor writes those files and starts
// the process with an environment cleared of inherited display and locale variables. running()
// reaps the child once and keeps its exit status, which waitExit() and the destructor rely on. The
// destructor kills a child still running and removes the folder.
std::string scratchFolder()
{
    std::string folder = "/tmp/kalmora-display.XXXXXX";
    // mkdtemp rewrites the XXXXXX in place, so the string's own buffer is passed and holds the
    // unique folder name afterwards.
    if (!::mkdtemp(folder.data()))
        throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
    return folder;
}

/// A string of a registry export: backslashes and quotes escaped with a backslash.
std::string regString(const std::string &text)
{
    std::string escaped;
    for (const char c : text) {
        // For example a"b\c becomes a\"b\\c.
        if (c == '\\' || c == '"')
            escaped += '\\';
        escaped += c;
    }
    return escaped;
}

} // namespace

ProgramOnDisplay::ProgramOnDisplay(const std::string &display, const std::string &serverEntry,
                                   const std::string &locale)
    : folder_(scratchFolder())
{
    std::filesystem::create_directory(folder_ + "/install");
    std::ofstream(folder_ + "/hklm.reg", std::ios::binary)
        << "Windows Registry Editor Version 5.00\r\n\r\n"
           "[HKEY_LOCAL_MACHINE\\Software\\QZT\\Kalmora2018]\r\n"
           "\"Directorio\"=\""
        << regString(folder_ + "/install") << "\"\r\n";
    std::ofstream(folder_ + "/install/SERVIDORES.cfg", std::ios::binary) << serverEntry << "\r\n";

    // The environment of a user's session: the display, the locale, the registry stand-in.
    std::vector<std::string> environment = environmentWithout(
        {"DISPLAY", "QT_QPA_PLATFORM", "KALMORA_HKLM", "LANG", "LANGUAGE", "LC_ALL", "LC_CTYPE",
         "LC_NUMERIC", "LC_TIME", "LC_COLLATE", "LC_MONETARY", "LC_MESSAGES", "LOCPATH"});
    environment.push_back("DISPLAY=" + display);
    environment.push_back("KALMORA_HKLM=" + folder_ + "/hklm.reg");
    environment.push_back("LANG=" + locale);
    environment.push_back("LC_ALL=" + locale);
    // Only locales starting with "es_" get LOCPATH, set to what spanishLocales() returns.
    if (locale.rfind("es_", 0) == 0)
        environment.push_back("LOCPATH=" + spanishLocales());
    pid_ = startTiedProcess({KALMORA_PROGRAM}, environment, folder_ + "/stderr.txt");
}

ProgramOnDisplay::~ProgramOnDisplay()
{
    if (running()) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void ProgramOnDisplay::sendSignal(int signal)
{
    if (running())
        ::kill(pid_, signal);
}

bool ProgramOnDisplay::running()
{
    // Once status_ holds a value the child has already been reaped and is not waited on again; a
    // death by signal is kept as -1.
    if (status_ || pid_ <= 0)
        return false;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return true;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return false;
}

std::optional<int> ProgramOnDisplay::waitExit(std::chrono::milliseconds timeout)
{
    waitUntil([this] { return !running(); }, timeout);
    // A timeout or a death by signal gives nullopt, so neither can be mistaken for an exit code.
    if (running() || !status_ || *status_ < 0)
        return std::nullopt;
    return status_;
}

std::string ProgramOnDisplay::errors() const
{
    std::ifstream in(folder_ + "/stderr.txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace kalmora::test
