// SPDX-License-Identifier: Apache-2.0
#pragma once
// The month's status in words, as the status report and the window show it: the states'
// names, a day and point's figures, its vouchers and its problems, with counts that agree in
// number ("1 factura", "2 facturas") and amounts in a given decimal separator; and the
// columns a day and point has for other tools (CSV, the clipboard).

#include "posting/month_status.h"

#include <string>
#include <vector>

namespace kalmora::posting {

/// The state as the reports name it: "contabilizado", "por contabilizar", "pendiente",
/// "revertido", "inconsistente", "sin ventas".
const char *stateLabel(DayState state);

/// The state's name for other tools: "posted", "to_post", "pending", "reversed", "nothing",
/// "inconsistent".
const char *stateName(DayState state);

/// `count` and the word that agrees with it: "1 factura", "0 facturas".
std::string countText(std::int64_t count, const char *one, const char *many);

/// "5 facturas de contado por 1471.05, 3 contabilizadas, 2 por contabilizar por 640.20", with
/// ", N pendientes" after the posted ones when a pending voucher holds some.
std::string figuresText(const DayStatus &entry, char separator);

/// "comprobante 14 número 14 completado, revertido por el comprobante 28 número 28".
std::string voucherText(const VoucherStatus &voucher);

/// The sentence of a failed check, with the voucher and the figures.
std::string problemText(const StatusProblem &problem, char separator);

/// The state, the figures, each voucher and each problem, separated by "; ".
std::string dayStatusText(const DayStatus &entry, char separator);

/// The names of the columns of a day and point for other tools, in order.
std::vector<std::string> statusColumns();

/// The fields of `entry` under statusColumns(): amounts with ".", the vouchers and the
/// problems each joined by "; ".
std::vector<std::string> statusFields(const DayStatus &entry);

} // namespace kalmora::posting
