// SPDX-License-Identifier: Apache-2.0
#pragma once
// "Cierre del mes", the month's close in the window (F6): a grid with a row for each day of
// the month and a column for each point of sale, each cell the day and point's state as a
// symbol on a colour (the states and figures of posting/month_status.h, read the way the
// status command reads them). Under the grid, the current cell's figures in words and what
// is left to post in the month; each point's column heading says what is left of it.
//
// Keys: the arrows, Home and End move; PageUp and PageDown (and the two buttons) show the
// month before or after; Enter or a double-click chooses the cell's day and point and closes
// the view, which never posts by itself; Ctrl+C copies the month as tab-separated rows with
// the columns of the status command's CSV; Esc closes the view only.

#include "core/value.h"
#include "posting/month_status.h"

#include <QDate>
#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class QTableWidget;

namespace kalmora::app {

class MonthCloseDialog final : public QDialog
{
    Q_OBJECT
public:
    /// Reads the days from `from` to `to` of every point of sale.
    using Reader =
        std::function<posting::MonthStatus(const core::Date &from, const core::Date &to)>;

    /// A day and point chosen in the view.
    struct Choice
    {
        core::Date day;
        std::int64_t point = 0;
    };

    /// Reads the month of `day` and makes the cell of `day` and `point` current (the day's
    /// first point when `point` is none or not listed). A failure of the reading is raised.
    MonthCloseDialog(Reader reader, const core::Date &day, std::optional<std::int64_t> point,
                     QWidget *parent);
    ~MonthCloseDialog() override;
    MonthCloseDialog(const MonthCloseDialog &) = delete;
    MonthCloseDialog &operator=(const MonthCloseDialog &) = delete;

    /// The day and point chosen with Enter or a double-click; none when the view was closed
    /// otherwise.
    std::optional<Choice> choice() const { return choice_; }
    /// The month shown: its first day.
    QDate month() const { return month_; }
    /// Shows the month `step` months after the one shown, keeping the current day of the
    /// month (the month's last when shorter) and point.
    void moveMonth(int step);
    /// The month shown as tab-separated text: a heading row of the status command's CSV
    /// columns, then a row for each day and point.
    QString monthText() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    /// Reads the month of `first` and fills the grid, making `day` (its day of the month)
    /// and `point` current.
    void showMonth(const QDate &first, int day, std::optional<std::int64_t> point);
    /// A size that shows the whole month, within the screen.
    void fitToScreen();
    /// The current cell's words under the grid.
    void showCurrent();
    void chooseCurrent();
    const posting::DayStatus *currentEntry() const;

    Reader reader_;
    posting::MonthStatus status_;
    QDate month_;
    std::optional<Choice> choice_;

    QLabel *caption_ = nullptr;    // the keys of the view
    QPushButton *prior_ = nullptr; // the month before
    QLabel *monthLabel_ = nullptr; // "diciembre de 2026"
    QPushButton *next_ = nullptr;  // the month after
    QTableWidget *grid_ = nullptr; // days × points
    QLabel *detail_ = nullptr;     // the current cell in words
    QLabel *totals_ = nullptr;     // what is left to post in the month
};

} // namespace kalmora::app
