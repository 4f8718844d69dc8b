// SPDX-License-Identifier: Apache-2.0
#pragma once
// What Ctrl+C in a message window puts on the clipboard, one form for the plain message
// dialog, the confirmation dialog and the error box: caption, message and button captions
// between lines of hyphens, every line ended by a carriage return and a line feed.

#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <functional>

namespace kalmora::app {

/// The copy of a message window: `buttons` are the buttons' captions, "&" included.
QString messageCopyText(const QString &caption, const QString &message, const QStringList &buttons);

/// Takes Ctrl+C (with no other modifier): sounds the beep, puts `copy` on the clipboard and
/// returns true; false for any other key. A clipboard that cannot be opened is the failure
/// "Cannot open clipboard", shown over the window (grids/failure_report.h).
bool takeCopyKey(const QKeyEvent &event, const QString &copy);

/// Puts text on the clipboard; false when the clipboard cannot be opened.
using ClipboardWriter = std::function<bool(const QString &)>;
/// Replaces the clipboard of every message window (tests); an empty writer restores the
/// system clipboard.
void setMessageClipboardWriter(ClipboardWriter writer);

} // namespace kalmora::app
