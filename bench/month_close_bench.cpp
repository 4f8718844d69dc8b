// SPDX-License-Identifier: Apache-2.0
// The opening of the month's close in the window (F6's view, app/month_close_dialog.h: the
// reading through the connection Kalmora of the data module, then the grid of days × points
// filled, laid out and shown offscreen) over a demo company of a whole month of four points
// of N invoices a day, every day but the last posted for points 1 to 3; against the reader's
// three queries, with the same parameters, over the plain client API in the same read-only
// snapshot mode, reading every value. Paired in each iteration. Limit: 1.1x.
//
// The size is given as arguments: month_close_bench [--invoices=N] (by default 1 000 invoices
// a point and day: a month of about 120 000 invoices).

#include "posting/month_status.h"
#include "app/month_close_dialog.h"
#include "month_status_company.h"
#include "paired_timing.h"

#include <QApplication>
#include <QTableWidget>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace {

using namespace kalmora;

int g_invoices = 1000;

struct Company
{
    // The days moved to end on the last day of the month before today's: the whole month.
    Company() : month(g_invoices, 31, true)
    {
        first = month.to;
        first.day = 1;
        // One opening and one reference reading untimed. F6 is pressed in a window already
        // shown, so the process's first window (the font database, the font configuration,
        // the style: about 60 million instructions once) is not part of it; and the first
        // reading after this setup, which moved every invoice's day, leaves the engine's
        // garbage collector at work on another thread for about 0.3 s, which would weigh on
        // whichever side runs next.
        openView();
        plainStatus();
    }
    // The reference reads what the view reads: the month of the newest day, whole.

    /// F6's view opened on the month and shown; the cells it holds.
    std::size_t openView()
    {
        app::MonthCloseDialog view(
            [this](const core::Date &from, const core::Date &to) {
                return posting::readMonthStatus(month.module.Kalmora, from, to);
            },
            month.to, std::nullopt, nullptr);
        view.show();
        QApplication::processEvents();
        const auto *grid = view.findChild<QTableWidget *>(QStringLiteral("grid"));
        if (grid->rowCount() != month.to.day || grid->columnCount() != 4)
            throw std::runtime_error("the view does not show the month's days and points");
        return std::size_t(grid->rowCount() * grid->columnCount());
    }
    std::size_t plainStatus() { return month.plainStatus(first, month.to); }

    bench::MonthStatusCompany month;
    core::Date first;
};

// Emptied at the end of main(), while the client library is still up.
std::unique_ptr<Company> &benchCompany()
{
    static std::unique_ptr<Company> made;
    if (!made)
        made = std::make_unique<Company>();
    return made;
}

void BM_MonthCloseAgainstPlainQueries(benchmark::State &state)
{
    Company &bench = *benchCompany();
    bench::PairedTiming timing;
    std::size_t sink = 0;
    for (auto _ : state) {
        timing.measure(state, {{}, [&] { sink += bench.openView(); }},
                       {{}, [&] { sink += bench.plainStatus(); }});
    }
    benchmark::DoNotOptimize(sink);
    timing.report(state);
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_invoices) * 4 * bench.month.to.day);
}

BENCHMARK(BM_MonthCloseAgainstPlainQueries)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5);

/// Takes --invoices=N out of the arguments.
void readSize(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--invoices=", 11) == 0)
            g_invoices = std::stoi(argv[i] + 11);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (g_invoices < 1)
        throw std::invalid_argument("--invoices=N (1 or more)");
}

} // namespace

int main(int argc, char **argv)
{
    readSize(argc, argv);
    // The view is drawn offscreen unless a platform is asked for.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    const int status = bench::runBenchmarks(
        argc, argv, {{"BM_MonthCloseAgainstPlainQueries", "F6's view over plain queries", 1.1}});
    benchCompany().reset();
    return status;
}
