// SPDX-License-Identifier: Apache-2.0
// The month's status as "contabiliza-pos status" reads and prints it (posting/month_status.h
// through the connection Kalmora of the data module, then the text report into memory) over
// a demo company of D days of four points of N invoices each, every day but the last posted
// for points 1 to 3; against the same three queries, with the same parameters, typed into a
// plain client-API loop in the same transaction mode (one read-only snapshot), reading every
// value. Paired in each iteration. Limit: 1.1x.
//
// The size is given as arguments: status_bench [--invoices=N] [--days=D] (by default 500
// invoices a point and day over 31 days: a month of 62 000 invoices).

#include "posting/month_status.h"
#include "cli/status_report.h"
#include "month_status_company.h"
#include "paired_timing.h"

#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace kalmora;

int g_invoices = 500;
int g_days = 31;

/// The demo company, its days posted, connected; what the command does once connected.
struct Company
{
    Company() : month(g_invoices, g_days) {}

    /// Reads the month and prints its grid into memory.
    std::size_t status()
    {
        const posting::MonthStatus read =
            posting::readMonthStatus(month.module.Kalmora, month.from, month.to);
        std::ostringstream out;
        cli::printStatusText(read, true, '.', out);
        if (read.entries.size() != std::size_t(g_days) * 4)
            throw std::runtime_error("the status did not read every day and point");
        return out.str().size();
    }
    std::size_t plainStatus() { return month.plainStatus(month.from, month.to); }

    bench::MonthStatusCompany month;
};

// Emptied at the end of main(), while the client library is still up.
std::unique_ptr<Company> &benchCompany()
{
    static std::unique_ptr<Company> made;
    if (!made)
        made = std::make_unique<Company>();
    return made;
}

void BM_StatusAgainstPlainQueries(benchmark::State &state)
{
    Company &bench = *benchCompany();
    bench::PairedTiming timing;
    std::size_t sink = 0;
    for (auto _ : state) {
        timing.measure(state, {{}, [&] { sink += bench.status(); }},
                       {{}, [&] { sink += bench.plainStatus(); }});
    }
    benchmark::DoNotOptimize(sink);
    timing.report(state);
    state.SetItemsProcessed(state.iterations() * std::int64_t(g_invoices) * 4 * g_days);
}

BENCHMARK(BM_StatusAgainstPlainQueries)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(5);

/// Takes --invoices=N and --days=D out of the arguments.
void readSize(int &argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--invoices=", 11) == 0)
            g_invoices = std::stoi(argv[i] + 11);
        else if (std::strncmp(argv[i], "--days=", 7) == 0)
            g_days = std::stoi(argv[i] + 7);
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    if (g_invoices < 1 || g_days < 1 || g_days > 366)
        throw std::invalid_argument("--invoices=N (1 or more) --days=D (1 to 366)");
}

} // namespace

int main(int argc, char **argv)
{
    readSize(argc, argv);
    const int status = bench::runBenchmarks(
        argc, argv, {{"BM_StatusAgainstPlainQueries", "status over plain queries", 1.1}});
    benchCompany().reset();
    return status;
}
