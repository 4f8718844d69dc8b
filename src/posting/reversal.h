// SPDX-License-Identifier: Apache-2.0
#pragma once
// The reversal of a completed posting voucher through the company database's REVIERTE_CONTADO,
// in one transaction: committed when the database reverses it, rolled back on any other way
// out. Its invoices can then be posted again.

#include "posting/voucher.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kalmora::company {
class DataModule;
}

namespace kalmora::posting {

enum class ReversalOutcome {
    Reversed,       ///< committed: the reversing voucher and its number
    Refused,        ///< nothing reversed (the database's reason, another workstation at it)
    UnknownOutcome, ///< the connection was lost at the commit: reversed or not, nobody knows
};

struct ReversalResult
{
    ReversalOutcome outcome = ReversalOutcome::Refused;
    /// What to tell: the reversal done, the reason of a refusal, or the lost commit.
    std::string message;
    std::int64_t reversing = 0; ///< COMP_ID of the reversing voucher (Reversed)
    std::string number;         ///< its COMP_NUMERO
    /// The reversing voucher, read inside the reversal's transaction (Reversed).
    std::optional<VoucherListing> voucher;
};

/// Reverses voucher `voucher` (its COMP_ID) over the connection of `module`. Another
/// workstation reversing or posting it, or holding the numbering for the whole lock
/// timeout, is a refusal; other failures propagate, nothing reversed.
ReversalResult reverseVoucher(company::DataModule &module, std::int64_t voucher);

} // namespace kalmora::posting
