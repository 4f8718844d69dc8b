// SPDX-License-Identifier: Apache-2.0
#include "posting/month_status.h"

#include "core/date_format.h"
#include "core/day_range.h"
#include "data/sql_connection.h"
#include "posting/lookup.h"

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <tuple>

namespace kalmora::posting {

namespace {

// The points with the prefix and the cash customer the posting run sends for each.
const char *const kPoints =
    "select p.ptvt_id, p.ptvt_nom, p.pref_pre, "
    "coalesce((select first 1 nullif(trim(a.auto_nitcontado), '') from autorizaciones a "
    "where a.pref_pre = p.pref_pre), (select trim(c.conf_valor) from configuracion c where "
    "c.conf_modulo = 'FACTURACION' and c.conf_categoria = 'FACTURAS' and c.conf_propiedad = "
    "'CODIGO DEL CLIENTE PARA VENTAS DE CONTADO')) from punto_venta p";

// Every invoice of the range once, with its total; grouped by what tells a cash invoice of a
// point (prefix and customer) and by the voucher that marks it.
const char *const kInvoices =
    "select fact_fecha, ptvt_id, pref_pre, terc_nit, comp_id, count(*), sum(total) from "
    "(select f.fact_fecha, f.ptvt_id, f.pref_pre, f.terc_nit, f.comp_id, (select "
    "coalesce(sum(d.faiv_base + d.faiv_iva), 0) from facturas_iva d where d.fact_id = "
    "f.fact_id) as total from facturas f where f.fact_fecha between ? and ?";

// The vouchers of cash sales and their reversals dated in the range, with the sums of their
// lines; the cash line is the first.
const char *const kVouchers =
    "select c.comp_id, c.comp_numero, c.comp_estado, c.comp_fecha, c.ptvt_id, c.comp_origen, "
    "c.comp_revertido_por, coalesce(sum(d.cmde_debito), 0), coalesce(sum(d.cmde_credito), 0), "
    "coalesce(sum(iif(d.cmde_item = 1, d.cmde_debito - d.cmde_credito, 0)), 0) from "
    "comprobantes c left join comprobantes_det d on d.comp_id = c.comp_id where c.comp_fecha "
    "between ? and ? and c.comp_origen in ('FACTURAS CONTADO', 'REVERSION CONTADO')";

// The vouchers that mark invoices of the range, wherever they are dated: read only when a
// mark names a voucher the vouchers of the range do not hold.
const char *const kMarks =
    "select distinct c.comp_id, c.comp_fecha, c.ptvt_id from facturas f join comprobantes c on "
    "c.comp_id = f.comp_id where f.fact_fecha between ? and ?";

const char *const kPostingOrigin = "FACTURAS CONTADO";

std::int64_t integerOf(const core::Value &value)
{
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer;
    if (const auto *decimal = std::get_if<core::Decimal>(&value)) {
        std::int64_t unscaled = decimal->unscaled;
        for (int s = 0; s < decimal->scale; ++s)
            unscaled /= 10;
        return unscaled;
    }
    return 0;
}

std::optional<std::int64_t> optionalInteger(const core::Value &value)
{
    if (core::isNull(value))
        return std::nullopt;
    return integerOf(value);
}

/// An amount in cents; a null is 0.
std::int64_t centsOf(const core::Value &value)
{
    if (const auto *decimal = std::get_if<core::Decimal>(&value)) {
        std::int64_t unscaled = decimal->unscaled;
        int scale = decimal->scale;
        for (; scale < 2; ++scale)
            unscaled *= 10;
        for (; scale > 2; --scale)
            unscaled /= 10; // amounts carry two decimals; a sum never more
        return unscaled;
    }
    if (const auto *integer = std::get_if<std::int64_t>(&value))
        return *integer * 100;
    return 0;
}

std::string textOf(const core::Value &value)
{
    if (const auto *text = std::get_if<std::string>(&value)) {
        std::string trimmed = *text;
        while (!trimmed.empty() && trimmed.back() == ' ')
            trimmed.pop_back();
        return trimmed;
    }
    return {};
}

core::Date dateOf(const core::Value &value)
{
    if (const auto *day = std::get_if<core::Date>(&value))
        return *day;
    return {};
}

/// Runs `text` with `params` and hands each row's values to `row`.
template <class Row>
void eachRow(data::TSQLConnection &connection, const std::string &text,
             const std::vector<data::Param> &params, Row row)
{
    std::unique_ptr<driver::DriverCursor> cursor = connection.openQuery(text, params);
    while (cursor->next())
        row(*cursor);
    cursor->close();
}

/// The transaction the status reads in: one snapshot, read only; rolled back on every way
/// out, there being nothing to keep.
class ReadOnlySnapshot
{
public:
    explicit ReadOnlySnapshot(data::TSQLConnection &connection) : connection_(connection)
    {
        transaction_.isolation = driver::IsolationLevel::RepeatableRead;
        transaction_.readOnly = true;
        connection_.startTransaction(transaction_);
    }
    ~ReadOnlySnapshot()
    {
        try {
            connection_.rollback(transaction_);
        } catch (...) {
            // A broken connection has no transaction left to end.
        }
    }
    ReadOnlySnapshot(const ReadOnlySnapshot &) = delete;
    ReadOnlySnapshot &operator=(const ReadOnlySnapshot &) = delete;

private:
    data::TSQLConnection &connection_;
    driver::TransactionDesc transaction_;
};

/// A failed check of voucher `id` that compares two sums.
StatusProblem checkProblem(StatusProblem::Kind kind, std::int64_t id, std::int64_t first,
                           std::int64_t second)
{
    StatusProblem problem;
    problem.kind = kind;
    problem.voucher = id;
    problem.first = first;
    problem.second = second;
    return problem;
}

} // namespace

std::string centsText(std::int64_t cents, char separator)
{
    const bool negative = cents < 0;
    const std::uint64_t magnitude =
        negative ? std::uint64_t(0) - std::uint64_t(cents) : std::uint64_t(cents);
    std::string fraction = std::to_string(magnitude % 100);
    if (fraction.size() < 2)
        fraction.insert(0, "0");
    return (negative ? "-" : "") + std::to_string(magnitude / 100) + separator + fraction;
}

std::vector<std::string> monthStatusQueries(bool onePoint)
{
    return {std::string(kPoints) + (onePoint ? " where p.ptvt_id = ?" : "") + " order by 1",
            std::string(kInvoices) + (onePoint ? " and f.ptvt_id = ?" : "") +
                ") t group by 1, 2, 3, 4, 5",
            std::string(kVouchers) + (onePoint ? " and c.ptvt_id = ?" : "") +
                " group by 1, 2, 3, 4, 5, 6, 7"};
}

MonthRows readMonthRows(data::TSQLConnection &connection, const core::Date &from,
                        const core::Date &to, std::optional<std::int64_t> point)
{
    const std::vector<std::string> queries = monthStatusQueries(point.has_value());
    std::vector<data::Param> range{dateParam(from), dateParam(to)};
    std::vector<data::Param> pointOnly;
    if (point) {
        range.push_back(integerParam(*point));
        pointOnly.push_back(integerParam(*point));
    }

    MonthRows rows;
    ReadOnlySnapshot snapshot(connection);
    eachRow(connection, queries[0], pointOnly, [&](driver::DriverCursor &row) {
        rows.points.push_back({{integerOf(row.value(0)), textOf(row.value(1))},
                               textOf(row.value(2)),
                               textOf(row.value(3))});
    });
    eachRow(connection, queries[1], range, [&](driver::DriverCursor &row) {
        rows.invoices[{dateOf(row.value(0)), integerOf(row.value(1)), textOf(row.value(2)),
                       textOf(row.value(3)), integerOf(row.value(4))}] = {integerOf(row.value(5)),
                                                                          centsOf(row.value(6))};
    });
    eachRow(connection, queries[2], range, [&](driver::DriverCursor &row) {
        MonthRows::Voucher voucher;
        voucher.status.id = integerOf(row.value(0));
        voucher.status.number = optionalInteger(row.value(1));
        voucher.status.completed = textOf(row.value(2)) == "D";
        voucher.day = dateOf(row.value(3));
        voucher.point = integerOf(row.value(4));
        voucher.posting = textOf(row.value(5)) == kPostingOrigin;
        voucher.status.reversedBy = optionalInteger(row.value(6));
        voucher.status.debits = centsOf(row.value(7));
        voucher.status.credits = centsOf(row.value(8));
        voucher.status.cashLine = centsOf(row.value(9));
        rows.vouchers[voucher.status.id] = voucher;
    });
    const bool markElsewhere =
        std::any_of(rows.invoices.begin(), rows.invoices.end(), [&](const auto &group) {
            const std::int64_t mark = std::get<4>(group.first);
            return mark != 0 && !rows.vouchers.contains(mark);
        });
    if (markElsewhere)
        eachRow(connection, std::string(kMarks) + (point ? " and f.ptvt_id = ?" : ""), range,
                [&](driver::DriverCursor &row) {
                    const std::int64_t id = integerOf(row.value(0));
                    if (!rows.vouchers.contains(id))
                        rows.elsewhere[id] = {dateOf(row.value(1)), integerOf(row.value(2))};
                });
    return rows;
}

namespace {

using Kind = StatusProblem::Kind;

/// What the invoices marked with `mark` say of `entry`'s day and point: nothing wrong
/// (posted or pending), or the problem.
std::optional<StatusProblem> markProblem(const MonthRows &rows, const DayStatus &entry,
                                         std::int64_t mark, bool &pending)
{
    pending = false;
    StatusProblem problem;
    problem.voucher = mark;
    const auto voucher = rows.vouchers.find(mark);
    if (voucher == rows.vouchers.end()) {
        const auto other = rows.elsewhere.find(mark);
        if (other == rows.elsewhere.end()) {
            problem.kind = Kind::MissingMark;
        } else {
            problem.kind = Kind::ForeignMark;
            problem.voucherDay = other->second.day;
            problem.voucherPoint = other->second.point;
        }
    } else if (voucher->second.day != entry.day || voucher->second.point != entry.point) {
        problem.kind = Kind::ForeignMark;
        problem.voucherDay = voucher->second.day;
        problem.voucherPoint = voucher->second.point;
    } else if (!voucher->second.posting) {
        problem.kind = Kind::ReversalMark;
    } else if (voucher->second.status.reversedBy) {
        problem.kind = Kind::ReversedMark;
        problem.reversedBy = *voucher->second.status.reversedBy;
    } else {
        // Held by the day's pending voucher: posted once it is completed.
        pending = !voucher->second.status.completed;
        return std::nullopt;
    }
    return problem;
}

/// Counts the cash invoices of `entry`'s day and point (of `point`'s prefix and customer),
/// as posted, pending or left, and notes the marks that are wrong.
void countInvoices(DayStatus &entry, const MonthRows &rows, const MonthRows::Point &point)
{
    const auto first = rows.invoices.lower_bound(
        {entry.day, entry.point, point.prefix, point.cashCustomer, std::int64_t(0)});
    for (auto group = first;
         group != rows.invoices.end() && std::get<0>(group->first) == entry.day &&
         std::get<1>(group->first) == entry.point && std::get<2>(group->first) == point.prefix &&
         std::get<3>(group->first) == point.cashCustomer;
         ++group) {
        const std::int64_t mark = std::get<4>(group->first);
        const auto [count, total] = group->second;
        entry.invoices += count;
        entry.amount += total;
        if (mark == 0)
            continue;
        bool pending = false;
        std::optional<StatusProblem> problem = markProblem(rows, entry, mark, pending);
        if (pending) {
            entry.pending += count;
            entry.pendingAmount += total;
            continue;
        }
        // A wrong mark counts as posted: the invoice is out of the next posting's reach.
        entry.posted += count;
        entry.postedAmount += total;
        if (problem) {
            problem->invoices = count;
            problem->amount = total;
            entry.problems.push_back(*problem);
        }
    }
}

struct VoucherFindings
{
    bool pending = false;  ///< a posting voucher not completed
    bool reversed = false; ///< a completed posting voucher that was reversed
};

/// Lists the posting vouchers of `entry`'s day and point and checks every completed voucher
/// of it.
VoucherFindings checkVouchers(DayStatus &entry, const MonthRows &rows)
{
    VoucherFindings found;
    for (const auto &[id, voucher] : rows.vouchers) {
        if (voucher.day != entry.day || voucher.point != entry.point)
            continue;
        const VoucherStatus &v = voucher.status;
        if (voucher.posting)
            entry.vouchers.push_back(v);
        if (!v.completed) {
            found.pending = found.pending || voucher.posting;
            continue;
        }
        if (v.debits != v.credits)
            entry.problems.push_back(checkProblem(Kind::Unbalanced, id, v.debits, v.credits));
        if (!voucher.posting)
            continue;
        if (v.reversedBy)
            found.reversed = true;
        else if (v.cashLine != v.invoiced)
            entry.problems.push_back(checkProblem(Kind::CashLine, id, v.cashLine, v.invoiced));
    }
    return found;
}

DayState stateOf(const DayStatus &entry, const VoucherFindings &found)
{
    if (!entry.problems.empty())
        return DayState::Inconsistent;
    if (found.pending)
        return DayState::Pending;
    if (entry.invoices == 0)
        return DayState::Nothing;
    if (entry.posted == entry.invoices)
        return DayState::Posted;
    if (found.reversed && entry.posted == 0)
        return DayState::Reversed;
    return DayState::ToPost;
}

} // namespace

MonthStatus classifyMonth(MonthRows rows, const std::vector<core::Date> &days)
{
    // What the invoices of the range marked with each voucher add up to, wherever they are.
    for (const auto &[key, group] : rows.invoices)
        if (const auto found = rows.vouchers.find(std::get<4>(key)); found != rows.vouchers.end())
            found->second.status.invoiced += group.amount;
    for (auto &[id, voucher] : rows.vouchers)
        if (voucher.status.reversedBy)
            if (const auto by = rows.vouchers.find(*voucher.status.reversedBy);
                by != rows.vouchers.end())
                voucher.status.reversedByNumber = by->second.status.number;

    MonthStatus status;
    status.days = days;
    for (const MonthRows::Point &row : rows.points)
        status.points.push_back(row.point);
    for (const core::Date &day : days) {
        for (const MonthRows::Point &row : rows.points) {
            DayStatus entry;
            entry.day = day;
            entry.point = row.point.id;
            entry.pointName = row.point.name;
            countInvoices(entry, rows, row);
            const VoucherFindings found = checkVouchers(entry, rows);
            entry.state = stateOf(entry, found);
            status.entries.push_back(std::move(entry));
        }
    }
    return status;
}

MonthStatus readMonthStatus(data::TSQLConnection &connection, const core::Date &from,
                            const core::Date &to, std::optional<std::int64_t> point)
{
    return classifyMonth(readMonthRows(connection, from, to, point), core::daysBetween(from, to));
}

} // namespace kalmora::posting
