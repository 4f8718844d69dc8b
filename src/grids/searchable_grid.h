// SPDX-License-Identifier: Apache-2.0
#pragma once
// What the find dialog asks of the grid that opened it: its columns and a text location.

#include "grids/text_location.h"

#include <QString>
#include <utility>
#include <vector>

class QWidget;

namespace kalmora::grids {

class SearchableGrid
{
public:
    /// The grid as a widget: its window owns the dialog, and the dialog forgets a grid that
    /// is gone.
    virtual QWidget &searchedWidget() = 0;
    /// The visible columns' titles in display order, and the column of each.
    virtual std::vector<std::pair<QString, int>> visibleColumnTitles() const = 0;
    /// The focused column's title; empty without one.
    virtual QString focusedColumnTitle() const = 0;
    /// Looks for `request`'s text; true when found (the match is then current).
    virtual bool locateText(const TextLocation &request) = 0;

protected:
    ~SearchableGrid() = default;
};

} // namespace kalmora::grids
