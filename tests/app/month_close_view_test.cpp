// SPDX-License-Identifier: Apache-2.0
// F6's view over months read by a stand-in reader, without a database: the states told
// apart in grey as well as in colour, and a month of 60 points of sale that stays readable.
#include "core/decimal_text.h"
#include "posting/month_status.h"
#include "app/month_close_dialog.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace kalmora::app {
namespace {

using posting::DayState;

/// A month of `points` points whose first day holds one state after another, and the days'
/// and points' counts the view was asked for.
posting::MonthStatus monthOf(const core::Date &from, const core::Date &to, int points)
{
    posting::MonthStatus month;
    for (core::Date day = from; day <= to; ++day.day)
        month.days.push_back(day);
    for (int p = 1; p <= points; ++p)
        month.points.push_back({p, "Punto de venta número " + std::to_string(p)});
    const DayState states[] = {DayState::Nothing,  DayState::Posted,  DayState::ToPost,
                               DayState::Reversed, DayState::Pending, DayState::Inconsistent};
    for (const core::Date &day : month.days)
        for (int p = 0; p < points; ++p) {
            posting::DayStatus entry;
            entry.day = day;
            entry.point = p + 1;
            entry.pointName = month.points[std::size_t(p)].name;
            entry.state = day.day == 1 ? states[p % 6] : DayState::Nothing;
            month.entries.push_back(entry);
        }
    return month;
}

// Guards against states that a grey screen or a colour-blind user cannot tell apart: each
// state's cell has a brightness of its own.
TEST(MonthCloseView, EachStateHasItsOwnSymbolAndGrey)
{
    MonthCloseDialog view(
        [](const core::Date &from, const core::Date &to) { return monthOf(from, to, 6); },
        {2026, 12, 9}, std::nullopt, nullptr);
    const auto *grid = view.findChild<QTableWidget *>(QStringLiteral("grid"));
    std::set<QString> symbols;
    std::vector<int> greys;
    for (int p = 0; p < 6; ++p) {
        symbols.insert(grid->item(0, p)->text());
        greys.push_back(qGray(grid->item(0, p)->background().color().rgb()));
    }
    EXPECT_EQ(symbols.size(), 6u);
    for (std::size_t a = 0; a < greys.size(); ++a)
        for (std::size_t b = a + 1; b < greys.size(); ++b)
            EXPECT_GE(std::abs(greys[a] - greys[b]), 20) << a << " " << b;
}

// Guards against a month of many points that cannot be read: a view wider than the screen,
// columns squeezed out of sight, or a day column that scrolls away with them.
TEST(MonthCloseView, SixtyPointsScrollWithTheDayColumnInPlace)
{
    MonthCloseDialog view(
        [](const core::Date &from, const core::Date &to) { return monthOf(from, to, 60); },
        {2026, 12, 9}, std::nullopt, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *grid = view.findChild<QTableWidget *>(QStringLiteral("grid"));
    ASSERT_EQ(grid->columnCount(), 60);
    EXPECT_LE(view.width(), view.screen()->availableSize().width());
    EXPECT_TRUE(grid->horizontalScrollBar()->isVisible());
    const QPoint dayColumn = grid->verticalHeader()->mapTo(&view, QPoint(0, 0));
    for (int c = 0; c < 60; ++c)
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(QStringLiteral("✗")))
            << c;

    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(grid->currentColumn(), 59);
    // The last point's column is in sight, and the days are where they were.
    const QRect last = grid->visualRect(grid->model()->index(grid->currentRow(), 59));
    EXPECT_TRUE(grid->viewport()->rect().contains(last)) << last.x() << " " << last.width();
    EXPECT_TRUE(grid->verticalHeader()->isVisible());
    EXPECT_EQ(grid->verticalHeader()->mapTo(&view, QPoint(0, 0)), dayColumn);
    EXPECT_EQ(grid->verticalHeaderItem(8)->text(), QStringLiteral("mi 9"));
}

// Guards against amounts in the view that keep the point where the user writes a comma, and
// counts that ignore their number.
TEST(MonthCloseView, AmountsTakeTheUsersSeparator)
{
    const char saved = core::currentDecimalSeparator();
    core::setCurrentDecimalSeparator(',');
    MonthCloseDialog view(
        [](const core::Date &from, const core::Date &to) {
            posting::MonthStatus month = monthOf(from, to, 1);
            month.entries[0].state = DayState::ToPost;
            month.entries[0].invoices = 1;
            month.entries[0].amount = 123456;
            return month;
        },
        {2026, 12, 1}, 1, nullptr);
    core::setCurrentDecimalSeparator(saved);
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("detail"))->text(),
              QStringLiteral("2026-12-01 Punto de venta número 1 (1): por contabilizar; 1 factura "
                             "de contado por 1234,56, 0 contabilizadas, 1 por contabilizar por "
                             "1234,56."));
    EXPECT_EQ(view.findChild<QLabel *>(QStringLiteral("totals"))->text(),
              QStringLiteral("Quedan por contabilizar en el mes 1 factura por 1234,56."));
    const auto *grid = view.findChild<QTableWidget *>(QStringLiteral("grid"));
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(),
              QStringLiteral("Punto de venta número 1 (1)\nquedan 1 por 1234,56"));
}

// Guards against a double-click that does not choose its cell, or chooses another.
TEST(MonthCloseView, ADoubleClickChoosesItsCellAndCloses)
{
    MonthCloseDialog view(
        [](const core::Date &from, const core::Date &to) { return monthOf(from, to, 4); },
        {2026, 12, 9}, std::nullopt, nullptr);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    auto *grid = view.findChild<QTableWidget *>(QStringLiteral("grid"));
    const QPoint cell = grid->visualRect(grid->model()->index(2, 1)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(view.result(), QDialog::Accepted);
    EXPECT_FALSE(view.isVisible());
    ASSERT_TRUE(view.choice());
    EXPECT_EQ(view.choice()->day, (core::Date{2026, 12, 3}));
    EXPECT_EQ(view.choice()->point, 2);
}

} // namespace
} // namespace kalmora::app
