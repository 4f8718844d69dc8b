// SPDX-License-Identifier: Apache-2.0
#include "cli/commands.h"

#include "cli/headless_options.h"
#include "cli/headless_post.h"
#include "cli/headless_reverse.h"
#include "cli/headless_status.h"

namespace kalmora::cli {

const std::vector<Command> &commands()
{
    // Built once, on the first call; the rows' order is the order the help lists them in.
    static const std::vector<Command> table{
        {"post", "contabiliza sin ventana ni pantalla", postHelp,
         [] { return optionTexts(postOptionTable()); }, runHeadlessPost},
        {"reverse", "revierte una contabilización", reverseHelp,
         [] { return optionTexts(reverseOptionTable()); }, runHeadlessReverse},
        {"status", "el estado de la contabilización de un mes", statusHelp,
         [] { return optionTexts(statusOptionTable()); }, runHeadlessStatus},
    };
    return table;
}

const Command *findCommand(std::string_view name)
{
    // An exact, case-sensitive match on the name; the first row that matches wins.
    for (const Command &command : commands())
        if (name == command.name)
            return &command;
    // An unknown name gives null, which the caller has to check.
    return nullptr;
}

} // namespace kalmora::cli
