// SPDX-License-Identifier: Apache-2.0
#include "cli/program_help.h"

#include "cli/commands.h"

#include <algorithm>
#include <string>

namespace kalmora::cli {

// Builds the whole help text. For each command, a usage line is padded to column 30 before its
// summary. Then come the lines for --help and --version, the display requirements, the list of
// commands that need no display, and each command's own help.
std::string programHelp()
{
    const std::string program = "contabiliza-pos ";
    const auto line = [&](const std::string &first, const std::string &what) {
        std::string usage = program + first;
        // The usage is padded to 30 columns, or followed by one space if it is already 30 or
        // longer, so the summary never touches it. For example, "contabiliza-pos --help" has 22
        // characters and gets 8 spaces.
        usage.resize(std::max(usage.size() + 1, std::size_t(30)), ' ');
        return usage + what + "\n";
    };
    std::string text = "Uso: " + line("", "abre la ventana «Contabilización ventas POS»");
    std::string names;
    for (std::size_t i = 0; i < commands().size(); ++i) {
        const Command &command = commands()[i];
        text += "     " + line(std::string(command.name) + " ...", command.summary);
        // Names are joined as in a sentence: with three commands a, b and c this gives "a, b y c";
        // with one command, just its name.
        names += std::string(i == 0                       ? ""
                             : i + 1 == commands().size() ? " y "
                                                          : ", ") +
                 command.name;
    }
    text += "     " + line("--help", "muestra esta ayuda");
    text += "     " + line("--version", "muestra la versión");
    text += "\n"
            "La ventana necesita una pantalla (DISPLAY o WAYLAND_DISPLAY). Ofrece los servidores\n"
            "del archivo SERVIDORES.cfg del directorio de instalación, que nombra el valor\n"
            "\"Directorio\" del archivo /etc/kalmora/hklm.reg (o del que indique KALMORA_HKLM).\n"
            "\n";
    text += "Las órdenes " + names +
            " no necesitan pantalla. Cualquier otra\n"
            "palabra como primer argumento es una orden desconocida (estado de salida 64).\n";
    for (const Command &command : commands())
        text += "\n" + command.help();
    return text;
}

} // namespace kalmora::cli
