// SPDX-License-Identifier: Apache-2.0
#include "posting/reversal.h"

#include "core/errors.h"
#include "driver/driver_error.h"
#include "data/scoped_transaction.h"
#include "company/data_module.h"
#include "posting/lookup.h"

namespace kalmora::posting {

namespace {

const char *const kReversedElsewhere = "Otra estación de trabajo está revirtiendo o "
                                       "contabilizando este comprobante; no se revirtió nada.";

ReversalResult refused(std::string message)
{
    ReversalResult result;
    result.outcome = ReversalOutcome::Refused;
    result.message = std::move(message);
    return result;
}

} // namespace

ReversalResult reverseVoucher(company::DataModule &module, std::int64_t voucher)
{
    data::TClientDataSet &lookup = module.Cborrar;
    // Committed below, rolled back on any other way out.
    data::ScopedTransaction transaction(
        module.Kalmora, "No se puede revertir: la conexión no admite transacciones.");
    try {
        reopen(lookup, "select idc, numero, rechazo from revierte_contado(?)",
               {integerParam(voucher)});
    } catch (const core::EOleException &failure) {
        // Another workstation held the numbering for the whole lock timeout.
        if (failure.errorCode() == driver::ServerCode::UserException &&
            std::string(failure.what()).find("E_NUMERACION_OCUPADA") != std::string::npos)
            return refused(
                "La numeración de comprobantes la tuvo tomada otra estación de trabajo durante " +
                module.Kalmora.params().value("Lock Timeout") + " s; no se revirtió nada.");
        // Another reversal (or a posting) holds the voucher's row: it is reversed once.
        if (!driver::isConcurrentUpdate(failure.errorCode()))
            throw;
        return refused(kReversedElsewhere);
    }
    if (lookup.isEmpty() || !lookup.fieldByName("RECHAZO").isNull()) {
        std::string reason = lookup.isEmpty() ? std::string("No se revirtió nada.")
                                              : lookup.fieldByName("RECHAZO").asString();
        lookup.close();
        return refused(std::move(reason));
    }
    ReversalResult result;
    result.reversing = lookup.fieldByName("IDC").asInteger();
    result.number = lookup.fieldByName("NUMERO").asString();
    lookup.close();
    // Read inside the reversal's transaction, shown once it is committed: a reversal that
    // does not commit shows no voucher.
    result.voucher = readVoucher(lookup, result.reversing);
    try {
        transaction.commit();
    } catch (const driver::DriverError &failure) {
        // The server may have committed it before the connection broke, or not.
        if (!driver::isConnectionLost(failure.code()))
            throw;
        ReversalResult unknown;
        unknown.outcome = ReversalOutcome::UnknownOutcome;
        unknown.message = "Se perdió la conexión al confirmar la reversión del comprobante " +
                          std::to_string(voucher) +
                          ": no se sabe si quedó revertido. Revierta de nuevo: si ya se "
                          "revirtió, se dice por cuál comprobante.";
        return unknown;
    }
    result.outcome = ReversalOutcome::Reversed;
    result.message = "Comprobante " + std::to_string(voucher) + " revertido por el comprobante " +
                     std::to_string(result.reversing) + " (número " + result.number +
                     "); sus facturas se pueden contabilizar de nuevo.";
    return result;
}

} // namespace kalmora::posting
