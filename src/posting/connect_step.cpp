// SPDX-License-Identifier: Apache-2.0
#include "posting/connect_step.h"

#include "core/errors.h"
#include "core/terminal_text.h"
#include "company/data_module.h"

#include <charconv>
#include <cstdlib>
#include <ctime>

namespace kalmora::posting {

namespace {

/// Puts the view's hourglass on the connection for one connect and gives back the one it had.
class HourglassOnConnection
{
public:
    // Saves the connection's current wait cursor and sets the view's cursor. The destructor puts
    // the saved one back, also when the connect throws. Neither cursor is owned here.
    HourglassOnConnection(data::TSQLConnection &connection, data::WaitCursor *cursor)
        : connection_(connection), previous_(connection.waitCursor())
    {
        connection_.setWaitCursor(cursor);
    }
    ~HourglassOnConnection() { connection_.setWaitCursor(previous_); }
    HourglassOnConnection(const HourglassOnConnection &) = delete;
    HourglassOnConnection &operator=(const HourglassOnConnection &) = delete;

private:
    data::TSQLConnection &connection_;
    data::WaitCursor *previous_;
};

} // namespace

// Example: server "srv" and company "ACME" give "srv/datos/ACME/kalmora.fdb".
std::string companyDatabase(const std::string &server, const std::string &company)
{
    return server + "/datos/" + company + "/kalmora.fdb";
}

std::optional<std::string> companyCodeProblem(const std::string &company)
{
    // Any of the four substrings rejects the code. Example: "a..b" is refused, as is "C:x".
    for (const char *reach : {"/", "\\", "..", ":"})
        if (company.find(reach) != std::string::npos)
            return "El código de compañía «" + company +
                   "» no es válido: no puede contener «/», «\\», «..» ni «:».";
    return std::nullopt;
}

core::Date today()
{
    // One thread: the shared buffer of std::localtime is safe here.
    const std::time_t now = std::time(nullptr);
    const std::tm *local = std::localtime(&now);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets.
    return core::Date{local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

int waitSeconds(const std::string &name, std::string_view text, int most)
{
    int number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Rejects empty text, trailing or leading characters other than a number (for instance "5s" or
    // " 5"), any parse failure except overflow, and numbers below 1. Example: "0" gets the first
    // message and "99999999999" the range message.
    if (text.empty() || end != text.data() + text.size() ||
        (error != std::errc() && error != std::errc::result_out_of_range) ||
        (error == std::errc() && number < 1))
        throw core::Exception(name + " \"" + core::terminalText(text) +
                              "\" no es un número entero de segundos mayor que 0");
    if (error == std::errc::result_out_of_range || number > most)
        throw core::Exception(name + " \"" + core::terminalText(text) +
                              "\" está fuera del rango: de 1 a " + std::to_string(most) +
                              " segundos");
    return number;
}

WaitLimits waitLimitsFromEnvironment()
{
    WaitLimits limits;
    const auto read = [](const char *name, int &seconds,
                         int most = std::numeric_limits<int>::max()) {
        // An unset variable keeps the WaitLimits default; a set but invalid one throws.
        if (const char *text = std::getenv(name))
            seconds = waitSeconds(name, text, most);
    };
    read("KALMORA_CONNECT_TIMEOUT", limits.connectSeconds);
    read("KALMORA_LOCK_TIMEOUT", limits.lockSeconds, kMostLockSeconds);
    read("KALMORA_REPLY_TIMEOUT", limits.replySeconds);
    return limits;
}

bool connectStep(company::DataModule &module, const ConnectInput &input, BusyPanel &busy,
                 ConnectView &view, const WaitLimits &limits)
{
    // Any empty input returns false before the connection is touched.
    if (input.company.empty() || input.user.empty() || input.password.empty())
        return false;
    // Before anything else: the code must not lead the connection out of datos/.
    if (const std::optional<std::string> problem = companyCodeProblem(input.company))
        throw core::Exception(*problem);

    busy.showBusy("Conectando a la base de datos " + input.company + " ...");

    data::TSQLConnection &connection = module.Kalmora;
    // The connection is closed first, so the new parameters take effect at the connect below.
    connection.setConnected(false);
    connection.params().setValue("Database", companyDatabase(input.server, input.company));
    connection.params().setValue("User_Name", input.user);
    connection.params().setValue("password", input.password);
    connection.params().setValue("Connection Timeout", std::to_string(limits.connectSeconds));
    connection.params().setValue("Lock Timeout", std::to_string(limits.lockSeconds));
    connection.params().setValue("Reply Timeout", std::to_string(limits.replySeconds));
    {
        // The hourglass is tied to this block only, so the view's cursor shows only while the
        // connect runs.
        HourglassOnConnection hourglass(connection, view.hourglass());
        connection.setConnected(true);
    }

    view.enableDay(today());

    // Closing and reopening runs CPuntos against the new connection.
    module.CPuntos.close();
    module.CPuntos.open();

    // The busy panel is hidden before the day gets the focus and Execute is enabled.
    busy.hideBusy();
    view.focusDay();
    view.enableExecute();
    return true;
}

} // namespace kalmora::posting
