// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_preview.h"

#include "cli/voucher_listing.h"

#include <ostream>

namespace kalmora::cli {

void printPreview(const posting::PostingPreviewResult &preview, std::ostream &out)
{
    // A preview without a voucher prints nothing at all, not even the line saying that nothing was
    // stored.
    if (!preview.voucher)
        return;
    out << "Vista previa: no se guardó nada.\n";
    // This extra line appears only when the run would complete an earlier pending voucher; every
    // other outcome goes straight to the voucher.
    if (preview.run.outcome == posting::PostingOutcome::PendingCompleted)
        out << "Se completaría el comprobante que una contabilización anterior de este día "
               "dejó pendiente.\n";
    printVoucher(*preview.voucher, false, out);
}

} // namespace kalmora::cli
