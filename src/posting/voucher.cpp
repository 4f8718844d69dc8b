// SPDX-License-Identifier: Apache-2.0
#include "posting/voucher.h"

#include "data/client_data_set.h"
#include "posting/lookup.h"

namespace kalmora::posting {

// Reads the voucher in two queries through the same data set: first its heading with the invoice
// count and both totals worked out by the server, then its lines. On both the empty path and the
// found path, `lookup` is closed before returning.
std::optional<VoucherListing> readVoucher(data::TClientDataSet &lookup, std::int64_t voucher)
{
    // A voucher's invoices are found by its day, point, prefix and customer.
    reopen(lookup,
           "select c.comp_numero as numero, c.comp_detalle as detalle, c.ptvt_id as "
           "punto, (select count(*) from facturas f where f.fact_fecha = c.comp_fecha "
           "and f.ptvt_id = c.ptvt_id and f.pref_pre = c.pref_pre and f.terc_nit = "
           "c.terc_nit and f.comp_id = c.comp_id) as facturas, cast((select "
           "coalesce(sum(d.cmde_debito), 0) from comprobantes_det d where d.comp_id = "
           "c.comp_id) as varchar(30)) as debitos, cast((select "
           "coalesce(sum(d.cmde_credito), 0) from comprobantes_det d where d.comp_id = "
           "c.comp_id) as varchar(30)) as creditos from comprobantes c where c.comp_id = ?",
           {integerParam(voucher)});
    // No row means no voucher with that COMP_ID. Closing here keeps `lookup` closed on this path
    // as well.
    if (lookup.isEmpty()) {
        lookup.close();
        return std::nullopt;
    }
    VoucherListing listing;
    listing.id = voucher;
    // NUMERO is null while the voucher is pending, and then `number` stays nullopt.
    if (!lookup.fieldByName("NUMERO").isNull())
        listing.number = lookup.fieldByName("NUMERO").asString();
    listing.detail = lookup.fieldByName("DETALLE").asString();
    listing.point = lookup.fieldByName("PUNTO").asString();
    listing.invoices = lookup.fieldByName("FACTURAS").asString();
    // The sums are cast to text on the server, so the amounts are kept as the database computes
    // them. `balances()` compares these two strings. A voucher without lines sums to the coalesced
    // 0 on both sides.
    listing.debits = lookup.fieldByName("DEBITOS").asString();
    listing.credits = lookup.fieldByName("CREDITOS").asString();
    // The lines come in `cmde_item` order, each with its amounts cast to text like the totals.
    reopen(lookup,
           "select cuen_cod, texto_porcentaje(cmde_porc) as tasa, cast(cmde_debito as "
           "varchar(30)) as debito, cast(cmde_credito as varchar(30)) as credito, "
           "cmde_detalle from comprobantes_det where comp_id = ? order by cmde_item",
           {integerParam(voucher)});
    for (lookup.first(); !lookup.eof(); lookup.next())
        listing.lines.push_back(
            {lookup.fieldByName("CUEN_COD").asString(), lookup.fieldByName("TASA").asString(),
             lookup.fieldByName("DEBITO").asString(), lookup.fieldByName("CREDITO").asString(),
             lookup.fieldByName("CMDE_DETALLE").asString()});
    lookup.close();
    return listing;
}

} // namespace kalmora::posting
