// SPDX-License-Identifier: Apache-2.0
#pragma once
// "contabiliza-pos post --preview": the preview's report (posting/posting_preview.h runs it).

#include "posting/posting_preview.h"

#include <iosfwd>

namespace kalmora::cli {

/// Prints the voucher of `preview` (voucher_listing.h) under a line saying that nothing was
/// stored; nothing for a preview without one.
void printPreview(const posting::PostingPreviewResult &preview, std::ostream &out);

} // namespace kalmora::cli
