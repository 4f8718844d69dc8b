// SPDX-License-Identifier: Apache-2.0
#include "app/key_routing.h"

#include <QApplication>
#include <QComboBox>
#include <QWidget>
#include <QWindow>

namespace kalmora::app {

namespace {

bool isPopup(const QWidget &widget)
{
    return widget.windowType() == Qt::Popup;
}

// A combo box's dropped list (the server list's) closes on Esc and hands Esc and Enter on
// to the window, as a dialog key that none of its controls takes; every other drop-down of
// the window (the point-of-sale list, a month calendar) keeps them.
bool takesDialogKeys(const QWidget &popup)
{
    return !qobject_cast<const QComboBox *>(popup.parentWidget());
}

} // namespace

const QWidget *popupOwner(const QWidget &popup)
{
    const QWidget *widget = &popup;
    while (widget && (!widget->isWindow() || isPopup(*widget)))
        widget = widget->parentWidget();
    return widget;
}

KeyRoute routeKey(const QWidget &window, const QWindow *target)
{
    if (!target)
        return KeyRoute::Elsewhere;
    // A modal window takes every key of the program while it is open.
    if (const QWidget *modal = QApplication::activeModalWidget(); modal && modal != &window)
        return KeyRoute::Elsewhere;
    // An open popup takes the keyboard: the press is its owner's.
    if (const QWidget *popup = QApplication::activePopupWidget()) {
        if (popupOwner(*popup) != &window)
            return KeyRoute::Elsewhere;
        return takesDialogKeys(*popup) ? KeyRoute::WindowDropDown : KeyRoute::Window;
    }
    return target == window.windowHandle() ? KeyRoute::Window : KeyRoute::Elsewhere;
}

} // namespace kalmora::app
