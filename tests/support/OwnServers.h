#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

// A server process of the test's own, started at construction and ended at destruction. It reports
// what it needs by printing one line once it is ready; problem() says why it is missing, when it is.
class OwnServer {
public:
    OwnServer(const QString& program, const QStringList& arguments);
    ~OwnServer();
    OwnServer(const OwnServer&) = delete;
    OwnServer& operator=(const OwnServer&) = delete;

    // The line the server printed when ready, trimmed; empty when it did not start.
    const QString& readyLine() const { return m_readyLine; }
    const QString& problem() const { return m_problem; }

private:
    QProcess m_process;
    QString m_readyLine;
    QString m_problem;
};

// A private D-Bus session bus (dbus-daemon --session); address() is its address. A program started
// with it finds the accessibility bus there, started on demand by at-spi2-core.
class OwnSessionBus {
public:
    OwnSessionBus();
    const QString& address() const { return m_server.readyLine(); }
    const QString& problem() const { return m_server.problem(); }

private:
    OwnServer m_server;
};
