// SPDX-License-Identifier: Apache-2.0
// The words of a day and point's status: counts that agree in number and amounts in the
// separator asked for, as the status report and the window show them.
#include "posting/month_status_text.h"

#include <gtest/gtest.h>

namespace kalmora::posting {
namespace {

DayStatus dayOf(std::int64_t invoices, std::int64_t amount, std::int64_t posted,
                std::int64_t postedAmount, std::int64_t pending = 0, std::int64_t pendingAmount = 0)
{
    DayStatus entry;
    entry.day = {2026, 12, 9};
    entry.point = 2;
    entry.pointName = "Tienda D'Angelo";
    entry.state = DayState::ToPost;
    entry.invoices = invoices;
    entry.amount = amount;
    entry.posted = posted;
    entry.postedAmount = postedAmount;
    entry.pending = pending;
    entry.pendingAmount = pendingAmount;
    return entry;
}

// Guards against "1 facturas", a plural that ignores the count, and amounts that keep the
// point where the user writes a comma.
TEST(MonthStatusText, CountsAgreeAndAmountsTakeTheSeparator)
{
    const struct
    {
        DayStatus entry;
        char separator;
        std::string expected;
    } cases[] = {
        {dayOf(1, 150, 1, 150), ',',
         "1 factura de contado por 1,50, 1 contabilizada, 0 por contabilizar por 0,00"},
        {dayOf(2, 100005, 0, 0), '.',
         "2 facturas de contado por 1000.05, 0 contabilizadas, 2 por contabilizar por 1000.05"},
        {dayOf(3, 300, 1, 100, 1, 100), ',',
         "3 facturas de contado por 3,00, 1 contabilizada, 1 pendiente, 1 por contabilizar por "
         "1,00"},
        {dayOf(4, -5, 0, 0, 4, -5), ',',
         "4 facturas de contado por -0,05, 0 contabilizadas, 4 pendientes, 0 por contabilizar "
         "por 0,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(figuresText(c.entry, c.separator), c.expected);
}

// Guards against a problem that loses its figures, says a voucher is of another day when it
// does not exist, or ignores the count's number.
TEST(MonthStatusText, ProblemsNameTheVoucherAndTheFigures)
{
    using Kind = StatusProblem::Kind;
    StatusProblem foreign;
    foreign.kind = Kind::ForeignMark;
    foreign.voucher = 14;
    foreign.invoices = 1;
    foreign.amount = 64020;
    foreign.voucherDay = {2026, 12, 5};
    foreign.voucherPoint = 3;
    StatusProblem missing = foreign;
    missing.kind = Kind::MissingMark;
    missing.invoices = 2;
    StatusProblem unbalanced;
    unbalanced.kind = Kind::Unbalanced;
    unbalanced.voucher = 22;
    unbalanced.first = 170415;
    unbalanced.second = 170315;
    EXPECT_EQ(problemText(foreign, ','),
              "1 factura por 640,20 está marcada con el comprobante 14, que no es de este día y "
              "punto de venta (es del 2026-12-05, punto de venta 3)");
    EXPECT_EQ(problemText(missing, '.'),
              "2 facturas por 640.20 están marcadas con el comprobante 14, que no existe");
    EXPECT_EQ(problemText(unbalanced, ','),
              "el comprobante 22 no cuadra: débitos 1704,15, créditos 1703,15");
}

// Guards against the CSV and the clipboard losing a column or shifting one.
TEST(MonthStatusText, EveryColumnHasItsField)
{
    const std::vector<std::string> fields = statusFields(dayOf(3, 300, 1, 100, 1, 100));
    ASSERT_EQ(fields.size(), statusColumns().size());
    EXPECT_EQ(statusColumns()[7], "posted_amount");
    EXPECT_EQ(fields[7], "1.00");
    EXPECT_EQ(fields[9], "1.00");  // pending_amount
    EXPECT_EQ(fields[11], "1.00"); // to_post_amount
}

} // namespace
} // namespace kalmora::posting
