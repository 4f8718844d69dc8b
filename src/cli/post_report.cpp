// SPDX-License-Identifier: Apache-2.0
#include "cli/post_report.h"

#include "core/date_format.h"
#include "core/terminal_text.h"
#include "cli/json_text.h"
#include "cli/post_exit.h"

#include <ostream>

namespace kalmora::cli {

// Turns one post command's result into text. outcomeReport maps a posting outcome to its name for
// other tools and to its exit status. printSummary writes a readable line with its error rows and
// any previewed voucher, and printJson writes the same report as one JSON object on one line.
// Texts from the database go through terminalText in the summary and through jsonString in JSON.
OutcomeReport outcomeReport(const std::optional<posting::PostingOutcome> &outcome)
{
    if (!outcome)
        return {"failure", kPostFailure};
    // Some outcomes share an exit status: PendingCompleted exits like VoucherGenerated, and
    // PostedElsewhere and NoVoucher exit like NothingPosted. Only the name tells them apart.
    switch (*outcome) {
    case posting::PostingOutcome::NoPointChosen:
        return {"no_point", kPostUsage};
    case posting::PostingOutcome::NothingPosted:
        return {"nothing_posted", kPostNothingPosted};
    case posting::PostingOutcome::VoucherGenerated:
        return {"voucher_generated", kPostVoucherGenerated};
    case posting::PostingOutcome::PendingCompleted:
        return {"pending_completed", kPostVoucherGenerated};
    case posting::PostingOutcome::PostedElsewhere:
        return {"posted_elsewhere", kPostNothingPosted};
    case posting::PostingOutcome::NoVoucher:
        return {"no_voucher", kPostNothingPosted};
    case posting::PostingOutcome::Errors:
        return {"errors", kPostReportedErrors};
    }
    // This line is reached only by a value outside the listed enumerators, which is reported as a
    // failure.
    return {"failure", kPostFailure};
}

void printSummary(const PostReport &report, std::ostream &out)
{
    out << core::isoDateText(report.day) << ' ' << core::terminalText(report.pointName) << " ("
        << report.point << "): ";
    if (!report.outcome)
        out << "falla: ";
    // An empty message prints "Sin comprobante.". A message of several lines is joined by spaces,
    // so the summary stays on one line.
    out << (report.message.empty() ? std::string("Sin comprobante.")
                                   : core::terminalLines(report.message, " "));
    if (report.voucher)
        out << " Comprobante " << *report.voucher << ", número "
            << (report.number ? std::to_string(*report.number) : std::string("-")) << '.';
    out << '\n';
    for (const PostErrorRow &row : report.errors)
        out << '\t' << core::terminalText(row.description) << '\t' << core::terminalText(row.value)
            << '\t' << core::terminalText(row.interface) << '\n';
    if (report.previewed)
        printVoucher(*report.previewed, false, out);
    out.flush();
}

void printJson(const PostReport &report, std::ostream &out)
{
    out << "{\"day\":" << jsonString(core::isoDateText(report.day)) << ",\"point\":" << report.point
        << ",\"point_name\":" << jsonString(report.pointName)
        << ",\"outcome\":" << jsonString(outcomeReport(report.outcome).name)
        << ",\"message\":" << jsonString(report.message) << ",\"voucher\":";
    // Voucher and number are written as bare JSON numbers or null. Only texts pass through
    // jsonString.
    if (report.voucher)
        out << *report.voucher;
    else
        out << "null";
    out << ",\"number\":" << (report.number ? std::to_string(*report.number) : std::string("null"))
        << ",\"errors\":[";
    for (std::size_t i = 0; i < report.errors.size(); ++i) {
        const PostErrorRow &row = report.errors[i];
        out << (i ? "," : "") << "{\"description\":" << jsonString(row.description)
            << ",\"value\":" << jsonString(row.value)
            << ",\"interface\":" << jsonString(row.interface) << '}';
    }
    // Only the preview flag goes into JSON; the previewed voucher is printed only by printSummary.
    out << "],\"preview\":" << (report.preview ? "true" : "false") << "}\n";
    out.flush();
}

} // namespace kalmora::cli
