// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/DesktopIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWindow>

namespace DesktopIdentity {

namespace {

constexpr qint64 largestEntry = qint64{64} * 1024;

// A string value of a desktop entry with its escapes (\s \n \t \r \\) read.
QString unescaped(QStringView value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const QChar next = value[++i];
        if (next == u's')
            out += u' ';
        else if (next == u'n')
            out += u'\n';
        else if (next == u't')
            out += u'\t';
        else if (next == u'r')
            out += u'\r';
        else
            out += next;
    }
    return out;
}

// The TryExec of the entry's main group, or empty.
QString tryExecOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString text = QString::fromUtf8(file.read(largestEntry));
    bool mainGroup = false;
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'['))
            mainGroup = line == u"[Desktop Entry]";
        else if (mainGroup && line.startsWith(u"TryExec="))
            return unescaped(line.mid(8));
    }
    return {};
}

} // namespace

QString entryFor(const QString& executable, const QString& applicationsFolder)
{
    const QString program = QFileInfo(executable).canonicalFilePath();
    if (program.isEmpty() || applicationsFolder.isEmpty())
        return {};
    const QString prefix = QString::fromLatin1(installedEntry) + u'.';
    const QFileInfoList entries =
        QDir(applicationsFolder)
            .entryInfoList({prefix + QStringLiteral("*.desktop")}, QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!entry.isFile() || entry.size() > largestEntry)
            continue;
        const QString tryExec = tryExecOf(entry.filePath());
        if (!tryExec.isEmpty() && QFileInfo(tryExec).canonicalFilePath() == program)
            return entry.completeBaseName();
    }
    return {};
}

QString userApplicationsFolder()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(dataHome))
        return QDir(dataHome).filePath(QStringLiteral("applications"));
    const QString home = QDir::homePath();
    return home.isEmpty() ? QString() : QDir(home).filePath(QStringLiteral(".local/share/applications"));
}

void apply(const QString& entry)
{
    if (entry.isEmpty()) {
        QGuiApplication::setDesktopFileName(QString::fromLatin1(installedEntry));
        return;
    }
    QGuiApplication::setDesktopFileName(entry);
    // On X11 a dock matches either part of WM_CLASS to an entry: the class is the application's name, the
    // instance is read from RESOURCE_NAME (otherwise the executable's name, which is the installed entry's
    // StartupWMClass). Qt reads both once, when the program's first window is made: make one now, so that
    // the variable need not stay set for the processes the program starts (the browser).
    QCoreApplication::setApplicationName(entry);
    const bool hadName = qEnvironmentVariableIsSet("RESOURCE_NAME");
    const QByteArray name = qgetenv("RESOURCE_NAME");
    qputenv("RESOURCE_NAME", entry.toLocal8Bit());
    {
        QWindow first;
        first.create();
    }
    if (hadName)
        qputenv("RESOURCE_NAME", name);
    else
        qunsetenv("RESOURCE_NAME");
}

} // namespace DesktopIdentity
