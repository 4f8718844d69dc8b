// SPDX-License-Identifier: Apache-2.0
// The program's window driven from inside, for the stop tests (stop_test.cpp): it logs in to
// company DEMO of the installation's first server with KALMORA_STOP_USER and
// KALMORA_STOP_PASSWORD, then with "box" presses F2 with no point chosen (a message box
// without a parent opens), or with "post" chooses the first point and presses F2 (the posting
// goes to the server). Just before F2 it creates the file KALMORA_STOP_MARK; with "connect",
// just before it leaves the company field, which connects.
#include "app/window_program.h"

#include <QApplication>
#include <QFile>
#include <QTest>
#include <QTimer>
#include <QWidget>

namespace {

QWidget *mainWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("fbrenvaldo") && widget->isVisible())
            return widget;
    return nullptr;
}

/// Types `text` one key a character into the window's focused control.
void type(QWidget *window, const QString &text)
{
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window->windowHandle(),
                            Qt::Key(character.toUpper().unicode()), QString(character),
                            Qt::NoModifier);
}

void drive(const QString &mode)
{
    QWidget *window = mainWindow();
    if (!window || !window->isActiveWindow()) {
        if (window)
            window->activateWindow();
        QTimer::singleShot(50, [mode] { drive(mode); });
        return;
    }
    window->findChild<QWidget *>(QStringLiteral("Tusua"))->setFocus();
    type(window, qEnvironmentVariable("KALMORA_STOP_USER"));
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    type(window, qEnvironmentVariable("KALMORA_STOP_PASSWORD"));
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
    type(window, QStringLiteral("DEMO"));
    const auto markStep = [] {
        QFile mark(qEnvironmentVariable("KALMORA_STOP_MARK"));
        if (mark.open(QIODevice::WriteOnly))
            mark.close();
    };
    if (mode == QStringLiteral("connect"))
        markStep();
    QTest::keyClick(window->windowHandle(), Qt::Key_Tab); // leaves Cia: the connect step
    if (mode == QStringLiteral("connect"))
        return;
    if (mode == QStringLiteral("post")) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        type(window, QStringLiteral("Alm"));
    }
    markStep();
    QTest::keyClick(window->windowHandle(), Qt::Key_F2);
}

} // namespace

int main(int argc, char **argv)
{
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    return kalmora::app::runWindowProgram(
        argc, argv, [mode](QApplication &) { QTimer::singleShot(0, [mode] { drive(mode); }); });
}
