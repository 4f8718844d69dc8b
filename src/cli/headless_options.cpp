// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_options.h"

#include "core/day_range.h"
#include "core/errors.h"
#include "core/terminal_text.h"
#include "posting/connect_step.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <limits>

namespace kalmora::cli {

namespace {

// Accepts only exactly ten characters in the form YYYY-MM-DD. It returns nullopt rather than
// throwing, so dayOptionValue can word the usage error. The size test comes first in the condition
// below, so the digits lambda never reads past the end of a shorter text.
std::optional<core::Date> isoDay(const std::string &text)
{
    // Digits only: from_chars would take a leading minus sign as part of the year.
    const auto digits = [&](std::size_t from, std::size_t count, int &value) {
        // The all-digit test rejects "+" and "-" before from_chars sees them. With that test
        // passed, from_chars must consume every character, which the end check confirms.
        const char *first = text.data() + from;
        if (!std::all_of(first, first + count, [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        const auto [end, error] = std::from_chars(first, first + count, value);
        return error == std::errc() && end == first + count;
    };
    // Four digits cap the year at 9999, and the year < 1 test removes 0000. Together they give the
    // range that the usage message states.
    int year = 0, month = 0, day = 0;
    // The database's days run from the year 1 to 9999.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !digits(0, 4, year) ||
        !digits(5, 2, month) || !digits(8, 2, day) || year < 1)
        return std::nullopt;
    // The chrono date validates the calendar that the digit checks cannot. Month 00 or 13 fails
    // ok(), and so does a day past the month's end: 2025-02-29 is refused while 2024-02-29 is
    // accepted.
    const std::chrono::year_month_day date{std::chrono::year(year),
                                           std::chrono::month(unsigned(month)),
                                           std::chrono::day(unsigned(day))};
    if (!date.ok())
        return std::nullopt;
    return core::Date{year, month, day};
}

/// A PTVT_ID: a whole number that the column (INTEGER) can hold; a larger one could only
/// fail later, inside the data module, as a failure instead of a usage error.
std::int64_t pointKey(const std::string &text)
{
    // Parsing into int32_t holds the id to PTVT_ID's 32-bit range even though the result is
    // int64_t. "-5" parses, while "+5", "" and "12abc" fail the end or error test.
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The non-number test runs first. So "99999999999x", which overflows and also stops before the
    // "x", is reported as not a whole number rather than as out of range.
    if (text.empty() || end != text.data() + text.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range))
        throw UsageError("--point-id " + quotedInput(text) + " no es un número entero");
    // Only an all-digit text too large for int32_t reaches here. For example, "2147483648" is told
    // with the bounds -2147483648 to 2147483647.
    if (error == std::errc::result_out_of_range)
        throw UsageError("--point-id " + quotedInput(text) +
                         " está fuera del rango de PTVT_ID, de " +
                         std::to_string(std::numeric_limits<std::int32_t>::min()) + " a " +
                         std::to_string(std::numeric_limits<std::int32_t>::max()));
    return value;
}

/// A wait limit that is not whole seconds, from the environment or an option, is a usage
/// error.
int limitSeconds(const std::string &name, const std::string &text,
                 int most = std::numeric_limits<int>::max())
{
    // Any core::Exception from waitSeconds becomes a UsageError with the same message. A bad limit
    // therefore ends with the usage status, not as a failure. `most` caps the value.
    try {
        return posting::waitSeconds(name, text, most);
    } catch (const core::Exception &badLimit) {
        throw UsageError(badLimit.what());
    }
}

} // namespace

// The table is built once, on first use, as a function-local static. BoundOption rows point into
// it, so it must live for the whole program.
const OptionTable<LoginOptions> &loginOptions()
{
    static const OptionTable<LoginOptions> table{
        {{.names = {"--server"},
          .placeholder = "SERVIDOR",
          .help = {"la entrada de la lista de servidores: lo que va delante de",
                   "\"/datos/\" en la ruta de la base de datos (una carpeta local,",
                   "o \"equipo/puerto:/carpeta\" para un servidor)"},
          .place = HelpPlace::BeforeOwn},
         [](LoginOptions &login, const std::string &value) { login.server = value; }},
        {{.names = {"--company"},
          .placeholder = "EMPRESA",
          .help = {"el código de la empresa: su carpeta bajo \"datos/\", sin",
                   "«/», «\\», «..» ni «:»"},
          .place = HelpPlace::BeforeOwn},
         [](LoginOptions &login, const std::string &value) { login.company = value; }},
        {{.names = {"--user"},
          .placeholder = "USUARIO",
          .help = {"el usuario de la base de datos"},
          .place = HelpPlace::BeforeOwn},
         [](LoginOptions &login, const std::string &value) { login.user = value; }},
        {{.names = {"--connect-timeout"},
          .placeholder = "S",
          .help = {"segundos que se espera a conectar con la base de datos",
                   "(por omisión 10, o KALMORA_CONNECT_TIMEOUT)"},
          .place = HelpPlace::AfterOwn},
         [](LoginOptions &login, const std::string &value) {
             // The option's store runs after readOptions has loaded the environment's limits. A
             // value given on the command line therefore replaces KALMORA_CONNECT_TIMEOUT.
             login.limits.connectSeconds = limitSeconds("--connect-timeout", value);
         }},
        {{.names = {"--lock-timeout"},
          .placeholder = "S",
          .help = {"segundos que se espera por filas que otra estación tiene",
                   "ocupadas, de 1 a 32767 (por omisión 30, o", "KALMORA_LOCK_TIMEOUT)"},
          .place = HelpPlace::AfterOwn},
         [](LoginOptions &login, const std::string &value) {
             // Only the lock limit gets an upper bound here, posting::kMostLockSeconds. The other
             // two limits keep the default of the int maximum.
             login.limits.lockSeconds =
                 limitSeconds("--lock-timeout", value, posting::kMostLockSeconds);
         }},
        {{.names = {"--reply-timeout"},
          .placeholder = "S",
          .help = {"segundos que se espera la respuesta de cada llamada a la",
                   "base de datos, esperas por filas ocupadas incluidas; pasado",
                   "ese tiempo se corta la conexión y no se guarda nada de lo no",
                   "confirmado (por omisión 120, o KALMORA_REPLY_TIMEOUT)"},
          .place = HelpPlace::AfterOwn},
         [](LoginOptions &login, const std::string &value) {
             login.limits.replySeconds = limitSeconds("--reply-timeout", value);
         }},
        {{.names = {"--help", "-h"}, .help = {"muestra esta ayuda"}, .place = HelpPlace::Last},
         [](LoginOptions &login, const std::string &) { login.help = true; }},
    };
    return table;
}

// The environment limits are read before anything else, including the --help check. An invalid
// environment limit is therefore a usage error even when only help was asked for.
GivenOptions readOptions(const std::vector<std::string> &args, LoginOptions &login,
                         const std::vector<BoundOption> &options)
{
    try {
        login.limits = posting::waitLimitsFromEnvironment();
    } catch (const core::Exception &badLimit) {
        throw UsageError(badLimit.what());
    }
    GivenOptions read;
    std::vector<std::string> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only names starting with "--" are split at the first "=". "--date=2026-03-07" becomes
        // "--date" with the value "2026-03-07". "-h=x" stays whole and is then unknown. "--user="
        // gives an empty value.
        if (const std::size_t equals = name.find('=');
            name.starts_with("--") && equals != std::string::npos) {
            inlineValue = name.substr(equals + 1);
            name.resize(equals);
        }
        // Given twice, an option says two things; taking the last would hide the first.
        if (std::find(given.begin(), given.end(), name) != given.end())
            throw UsageError("la opción " + core::terminalText(name) + " está repetida");
        given.push_back(name);
        // The first row whose names list the typed name is taken, whether it belongs to the login
        // table or to the command's own table.
        const auto option = std::find_if(options.begin(), options.end(), [&](const auto &row) {
            return std::find(row.text->names.begin(), row.text->names.end(), name) !=
                   row.text->names.end();
        });
        if (option == options.end())
            throw UsageError("argumento desconocido: " + core::terminalText(args[i]));
        // A flag's store receives an empty string. Its lambda ignores the value and only sets its
        // bool.
        if (option->text->isFlag()) {
            // A flag takes no value: "--all-points=false" must not post every point.
            option->store(std::string());
            if (inlineValue)
                throw UsageError("la opción " + core::terminalText(name) +
                                 " no lleva valor: " + core::terminalText(args[i]));
        } else if (inlineValue) {
            option->store(*inlineValue);
        } else {
            // The next argument is taken as the value whatever it is. In "--user --company",
            // "--company" becomes the user, and the company is then found missing.
            if (i + 1 >= args.size())
                throw UsageError("falta el valor de " + core::terminalText(name));
            option->store(args[++i]);
        }
        // The set records the row's first name, so "-h" is recorded as "--help" and callers can
        // test one spelling.
        read.emplace(option->text->name());
    }
    // With help asked for, the required options are not checked, so "post --help" alone prints the
    // help.
    if (login.help)
        return read;
    // --server is tested for presence, not emptiness, because an empty server is allowed. Company
    // and user are tested for emptiness, so "--company=" counts as missing.
    if (!read.contains("--server"))
        throw UsageError("falta --server");
    if (login.company.empty())
        throw UsageError("falta --company");
    // The message repeats the code: escaped, as every usage error repeats what was typed. The
    // escaped code keeps the characters refused ("\\" still holds "\"), so it is refused too.
    if (posting::companyCodeProblem(login.company))
        throw UsageError(posting::companyCodeProblem(core::terminalText(login.company)).value());
    if (login.user.empty())
        throw UsageError("falta --user");
    return read;
}

// The login options always come from loginOptions(). help.loginReference decides whether they are
// listed in full or named by reference. The four parts are joined by single newlines.
std::string commandHelp(const CommandHelp &help, const std::vector<const OptionText *> &own)
{
    return std::string(help.usage) + "\n" + std::string(help.description) + "\n" +
           optionHelp(optionTexts(loginOptions()), own, help.loginReference) + "\n" +
           std::string(help.closing);
}

// The table is built once. Each row pairs the option's help text with a lambda that stores the
// value into PostOptions.
const OptionTable<PostOptions> &postOptionTable()
{
    static const OptionTable<PostOptions> table{
        {{.names = {"--date"},
          .placeholder = "AAAA-MM-DD",
          .help = {"el día a contabilizar (por omisión, hoy); se envía como",
                   "en la ventana: con la fecha corta de la configuración",
                   "regional si la compañía la lee como ese día, si no en el",
                   "orden de fecha de la compañía y con el año en cuatro cifras"}},
         [](PostOptions &options, const std::string &value) {
             // dayOptionValue throws inside the store. A bad date stops reading at that argument,
             // before any later argument or required-option check.
             options.day = dayOptionValue(value);
         }},
        // Told together with --to.
        {{.names = {"--from"}, .placeholder = "AAAA-MM-DD"},
         [](PostOptions &options, const std::string &value) {
             // The --from row carries no help lines of its own. Its range is described on the --to
             // row.
             options.from = dayOptionValue(value);
         }},
        {{.names = {"--to"},
          .placeholder = "AAAA-MM-DD",
          .help = {"cada día de ese rango, ambos incluidos (un año como",
                   "máximo), en lugar de --date"}},
         [](PostOptions &options, const std::string &value) {
             options.to = dayOptionValue(value);
         }},
        {{.names = {"--point"},
          .placeholder = "NOMBRE",
          .help = {"el punto de venta, por su nombre exacto"}},
         [](PostOptions &options, const std::string &value) { options.point = value; }},
        {{.names = {"--point-id"},
          .placeholder = "N",
          .help = {"el punto de venta, por su PTVT_ID; necesario cuando varios",
                   "puntos tienen el mismo nombre"}},
         [](PostOptions &options, const std::string &value) { options.pointId = pointKey(value); }},
        {{.names = {"--all-points"}, .help = {"todos los puntos de venta de la compañía"}},
         [](PostOptions &options, const std::string &) { options.allPoints = true; }},
        // headless_preview.h
        {{.names = {"--preview"},
          .help = {"vista previa: contabiliza en una transacción que se",
                   "deshace y muestra el comprobante que se generaría (cuenta,",
                   "tasa, débito, crédito y detalle de cada línea, facturas y",
                   "totales) o los errores; no guarda nada"}},
         [](PostOptions &options, const std::string &) { options.preview = true; }},
        {{.names = {"--format"},
          .placeholder = "text|json",
          .values = {{"json",
                      {"una línea por día y punto de venta, cada una un objeto JSON:",
                       "day, point, point_name, outcome, message, voucher (COMP_ID),",
                       "number (COMP_NUMERO), errors (description, value,",
                       "interface) y preview"}}}},
         [](PostOptions &options, const std::string &value) {
             // The comparison is case-sensitive: "JSON" is a usage error, and "text" keeps the
             // default.
             if (value == "text")
                 options.format = PostFormat::Text;
             else if (value == "json")
                 options.format = PostFormat::Json;
             else
                 throw UsageError("--format " + quotedInput(value) + ": text o json");
         }},
    };
    return table;
}

PostOptions parsePostOptions(const std::vector<std::string> &args)
{
    PostOptions options;
    // The template binds the login table to options.login and the post table to options, so one
    // pass reads both.
    readOptions(args, postOptionTable(), options);
    // Help skips every combination check below. Only errors found while reading the arguments
    // themselves stop it.
    if (options.login.help)
        return options;
    if (options.allPoints && (options.point || options.pointId))
        throw UsageError("--all-points no va con --point ni --point-id");
    // One of the three point choices is required. Giving both --point and --point-id is allowed
    // here.
    if (!options.allPoints && !options.point && !options.pointId)
        throw UsageError("falta el punto de venta: --point, --point-id o --all-points");
    // With --from and --to, `day` stays empty. The range alone then decides which days run.
    if (options.day && (options.from || options.to))
        throw UsageError("--date no va con --from ni --to");
    // Exactly one of the two given gets a message naming the missing one. Past this check, from
    // and to are both set or both empty.
    if (options.from.has_value() != options.to.has_value())
        throw UsageError(options.from ? "falta --to" : "falta --from");
    if (options.from)
        checkDayRange(*options.from, *options.to);
    return options;
}

// Wraps isoDay, whose nullopt covers every malformed or impossible day, into one usage message.
core::Date dayOptionValue(const std::string &text)
{
    const std::optional<core::Date> day = isoDay(text);
    if (!day)
        throw UsageError("la fecha " + quotedInput(text) +
                         " no es un día válido AAAA-MM-DD, del 0001-01-01 al 9999-12-31");
    return *day;
}

// Escapes the text first and then adds the quotes. Typed abc becomes "abc" with its double quotes,
// so what was typed cannot drive the terminal.
std::string quotedInput(std::string_view text)
{
    return "\"" + core::terminalText(text) + "\"";
}

// Lets other commands read a point id through the same checks as --point-id.
std::int64_t pointIdOptionValue(const std::string &text)
{
    return pointKey(text);
}

void checkDayRange(const core::Date &from, const core::Date &to)
{
    // daysBetween counts both ends. A range from a day to itself is 1 day, and --to before --from
    // gives 0.
    const std::size_t days = core::daysBetween(from, to).size();
    if (days == 0)
        throw UsageError("--to es anterior a --from");
    // A leap year from 2024-01-01 to 2024-12-31 is exactly 366 days and passes. One more day would
    // be refused.
    if (days > std::size_t(kMaxPostDays))
        throw UsageError("de --from a --to van " + std::to_string(days) + " días; como máximo " +
                         std::to_string(kMaxPostDays));
}

std::string postHelp()
{
    // loginReference is empty, so this help lists the login options in full instead of pointing to
    // another command.
    static constexpr CommandHelp help{
        .usage =
            "Uso: contabiliza-pos post --server SERVIDOR --company EMPRESA --user USUARIO\n"
            "                          [--date AAAA-MM-DD | --from AAAA-MM-DD --to AAAA-MM-DD]\n"
            "                          (--point NOMBRE | --point-id N | --all-points)\n"
            "                          [--preview] [--format text|json]\n",
        .description =
            "Contabiliza las ventas de contado de un día y un punto de venta, como el botón\n"
            "\"F2: Ejecutar\" de la ventana, sin abrirla ni necesitar una pantalla.\n",
        .loginReference = {},
        .closing =
            "La contraseña se toma de la variable de entorno KALMORA_PASSWORD o, sin ella, se\n"
            "pide en la terminal sin mostrarla; nunca va en la línea de órdenes.\n"
            "\n"
            "Escribe en la salida los mensajes que mostraría la ventana y, tras una\n"
            "contabilización con errores, una línea por error: descripción, valor e interfaz,\n"
            "separados por tabuladores.\n"
            "\n"
            "Con --all-points o --from y --to, cada día y punto de venta se contabiliza por su\n"
            "cuenta, en orden de día y de PTVT_ID, y uno que falla no detiene los demás: una\n"
            "línea de resumen por cada uno (día, punto de venta, mensaje y comprobante), bajo\n"
            "ella sus errores, cada uno tras un tabulador, y el estado de salida es el peor.\n"
            "\n"
            "Estado de salida:\n"
            "  0   comprobante contable generado (o completado el que una contabilización\n"
            "      anterior de ese día dejó pendiente)\n"
            "  1   no se contabilizó nada: no había qué, u otra estación de trabajo está\n"
            "      contabilizando o ya contabilizó ese día y punto de venta\n"
            "  2   la contabilización informó errores\n"
            "  3   falla; su mensaje va a la salida de errores, como en el cuadro de error\n"
            "      (con --all-points, --from o --format json, la de un día y punto va a su\n"
            "      línea y los demás se contabilizan igual)\n"
            "  64  uso incorrecto\n",
    };
    // The post command's own option lines come from the same table that parsePostOptions reads, so
    // the help and the parser list the same options.
    return commandHelp(help, optionTexts(postOptionTable()));
}

} // namespace kalmora::cli
