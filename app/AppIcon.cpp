// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/AppIcon.h"

#include "common/Failure.h"

namespace AppIcon {

// Builds one icon from four PNG resources, 32 to 256 pixels, and throws Failure at the first that
// does not load, so a partial icon is never returned.
QIcon load()
{
    QIcon icon;
    for (int size : {32, 48, 128, 256}) {
        const QString name = QStringLiteral(":/icons/lumenquill-%1.png").arg(size);
        const QPixmap pixmap(name);
        if (pixmap.isNull())
            throw Failure(QStringLiteral("The application icon image %1 cannot be loaded.").arg(name));
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace AppIcon
