// SPDX-License-Identifier: Apache-2.0
#pragma once
// The company of the month's status benchmarks: a demo company of D days of four points of N
// invoices each, every day but the newest posted and completed for points 1 to 3 (the fourth
// lacks its accounts), as post --all-points leaves them, connected through the connect step;
// and the reference those benchmarks measure against: the status reader's three queries with
// the same parameters over the plain client API, in the same read-only snapshot mode, every
// value read.

#include "company/data_module.h"
#include "cli/headless_terminal.h"
#include "demo_company.h"

#include <sstream>

namespace kalmora::bench {

class MonthStatusCompany
{
public:
    /// With `lastMonth`, the days are moved to end on the last day of the month before
    /// today's (their rates with them), so that a month of up to D days is whole.
    MonthStatusCompany(int invoices, int days, bool lastMonth = false);
    ~MonthStatusCompany();
    MonthStatusCompany(const MonthStatusCompany &) = delete;
    MonthStatusCompany &operator=(const MonthStatusCompany &) = delete;

    /// The reader's three queries from `from` to `to` over the plain client API; a sum of
    /// the bytes read, so that nothing is left out.
    std::size_t plainStatus(const core::Date &from, const core::Date &to);

    /// The first and the newest day of the invoices.
    core::Date from;
    core::Date to;

private:
    DemoCompany demo_;

public:
    company::DataModule module;

private:
    std::ostringstream messages_;
    cli::TerminalWindow window_{messages_, messages_, false};
};

/// The day before `day`.
core::Date previousDay(core::Date day);

} // namespace kalmora::bench
