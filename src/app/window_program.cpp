// SPDX-License-Identifier: Apache-2.0
#include "app/window_program.h"

#include "platform/stop_signals.h"
#include "driver/driver.h"
#include "app/application.h"
#include "app/main_window.h"
#include "app/widget_map.h"

#include <QMetaObject>
#include <QPointer>
#include <atomic>
#include <chrono>
#include <thread>
#include <unistd.h>

namespace kalmora::app {

namespace {

/// The window that SIGINT and SIGTERM close; null before it is made and after it is gone.
QPointer<Tfbrenvaldo> &stoppableWindow()
{
    static QPointer<Tfbrenvaldo> window;
    return window;
}

/// Whether the window's event loop has ended: the stop's own limit is over, and the exit's
/// applies.
std::atomic<bool> &eventLoopEnded()
{
    static std::atomic<bool> ended{false};
    return ended;
}

/// How long a stop signal gives the window to close before the program ends anyway.
constexpr auto kStopLimit = std::chrono::seconds(2);

/// SIGINT and SIGTERM (a logout, a shutdown) close the window as Esc does, boxes first, on
/// the window's own thread; what is pending is dropped, as with Esc. A database call under
/// way would keep the window's thread from seeing that: the connections are cut, so the call
/// fails at once and the server rolls back what was not committed. A connect under way
/// cannot be cut; should the window still be open after kStopLimit, the program ends by the
/// signal's status. Before the window exists there is nothing to lose: the program
/// ends.
void closeOnStopSignals()
{
    platform::handStopSignalsTo([](int signal) {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            ::_exit(128 + signal);
        driver::stopEveryCall();
        std::thread([signal] {
            std::this_thread::sleep_for(kStopLimit);
            if (!eventLoopEnded())
                ::_exit(128 + signal);
        }).detach();
        QMetaObject::invokeMethod(
            application,
            [] {
                QApplication::closeAllWindows();
                if (Tfbrenvaldo *window = stoppableWindow())
                    window->close();
            },
            Qt::QueuedConnection);
    });
}

} // namespace

int runWindowProgram(int &argc, char **argv, const std::function<void(QApplication &)> &started)
{
    // Before the application object starts the display's threads.
    closeOnStopSignals();
    Application application(argc, argv);
    Application::setTitle(QStringLiteral("Contabilización ventas POS"));
    // The window class name, which X11 carries in WM_CLASS.
    QCoreApplication::setApplicationName(QStringLiteral("Tfbrenvaldo"));
    if (started)
        started(application);

    Tfbrenvaldo fbrenvaldo;
    stoppableWindow() = &fbrenvaldo;
    fbrenvaldo.show();
    WidgetMap map(&application);
    const int status = Application::exec();
    eventLoopEnded() = true;
    // The exit handlers shut the database client down; they may not hold the process (and
    // the engine's locks, which every other program of the machine waits for).
    platform::limitExitTo(platform::kExitLimitSeconds, status);
    return status;
}

} // namespace kalmora::app
