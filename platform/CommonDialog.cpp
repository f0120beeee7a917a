/*
 * Turns a bar-separated filter into Qt name filters and offers the first as the selected one.
 */
#include "platform/CommonDialog.h"

#include "common/Failure.h"

void CommonDialog::ShowSave()
{
    const QStringList filters = nameFilters(Filter);
    FileName = m_service.getSaveFileName(DialogTitle, filters, filters.value(0));
}

QStringList CommonDialog::nameFilters(const QString& filter)
{
    // "Text Files (*.txt)|*.txt|" splits into three parts; the empty last one is dropped, leaving
    // one pair.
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
        // A description that already shows its patterns stays as it is, so "(*.txt)" is not added
        // twice.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return filters;
}
