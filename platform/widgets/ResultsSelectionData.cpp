// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/ResultsSelectionData.h"

#include <utility>

namespace {

// Serves a stretch of a held text as the single format text/plain, cutting it out only when
// retrieveData() is called.
const QString plainText = QStringLiteral("text/plain");

} // namespace

ResultsSelectionData::ResultsSelectionData(ResultsText text, int start, int end)
    : m_text(std::move(text)), m_start(start), m_end(end)
{
}

QStringList ResultsSelectionData::formats() const
{
    return {plainText};
}

bool ResultsSelectionData::hasFormat(const QString& mimeType) const
{
    return mimeType == plainText;
}

QVariant ResultsSelectionData::retrieveData(const QString& mimeType, QMetaType type) const
{
    if (mimeType != plainText)
        return QVariant();
    const QString text = m_text.text(m_start, m_end);
    // A request for bytes gets UTF-8; for other types the string is returned and QMimeData does
    // the converting.
    if (type.id() == QMetaType::QByteArray)
        return text.toUtf8();
    return text;
}
