// SPDX-License-Identifier: Apache-2.0
#include "grids/grid_search.h"

#include "data/client_data_set.h"
#include "data/field.h"
#include "grids/find_dialog.h"
#include "grids/grid_editing.h"
#include "grids/grid_host.h"
#include "grids/grid_navigation.h"
#include "grids/grid_options.h"
#include "grids/local_text.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>

namespace kalmora::grids {

// Collects the visible columns in display order, then walks row and column positions over the
// fields' texts with a candidate position and no data-set move. The first match leaves the cell
// editor, makes that row current, focuses its column and brings the grid to it. Each failed check,
// and a walk that runs off the rows, returns false with nothing moved.
bool GridSearch::locate(const TextLocation &request)
{
    const data::TClientDataSet *set = grid_.navigation().dataSet();
    std::vector<int> visible;
    for (const auto &[title, column] : grid_.visibleColumnTitles())
        visible.push_back(column);
    if (!set || !set->active() || visible.empty())
        return false;
    // A negative column searches every visible column. The walk starts at the focused column and,
    // at either end of the visible columns, wraps to the next or previous row. With a given
    // column, the walk only steps by rows.
    const bool allColumns = request.column < 0;
    const int startColumn = allColumns ? grid_.focusedColumn() : request.column;
    auto place = std::find(visible.begin(), visible.end(), startColumn);
    // The start column must be among the visible ones; otherwise nothing is searched.
    if (place == visible.end())
        return false;
    // Positions are walked over the rows' texts without moving the data set, so nothing
    // repaints until the end, and a location that finds nothing leaves everything as it was.
    const int rows = grid_.rowCount();
    const int columns = int(visible.size());
    // FromFirst tests row 0 at the start column itself. Down and Up begin at the current row, and
    // the advance below skips that position first. Example: Down over 3 visible columns, current
    // row 4 at index 2, first tests index 0 of row 5.
    int row = request.direction == SearchDirection::FromFirst ? 0 : grid_.currentRow();
    int at = int(place - visible.begin());
    const int step = request.direction == SearchDirection::Up ? -1 : +1;
    const auto advance = [&] {
        if (!allColumns) {
            row += step;
            return;
        }
        at += step;
        if (at >= columns) {
            at = 0;
            ++row;
        } else if (at < 0) {
            at = columns - 1;
            --row;
        }
    };
    // Fields are looked up once per visible column; a column without a field reads as empty text
    // and never matches a non-empty search.
    std::vector<const data::TField *> fields;
    for (const int column : visible)
        fields.push_back(grid_.fieldOf(column));
    if (request.direction != SearchDirection::FromFirst)
        advance();
    // The walk stops past either end of the rows; it does not wrap from the last row to the first.
    for (; row >= 0 && row < rows; advance()) {
        const data::TField *field = fields[std::size_t(at)];
        const QString cell = field ? fromLocal(field->textAt(std::size_t(row))) : QString();
        if (!textMatches(cell, request.text, request.match, request.ignoreCase))
            continue;
        // The editor's typing is handled before the current record changes, so it belongs to the
        // record it was typed in.
        grid_.editing().leaveCell();
        grid_.navigation().dataSet()->setRecNo(row);
        grid_.navigation().setFocusedColumn(visible[std::size_t(at)]);
        grid_.followData();
        return true;
    }
    return false;
}

// ---- The incremental search and Ctrl+F

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Control:
    case Qt::Key_Shift:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return false;
    }
}

} // namespace

bool GridSearch::key(QKeyEvent *event)
{
    // The keypad flag is dropped so that keypad keys compare like the main keyboard's, for
    // instance Ctrl+Enter on the keypad.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool shift = modifiers & Qt::ShiftModifier;
    const int key = event->key();
    // On a real keyboard Ctrl, Shift and Alt send presses of their own before the key they
    // modify: those are not "another key" and leave the search running.
    if (isModifierKey(key))
        return false;
    // A second Ctrl+F, or one while the incremental search is off, ends any search and opens the
    // find dialog when dghDialogFind allows it.
    if (key == Qt::Key_F && modifiers == Qt::ControlModifier) {
        if (searching_ || !grid_.settings().has(GridOptionEh::dghIncSearch)) {
            end();
            if (grid_.settings().has(GridOptionEh::dghDialogFind))
                openFindDialog();
        } else {
            start();
        }
        return true;
    }
    if (!searching_)
        return false;
    const data::TClientDataSet *set = grid_.navigation().dataSet();
    // A row in edit or insert state keeps its typed characters for the cell; they do not extend
    // the search.
    const bool rowBeingEdited = set->state() != data::DataSetState::dsBrowse;
    // Ctrl+Enter steps to the next match, Ctrl+Shift+Enter to the previous one.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && ctrl) {
        step(shift);
        return true;
    }
    if ((key == Qt::Key_Insert && modifiers == Qt::ShiftModifier) ||
        (key == Qt::Key_V && modifiers == Qt::ControlModifier)) {
        extend(QApplication::clipboard()->text());
        return true;
    }
    // Backspace shortens the text without moving the record.
    if (key == Qt::Key_Backspace && modifiers == Qt::NoModifier) {
        text_.chop(1);
        grid_.cellArea()->update();
        return true;
    }
    if (!ctrl && !(modifiers & Qt::AltModifier) && !rowBeingEdited && !event->text().isEmpty() &&
        event->text().at(0).isPrint()) {
        extend(event->text());
        return true;
    }
    // Any other key (Enter, Esc and F2 among them) ends the search and does its usual work.
    end();
    return false;
}

void GridSearch::start()
{
    // What was typed in the cell is kept: written to its field before the editor goes.
    grid_.editing().leaveCell();
    searching_ = true;
    text_.clear();
    grid_.cellArea()->update();
}

void GridSearch::end()
{
    if (!searching_)
        return;
    searching_ = false;
    text_.clear();
    grid_.cellArea()->update();
}

void GridSearch::extend(const QString &text)
{
    // The search restarts from the first row in the focused column with the longer text. On a
    // match, the stored text becomes the cell's own leading characters, which may differ in case
    // from the typed text.
    const QString candidate = text_ + text;
    TextLocation request;
    request.text = candidate;
    request.column = grid_.focusedColumn();
    request.match = MatchKind::Beginning;
    request.direction = SearchDirection::FromFirst;
    // The flag marks the data set's move as the search's own while locate runs.
    moving_ = true;
    const bool found = locate(request);
    moving_ = false;
    // Nothing found: the character is dropped, silently.
    if (found)
        text_ = grid_.cellText(grid_.currentRow(), grid_.focusedColumn()).left(candidate.size());
    grid_.cellArea()->update();
}

void GridSearch::step(bool backward)
{
    TextLocation request;
    request.text = text_;
    request.column = grid_.focusedColumn();
    request.match = MatchKind::Beginning;
    // A step searches from the current row. Without a match, the record and the text stay as they
    // were.
    request.direction = backward ? SearchDirection::Up : SearchDirection::Down;
    moving_ = true;
    locate(request);
    moving_ = false;
    grid_.cellArea()->update();
}

void GridSearch::openFindDialog()
{
    // The editor's typing is handled before the dialog takes the focus.
    grid_.editing().leaveCell();
    TDBGridEhFindDlg::open(grid_.searchable());
}

void GridSearch::paintMatch(QPainter &painter, const QRect &cell, Qt::Alignment align) const
{
    if (!searching_ || text_.isEmpty() || !grid_.gridWidget().hasFocus())
        return;
    const QFontMetrics metrics(grid_.gridWidget().font());
    const QString text = grid_.cellText(grid_.currentRow(), grid_.focusedColumn());
    // Width of the cell's first characters, as many as the search text has. Example: search "ab"
    // over "abc" gives the width of "ab".
    const int matched = metrics.horizontalAdvance(text.left(text_.size()));
    const QRect inner = cell.adjusted(2, 0, -2, 0);
    // For right-aligned text the highlight starts where the whole text starts. Example: inner
    // right 99 and text width 40 give left 60.
    const int left = (align & Qt::AlignRight) ? inner.right() + 1 - metrics.horizontalAdvance(text)
                                              : inner.left();
    const QRect part(left, cell.top(), matched, cell.height());
    painter.save();
    // Clipping keeps a highlight wider than the cell off its neighbours.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.fillRect(part, Qt::yellow);
    painter.setPen(Qt::black);
    painter.drawText(part, int(Qt::AlignLeft | Qt::AlignVCenter) | Qt::TextSingleLine,
                     text.left(text_.size()));
    painter.restore();
}

} // namespace kalmora::grids
