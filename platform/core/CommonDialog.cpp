// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/CommonDialog.h"

#include "common/Failure.h"

void CommonDialog::ShowSave()
{
    // Cleared first, so a dialog that fails to show leaves no earlier choice behind to be written to.
    FileName.clear();
    const QStringList filters = nameFilters(Filter);
    FileName = m_service.getSaveFileName(DialogTitle, filters, filters.value(0));
}

QStringList CommonDialog::nameFilters(const QString& filter)
{
    QStringList parts = filter.split(QLatin1Char('|'));
    if (!parts.isEmpty() && parts.constLast().isEmpty())
        parts.removeLast();
    if (parts.size() % 2 != 0)
        throw Failure(QStringLiteral("Invalid filter: every description needs a pattern."));
    QStringList filters;
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString description = parts[i];
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString named = QLatin1Char('(') + patterns + QLatin1Char(')');
        QString qtFilter = description.contains(named) ? description : description + QLatin1Char(' ') + named;
#ifndef Q_OS_WIN
        // "*.*" is every file where it comes from; here it would leave out names without a dot.
        if (patterns == QLatin1String("*.*"))
            qtFilter.replace(named, QStringLiteral("(*)"));
#endif
        filters << qtFilter;
    }
    return filters;
}
