// SPDX-License-Identifier: Apache-2.0
#include "cli/headless_reverse.h"

#include "platform/stop_signals.h"
#include "company/data_module.h"
#include "posting/reversal.h"
#include "cli/headless_command.h"
#include "cli/headless_options.h"
#include "cli/headless_password.h"
#include "cli/headless_terminal.h"
#include "cli/voucher_listing.h"

#include <charconv>
#include <iostream>

namespace kalmora::cli {

namespace {

// Parses into a 32-bit value although the key is returned as 64-bit, so a number past the int32
// range makes from_chars report result_out_of_range and becomes a usage error.
std::int64_t voucherKey(const std::string &text)
{
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Each test rejects its own case: empty text, trailing characters as in "12a", a leading "+"
    // or letter or an overflow (from_chars errors), and zero or a negative such as "-3", which
    // from_chars accepts for a signed type.
    if (text.empty() || end != text.data() + text.size() || error != std::errc() || value <= 0)
        throw UsageError("--voucher " + quotedInput(text) +
                         " no es el número interno de un comprobante (COMP_ID, un entero "
                         "positivo)");
    return value;
}

// Connects, then reverses under a stop hold and maps the three outcomes to exit statuses: Refused
// to kReverseRefused, UnknownOutcome to kReverseFailure, Reversed to kReverseDone after the
// reversing voucher is printed.
int reverse(const ReverseOptions &options)
{
    const posting::ConnectInput login = options.login.connectInput(headlessPassword());
    company::DataModule module;
    // One window serves as both views of connectStep; busy captions go to standard error only when
    // standard error is a terminal, while messages always go to standard output.
    TerminalWindow window(std::cout, std::cerr, stderrIsTerminal());
    posting::connectStep(module, login, window, window, options.login.limits);

    // A stop waits for what the reversal says, once it may have committed.
    const platform::StopHold hold;
    const posting::ReversalResult result = posting::reverseVoucher(module, options.voucher);
    switch (result.outcome) {
    case posting::ReversalOutcome::Refused:
        // A refusal changed nothing, so its reason is an ordinary message on standard output
        // rather than a failure.
        window.showMessage(result.message);
        return kReverseRefused;
    case posting::ReversalOutcome::UnknownOutcome:
        // An unknown outcome, such as a connection lost while committing, is reported as a failure
        // because the reversal may or may not have been stored.
        printFailure(result.message);
        return kReverseFailure;
    case posting::ReversalOutcome::Reversed:
        break;
    }
    // A Reversed result may carry no voucher; then only the message follows.
    if (result.voucher)
        printVoucher(*result.voucher, true, std::cout);
    window.showMessage(result.message);
    return kReverseDone;
}

} // namespace

// Built once on first use and returned by reference, so the pointers that optionTexts and
// bindOptions take into it stay valid for the whole run.
const OptionTable<ReverseOptions> &reverseOptionTable()
{
    static const OptionTable<ReverseOptions> table{
        {{.names = {"--voucher"},
          .placeholder = "N",
          .help = {"el comprobante a revertir, por su número interno (COMP_ID)"}},
         [](ReverseOptions &options, const std::string &value) {
             // A value voucherKey cannot take throws UsageError here, while the command line is
             // still being read.
             options.voucher = voucherKey(value);
         }},
    };
    return table;
}

ReverseOptions parseReverseOptions(const std::vector<std::string> &args)
{
    ReverseOptions options;
    const GivenOptions given = readOptions(args, reverseOptionTable(), options);
    // With --help the --voucher requirement is skipped so that "reverse --help" works alone;
    // presence is checked through `given` because the default voucher 0 cannot tell an omitted
    // option apart.
    if (!options.login.help && !given.contains("--voucher"))
        throw UsageError("falta --voucher");
    return options;
}

std::string reverseHelp()
{
    static constexpr CommandHelp help{
        .usage = "Uso: contabiliza-pos reverse --server SERVIDOR --company EMPRESA --user USUARIO\n"
                 "                             --voucher N\n",
        .description =
            "Revierte una contabilización de ventas de contado completada: en una sola\n"
            "transacción escribe un comprobante de reversión (cada línea del comprobante N\n"
            "con el débito y el crédito intercambiados, del mismo día, numerado como\n"
            "cualquier comprobante y que remite a N), marca N como revertido y libera sus\n"
            "facturas para que el día se pueda contabilizar de nuevo.\n",
        .loginReference = "como en «contabiliza-pos post»",
        .closing =
            "No se revierte, y no cambia nada, un comprobante que no existe, que no es una\n"
            "contabilización de ventas de contado (una reversión tampoco lo es), que sigue\n"
            "pendiente o que ya fue revertido.\n"
            "\n"
            "Estado de salida:\n"
            "  0   comprobante revertido; se muestra el comprobante de reversión\n"
            "  1   no se revirtió: se dice por qué\n"
            "  3   falla; su mensaje va a la salida de errores, como en el cuadro de error;\n"
            "      también cuando la conexión se perdió al confirmar la reversión y no se\n"
            "      sabe si quedó hecha\n"
            "  64  uso incorrecto\n",
    };
    // The command's own rows are appended to the help text by commandHelp, so the option lines
    // always match the table.
    return commandHelp(help, optionTexts(reverseOptionTable()));
}

int runHeadlessReverse(int argc, char **argv)
{
    // The lambda's return value is the exit status; --help prints the text and returns 0 without
    // ever connecting.
    return runHeadlessCommand(argc, argv, "reverse", [](const std::vector<std::string> &args) {
        const ReverseOptions options = parseReverseOptions(args);
        if (options.login.help) {
            std::cout << reverseHelp();
            return 0;
        }
        return reverse(options);
    });
}

} // namespace kalmora::cli
