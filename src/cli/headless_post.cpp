// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_post.h"

#include "core/day_range.h"
#include "core/errors.h"
#include "core/terminal_text.h"
#include "platform/stop_signals.h"
#include "company/data_module.h"
#include "cli/headless_command.h"
#include "cli/headless_options.h"
#include "cli/headless_password.h"
#include "cli/headless_preview.h"
#include "cli/headless_terminal.h"
#include "cli/point_choice.h"
#include "cli/post_report.h"

#include <algorithm>
#include <iostream>
#include <utility>

namespace kalmora::cli {

namespace {

const char *const kProgram = "contabiliza-pos post: ";

/// The error rows one a line, the columns separated by tabs, each escaped for the terminal.
void printErrorList(const std::vector<posting::ErrorRow> &errors, std::ostream &out)
{
    for (const posting::ErrorRow &row : errors)
        out << core::terminalText(row.description) << '\t' << core::terminalText(row.value) << '\t'
            << core::terminalText(row.interface) << '\n';
    out.flush();
}

/// The lines of a message as shown (separated by "\r", "\n" or both), joined by spaces;
/// empty lines are left out.
std::string oneLine(const std::string &text)
{
    std::string line;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            line += (line.empty() ? "" : " ") + text.substr(start, end - start);
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return line;
}

/// The view of a run reported on its own line: the day and point it is given, and nothing
/// shown as it goes, the report rendering the run's result.
class ReportedRunView final : public posting::BusyPanel, public posting::PostingView
{
public:
    ReportedRunView(const core::Date &day, std::int64_t point) : day_(day), point_(point) {}
    void showBusy(const std::string &) override {}
    void showBusy() override {}
    void hideBusy() override {}
    core::Date day() const override { return day_; }
    std::optional<std::int64_t> chosenPoint() const override { return point_; }
    void enableErrorGrid() override {}
    void showOutcome(const posting::PostingResult &) override {}

private:
    core::Date day_;
    std::int64_t point_;
};

/// Posts (or previews) one day and point on its own and reports what came of it; a failure
/// is reported, never thrown, so that the next day and point still run.
PostReport reportedRun(company::DataModule &module, const PostOptions &options,
                       const core::Date &day, const std::pair<std::int64_t, std::string> &point)
{
    PostReport report;
    report.day = day;
    report.point = point.first;
    report.pointName = point.second;
    report.preview = options.preview;
    ReportedRunView view(day, point.first);
    try {
        posting::PostingResult result;
        if (options.preview) {
            posting::PostingPreviewResult preview = posting::previewPosting(module, view, view);
            result = std::move(preview.run);
            report.previewed = std::move(preview.voucher);
        } else {
            result = posting::postingRun(module, view, view);
        }
        report.outcome = result.outcome;
        report.exitStatus = outcomeReport(result.outcome).exitStatus;
        report.message = oneLine(result.message);
        report.errors = std::move(result.errors);
        report.voucher = result.voucher;
        report.number = result.number;
    } catch (const std::exception &failure) {
        report.outcome.reset();
        report.exitStatus = kPostFailure;
        report.message = core::errorBoxText(failure.what());
    }
    return report;
}

/// --all-points, --from and --to, --format json: each day and point on its own, one report
/// each; the worst exit status of them all.
int postEach(company::DataModule &module, const PostOptions &options, const core::Date &today)
{
    std::vector<std::pair<std::int64_t, std::string>> points = allPoints(module);
    if (!options.allPoints) {
        const std::int64_t chosen = chosenPoint(module, options.point, options.pointId);
        std::erase_if(points, [&](const auto &point) { return point.first != chosen; });
    }
    const std::vector<core::Date> days = options.from
                                             ? core::daysBetween(*options.from, *options.to)
                                             : std::vector<core::Date>{options.day.value_or(today)};
    if (points.empty()) {
        // Nothing ran, so nothing was posted: not a success.
        std::cerr << kProgram << "la compañía no tiene puntos de venta" << std::endl;
        return kPostNothingPosted;
    }
    int worst = kPostVoucherGenerated;
    for (const core::Date &day : days) {
        for (const auto &point : points) {
            // A stop waits for the line of this day and point, which may have committed.
            const platform::StopHold hold;
            const PostReport report = reportedRun(module, options, day, point);
            if (options.format == PostFormat::Json)
                printJson(report, std::cout);
            else
                printSummary(report, std::cout);
            worst = std::max(worst, report.exitStatus);
        }
    }
    return worst;
}

int post(const PostOptions &options)
{
    const posting::ConnectInput login = options.login.connectInput(headlessPassword());

    company::DataModule module;
    TerminalWindow window(std::cout, std::cerr, stderrIsTerminal());
    posting::connectStep(module, login, window, window, options.login.limits);
    if (options.manyRuns() || options.format == PostFormat::Json)
        return postEach(module, options, window.day());

    window.choosePoint(chosenPoint(module, options.point, options.pointId));
    if (options.day)
        window.chooseDay(*options.day);
    // A stop waits for what the run says, which may be of a voucher it committed; its failure
    // too is told before the stop ends the program.
    const platform::StopHold hold;
    try {
        // --preview: the same run, rolled back (headless_preview.h).
        posting::PostingResult result;
        if (options.preview) {
            posting::PostingPreviewResult preview = posting::previewPosting(module, window, window);
            printPreview(preview, std::cout);
            result = std::move(preview.run);
        } else {
            result = posting::postingRun(module, window, window);
        }
        printErrorList(result.errors, std::cout);
        return outcomeReport(result.outcome).exitStatus;
    } catch (const core::EAbort &) {
        throw;
    } catch (const std::exception &failure) {
        printFailure(failure.what());
        return kPostFailure;
    }
}

} // namespace

int runHeadlessPost(int argc, char **argv)
{
    return runHeadlessCommand(argc, argv, "post", [](const std::vector<std::string> &args) {
        const PostOptions options = parsePostOptions(args);
        if (options.login.help) {
            std::cout << postHelp();
            return 0;
        }
        return post(options);
    });
}

} // namespace kalmora::cli
