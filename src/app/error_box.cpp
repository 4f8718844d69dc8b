// SPDX-License-Identifier: Apache-2.0
#include "app/error_box.h"

#include "app/application_title.h"
#include "app/message_copy.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace kalmora::app {

ErrorBox::ErrorBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::Critical, applicationTitle(), text, QMessageBox::Ok, parent)
{
    setTextFormat(Qt::PlainText);
}

QString ErrorBox::clipboardText() const
{
    QStringList captions;
    for (const QAbstractButton *shown : buttons())
        captions << shown->text();
    return messageCopyText(windowTitle(), text(), captions);
}

void ErrorBox::keyPressEvent(QKeyEvent *event)
{
    // The platform's box does not copy on every platform: it copies as the system's own message
    // windows do.
    if (!takeCopyKey(*event, clipboardText()))
        QMessageBox::keyPressEvent(event);
}

} // namespace kalmora::app
