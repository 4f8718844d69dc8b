// SPDX-License-Identifier: Apache-2.0
#include "grids/db_grid_eh.h"

#include "data/client_data_set.h"
#include "data/field.h"
#include "grids/column_fit.h"
#include "grids/failure_report.h"
#include "grids/grid_editing.h"
#include "grids/local_text.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

namespace kalmora::grids {

namespace {

// Shows a data set's fields as scrollable columns and keeps that view in step with the data
// source, which calls its observer methods on opening, moves, data changes and state changes. The
// grid holds column widths and the horizontal pixel offset, and works out layout afresh on each
// call as a GridGeometry built from them. Rows, the top row and the focused column are kept by
// navigation_, the cell editor by editing_ and incremental search by search_. relayout is the
// common path after any change of size, options, columns or rows: it fits widths, settles the
// scroll bars, tells navigation the visible columns and rows in view, then syncs the bars, places
// the editor and repaints. Mouse drags resize or move columns through the drag_ state, and
// commands that may throw run through guarded, which reports the failure instead of letting it
// escape a Qt handler.
constexpr int kIndicatorWidth = 11;
// Pixels kept clear on each side of a title's or cell's text: a 60-pixel cell draws its text in
// the 56 pixels between.
constexpr int kTextMargin = 2;

} // namespace

DBGridEh::DBGridEh(QWidget *parent) : QAbstractScrollArea(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Mouse tracking makes mouseMoveEvent fire with no button held, so the cursor can change over
    // sizing zones.
    viewport()->setMouseTracking(true);
    // Disabled, the grid looks the same; it only stops taking input. The cells are drawn from
    // the active colours; the frame reads the palette.
    QPalette same = palette();
    // Every colour role's Active colour is copied to the Disabled and Inactive groups.
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
        const auto r = QPalette::ColorRole(role);
        same.setColor(QPalette::Disabled, r, same.color(QPalette::Active, r));
        same.setColor(QPalette::Inactive, r, same.color(QPalette::Active, r));
    }
    // The flat border is a line in the shadow colour, as the window's other flat frames.
    same.setColor(QPalette::WindowText, same.color(QPalette::Active, QPalette::Shadow));
    setPalette(same);
    // Starts with the sunken panel frame; setFlat also runs a relayout.
    setFlat(false);
    // Both bars start off; relayout turns on only those it finds needed, and clientSize reads
    // these policies.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    // The connection is kept so the destructor can cut it: the application outlives the grid, and
    // the lambda holds this.
    leaveWatch_ =
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *from, QWidget *to) {
            // The calendar is a window of its own, but still the grid's.
            const auto inGrid = [this](const QWidget *w) {
                return w && (w == this || isAncestorOf(w) || editing_.ownsCalendar(w));
            };
            // Only another control of the grid's window takes the focus from it. A window of
            // its own (an error box, another program) or none at all (the window deactivated
            // or closing) leaves the focus with the grid, and the typing where it is: writing
            // it again there would tell a refused text twice, or on closing at all.
            if (inGrid(from) && to && to->window() == window() && !inGrid(to))
                editing_.leaveGrid();
        });
}

DBGridEh::~DBGridEh()
{
    // The editor goes with the grid's children, which moves the focus; nothing is left to do.
    disconnect(leaveWatch_);
    // Unregistered so the source does not call back into a destroyed grid.
    if (source_)
        source_->removeObserver(this);
}

// ---- Binding

void DBGridEh::setDataSource(data::TDataSource *source)
{
    // The same source again changes nothing, and the search and the editor are left as they are.
    if (source == source_)
        return;
    if (source_)
        source_->removeObserver(this);
    source_ = source;
    navigation_.setDataSource(source);
    if (source_)
        source_->addObserver(this);
    // A new source is handled as data opened or closed: the search and editor end, and the layout
    // is redone.
    activeChanged();
}

void DBGridEh::activeChanged()
{
    // Opened or closed: the rows changed by data, which ends a search.
    search_.end();
    editing_.closeEditor();
    // A part-turn of the wheel saved for the old rows is dropped.
    wheelRemainder_ = 0;
    navigation_.follow();
    relayout();
}

void DBGridEh::recordMoved()
{
    // Any typing reached the field before the data set moved (updateRecord).
    editing_.closeEditor();
    // A move made by the search itself keeps it running; any other move ends it.
    if (!search_.moving())
        search_.end();
    followData();
}

void DBGridEh::dataChanged()
{
    // Rows may have come or gone: the vertical scroll bar, and so the fit, may change.
    relayout();
}

void DBGridEh::stateChanged()
{
    // Posted or cancelled: the editor's text was written or is given up with the row.
    const data::TClientDataSet *set = navigation_.dataSet();
    // The editor closes only once the set is back in browse; in edit or insert state it stays
    // open.
    if (set && set->state() == data::DataSetState::dsBrowse)
        editing_.closeEditor();
    // The indicator glyph follows the state, so a repaint is needed even when the editor stays.
    viewport()->update();
}

void DBGridEh::followData()
{
    // The order matters: navigation first fixes the top row, the bars then read it, and the editor
    // is placed on the cell's new rectangle.
    navigation_.follow();
    syncScrollBars();
    editing_.placeEditor();
    viewport()->update();
}

// ---- Settings

void DBGridEh::setOptions(GridOptions options)
{
    settings_.setOptions(options);
    relayout();
}

void DBGridEh::setOptionsEh(GridOptionsEh options)
{
    settings_.setOptionsEh(options);
    relayout();
}

void DBGridEh::setAllowedOperations(AllowedOperations operations)
{
    // Only stored; nothing drawn here reads it, so no relayout or repaint follows.
    settings_.allowedOperations = operations;
}

void DBGridEh::setIndicatorOptions(IndicatorOptions options)
{
    settings_.indicatorOptions = options;
    // Indicator options change only the glyph, not the layout, so a repaint is enough.
    viewport()->update();
}

void DBGridEh::setAutoFitColWidths(bool on)
{
    settings_.autoFitColWidths = on;
    relayout();
}

void DBGridEh::setFlat(bool flat)
{
    settings_.flat = flat;
    if (flat) {
        // The flat frame is a one-pixel plain box drawn in WindowText, which the constructor set
        // to the shadow colour.
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    } else {
        setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    }
    // The frame width changes contentsRect, so the layout is redone.
    relayout();
}

void DBGridEh::setReadOnly(bool readOnly)
{
    settings_.readOnly = readOnly;
}

// ---- Columns

data::TField *DBGridEh::fieldOf(int column) const
{
    const data::TClientDataSet *set = navigation_.dataSet();
    // Null without a data set or for an index outside the columns.
    if (!set || column < 0 || column >= columnCount())
        return nullptr;
    return set->findField(columns_[std::size_t(column)].settings.fieldName);
}

int DBGridEh::zeroWidth() const
{
    // The width of a '0' in the grid's font: the unit for default column widths and for the
    // horizontal bar's single step.
    return QFontMetrics(font()).horizontalAdvance(QLatin1Char('0'));
}

void DBGridEh::setColumns(const std::vector<ColumnSettings> &columns)
{
    columns_.clear();
    for (const ColumnSettings &settings : columns)
        columns_.push_back(GridColumn{settings, settings.width >= 0 ? settings.width : -1, 0});
    // A second pass is needed because columnWidth and fieldOf check the index against columnCount,
    // which is complete only once every column is pushed.
    for (int i = 0; i < columnCount(); ++i) {
        GridColumn &column = columns_[std::size_t(i)];
        column.initialWidth =
            column.settings.initialWidth >= 0 ? column.settings.initialWidth : columnWidth(i);
    }
    relayout();
}

int DBGridEh::columnWidth(int column) const
{
    const GridColumn &c = columns_.at(std::size_t(column));
    // For example, storedWidth -1 with a field gives defaultColumnWidth of that field in units of
    // zeroWidth.
    return c.storedWidth >= 0 ? c.storedWidth : defaultColumnWidth(fieldOf(column), zeroWidth());
}

QString DBGridEh::columnTitle(int column) const
{
    return fromLocal(
        grids::columnTitle(columns_.at(std::size_t(column)).settings, fieldOf(column)));
}

void DBGridEh::moveColumn(int from, int to)
{
    // Moves out of range, or onto the same place, are ignored.
    if (from < 0 || from >= columnCount() || to < 0 || to >= columnCount() || from == to)
        return;
    // The focused index follows the shift: with column 2 focused, moving 1 to 3 shifts columns 2
    // and 3 left, so focus becomes 1; moving 3 to 0 with 1 focused makes it 2.
    int focused = navigation_.focusedColumn();
    if (focused == from)
        focused = to;
    else if (from < focused && focused <= to)
        --focused;
    else if (to <= focused && focused < from)
        ++focused;
    // to is the index in the vector after the erase, so the moved column ends exactly at to.
    GridColumn moved = columns_[std::size_t(from)];
    columns_.erase(columns_.begin() + from);
    columns_.insert(columns_.begin() + to, std::move(moved));
    // relayout first, so navigation has the new visible flags before the focused column is set.
    relayout();
    navigation_.setFocusedColumn(focused);
    viewport()->update();
}

// ---- Layout

GridMetrics DBGridEh::metrics() const
{
    GridMetrics m;
    // The designed font's 13-pixel text made 16-pixel rows; the text height of the fonts that
    // stand in for it is a pixel less, so rows take the text height plus 4.
    const int rowHeight = QFontMetrics(font()).height() + 4;
    m.rowHeight = rowHeight;
    // Titles are as high as rows: a font 15 pixels high gives 19-pixel rows and titles.
    m.titleHeight = rowHeight;
    m.titles = settings_.has(GridOption::dgTitles);
    m.indicator = settings_.has(GridOption::dgIndicator);
    m.indicatorWidth = kIndicatorWidth;
    m.colLines = settings_.has(GridOption::dgColLines);
    m.rowLines = settings_.has(GridOption::dgRowLines);
    return m;
}

GridGeometry DBGridEh::geometryFor(QSize client) const
{
    // Nothing is cached: every geometry is built from the current widths and offset.
    std::vector<int> widths;
    std::vector<bool> visible;
    for (int i = 0; i < columnCount(); ++i) {
        widths.push_back(columnWidth(i));
        visible.push_back(columns_[std::size_t(i)].settings.visible);
    }
    return GridGeometry(metrics(), std::move(widths), std::move(visible), client,
                        horizontalOffset_);
}

QSize DBGridEh::clientSize() const
{
    // Worked out from the frame and the scroll bars asked for, so that it holds before the
    // grid is first shown too.
    QSize size = contentsRect().size();
    // Only AlwaysOn counts, since relayout sets nothing but On or Off.
    if (verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rwidth() -= verticalScrollBar()->sizeHint().width();
    if (horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn)
        size.rheight() -= horizontalScrollBar()->sizeHint().height();
    // Clamped to zero when the frame and bars take more than the widget has.
    return size.expandedTo(QSize(0, 0));
}

GridGeometry DBGridEh::currentGeometry() const
{
    return geometryFor(clientSize());
}

int DBGridEh::clientWidth() const
{
    return clientSize().width();
}

void DBGridEh::fit(int width)
{
    // Each column goes in with its current and initial widths and limits; whatever fitColumns
    // returns becomes storedWidth, so fitted widths last until the next fit or drag.
    std::vector<FitColumn> fitted;
    for (int i = 0; i < columnCount(); ++i) {
        const ColumnSettings &column = columns_[std::size_t(i)].settings;
        fitted.push_back(FitColumn{columnWidth(i), columns_[std::size_t(i)].initialWidth,
                                   column.autoFit, column.visible, column.minWidth,
                                   column.maxWidth});
    }
    FitFrame frame;
    frame.clientWidth = width;
    frame.minAutoFitWidth = settings_.minAutoFitWidth;
    frame.indicator = settings_.has(GridOption::dgIndicator);
    frame.indicatorWidth = kIndicatorWidth;
    frame.colLines = settings_.has(GridOption::dgColLines);
    fitColumns(fitted, frame);
    for (int i = 0; i < columnCount(); ++i)
        columns_[std::size_t(i)].storedWidth = fitted[std::size_t(i)].width;
}

void DBGridEh::relayout()
{
    // A call made while a layout is under way returns at once.
    if (relayingOut_)
        return;
    relayingOut_ = true;
    const QSize contents = contentsRect().size();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const int rows = navigation_.rowCount();
    bool vertical = false;
    bool horizontal = false;
    const auto clientWith = [&](bool verticalBar, bool horizontalBar) {
        return QSize(contents.width() - (verticalBar ? barWidth : 0),
                     contents.height() - (horizontalBar ? barHeight : 0));
    };
    // A scroll bar takes room that may call for the other one; two rounds settle it.
    for (int round = 0; round < 3; ++round) {
        const QSize client = clientWith(vertical, horizontal);
        if (settings_.autoFitColWidths)
            fit(client.width());
        const GridGeometry geometry = geometryFor(client);
        const bool needVertical = rows > geometry.fullyVisibleRows();
        const bool needHorizontal =
            !settings_.autoFitColWidths && geometry.totalWidth() > client.width();
        if (needVertical == vertical && needHorizontal == horizontal)
            break;
        vertical = needVertical;
        horizontal = needHorizontal;
    }
    if (settings_.autoFitColWidths)
        fit(clientWith(vertical, horizontal).width());
    setVerticalScrollBarPolicy(vertical ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(horizontal ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);

    std::vector<bool> visible;
    for (const GridColumn &column : columns_)
        visible.push_back(column.settings.visible);
    navigation_.setColumnsVisible(std::move(visible));
    const GridGeometry geometry = currentGeometry();
    navigation_.setRowsInView(geometry.fullyVisibleRows());
    if (!horizontal)
        horizontalOffset_ = 0;
    relayingOut_ = false;
    syncScrollBars();
    editing_.placeEditor();
    viewport()->update();
}

void DBGridEh::syncScrollBars()
{
    // Setting ranges and values on the bars makes QAbstractScrollArea call scrollContentsBy; this
    // flag makes that call ignore them.
    syncingBars_ = true;
    const GridGeometry geometry = currentGeometry();
    QScrollBar *vertical = verticalScrollBar();
    const int inView = navigation_.rowsInView();
    // Vertical units are rows: 50 rows with 20 in view give a range of 0..30, and the value is the
    // top row.
    vertical->setRange(0, std::max(navigation_.rowCount() - inView, 0));
    vertical->setPageStep(inView);
    vertical->setSingleStep(1);
    vertical->setValue(navigation_.topRow());
    QScrollBar *horizontal = horizontalScrollBar();
    // Horizontal units are pixels: 900 pixels of columns in a 600-pixel client give 0..300, with a
    // page of 600.
    horizontal->setRange(0, std::max(geometry.totalWidth() - geometry.client().width(), 0));
    horizontal->setPageStep(std::max(geometry.client().width(), 1));
    horizontal->setSingleStep(std::max(zeroWidth(), 1));
    // The offset is clamped to the new maximum, for example after the client grows.
    horizontalOffset_ = std::min(horizontalOffset_, horizontal->maximum());
    horizontal->setValue(horizontalOffset_);
    syncingBars_ = false;
}

void DBGridEh::scrollContentsBy(int, int)
{
    if (syncingBars_)
        return;
    horizontalOffset_ = horizontalScrollBar()->value();
    // Only a changed bar value is passed to navigation; the bars are then reset from navigation's
    // top row.
    if (verticalScrollBar()->value() != navigation_.topRow())
        navigation_.scrollTo(verticalScrollBar()->value());
    syncScrollBars();
    editing_.placeEditor();
    viewport()->update();
}

void DBGridEh::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    // A new font changes the row height and zeroWidth, and with them every width and row count.
    if (event->type() == QEvent::FontChange)
        relayout();
}

void DBGridEh::showEvent(QShowEvent *event)
{
    QAbstractScrollArea::showEvent(event);
    relayout();
}

void DBGridEh::hideEvent(QHideEvent *event)
{
    // A calendar is a window of its own: left open, it would outlive the grid on the screen
    // and act on rows no longer shown. It closes without a change.
    editing_.hideCalendar();
    QAbstractScrollArea::hideEvent(event);
}

void DBGridEh::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

// ---- What the grid shows

QString DBGridEh::cellText(int row, int column) const
{
    const data::TField *field = fieldOf(column);
    // Empty for a column with no field or a row outside the data.
    if (!field || row < 0 || row >= rowCount())
        return {};
    return fromLocal(field->textAt(std::size_t(row)));
}

std::optional<IndicatorGlyph> DBGridEh::indicatorGlyphShown() const
{
    // No glyph without the indicator column, the row-indicator option or a current row.
    if (!settings_.has(GridOption::dgIndicator) ||
        !settings_.indicatorOptions.contains(IndicatorOption::gioShowRowIndicatorEh) ||
        currentRow() < 0)
        return std::nullopt;
    switch (navigation_.dataSet()->state()) {
    case data::DataSetState::dsEdit:
        return IndicatorGlyph::Edit;
    case data::DataSetState::dsInsert:
        return IndicatorGlyph::Insert;
    default:
        return search_.searching() ? IndicatorGlyph::Searching : IndicatorGlyph::Browse;
    }
}

QRect DBGridEh::cellRect(int row, int column) const
{
    const int inView = row - topRow();
    const GridGeometry geometry = currentGeometry();
    // Empty for rows above the top or past the last row or the partly visible rows: with top 10
    // and 20 partly visible rows, row 35 is 25 into the view and gets no rectangle.
    if (row >= rowCount() || inView < 0 || inView >= geometry.partlyVisibleRows())
        return {};
    return geometry.cellRect(inView, column);
}

QRect DBGridEh::titleRect(int column) const
{
    return currentGeometry().titleRect(column);
}

// ---- Drawing

void DBGridEh::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    const GridGeometry geometry = currentGeometry();
    painter.fillRect(viewport()->rect(), palette().color(QPalette::Active, QPalette::Base));
    // Rows to draw: with 25 rows, top 10 and 20 partly visible, min(15, 20) = 15; a top row past
    // the end gives 0.
    const int rows = std::clamp(rowCount() - topRow(), 0, geometry.partlyVisibleRows());
    paintRows(painter, geometry, rows);
    paintTitles(painter, geometry);
    // The move marker is painted last, so it lies over the titles.
    paintMoveMarker(painter, geometry);
}

void DBGridEh::paintFixedCell(QPainter &painter, const QRect &rect) const
{
    const QPalette &colours = palette();
    painter.fillRect(rect, colours.color(QPalette::Active, QPalette::Button));
    // The 3D edges need dghFixed3D and a cell of at least 2×2.
    if (!settings_.has(GridOptionEh::dghFixed3D) || rect.width() < 2 || rect.height() < 2)
        return;
    painter.setPen(colours.color(QPalette::Active, QPalette::Light));
    // Light top and left edges with dark bottom and right edges make the cell look raised.
    painter.drawLine(rect.topLeft(), rect.topRight() - QPoint(1, 0));
    painter.drawLine(rect.topLeft(), rect.bottomLeft() - QPoint(0, 1));
    painter.setPen(colours.color(QPalette::Active, QPalette::Dark));
    painter.drawLine(rect.bottomLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomRight());
}

void DBGridEh::paintTitles(QPainter &painter, const GridGeometry &geometry) const
{
    const GridMetrics &m = geometry.metrics();
    if (!m.titles)
        return;
    const QPalette &colours = palette();
    const QColor fixedLine = colours.color(QPalette::Active, QPalette::Shadow);
    painter.save();
    painter.setClipRect(QRect(geometry.dataLeft(), 0, viewport()->width(), m.titleHeight + 1));
    for (int column = 0; column < columnCount(); ++column) {
        const QRect rect = geometry.titleRect(column);
        // A null rectangle means the column is not shown.
        if (rect.isNull())
            continue;
        paintFixedCell(painter, rect);
        painter.setPen(colours.color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(rect.adjusted(kTextMargin, 0, -kTextMargin, 0),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         columnTitle(column));
        if (m.colLines) {
            painter.setPen(fixedLine);
            const int x = geometry.lineRightOf(column);
            painter.drawLine(x, 0, x, m.titleHeight - 1);
        }
    }
    painter.restore();
    if (m.rowLines) {
        painter.setPen(fixedLine);
        const int right =
            std::max(geometry.totalWidth() - horizontalOffset_, geometry.dataLeft()) - 1;
        painter.drawLine(0, m.titleHeight, right, m.titleHeight);
    }
    if (m.indicator) {
        // Drawn after restore, outside the title clip, so the indicator's title cell is not cut
        // off.
        paintFixedCell(painter, geometry.indicatorTitleRect());
        if (m.colLines) {
            painter.setPen(fixedLine);
            painter.drawLine(m.indicatorWidth, 0, m.indicatorWidth, m.titleHeight);
        }
    }
}

void DBGridEh::paintRows(QPainter &painter, const GridGeometry &geometry, int rows) const
{
    // With dataTop 20, a pitch of 20 and 5 rows, the rows end at 120.
    const int rowsBottom = geometry.dataTop() + rows * geometry.rowPitch();
    // dghExtendVertLines runs the column lines down to the viewport's bottom, below the last row.
    const int linesBottom =
        settings_.has(GridOptionEh::dghExtendVertLines) ? viewport()->height() : rowsBottom;
    paintDataCells(painter, geometry, rows, linesBottom);
    if (geometry.metrics().indicator)
        paintIndicatorColumn(painter, geometry, rows, linesBottom);
}

void DBGridEh::paintDataCells(QPainter &painter, const GridGeometry &geometry, int rows,
                              int linesBottom) const
{
    const GridMetrics &m = geometry.metrics();
    const QColor dataLine = palette().color(QPalette::Active, QPalette::Mid);
    painter.save();
    // The clip keeps scrolled cells out of the titles and the indicator column.
    painter.setClipRect(
        QRect(geometry.dataLeft(), geometry.dataTop(), viewport()->width(), viewport()->height()));
    for (int column = 0; column < columnCount(); ++column) {
        if (!geometry.columnShown(column))
            continue;
        paintColumnCells(painter, geometry, column, rows);
        if (m.colLines) {
            painter.setPen(dataLine);
            const int x = geometry.lineRightOf(column);
            painter.drawLine(x, geometry.dataTop(), x, linesBottom - 1);
        }
    }
    if (m.rowLines) {
        painter.setPen(dataLine);
        const int right = geometry.totalWidth() - horizontalOffset_ - 1;
        for (int r = 0; r < rows; ++r) {
            // Each row line sits just below that row's cell, at its top plus rowHeight.
            const int y = geometry.dataTop() + r * geometry.rowPitch() + m.rowHeight;
            painter.drawLine(geometry.dataLeft(), y, right, y);
        }
    }
    painter.restore();
}

void DBGridEh::paintColumnCells(QPainter &painter, const GridGeometry &geometry, int column,
                                int rows) const
{
    const QPalette &colours = palette();
    const int current = currentRow();
    // Only the focused cell of the current row is highlighted, and only while the grid has focus
    // with dghHighlightFocus.
    const bool highlight = hasFocus() && settings_.has(GridOptionEh::dghHighlightFocus);
    const data::TField *field = fieldOf(column);
    const Qt::Alignment align =
        (rightAligned(field) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    for (int r = 0; r < rows; ++r) {
        const int row = topRow() + r;
        const QRect cell = geometry.cellRect(r, column);
        QColor text = colours.color(QPalette::Active, QPalette::Text);
        if (highlight && row == current && column == focusedColumn()) {
            painter.fillRect(cell, colours.color(QPalette::Active, QPalette::Highlight));
            text = colours.color(QPalette::Active, QPalette::HighlightedText);
        }
        painter.save();
        // IntersectClip keeps each text inside its cell as well as inside the data area.
        painter.setClipRect(cell, Qt::IntersectClip);
        painter.setPen(text);
        painter.drawText(cell.adjusted(kTextMargin, 0, -kTextMargin, 0),
                         static_cast<int>(align.toInt()) | Qt::TextSingleLine,
                         cellText(row, column));
        painter.restore();
        if (row == current && column == focusedColumn())
            search_.paintMatch(painter, cell, align);
    }
}

void DBGridEh::paintIndicatorColumn(QPainter &painter, const GridGeometry &geometry, int rows,
                                    int linesBottom) const
{
    const GridMetrics &m = geometry.metrics();
    const QPalette &colours = palette();
    const QColor dataLine = colours.color(QPalette::Active, QPalette::Mid);
    const QColor fixedLine = colours.color(QPalette::Active, QPalette::Shadow);
    const int rowsBottom = geometry.dataTop() + rows * geometry.rowPitch();
    const int current = currentRow();
    const std::optional<IndicatorGlyph> glyph = indicatorGlyphShown();
    for (int r = 0; r < rows; ++r) {
        const QRect cell = geometry.indicatorRect(r);
        paintFixedCell(painter, cell);
        if (glyph && topRow() + r == current) {
            const QImage &image = indicatorGlyph(*glyph);
            // The glyph is centred: an 11-pixel cell and a 7-pixel image put it 2 pixels in.
            painter.drawImage(cell.left() + (cell.width() - image.width()) / 2,
                              cell.top() + (cell.height() - image.height()) / 2, image);
        }
        if (m.rowLines) {
            painter.setPen(fixedLine);
            const int y = cell.bottom() + 1;
            painter.drawLine(0, y, m.indicatorWidth - 1, y);
        }
    }
    if (m.colLines) {
        // Beside the rows the line takes the fixed colour; the part below them, when extended,
        // takes the data-line colour.
        if (rows > 0) {
            painter.setPen(fixedLine);
            painter.drawLine(m.indicatorWidth, geometry.dataTop(), m.indicatorWidth,
                             rowsBottom - 1);
        }
        if (linesBottom > rowsBottom) {
            painter.setPen(dataLine);
            painter.drawLine(m.indicatorWidth, rowsBottom, m.indicatorWidth, linesBottom - 1);
        }
    }
}

void DBGridEh::paintMoveMarker(QPainter &painter, const GridGeometry &geometry) const
{
    if (drag_ != Drag::Moving || dropAt_ < 0)
        return;
    // x walks to the line right of the last shown column before dropAt_; with dropAt_ 0 it stays
    // at the left edge of the data.
    int x = geometry.dataLeft() - horizontalOffset_;
    for (int column = 0; column < dropAt_; ++column)
        if (geometry.columnShown(column))
            x = geometry.lineRightOf(column);
    const int height =
        geometry.metrics().titles ? geometry.metrics().titleHeight : viewport()->height();
    // A bar 3 pixels wide, centred on the boundary.
    painter.fillRect(QRect(x - 1, 0, 3, height),
                     palette().color(QPalette::Active, QPalette::Highlight));
}

// ---- Keys

bool DBGridEh::event(QEvent *event)
{
    // With dgTabs, Tab and Shift+Tab move between cells instead of leaving the grid.
    if (event->type() == QEvent::KeyPress && settings_.has(GridOption::dgTabs) &&
        navigation_.active()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Tab is caught in event() because QWidget::event would otherwise use it to move the focus
        // before keyPressEvent.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void DBGridEh::keyPressEvent(QKeyEvent *event)
{
    // Ignored while there is no active data, so the key can go to the parent.
    if (!navigation_.active()) {
        event->ignore();
        return;
    }
    // A running search sees the key first; what it leaves is the editing's.
    bool handled = true;
    // A command that throws is reported, and the key then counts as handled.
    guarded([&] { handled = search_.key(event) || editing_.key(event); });
    if (!handled)
        event->ignore();
}

void DBGridEh::updateRecord()
{
    // Writes the open editor's typing to its field.
    editing_.writeEditor();
}

bool DBGridEh::editorOpen() const
{
    return editing_.editorOpen();
}

bool DBGridEh::columnHasCalendar(int column) const
{
    return editing_.hasCalendar(column);
}

QString DBGridEh::editorText() const
{
    return editing_.editorText();
}

void DBGridEh::guarded(const std::function<void()> &command)
{
    try {
        command();
    } catch (...) {
        reportFailure(std::current_exception());
    }
}

QString DBGridEh::focusedColumnTitle() const
{
    return focusedColumn() >= 0 ? columnTitle(focusedColumn()) : QString();
}

std::vector<std::pair<QString, int>> DBGridEh::visibleColumnTitles() const
{
    std::vector<std::pair<QString, int>> titles;
    for (int column = 0; column < columnCount(); ++column)
        if (columns_[std::size_t(column)].settings.visible)
            titles.emplace_back(columnTitle(column), column);
    return titles;
}

// ---- Mouse

void DBGridEh::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPoint at = event->position().toPoint();
    // Sizing zones are found only when dghColumnResize allows resizing.
    const GridHit hit = currentGeometry().hitTest(at, settings_.has(GridOptionEh::dghColumnResize));
    switch (hit.area) {
    case GridHit::Area::SizingZone:
        drag_ = Drag::Sizing;
        dragColumn_ = hit.column;
        // The width and x at the press; a later move adds the distance moved to this width.
        dragStartWidth_ = columnWidth(hit.column);
        dragOrigin_ = at.x();
        break;
    case GridHit::Area::Title:
        // A title press becomes a candidate move only with dghColumnMove.
        if (settings_.has(GridOptionEh::dghColumnMove)) {
            drag_ = Drag::PressedTitle;
            dragColumn_ = hit.column;
            dragOrigin_ = at.x();
        }
        break;
    case GridHit::Area::Cell:
        guarded([&] {
            search_.end();
            const int row = topRow() + hit.row;
            // A click on the already focused cell opens the editor where editing is allowed,
            // without moving.
            if (row == currentRow() && hit.column == focusedColumn()) {
                if (!editing_.editorOpen() && editing_.canEditCell())
                    editing_.showEditor();
                return;
            }
            // The typing of the focused cell reaches its field before the focus moves.
            editing_.leaveCell();
            navigation_.moveToCell(row, hit.column);
            followData();
        });
        break;
    case GridHit::Area::Indicator:
        guarded([&] {
            search_.end();
            editing_.leaveCell();
            // A click in the indicator moves to that row and keeps the focused column.
            navigation_.moveToCell(topRow() + hit.row, focusedColumn());
            followData();
        });
        break;
    default:
        break;
    }
}

void DBGridEh::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    switch (drag_) {
    case Drag::Sizing: {
        GridColumn &column = columns_[std::size_t(dragColumn_)];
        FitColumn limits;
        limits.minWidth = column.settings.minWidth;
        limits.maxWidth = column.settings.maxWidth;
        // Start width plus distance moved, within the limits: from 80 at x 300 to x 330 gives 110.
        // Only a repaint follows; the layout waits for the release.
        column.storedWidth = limitedWidth(limits, dragStartWidth_ + at.x() - dragOrigin_);
        viewport()->update();
        return;
    }
    case Drag::PressedTitle:
        // The title press turns into a move only once the mouse has gone startDragDistance
        // sideways.
        if (std::abs(at.x() - dragOrigin_) < QApplication::startDragDistance())
            return;
        drag_ = Drag::Moving;
        [[fallthrough]];
    case Drag::Moving:
        dropAt_ = dropBoundary(at.x());
        viewport()->update();
        return;
    case Drag::None:
        break;
    }
    const GridHit hit = currentGeometry().hitTest(at, settings_.has(GridOptionEh::dghColumnResize));
    if (hit.area == GridHit::Area::SizingZone)
        viewport()->setCursor(Qt::SplitHCursor);
    else
        viewport()->unsetCursor();
}

void DBGridEh::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag state is read and cleared before any work, so what follows sees no drag in
    // progress.
    const Drag drag = drag_;
    drag_ = Drag::None;
    if (drag == Drag::Sizing) {
        finishSizing();
    } else if (drag == Drag::Moving) {
        const int boundary = dropAt_;
        dropAt_ = -1;
        // The boundary counts the column still in place: dragging column 1 to boundary 3 calls
        // moveColumn(1, 2), after column 2, while boundaries 1 and 2 leave it where it is.
        if (boundary >= 0)
            moveColumn(dragColumn_, boundary > dragColumn_ ? boundary - 1 : boundary);
        viewport()->update();
    }
    dragColumn_ = -1;
}

void DBGridEh::finishSizing()
{
    const int column = dragColumn_;
    const int newWidth = columnWidth(column);
    // Without auto-fit the dragged width is kept as stored, and relayout applies it.
    if (!settings_.autoFitColWidths) {
        relayout();
        return;
    }
    std::vector<FitColumn> fitted;
    for (int i = 0; i < columnCount(); ++i) {
        const GridColumn &c = columns_[std::size_t(i)];
        // The dragged column goes in at its start width; resizeFittedColumn gets both widths and
        // adjusts the columns, and its widths and initial widths are kept.
        fitted.push_back(FitColumn{i == column ? dragStartWidth_ : columnWidth(i), c.initialWidth,
                                   c.settings.autoFit, c.settings.visible, c.settings.minWidth,
                                   c.settings.maxWidth});
    }
    resizeFittedColumn(fitted, std::size_t(column), dragStartWidth_, newWidth);
    for (int i = 0; i < columnCount(); ++i) {
        columns_[std::size_t(i)].storedWidth = fitted[std::size_t(i)].width;
        columns_[std::size_t(i)].initialWidth = fitted[std::size_t(i)].initialWidth;
    }
    relayout();
}

int DBGridEh::dropBoundary(int x) const
{
    const GridGeometry geometry = currentGeometry();
    int best = -1;
    int bestDistance = 0;
    int left = geometry.dataLeft() - horizontalOffset_;
    // Candidates are the left edge of each shown column plus the end after the last one. The
    // nearest wins, and on a tie the earlier one wins because the test is strict.
    for (int column = 0; column <= columnCount(); ++column) {
        if (column < columnCount() && !geometry.columnShown(column))
            continue;
        const int distance = std::abs(x - left);
        if (best < 0 || distance < bestDistance) {
            best = column;
            bestDistance = distance;
        }
        if (column < columnCount())
            left = geometry.lineRightOf(column) + 1;
    }
    return best;
}

void DBGridEh::wheelEvent(QWheelEvent *event)
{
    event->accept();
    wheelRemainder_ += event->angleDelta().y();
    // Part-turns add up: two 60-unit events make one notch with 0 left over, and -150 makes -1
    // with -30 kept.
    const int notches = wheelRemainder_ / QWheelEvent::DefaultDeltasPerStep;
    wheelRemainder_ -= notches * QWheelEvent::DefaultDeltasPerStep;
    // The remainder is kept even while the data is inactive.
    if (notches != 0 && navigation_.active())
        guarded([&] {
            editing_.leaveCell();
            navigation_.wheel(notches);
            followData();
        });
}

void DBGridEh::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    // While the editor is open, the keys go to it.
    editing_.focusEditor(event->reason());
    viewport()->update();
}

void DBGridEh::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    // A repaint is needed because the focus highlight depends on hasFocus.
    viewport()->update();
}

} // namespace kalmora::grids
