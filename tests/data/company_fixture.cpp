// SPDX-License-Identifier: Apache-2.0
#include "company_fixture.h"

#include "core/decimal_text.h"
#include "data/execute_statement.h"
#include "support/joined_rows.h"

#include <cstdio>

namespace kalmora::test {

namespace {
// One company database shared by every suite that uses CompanyTest; it is made on first use and
// never reset, since TearDownTestSuite does nothing.
std::unique_ptr<CompanyDatabase> g_company;
} // namespace

// Keeps each statement twice: with its bound parameters in sent, and as text alone in steps.
void StatementRecorder::statementSent(const std::string &text,
                                      const std::vector<data::Param> &params)
{
    sent.push_back(Sent{text, params});
    steps.push_back(text);
}

void StatementRecorder::clear()
{
    sent.clear();
    steps.clear();
}

core::DateSettings datePattern(const std::string &shortPattern)
{
    core::DateSettings settings;
    settings.separator = '/';
    settings.shortPattern = shortPattern;
    return settings;
}

// Makes the database only when no earlier suite has made it.
void CompanyTest::SetUpTestSuite()
{
    if (!g_company)
        g_company = std::make_unique<CompanyDatabase>();
}

void CompanyTest::TearDownTestSuite() {}

CompanyDatabase &CompanyTest::company()
{
    return *g_company;
}

// The date and decimal settings are set before the data module is made, and the observer is
// attached after pointAt, so every statement the module sends in a test is recorded.
void CompanyTest::SetUp()
{
    core::setCurrentDateSettings(datePattern("dd/mm/yyyy"));
    core::setCurrentDecimalSeparator('.');
    dm = std::make_unique<company::DataModule>();
    pointAt(dm->Kalmora);
    dm->Kalmora.setSendObserver(&recorder);
}

void CompanyTest::TearDown()
{
    // Detached before the module is destroyed, so the recorder is not called from a module going
    // away.
    dm->Kalmora.setSendObserver(nullptr);
    dm.reset();
}

void CompanyTest::pointAt(data::TSQLConnection &connection)
{
    connection.params().setValue("Database", company().databasePath());
    connection.params().setValue("User_Name", "SYSDBA");
    connection.params().setValue("Password", "masterkey");
}

// A connection of its own, apart from the data module, so the recorder sees none of this set-up
// work.
void CompanyTest::run(const std::vector<std::string> &statements)
{
    data::TSQLConnection connection;
    pointAt(connection);
    for (const std::string &statement : statements)
        executeStatement(connection, statement);
}

std::string valueText(const core::Value &value)
{
    using namespace data;
    if (isNull(value))
        return "null";
    if (const auto *i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto *d = std::get_if<core::Decimal>(&value)) {
        // Digits of the magnitude, then the point placed by scale: unscaled -5, scale 3 gives "5",
        // padded to "0005", then "0.005", shown as "-0.005".
        std::string text = std::to_string(d->unscaled < 0 ? -d->unscaled : d->unscaled);
        if (d->scale > 0) {
            if (text.size() <= std::size_t(d->scale))
                text.insert(0, std::size_t(d->scale) - text.size() + 1, '0');
            text.insert(text.size() - std::size_t(d->scale), ".");
        }
        return (d->unscaled < 0 ? "-" : "") + text;
    }
    if (const auto *day = std::get_if<core::Date>(&value)) {
        char text[16];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", day->year, day->month, day->day);
        return text;
    }
    if (const auto *s = std::get_if<std::string>(&value))
        return *s;
    return "?";
}

std::vector<std::string> CompanyTest::rows(const std::string &select)
{
    data::TSQLConnection connection;
    pointAt(connection);
    return joinedRows(*connection.openQuery(select), valueText);
}

// Each string is one row's whole value list, in column order.
void CompanyTest::setRates(const std::vector<std::string> &values)
{
    std::vector<std::string> statements{"delete from AJUSTE_CIERRE"};
    for (const std::string &row : values)
        statements.push_back("insert into AJUSTE_CIERRE values (" + row + ")");
    run(statements);
}

} // namespace kalmora::test
