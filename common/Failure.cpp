// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"

// Stores a failure's text twice, as a QString and as the UTF-8 bytes that what() points into, and
// picks the text to report for caught exceptions.
Failure::Failure(QString description)
    : m_description(std::move(description)), m_utf8(m_description.toStdString())
{
}

QString describeFailure(const std::exception& e)
{
    // Spares a Failure the local 8-bit decoding below, since its what() is UTF-8.
    if (const auto* failure = dynamic_cast<const Failure*>(&e))
        return failure->description();
    return QString::fromLocal8Bit(e.what());
}

QString describeUnknownFailure()
{
    return QStringLiteral("Unknown failure");
}
