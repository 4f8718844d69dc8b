// SPDX-License-Identifier: Apache-2.0
#include "cli/point_choice.h"

#include "company/data_module.h"
#include "cli/headless_options.h"

#include <algorithm>

namespace kalmora::cli {

// Finds the PTVT_ID of the point of sale that a command names, by id, by name or by both, using
// the module's CPuntos data set. allPoints lists every point, sorted by id and then by name. Both
// functions move the current row of CPuntos. A caller that reads its fields afterwards sees the
// row that was visited last.
std::int64_t chosenPoint(company::DataModule &module, const std::optional<std::string> &point,
                         const std::optional<std::int64_t> &pointId)
{
    data::TClientDataSet &points = module.CPuntos;
    // With an id, locate moves CPuntos onto that row, so CPuntosPTVT_NOM reads its name. If a name
    // is also given, it must equal that name exactly, or a UsageError is thrown.
    if (pointId) {
        if (!points.locate("PTVT_ID", core::Value{*pointId}))
            throw UsageError("no hay un punto de venta con PTVT_ID " + std::to_string(*pointId));
        const std::string name = module.CPuntosPTVT_NOM->asString();
        if (point && *point != name)
            throw UsageError("el punto de venta " + std::to_string(*pointId) + " se llama " +
                             quotedInput(name) + ", no " + quotedInput(*point));
        return *pointId;
    }

    // Without an id, `point` must hold a name, because the code below reads *point without a
    // check.
    std::vector<std::int64_t> matches;
    std::string known;
    // The scan visits every row. It collects the ids whose name matches exactly, and it builds the
    // list of all points shown when nothing matches, for example "A" (1), "B" (2).
    for (points.first(); !points.eof(); points.next()) {
        const std::string name = module.CPuntosPTVT_NOM->asString();
        if (name == *point)
            matches.push_back(module.CPuntosPTVT_ID->asInteger());
        known += (known.empty() ? "" : ", ") + quotedInput(name) + " (" +
                 module.CPuntosPTVT_ID->asString() + ")";
    }
    if (matches.empty())
        throw UsageError("no hay un punto de venta llamado " + quotedInput(*point) +
                         "; los puntos de venta son: " + known);
    // Two points with the same name, such as ids 3 and 7, give "PTVT_ID 3, 7". The command then
    // asks for --point-id instead of choosing one.
    if (matches.size() > 1) {
        std::string ids;
        for (const std::int64_t id : matches)
            ids += (ids.empty() ? "" : ", ") + std::to_string(id);
        throw UsageError("hay varios puntos de venta llamados " + quotedInput(*point) +
                         " (PTVT_ID " + ids + "); elija uno con --point-id");
    }
    return matches.front();
}

std::vector<std::pair<std::int64_t, std::string>> allPoints(company::DataModule &module)
{
    std::vector<std::pair<std::int64_t, std::string>> points;
    data::TClientDataSet &list = module.CPuntos;
    for (list.first(); !list.eof(); list.next())
        points.emplace_back(module.CPuntosPTVT_ID->asInteger(), module.CPuntosPTVT_NOM->asString());
    // The pairs sort by id first, then by name.
    std::sort(points.begin(), points.end());
    return points;
}

} // namespace kalmora::cli
