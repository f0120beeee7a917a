// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/ConnectionText.h"

#include "common/AppPaths.h"
#include "common/Failure.h"

#include <QRegularExpression>

namespace ConnectionText {

// Builds the database's connection text and takes such a text apart again. The parser splits at
// known keys, compares them trimmed and in lower case, and keeps three of them; the others only
// end the value before them.
QString forFolder(const QString& applicationFolder)
{
    return QStringLiteral("PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=") +
           AppPaths::databaseFile(applicationFolder) + QStringLiteral(";JET OLEDB:Database Password=");
}

Parts parse(const QString& text)
{
    // The lookahead leaves the key in the next item, and only a listed key splits. "Data
    // Source=C:/a;b/x.mdb;Mode=Read" gives two items, the first still holding "C:/a;b/x.mdb".
    static const QRegularExpression keyStart(QStringLiteral(";(?=\\s*(provider|data source|jet oledb:[^=;]*|"
                                                            "user id|password|mode)\\s*=)"),
                                             QRegularExpression::CaseInsensitiveOption);
    Parts parts;
    bool haveSource = false;
    for (const QString& item : text.split(keyStart)) {
        // Cutting at the first '=' lets a value hold more of them. A repeated key overwrites the
        // earlier value.
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = item.left(eq).trimmed().toLower();
        const QString value = item.mid(eq + 1);
        if (key == QLatin1String("provider")) {
            parts.provider = value.trimmed();
        } else if (key == QLatin1String("data source")) {
            parts.dataSource = value;
            haveSource = true;
        } else if (key == QLatin1String("jet oledb:database password")) {
            parts.password = value;
        }
    }
    if (!haveSource || parts.dataSource.isEmpty())
        throw Failure(QStringLiteral("The connection text names no data source."));
    return parts;
}

} // namespace ConnectionText
