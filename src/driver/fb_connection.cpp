// SPDX-License-Identifier: Apache-2.0
#include "driver/fb_connection.h"

#include "driver/fb_command.h"

#include <firebird/Interface.h>

namespace kalmora::driver {

using namespace Firebird;

namespace {

// Yields a pointer to the value only when the variant holds exactly T, else nullptr, so an option
// given with the wrong alternative (an int64 for RoleName, say) is refused with InvalidParameter
// instead of being converted.
template <typename T> const T *as(const OptionValue &value)
{
    return std::get_if<T>(&value);
}

} // namespace

// metaData_ is declared after session_, so it is built from the session already made here and
// shares it with every command this connection creates.
FbConnection::FbConnection(IMaster *master, IProvider *provider)
    : provider_(FbRef<IProvider>::share(provider)),
      session_(std::make_shared<FbSession>(master, &readProcedureParams)), metaData_(session_)
{
}

FbConnection::~FbConnection()
{
    // FbSession::detach is noexcept, so this never throws from the destructor; with no attachment
    // it only clears dependents, transactions and the procedure cache.
    disconnect();
}

void FbConnection::setOption(ConnectionOption option, const OptionValue &value)
{
    // Options land in FbOptions and take effect at the next attach (role, character set, dialect,
    // connect timeout) or the next transaction start (lock wait and lock timeout); nothing already
    // open is changed.
    FbOptions &options = session_->options();
    auto invalid = [&] { return session_->error(ResultCode::InvalidParameter); };
    auto notSupported = [&] { return session_->error(ResultCode::NotSupported); };
    switch (option) {
    case ConnectionOption::RoleName:
        if (!as<std::string>(value))
            throw invalid();
        options.role = *as<std::string>(value);
        return;
    case ConnectionOption::WaitOnLocks:
        if (!as<bool>(value))
            throw invalid();
        options.waitOnLocks = *as<bool>(value);
        return;
    case ConnectionOption::ServerCharSet:
        if (!as<std::string>(value))
            throw invalid();
        options.charSet = *as<std::string>(value);
        return;
    case ConnectionOption::TransIsolation:
        if (!as<IsolationLevel>(value))
            throw session_->error(ResultCode::InvalidIsolationLevel);
        options.isolation = *as<IsolationLevel>(value);
        return;
    case ConnectionOption::SqlDialect:
        // Only 1, 2 and 3 pass; 0 or 4 throws InvalidParameter and keeps the previous dialect.
        if (!as<std::int64_t>(value) || *as<std::int64_t>(value) < 1 ||
            *as<std::int64_t>(value) > 3)
            throw invalid();
        options.dialect = static_cast<int>(*as<std::int64_t>(value));
        return;
    case ConnectionOption::ConnectionTimeout:
        if (!as<std::int64_t>(value))
            throw invalid();
        options.timeoutSeconds = static_cast<int>(*as<std::int64_t>(value));
        return;
    case ConnectionOption::LockTimeout:
        // 0 is allowed: with waitOnLocks on, the transaction then waits for locks without a limit.
        if (!as<std::int64_t>(value) || *as<std::int64_t>(value) < 0)
            throw invalid();
        options.lockTimeoutSeconds = static_cast<int>(*as<std::int64_t>(value));
        return;
    case ConnectionOption::ReplyTimeout:
        if (!as<std::int64_t>(value) || *as<std::int64_t>(value) < 0)
            throw invalid();
        // Unlike the other options, this goes straight to the watch and applies from the next
        // call; a value above 0 also starts the watch thread.
        session_->watch().setLimit(static_cast<int>(*as<std::int64_t>(value)));
        return;
    case ConnectionOption::BlobSize:
        if (!as<std::int64_t>(value))
            throw invalid();
        options.blobSizeKb = static_cast<int>(*as<std::int64_t>(value));
        return;
    case ConnectionOption::CommitRetain:
    case ConnectionOption::MultipleTransaction:
        // Only false is taken, as a no-op; true or a value that is not a bool answers
        // NotSupported.
        if (as<bool>(value) && !*as<bool>(value))
            return;
        throw notSupported();
    case ConnectionOption::AutoCommit:
        if (as<bool>(value) && *as<bool>(value))
            return;
        throw notSupported();
    default:
        throw notSupported();
    }
}

void FbConnection::connect(const std::string &database, const std::string &user,
                           const std::string &password)
{
    if (session_->attached())
        throw session_->error(ResultCode::InvalidHandle);
    // Any client failure of the attach becomes ConnectionFailed (21) with the server's text, not
    // the server's error number.
    session_->guard([&] { session_->attach(provider_.get(), database, user, password); },
                    ResultCode::ConnectionFailed);
}

void FbConnection::disconnect()
{
    session_->detach();
}

void FbConnection::beginTransaction(const TransactionDesc &transaction)
{
    // Only one explicit transaction at a time; a second begin throws without touching the first.
    if (session_->explicitTransaction())
        throw session_->error(ResultCode::TransactionActive);
    session_->explicitSlot() = session_->guard(
        [&] { return session_->startTransaction(transaction.isolation, transaction.readOnly); });
    // Kept so commit and rollback can check that the caller names this transaction's id.
    active_ = transaction;
}

void FbConnection::commit(const TransactionDesc &transaction)
{
    endTransaction(transaction, true);
}

void FbConnection::rollback(const TransactionDesc &transaction)
{
    endTransaction(transaction, false);
}

void FbConnection::endTransaction(const TransactionDesc &transaction, bool commit)
{
    std::unique_ptr<FbTransaction> &slot = session_->explicitSlot();
    // Nothing active, or a different id, gives InvalidTransactionId.
    if (!slot || transaction.id != active_.id)
        throw session_->error(ResultCode::InvalidTransactionId);
    session_->guard([&] {
        if (commit)
            slot->commit();
        else
            slot->rollback();
    });
    // Reached only on success: when commit or rollback throws, the transaction stays in the slot,
    // still active, so the caller can roll it back.
    slot.reset();
}

std::unique_ptr<DriverCommand> FbConnection::createCommand()
{
    // Called only for its check: it throws InvalidHandle when not connected, before a command is
    // made.
    session_->attachment(); // fails when not connected
    return std::make_unique<FbCommand>(session_);
}

} // namespace kalmora::driver
