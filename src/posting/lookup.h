// SPDX-License-Identifier: Apache-2.0
#pragma once
// The posting layer's reading of the company database. Every value a statement needs goes
// as a parameter of a "?" marker, never written into the statement's text: a lookup's data
// set is given its statement and parameters and opened on them (`reopen`), and the month's
// status reads through the connection with the same parameters.

#include "core/value.h"
#include "data/sql_connection.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kalmora::data {
class TClientDataSet;
} // namespace kalmora::data

namespace kalmora::posting {

/// A text parameter (VARCHAR).
data::Param textParam(std::string text);
/// A whole-number parameter (INTEGER).
data::Param integerParam(std::int64_t value);
/// A day parameter (DATE).
data::Param dateParam(const core::Date &day);

/// Closes `dataSet`, gives it `text` with `params` for its markers and opens it again.
void reopen(data::TClientDataSet &dataSet, std::string text, std::vector<data::Param> params = {});

} // namespace kalmora::posting
