// SPDX-License-Identifier: Apache-2.0
#include "cli/option_table.h"

#include <algorithm>

namespace kalmora::cli {

namespace {

/// The help's columns: the names indented by two, the lines that say what they do from here.
constexpr std::size_t kIndent = 2;
constexpr std::size_t kTextColumn = 22;
/// The width a line of names is wrapped at.
constexpr std::size_t kWidth = 80;

/// One entry of the help: `label` and its first line side by side when the label leaves a
/// space before the column, else the label on a line of its own.
std::string entry(const std::string &label, const std::vector<std::string_view> &lines)
{
    const std::string margin(kTextColumn, ' ');
    std::string text(kIndent, ' ');
    text += label;
    std::size_t next = 0;
    if (text.size() < kTextColumn && !lines.empty()) {
        text.resize(kTextColumn, ' ');
        text += lines[next++];
    }
    text += '\n';
    for (; next < lines.size(); ++next)
        text += margin + std::string(lines[next]) + "\n";
    return text;
}

/// The names of `rows`, separated by commas and wrapped at kWidth, each line indented.
std::string nameList(const std::vector<const OptionText *> &rows)
{
    std::string text;
    std::string line(kIndent, ' ');
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string word = std::string(rows[i]->name()) + (i + 1 < rows.size() ? "," : "");
        if (line.size() > kIndent && line.size() + 1 + word.size() > kWidth) {
            text += line + "\n";
            line.assign(kIndent, ' ');
        }
        line += (line.size() > kIndent ? " " : "") + word;
    }
    return text + line + "\n";
}

} // namespace

std::string optionHelp(const std::vector<const OptionText *> &shared,
                       const std::vector<const OptionText *> &own, std::string_view sharedReference)
{
    std::string text;
    std::vector<const OptionText *> rows;
    std::vector<const OptionText *> named;
    for (const OptionText *option : shared) {
        if (!sharedReference.empty() && option->place != HelpPlace::Last)
            named.push_back(option);
        else
            rows.push_back(option);
    }
    rows.insert(rows.end(), own.begin(), own.end());
    std::stable_sort(rows.begin(), rows.end(),
                     [](const OptionText *a, const OptionText *b) { return a->place < b->place; });
    if (!named.empty())
        text +=
            nameList(named) + std::string(kTextColumn, ' ') + std::string(sharedReference) + "\n";

    std::string together; // the label of the rows told with the next
    HelpPlace togetherPlace = HelpPlace::Own;
    for (const OptionText *option : rows) {
        // Only a row of the same place is told with the ones before it: another table's
        // would take their names as its own.
        if (!together.empty() && option->place != togetherPlace) {
            text += entry(together, {});
            together.clear();
        }
        std::string label = together + (together.empty() ? "" : " ") + std::string(option->name());
        if (!option->isFlag())
            label += " " + std::string(option->placeholder);
        if (option->help.empty() && option->values.empty()) {
            together = label;
            togetherPlace = option->place;
            continue;
        }
        together.clear();
        if (!option->help.empty())
            text += entry(label, option->help);
        for (const ValueHelp &value : option->values)
            text +=
                entry(std::string(option->name()) + " " + std::string(value.value), value.lines);
    }
    if (!together.empty())
        text += entry(together, {});
    return text;
}

} // namespace kalmora::cli
