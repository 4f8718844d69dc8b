// SPDX-License-Identifier: Apache-2.0
#pragma once
// How long a call of one connection may wait for the server, and the way to end a call under
// way from another thread. The client has no limit of its own for a reply: a server that stops
// answering after the attachment holds a call for ever. A call that outlives the connection's
// reply limit, or that a stop of the program ends (stopEveryCall, driver.h), is cut: the
// client closes its side of the connection, the call returns with a failure, and the server
// rolls back whatever was not committed, as for any connection that goes. Every later call of
// a cut connection fails at once.

#include <chrono>
#include <firebird/Interface.h>

namespace kalmora::driver {

/// Why the calls of a connection were cut.
enum class FbCut { None, ReplyLimit, Stop };

class FbCallWatch
{
public:
    explicit FbCallWatch(Firebird::IMaster *master);
    ~FbCallWatch();
    FbCallWatch(const FbCallWatch &) = delete;
    FbCallWatch &operator=(const FbCallWatch &) = delete;

    /// The longest a call may wait, in seconds; 0 for no limit.
    void setLimit(int seconds);
    int limit() const;
    /// The attachment a cut closes; nullptr while there is none. A new attachment is not cut.
    void setAttachment(Firebird::IAttachment *attachment);
    /// Why this attachment's calls were cut; None while they were not.
    FbCut cut() const;

    /// A call under way for the life of the object; calls made inside one count as part of it.
    class Call
    {
    public:
        explicit Call(FbCallWatch &watch);
        ~Call();
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        FbCallWatch &watch_;
    };

private:
    friend struct FbCallWatches;
    /// Closes the link to the server; the caller holds the watches' lock.
    void cutLocked(FbCut why) noexcept;

    Firebird::IMaster *master_;
    Firebird::IAttachment *attachment_ = nullptr; // a reference; guarded by the watches' lock
    int limitSeconds_ = 0;
    int depth_ = 0;
    std::chrono::steady_clock::time_point deadline_;
    FbCut cut_ = FbCut::None;
};

} // namespace kalmora::driver
