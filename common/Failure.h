// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

#include <exception>
#include <string>

// A failure of an operation, carrying the description that the failing component gave.
// Every failure that a trapped procedure reports is one of these or another std::exception.
class Failure : public std::exception {
public:
    explicit Failure(QString description);

    const QString& description() const noexcept { return m_description; }
    const char* what() const noexcept override { return m_utf8.c_str(); }

private:
    QString m_description;
    std::string m_utf8;
};

// The description a report shows for any caught exception: a Failure's own text, the what() of
// another std::exception, and a fixed text for anything else.
QString describeFailure(const std::exception& e);
QString describeUnknownFailure();
