// SPDX-License-Identifier: Apache-2.0
#pragma once
// The arguments of the headless commands: the login and wait limits every command reads
// (LoginOptions and its table, loginOptions), the reader that walks a command's tables
// (readOptions), the help built from them (commandHelp), the options of "post", and the
// readers of days and point ids that "reverse" and "status" share. The password is never
// one of them.

#include "core/value.h"
#include "posting/connect_step.h"
#include "cli/option_table.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace kalmora::cli {

/// How the post command reports: the window's messages as text, or one JSON object a line.
enum class PostFormat { Text, Json };

/// What every command that logs in is told: where, which company, as whom.
struct LoginOptions
{
    bool help = false;
    std::string server; // may be empty: the database path then starts with "/datos/"
    std::string company;
    std::string user;
    /// --connect-timeout, --lock-timeout and --reply-timeout (seconds), else the environment's
    /// or the defaults.
    posting::WaitLimits limits;

    /// What the connect step is given: these and `password`.
    posting::ConnectInput connectInput(std::string password) const
    {
        return {server, user, std::move(password), company};
    }
};

struct PostOptions
{
    LoginOptions login;
    std::optional<core::Date> day; // none: today, as the window sets it when connecting
    std::optional<std::string> point;
    std::optional<std::int64_t> pointId;
    bool allPoints = false; // --all-points: every point of the company, each on its own
    /// --from and --to: every day from the one to the other, both included; both or neither.
    std::optional<core::Date> from;
    std::optional<core::Date> to;
    bool preview = false; // --preview: run it and roll it back (headless_preview.h)
    PostFormat format = PostFormat::Text;

    /// Whether the command posts (or previews) more than one day and point, or may: each is
    /// then reported on its own (post_report.h).
    bool manyRuns() const { return allPoints || from.has_value(); }
};

/// The longest range of days --from and --to may name: a year (a mistyped year would
/// otherwise post thousands of days).
inline constexpr int kMaxPostDays = 366;

/// A command line that cannot be run; what() says why, in one line, with what was typed
/// escaped (quotedInput): it goes to the terminal as it is.
class UsageError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// What was typed, or a name read, as a usage error repeats it: between double quotes and
/// escaped for the terminal (core/terminal_text.h), so that nothing typed drives it.
std::string quotedInput(std::string_view text);

/// The options a command line gave, each by its first name ("--help" for "-h").
using GivenOptions = std::set<std::string, std::less<>>;

/// The login options every command reads, one table for all: --server, --company, --user,
/// the wait limits, and --help / -h.
const OptionTable<LoginOptions> &loginOptions();

/// Reads a command's arguments against `options`, the rows of the login table and of the
/// command's own, after reading the environment's wait limits into `login`. An option takes
/// its value as the next argument or after "=" ("--date=2026-03-07"). Refuses an option
/// given twice, one no row names, a flag given a value and a missing value; then, unless
/// help was asked for, a missing --server, --company or --user and a company code that
/// leads out of its folder. Throws UsageError. Returns the options given.
GivenOptions readOptions(const std::vector<std::string> &args, LoginOptions &login,
                         const std::vector<BoundOption> &options);

/// readOptions() of the login table, into `options.login`, and of the command's `table`,
/// into `options`.
template <typename Options>
GivenOptions readOptions(const std::vector<std::string> &args, const OptionTable<Options> &table,
                         Options &options)
{
    std::vector<BoundOption> bound;
    bindOptions(loginOptions(), options.login, bound);
    bindOptions(table, options, bound);
    return readOptions(args, options.login, bound);
}

/// A command's help apart from its option lines, which come from its tables.
struct CommandHelp
{
    std::string_view usage;       ///< the "Uso: contabiliza-pos ..." lines
    std::string_view description; ///< the paragraph before the options
    /// Empty: the login options are told in full; else the line told after their names
    /// ("como en «contabiliza-pos post»").
    std::string_view loginReference;
    std::string_view closing; ///< the paragraphs after the options: the exit statuses…
};

/// The text of a command's --help: `help`'s usage and description, the option lines of the
/// login table and of `own`, and `help`'s closing paragraphs.
std::string commandHelp(const CommandHelp &help, const std::vector<const OptionText *> &own);

/// The options of "post" apart from the login options.
const OptionTable<PostOptions> &postOptionTable();

/// Reads the arguments after "post" (readOptions). Throws UsageError for an unknown option,
/// a missing value, a day that is not a valid YYYY-MM-DD, a point id that is not a whole
/// number or lies outside the range of PTVT_ID (a 32-bit INTEGER), a --format other than
/// text or json, and, unless --help is given, a missing --server, --company, --user, or point;
/// --all-points together with --point or --point-id; --date together with --from or --to;
/// --from without --to or the reverse; a --to before --from, or more than kMaxPostDays
/// days between them.
PostOptions parsePostOptions(const std::vector<std::string> &args);

/// The text of --help.
std::string postHelp();

/// The value of a day option (--date, --from, --to): a valid YYYY-MM-DD from the year 1.
/// Throws UsageError.
core::Date dayOptionValue(const std::string &text);

/// The value of --point-id: a whole number that PTVT_ID (INTEGER) can hold. Throws
/// UsageError.
std::int64_t pointIdOptionValue(const std::string &text);

/// Refuses, as a UsageError, a --to before --from and a range of more than kMaxPostDays
/// days.
void checkDayRange(const core::Date &from, const core::Date &to);

} // namespace kalmora::cli
