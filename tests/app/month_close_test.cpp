// SPDX-License-Identifier: Apache-2.0
// The month's close in the window (F6) on a demo company: what the view shows against the
// database, the keys that move in it and change the month, Ctrl+C, Esc that closes the view
// only, and Enter that hands its day and point to the window, whose F2 then posts them.
#include "posting/month_status_text.h"
#include "widgets/lookup_box.h"
#include "app/month_close_dialog.h"
#include "company_window.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QLabel>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>

namespace kalmora::test {
namespace {

using app::MessageWindow;
using app::MonthCloseDialog;

class MonthCloseTest : public CompanyWindowTest
{
protected:
    /// Presses F6 in the window and runs `work` on the view it opens, which is closed
    /// afterwards (Esc) should `work` leave it open. Whether a view opened.
    bool withView(const std::function<void(MonthCloseDialog &)> &work)
    {
        bool opened = false;
        QTimer::singleShot(0, window.get(), [&] {
            auto *view = qobject_cast<MonthCloseDialog *>(QApplication::activeModalWidget());
            if (!view)
                return;
            opened = true;
            EXPECT_TRUE(QTest::qWaitForWindowActive(view));
            work(*view);
            if (view->isVisible())
                QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
        });
        press(Qt::Key_F6);
        return opened;
    }
    static void key(MonthCloseDialog &view, Qt::Key key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.windowHandle(), key, modifiers);
    }
    static QTableWidget &grid(MonthCloseDialog &view)
    {
        return *view.findChild<QTableWidget *>(QStringLiteral("grid"));
    }
    static QString label(MonthCloseDialog &view, const char *name)
    {
        return view.findChild<QLabel *>(QString::fromLatin1(name))->text();
    }
    static std::string iso(const QDate &day) { return day.toString(Qt::ISODate).toStdString(); }
};

// Guards against F6 opening an empty view, or failing, before a company is connected.
TEST_F(MonthCloseTest, BeforeTheCompanyF6OnlySaysToChooseItFirst)
{
    EXPECT_FALSE(withView([](MonthCloseDialog &) {}));
    EXPECT_EQ(shown(MessageWindow::PlainMessage),
              QStringList{QStringLiteral("Seleccione primero la compañía.")});
    EXPECT_TRUE(window->isVisible());
    // Where a user finds F6 without the manual.
    EXPECT_TRUE(find("EFecIni")->toolTip().startsWith(QStringLiteral("F6: ")));
    EXPECT_TRUE(find("Pto")->toolTip().startsWith(QStringLiteral("F6: ")));
}

// Guards against a view whose cells are not the database's days and points, an Esc that
// closes the window as well, a month that does not change, Enter that does not hand its day
// and point to the window, and a copy that is not the status command's columns.
TEST_F(MonthCloseTest, EnterHandsTheDayAndPointToF2)
{
    connect();
    const QDate today = QDate::currentDate();
    auto *picker = find<QDateEdit>("EFecIni");
    picker->setDate(QDate(today.year(), today.month(), 1));

    // Esc closes the view only.
    EXPECT_TRUE(withView([&](MonthCloseDialog &view) {
        EXPECT_EQ(view.windowTitle(), QStringLiteral("Cierre del mes"));
        EXPECT_TRUE(label(view, "caption").startsWith(QStringLiteral("F6: Cierre del mes.")));
        QTableWidget &cells = grid(view);
        ASSERT_EQ(cells.rowCount(), today.daysInMonth());
        ASSERT_EQ(cells.columnCount(), 4);
        EXPECT_EQ(cells.horizontalHeaderItem(1)->text().section(QLatin1Char('\n'), 0, 0),
                  QStringLiteral("Tienda D'Angelo (2)"));
        // The first point's column: "·" exactly on the days without cash sales.
        const std::vector<std::string> sold = rowsOf(
            "select extract(day from fact_fecha) from facturas where ptvt_id = 1 and terc_nit "
            "<> '900555111' and extract(month from fact_fecha) = " +
            std::to_string(today.month()) +
            " and extract(year from fact_fecha) = " + std::to_string(today.year()) + " group by 1");
        for (int row = 0; row < cells.rowCount(); ++row) {
            const bool sales =
                std::find(sold.begin(), sold.end(), std::to_string(row + 1)) != sold.end();
            EXPECT_EQ(cells.item(row, 0)->text(), sales ? QStringLiteral("○") : QStringLiteral("·"))
                << row + 1;
        }
        EXPECT_EQ(cells.currentRow(), 0);
        EXPECT_EQ(cells.currentColumn(), 0);
        for (int d = 1; d < today.day(); ++d)
            key(view, Qt::Key_Down);
        key(view, Qt::Key_Right);
        const std::string count = rowsOf(
            "select count(*) from facturas where ptvt_id = 2 and terc_nit <> '900555111' and "
            "fact_fecha = '" +
            iso(today) + "'")[0];
        const std::string amount =
            rowsOf("select cast(sum(faiv_base + faiv_iva) as varchar(20)) from facturas_iva d join "
                   "facturas f on f.fact_id = "
                   "d.fact_id where ptvt_id = 2 and terc_nit <> '900555111' and fact_fecha = '" +
                   iso(today) + "'")[0];
        EXPECT_EQ(label(view, "detail").toStdString(),
                  iso(today) + " Tienda D'Angelo (2): por contabilizar; " + count +
                      " facturas de contado por " + amount + ", 0 contabilizadas, " + count +
                      " por contabilizar por " + amount + ".");
    }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(picker->date(), QDate(today.year(), today.month(), 1));

    // Enter on today's cell of the second point, then F2.
    EXPECT_TRUE(withView([&](MonthCloseDialog &view) {
        for (int d = 1; d < today.day(); ++d)
            key(view, Qt::Key_Down);
        key(view, Qt::Key_Right);
        key(view, Qt::Key_Return);
        EXPECT_FALSE(view.isVisible());
    }));
    EXPECT_EQ(picker->date(), today);
    EXPECT_EQ(find<widgets::LookupBox>("Pto")->text(), QStringLiteral("Tienda D'Angelo"));
    press(Qt::Key_F2);
    EXPECT_EQ(shown(MessageWindow::PlainMessage).value(0),
              QStringLiteral("Comprobante contable correctamente generado."));
    EXPECT_EQ(rowsOf("select comp_estado from comprobantes where ptvt_id = 2 and comp_fecha = '" +
                     iso(today) + "'"),
              std::vector<std::string>{"D"});

    // Opened again on the window's day and point, posted now; the months around; Ctrl+C.
    EXPECT_TRUE(withView([&](MonthCloseDialog &view) {
        QTableWidget &cells = grid(view);
        EXPECT_EQ(cells.currentRow(), today.day() - 1);
        EXPECT_EQ(cells.currentColumn(), 1);
        EXPECT_EQ(cells.currentItem()->text(), QStringLiteral("✓"));
        EXPECT_TRUE(label(view, "detail").contains(QStringLiteral(": contabilizado; ")));

        key(view, Qt::Key_C, Qt::ControlModifier);
        const QStringList rows =
            QApplication::clipboard()->text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_EQ(rows.size(), today.daysInMonth() * 4 + 1);
        QStringList columns;
        for (const std::string &column : posting::statusColumns())
            columns << QString::fromStdString(column);
        EXPECT_EQ(rows[0], columns.join(QLatin1Char('\t')));
        const QStringList posted = rows[(today.day() - 1) * 4 + 2].split(QLatin1Char('\t'));
        ASSERT_EQ(posted.size(), columns.size());
        EXPECT_EQ(posted[0], today.toString(Qt::ISODate));
        EXPECT_EQ(posted[2], QStringLiteral("Tienda D'Angelo"));
        EXPECT_EQ(posted[3], QStringLiteral("posted"));

        key(view, Qt::Key_PageDown);
        EXPECT_EQ(view.month(), QDate(today.year(), today.month(), 1).addMonths(1));
        EXPECT_EQ(grid(view).rowCount(), view.month().daysInMonth());
        key(view, Qt::Key_PageUp);
        key(view, Qt::Key_PageUp);
        EXPECT_EQ(view.month(), QDate(today.year(), today.month(), 1).addMonths(-1));
        // The demo's days are today and the two before it.
        if (today.day() > 2) {
            EXPECT_EQ(label(view, "totals"),
                      QStringLiteral("Quedan por contabilizar en el mes 0 facturas por 0.00."));
        }
    }));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(picker->date(), today);
}

} // namespace
} // namespace kalmora::test
