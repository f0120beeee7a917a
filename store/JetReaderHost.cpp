// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/JetReaderHost.h"

#include "store/engines/JetDatabase.h"

#include <QDir>
#include <QFileInfo>

#ifdef LUMENQUILL_HAVE_JET
#include "store/engines/ChildProcess.h"
#include "store/engines/JetReader.h"
#endif

#ifdef _WIN32
#include <windows.h>
#endif

#include <vector>

namespace JetReaderHost {

namespace {

// Decides which executable reads Jet files and hands the read-ahead and reader-mode calls on to
// the engine code. A path set by the caller is kept in one static string and wins; otherwise the
// reader beside the running program is used, and failing that the program itself.
QString& chosen()
{
    static QString path;
    return path;
}

QString runningProgram()
{
#ifdef _WIN32
    std::vector<wchar_t> name(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
        // A returned length equal to the buffer size means the path was cut off, so the buffer
        // doubles and the call is repeated. A shorter length is the whole path.
        if (length < name.size())
            return QString::fromWCharArray(name.data(), int(length));
        name.resize(name.size() * 2);
    }
#else
    // The running program even when its file was replaced or removed since it started (an upgrade).
    return QStringLiteral("/proc/self/exe");
#endif
}

// The reader executable in the running program's folder (symbolic links resolved), when it is there.
QString readerBesideTheProgram()
{
#ifdef _WIN32
    const QString folder = QFileInfo(runningProgram()).absolutePath();
    const QString reader = folder + QStringLiteral("/lumenquill-jet-reader.exe");
#else
    // The link must be resolved first: the folder of the link's own path would be the one in
    // /proc, not the program's.
    const QString folder = QFileInfo(QFileInfo(runningProgram()).symLinkTarget()).absolutePath();
    const QString reader = folder + QStringLiteral("/lumenquill-jet-reader");
#endif
    const QFileInfo file(reader);
    // An empty result tells executable() to fall back to the running program, also when the file
    // exists but may not be executed.
    return file.isFile() && file.isExecutable() ? reader : QString();
}

} // namespace

QString programFolder()
{
#ifdef _WIN32
    const QString program = runningProgram();
#else
    const QString program = QFileInfo(runningProgram()).symLinkTarget();
#endif
    return QDir::toNativeSeparators(QFileInfo(program).absolutePath());
}

void readAhead(const QString& path)
{
    JetDatabase::readAhead(path);
}

void runIfAsked(int argc, char** argv)
{
#ifdef LUMENQUILL_HAVE_JET
    // The callback runs only in a process started as the reader; it turns the file's bytes into
    // output through the given write function.
    ChildProcess::serveIfAsked(argc, argv, [](const QByteArray& image, const ChildProcess::Write& write) {
        return JetReader::readTables(image, write);
    });
#else
    (void)argc;
    (void)argv;
#endif
}

void setExecutable(const QString& path)
{
    chosen() = path;
}

QString executable()
{
    if (!chosen().isEmpty())
        return chosen();
    // Looked up on each call, not remembered, so a reader added or removed while the program runs
    // changes the next answer.
    const QString reader = readerBesideTheProgram();
    return reader.isEmpty() ? runningProgram() : reader;
}

} // namespace JetReaderHost
