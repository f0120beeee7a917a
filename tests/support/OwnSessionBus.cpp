/*
 * Starts dbus-daemon unforked, printing its address to standard output.
 */
#include "support/OwnSessionBus.h"

OwnSessionBus::OwnSessionBus()
    : m_server(QStringLiteral("dbus-daemon"),
               {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")})
{
}
