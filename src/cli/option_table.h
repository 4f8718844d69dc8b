// SPDX-License-Identifier: Apache-2.0
#pragma once
// A command's options as a table, one row an option: its names, the placeholder of its value,
// its help lines and how it stores its value. The command line is read by walking the tables
// (readOptions, headless_options.h) and the option lines of the command's help are written
// from them (optionHelp), so the help cannot leave out an option the command takes.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalmora::cli {

/// Where a command's help tells an option of the shared (login) table: before the command's
/// own options, after them, or last of all. A command's own options are `Own`.
enum class HelpPlace { BeforeOwn, Own, AfterOwn, Last };

/// The help of one value of an option, told on its own line ("--format json").
struct ValueHelp
{
    std::string_view value;
    std::vector<std::string_view> lines;
};

/// What the help and the manual page say of an option.
struct OptionText
{
    /// Every name the command line takes; the help shows the first ("--help", not "-h").
    std::vector<std::string_view> names = {};
    /// What the help writes after the name for the value ("AAAA-MM-DD"); empty for a flag,
    /// which takes no value.
    std::string_view placeholder = {};
    /// The help lines, the first beside the name. An option with neither these nor `values`
    /// is told together with the next row ("--from AAAA-MM-DD --to AAAA-MM-DD"), whose lines
    /// say what both do.
    std::vector<std::string_view> help = {};
    /// Values told each on a line of its own, after `help`.
    std::vector<ValueHelp> values = {};
    HelpPlace place = HelpPlace::Own;

    std::string_view name() const { return names.front(); }
    bool isFlag() const { return placeholder.empty(); }
};

/// One option of a command whose options are a `Target`: its text, and how it stores what
/// was typed (a flag is given an empty value). A value that cannot be taken is a UsageError
/// (headless_options.h).
template <typename Target> struct Option
{
    OptionText text;
    void (*store)(Target &options, const std::string &value);
};

template <typename Target> using OptionTable = std::vector<Option<Target>>;

/// A row bound to the options it stores into: what the reader of the command line walks.
struct BoundOption
{
    const OptionText *text;
    std::function<void(const std::string &value)> store;
};

/// Appends the rows of `table` to `into`, each storing into `target`, which outlives them.
template <typename Target>
void bindOptions(const OptionTable<Target> &table, Target &target, std::vector<BoundOption> &into)
{
    for (const Option<Target> &option : table)
        into.push_back({&option.text, [&option, &target](const std::string &value) {
                            option.store(target, value);
                        }});
}

/// The texts of a table's rows, in its order.
template <typename Target>
std::vector<const OptionText *> optionTexts(const OptionTable<Target> &table)
{
    std::vector<const OptionText *> texts;
    for (const Option<Target> &option : table)
        texts.push_back(&option.text);
    return texts;
}

/// The option lines of a command's help: the rows of the shared table and the command's own,
/// in the order of their place and then of their table. With a `sharedReference` ("como en
/// «contabiliza-pos post»"), the shared rows that are not last are only named, followed by
/// that line, as a command says they are told in full in another's help.
std::string optionHelp(const std::vector<const OptionText *> &shared,
                       const std::vector<const OptionText *> &own,
                       std::string_view sharedReference);

} // namespace kalmora::cli
