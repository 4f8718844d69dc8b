// SPDX-License-Identifier: Apache-2.0
#include "posting/month_status_text.h"

#include "core/date_format.h"

namespace kalmora::posting {

// Words a day's status in two ways. The Spanish sentences are for people: stateLabel, countText,
// figuresText, voucherText and problemText feed dayStatusText, and amounts use the caller's
// decimal separator. The fixed English names and columns are for machine-read output: stateName,
// statusColumns and statusFields give one row per DayStatus. Both ways read the same DayStatus
// fields and render amounts in cents through centsText.
const char *stateLabel(DayState state)
{
    switch (state) {
    case DayState::Posted:
        return "contabilizado";
    case DayState::ToPost:
        return "por contabilizar";
    case DayState::Pending:
        return "pendiente";
    case DayState::Reversed:
        return "revertido";
    case DayState::Inconsistent:
        return "inconsistente";
    case DayState::Nothing:
        // Nothing breaks out to the closing return, which a value outside the enum also reaches,
        // since the switch has no default.
        break;
    }
    return "sin ventas";
}

const char *stateName(DayState state)
{
    switch (state) {
    case DayState::Posted:
        return "posted";
    case DayState::ToPost:
        return "to_post";
    case DayState::Pending:
        return "pending";
    case DayState::Reversed:
        return "reversed";
    case DayState::Inconsistent:
        return "inconsistent";
    case DayState::Nothing:
        break;
    }
    return "nothing";
}

std::string countText(std::int64_t count, const char *one, const char *many)
{
    // Only a count of exactly 1 takes `one`: countText(0, "factura", "facturas") gives "0
    // facturas", and -1 also takes `many`.
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string figuresText(const DayStatus &entry, char separator)
{
    std::string text = countText(entry.invoices, "factura", "facturas") + " de contado por " +
                       centsText(entry.amount, separator) + ", " +
                       countText(entry.posted, "contabilizada", "contabilizadas");
    // The pending count shows only when it is nonzero, but the to-post figure always shows: 10
    // invoices, 6 posted and 1 pending give "3 por contabilizar".
    if (entry.pending != 0)
        text += ", " + countText(entry.pending, "pendiente", "pendientes");
    return text + ", " + std::to_string(entry.toPost()) + " por contabilizar por " +
           centsText(entry.toPostAmount(), separator);
}

std::string voucherText(const VoucherStatus &voucher)
{
    std::string text = "comprobante " + std::to_string(voucher.id);
    // A pending voucher has no number yet, so only its id is shown.
    if (voucher.number)
        text += " número " + std::to_string(*voucher.number);
    text += voucher.completed ? " completado" : " pendiente";
    if (voucher.reversedBy) {
        text += ", revertido por el comprobante " + std::to_string(*voucher.reversedBy);
        // classifyMonth fills reversedByNumber only when the reversing voucher is among the
        // range's vouchers; otherwise only its id is shown.
        if (voucher.reversedByNumber)
            text += " número " + std::to_string(*voucher.reversedByNumber);
    }
    return text;
}

std::string problemText(const StatusProblem &problem, char separator)
{
    using Kind = StatusProblem::Kind;
    const std::string voucher = "el comprobante " + std::to_string(problem.voucher);
    // With one invoice the verb is singular ("está marcada"); with any other count, including 0,
    // it is plural.
    const bool one = problem.invoices == 1;
    const std::string marked = countText(problem.invoices, "factura", "facturas") + " por " +
                               centsText(problem.amount, separator) +
                               (one ? " está marcada con " : " están marcadas con ") + voucher;
    // The four mark kinds extend `marked`. Unbalanced and CashLine ignore it and use `first` and
    // `second` instead.
    switch (problem.kind) {
    case Kind::ForeignMark:
        return marked + ", que no es de este día y punto de venta (es del " +
               core::isoDateText(problem.voucherDay) + ", punto de venta " +
               std::to_string(problem.voucherPoint) + ")";
    case Kind::MissingMark:
        return marked + ", que no existe";
    case Kind::ReversalMark:
        return marked + ", que es una reversión";
    case Kind::ReversedMark:
        return marked + ", que fue revertido por el comprobante " +
               std::to_string(problem.reversedBy);
    case Kind::Unbalanced:
        return voucher + " no cuadra: débitos " + centsText(problem.first, separator) +
               ", créditos " + centsText(problem.second, separator);
    case Kind::CashLine:
        // CashLine breaks out to the final return, which a kind outside the enum also reaches.
        break;
    }
    return voucher + ": su línea de caja es " + centsText(problem.first, separator) +
           " y las facturas marcadas con él suman " + centsText(problem.second, separator);
}

std::string dayStatusText(const DayStatus &entry, char separator)
{
    // The parts are the state label, the figures, each voucher, then each problem, all joined by
    // "; ".
    std::string text = std::string(stateLabel(entry.state)) + "; " + figuresText(entry, separator);
    for (const VoucherStatus &voucher : entry.vouchers)
        text += "; " + voucherText(voucher);
    for (const StatusProblem &problem : entry.problems)
        text += "; " + problemText(problem, separator);
    return text;
}

std::vector<std::string> statusColumns()
{
    // These names match statusFields' values one for one and in order, so a new column needs an
    // entry in both.
    return {"day",     "point",          "point_name",    "state",   "invoices",
            "amount",  "posted",         "posted_amount", "pending", "pending_amount",
            "to_post", "to_post_amount", "vouchers",      "problems"};
}

std::vector<std::string> statusFields(const DayStatus &entry)
{
    // Each voucher's text and each problem's text is joined with "; " into a single field, which
    // stays empty when there are none.
    std::string vouchers;
    for (const VoucherStatus &voucher : entry.vouchers)
        vouchers += (vouchers.empty() ? "" : "; ") + voucherText(voucher);
    std::string problems;
    // Problems here always use '.' as their separator, as do the amounts below through centsText's
    // default, so these fields do not depend on any caller.
    for (const StatusProblem &problem : entry.problems)
        problems += (problems.empty() ? "" : "; ") + problemText(problem, '.');
    return {core::isoDateText(entry.day),
            std::to_string(entry.point),
            entry.pointName,
            stateName(entry.state),
            std::to_string(entry.invoices),
            centsText(entry.amount),
            std::to_string(entry.posted),
            centsText(entry.postedAmount),
            std::to_string(entry.pending),
            centsText(entry.pendingAmount),
            std::to_string(entry.toPost()),
            centsText(entry.toPostAmount()),
            vouchers,
            problems};
}

} // namespace kalmora::posting
