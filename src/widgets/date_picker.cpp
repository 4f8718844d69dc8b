// SPDX-License-Identifier: Apache-2.0
#include "widgets/date_picker.h"

#include "core/date_format.h"

#include <QDate>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cctype>
#include <string>

namespace kalmora::widgets {

namespace {

// Text that Qt must show as written: quoted, a quote doubled.
QString literal(const QString &text)
{
    // A quote inside the text is doubled before the whole is wrapped in quotes, so Qt shows it as
    // written: o'k becomes 'o''k'.
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace

DatePicker::DatePicker(QWidget *parent) : QDateEdit(parent)
{
    setCalendarPopup(true);
    // The range runs from year 100 to 9999, so the box sets no practical earliest or latest day of
    // its own. The format follows the current date settings at construction, and
    // `applyDateSettings` replaces it later.
    setMinimumDate(QDate(100, 1, 1));
    setMaximumDate(QDate(9999, 12, 31));
    applyDateSettings(core::currentDateSettings());
}

DatePicker::~DatePicker() = default;

core::Date DatePicker::day() const
{
    const QDate shown = date();
    return {shown.year(), shown.month(), shown.day()};
}

void DatePicker::setDay(const core::Date &day)
{
    setDate(QDate(day.year, day.month, day.day));
}

void DatePicker::applyDateSettings(const core::DateSettings &settings)
{
    setDisplayFormat(displayFormatFor(settings.shortPattern, settings.separator));
}

bool DatePicker::focusNextPrevChild(bool next)
{
    // This skips QDateEdit's own handling, which would step Tab through the day, month and year
    // sections, so the focus moves to the next widget.
    return QWidget::focusNextPrevChild(next);
}

void DatePicker::keyPressEvent(QKeyEvent *event)
{
    // The keypad flag is masked off, so Alt with the keypad's arrows also drops the calendar down.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const int key = event->key();
    if ((modifiers == Qt::AltModifier && (key == Qt::Key_Down || key == Qt::Key_Up)) ||
        (modifiers == Qt::NoModifier && key == Qt::Key_F4)) {
        dropDown();
        return;
    }
    QDateEdit::keyPressEvent(event);
}

void DatePicker::dropDown()
{
    // A disabled or read-only box does not drop its calendar down.
    if (!isEnabled() || isReadOnly())
        return;
    // QDateEdit opens its calendar only from a press on its button: the press is made where
    // the style draws the button, as the box lays it out for its own hit test.
    QStyleOptionComboBox option;
    option.initFrom(this);
    // The option is made editable like QDateEdit's line, so the style gives the arrow the same
    // rectangle the box uses for its own hit test.
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint button =
        style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, this)
            .center();
    // A synthetic left press at the arrow's centre is handed straight to `mousePressEvent`,
    // without going through the event queue.
    QMouseEvent press(QEvent::MouseButtonPress, button, mapToGlobal(button), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    mousePressEvent(&press);
}

QString DatePicker::displayFormatFor(std::string_view pattern, char separator)
{
    // Literal characters are collected in `pending` and written as one quoted run before each
    // field and at the end. For "dd/mm/yyyy" with separator '-', the result is dd'-'MM'-'yyyy.
    QString format;
    std::string pending; // literal bytes, converted together so multibyte characters survive
    auto flush = [&] {
        if (!pending.empty())
            format += literal(QString::fromLocal8Bit(pending.data(), qsizetype(pending.size())));
        pending.clear();
    };
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        const char lower = char(std::tolower(static_cast<unsigned char>(c)));
        // Quoted text, in single or double quotes, is added to the literal run without its quotes.
        // An unclosed quote takes the rest of the pattern.
        if (c == '\'' || c == '"') {
            const std::size_t close = pattern.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? pattern.size() : close;
            pending += pattern.substr(i + 1, end - i - 1);
            i = end == pattern.size() ? end : end + 1;
            continue;
        }
        // A run of one field letter, in either case, becomes one Qt field. Day and month runs are
        // capped at four letters, so "ddddd" gives dddd. Years of one or two letters give yy, and
        // longer ones give yyyy. A 'g' run ends the literal run but adds nothing.
        if (lower == 'd' || lower == 'm' || lower == 'y' || lower == 'g') {
            std::size_t run = 1;
            while (i + run < pattern.size() &&
                   std::tolower(static_cast<unsigned char>(pattern[i + run])) == lower)
                ++run;
            i += run;
            flush();
            const int n = int(std::min<std::size_t>(run, 4));
            if (lower == 'd')
                format += QString(n, QLatin1Char('d'));
            else if (lower == 'm')
                format += QString(n, QLatin1Char('M'));
            else if (lower == 'y')
                format += run <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            continue;
        }
        // The '/' becomes the separator, and every other character, spaces included, is kept as a
        // literal.
        pending += c == '/' ? separator : c;
        ++i;
    }
    flush();
    return format;
}

} // namespace kalmora::widgets
