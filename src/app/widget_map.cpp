// SPDX-License-Identifier: Apache-2.0
#include "app/widget_map.h"

#include "grids/db_grid_eh.h"
#include "widgets/lookup_box.h"
#include "app/message_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QMessageBox>
#include <QSaveFile>
#include <QWidget>
#include <utility>

namespace kalmora::app {

namespace {

QString screenRect(const QWidget &widget, const QRect &local)
{
    // Moves the local rectangle by the widget's screen origin. A widget at 100,50 with local rect
    // 0,0,20,10 gives "100,50,20,10".
    const QRect on = local.translated(widget.mapToGlobal(QPoint(0, 0)));
    return QStringLiteral("%1,%2,%3,%4").arg(on.x()).arg(on.y()).arg(on.width()).arg(on.height());
}

QString line(std::initializer_list<QString> fields)
{
    return QStringList(fields).join(QLatin1Char('\t')) + QLatin1Char('\n');
}

QString windowKind(const QWidget &window)
{
    // Message boxes are tested first because they also have a parent; otherwise any window with a
    // parent counts as a dialog, and one without a parent as the main window.
    if (qobject_cast<const MessageDialog *>(&window) || qobject_cast<const QMessageBox *>(&window))
        return QStringLiteral("message");
    return window.parentWidget() ? QStringLiteral("dialog") : QStringLiteral("main");
}

// What `control` drops down, if anything, and the text it shows.
std::pair<QString, QString> dropDownOf(const QWidget &control)
{
    if (const auto *list = qobject_cast<const QComboBox *>(&control))
        return {QStringLiteral("list"), list->currentText()};
    if (const auto *lookup = qobject_cast<const widgets::LookupBox *>(&control))
        return {QStringLiteral("list"), lookup->text()};
    if (const auto *date = qobject_cast<const QDateTimeEdit *>(&control);
        date && date->calendarPopup())
        return {QStringLiteral("calendar"), date->text()};
    // An empty kind means the control drops nothing down, and describeWindow skips it.
    return {};
}

QString describeWindow(const QWidget &window)
{
    const QString title = window.windowTitle();
    QString map = line({QStringLiteral("window"), title, windowKind(window),
                        window.isModal() ? QStringLiteral("1") : QStringLiteral("0"),
                        screenRect(window, window.rect())});
    // findChildren searches the whole tree, so a dialog parented inside this window is also found.
    // The window() test skips it here, since it is described under its own window line.
    for (const QWidget *control : window.findChildren<QWidget *>()) {
        if (!control->isVisible() || control->window() != &window)
            continue;
        if (const auto [kind, text] = dropDownOf(*control); !kind.isEmpty())
            map += line({QStringLiteral("dropdown"), title, kind, control->objectName(),
                         screenRect(*control, control->rect()), text});
        if (const auto *grid = qobject_cast<const grids::DBGridEh *>(control)) {
            for (int column = 0; column < grid->columnCount(); ++column) {
                // Only the top visible row's cell is given. Its rect is in viewport coordinates,
                // so the viewport is what screenRect maps, and the rect is empty when the column
                // is scrolled out of view.
                const QRect cell = grid->cellRect(grid->topRow(), column);
                if (grid->columnHasCalendar(column) && !cell.isEmpty())
                    map += line({QStringLiteral("cell"), title, QStringLiteral("calendar"),
                                 grid->objectName() + QLatin1Char('/') + grid->columnTitle(column),
                                 screenRect(*grid->viewport(), cell),
                                 grid->cellText(grid->topRow(), column)});
            }
        }
    }
    return map;
}

} // namespace

WidgetMap::WidgetMap(QObject *parent)
    : QObject(parent), file_(qEnvironmentVariable("KALMORA_WIDGET_MAP"))
{
    // Without the variable the timer never starts, so refresh never runs and no file is written.
    if (file_.isEmpty())
        return;
    connect(&timer_, &QTimer::timeout, this, &WidgetMap::refresh);
    // The map is rebuilt every 100 ms, so the file follows windows and popups shortly after they
    // appear.
    timer_.start(100);
}

QString WidgetMap::describe()
{
    QString map;
    for (const QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->windowType() != Qt::Popup &&
            window->windowType() != Qt::ToolTip)
            map += describeWindow(*window);
    return map;
}

void WidgetMap::refresh()
{
    const QString map = describe();
    // An unchanged map is not written again.
    if (map == written_)
        return;
    // QSaveFile writes to a temporary file and replaces the target on commit, so a reader never
    // sees half a map.
    QSaveFile file(file_);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(map.toUtf8());
    // written_ is updated only after a successful commit, so a failed write is tried again on the
    // next tick.
    if (file.commit())
        written_ = map;
}

} // namespace kalmora::app
