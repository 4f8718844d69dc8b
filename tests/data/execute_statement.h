// SPDX-License-Identifier: Apache-2.0
#pragma once
// A statement run over a connection to set a test up: a change of the rows, a lock held, a
// procedure replaced. The program itself sends its work through its data sets and lookups;
// this takes the path of a save's statement (data/statement_sender.h), so a send observer
// on the connection sees it too.

#include "data/sql_connection.h"
#include "data/statement_sender.h"

#include <cstdint>
#include <string>
#include <vector>

namespace kalmora::test {

/// Prepares and executes `text`, its markers bound to `params` by position, on `connection`
/// (connected on demand); any result is closed unread. Returns the rows affected. Outside a
/// save the work is committed when the statement has finished.
inline std::int64_t executeStatement(data::TSQLConnection &connection, const std::string &text,
                                     const std::vector<data::Param> &params = {})
{
    data::PreparedStatement statement(connection, text);
    statement.execute(params);
    return statement.rowsAffected();
}

} // namespace kalmora::test
