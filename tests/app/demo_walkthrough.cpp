// SPDX-License-Identifier: Apache-2.0
// Drives the program's window on the demo installation (scripts/run-demo.sh --prepare) as a
// user would, and saves a picture of the whole screen at each step into the folder given as
// the first argument: the login typed, the point-of-sale list open, the rates panel open, the
// message of a failed posting, and its error rows. Not a test: a way to look at the window on a
// real display (Xvfb).
#include "data/execute_statement.h"
#include "data/sql_connection.h"
#include "company/data_module.h"
#include "grids/db_grid_eh.h"
#include "grids/find_dialog.h"
#include "widgets/lookup_box.h"
#include "app/main_window.h"
#include "app/month_close_dialog.h"
#include "window_tool.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstdlib>

namespace {

void typeText(QWindow *window, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key(character.toUpper().unicode()),
                            QString(character), Qt::NoModifier);
}

/// Saves the whole screen, or only `area` of it when given.
void saveScreen(const QDir &folder, const char *name, const QRect &area = {})
{
    QTest::qWait(300);
    QGuiApplication::primaryScreen()
        ->grabWindow(0, area.x(), area.y(), area.isValid() ? area.width() : -1,
                     area.isValid() ? area.height() : -1)
        .save(folder.filePath(QString::fromLatin1(name)));
    std::printf("%s\n", qPrintable(folder.filePath(QString::fromLatin1(name))));
}

/// The month's states on a company just made (it reads day texts year first): every day but the two
/// newest posted for the first three points (the fourth lacks its accounts), one of them reversed,
/// one invoice of a posted day unmarked, and yesterday's posting of the third point left without
/// its completion.
void makeMonthStates(kalmora::data::TSQLConnection &connection)
{
    kalmora::test::executeStatement(
        connection,
        "execute block as declare d date; declare p integer; declare pref varchar(4); "
        "declare nit varchar(20); declare inv integer; declare ver char(1); declare idc "
        "integer; declare err integer; begin "
        "for select distinct fact_fecha from facturas where fact_fecha < current_date - 1 "
        "into :d do "
        "for select p.ptvt_id, p.pref_pre, coalesce((select first 1 "
        "nullif(trim(a.auto_nitcontado), '') from autorizaciones a where a.pref_pre = "
        "p.pref_pre), '222222222222'), (select max(i.inve_id) from interfaz_ventas i where "
        "i.tido_cod = 31 and i.pref_pre = p.pref_pre) from punto_venta p where p.ptvt_id < 4 "
        "into :p, :pref, :nit, :inv do begin "
        "select ver, idc, error from contabil_facturas_contado(cast(:d as varchar(10)), "
        ":nit, :pref, :p, :inv) into :ver, :idc, :err; "
        "if (idc > 0) then execute procedure contabiliza_pendiente(:idc); end "
        "d = current_date - 1; "
        "select first 1 ver, idc, error from contabil_facturas_contado(cast(:d as varchar(10)), "
        "'222222222222', (select pref_pre from punto_venta where ptvt_id = 3), 3, (select "
        "max(i.inve_id) from interfaz_ventas i where i.tido_cod = 31 and i.pref_pre = (select "
        "pref_pre from punto_venta where ptvt_id = 3))) into :ver, :idc, :err; "
        "select first 1 idc from revierte_contado((select comp_id from comprobantes where "
        "comp_origen = 'FACTURAS CONTADO' and ptvt_id = 2 and comp_fecha = current_date - 6)) "
        "into :idc; "
        "update facturas set comp_id = null where fact_id = (select min(fact_id) from facturas "
        "where fact_fecha = current_date - 3 and ptvt_id = 1 and comp_id is not null); end");
}

} // namespace

int main(int argc, char **argv)
{
    kalmora::test::WindowTool tool(argc, argv);
    const QDir &folder = tool.folder;
    kalmora::app::Tfbrenvaldo &window = tool.window;
    // A window left open (an unexpected error box) must not keep the walk going for ever.
    QTimer::singleShot(120000, [] {
        std::fputs("demo walkthrough: stuck, stopped\n", stderr);
        std::_Exit(2);
    });
    QTimer::singleShot(500, [&] {
        QWindow *handle = window.windowHandle();
        auto tab = [&] { QTest::keyClick(handle, Qt::Key_Tab); };
        tab();
        typeText(handle, QStringLiteral("SYSDBA"));
        tab();
        typeText(handle, QStringLiteral("demo"));
        tab();
        typeText(handle, QStringLiteral("01"));
        saveScreen(folder, "1-login.png");
        tab(); // leaves the company box: connects
        tab(); // to the point of sale
        saveScreen(folder, "2-connected.png");

        auto *box = window.findChild<kalmora::widgets::LookupBox *>(QStringLiteral("Pto"));
        QTest::mouseClick(box, Qt::LeftButton);
        QTest::keyClick(handle, Qt::Key_Down);
        QTest::keyClick(handle, Qt::Key_Down);
        saveScreen(folder, "3-list-open.png");
        QTest::keyClick(handle, Qt::Key_Escape);

        typeText(handle, QStringLiteral("fer"));
        // The message of the failed posting: pictured, then answered with Enter.
        QTimer::singleShot(500, [&] {
            saveScreen(folder, "4-message.png");
            if (QWidget *dialog = QApplication::activeModalWidget())
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });
        QTest::keyClick(handle, Qt::Key_F2);
        // The window alone, with its frame: the README's picture.
        saveScreen(folder, "5-failed-posting.png",
                   window.geometry().marginsAdded(window.windowHandle()->frameMargins()));
        // The find dialog over the error list, after a search for "cuenta".
        auto *errors = window.findChild<kalmora::grids::DBGridEh *>(QStringLiteral("DBGridEh1"));
        QTest::mouseClick(errors->viewport(), Qt::LeftButton, {}, errors->cellRect(0, 0).center());
        QTimer::singleShot(300, [&] {
            auto *dialog =
                qobject_cast<kalmora::grids::TDBGridEhFindDlg *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            QTest::keyClicks(dialog->cbText->lineEdit(), QStringLiteral("cuenta"));
            QTest::keyClick(dialog->cbText->lineEdit(), Qt::Key_Return);
            saveScreen(folder, "5b-find-dialog.png");
            dialog->reject();
        });
        QTest::keyClick(errors, Qt::Key_F, Qt::ControlModifier);

        // The month's close of company 02, then back to 01.
        auto *company = window.findChild<QLineEdit *>(QStringLiteral("Cia"));
        const auto connectTo = [&](const QString &code) {
            company->setFocus();
            company->selectAll();
            typeText(handle, code);
            tab();
        };
        const QString server =
            window.findChild<QComboBox *>(QStringLiteral("Servidor"))->currentText();
        const bool made = !QFile::exists(server + QStringLiteral("/datos/02/kalmora.fdb"));
        if (made)
            QProcess::execute(QStringLiteral(KALMORA_SOURCE_DIR "/db/make-company"),
                              {server, QStringLiteral("02"), QStringLiteral("--invoices"),
                               QStringLiteral("4"), QStringLiteral("--days"), QStringLiteral("12"),
                               QStringLiteral("--date-order"), QStringLiteral("YMD")});
        connectTo(QStringLiteral("02"));
        if (made)
            makeMonthStates(window.dataModule().Kalmora);
        window.findChild<QDateEdit *>(QStringLiteral("EFecIni"))
            ->setDate(QDate::currentDate().addDays(-3));
        QTimer::singleShot(500, [&] {
            if (auto *view = qobject_cast<kalmora::app::MonthCloseDialog *>(
                    QApplication::activeModalWidget())) {
                // The first point's cell of the day: the inconsistent one, in words below.
                QTest::keyClick(view->windowHandle(), Qt::Key_Home);
                saveScreen(folder, "5c-month-close.png",
                           view->geometry().marginsAdded(view->windowHandle()->frameMargins()));
                QTest::keyClick(view->windowHandle(), Qt::Key_Escape);
            }
        });
        QTest::keyClick(handle, Qt::Key_F6);
        connectTo(QStringLiteral("01"));

        // The day's rates, opened on their three default rows; quitting drops them unsaved.
        QTest::keyClick(handle, Qt::Key_F5);
        const QRect windowArea =
            window.geometry().marginsAdded(window.windowHandle()->frameMargins());
        saveScreen(folder, "6-rates-panel.png", windowArea);
        // The calendar of a date cell: the first row's "F.Desde", clicked twice, Alt+Down.
        auto *rates = window.findChild<kalmora::grids::DBGridEh *>(QStringLiteral("DBGridEh2"));
        QTest::mouseClick(rates->viewport(), Qt::LeftButton, {}, rates->cellRect(0, 0).center());
        QTest::mouseClick(rates->viewport(), Qt::LeftButton, {}, rates->cellRect(0, 0).center());
        QTest::keyClick(handle, Qt::Key_Down, Qt::AltModifier);
        saveScreen(folder, "7-rates-calendar.png", windowArea.adjusted(0, 0, 0, 120));
        QApplication::quit();
    });
    return kalmora::app::Application::exec();
}
