// SPDX-License-Identifier: Apache-2.0
#pragma once
// The posting layer's reading of a lookup: a data set of the data module given a statement of
// its own and opened on it.

#include <string>

namespace kalmora::data {
class TClientDataSet;
} // namespace kalmora::data

namespace kalmora::posting {

/// Closes `dataSet`, gives it `text` and opens it again.
void reopen(data::TClientDataSet &dataSet, std::string text);

} // namespace kalmora::posting
