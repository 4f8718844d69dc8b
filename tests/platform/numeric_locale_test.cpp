// SPDX-License-Identifier: Apache-2.0
// The user's decimal separator, read from the locale that the environment names: LC_ALL
// first, then LC_NUMERIC, then LANG, as the C library chooses a category's locale.
#include "platform/numeric_locale.h"
#include "platform/scoped_env.h"
#include "support/spanish_locales.h"

#include <gtest/gtest.h>
#include <optional>

namespace kalmora::platform {
namespace {

using test::ScopedEnv;

// Guards against a separator taken from the wrong variable (LANG read before LC_ALL or
// LC_NUMERIC, LC_NUMERIC ignored): the rates grid would then take and show "0,8" where the
// user's numbers are written "0.8", or the reverse.
TEST(NumericLocaleTest, TheSeparatorComesFromLcAllThenLcNumericThenLang)
{
    const ScopedEnv locales("LOCPATH", test::spanishLocales());
    const std::string spanish = "es_CO.UTF-8";
    struct Case
    {
        std::optional<std::string> all, numeric, lang;
        char separator;
    };
    const Case cases[] = {
        {"C", std::nullopt, spanish, '.'},
        {std::nullopt, spanish, "C", ','},
        {std::nullopt, std::nullopt, spanish, ','},
        {spanish, "C", "C", ','},
        {std::nullopt, std::nullopt, std::nullopt, '.'},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("LC_ALL=" + c.all.value_or("-") + " LC_NUMERIC=" + c.numeric.value_or("-") +
                     " LANG=" + c.lang.value_or("-"));
        const ScopedEnv all("LC_ALL", c.all);
        const ScopedEnv numeric("LC_NUMERIC", c.numeric);
        const ScopedEnv lang("LANG", c.lang);
        EXPECT_EQ(readLocaleDecimalSeparator(), c.separator);
    }
}

} // namespace
} // namespace kalmora::platform
