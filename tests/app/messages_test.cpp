// SPDX-License-Identifier: Apache-2.0
// How messages and failures reach the user: the failure display
// behind every event handler, the plain message dialog's layout, keys and clipboard copy, and
// the confirmation dialog built the same way.
#include "core/errors.h"
#include "grids/confirmation.h"
#include "app/application.h"
#include "app/error_box.h"
#include "app/failure_display.h"
#include "app/message_dialog.h"
#include "app/message_seam.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

using kalmora::app::ErrorBox;
using kalmora::app::MessageDialog;
using kalmora::app::MessageRecorder;
using kalmora::app::MessageWindow;
using kalmora::app::ShownMessage;

// Caption every plain message dialog is expected to carry. It is also the header line of the
// clipboard texts below.
const QString kTitle = QStringLiteral("Contabilización ventas POS");

// Guards against a failure in a handler stopping the event loop, showing the wrong text, or
// a silent abort being shown.
TEST(FailureDisplay, FailuresEscapingHandlersAreShownAndTheLoopGoesOn)
{
    // Each posted User+kind event fails differently inside event(). Kinds 1 and 3 throw errors
    // that should be shown, kind 2 throws a silent abort, and kind 4 returns normally to prove
    // that delivery went on after the throws.
    struct Throwing : QObject
    {
        std::vector<int> handled;
        bool event(QEvent *event) override
        {
            // Turns the posted type back into its number, e.g. QEvent::User + 3 gives 3.
            const int kind = int(event->type()) - QEvent::User;
            // Recorded before the switch, so `handled` lists every event that reached the handler,
            // including those that then threw.
            handled.push_back(kind);
            switch (kind) {
            case 1:
                throw kalmora::core::EDatabaseError("CPuntos: Cannot perform this operation on a "
                                                    "closed dataset");
            case 2:
                throw kalmora::core::EAbort();
            case 3:
                throw std::runtime_error("std::bad_alloc");
            default:
                return true;
            }
        }
    } receiver;
    // Captures the messages raised while the events run, read back through shown().
    MessageRecorder recorder;
    // The four events only queue here; they are delivered by the single processEvents call below,
    // in posting order.
    for (int kind = 1; kind <= 4; ++kind)
        QCoreApplication::postEvent(&receiver, new QEvent(QEvent::Type(QEvent::User + kind)));
    QCoreApplication::processEvents();

    // All four handled in order shows that throws from events 1 to 3 did not stop delivery of the
    // later ones.
    EXPECT_EQ(receiver.handled, (std::vector<int>{1, 2, 3, 4}));
    // Only two boxes appear because the EAbort is silent. Each shown text gains a final period:
    // "...closed dataset" becomes "...closed dataset.".
    EXPECT_EQ(recorder.shown(),
              (std::vector<ShownMessage>{
                  {MessageWindow::ErrorBox,
                   QStringLiteral("CPuntos: Cannot perform this operation on a closed dataset.")},
                  {MessageWindow::ErrorBox, QStringLiteral("std::bad_alloc.")}}));
}

// Per-font base units that turn dialog-unit sizes into pixels: the average character width and the
// line height.
struct DialogUnits
{
    int averageWidth;
    int height;
};

DialogUnits unitsOf(const QFont &font)
{
    const QFontMetrics metrics(font);
    // The average width is the advance of the 52 letters, integer-divided by 52; e.g. 364 px gives
    // 7.
    return {metrics.horizontalAdvance(
                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) /
                52,
            metrics.height()};
}

/// The width of one line of text.
int advance(const QFont &font, const QString &text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

// Rounds halves upward: 2.5 gives 3, and -2.5 gives -2.
int rounded(double value)
{
    return int(std::floor(value + 0.5));
}

/// Checks the dialog's layout for a text block of `block` (width and height).
void expectLayout(const MessageDialog &dialog, QSize block)
{
    const DialogUnits units = unitsOf(dialog.font());
    // Horizontal units are quarters of the average width and vertical units are eighths of the
    // height. With width 7 and height 16: margin 14, top 16, spacing 20, button height 28, and
    // button width max(88, advance of "OK" + 8).
    const int margin = rounded(8.0 * units.averageWidth / 4);
    const int top = rounded(8.0 * units.height / 8);
    const int spacing = rounded(10.0 * units.height / 8);
    const int buttonHeight = rounded(14.0 * units.height / 8);
    const int buttonWidth =
        std::max(rounded(50.0 * units.averageWidth / 4),
                 QFontMetrics(dialog.font()).horizontalAdvance(QStringLiteral("OK")) + 8);
    // Width is the wider of the text and the button, plus both margins. Height stacks top, text,
    // spacing, button and top. E.g. a 30x16 block with an 88 px button and margin 14 gives 116x96.
    const QSize client(std::max(block.width(), buttonWidth) + 2 * margin,
                       block.height() + buttonHeight + spacing + 2 * top);

    EXPECT_EQ(dialog.size(), client);
    // Minimum and maximum equal to the size mean the dialog cannot be resized.
    EXPECT_EQ(dialog.minimumSize(), client); // a fixed frame
    EXPECT_EQ(dialog.maximumSize(), client);
    EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("Message"))->geometry(),
              QRect(QPoint(margin, top), block));
    auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OK"));
    // The button is centred across the client, e.g. (116 - 88) / 2 = 14, and sits one spacing
    // below the text.
    EXPECT_EQ(ok->geometry(), QRect((client.width() - buttonWidth) / 2,
                                    block.height() + top + spacing, buttonWidth, buttonHeight));
    EXPECT_EQ(ok->text(), QStringLiteral("OK"));
    // Being the default button lets Enter press it.
    EXPECT_TRUE(ok->isDefault());

    // The dialog is centred on the primary screen, with integer division for odd remainders.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(dialog.pos(), QPoint((screen.width() - client.width()) / 2,
                                   (screen.height() - client.height()) / 2));
    EXPECT_EQ(dialog.windowTitle(), kTitle);
}

// Guards against a dialog narrower than its button, lines not broken at a carriage return,
// or a long message not wrapped at half the screen width.
TEST(MessageDialog, LayoutFollowsTheTextAndTheFontUnits)
{
    {
        SCOPED_TRACE("shorter than the button");
        // "Hola" is narrower than the button, so the client width comes from the button, not the
        // text.
        MessageDialog dialog(QStringLiteral("Hola"));
        expectLayout(dialog, QSize(advance(dialog.font(), QStringLiteral("Hola")),
                                   QFontMetrics(dialog.font()).height()));
    }
    {
        SCOPED_TRACE("two lines joined by a carriage return");
        const QString first =
            QStringLiteral("Se presentaron los siguientes errores en la contabilización:");
        const QString second = QStringLiteral("Verifique la definición de la interfaz relacionada");
        // The '\r' breaks the text into two lines. The block is as wide as the longer line and two
        // line heights high.
        MessageDialog dialog(first + QLatin1Char('\r') + second);
        const QSize block(std::max(advance(dialog.font(), first), advance(dialog.font(), second)),
                          2 * QFontMetrics(dialog.font()).height());
        expectLayout(dialog, block);
    }
    {
        SCOPED_TRACE("longer than half the screen");
        QString text;
        // Twelve copies of the sentence; trimmed() below drops the last trailing space.
        for (int i = 0; i < 12; ++i)
            text += QStringLiteral("Comprobante contable correctamente generado. ");
        MessageDialog dialog(text.trimmed());
        const QFontMetrics metrics(dialog.font());
        const int halfScreen = QGuiApplication::primaryScreen()->geometry().width() / 2;
        const QSize block = dialog.findChild<QWidget *>(QStringLiteral("Message"))->size();
        // Wrapping keeps the block within half the screen width.
        EXPECT_LE(block.width(), halfScreen);
        // The block must reach past half the screen minus the widest word, so lines are broken
        // only where the next word would not fit.
        EXPECT_GT(block.width(),
                  halfScreen - metrics.horizontalAdvance(QStringLiteral(" correctamente")));
        EXPECT_EQ(block.height() % metrics.height(), 0); // whole lines
        // There are at least as many lines as the unwrapped width divided by half the screen, plus
        // one, e.g. 1900 / 960 + 1 = 2.
        EXPECT_GE(block.height() / metrics.height(),
                  metrics.horizontalAdvance(text.trimmed()) / halfScreen + 1);
        expectLayout(dialog, block);
    }
}

// Guards against a way of closing that leaves the dialog open (Enter, Esc, Space on the
// button, a click, the close box).
TEST(MessageDialog, EveryWayOfAnsweringClosesIt)
{
    // Pairs an action with a name that is printed when that way leaves the dialog open.
    struct Way
    {
        const char *name;
        std::function<void(MessageDialog &)> act;
    };
    const Way ways[] = {
        {"Enter", [](MessageDialog &d) { QTest::keyClick(&d, Qt::Key_Return); }},
        {"Esc", [](MessageDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }},
        {"Space",
         [](MessageDialog &d) {
             // Space is sent to the button itself, since Space presses the focused button.
             QTest::keyClick(d.findChild<QPushButton *>(QStringLiteral("OK")), Qt::Key_Space);
         }},
        {"click",
         [](MessageDialog &d) {
             QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
         }},
        {"close box", [](MessageDialog &d) { d.close(); }},
    };
    // A fresh dialog for each way, so one way's close cannot hide another's failure.
    for (const Way &way : ways) {
        MessageDialog dialog(QStringLiteral("Comprobante contable correctamente generado."));
        dialog.show();
        // Waits until the window is exposed so that key and mouse events reach it.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        way.act(dialog);
        EXPECT_FALSE(dialog.isVisible()) << way.name;
    }
}

// Guards against a wrong clipboard text (lines, hyphens, spaces, line ends) and against a
// clipboard failure closing the dialog or going unreported.
TEST(MessageDialog, CtrlCCopiesTheDialogAsText)
{
    const QString message =
        QStringLiteral("Se presentaron los siguientes errores en la contabilización:\r"
                       "Verifique la definición de la interfaz relacionada");
    // The copy is a dashed rule, the title, a rule, the message with its '\r' kept, a rule, the
    // button caption followed by three spaces, and a rule. Each line ends in CRLF.
    const QString expected = QStringLiteral("---------------------------\r\n"
                                            "Contabilización ventas POS\r\n"
                                            "---------------------------\r\n") +
                             message +
                             QStringLiteral("\r\n---------------------------\r\n"
                                            "OK   \r\n"
                                            "---------------------------\r\n");
    MessageDialog dialog(message);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    // Created after show() so it holds only the message from the failed copy below.
    MessageRecorder recorder;

    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), expected);

    QString written;
    // Installs a writer that keeps the text and returns false; the dialog reports that as "Cannot
    // open clipboard.".
    MessageDialog::setClipboardWriter([&](const QString &text) {
        written = text;
        return false;
    });
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    // With Shift held the writer is not called, so `written` stays empty.
    EXPECT_EQ(written, QString()); // Ctrl+Shift+C is not the copy command
    QTest::keyClick(&dialog, Qt::Key_C, Qt::ControlModifier);
    // Clears the failing writer before the checks, so later copies do not use it.
    MessageDialog::setClipboardWriter({});
    EXPECT_EQ(written, expected);
    EXPECT_EQ(recorder.shown(),
              (std::vector<ShownMessage>{
                  {MessageWindow::ErrorBox, QStringLiteral("Cannot open clipboard.")}}));
    // A failed copy leaves the dialog open.
    EXPECT_TRUE(dialog.isVisible());
}

// Guards the error box's Ctrl+C, which copied nothing on the real display (the platform's box
// copies only on some platforms): the same text as the message dialogs', and a clipboard that
// cannot be opened told in a second box while the first stays open.
TEST(ErrorBox, CtrlCCopiesLikeTheMessageDialogs)
{
    ErrorBox box(QStringLiteral("1-2 is not a valid BCD value."), nullptr);
    box.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
    MessageRecorder recorder;
    // Clearing first keeps text left over from an earlier test from passing the check.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("---------------------------\r\n"
                             "Contabilización ventas POS\r\n"
                             "---------------------------\r\n"
                             "1-2 is not a valid BCD value.\r\n"
                             "---------------------------\r\n"
                             "OK   \r\n"
                             "---------------------------\r\n"));
    // The error box copies through MessageDialog's writer, so the same override makes its copy
    // fail.
    MessageDialog::setClipboardWriter([](const QString &) { return false; });
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    MessageDialog::setClipboardWriter({});
    EXPECT_EQ(recorder.shown(),
              (std::vector<ShownMessage>{
                  {MessageWindow::ErrorBox, QStringLiteral("Cannot open clipboard.")}}));
    EXPECT_TRUE(box.isVisible());
}

// Guards the confirmation dialog's look: caption "Confirm", the question icon at the margins,
// the text right of it in a block at least as high as the icon, and "OK" and "Cancel" of one
// width side by side, centred under it; the plain dialog's units, frame and place.
TEST(ConfirmationDialog, LayoutAddsTheIconAndTwoButtons)
{
    // One line and four '\r'-separated lines, so the block height is tried on both sides of the 32
    // px icon.
    const QString lines[] = {QStringLiteral("Delete record?"),
                             QStringLiteral("Delete record?\rfirst line\rsecond line\rthird")};
    for (const QString &text : lines) {
        SCOPED_TRACE(text.toStdString());
        MessageDialog dialog(MessageDialog::Kind::Confirmation, text);
        const DialogUnits units = unitsOf(dialog.font());
        const int margin = rounded(8.0 * units.averageWidth / 4);
        const int top = rounded(8.0 * units.height / 8);
        // `across` is the gap from the icon to the text, `down` the gap above the buttons, and
        // `between` the gap between the buttons. With width 7 and height 16 these are 18, 20 and
        // 7.
        const int across = rounded(10.0 * units.averageWidth / 4);
        const int down = rounded(10.0 * units.height / 8);
        const int between = rounded(4.0 * units.averageWidth / 4);
        const int buttonHeight = rounded(14.0 * units.height / 8);
        // The width comes from "Cancel", the longer caption, and both buttons share it.
        const int buttonWidth =
            std::max(rounded(50.0 * units.averageWidth / 4),
                     QFontMetrics(dialog.font()).horizontalAdvance(QStringLiteral("Cancel")) + 8);
        int textWidth = 0;
        const QStringList textLines = text.split(QLatin1Char('\r'));
        for (const QString &line : textLines)
            textWidth = std::max(textWidth, advance(dialog.font(), line));
        const int textHeight = int(textLines.size()) * units.height;
        // The text block never drops below the 32 px icon height; four lines of 16 px give 64.
        const int block = std::max(textHeight, 32);
        const int pair = 2 * buttonWidth + between;
        // E.g. width 7, height 16 and a 100 px single line: pair 183, so width max(150, 183) + 28
        // = 211. Height is 32 + 28 + 20 + 32 = 112.
        const QSize client(std::max(32 + across + textWidth, pair) + 2 * margin,
                           block + buttonHeight + down + 2 * top);

        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Confirm"));
        EXPECT_EQ(dialog.size(), client);
        EXPECT_EQ(dialog.minimumSize(), client);
        EXPECT_EQ(dialog.maximumSize(), client);
        auto *icon = dialog.findChild<QLabel *>(QStringLiteral("Icon"));
        ASSERT_NE(icon, nullptr);
        EXPECT_EQ(icon->geometry(), QRect(margin, top, 32, 32));
        // The icon's pixels must equal the style's question icon drawn at 32x32.
        EXPECT_EQ(
            icon->pixmap().toImage(),
            dialog.style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32).toImage());
        EXPECT_EQ(dialog.findChild<QWidget *>(QStringLiteral("Message"))->geometry(),
                  QRect(margin + 32 + across, top, textWidth, textHeight));
        auto *ok = dialog.findChild<QPushButton *>(QStringLiteral("OK"));
        auto *cancel = dialog.findChild<QPushButton *>(QStringLiteral("Cancel"));
        // The button pair is centred, e.g. (211 - 183) / 2 = 14.
        const int left = (client.width() - pair) / 2;
        const int buttonTop = block + top + down;
        EXPECT_EQ(ok->geometry(), QRect(left, buttonTop, buttonWidth, buttonHeight));
        EXPECT_EQ(cancel->geometry(),
                  QRect(left + buttonWidth + between, buttonTop, buttonWidth, buttonHeight));
        EXPECT_EQ(ok->text(), QStringLiteral("OK"));
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_FALSE(cancel->isDefault());

        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        EXPECT_EQ(dialog.pos(), QPoint((screen.width() - client.width()) / 2,
                                       (screen.height() - client.height()) / 2));
        // In the copy's button line, each caption is followed by three spaces.
        EXPECT_TRUE(dialog.clipboardText().endsWith(
            QStringLiteral("OK   Cancel   \r\n---------------------------\r\n")));
    }
}

// Guards the answers: only Enter and "OK" confirm; Esc, "Cancel" and the close box answer
// "Cancel"; ask() returns the answer of the dialog it ran.
TEST(ConfirmationDialog, OnlyOkConfirms)
{
    struct Way
    {
        const char *name;
        std::function<void(MessageDialog &)> act;
        // Whether this way should leave the dialog accepted.
        bool ok;
    };
    const Way ways[] = {
        {"Enter", [](MessageDialog &d) { QTest::keyClick(&d, Qt::Key_Return); }, true},
        {"click OK",
         [](MessageDialog &d) {
             QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("OK")), Qt::LeftButton);
         },
         true},
        {"Esc", [](MessageDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"click Cancel",
         [](MessageDialog &d) {
             QTest::mouseClick(d.findChild<QPushButton *>(QStringLiteral("Cancel")),
                               Qt::LeftButton);
         },
         false},
        {"close box", [](MessageDialog &d) { d.close(); }, false},
    };
    for (const Way &way : ways) {
        MessageDialog dialog(MessageDialog::Kind::Confirmation, QStringLiteral("Delete record?"));
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        way.act(dialog);
        EXPECT_FALSE(dialog.isVisible()) << way.name;
        // Only Enter and a click on OK end with Accepted; every other way must give a different
        // result.
        EXPECT_EQ(dialog.result() == QDialog::Accepted, way.ok) << way.name;
    }

    // ask() blocks in its own modal loop, so a timer started beforehand has to answer it.
    for (const auto &[key, ok] : {std::pair{Qt::Key_Return, true}, {Qt::Key_Escape, false}}) {
        // Answers the dialog once it runs.
        QTimer answer;
        // The key is copied by an init-capture because C++17 lambdas cannot capture a structured
        // binding directly.
        QObject::connect(&answer, &QTimer::timeout, [&answer, key = key] {
            // Polls every 10 ms until the modal dialog is up, then stops first so the key is sent
            // only once.
            if (QWidget *modal = QApplication::activeModalWidget()) {
                answer.stop();
                QTest::keyClick(modal, key);
            }
        });
        answer.start(10);
        // ask() returns true for Return and false for Escape.
        EXPECT_EQ(MessageDialog::ask(QStringLiteral("Delete record?")), ok) << key;
    }
}

// Guards the application's seam: the grids' questions reach the confirmation window, which a
// recorder answers "Cancel" unless told "OK".
TEST(ConfirmationDialog, GridsAskThroughTheMessageSeam)
{
    MessageRecorder recorder;
    // Without setConfirmAnswer the recorder answers Cancel, so confirm() returns false.
    EXPECT_FALSE(kalmora::grids::confirm(QStringLiteral("Delete record?")));
    recorder.setConfirmAnswer(true);
    EXPECT_TRUE(kalmora::grids::confirm(QStringLiteral("Delete record?")));
    // Both questions are recorded as confirmation windows, whatever the answer.
    EXPECT_EQ(recorder.shown(),
              (std::vector<ShownMessage>{
                  {MessageWindow::Confirmation, QStringLiteral("Delete record?")},
                  {MessageWindow::Confirmation, QStringLiteral("Delete record?")}}));
}

} // namespace
