// SPDX-License-Identifier: Apache-2.0
#include "app/application_title.h"

namespace kalmora::app {

namespace {

// A function-local static, built on its first call; applicationTitle returns an empty string until
// setApplicationTitle stores one.
QString &storedTitle()
{
    static QString title;
    return title;
}

} // namespace

QString applicationTitle()
{
    return storedTitle();
}

void setApplicationTitle(const QString &title)
{
    storedTitle() = title;
}

} // namespace kalmora::app
