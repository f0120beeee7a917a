#pragma once

#include "harness/OwnServer.h"

#include <QString>

// An X server of the test's own (Xvfb), never the user's display, on the first free display number: Xvfb
// picks it and reports it when it is ready. On success display() is ":N" and problem() is empty; when
// Xvfb is missing or does not start, display() is empty and problem() says why. The server ends with
// the object.
class OwnXServer {
public:
    OwnXServer();

    const QString& display() const { return m_display; }
    const QString& problem() const { return m_server.problem(); }

private:
    OwnServer m_server;
    QString m_display;
};
