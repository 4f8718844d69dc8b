// SPDX-License-Identifier: Apache-2.0
#include "app/month_close_dialog.h"

#include "core/date_format.h"
#include "core/decimal_text.h"
#include "posting/month_status_text.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace kalmora::app {

namespace {

using posting::DayState;

// Indexed by the month number less one, so month 1 gives the first name.
const std::array<const char *, 12> kMonths{"enero",      "febrero", "marzo",     "abril",
                                           "mayo",       "junio",   "julio",     "agosto",
                                           "septiembre", "octubre", "noviembre", "diciembre"};
// Indexed by QDate::dayOfWeek() less one; Qt counts Monday as 1 and Sunday as 7, which is why the
// row starts on Monday.
const std::array<const char *, 7> kWeekdays{"lu", "ma", "mi", "ju", "vi", "sá", "do"};

// How one DayState is drawn in a grid cell and in the legend under the grid.
struct StateLook
{
    DayState state;
    const char *symbol;
    QColor colour; // greys 255, 231, 195, 171, 144, 113: the states also part in grey
};

// The legend lists the states in this order, and lookOf searches this table.
const std::array<StateLook, 6> kLooks{{
    {DayState::Nothing, "·", QColor(255, 255, 255)},
    {DayState::Posted, "✓", QColor(170, 220, 170)},
    {DayState::ToPost, "○", QColor(255, 240, 150)},
    {DayState::Reversed, "↺", QColor(130, 180, 235)},
    {DayState::Pending, "…", QColor(225, 125, 30)},
    {DayState::Inconsistent, "✗", QColor(215, 60, 60)},
}};

// Returns the row of kLooks for `state`. The find_if result is dereferenced without a check, so
// every state that reaches the grid has to have a row in the table.
const StateLook &lookOf(DayState state)
{
    return *std::find_if(kLooks.begin(), kLooks.end(),
                         [state](const StateLook &look) { return look.state == state; });
}

// The size is passed explicitly, so an embedded zero byte does not cut the text short.
QString fromUtf8(const std::string &text)
{
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

/// Text of the logic (the locale's code page) as shown.
QString fromLocal(const std::string &text)
{
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

// QDate and core::Date count the month from 1, so the fields are copied as they are.
core::Date dateOf(const QDate &day)
{
    return {day.year(), day.month(), day.day()};
}

QString monthName(const QDate &first)
{
    // `first` is the first day of the month, but only its month and year are read: month 3 gives
    // "marzo de " followed by the year.
    return QString::fromUtf8(kMonths[std::size_t(first.month() - 1)]) + QStringLiteral(" de ") +
           QString::number(first.year());
}

/// A field of the month's text: one line, no tab.
QString oneField(const QString &text)
{
    // Tabs and line breaks become spaces so that the tab-separated rows of monthText keep one line
    // per entry and the same number of columns.
    QString field = text;
    for (QChar &c : field)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return field;
}

} // namespace

// The widgets are built before showMonth runs, because showMonth fills them; fitToScreen comes
// after it, because it measures the filled grid.
MonthCloseDialog::MonthCloseDialog(Reader reader, const core::Date &day,
                                   std::optional<std::int64_t> point, QWidget *parent)
    : QDialog(parent), reader_(std::move(reader))
{
    setObjectName(QStringLiteral("MonthClose"));
    setWindowTitle(QStringLiteral("Cierre del mes"));

    caption_ = new QLabel(this);
    caption_->setObjectName(QStringLiteral("caption"));
    caption_->setTextFormat(Qt::PlainText);
    caption_->setWordWrap(true);
    caption_->setText(QStringLiteral(
        "F6: Cierre del mes. Enter o doble clic: llevar el día y el punto a la ventana para "
        "contabilizarlos con F2. Re Pág / Av Pág: mes anterior o siguiente. Ctrl+C: copiar el "
        "mes. Esc: cerrar."));

    prior_ = new QPushButton(QStringLiteral("< Re Pág"), this);
    prior_->setObjectName(QStringLiteral("priorMonth"));
    next_ = new QPushButton(QStringLiteral("Av Pág >"), this);
    next_->setObjectName(QStringLiteral("nextMonth"));
    // With no focus and no auto-default, the buttons never take the keyboard from the grid, and
    // Enter never clicks them, so eventFilter sees every key.
    for (QPushButton *button : {prior_, next_}) {
        button->setAutoDefault(false);
        button->setFocusPolicy(Qt::NoFocus);
    }
    connect(prior_, &QPushButton::clicked, this, [this] { moveMonth(-1); });
    connect(next_, &QPushButton::clicked, this, [this] { moveMonth(1); });
    monthLabel_ = new QLabel(this);
    monthLabel_->setObjectName(QStringLiteral("month"));
    monthLabel_->setAlignment(Qt::AlignCenter);
    QFont bold = monthLabel_->font();
    bold.setBold(true);
    monthLabel_->setFont(bold);

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->setTabKeyNavigation(false);
    grid_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    grid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->verticalHeader()->setDefaultSectionSize(grid_->fontMetrics().height() + 4);
    // Sends the grid's key presses to eventFilter first; this is how PageUp, PageDown, Enter and
    // Ctrl+C act on the month instead of on the grid.
    grid_->installEventFilter(this);
    // Keeps the words under the grid in step with the current cell. showMonth blocks this signal
    // while it refills the grid and then calls showCurrent itself.
    connect(grid_, &QTableWidget::currentCellChanged, this, [this] { showCurrent(); });
    connect(grid_, &QTableWidget::cellDoubleClicked, this, [this] { chooseCurrent(); });

    QString legend;
    // Entries are separated by three spaces; the first entry has no separator in front of it.
    for (const StateLook &look : kLooks)
        legend += (legend.isEmpty() ? QString() : QStringLiteral("   ")) +
                  QString::fromUtf8(look.symbol) + QLatin1Char(' ') +
                  QString::fromUtf8(posting::stateLabel(look.state));
    auto *legendLabel = new QLabel(legend, this);
    legendLabel->setObjectName(QStringLiteral("legend"));
    legendLabel->setTextFormat(Qt::PlainText);

    detail_ = new QLabel(this);
    detail_->setObjectName(QStringLiteral("detail"));
    detail_->setTextFormat(Qt::PlainText);
    detail_->setWordWrap(true);
    // Three lines are reserved so the grid does not jump when the detail text wraps to a different
    // number of lines.
    detail_->setMinimumHeight(3 * detail_->fontMetrics().height());
    detail_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    totals_ = new QLabel(this);
    totals_->setObjectName(QStringLiteral("totals"));
    totals_->setTextFormat(Qt::PlainText);
    totals_->setFont(bold);

    auto *monthRow = new QHBoxLayout;
    monthRow->addWidget(prior_);
    monthRow->addWidget(monthLabel_, 1);
    monthRow->addWidget(next_);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addLayout(monthRow);
    layout->addWidget(grid_, 1);
    layout->addWidget(legendLabel);
    layout->addWidget(detail_);
    layout->addWidget(totals_);

    showMonth(QDate(day.year, day.month, 1), day.day, point);
    fitToScreen();
    grid_->setFocus();
}

void MonthCloseDialog::fitToScreen()
{
    // The whole month and every point when the screen has room; else the grid scrolls, its
    // day column staying in place.
    int width = grid_->verticalHeader()->sizeHint().width() + 2 * grid_->frameWidth() +
                grid_->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < grid_->columnCount(); ++column)
        width += grid_->columnWidth(column);
    // At least 31 rows are reserved, so any month that PageUp or PageDown shows later fits the
    // size chosen here, even when the first month shown is shorter.
    const int rows = std::max(grid_->rowCount(), 31);
    const int gridHeight = grid_->horizontalHeader()->sizeHint().height() +
                           rows * grid_->verticalHeader()->defaultSectionSize() +
                           2 * grid_->frameWidth();
    const QMargins margins = layout()->contentsMargins();
    // The height of everything in the dialog except the grid: the caption, the month row, the
    // legend, the detail and the totals.
    const int around = sizeHint().height() - grid_->sizeHint().height();
    // The width is at least 560 pixels, so a month with few points does not make the month row and
    // the caption too narrow.
    QSize wanted(std::max(width + margins.left() + margins.right(), 560), gridHeight + around);
    // The parent's screen is used when there is a parent. On an available area of 1920×1080 the
    // dialog is at most 1728×972.
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : this->screen())
        wanted = wanted.boundedTo(screen->availableSize() * 9 / 10);
    resize(wanted);
}

MonthCloseDialog::~MonthCloseDialog() = default;

void MonthCloseDialog::showMonth(const QDate &first, int day, std::optional<std::int64_t> point)
{
    // The day before the first day of the next month is the last day of this month, so months of
    // 28 to 31 days need no table.
    const QDate last = first.addMonths(1).addDays(-1);
    // If the reader throws, status_, month_ and the grid still hold the month shown before,
    // because nothing is assigned until the reading returns.
    posting::MonthStatus status = reader_(dateOf(first), dateOf(last));
    status_ = std::move(status);
    month_ = first;
    monthLabel_->setText(monthName(first));

    const char separator = core::currentDecimalSeparator();
    const int points = int(status_.points.size());
    const int days = int(status_.days.size());
    // Without the blocker, clear and setCurrentCell would call showCurrent while status_ and the
    // grid do not match.
    QSignalBlocker quiet(grid_);
    grid_->clear();
    grid_->setRowCount(days);
    grid_->setColumnCount(points);
    std::vector<std::int64_t> left(std::size_t(points), 0), leftAmount(std::size_t(points), 0);
    std::int64_t monthLeft = 0, monthLeftAmount = 0;
    for (int d = 0; d < days; ++d) {
        const core::Date &date = status_.days[std::size_t(d)];
        const QDate shown(date.year, date.month, date.day);
        grid_->setVerticalHeaderItem(
            d,
            new QTableWidgetItem(QString::fromUtf8(kWeekdays[std::size_t(shown.dayOfWeek() - 1)]) +
                                 QLatin1Char(' ') + QString::number(date.day)));
        for (int p = 0; p < points; ++p) {
            // Entries are stored day by day, with every point inside each day. With 3 points, day
            // 2 (d = 1) and point p = 2, the entry is at index 1 × 3 + 2 = 5.
            const posting::DayStatus &entry = status_.entries[std::size_t(d * points + p)];
            const StateLook &look = lookOf(entry.state);
            auto *cell = new QTableWidgetItem(QString::fromUtf8(look.symbol));
            cell->setTextAlignment(Qt::AlignCenter);
            cell->setBackground(look.colour);
            // White text on the red of Inconsistent, black text on every other colour.
            cell->setForeground(entry.state == DayState::Inconsistent ? QColor(Qt::white)
                                                                      : QColor(Qt::black));
            cell->setToolTip(fromLocal(entry.pointName) + QStringLiteral(", ") +
                             fromUtf8(core::isoDateText(entry.day)) + QStringLiteral(": ") +
                             QString::fromUtf8(posting::stateLabel(entry.state)));
            grid_->setItem(d, p, cell);
            // Adds up, per point, the count and the amount left to post. The column headings and
            // the month's totals are built from these sums.
            left[std::size_t(p)] += entry.toPost();
            leftAmount[std::size_t(p)] += entry.toPostAmount();
        }
    }
    for (int p = 0; p < points; ++p) {
        const posting::StatusPoint &shown = status_.points[std::size_t(p)];
        monthLeft += left[std::size_t(p)];
        monthLeftAmount += leftAmount[std::size_t(p)];
        auto *heading = new QTableWidgetItem(
            fromLocal(shown.name) + QStringLiteral(" (") + QString::number(shown.id) +
            QStringLiteral(")\n") +
            fromUtf8("quedan " + std::to_string(left[std::size_t(p)]) + " por " +
                     posting::centsText(leftAmount[std::size_t(p)], separator)));
        grid_->setHorizontalHeaderItem(p, heading);
    }
    totals_->setText(fromUtf8("Quedan por contabilizar en el mes " +
                              posting::countText(monthLeft, "factura", "facturas") + " por " +
                              posting::centsText(monthLeftAmount, separator) + "."));
    grid_->resizeColumnsToContents();
    // After fitting each column to its contents, no column is wider than 180 pixels, so a long
    // point name cannot widen the grid beyond the screen.
    for (int p = 0; p < points; ++p)
        grid_->setColumnWidth(p, std::min(grid_->columnWidth(p), 180));

    // The day is clamped to 1 through the month's day count. With no days, row 0 is computed but
    // never made current.
    int row = std::clamp(day, 1, std::max(days, 1)) - 1;
    int column = 0;
    // The point is found by its id, not its position, so it stays current when another month lists
    // the points in a different order. Column 0 is used when the point is absent.
    for (int p = 0; p < points; ++p)
        if (point && status_.points[std::size_t(p)].id == *point)
            column = p;
    if (days > 0 && points > 0)
        grid_->setCurrentCell(row, column);
    showCurrent();
}

void MonthCloseDialog::moveMonth(int step)
{
    // When no cell is current, currentRow is −1 and the day is 0. The clamp below turns that into
    // day 1.
    const int day = grid_->currentRow() + 1;
    const int column = grid_->currentColumn();
    std::optional<std::int64_t> point;
    if (column >= 0 && column < int(status_.points.size()))
        point = status_.points[std::size_t(column)].id;
    const QDate first = month_.addMonths(step);
    // The day is kept but limited to the new month's length: on day 31, moving to a 30-day month
    // gives day 30.
    showMonth(first, std::min(std::max(day, 1), first.daysInMonth()), point);
}

const posting::DayStatus *MonthCloseDialog::currentEntry() const
{
    const int row = grid_->currentRow();
    const int column = grid_->currentColumn();
    const int points = int(status_.points.size());
    // Returns null when no cell is current or the grid and status_ do not match. The pointer is
    // into status_.entries and is only valid until showMonth replaces them.
    if (row < 0 || column < 0 || column >= points || row >= int(status_.days.size()))
        return nullptr;
    return &status_.entries[std::size_t(row * points + column)];
}

void MonthCloseDialog::showCurrent()
{
    const posting::DayStatus *entry = currentEntry();
    if (!entry) {
        detail_->setText(QStringLiteral("Sin puntos de venta."));
        return;
    }
    detail_->setText(
        fromUtf8(core::isoDateText(entry->day) + " ") + fromLocal(entry->pointName) +
        fromUtf8(" (" + std::to_string(entry->point) +
                 "): " + posting::dayStatusText(*entry, core::currentDecimalSeparator()) + "."));
}

void MonthCloseDialog::chooseCurrent()
{
    // Does nothing when no cell is current, so Enter on an empty month leaves the dialog open.
    // Otherwise accept() closes it with the choice set.
    if (const posting::DayStatus *entry = currentEntry()) {
        choice_ = Choice{entry->day, entry->point};
        accept();
    }
}

QString MonthCloseDialog::monthText() const
{
    // Turns one row of fields into a line of text: each field goes through oneField, and the
    // fields are joined by tabs.
    const auto row = [](const std::vector<std::string> &fields, bool local) {
        QStringList texts;
        for (std::size_t f = 0; f < fields.size(); ++f)
            // The point's name is the logic's text; the rest is ours, UTF-8.
            texts << oneField(local && f == 2 ? fromLocal(fields[f]) : fromUtf8(fields[f]));
        return texts.join(QLatin1Char('\t')) + QLatin1Char('\n');
    };
    // The heading row is converted as UTF-8 for every field; only the entries' rows convert field
    // 2 from the local code page.
    QString text = row(posting::statusColumns(), false);
    for (const posting::DayStatus &entry : status_.entries)
        text += row(posting::statusFields(entry), true);
    return text;
}

bool MonthCloseDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != grid_ || event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // Ctrl+C is tested before the modifier check below, which would otherwise pass it on to the
    // grid.
    if (key->matches(QKeySequence::Copy)) {
        QApplication::clipboard()->setText(monthText());
        return true;
    }
    // Other keys held with Control, Alt or Shift go on to the grid, so combinations such as
    // Shift+arrow keep the grid's own behaviour.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier))
        return false;
    switch (key->key()) {
    // Returning true keeps PageUp and PageDown from also scrolling the grid.
    case Qt::Key_PageUp:
        moveMonth(-1);
        return true;
    case Qt::Key_PageDown:
        moveMonth(1);
        return true;
    // Returning true keeps Enter from also reaching the dialog's default-button handling.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        chooseCurrent();
        return true;
    default:
        return false;
    }
}

} // namespace kalmora::app
