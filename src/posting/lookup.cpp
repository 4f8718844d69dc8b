// SPDX-License-Identifier: Apache-2.0
#include "posting/lookup.h"

#include "data/client_data_set.h"

namespace kalmora::posting {

void reopen(data::TClientDataSet &dataSet, std::string text)
{
    dataSet.close();
    dataSet.setCommandText(std::move(text));
    dataSet.open();
}

} // namespace kalmora::posting
