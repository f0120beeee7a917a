/*
 * Starts Xvfb with one 640x480 screen, without TCP, and turns the number it prints into a display
 * name: 99 becomes ":99".
 */
#include "support/OwnXServer.h"

OwnXServer::OwnXServer()
    : m_server(QStringLiteral("Xvfb"),
               {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"),
                QStringLiteral("640x480x24")})
{
    if (!m_server.readyLine().isEmpty())
        m_display = QStringLiteral(":") + m_server.readyLine();
}
