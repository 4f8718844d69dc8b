// SPDX-License-Identifier: Apache-2.0
#include "app/message_copy.h"

#include "core/errors.h"
#include "grids/failure_report.h"

#include <QApplication>
#include <QClipboard>

namespace kalmora::app {

namespace {

ClipboardWriter clipboardWriter;

bool writeSystemClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return false;
    clipboard->setText(text);
    // The platform gives no status: reading back tells whether the text got there.
    return clipboard->text() == text;
}

} // namespace

QString messageCopyText(const QString &caption, const QString &message, const QStringList &buttons)
{
    const QString rule(27, QLatin1Char('-'));
    const QString end = QStringLiteral("\r\n");
    QString captions;
    for (const QString &button : buttons)
        captions += QString(button).remove(QLatin1Char('&')) + QStringLiteral("   ");
    return rule + end + caption + end + rule + end + message + end + rule + end + captions + end +
           rule + end;
}

bool takeCopyKey(const QKeyEvent &event, const QString &copy)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() != Qt::Key_C || modifiers != Qt::ControlModifier)
        return false;
    QApplication::beep();
    // Shown over the window, which stays open. Not raised: unwinding through Qt's delivery of
    // the key press is not safe.
    if (!(clipboardWriter ? clipboardWriter(copy) : writeSystemClipboard(copy)))
        grids::reportFailure(std::make_exception_ptr(core::Exception("Cannot open clipboard")));
    return true;
}

void setMessageClipboardWriter(ClipboardWriter writer)
{
    clipboardWriter = std::move(writer);
}

} // namespace kalmora::app
