// SPDX-License-Identifier: Apache-2.0
#include "recording_window.h"

namespace kalmora::test {

// Stores the caption, then delegates, so both overloads record the same flag and "busy" event; a
// later caption-less call keeps the last caption.
void RecordingWindow::showBusy(const std::string &caption)
{
    busyCaption = caption;
    showBusy();
}

void RecordingWindow::showBusy()
{
    busyShown = true;
    events.push_back("busy");
}

void RecordingWindow::hideBusy()
{
    busyShown = false;
    events.push_back("hide busy");
}

// Overwrites any day set by chooseDay, so day() then returns this date.
void RecordingWindow::enableDay(const core::Date &today)
{
    dayEnabled = true;
    day_ = today;
    events.push_back("day");
}

void RecordingWindow::focusDay()
{
    events.push_back("focus day");
}

void RecordingWindow::enableExecute()
{
    executeEnabled = true;
    events.push_back("execute");
}

void RecordingWindow::enableErrorGrid()
{
    errorGridEnabled = true;
    events.push_back("error grid");
}

// An empty message records nothing, neither a message nor a "message" event.
void RecordingWindow::showOutcome(const posting::PostingResult &result)
{
    if (!result.message.empty())
        showMessage(result.message);
}

void RecordingWindow::showMessage(const std::string &text)
{
    messages.push_back(text);
    events.push_back("message");
}

void RecordingWindow::begin()
{
    // The hourglass is tracked apart from the busy panel, so hideBusy leaves it set until end.
    hourglassShown = true;
    events.push_back("hourglass");
}

void RecordingWindow::end()
{
    hourglassShown = false;
    events.push_back("arrow");
}

} // namespace kalmora::test
