// SPDX-License-Identifier: Apache-2.0
#include "support/stand_in_driver.h"

#include "driver/driver_library.h"
#include "support/connection_probe.h"

namespace kalmora::test {

const char *const kLostConnection = "Unable to complete network request to host \"db1\".\n"
                                    "-Error writing data to the connection.";

namespace {

// The client's number for a network failure (isc_network_error).
constexpr int kNetworkError = 335544721;

[[noreturn]] void loseConnection()
{
    throw driver::DriverError(kNetworkError, kLostConnection);
}

/// Every call of a broken connection fails.
void checkLink()
{
    // Reads the shared fault settings at each call, so a test can break the link between any two
    // calls.
    if (standInFaults().lost)
        loseConnection();
}

class StandInCommand final : public driver::DriverCommand
{
public:
    explicit StandInCommand(std::unique_ptr<driver::DriverCommand> inner) : inner_(std::move(inner))
    {
    }
    void prepare(const std::string &text) override
    {
        checkLink();
        // Clearing the name keeps a procedure from an earlier prepareProcedure from matching the
        // fault settings when a plain statement runs.
        procedure_.clear();
        inner_->prepare(text);
    }
    void prepareProcedure(const std::string &name) override
    {
        checkLink();
        procedure_ = name;
        inner_->prepareProcedure(name);
    }
    std::size_t parameterCount() const override { return inner_->parameterCount(); }
    void setParameter(std::size_t index, const core::ColumnDesc &type,
                      const core::Value &value) override
    {
        inner_->setParameter(index, type, value);
    }
    std::unique_ptr<driver::DriverCursor> execute() override
    {
        checkLink();
        // With procedureFails = "ADD_ROW", executing after prepareProcedure("ADD_ROW") throws
        // without calling the inner command, so the server runs nothing. Executing after prepare
        // of a statement still runs normally.
        if (!procedure_.empty() && procedure_ == standInFaults().procedureFails)
            loseConnection();
        auto result = inner_->execute();
        // Here the procedure has already run; throwing discards its cursor.
        if (!procedure_.empty() && procedure_ == standInFaults().procedureFailsAfterRunning)
            loseConnection();
        return result;
    }
    std::int64_t rowsAffected() const override { return inner_->rowsAffected(); }

private:
    std::unique_ptr<driver::DriverCommand> inner_;
    std::string procedure_;
};

class StandInConnection final : public driver::DriverConnection
{
public:
    explicit StandInConnection(std::unique_ptr<driver::DriverConnection> inner)
        : inner_(std::move(inner))
    {
    }
    void setOption(driver::ConnectionOption option, const driver::OptionValue &value) override
    {
        inner_->setOption(option, value);
    }
    void connect(const std::string &database, const std::string &user,
                 const std::string &password) override
    {
        // Connecting passes through even when lost is set, but every later call that goes through
        // checkLink still fails.
        inner_->connect(database, user, password);
    }
    void disconnect() override { inner_->disconnect(); }
    void beginTransaction(const driver::TransactionDesc &transaction) override
    {
        checkLink();
        inner_->beginTransaction(transaction);
    }
    void commit(const driver::TransactionDesc &transaction) override
    {
        checkLink();
        inner_->commit(transaction);
        // The inner commit is made before either fault applies. If both flags are set, the throw
        // comes first and lost is never set.
        if (standInFaults().commitAnswerLost)
            loseConnection();
        if (standInFaults().lostAfterCommit)
            standInFaults().lost = true;
    }
    void rollback(const driver::TransactionDesc &transaction) override
    {
        // Rollback skips checkLink, so it still reaches the server after lost is set.
        // rollbackFails throws before the inner rollback, so nothing is undone.
        if (standInFaults().rollbackFails)
            loseConnection();
        inner_->rollback(transaction);
    }
    bool inTransaction() const override { return inner_->inTransaction(); }
    std::unique_ptr<driver::DriverCommand> createCommand() override
    {
        checkLink();
        return std::make_unique<StandInCommand>(inner_->createCommand());
    }
    driver::DriverMetaData &metaData() override { return inner_->metaData(); }
    std::string lastErrorText() const override { return inner_->lastErrorText(); }

private:
    std::unique_ptr<driver::DriverConnection> inner_;
};

class StandInDriver final : public driver::Driver
{
public:
    explicit StandInDriver(std::unique_ptr<driver::Driver> inner) : inner_(std::move(inner)) {}
    std::unique_ptr<driver::DriverConnection> createConnection() override
    {
        return std::make_unique<StandInConnection>(inner_->createConnection());
    }

private:
    std::unique_ptr<driver::Driver> inner_;
};

std::unique_ptr<driver::Driver> getSQLDriverSTANDIN(const std::string &vendorLib,
                                                    const std::string &errorResourceFile)
{
    // The real Firebird driver is loaded under its own library name, and its entry point builds
    // the inner driver that every call is forwarded to.
    const driver::DriverLibrary *firebird = driver::DriverLibrary::load("dbexpint.dll");
    std::unique_ptr<driver::Driver> inner =
        firebird->entryPoint("getSQLDriverINTERBASE")(vendorLib, errorResourceFile);
    // A null inner driver is returned as null instead of being wrapped.
    return inner ? std::make_unique<StandInDriver>(std::move(inner)) : nullptr;
}

} // namespace

StandInFaults &standInFaults()
{
    // One instance serves every connection in the program; it is never reset here.
    static StandInFaults faults;
    return faults;
}

void useStandInDriver(data::TSQLConnection &connection)
{
    driver::DriverLibrary::install("standin.dll", "getSQLDriverSTANDIN", &getSQLDriverSTANDIN);
    data::ConnectionProbe::setLibraryName(connection, "standin.dll");
    data::ConnectionProbe::setGetDriverFunc(connection, "getSQLDriverSTANDIN");
}

} // namespace kalmora::test
