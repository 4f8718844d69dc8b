// SPDX-License-Identifier: Apache-2.0
// The month's close (F6) on a real display, as a person uses it: Xvfb with openbox, the built
// program on a demo installation, keys through XTest. The view is a window of its own: the
// keys reach it the way a keyboard sends them, Esc there must close it and leave the main
// window running, Ctrl+C fills the clipboard, and Enter hands its day and point to the
// window, whose F2 posts them (read from the company database once the program has ended).
#include "display/program_on_display.h"
#include "display/x_display.h"
#include "support/company_database.h"

#include <QDate>
#include <QDir>
#include <QStringList>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>

namespace kalmora::test {
namespace {

using namespace std::chrono_literals;

constexpr const char *kMainTitle = "Contabilizar ventas de contado";
constexpr const char *kViewTitle = "Cierre del mes";
constexpr const char *kMessageTitle = "Contabilización ventas POS";
const QRect kExecuteButton(61, 320, 65, 50); // "F2: Ejecutar", in the main window

bool isGreenish(QRgb pixel)
{
    return qGreen(pixel) > 120 && qGreen(pixel) > qRed(pixel) + 60 &&
           qGreen(pixel) > qBlue(pixel) + 60;
}

class MonthCloseOnDisplay : public ::testing::TestWithParam<const char *>
{
protected:
    static void SetUpTestSuite()
    {
        display_ = new VirtualDisplay;
        x_ = new XClient(display_->name());
    }
    static void TearDownTestSuite()
    {
        delete x_;
        delete display_;
    }
    void TearDown() override
    {
        if (program_ && HasFailure()) {
            shot("failed");
            std::fprintf(stderr, "The program's standard error:\n%s\n", program_->errors().c_str());
        }
        program_.reset();
    }

    /// The one window titled `title` is the active one.
    bool activeIs(const char *title) const
    {
        const auto windows = x_->windowsTitled(title);
        return windows.size() == 1 && x_->activeWindow() == windows.front();
    }

    /// Starts the program, types the login and leaves the company box, which connects; waits
    /// until the execute button is enabled (its arrows green).
    void startConnected(const std::string &locale)
    {
        program_ =
            std::make_unique<ProgramOnDisplay>(display_->name(), company_.serverEntry(), locale);
        ASSERT_TRUE(waitUntil([&] { return activeIs(kMainTitle); })) << program_->errors();
        const WindowId window = x_->windowsTitled(kMainTitle).front();
        x_->key("Tab");
        x_->type("SYSDBA");
        x_->key("Tab");
        x_->type("demo");
        x_->key("Tab");
        x_->type(company_.code());
        x_->key("Tab");
        ASSERT_TRUE(waitUntil([&] {
            const QImage button =
                x_->grab(kExecuteButton.translated(x_->geometry(window).topLeft()));
            for (int y = 0; y < button.height(); ++y)
                for (int x = 0; x < button.width(); ++x)
                    if (isGreenish(button.pixel(x, y)))
                        return true;
            return false;
        })) << program_->errors();
    }

    /// F6, and waits until the view is the active window.
    void openView()
    {
        x_->key("F6");
        ASSERT_TRUE(waitUntil([&] { return activeIs(kViewTitle); })) << program_->errors();
        // Painted: its caption line's background is no longer the unpainted black.
        const WindowId view = x_->windowsTitled(kViewTitle).front();
        waitUntil([&] {
            const QRect client = x_->geometry(view);
            return x_->grab(QRect(client.topLeft() + QPoint(4, 4), QSize(1, 1))).pixel(0, 0) !=
                   qRgb(0, 0, 0);
        });
    }

    /// Ctrl+C in the view; the clipboard's text.
    std::string copied()
    {
        std::string text;
        for (int attempt = 0; attempt < 5 && text.empty(); ++attempt) {
            x_->key("ctrl+c");
            waitUntil([&] { return !(text = x_->clipboardText()).empty(); }, 400ms);
        }
        return text;
    }

    void shot(const std::string &name) const
    {
        const QString folder = qEnvironmentVariable("KALMORA_DISPLAY_SHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QString file = QStringLiteral("MonthClose-") + QString::fromLatin1(GetParam()) +
                       QLatin1Char('-') + QString::fromStdString(name) + QStringLiteral(".png");
        x_->grab(QRect(0, 0, 1024, 768)).save(folder + QLatin1Char('/') + file);
    }

    static VirtualDisplay *display_;
    static XClient *x_;
    CompanyDatabase company_;
    std::unique_ptr<ProgramOnDisplay> program_;
};

VirtualDisplay *MonthCloseOnDisplay::display_ = nullptr;
XClient *MonthCloseOnDisplay::x_ = nullptr;

// Guards against an F6 that a keyboard does not reach, an Esc in the view that also closes
// the window, a copy that is not the month's rows, and an Enter whose day and point F2 does
// not post.
TEST_P(MonthCloseOnDisplay, EnterOnADayLeftToPostThenF2PostsIt)
{
    const QDate today = QDate::currentDate();
    const std::string iso = today.toString(Qt::ISODate).toStdString();
    startConnected(GetParam());

    // Esc closes the view alone.
    openView();
    shot("open");
    x_->key("Escape");
    ASSERT_TRUE(waitUntil([&] { return activeIs(kMainTitle); }));
    EXPECT_TRUE(x_->windowsTitled(kViewTitle).empty());
    EXPECT_FALSE(program_->waitExit(500ms));

    // Opened on the date picker's day (today) and the first point; the second point's cell
    // is left to post. Its row in the copy, then Enter.
    openView();
    x_->key("Right");
    const QStringList rows =
        QString::fromStdString(copied()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), today.daysInMonth() * 4 + 1);
    EXPECT_TRUE(rows[0].startsWith(QStringLiteral("day\tpoint\tpoint_name\tstate\t")));
    const QStringList cell = rows[(today.day() - 1) * 4 + 2].split(QLatin1Char('\t'));
    ASSERT_GE(cell.size(), 6);
    EXPECT_EQ(cell[0].toStdString(), iso);
    EXPECT_EQ(cell[2], QStringLiteral("Tienda D'Angelo"));
    EXPECT_EQ(cell[3], QStringLiteral("to_post"));
    EXPECT_TRUE(cell[5].contains(QLatin1Char('.'))) << cell[5].toStdString(); // whatever locale
    x_->key("Return");
    ASSERT_TRUE(waitUntil([&] { return activeIs(kMainTitle); }));
    EXPECT_TRUE(x_->windowsTitled(kViewTitle).empty());

    x_->key("F2");
    ASSERT_TRUE(waitUntil([&] { return x_->windowsTitled(kMessageTitle).size() == 1; }))
        << program_->errors();
    shot("posted");
    waitUntil([&] { return activeIs(kMessageTitle); });
    x_->key("Return");
    ASSERT_TRUE(waitUntil([&] { return activeIs(kMainTitle); }));

    // Opened again on the chosen day and point, posted now.
    openView();
    const QStringList after =
        QString::fromStdString(copied()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(after.size(), rows.size());
    EXPECT_EQ(after[(today.day() - 1) * 4 + 2].split(QLatin1Char('\t')).value(3),
              QStringLiteral("posted"));
    x_->key("Escape");
    ASSERT_TRUE(waitUntil([&] { return activeIs(kMainTitle); }));
    x_->key("Escape");
    EXPECT_EQ(program_->waitExit(), 0);

    EXPECT_EQ(company_.sql().value("select count(*) || max(comp_estado) from comprobantes where "
                                   "ptvt_id = 2 "
                                   "and comp_origen = 'FACTURAS CONTADO' and comp_fecha = '" +
                                   iso + "'"),
              "1D");
}

INSTANTIATE_TEST_SUITE_P(Locales, MonthCloseOnDisplay, ::testing::Values("C", "es_CO.UTF-8"),
                         [](const auto &param) {
                             std::string name = param.param;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
} // namespace kalmora::test
