// SPDX-License-Identifier: Apache-2.0
#include "data/statement_sender.h"

namespace kalmora::data {

std::unique_ptr<driver::DriverCursor>
openStatement(TSQLConnection &connection, const std::string &text, const std::vector<Param> &params)
{
    // The observer is told before openQuery, so it sees the statement even when connecting or
    // executing then fails.
    if (SendObserver *observer = connection.sendObserver())
        observer->statementSent(text, params);
    return connection.openQuery(text, params);
}

std::int64_t callProcedure(TSQLConnection &connection, const std::string &name,
                           const std::vector<Param> &params)
{
    std::unique_ptr<driver::DriverCommand> command = connection.createCommand();
    command->prepareProcedure(name);
    // Parameters bind by position from 0; more than the declared inputs fail with OutOfRange.
    for (std::size_t i = 0; i < params.size(); ++i)
        command->setParameter(i, params[i].type, params[i].value);
    if (SendObserver *observer = connection.sendObserver())
        observer->statementSent(name, params);
    // Reading a result to its end, or closing it, is what lets its work be committed.
    if (std::unique_ptr<driver::DriverCursor> cursor = command->execute())
        cursor->close();
    return command->rowsAffected();
}

void PreparedStatement::execute(const std::vector<Param> &params)
{
    if (SendObserver *observer = connection_.sendObserver())
        observer->statementSent(text_, params);
    // The command is prepared on the first execute and reused afterwards. If prepare throws,
    // command_ stays null and the next execute prepares again.
    if (!command_) {
        std::unique_ptr<driver::DriverCommand> command = connection_.createCommand();
        command->prepare(text_);
        command_ = std::move(command);
    }
    for (std::size_t i = 0; i < params.size(); ++i)
        command_->setParameter(i, params[i].type, params[i].value);
    if (std::unique_ptr<driver::DriverCursor> cursor = command_->execute())
        cursor->close();
}

void startTransaction(TSQLConnection &connection, const driver::TransactionDesc &transaction)
{
    connection.startTransaction(transaction);
    // The observer hears of a start only after the connection accepted it. It is also told when
    // the driver supports no transactions and the start did nothing.
    if (SendObserver *observer = connection.sendObserver())
        observer->transactionStarted();
}

void commitTransaction(TSQLConnection &connection, const driver::TransactionDesc &transaction)
{
    connection.commit(transaction);
    // The observer is told only after the commit succeeded; a failed commit is not reported.
    if (SendObserver *observer = connection.sendObserver())
        observer->transactionCommitted();
}

void rollbackTransaction(TSQLConnection &connection, const driver::TransactionDesc &transaction)
{
    connection.rollback(transaction);
    // As with commit, a failed rollback is not reported.
    if (SendObserver *observer = connection.sendObserver())
        observer->transactionRolledBack();
}

} // namespace kalmora::data
