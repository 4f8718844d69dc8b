// SPDX-License-Identifier: Apache-2.0
#include "month_status_company.h"

#include "posting/connect_step.h"
#include "posting/month_status.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kalmora::bench {

using namespace Firebird;

// Steps back one day. When the day falls to 0 it becomes the last day of the month before, and
// month 0 wraps to December of the year before. Example: 2024-03-01 gives day 0 and month 2; 2024
// is a leap year, so the result is 2024-02-29.
core::Date previousDay(core::Date day)
{
    if (--day.day > 0)
        return day;
    if (--day.month == 0) {
        day.month = 12;
        --day.year;
    }
    // Indexed by month - 1. February gets its 29th day from the Gregorian leap rule on the next
    // line.
    static const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (day.year % 4 == 0 && day.year % 100 != 0) || day.year % 400 == 0;
    day.day = lengths[day.month - 1] + (day.month == 2 && leap ? 1 : 0);
    return day;
}

MonthStatusCompany::MonthStatusCompany(int invoices, int days, bool lastMonth)
    : demo_(invoices, days)
{
    // The newest day starts as today. With lastMonth, the SQL below shifts invoice dates and rate
    // ranges back by today's day of the month.
    to = posting::today();
    if (lastMonth) {
        demo_.client().execute("update facturas set fact_fecha = fact_fecha - extract(day from "
                               "current_date)");
        demo_.client().execute(
            "update ajuste_cierre set ajci_fecini = ajci_fecini - extract(day from "
            "current_date), ajci_fecfin = ajci_fecfin - extract(day from current_date)");
        // The loop steps back to.day times, so `to` follows the SQL shift. Example: today
        // 2024-03-15 gives 15 steps and ends on 2024-02-29. `d` is fixed from the day before `to`
        // changes.
        for (int d = to.day; d > 0; --d)
            to = previousDay(to);
    }
    // `from` lands days - 1 days before `to`, so from..to spans exactly `days` days. Example: days
    // = 31 and to = 2024-02-29 give from = 2024-01-30.
    from = to;
    for (int d = 1; d < days; ++d)
        from = previousDay(from);
    // Every day but the newest, points 1 to 3, posted and completed.
    demo_.client().execute(
        "execute block as declare d date; declare p integer; declare pref varchar(4); "
        "declare nit varchar(20); declare inv integer; declare ver char(1); declare idc "
        "integer; declare err integer; begin "
        "for select distinct fact_fecha from facturas where fact_fecha < (select max(fact_fecha) "
        "from facturas) into :d do "
        "for select p.ptvt_id, p.pref_pre, coalesce((select first 1 "
        "nullif(trim(a.auto_nitcontado), '') from autorizaciones a where a.pref_pre = "
        "p.pref_pre), '222222222222'), (select max(i.inve_id) from interfaz_ventas i where "
        "i.tido_cod = 31 and i.pref_pre = p.pref_pre) from punto_venta p where p.ptvt_id < 4 "
        "into :p, :pref, :nit, :inv do begin "
        "select ver, idc, error from contabil_facturas_contado(cast(:d as varchar(10)), "
        ":nit, :pref, :p, :inv) into :ver, :idc, :err; "
        "if (idc > 0) then execute procedure contabiliza_pendiente(:idc); end end");
    // The connect step runs after the posting above, so the module reads the posted state. Its
    // messages go into messages_ through window_, which serves as both arguments. A step that did
    // not run throws.
    if (!posting::connectStep(module, {demo_.folder(), "SYSDBA", "bench", demo_.code}, window_,
                              window_))
        throw std::runtime_error("the connect step did not run");
}

// Disconnects the module's connection while both it and demo_ still exist.
MonthStatusCompany::~MonthStatusCompany()
{
    module.Kalmora.setConnected(false);
}

// Runs every query in one read-only snapshot transaction, preparing, running and freeing each in
// turn, then rolls back. For each fetched row it adds the byte at each non-null column's offset,
// so every value is touched.
std::size_t MonthStatusCompany::plainStatus(const core::Date &first, const core::Date &last)
{
    PlainClient &client = demo_.client();
    ThrowStatusWrapper &status = client.status();
    // concurrency is the snapshot mode, read makes it read-only, and wait waits on lock conflicts
    // instead of failing at once.
    static const unsigned char readOnlySnapshot[] = {isc_tpb_version3, isc_tpb_concurrency,
                                                     isc_tpb_read, isc_tpb_wait};
    ITransaction *transaction =
        client.attachment()->startTransaction(&status, sizeof readOnlySnapshot, readOnlySnapshot);
    const std::vector<std::string> queries = posting::monthStatusQueries(false);
    std::size_t read = 0;
    for (std::size_t q = 0; q < queries.size(); ++q) {
        // Prepared in SQL dialect 3, with its metadata fetched at prepare time.
        IStatement *statement = client.attachment()->prepare(
            &status, transaction, 0, queries[q].c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        PlainMessage row(status, statement->getOutputMetadata(&status));
        std::unique_ptr<PlainMessage> input;
        // The first query takes no parameters. Each later one takes the first and last day as its
        // two date parameters, in that order.
        if (q > 0) {
            input = std::make_unique<PlainMessage>(status, statement->getInputMetadata(&status));
            input->write(0, client.util()->encodeDate(unsigned(first.year), unsigned(first.month),
                                                      unsigned(first.day)));
            input->write(1, client.util()->encodeDate(unsigned(last.year), unsigned(last.month),
                                                      unsigned(last.day)));
        }
        // With no input message, null metadata and a null buffer are passed.
        IResultSet *cursor =
            statement->openCursor(&status, transaction, input ? input->metadata : nullptr,
                                  input ? input->buffer.data() : nullptr, row.metadata, 0);
        // Fetching stops at the first result other than RESULT_OK, which is the end of data.
        // Errors throw through the ThrowStatusWrapper.
        while (cursor->fetchNext(&status, row.buffer.data()) == IStatus::RESULT_OK) {
            for (std::size_t c = 0; c < row.offsets.size(); ++c)
                if (!row.isNull(c))
                    read += row.buffer[row.offsets[c]];
        }
        cursor->close(&status);
        statement->free(&status);
    }
    // Nothing was written, so rolling back only ends the snapshot.
    transaction->rollback(&status);
    return read;
}

} // namespace kalmora::bench
