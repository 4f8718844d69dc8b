// SPDX-License-Identifier: Apache-2.0
// The classification of a month's rows into each day and point's state, counts and failed
// checks, without a database: the rows are written here as the reader would hand them.
#include "posting/month_status.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace kalmora::posting {
namespace {

const core::Date kDay{2026, 12, 10};
const core::Date kOtherDay{2026, 12, 9};
constexpr std::int64_t kPoint = 1;

/// One point, prefix "P", customer "C".
MonthRows onePoint()
{
    MonthRows rows;
    rows.points.push_back({{kPoint, "Almacén"}, "P", "C"});
    return rows;
}

void addInvoices(MonthRows &rows, std::int64_t mark, std::int64_t count, std::int64_t cents,
                 const core::Date &day = kDay)
{
    rows.invoices[{day, kPoint, "P", "C", mark}] = {count, cents};
}

/// A posting voucher of `day` at the point: completed and balanced, its cash line `cashLine`.
MonthRows::Voucher voucher(std::int64_t id, std::int64_t cashLine, bool completed = true,
                           const core::Date &day = kDay)
{
    MonthRows::Voucher v;
    v.status.id = id;
    v.status.completed = completed;
    if (completed)
        v.status.number = id;
    v.status.debits = v.status.credits = cashLine + 500;
    v.status.cashLine = cashLine;
    v.day = day;
    v.point = kPoint;
    v.posting = true;
    return v;
}

DayStatus classifyDay(const MonthRows &rows)
{
    const MonthStatus status = classifyMonth(rows, {kDay});
    EXPECT_EQ(status.entries.size(), 1u);
    return status.entries.at(0);
}

// Guards the month's checks and states against faults that a database test sees only with
// its whole scenario: a partly posted day counted as posted, a pending voucher's invoices
// counted as posted, marks of another day or of no voucher let through, an unbalanced voucher
// or a wrong cash line not told.
TEST(MonthClassification, EachDayGetsItsStateCountsAndFailedChecks)
{
    using Kind = StatusProblem::Kind;
    struct Case
    {
        const char *name;
        MonthRows rows;
        DayState state;
        std::int64_t posted, pending, toPost;
        std::vector<Kind> problems;
    };
    std::vector<Case> cases;
    {
        MonthRows rows = onePoint();
        cases.push_back({"no invoices", rows, DayState::Nothing, 0, 0, 0, {}});
        addInvoices(rows, 0, 3, 3000);
        cases.push_back({"none posted", rows, DayState::ToPost, 0, 0, 3, {}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 7, 2, 2000);
        rows.vouchers[7] = voucher(7, 2000);
        cases.push_back({"posted whole", rows, DayState::Posted, 2, 0, 0, {}});
        addInvoices(rows, 0, 1, 1000);
        cases.push_back({"an invoice added after", rows, DayState::ToPost, 2, 0, 1, {}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 7, 2, 2000);
        rows.vouchers[7] = voucher(7, 0, false);
        cases.push_back({"pending voucher", rows, DayState::Pending, 0, 2, 0, {}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 7, 2, 2000);
        rows.vouchers[7] = voucher(7, 2000, true, kOtherDay);
        cases.push_back(
            {"another day's voucher", rows, DayState::Inconsistent, 2, 0, 0, {Kind::ForeignMark}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 9, 1, 1000);
        cases.push_back(
            {"a voucher that is not", rows, DayState::Inconsistent, 1, 0, 0, {Kind::MissingMark}});
        rows.elsewhere[9] = {kOtherDay, 2};
        cases.push_back(
            {"a voucher out of range", rows, DayState::Inconsistent, 1, 0, 0, {Kind::ForeignMark}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 7, 2, 2000);
        rows.vouchers[7] = voucher(7, 2000);
        rows.vouchers[7].status.credits += 1;
        cases.push_back({"unbalanced", rows, DayState::Inconsistent, 2, 0, 0, {Kind::Unbalanced}});
        rows.vouchers[7] = voucher(7, 1999);
        cases.push_back({"cash line", rows, DayState::Inconsistent, 2, 0, 0, {Kind::CashLine}});
    }
    {
        MonthRows rows = onePoint();
        addInvoices(rows, 0, 2, 2000);
        rows.vouchers[7] = voucher(7, 2000);
        rows.vouchers[7].status.reversedBy = 8;
        MonthRows::Voucher reversal = voucher(8, -2000);
        reversal.posting = false;
        rows.vouchers[8] = reversal;
        cases.push_back({"reversed", rows, DayState::Reversed, 0, 0, 2, {}});
    }

    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const DayStatus day = classifyDay(c.rows);
        EXPECT_EQ(day.state, c.state);
        EXPECT_EQ(day.posted, c.posted);
        EXPECT_EQ(day.pending, c.pending);
        EXPECT_EQ(day.toPost(), c.toPost);
        std::vector<Kind> kinds;
        for (const StatusProblem &problem : day.problems)
            kinds.push_back(problem.kind);
        EXPECT_EQ(kinds, c.problems);
    }
}

// Guards the figures of a failed check: the marked invoices and their total, the voucher's
// day and point, and the sums compared.
TEST(MonthClassification, AFailedCheckCarriesItsFigures)
{
    MonthRows rows = onePoint();
    addInvoices(rows, 7, 2, 2050);
    rows.vouchers[7] = voucher(7, 2050, true, kOtherDay);
    rows.vouchers[7].point = 2;
    const DayStatus day = classifyDay(rows);
    ASSERT_EQ(day.problems.size(), 1u);
    EXPECT_EQ(day.problems[0].invoices, 2);
    EXPECT_EQ(day.problems[0].amount, 2050);
    EXPECT_EQ(day.problems[0].voucherDay, kOtherDay);
    EXPECT_EQ(day.problems[0].voucherPoint, 2);

    MonthRows cash = onePoint();
    addInvoices(cash, 7, 2, 2050);
    cash.vouchers[7] = voucher(7, 2000);
    const DayStatus wrong = classifyDay(cash);
    ASSERT_EQ(wrong.problems.size(), 1u);
    EXPECT_EQ(wrong.problems[0].first, 2000);
    EXPECT_EQ(wrong.problems[0].second, 2050);
}

} // namespace
} // namespace kalmora::posting
