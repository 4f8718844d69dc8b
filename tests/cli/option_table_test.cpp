// SPDX-License-Identifier: Apache-2.0
// The commands' option tables against what tells the options: each command's help and the
// manual page, packaging/contabiliza-pos.1.
#include "cli/commands.h"
#include "cli/headless_options.h"
#include "support/environment.h"

#include <fstream>
#include <gmock/gmock.h>
#include <iterator>
#include <regex>
#include <string>

namespace kalmora::test {
namespace {

using cli::OptionText;

/// Whether `text` names `option` as a whole: "--point" is not named by "--point-id".
bool namesOption(const std::string &text, std::string_view option)
{
    const auto isNamePart = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    };
    for (std::size_t at = text.find(option); at != std::string::npos;
         at = text.find(option, at + 1)) {
        const std::size_t end = at + option.size();
        if ((at == 0 || !isNamePart(text[at - 1])) &&
            (end == text.size() || !isNamePart(text[end])))
            return true;
    }
    return false;
}

std::string manualPage()
{
    std::ifstream page(env("KALMORA_SOURCE_DIR") + "/packaging/contabiliza-pos.1");
    std::string manual((std::istreambuf_iterator<char>(page)), std::istreambuf_iterator<char>());
    // roff writes a hyphen as "\-".
    return std::regex_replace(manual, std::regex(R"(\\-)"), "-");
}

/// The section of the manual page on `command`, from ".SH ORDEN post" to the next section.
std::string commandSection(const std::string &manual, const std::string &command)
{
    const std::string heading = "\n.SH ORDEN " + command + "\n";
    const std::size_t start = manual.find(heading);
    if (start == std::string::npos)
        return {};
    return manual.substr(start, manual.find("\n.SH ", start + 1) - start);
}

// Guards against an option added as a row but told nowhere: every option of every command,
// read from its tables, is in the command's help, and in the manual page, a command's own
// options in its section (the login options are told once, under post, and named from the
// others). Only the name the help shows is asked for ("--help", not "-h").
TEST(OptionTableTest, TheHelpAndTheManualPageNameEveryOptionOfTheTables)
{
    const std::string manual = manualPage();
    ASSERT_FALSE(manual.empty()) << "no manual page";
    const std::vector<const OptionText *> login = cli::optionTexts(cli::loginOptions());
    for (const cli::Command &command : cli::commands()) {
        SCOPED_TRACE(command.name);
        const std::string help = command.help();
        const std::string section = commandSection(manual, command.name);
        EXPECT_NE(section, "") << "the manual page has no section ORDEN " << command.name;
        for (const OptionText *option : command.options()) {
            EXPECT_TRUE(namesOption(help, option->name())) << "the help lacks " << option->name();
            EXPECT_TRUE(namesOption(section, option->name()))
                << "the manual page's section on " << command.name << " lacks " << option->name();
        }
        for (const OptionText *option : login) {
            EXPECT_TRUE(namesOption(help, option->name())) << "the help lacks " << option->name();
            EXPECT_TRUE(namesOption(manual, option->name()))
                << "the manual page lacks " << option->name();
        }
    }
}

// Guards against a row that can never be read, and one the help names without saying what
// it does: the command line is matched against the login table and the command's own, so a
// name both hold reaches only one of them; a row without help lines is told with the next
// of its table, which must then be there and say it.
TEST(OptionTableTest, EveryRowIsReadAndTold)
{
    const std::vector<const OptionText *> login = cli::optionTexts(cli::loginOptions());
    for (const cli::Command &command : cli::commands()) {
        SCOPED_TRACE(command.name);
        const std::vector<const OptionText *> own = command.options();
        std::vector<std::string_view> names;
        for (const std::vector<const OptionText *> *table : {&login, &own}) {
            ASSERT_FALSE(table->empty());
            const OptionText &last = *table->back();
            EXPECT_FALSE(last.help.empty() && last.values.empty())
                << last.name() << " is told with a row that is not there";
            for (const OptionText *option : *table)
                names.insert(names.end(), option->names.begin(), option->names.end());
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            for (std::size_t j = i + 1; j < names.size(); ++j)
                EXPECT_NE(names[i], names[j]);
    }
}

} // namespace
} // namespace kalmora::test
