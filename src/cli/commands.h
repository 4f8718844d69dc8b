// SPDX-License-Identifier: Apache-2.0
#pragma once
// The headless commands, one row each: the word that names it, what it does, its help, its
// options and how it runs. The program's entry finds the command here, and its help lists
// them from here.

#include "cli/option_table.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalmora::cli {

struct Command
{
    const char *name;    ///< the first argument: "post"
    const char *summary; ///< one line for the program's help
    std::string (*help)();
    /// Its own options (its table's rows), read after the login options every command reads
    /// (loginOptions, headless_options.h).
    std::vector<const OptionText *> (*options)();
    /// Runs with the arguments from the command's name on; the exit status.
    int (*run)(int argc, char **argv);
};

/// Every headless command, in the order the help lists them.
const std::vector<Command> &commands();

/// The command named `name`; null for none.
const Command *findCommand(std::string_view name);

} // namespace kalmora::cli
