// SPDX-License-Identifier: Apache-2.0
#pragma once
// Whose a key press is, decided once, from Qt's own state, when the platform hands the press
// to one of the program's windows. A press belongs to the top-level window that has the
// focus: a modal dialog's keys (its lists and calendars included) are the dialog's alone, so
// are a message box's; the main window's key handler sees only the main window's presses.
// A new popup needs nothing here: its owner is found through its parents.

class QWidget;
class QWindow;

namespace kalmora::app {

/// Where a key press goes, for the window whose key handler asks.
enum class KeyRoute {
    /// The window's own press: its key handler sees it.
    Window,
    /// The window's press while one of its drop-downs that takes Esc and Enter is open (a
    /// lookup list, a month calendar): Esc and Enter are that drop-down's, the rest the
    /// handler's.
    WindowDropDown,
    /// Another window's press (a modal dialog, a message box, or a popup of theirs): the
    /// handler does not see it.
    Elsewhere,
};

/// The route of a key press that the platform hands to `target`, for `window`'s handler.
KeyRoute routeKey(const QWidget &window, const QWindow *target);

/// The top-level window that owns `popup`: the first window up its parents that is not a
/// popup itself.
const QWidget *popupOwner(const QWidget &popup);

} // namespace kalmora::app
