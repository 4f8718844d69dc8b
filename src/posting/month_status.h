// SPDX-License-Identifier: Apache-2.0
#pragma once
// The month's close at a glance: for every day and point of sale of a range, the cash
// invoices, how many of them are posted, the vouchers that posted them, and the checks of
// those vouchers against the invoices, read from the company database in one read-only
// snapshot transaction by a few set-wise queries (grouped by day and point). Nothing is
// written and no lock is taken, so a posting never waits for it.

#include "core/value.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace kalmora::data {
class TSQLConnection;
}

namespace kalmora::posting {

/// The state of one day and point, from the best to the worst.
enum class DayState {
    Nothing,      ///< no cash invoices
    Posted,       ///< every cash invoice posted and the checks pass
    ToPost,       ///< cash invoices not posted, no voucher pending
    Reversed,     ///< a reversed voucher, and its invoices not posted again
    Pending,      ///< a voucher not completed
    Inconsistent, ///< a check failed (DayStatus::problems says which)
};

/// A posting voucher (COMP_ORIGEN 'FACTURAS CONTADO') of a day and point.
struct VoucherStatus
{
    std::int64_t id = 0;                    ///< COMP_ID
    std::optional<std::int64_t> number;     ///< COMP_NUMERO; none while pending
    bool completed = false;                 ///< COMP_ESTADO 'D'
    std::optional<std::int64_t> reversedBy; ///< COMP_REVERTIDO_POR: the reversing voucher
    std::optional<std::int64_t> reversedByNumber;
    std::int64_t debits = 0;   ///< cents
    std::int64_t credits = 0;  ///< cents
    std::int64_t cashLine = 0; ///< cents: the cash line (item 1), debit less credit
    std::int64_t invoiced = 0; ///< cents: the total of the invoices of the range marked with it
};

/// A failed check of a day and point, with what it found.
struct StatusProblem
{
    enum class Kind {
        ForeignMark,  ///< invoices marked with a voucher of another day or point
        MissingMark,  ///< invoices marked with a voucher that does not exist
        ReversalMark, ///< invoices marked with a reversing voucher
        ReversedMark, ///< invoices marked with a voucher that was reversed
        Unbalanced,   ///< a completed voucher whose debits are not its credits
        CashLine,     ///< a completed voucher whose cash line is not its invoices' total
    };
    Kind kind = Kind::ForeignMark;
    std::int64_t voucher = 0;  ///< COMP_ID
    std::int64_t invoices = 0; ///< the marked invoices (the marks' kinds)
    std::int64_t amount = 0;   ///< cents: their total (the marks' kinds)
    core::Date voucherDay;     ///< ForeignMark: the voucher's day
    std::int64_t voucherPoint = 0;
    std::int64_t reversedBy = 0; ///< ReversedMark: the reversing voucher
    std::int64_t first = 0;      ///< cents: the debits, or the cash line
    std::int64_t second = 0;     ///< cents: the credits, or what the invoices add up to

    bool operator==(const StatusProblem &) const = default;
};

struct DayStatus
{
    core::Date day;
    std::int64_t point = 0; ///< PTVT_ID
    std::string pointName;
    DayState state = DayState::Nothing;
    std::int64_t invoices = 0; ///< cash invoices of the day and point
    std::int64_t amount = 0;   ///< cents: their total, bases plus VAT
    /// Of them, marked with a voucher that is not pending (completed, or wrong: see problems).
    std::int64_t posted = 0;
    std::int64_t postedAmount = 0;
    /// Of them, marked with a voucher of this day and point not completed yet.
    std::int64_t pending = 0;
    std::int64_t pendingAmount = 0;
    std::vector<VoucherStatus> vouchers; ///< by COMP_ID
    /// Each failed check, with the voucher and the figures (month_status_text.h words them).
    std::vector<StatusProblem> problems;

    std::int64_t toPost() const { return invoices - posted - pending; }
    std::int64_t toPostAmount() const { return amount - postedAmount - pendingAmount; }
};

/// A point of sale as the status reads it.
struct StatusPoint
{
    std::int64_t id = 0;
    std::string name;
};

struct MonthStatus
{
    std::vector<core::Date> days;    ///< every day of the range, in order
    std::vector<StatusPoint> points; ///< by PTVT_ID
    /// One for each day and point, by day, then by PTVT_ID.
    std::vector<DayStatus> entries;
};

/// What a month's status is made of, as the database holds it: the points, their cash invoices
/// grouped, and the vouchers of the range.
struct MonthRows
{
    struct Point
    {
        StatusPoint point;
        std::string prefix;       ///< the point's prefix (PREF_PRE)
        std::string cashCustomer; ///< its cash customer's NIT
    };
    /// (day, point, prefix, customer, the voucher that marks them or 0)
    using InvoiceKey = std::tuple<core::Date, std::int64_t, std::string, std::string, std::int64_t>;
    struct InvoiceGroup
    {
        std::int64_t count = 0;
        std::int64_t amount = 0; ///< cents
    };
    struct Voucher
    {
        VoucherStatus status; ///< its `invoiced` and `reversedByNumber` are left to classifyMonth
        core::Date day;
        std::int64_t point = 0;
        bool posting = false; ///< a posting of cash sales, not a reversal
    };
    struct Place
    {
        core::Date day;
        std::int64_t point = 0;
    };

    std::vector<Point> points; ///< by PTVT_ID
    std::map<InvoiceKey, InvoiceGroup> invoices;
    std::map<std::int64_t, Voucher> vouchers; ///< the vouchers of the range, by COMP_ID
    /// The vouchers outside the range that mark invoices of it, where they are.
    std::map<std::int64_t, Place> elsewhere;
};

/// Reads what the status of the days from `from` to `to` is made of (readMonthStatus), in
/// one read-only snapshot transaction.
MonthRows readMonthRows(data::TSQLConnection &connection, const core::Date &from,
                        const core::Date &to, std::optional<std::int64_t> point = {});

/// The status of each of `days` for each point of `rows`: its invoices counted as posted,
/// pending or left, its vouchers, the checks that fail, and its state. Reads nothing.
MonthStatus classifyMonth(MonthRows rows, const std::vector<core::Date> &days);

/// Reads the days from `from` to `to` (both included, `from` not after `to`) of every point
/// of sale, or of `point` alone, over `connection`, in one read-only snapshot transaction.
/// The cash invoices of a point are those of its prefix and its cash customer, chosen as the
/// posting chooses them (the prefix's AUTO_NITCONTADO, else the configured cash customer).
MonthStatus readMonthStatus(data::TSQLConnection &connection, const core::Date &from,
                            const core::Date &to, std::optional<std::int64_t> point = {});

/// The statements readMonthStatus() sends, in order: the points, the invoices grouped by day,
/// point, prefix, customer and voucher, and the vouchers with their sums. Each takes the
/// first and the last day as its parameters, then the point when `onePoint`.
std::vector<std::string> monthStatusQueries(bool onePoint);

/// `cents` as text with two decimals after `separator`: "-12.05".
std::string centsText(std::int64_t cents, char separator = '.');

} // namespace kalmora::posting
