// SPDX-License-Identifier: Apache-2.0
// Program entry: the commands without a window, help and version, else the window.
#include "core/terminal_text.h"
#include "cli/commands.h"
#include "cli/headless_command.h"
#include "cli/program_help.h"
#include "app/window_program.h"

#include <QByteArray>
#include <cstdio>
#include <iostream>
#include <string_view>

namespace {

// Qt cannot open a window without a display; it would abort. Say so plainly instead.
bool displayReachable()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") ||
           !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
           !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
}

} // namespace

int main(int argc, char **argv)
{
    // A headless command (cli/commands.h): no window or display.
    if (argc > 1)
        if (const kalmora::cli::Command *command = kalmora::cli::findCommand(argv[1]))
            return command->run(argc - 1, argv + 1);
    // Answered before anything needs a display.
    if (argc > 1 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kalmora::cli::programHelp();
        return 0;
    }
    if (argc > 1 && std::string_view(argv[1]) == "--version") {
        std::cout << "contabiliza-pos " KALMORA_VERSION "\n";
        return 0;
    }
    // Any other first argument that is not an option (of the window's toolkit, such as
    // "-platform") is a command word, and not one the program knows: a mistyped command must
    // not open the window and drop what was asked, display or not.
    if (argc > 1 && !std::string_view(argv[1]).starts_with('-')) {
        std::cerr << "contabiliza-pos: orden desconocida «" << kalmora::core::terminalText(argv[1])
                  << "».\nVea «contabiliza-pos --help».\n";
        return kalmora::cli::kCommandUsage;
    }
    if (!displayReachable()) {
        std::fputs("contabiliza-pos: no display to open the window on (DISPLAY and "
                   "WAYLAND_DISPLAY are not set).\n"
                   "Without a window: \"contabiliza-pos post\"; see \"contabiliza-pos --help\".\n",
                   stderr);
        return 1;
    }
    return kalmora::app::runWindowProgram(argc, argv);
}
