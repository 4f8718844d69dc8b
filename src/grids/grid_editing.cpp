// SPDX-License-Identifier: Apache-2.0
#include "grids/grid_editing.h"

#include "data/client_data_set.h"
#include "data/field.h"
#include "grids/calendar_drop_down.h"
#include "grids/cell_editor.h"
#include "grids/confirmation.h"
#include "grids/failure_report.h"
#include "grids/grid_column.h"
#include "grids/grid_host.h"
#include "grids/grid_navigation.h"
#include "grids/grid_options.h"
#include "grids/local_text.h"

#include <QApplication>
#include <QKeyEvent>

namespace kalmora::grids {

namespace {

// Only Date and DateTime fields get the drop-down button and the calendar.
bool isDate(const data::TField &field)
{
    return field.dataType() == data::FieldType::Date ||
           field.dataType() == data::FieldType::DateTime;
}

// True while the row is being edited or inserted; it is then neither posted nor cancelled.
bool isEditing(const data::TClientDataSet &set)
{
    return set.state() == data::DataSetState::dsEdit || set.state() == data::DataSetState::dsInsert;
}

} // namespace

// The editor's hooks call back into this object, so character checks, conversion, putting the row
// in edit, passing keys to the grid and the drop-down all stay here. The editor is a child of the
// host's cell area, so the host must supply that area at construction, and the editor is kept for
// the grid's lifetime.
GridEditing::GridEditing(GridHost &grid) : grid_(grid)
{
    CellEditor::Hooks hooks;
    hooks.accepts = [this](QChar c) { return fieldAccepts(c); };
    hooks.typed = [this](const QString &text) { return typedForField(text); };
    hooks.beforeTyping = [this] { editRow(); };
    hooks.toGrid = [this](QKeyEvent *event) { grid_.gridKey(event); };
    hooks.dropDown = [this] { openCalendar(); };
    editor_ = new CellEditor(grid_.cellArea(), std::move(hooks));
}

bool GridEditing::editorOpen() const
{
    // Open until closed, even while the grid itself is hidden: a panel hidden with the editor
    // open still has that typing to write (F2 hides the rates before saving them).
    return editor_ && !editor_->isHidden();
}

QString GridEditing::editorText() const
{
    return editorOpen() ? editor_->text() : QString();
}

bool GridEditing::hasCalendar(int column) const
{
    const data::TField *field = grid_.fieldOf(column);
    return field && isDate(*field);
}

// ---- Keys

bool GridEditing::key(QKeyEvent *event)
{
    // The keypad flag is masked off, so Insert on the keypad still counts as unmodified. The
    // function returns true when it handles the key; false leaves the key to the grid.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (!grid_.settings().has(GridOption::dgTabs))
            return false;
        // Shift+Tab may arrive as Backtab or as Tab with Shift held; both move backward.
        tabKey(event->key() == Qt::Key_Backtab || shift);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves like Tab only with dghEnterAsTab set and without Ctrl or Alt; otherwise the
        // grid handles it.
        if (!grid_.settings().has(GridOptionEh::dghEnterAsTab) || ctrl || alt)
            return false;
        tabKey(shift);
        return true;
    case Qt::Key_Escape:
        escapeKey();
        return true;
    case Qt::Key_Insert:
        if (modifiers != Qt::NoModifier)
            return false;
        insertKey();
        return true;
    case Qt::Key_Delete:
        if (!ctrl)
            return false;
        deleteKey();
        return true;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        if (!ctrl)
            return false;
        copyFromRowAbove();
        return true;
    default:
        break;
    }
    if (moveKey(event->key(), ctrl, shift))
        return true;
    // Printable text typed without Ctrl or Alt starts or continues editing the focused cell.
    if (!ctrl && !alt && !event->text().isEmpty() && event->text().at(0).isPrint()) {
        typeKey(event->text());
        return true;
    }
    return false;
}

// Returns false for any key other than the eight movement keys. For a movement key it writes and
// closes the editor, moves the navigation, and lets the grid follow the new position.
bool GridEditing::moveKey(int key, bool ctrl, bool shift)
{
    GridNavigation &nav = grid_.navigation();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
        break;
    default:
        return false;
    }
    if (shift &&
        (key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left ||
         key == Qt::Key_Right) &&
        editorOpen())
        return true; // selecting in the editor's text is the editor's own business
    // The typing of the cell that is left reaches its field first; a refused text stops here.
    leaveCell();
    switch (key) {
    case Qt::Key_Up:
        // With Ctrl, Up and PageUp go to the first row in view and Down and PageDown to the last.
        // Home and End go to the first and last rows, and Left and Right to the first and last
        // columns.
        ctrl ? nav.firstInView() : nav.priorRow();
        break;
    case Qt::Key_Down:
        ctrl ? nav.lastInView() : nav.nextRow();
        break;
    case Qt::Key_PageUp:
        ctrl ? nav.firstInView() : nav.pageUp();
        break;
    case Qt::Key_PageDown:
        ctrl ? nav.lastInView() : nav.pageDown();
        break;
    case Qt::Key_Home:
        ctrl ? nav.firstRow() : nav.firstColumn();
        break;
    case Qt::Key_End:
        ctrl ? nav.lastRow() : nav.lastColumn();
        break;
    case Qt::Key_Left:
        ctrl ? nav.firstColumn() : nav.priorColumn();
        break;
    case Qt::Key_Right:
        ctrl ? nav.lastColumn() : nav.nextColumn();
        break;
    default:
        break;
    }
    grid_.followData();
    return true;
}

void GridEditing::tabKey(bool backward)
{
    leaveCell();
    backward ? grid_.navigation().backTab() : grid_.navigation().tab();
    grid_.followData();
}

// Escape works in two stages. With typing in the open editor, the first press drops that typing
// and closes the editor, leaving the field as it was. The next press cancels the row's edit or
// insert.
void GridEditing::escapeKey()
{
    data::TClientDataSet *set = grid_.navigation().dataSet();
    if (editorOpen() && editor_->typed()) {
        // Back to the field's value; the row keeps what was written to it before.
        editor_->markWritten();
        closeEditor();
        return;
    }
    closeEditor();
    if (isEditing(*set))
        set->cancel();
    grid_.followData();
}

// When both operations are allowed, insert (before the current row) takes precedence over append.
void GridEditing::insertKey()
{
    if (!grid_.navigation().canModify() || grid_.settings().readOnly)
        return;
    const bool insert = grid_.settings().allowedOperations.contains(AllowedOperation::alopInsertEh);
    if (!insert && !grid_.settings().allowedOperations.contains(AllowedOperation::alopAppendEh))
        return;
    leaveCell();
    insert ? grid_.navigation().dataSet()->insert() : grid_.navigation().dataSet()->append();
    grid_.followData();
}

// The row is deleted only if the grid is not read-only, the data set has rows and can be modified,
// and alopDeleteEh is allowed.
void GridEditing::deleteKey()
{
    data::TClientDataSet *set = grid_.navigation().dataSet();
    if (grid_.settings().readOnly || set->isEmpty() || !set->canModify() ||
        !grid_.settings().allowedOperations.contains(AllowedOperation::alopDeleteEh))
        return;
    if (grid_.settings().has(GridOption::dgConfirmDelete)) {
        // The confirmation box can take the focus; it is given back to the widget that had it, so
        // typing keeps going where it was.
        QWidget *hadFocus = QApplication::focusWidget();
        const bool ok = confirm(QStringLiteral("Delete record?"));
        if (hadFocus && QApplication::focusWidget() != hadFocus)
            hadFocus->setFocus(Qt::OtherFocusReason);
        if (!ok)
            return;
    }
    // The editor closes without writing, so its typing is not saved into a row that is about to be
    // deleted.
    closeEditor();
    set->deleteRecord();
    grid_.followData();
}

// The row above must also be in view: with topRow 5, row 6 copies from row 5, and row 5 does
// nothing. Pending typing is written first, then the value of row-1 is put into the current row's
// field and the editor reopens to show it.
void GridEditing::copyFromRowAbove()
{
    const int row = grid_.currentRow();
    if (row <= grid_.topRow() || !canEditCell())
        return;
    data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    leaveCell();
    const core::Value above = field->valueAt(std::size_t(row - 1));
    editRow();
    field->setValue(above);
    showEditor();
}

// The text is first converted for the field, and each of its characters must be accepted. A single
// refused character beeps and drops the whole text. The first accepted keystroke opens the editor.
void GridEditing::typeKey(const QString &typedText)
{
    if (!canEditCell())
        return;
    const QString text = typedForField(typedText);
    for (const QChar c : text)
        if (!fieldAccepts(c)) {
            QApplication::beep();
            return;
        }
    if (!editorOpen())
        showEditor();
    editor_->typeText(text);
}

// ---- The cell editor

bool GridEditing::canEditCell() const
{
    // A cell is editable only when the data set is active and modifiable, its field is bound and
    // not read-only, and the grid is not read-only. Without alopUpdateEh, only a row being
    // inserted can be edited. An empty data set can be edited only when insert or append is
    // allowed.
    const data::TClientDataSet *set = grid_.navigation().dataSet();
    const data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!set || !set->active() || !field || !field->bound() || field->readOnly() ||
        !grid_.navigation().canModify() || grid_.settings().readOnly)
        return false;
    const AllowedOperations &allowed = grid_.settings().allowedOperations;
    if (!allowed.contains(AllowedOperation::alopUpdateEh) &&
        set->state() != data::DataSetState::dsInsert)
        return false;
    return !set->isEmpty() || allowed.contains(AllowedOperation::alopInsertEh) ||
           allowed.contains(AllowedOperation::alopAppendEh);
}

// The character is converted to the local 8-bit encoding, and the field must accept every
// resulting byte. A character that converts to no bytes is refused.
bool GridEditing::fieldAccepts(QChar c) const
{
    const data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!field)
        return false;
    const QByteArray bytes = QString(c).toLocal8Bit();
    for (const char byte : bytes)
        if (!field->acceptsChar(byte))
            return false;
    return !bytes.isEmpty();
}

// Only ASCII characters go through the field's typedChar mapping; other characters pass through
// unchanged.
QString GridEditing::typedForField(const QString &text) const
{
    const data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!field)
        return text;
    QString typed = text;
    for (QChar &c : typed)
        if (c.unicode() < 0x80)
            c = QChar::fromLatin1(field->typedChar(char(c.unicode())));
    return typed;
}

// edit() is called only when the row is not already in edit or insert, so a row being inserted
// stays in insert.
void GridEditing::editRow()
{
    data::TClientDataSet *set = grid_.navigation().dataSet();
    if (!isEditing(*set))
        set->edit();
}

// The editor opens with the field's text converted from the local encoding, placed over the
// focused cell, right-aligned when rightAligned says so, and with a drop-down button for date
// fields.
void GridEditing::showEditor()
{
    const data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!field)
        return;
    editor_->setAlignment(rightAligned(field) ? Qt::AlignRight : Qt::AlignLeft);
    editor_->setDropDownButton(isDate(*field));
    placeEditor();
    editor_->open(fromLocal(field->asString()));
}

// Writes only when there is typing not yet written; markWritten then keeps the same text from
// being written again. With no field in the focused column, the typing stays unwritten.
void GridEditing::writeEditor()
{
    if (!editorOpen() || !editor_->typed())
        return;
    data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!field)
        return;
    // The editor's own edits (select all, Backspace, cut, undo) change its text without the
    // typing that puts the row in edit.
    editRow();
    field->setAsString(toLocal(editor_->text()));
    editor_->markWritten();
}

// markWritten means any unwritten typing is dropped. Focus returns to the grid only if the editor
// had it, so keys keep reaching the grid. The cell area is repainted to show the cell's text
// again.
void GridEditing::closeEditor()
{
    if (!editorOpen())
        return;
    const bool hadFocus = editor_->hasFocus();
    editor_->markWritten();
    editor_->hide();
    if (hadFocus)
        grid_.gridWidget().setFocus(Qt::OtherFocusReason);
    grid_.cellArea()->update();
}

// A focused cell out of view, or a hidden column, gives an empty rectangle; the editor is then
// closed, and closing drops typing not yet written.
void GridEditing::placeEditor()
{
    if (!editor_)
        return;
    const QRect cell = grid_.cellRect(grid_.currentRow(), grid_.focusedColumn());
    if (cell.isEmpty()) {
        closeEditor();
        return;
    }
    editor_->setGeometry(cell);
}

// The calendar is created on first use as a child of the grid widget. It opens at the day of a
// Date or Timestamp value; any other value leaves the QDate null. It is placed at the editor's
// rectangle in screen coordinates.
void GridEditing::openCalendar()
{
    const data::TField *field = grid_.fieldOf(grid_.focusedColumn());
    if (!editorOpen() || !field || !isDate(*field))
        return;
    if (!calendar_)
        calendar_ = new CalendarDropDown(&grid_.gridWidget(),
                                         [this](QDate day) { acceptCalendarDay(day); });
    QDate day;
    const core::Value value = field->value();
    if (const auto *date = std::get_if<core::Date>(&value))
        day = QDate(date->year, date->month, date->day);
    else if (const auto *stamp = std::get_if<core::Timestamp>(&value))
        day = QDate(stamp->date.year, stamp->date.month, stamp->date.day);
    const QRect cell = editor_->geometry();
    calendar_->open(QRect(grid_.cellArea()->mapToGlobal(cell.topLeft()), cell.size()), day);
}

// Runs inside the host's guarded(). A Timestamp field keeps its time of day and only its date
// changes; other fields take the day through setAsDate.
void GridEditing::acceptCalendarDay(QDate chosen)
{
    grid_.guarded([&] {
        data::TField *field = grid_.fieldOf(grid_.focusedColumn());
        if (!field)
            return;
        editRow();
        const core::Date day{chosen.year(), chosen.month(), chosen.day()};
        // The day changes; a time of day that the field held stays.
        const core::Value before = field->value();
        if (const auto *stamp = std::get_if<core::Timestamp>(&before))
            field->setValue(core::Timestamp{day, stamp->time});
        else
            field->setAsDate(day);
        // The editor shows the field's new text, marked as written so that closing or leaving the
        // cell does not write the text back. Focus returns to it from the popup.
        if (editorOpen()) {
            editor_->setText(fromLocal(field->asString()));
            editor_->selectAll();
            editor_->markWritten();
            editor_->setFocus(Qt::PopupFocusReason);
        }
    });
}

// Writes before closing; closing first would drop the typing.
void GridEditing::leaveCell()
{
    writeEditor();
    closeEditor();
}

void GridEditing::focusEditor(Qt::FocusReason reason)
{
    if (editorOpen())
        editor_->setFocus(reason);
}

// True for the popup itself or any widget inside it.
bool GridEditing::ownsCalendar(const QWidget *widget) const
{
    return calendar_ && (widget == calendar_ || calendar_->isAncestorOf(widget));
}

void GridEditing::hideCalendar()
{
    if (calendar_ && calendar_->isVisible())
        calendar_->hide();
}

// With dgCancelOnExit, an inserted row left untouched (not modified, nothing typed) is cancelled
// when the grid is left. Otherwise pending typing is written and the row stays in its state.
// Nothing happens without an active data set.
void GridEditing::leaveGrid()
{
    data::TClientDataSet *set = grid_.navigation().dataSet();
    if (!set || !set->active())
        return;
    grid_.guarded([&] {
        const bool typed = editorOpen() && editor_->typed();
        if (grid_.settings().has(GridOption::dgCancelOnExit) &&
            set->state() == data::DataSetState::dsInsert && !set->modified() && !typed) {
            closeEditor();
            set->cancel();
            grid_.followData();
            return;
        }
        writeEditor();
        closeEditor();
    });
}

} // namespace kalmora::grids
