// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the grid's own parts (its editing and its searches) see of the grid that owns them:
// its rows and columns, its settings, its navigation, and the widgets they draw on.

#include <QRect>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

class QKeyEvent;
class QWidget;

namespace kalmora::data {
class TField;
} // namespace kalmora::data

namespace kalmora::grids {

class GridEditing;
class GridNavigation;
class GridSettings;
class SearchableGrid;

class GridHost
{
public:
    /// The grid as a widget (its focus and font) and the area its cells are drawn in.
    virtual QWidget &gridWidget() = 0;
    virtual QWidget *cellArea() const = 0;
    virtual GridNavigation &navigation() = 0;
    virtual const GridNavigation &navigation() const = 0;
    virtual const GridSettings &settings() const = 0;
    virtual GridEditing &editing() = 0;
    virtual SearchableGrid &searchable() = 0;

    /// The field shown in `column`; null for none.
    virtual data::TField *fieldOf(int column) const = 0;
    virtual int focusedColumn() const = 0;
    virtual int currentRow() const = 0;
    virtual int topRow() const = 0;
    virtual int rowCount() const = 0;
    virtual QString cellText(int row, int column) const = 0;
    virtual QRect cellRect(int row, int column) const = 0;
    virtual std::vector<std::pair<QString, int>> visibleColumnTitles() const = 0;

    /// Brings the grid's rows and scroll bars to the data set's position.
    virtual void followData() = 0;
    /// Runs `command`; a failure is shown, and the grid stays where it was.
    virtual void guarded(const std::function<void()> &command) = 0;
    /// The grid's own handling of a key (the editor hands on the keys the grid takes).
    virtual void gridKey(QKeyEvent *event) = 0;

protected:
    ~GridHost() = default;
};

} // namespace kalmora::grids
