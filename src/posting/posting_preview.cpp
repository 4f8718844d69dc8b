// SPDX-License-Identifier: Apache-2.0
#include "posting/posting_preview.h"

#include "core/errors.h"
#include "data/scoped_transaction.h"
#include "company/data_module.h"

#include <string>
#include <vector>

namespace kalmora::posting {

namespace {

// Replaces the run's own message for a VoucherGenerated outcome, since nothing was completed or
// stored.
const char *const kWouldGenerate =
    "Vista previa: se generaría este comprobante; no se guardó nada.";
const char *const kWouldComplete = "Vista previa: se completaría el comprobante que una "
                                   "contabilización anterior de este día dejó pendiente; no se "
                                   "guardó nada.";

/// The caller's view, save that the outcome is held until the preview knows whether it is
/// the caller's to show.
class HeldOutcome final : public PostingView
{
public:
    explicit HeldOutcome(PostingView &view) : view_(view) {}
    core::Date day() const override { return view_.day(); }
    std::optional<std::int64_t> chosenPoint() const override { return view_.chosenPoint(); }
    void enableErrorGrid() override { view_.enableErrorGrid(); }
    // Dropped on purpose: postingRun calls showOutcome before the rollback, and for a generated
    // voucher with the completion's message; previewPosting decides afterwards whether the
    // caller's view sees it.
    void showOutcome(const PostingResult &) override {}

private:
    PostingView &view_;
};

} // namespace

PostingPreviewResult previewPosting(company::DataModule &module, BusyPanel &busy, PostingView &view)
{
    // Rolled back on every path: nothing of the preview is stored.
    data::ScopedTransaction transaction(
        module.Kalmora, "No se puede mostrar la vista previa: la conexión no admite "
                        "transacciones y la contabilización quedaría guardada.");
    // postingRun reads the day and point and fills the error grid through the caller's view, but
    // its showOutcome goes nowhere.
    HeldOutcome held(view);
    PostingPreview preview;
    PostingPreviewResult result;
    // Passing `preview` stops the run short of completeVoucher, leaving the voucher pending and
    // its COMP_ID in preview.voucher.
    result.run = postingRun(module, busy, held, &preview);

    // Only these two outcomes set preview.voucher; any other leaves it 0.
    const bool generated = result.run.outcome == PostingOutcome::VoucherGenerated ||
                           result.run.outcome == PostingOutcome::PendingCompleted;
    if (generated) {
        // Read before the rollback, which removes the pending voucher and its lines.
        result.voucher = readVoucher(module.Cborrar, preview.voucher);
        if (!result.voucher)
            throw core::Exception("El comprobante " + std::to_string(preview.voucher) +
                                  " no existe.");
    }
    // The outcome is shown only after this, so the view never shows it while the run's transaction
    // is open.
    transaction.rollback();
    if (generated)
        result.run.message = result.run.outcome == PostingOutcome::PendingCompleted
                                 ? kWouldComplete
                                 : kWouldGenerate;
    else
        view.showOutcome(result.run);
    // The completion's own check, which the preview does not reach.
    if (result.voucher && !result.voucher->balances())
        throw core::Exception("El comprobante no cuadra: débitos " + result.voucher->debits +
                              ", créditos " + result.voucher->credits +
                              "; la contabilización no se podría completar.");
    // This balance check throws only after the rollback, so its failure leaves nothing stored.
    return result;
}

} // namespace kalmora::posting
