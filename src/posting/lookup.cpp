// SPDX-License-Identifier: Apache-2.0
#include "posting/lookup.h"

#include "data/client_data_set.h"

namespace kalmora::posting {

// Builds the typed parameters that fill a statement's "?" markers, and reopens a data set on a new
// statement with them.
data::Param textParam(std::string text)
{
    // The declared VARCHAR width is the text's byte count: "abc" gives 3.
    const int width = int(text.size());
    return {core::ColumnDesc{"", core::ColumnType::String, width}, core::Value{std::move(text)}};
}

data::Param integerParam(std::int64_t value)
{
    return {core::ColumnDesc{"", core::ColumnType::Integer}, core::Value{value}};
}

data::Param dateParam(const core::Date &day)
{
    return {core::ColumnDesc{"", core::ColumnType::Date}, core::Value{day}};
}

void reopen(data::TClientDataSet &dataSet, std::string text, std::vector<data::Param> params)
{
    // Closing first lets the new statement and parameters replace the old ones before the open.
    dataSet.close();
    dataSet.setCommandText(std::move(text), std::move(params));
    dataSet.open();
}

} // namespace kalmora::posting
