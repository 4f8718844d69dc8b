// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_status.h"

#include "platform/numeric_locale.h"
#include "company/data_module.h"
#include "posting/month_status.h"
#include "cli/headless_options.h"
#include "cli/headless_password.h"
#include "cli/headless_terminal.h"
#include "cli/point_choice.h"
#include "cli/status_report.h"

#include <cstring>
#include <iostream>
#include <langinfo.h>

namespace kalmora::cli {

namespace {

/// Whether the locale's character set is UTF-8 (the command has set the locale).
bool utf8Locale()
{
    // nl_langinfo reports the character set of the locale already set by the command; only the
    // exact spellings "UTF-8" and "utf8" count, so any other name makes the grid fall back to
    // plain ASCII symbols.
    const char *codeset = ::nl_langinfo(CODESET);
    return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// Connects, optionally resolves one point of sale, reads the month status for the range, prints it
// in the chosen format and derives the exit status from what was read.
int status(const StatusOptions &options)
{
    const posting::ConnectInput login = options.login.connectInput(headlessPassword());
    company::DataModule module;
    TerminalWindow window(std::cout, std::cerr, stderrIsTerminal());
    // Connecting comes first because the point lookup and the status read both use the connected
    // module.
    posting::connectStep(module, login, window, window, options.login.limits);
    std::optional<std::int64_t> point;
    // A point is looked up only when --point or --point-id was given; otherwise `point` stays
    // empty and the read covers every point of sale.
    if (options.point || options.pointId)
        point = chosenPoint(module, options.point, options.pointId);

    // The whole range is read in a single call before anything is printed, so a failed read leaves
    // the output empty.
    const posting::MonthStatus month =
        posting::readMonthStatus(module.Kalmora, options.from, options.to, point);
    // Only the text format depends on the locale, through the UTF-8 test and the decimal
    // separator; JSON and CSV output are the same under every locale.
    switch (options.format) {
    case StatusFormat::Text:
        printStatusText(month, utf8Locale(), platform::readLocaleDecimalSeparator(), std::cout);
        break;
    case StatusFormat::Json:
        printStatusJson(month, std::cout);
        break;
    case StatusFormat::Csv:
        printStatusCsv(month, std::cout);
        break;
    }
    // The exit status comes from the status read, not from the format, so the same range gives the
    // same status in text, JSON or CSV.
    return statusExit(month);
}

} // namespace

const OptionTable<StatusOptions> &statusOptionTable()
{
    // --from has no help lines, so optionHelp tells it together with --to as "--from AAAA-MM-DD
    // --to AAAA-MM-DD" under the --to text.
    static const OptionTable<StatusOptions> table{
        // Told together with --to.
        {{.names = {"--from"}, .placeholder = "AAAA-MM-DD"},
         [](StatusOptions &options, const std::string &value) {
             // Only the single day is parsed here; the range is checked in parseStatusOptions once
             // both ends are known.
             options.from = dayOptionValue(value);
         }},
        {{.names = {"--to"},
          .placeholder = "AAAA-MM-DD",
          .help = {"el rango de días, ambos incluidos (un año como máximo)"}},
         [](StatusOptions &options, const std::string &value) {
             options.to = dayOptionValue(value);
         }},
        {{.names = {"--point"},
          .placeholder = "NOMBRE",
          .help = {"solo ese punto de venta, por su nombre exacto"}},
         [](StatusOptions &options, const std::string &value) { options.point = value; }},
        {{.names = {"--point-id"},
          .placeholder = "N",
          .help = {"solo ese punto de venta, por su PTVT_ID",
                   "(sin --point ni --point-id, todos los puntos de venta)"}},
         [](StatusOptions &options, const std::string &value) {
             // Kept apart from --point; when both are given, chosenPoint receives both.
             options.pointId = pointIdOptionValue(value);
         }},
        {{.names = {"--format"},
          .placeholder = "text|json|csv",
          .values = {{"text",
                      {"una cuadrícula del mes (una línea por punto de venta, una",
                       "columna por día), luego una línea por cada día y punto que",
                       "no está contabilizado ni sin ventas, con sus cifras, y un",
                       "resumen (por omisión)"}},
                     {"json",
                      {"un objeto JSON por línea para cada día y punto de venta",
                       "(day, point, point_name, state, invoices, amount, posted,",
                       "posted_amount, pending, pending_amount, to_post,",
                       "to_post_amount, vouchers, problems), y al final un objeto", "summary"}},
                     {"csv",
                      {"una fila por día y punto de venta, con encabezado (RFC 4180)",
                       "y las mismas columnas"}}}},
         [](StatusOptions &options, const std::string &value) {
             // The comparison is exact and case-sensitive, so "JSON" is a usage error that lists
             // the three accepted values.
             if (value == "text")
                 options.format = StatusFormat::Text;
             else if (value == "json")
                 options.format = StatusFormat::Json;
             else if (value == "csv")
                 options.format = StatusFormat::Csv;
             else
                 throw UsageError("--format " + quotedInput(value) + ": text, json o csv");
         }},
    };
    return table;
}

StatusOptions parseStatusOptions(const std::vector<std::string> &args)
{
    StatusOptions options;
    const GivenOptions given = readOptions(args, statusOptionTable(), options);
    // With --help, the checks on --from and --to are skipped so that the help can be printed
    // without a range.
    if (options.login.help)
        return options;
    // Example: only --to gives "falta --from"; neither option also gives "falta --from", because
    // "falta --to" is chosen only when --from is present.
    if (!given.contains("--from") || !given.contains("--to"))
        throw UsageError(given.contains("--from") ? "falta --to" : "falta --from");
    // The range is checked only after both days are known; the header limits it to kMaxPostDays
    // days.
    checkDayRange(options.from, options.to);
    return options;
}

std::string statusHelp()
{
    static constexpr CommandHelp help{
        .usage = "Uso: contabiliza-pos status --server SERVIDOR --company EMPRESA --user USUARIO\n"
                 "                            --from AAAA-MM-DD --to AAAA-MM-DD\n"
                 "                            [--point NOMBRE | --point-id N] [--format "
                 "text|json|csv]\n",
        .description =
            "Muestra, sin cambiar nada, el estado de la contabilización de cada día y punto de\n"
            "venta del rango: las facturas de contado (el prefijo y el cliente de contado del\n"
            "punto, como los elige la contabilización), cuántas están contabilizadas, los\n"
            "comprobantes del día y punto, y si cada comprobante completado cuadra y su línea\n"
            "de caja suma lo mismo que las facturas marcadas con él. Lee en una sola\n"
            "transacción de solo lectura, que no bloquea ninguna contabilización.\n",
        .loginReference = "como en «contabiliza-pos post»",
        .closing =
            "Estados: ✓ contabilizado (posted), ○ por contabilizar (to_post), … pendiente\n"
            "(pending: un comprobante sin completar), ↺ revertido (reversed: sus facturas no se\n"
            "contabilizaron de nuevo), ✗ inconsistente (inconsistent: se dice qué comprobante\n"
            "y qué cifras), · sin ventas (nothing). Sin una configuración regional UTF-8, la\n"
            "cuadrícula usa + o p r X y .\n"
            "\n"
            "Estado de salida:\n"
            "  0   cada día y punto de venta está contabilizado o no tiene ventas de contado\n"
            "  1   hay algo por contabilizar, pendiente o revertido\n"
            "  2   hay una inconsistencia\n"
            "  3   falla; su mensaje va a la salida de errores\n"
            "  64  uso incorrecto\n",
    };
    return commandHelp(help, optionTexts(statusOptionTable()));
}

int runHeadlessStatus(int argc, char **argv)
{
    // --help prints the text and returns 0 without connecting; anything else runs the status read.
    return runHeadlessCommand(argc, argv, "status", [](const std::vector<std::string> &args) {
        const StatusOptions options = parseStatusOptions(args);
        if (options.login.help) {
            std::cout << statusHelp();
            return 0;
        }
        return status(options);
    });
}

} // namespace kalmora::cli
