// SPDX-License-Identifier: Apache-2.0
#include "support/spanish_locales.h"

#include "support/run_program.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <unistd.h>

namespace kalmora::test {

const std::string &spanishLocales()
{
    // The folder is built once per program; if the lambda throws, a later call tries again.
    static const std::string folder = [] {
        std::string path = "/tmp/kalmora-locales.XXXXXX";
        if (!::mkdtemp(path.data()))
            throw std::runtime_error("mkdtemp: " + std::string(std::strerror(errno)));
        for (const char *name : {"es_CO", "es_ES"}) {
            // -c: the sources' harmless warnings do not stop the compilation.
            runProgram(
                {"localedef", "-c", "-i", name, "-f", "UTF-8", path + "/" + name + ".UTF-8"});
            // localedef's exit status is not checked, since -c lets warnings through; the compiled
            // LC_NUMERIC file is the proof of success.
            if (!std::filesystem::exists(path + "/" + name + ".UTF-8/LC_NUMERIC"))
                throw std::runtime_error(std::string("localedef could not compile ") + name);
        }
        // The folder is never removed.
        return path;
    }();
    return folder;
}

} // namespace kalmora::test
