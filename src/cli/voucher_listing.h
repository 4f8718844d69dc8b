// SPDX-License-Identifier: Apache-2.0
#pragma once
// A voucher as the headless commands print it (posting/voucher.h reads it).

#include "posting/voucher.h"

#include <iosfwd>

namespace kalmora::cli {

/// Prints `voucher` one line per voucher line, the columns separated by tabs, its texts
/// escaped for the terminal (core/terminal_text.h). A `stored` voucher's heading starts with
/// its COMP_ID and number; a preview's does not, as neither stays.
void printVoucher(const posting::VoucherListing &voucher, bool stored, std::ostream &out);

} // namespace kalmora::cli
