// SPDX-License-Identifier: Apache-2.0
#include "posting/posting_preview.h"

#include "core/errors.h"
#include "data/scoped_transaction.h"
#include "company/data_module.h"

#include <string>
#include <vector>

namespace kalmora::posting {

namespace {

/// Holds the run's messages until the outcome tells whether they are shown.
class HeldMessages final : public core::MessageSink
{
public:
    void showMessage(const std::string &text) override { held_.push_back(text); }
    void forwardTo(core::MessageSink &sink) const
    {
        for (const std::string &text : held_)
            sink.showMessage(text);
    }

private:
    std::vector<std::string> held_;
};

} // namespace

PostingPreviewResult previewPosting(company::DataModule &module, BusyPanel &busy, PostingView &view,
                                    core::MessageSink &shown)
{
    // Rolled back on every path: nothing of the preview is stored.
    data::ScopedTransaction transaction(
        module.Kalmora, "No se puede mostrar la vista previa: la conexión no admite "
                        "transacciones y la contabilización quedaría guardada.");
    HeldMessages messages;
    PostingPreview preview;
    PostingPreviewResult result;
    result.run = postingRun(module, busy, view, messages, &preview);

    const bool generated = result.run.outcome == PostingOutcome::VoucherGenerated ||
                           result.run.outcome == PostingOutcome::PendingCompleted;
    if (generated) {
        result.voucher = readVoucher(module.Cborrar, preview.voucher);
        if (!result.voucher)
            throw core::Exception("El comprobante " + std::to_string(preview.voucher) +
                                  " no existe.");
    }
    transaction.rollback();
    if (!generated)
        messages.forwardTo(shown);
    // The completion's own check, which the preview does not reach.
    if (result.voucher && !result.voucher->balances())
        throw core::Exception("El comprobante no cuadra: débitos " + result.voucher->debits +
                              ", créditos " + result.voucher->credits +
                              "; la contabilización no se podría completar.");
    return result;
}

} // namespace kalmora::posting
