// SPDX-License-Identifier: Apache-2.0
// What the headless commands write of texts that come from the database or the command line
// (point names, messages, error rows, voucher details, what was typed): on a terminal nothing
// of them drives it, splits a line or turns it around, in every text report and on standard
// error alike; in the CSV of status a spreadsheet reads them back as the text stored, never
// as a formula. Run as a program on a demo company whose names hold all of that.
#include "headless_environment.h"
#include "support/company_database.h"
#include "support/run_program.h"

#include <gmock/gmock.h>

namespace kalmora::test {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Point 3's name: a line feed, a colour sequence, DEL, a backslash, a right-to-left override,
// a line separator and an 8-bit CSI (U+009B); and as every text report shows it.
const std::string kKiosco = "Kiosco\n\x1b[31mNorte\x7f\\\xE2\x80\xAE"
                            "x\xE2\x80\xA8\xC2\x9B";
const std::string kKioscoShown = "Kiosco\\x0a\\x1b[31mNorte\\x7f\\\\\\u202ex\\u2028\\u009b";
// The name of Feria Artesanal's interface, which its error rows repeat: a screen clear and a
// tab that would make a column of its own.
const std::string kFeriaShown = "Feria\\x1b[2J\\x09D'Art";

/// What in `text` would reach the terminal raw: a control byte other than the line feed and
/// the tab that separate lines and columns, DEL, a C1 control, a bidirectional mark or a line
/// separator; empty when nothing.
std::string rawControls(const std::string &text)
{
    std::string found;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        const std::string_view rest = std::string_view(text).substr(i);
        if ((byte < 0x20 && byte != '\n' && byte != '\t') || byte == 0x7f ||
            (byte == 0xC2 && rest.size() > 1 && static_cast<unsigned char>(rest[1]) < 0xA0) ||
            rest.starts_with("\xE2\x80\xAE") || rest.starts_with("\xE2\x80\xA8"))
            found += "at " + std::to_string(i) + ": " + text.substr(i, 3) + "; ";
    }
    return found;
}

/// The rows of a CSV text (RFC 4180: CR LF between rows, quoted fields that may hold commas,
/// quotes doubled and line breaks), read by a reader of its own.
std::vector<std::vector<std::string>> csvRows(const std::string &text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                row.back() += text[++i];
            else if (c == '"')
                quoted = false;
            else
                row.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            row.emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            rows.push_back(std::move(row));
            row.assign(1, std::string());
            ++i;
        } else {
            row.back() += c;
        }
    }
    return rows;
}

class ReportTextTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The C.UTF-8 locale writes days as mm/dd/yy; the company reads them so.
        company_ = std::make_unique<CompanyDatabase>(
            CompanyOptions{.invoices = 2, .days = 1, .dateOrder = "MDY"});
        day_ = *company_->sql().value("select max(fact_fecha) from facturas");
        company_->sql().execute(
            "update punto_venta set ptvt_nom = '=HYPERLINK(\"http://x\",\"y\")' where ptvt_id = "
            "1;\n"
            "update punto_venta set ptvt_nom = 'Tienda \"D''Angelo\" Sur' where ptvt_id = 2;\n"
            "update punto_venta set ptvt_nom = 'Kiosco' || ascii_char(10) || ascii_char(27) || "
            "'[31mNorte' || ascii_char(127) || '\\\xE2\x80\xAEx\xE2\x80\xA8\xC2\x9B' where "
            "ptvt_id = 3;\n"
            "update punto_venta set ptvt_nom = '@SUM(1+1)' where ptvt_id = 4;\n"
            "update interfaz_ventas set inve_nombre = 'Feria' || ascii_char(27) || '[2J' || "
            "ascii_char(9) || 'D''Art' where inve_id = 4");
        // Every byte stored (isql's listing cannot show a name holding a line feed).
        ASSERT_EQ(company_->sql().value(
                      "select octet_length(ptvt_nom) from punto_venta where ptvt_id = 3"),
                  std::to_string(kKiosco.size()));
    }

    ProgramResult run(const std::string &command, std::vector<std::string> more) const
    {
        std::vector<std::string> args{
            KALMORA_PROGRAM, command,          "--server", company_->serverEntry(),
            "--company",     company_->code(), "--user",   "SYSDBA"};
        args.insert(args.end(), more.begin(), more.end());
        ProgramResult result = runProgram(args);
        EXPECT_THAT(rawControls(result.out), IsEmpty()) << result.out;
        EXPECT_THAT(rawControls(result.err), IsEmpty()) << result.err;
        return result;
    }

    HeadlessEnvironment environment_;
    std::unique_ptr<CompanyDatabase> company_;
    std::string day_; // YYYY-MM-DD
};

// Guards against a report that prints a name, an error row, a voucher's detail or a failure
// raw: single-point post and its preview (which printed error rows raw), every point (which
// let C1 controls and bidirectional marks through), reverse's voucher, and standard error,
// which repeats what was typed and the database's failures.
TEST_F(ReportTextTest, PostAndReverseEscapeEveryTextTheyPrint)
{
    // Tienda's voucher cannot be written: the database says why with a colour sequence.
    company_->sql().execute("SET TERM ^ ;\n"
                            "create trigger cerrado for comprobantes before insert as begin "
                            "if (new.ptvt_id = 2) then exception e_comprobante 'Punto' || "
                            "ascii_char(27) || '[31m 2' || ascii_char(13) || ascii_char(10) || "
                            "'cerrado'; end^\n"
                            "SET TERM ; ^");
    const std::string errorRow = "Falta cuenta de caja\t" + kFeriaShown + "\t" + kFeriaShown;

    for (const std::vector<std::string> &more :
         {std::vector<std::string>{"--point-id", "4", "--date", day_},
          {"--point-id", "4", "--date", day_, "--preview"}}) {
        SCOPED_TRACE(more.back());
        const ProgramResult errors = run("post", more);
        EXPECT_EQ(errors.exitCode, 2) << errors.err;
        EXPECT_THAT(errors.out, HasSubstr("\n" + errorRow + "\n"));
    }

    const ProgramResult failed = run("post", {"--point-id", "2", "--date", day_});
    EXPECT_EQ(failed.exitCode, 3);
    EXPECT_THAT(failed.err, HasSubstr("Punto\\x1b[31m 2\ncerrado"));

    const ProgramResult each = run("post", {"--all-points", "--date", day_});
    EXPECT_EQ(each.exitCode, 3);
    EXPECT_THAT(each.out, HasSubstr(day_ + " Tienda \"D'Angelo\" Sur (2): falla: "));
    EXPECT_THAT(each.out, HasSubstr("Punto\\x1b[31m 2 cerrado"));
    EXPECT_THAT(each.out, HasSubstr(day_ + " " + kKioscoShown +
                                    " (3): Comprobante contable correctamente generado."));
    EXPECT_THAT(each.out, HasSubstr("\n\t" + errorRow + "\n"));

    const ProgramResult unknown = run("post", {"--point", "Nadie\x1b[31m\\", "--date", day_});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_THAT(unknown.err, HasSubstr("llamado \"Nadie\\x1b[31m\\\\\""));
    EXPECT_THAT(unknown.err, HasSubstr("\"" + kKioscoShown + "\" (3)"));

    // The voucher of the first point, its detail and a line's detail made to hold controls,
    // printed by reverse.
    const std::string voucher = *company_->sql().value(
        "select comp_id from comprobantes where ptvt_id = 1 and comp_revierte is null");
    // A completed voucher does not change: its triggers are off for this.
    company_->sql().execute(
        "alter trigger comprobantes_bu inactive;\n"
        "alter trigger comprobantes_det_biud inactive;\n"
        "commit;\n"
        "update comprobantes set comp_detalle = 'Ventas' || ascii_char(27) || ']0;titulo' || "
        "ascii_char(7) where comp_id = " +
        voucher +
        ";\n"
        "update comprobantes_det set cmde_detalle = 'Caja' || ascii_char(13) || 'x' where "
        "cmde_item = 1 and comp_id = " +
        voucher +
        ";\n"
        "commit;\n"
        "alter trigger comprobantes_bu active;\n"
        "alter trigger comprobantes_det_biud active");
    const ProgramResult reversed = run("reverse", {"--voucher", voucher});
    EXPECT_EQ(reversed.exitCode, 0) << reversed.err;
    EXPECT_THAT(reversed.out, HasSubstr("Ventas\\x1b]0;titulo\\x07"));
    EXPECT_THAT(reversed.out, HasSubstr("\tCaja\\x0dx\n"));
}

// Guards against a usage error that repeats what was typed raw on standard error, whichever
// option, variable or command it came from.
TEST_F(ReportTextTest, UsageErrorsRepeatWhatWasTypedEscaped)
{
    const std::string typed = "\x1b[2J";
    struct Case
    {
        std::string command;
        std::vector<std::string> args;
        const char *variable = nullptr;
    };
    const Case cases[] = {
        {"post", {"--point-id", "4" + typed}},
        {"post", {"--point-id", "4", "--date", typed}},
        {"post", {"--all-points", "--format", typed}},
        {"post", {"--all-points", "--lock-timeout", typed}},
        {"post", {"--all-points", "--bogus" + typed}},
        {"post", {"--all-points=" + typed}},
        {"post", {"--all-points"}, "KALMORA_CONNECT_TIMEOUT"},
        {"reverse", {"--voucher", typed}},
        {"status", {"--from", day_, "--to", day_, "--format", typed}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command + " " + ::testing::PrintToString(c.args));
        std::optional<ScopedEnv> variable;
        if (c.variable)
            variable.emplace(c.variable, typed);
        const ProgramResult result = run(c.command, c.args);
        EXPECT_EQ(result.exitCode, 64);
        EXPECT_THAT(result.err, HasSubstr("\\x1b[2J"));
    }
    const ProgramResult company =
        runProgram({KALMORA_PROGRAM, "post", "--server", company_->serverEntry(), "--company",
                    "a/" + typed, "--user", "SYSDBA", "--all-points"});
    EXPECT_EQ(company.exitCode, 64);
    EXPECT_THAT(company.err, HasSubstr("«a/\\x1b[2J»"));
    EXPECT_THAT(rawControls(company.err), IsEmpty());
    // A first argument that is no command is repeated escaped too.
    const ProgramResult unknown = runProgram({KALMORA_PROGRAM, "bad" + typed});
    EXPECT_EQ(unknown.exitCode, 64);
    EXPECT_THAT(unknown.err, HasSubstr("«bad\\x1b[2J»"));
    EXPECT_THAT(rawControls(unknown.err), IsEmpty());
}

// Guards against the status text writing control bytes raw (only a line feed was handled),
// and a CSV whose names a spreadsheet reads otherwise than stored: a quote left unquoted, or a
// name taken as a formula ("=HYPERLINK(...)", "@SUM(...)").
TEST_F(ReportTextTest, StatusEscapesItsTextAndItsCsvReadsBackAsText)
{
    const ProgramResult text = run("status", {"--from", day_, "--to", day_});
    EXPECT_EQ(text.exitCode, 1) << text.err;
    EXPECT_THAT(text.out, HasSubstr("\n" + kKioscoShown + " (3)  "));
    EXPECT_THAT(text.out, HasSubstr("\n" + day_ + " " + kKioscoShown + " (3): por contabilizar"));

    const ProgramResult csv = runProgram(
        {KALMORA_PROGRAM, "status", "--server", company_->serverEntry(), "--company",
         company_->code(), "--user", "SYSDBA", "--from", day_, "--to", day_, "--format", "csv"});
    EXPECT_EQ(csv.exitCode, 1) << csv.err;
    const std::vector<std::vector<std::string>> rows = csvRows(csv.out);
    ASSERT_EQ(rows.size(), 5u) << csv.out;
    const std::string expected[] = {"'=HYPERLINK(\"http://x\",\"y\")", "Tienda \"D'Angelo\" Sur",
                                    kKiosco, "'@SUM(1+1)"};
    for (std::size_t point = 1; point <= 4; ++point) {
        SCOPED_TRACE(point);
        ASSERT_GE(rows[point].size(), 3u);
        EXPECT_EQ(rows[point][1], std::to_string(point));
        EXPECT_EQ(rows[point][2], expected[point - 1]);
    }
}

} // namespace
} // namespace kalmora::test
