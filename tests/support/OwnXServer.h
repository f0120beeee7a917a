#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>

// An X server of the test's own (Xvfb), never the user's display, on the first free display number: Xvfb
// picks it and reports it when it is ready. On success display() is ":N" and problem() is empty; when
// Xvfb is missing or does not start, display() is empty and problem() says why. The server ends with
// the object.
class OwnXServer {
public:
    OwnXServer();
    ~OwnXServer();
    OwnXServer(const OwnXServer&) = delete;
    OwnXServer& operator=(const OwnXServer&) = delete;

    const QString& display() const { return m_display; }
    const QString& problem() const { return m_problem; }

private:
    QProcess m_process;
    QByteArray m_output;
    QString m_display;
    QString m_problem;
};
