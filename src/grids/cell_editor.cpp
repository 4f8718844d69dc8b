// SPDX-License-Identifier: Apache-2.0
#include "grids/cell_editor.h"

#include "grids/failure_report.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace kalmora::grids {

// Lays a frameless single-line editor over a grid cell and decides, key by key, whether input goes
// into the text or back to the grid through the hooks. Typed keys, pastes, drops and middle-button
// pastes are checked first with acceptsAll and are inserted whole or refused with a beep. Before
// any of that text goes in, beforeTyping runs. Each accepted change sets typed_, which open
// clears. Navigation keys, Tab and row keys go to toGrid, while the drop-down keys and button call
// dropDown when the button is shown. An exception from a hook is caught and passed to
// reportFailure, so it never leaves a Qt event or signal handler.
CellEditor::CellEditor(QWidget *parent, Hooks hooks)
    : QLineEdit(parent), hooks_(std::move(hooks)), dropDownButton_(new QToolButton(this))
{
    dropDownButton_->setArrowType(Qt::DownArrow);
    dropDownButton_->setFocusPolicy(Qt::NoFocus);
    dropDownButton_->setCursor(Qt::ArrowCursor);
    dropDownButton_->hide();
    // Anything thrown by dropDown is caught here, because an exception must not leave a Qt slot.
    connect(dropDownButton_, &QToolButton::clicked, this, [this] {
        try {
            hooks_.dropDown();
        } catch (...) {
            reportFailure(std::current_exception());
        }
    });
    setFrame(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    hide();
    // textEdited fires only on user edits, not on setText, so the text that open shows is not
    // counted as typed.
    connect(this, &QLineEdit::textEdited, this, [this] { typed_ = true; });
}

void CellEditor::open(const QString &text)
{
    setText(text);
    selectAll();
    // Cleared after setText so that reopening always starts as not typed, whatever the last
    // session left behind.
    typed_ = false;
    show();
    setFocus(Qt::OtherFocusReason);
}

void CellEditor::setDropDownButton(bool shown)
{
    dropDownButton_->setVisible(shown);
    // The right text margin equals the button's width, so the text never runs under the button.
    setTextMargins(0, 0, shown ? dropDownButton_->width() : 0, 0);
}

bool CellEditor::hasDropDownButton() const
{
    // isHidden rather than isVisible: the editor itself starts hidden, and isVisible would then
    // report false even for a button that was asked to show.
    return !dropDownButton_->isHidden();
}

void CellEditor::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    const int side = height();
    // The button is a square as high as the editor, at its right edge: a 200×20 editor puts it at
    // x = 180, 20×20.
    dropDownButton_->setGeometry(width() - side, 0, side, side);
    // The margin is applied again because the button's side follows the editor's height.
    if (hasDropDownButton())
        setTextMargins(0, 0, side, 0);
}

bool CellEditor::acceptsAll(const QString &text) const
{
    // An empty text passes, since no character is refused.
    for (const QChar c : text)
        if (!hooks_.accepts(c))
            return false;
    return true;
}

void CellEditor::typeText(const QString &text)
{
    // All or nothing: "12a" in a field that takes only digits beeps and inserts nothing.
    if (!acceptsAll(text)) {
        QApplication::beep();
        return;
    }
    // If beforeTyping throws, the insert and the typed flag are skipped and the exception goes to
    // the caller, which reports it.
    hooks_.beforeTyping();
    insert(text);
    typed_ = true;
}

void CellEditor::dropEvent(QDropEvent *event)
{
    // Text dropped on the cell is pasted there: all of it, or nothing when the field refuses
    // any of its characters. QLineEdit places it where it was dropped.
    const QString text = event->mimeData() ? event->mimeData()->text() : QString();
    // A drop with no text, such as other MIME data, is left to QLineEdit's default handling.
    if (text.isEmpty()) {
        QLineEdit::dropEvent(event);
        return;
    }
    if (!acceptsAll(text)) {
        QApplication::beep();
        // Ignoring the event rejects the drop, so the source sees that no copy or move took place.
        event->ignore();
        return;
    }
    try {
        hooks_.beforeTyping();
    } catch (...) {
        event->ignore();
        reportFailure(std::current_exception());
        return;
    }
    QLineEdit::dropEvent(event);
    typed_ = true;
}

void CellEditor::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the selection where there is one (X11), as Ctrl+V pastes the
    // clipboard; the press has placed the cursor.
    QClipboard *clipboard = QApplication::clipboard();
    // Where the platform has no selection clipboard, the middle button keeps its normal QLineEdit
    // behaviour.
    if (event->button() != Qt::MiddleButton || !clipboard->supportsSelection()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // Clearing the selection makes typeText insert at the cursor that the press placed, instead of
    // replacing selected text; this happens even when the selection clipboard is empty.
    deselect();
    const QString text = clipboard->text(QClipboard::Selection);
    if (text.isEmpty())
        return;
    try {
        typeText(text);
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

bool CellEditor::event(QEvent *event)
{
    // Tab and Shift+Tab move between the grid's cells, not to the next control.
    if (event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught in event() because QWidget::event uses it for focus changes before
        // keyPressEvent sees it; with Ctrl or Alt held it is left to the base class.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            hooks_.toGrid(key);
            return true;
        }
    }
    return QLineEdit::event(event);
}

bool CellEditor::atLeftSide() const
{
    const int start = hasSelectedText() ? selectionStart() : cursorPosition();
    // True when the caret is at 0 with nothing selected, or when the whole text is selected: right
    // after open, "abc" fully selected lets Left and Home go to the grid.
    return start == 0 && (!hasSelectedText() || selectedText() == text());
}

bool CellEditor::atRightSide() const
{
    const int end = hasSelectedText() ? selectionEnd() : cursorPosition();
    // The mirror of atLeftSide: the caret at 3 in "abc", or all of the text selected.
    return end == int(text().size()) && (!hasSelectedText() || selectedText() == text());
}

bool CellEditor::forGrid(const QKeyEvent &event) const
{
    // The keypad flag is dropped so that keypad arrows and Enter compare like the main keys.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Insert:
        // Only the bare Insert key goes to the grid; Shift+Insert and Ctrl+Insert stay with the
        // editor as paste and copy.
        return modifiers == Qt::NoModifier;
    case Qt::Key_Delete:
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
    case Qt::Key_F:
        return ctrl;
    case Qt::Key_Left:
    case Qt::Key_Home:
        // Without Ctrl, Left and Home move the caret until it reaches the start; only then do they
        // move between cells.
        return ctrl || atLeftSide();
    case Qt::Key_Right:
    case Qt::Key_End:
        return ctrl || atRightSide();
    default:
        return false;
    }
}

void CellEditor::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    const bool dropDownKey =
        (modifiers == Qt::AltModifier && (key == Qt::Key_Down || key == Qt::Key_Up)) ||
        (modifiers == Qt::ControlModifier && (key == Qt::Key_Return || key == Qt::Key_Enter));
    // With no button shown, Alt+Down and Ctrl+Enter are not caught here and reach forGrid as Down
    // and Return, so the grid gets them.
    if (dropDownKey && hasDropDownButton()) {
        try {
            hooks_.dropDown();
        } catch (...) {
            reportFailure(std::current_exception());
        }
        return;
    }
    if (forGrid(*event)) {
        hooks_.toGrid(event);
        return;
    }
    QString typedText;
    // A paste is taken from the clipboard as it is; only single typed keys go through the typed
    // hook.
    if (event->matches(QKeySequence::Paste))
        typedText = QApplication::clipboard()->text();
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
             !event->text().isEmpty() && event->text().at(0).isPrint())
        typedText = hooks_.typed(event->text());
    // An empty result, such as an empty clipboard, a control key or a key the typed hook maps to
    // nothing, is left to QLineEdit.
    if (typedText.isEmpty()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    try {
        // Exceptions from the accepts or beforeTyping hooks, raised inside typeText, are reported
        // here.
        typeText(typedText);
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

} // namespace kalmora::grids
