// SPDX-License-Identifier: Apache-2.0
#pragma once
// The Spanish locales that users have (es_CO.UTF-8, es_ES.UTF-8), which the test machine need
// not have installed.

#include <string>

namespace kalmora::test {

/// LOCPATH for es_CO.UTF-8 and es_ES.UTF-8, compiled once per test program from the C
/// library's locale sources into a temporary folder; throws std::runtime_error when they
/// cannot be compiled.
const std::string &spanishLocales();

} // namespace kalmora::test
