// SPDX-License-Identifier: Apache-2.0
#include "cli/status_report.h"

#include "core/date_format.h"
#include "core/terminal_text.h"
#include "posting/month_status_text.h"
#include "cli/json_text.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <string_view>

namespace kalmora::cli {

namespace {

using posting::DayState;
using posting::DayStatus;
using posting::MonthStatus;
using posting::stateLabel;
using posting::stateName;

// Prints a month's posting status in three forms: a text grid, one JSON object per line, or CSV
// rows. The grid has one line per point and one column per day. entries holds one DayStatus for
// each day and point, ordered day by day (entry d * points + p). The grid indexes that order
// directly; JSON and CSV walk it in sequence. kStates sets the order of the legend, of the summary
// counts that summaryOf builds, and of the JSON summary keys.
constexpr std::array kStates{DayState::Posted,   DayState::ToPost,       DayState::Pending,
                             DayState::Reversed, DayState::Inconsistent, DayState::Nothing};

/// The state's symbol in the grid.
const char *symbol(DayState state, bool utf8)
{
    switch (state) {
    case DayState::Posted:
        return utf8 ? "✓" : "+";
    case DayState::ToPost:
        return utf8 ? "○" : "o";
    case DayState::Pending:
        return utf8 ? "…" : "p";
    case DayState::Reversed:
        return utf8 ? "↺" : "r";
    case DayState::Inconsistent:
        return utf8 ? "✗" : "X";
    case DayState::Nothing:
        // Nothing falls through to the dot, and so does any value not listed above.
        break;
    }
    return utf8 ? "·" : ".";
}

/// The columns `text` takes on a terminal: one for each character (UTF-8 continuation
/// bytes take none).
std::size_t columns(std::string_view text)
{
    // Counts every byte that is not a 10xxxxxx continuation byte. For example, "Cañón (3)" is 11
    // bytes but 9 columns.
    return std::size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

std::string pointLabel(const posting::StatusPoint &point)
{
    // The grid measures its width on this escaped form, which is what gets printed.
    return core::terminalText(point.name) + " (" + std::to_string(point.id) + ")";
}

std::string dayPointLabel(const DayStatus &entry)
{
    return core::isoDateText(entry.day) + " " + core::terminalText(entry.pointName) + " (" +
           std::to_string(entry.point) + ")";
}

std::string jsonOptional(const std::optional<std::int64_t> &value)
{
    return value ? std::to_string(*value) : std::string("null");
}

/// `field` as a CSV field: quoted when it holds a comma, a quote or a line break, each
/// quote doubled. A text that a spreadsheet would take as a formula (it starts with "=",
/// "+", "-", "@", a tab or a carriage return: a point named "=HYPERLINK(...)") starts with a
/// "'" and is quoted, so that it is read as text.
std::string csvField(std::string_view field)
{
    // Only the first character decides whether a field is a formula. For example, "=1" becomes
    // "'=1", quoted, while "a=1" passes unchanged.
    const bool formula =
        !field.empty() && std::string_view("=+-@\t\r").find(field[0]) != std::string_view::npos;
    // Plain fields are written as they are. "a,b" is written quoted because of its comma.
    if (!formula && field.find_first_of(",\"\r\n") == std::string_view::npos)
        return std::string(field);
    std::string quoted = formula ? "\"'" : "\"";
    for (const char c : field) {
        // Each quote is doubled inside the quoted field, so a"b is written as "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

struct Summary
{
    // One counter per state, at the same index as the state in kStates.
    std::array<std::int64_t, kStates.size()> counts{};
    std::int64_t toPost = 0;
    std::int64_t toPostAmount = 0;
};

Summary summaryOf(const MonthStatus &status)
{
    Summary summary;
    for (const DayStatus &entry : status.entries) {
        // Every state that symbol lists is in kStates, so find lands on one of its six slots.
        const auto at = std::find(kStates.begin(), kStates.end(), entry.state);
        ++summary.counts[std::size_t(at - kStates.begin())];
        // The figures still to post are summed over all entries, whatever their state.
        summary.toPost += entry.toPost();
        summary.toPostAmount += entry.toPostAmount();
    }
    return summary;
}

/// Three heading lines over the day columns: the month where it starts (YYYY-MM, or only
/// MM when the next month starts too soon after it), then the tens and the units of the day.
void printDayHeadings(const MonthStatus &status, std::size_t indent, std::ostream &out)
{
    // A month label starts at index 0 and at each day 1. That label may cover only part of a
    // month, when the range starts mid-month.
    std::string months;
    for (std::size_t i = 0; i < status.days.size(); ++i) {
        if (i != 0 && status.days[i].day != 1)
            continue;
        // `next` is the index of the following day 1, or the end of the range. `room` is the
        // number of columns the label may take.
        std::size_t next = i + 1;
        while (next < status.days.size() && status.days[next].day != 1)
            ++next;
        const std::string month = core::isoDateText(status.days[i]).substr(0, 7);
        const std::size_t room = next - i;
        // Pads with spaces up to the column of the month's first day. Earlier labels never run
        // past their room, so this only adds spaces.
        months.resize(i, ' ');
        // The last month always gets its full YYYY-MM label. Any other month gets it only if it is
        // shorter than its room. For example, days 25 to 31 give a room of 7, which is not more
        // than 7, so only "MM" is written. A room of 2 or less gets no label.
        if (next == status.days.size() || month.size() < room)
            months += month;
        else if (room > 2)
            months += month.substr(5);
    }
    std::string tens, units;
    for (const core::Date &day : status.days) {
        // The tens row is blank for days 1 to 9; the units row always has a digit.
        tens += day.day >= 10 ? char('0' + day.day / 10) : ' ';
        units += char('0' + day.day % 10);
    }
    // Trailing blanks are dropped, for example when the range ends on days 1 to 9 of a new month.
    while (!tens.empty() && tens.back() == ' ')
        tens.pop_back();
    const std::string margin(indent, ' ');
    out << margin << months << '\n' << margin << tens << '\n' << margin << units << '\n';
}

} // namespace

int statusExit(const MonthStatus &status)
{
    // Returns 2 at the first inconsistent entry, without looking further. Otherwise it returns 1
    // if any entry is neither Posted nor Nothing, else 0; no entries also give 0.
    int worst = 0;
    for (const DayStatus &entry : status.entries) {
        if (entry.state == DayState::Inconsistent)
            return 2;
        if (entry.state != DayState::Posted && entry.state != DayState::Nothing)
            worst = 1;
    }
    return worst;
}

void printStatusText(const MonthStatus &status, bool utf8, char separator, std::ostream &out)
{
    if (!status.days.empty())
        out << "Contabilización del " << core::isoDateText(status.days.front()) << " al "
            << core::isoDateText(status.days.back()) << '\n';
    std::size_t width = 0;
    for (const posting::StatusPoint &point : status.points)
        width = std::max(width, columns(pointLabel(point)));
    // The widest label plus two spaces, so every row's symbols start under the day headings.
    width += 2;
    printDayHeadings(status, width, out);
    for (std::size_t p = 0; p < status.points.size(); ++p) {
        const std::string name = pointLabel(status.points[p]);
        out << name << std::string(width - columns(name), ' ');
        for (std::size_t d = 0; d < status.days.size(); ++d)
            out << symbol(status.entries[d * status.points.size() + p].state, utf8);
        out << '\n';
    }
    out << "Leyenda:";
    for (const DayState state : kStates)
        out << "  " << symbol(state, utf8) << ' ' << stateLabel(state);
    out << "\n\n";

    // Only days and points that need attention get a detail line.
    for (const DayStatus &entry : status.entries) {
        if (entry.state == DayState::Posted || entry.state == DayState::Nothing)
            continue;
        out << dayPointLabel(entry) << ": "
            << core::terminalText(posting::dayStatusText(entry, separator)) << '\n';
    }

    const Summary summary = summaryOf(status);
    out << "Resumen:";
    for (std::size_t s = 0; s < kStates.size(); ++s)
        out << (s ? ", " : " ") << stateLabel(kStates[s]) << ' ' << summary.counts[s];
    out << "; quedan por contabilizar " << posting::countText(summary.toPost, "factura", "facturas")
        << " por " << posting::centsText(summary.toPostAmount, separator) << ".\n";
    out.flush();
}

void printStatusJson(const MonthStatus &status, std::ostream &out)
{
    // Amounts go through centsText without a separator argument, and problem texts use '.'. So
    // JSON never follows the decimal separator chosen for the text report.
    for (const DayStatus &entry : status.entries) {
        out << "{\"day\":" << jsonString(core::isoDateText(entry.day))
            << ",\"point\":" << entry.point << ",\"point_name\":" << jsonString(entry.pointName)
            << ",\"state\":" << jsonString(stateName(entry.state))
            << ",\"invoices\":" << entry.invoices
            << ",\"amount\":" << posting::centsText(entry.amount) << ",\"posted\":" << entry.posted
            << ",\"posted_amount\":" << posting::centsText(entry.postedAmount)
            << ",\"pending\":" << entry.pending
            << ",\"pending_amount\":" << posting::centsText(entry.pendingAmount)
            << ",\"to_post\":" << entry.toPost()
            << ",\"to_post_amount\":" << posting::centsText(entry.toPostAmount())
            << ",\"vouchers\":[";
        for (std::size_t v = 0; v < entry.vouchers.size(); ++v) {
            const posting::VoucherStatus &voucher = entry.vouchers[v];
            // The state is "completed" or "pending" from the voucher's flag. A missing number or
            // reversal is written as null.
            out << (v ? "," : "") << "{\"voucher\":" << voucher.id
                << ",\"number\":" << jsonOptional(voucher.number)
                << ",\"state\":" << jsonString(voucher.completed ? "completed" : "pending")
                << ",\"reversed_by\":" << jsonOptional(voucher.reversedBy)
                << ",\"reversed_by_number\":" << jsonOptional(voucher.reversedByNumber)
                << ",\"debits\":" << posting::centsText(voucher.debits)
                << ",\"credits\":" << posting::centsText(voucher.credits)
                << ",\"cash_line\":" << posting::centsText(voucher.cashLine)
                << ",\"invoiced\":" << posting::centsText(voucher.invoiced) << '}';
        }
        out << "],\"problems\":[";
        for (std::size_t p = 0; p < entry.problems.size(); ++p)
            out << (p ? "," : "") << jsonString(posting::problemText(entry.problems[p], '.'));
        out << "]}\n";
    }
    const Summary summary = summaryOf(status);
    // The summary object comes after all the entries. Its keys are the stateName of each state in
    // kStates order, followed by the totals to post.
    out << "{\"summary\":{";
    for (std::size_t s = 0; s < kStates.size(); ++s)
        out << (s ? "," : "") << jsonString(stateName(kStates[s])) << ':' << summary.counts[s];
    out << ",\"to_post_invoices\":" << summary.toPost
        << ",\"to_post_amount\":" << posting::centsText(summary.toPostAmount) << "}}\n";
    out.flush();
}

void printStatusCsv(const MonthStatus &status, std::ostream &out)
{
    // Each field passes through csvField, and each row ends with CR LF, as RFC 4180 asks.
    const auto row = [&out](const std::vector<std::string> &fields) {
        for (std::size_t f = 0; f < fields.size(); ++f)
            out << (f ? "," : "") << csvField(fields[f]);
        out << "\r\n";
    };
    row(posting::statusColumns());
    for (const DayStatus &entry : status.entries)
        row(posting::statusFields(entry));
    out.flush();
}

} // namespace kalmora::cli
