// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/ApplicationTitle.h"

#include "common/Failure.h"

// Cuts words off the end of a product name, testing the length only after each cut, so "Alpha Beta
// 2" gives "Alpha Beta" although it already fits.
QString applicationTitleFrom(const QString& productName)
{
    constexpr qsizetype limit = 40;
    QString title = productName;
    do {
        const qsizetype space = title.lastIndexOf(QLatin1Char(' '));
        if (space < 0)
            throw Failure(QStringLiteral("Invalid procedure call or argument"));
        title.truncate(space);
    } while (title.size() > limit);
    return title;
}
