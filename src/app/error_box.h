// SPDX-License-Identifier: Apache-2.0
#pragma once
// The error box: the platform's message box with the stop icon and one OK button, whose
// Ctrl+C copies its text as every message window of the system does (message_copy.h).

#include <QMessageBox>
#include <QString>

namespace kalmora::app {

class ErrorBox final : public QMessageBox
{
    Q_OBJECT
public:
    /// The box for `text` (shown as it is), owned by `parent`.
    ErrorBox(const QString &text, QWidget *parent);

    /// What Ctrl+C puts on the clipboard.
    QString clipboardText() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace kalmora::app
