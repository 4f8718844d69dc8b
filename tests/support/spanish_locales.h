// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Spanish locales that users have, for tests: this machine installs none.

#include <string>

namespace kalmora::test {

/// LOCPATH for the Spanish locales that users have (es_CO.UTF-8, es_ES.UTF-8), compiled once
/// per test program from the C library's locale sources into a temporary folder.
const std::string &spanishLocales();

} // namespace kalmora::test
