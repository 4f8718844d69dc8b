// SPDX-License-Identifier: Apache-2.0
#include "cli/voucher_listing.h"

#include "core/terminal_text.h"

#include <ostream>

namespace kalmora::cli {

// Prints a voucher as a heading, a header row with tab-separated columns, one row per voucher line
// and a totals row, with texts escaped for the terminal. The prefix with the COMP_ID and number
// appears only when `stored` is set and the voucher has a number.
void printVoucher(const posting::VoucherListing &voucher, bool stored, std::ostream &out)
{
    if (stored && voucher.number)
        out << "Comprobante " << voucher.id << ", número " << *voucher.number << ": ";
    out << core::terminalText(voucher.detail) << " (punto de venta "
        << core::terminalText(voucher.point) << ", " << voucher.invoices << " facturas)\n"
        << "Cuenta\tTasa\tDébito\tCrédito\tDetalle\n";
    for (const posting::VoucherLine &line : voucher.lines)
        out << core::terminalText(line.account) << '\t' << core::terminalText(line.rate) << '\t'
            << line.debit << '\t' << line.credit << '\t' << core::terminalText(line.detail) << '\n';
    out << "Totales\t\t" << voucher.debits << '\t' << voucher.credits << '\n';
    out.flush();
}

} // namespace kalmora::cli
