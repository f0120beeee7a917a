#pragma once

#include "harness/OwnServer.h"

#include <QString>

// An Xvfb of the bench's own on the first free display, for the runs on a real X platform; it ends with
// the object.
class OwnDisplay {
public:
    OwnDisplay()
        : m_server(QStringLiteral("Xvfb"),
                   {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("1280x1024x24")})
    {
        if (!m_server.readyLine().isEmpty())
            m_display = QStringLiteral(":") + m_server.readyLine();
    }

    // ":N", or empty when Xvfb is missing or did not start.
    const QString& display() const { return m_display; }

private:
    OwnServer m_server;
    QString m_display;
};
