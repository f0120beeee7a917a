// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "PeerTimings.h"

#include "BenchClock.h"

#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Runs diatheke and grep as child processes on the queries of the bench, to have times to compare
// with. The constructor must first write the verses out of the store into two text files, one
// verse a line, and the timing methods then only read them, so the files have to stay in place as
// long as the object is used. All runs go through runOnce, and a file that cannot be written or a
// program that does not finish ends the bench.
void exportVerses(ScriptureStore& store, const Statement& statement, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(path));
    RecordSet result;
    result.Open(statement, store, RecordSet::adOpenStatic, RecordSet::adLockReadOnly);
    while (!result.Eof()) {
        file.write(result.Fields("TextData").Value().utf8());
        file.write("\n", 1);
        result.MoveNext();
    }
}

std::int64_t runOnce(const QString& program, const QStringList& arguments, QByteArray* output)
{
    QProcess process;
    const std::int64_t startedAt = monotonicNanoseconds();
    process.start(program, arguments);
    // Also false when the program could not be started, so a missing grep ends the bench here.
    if (!process.waitForFinished(120000))
        qFatal("%s did not finish", qPrintable(program));
    // Covers starting the process as well as its work, but not the copying of its output below.
    const std::int64_t took = monotonicNanoseconds() - startedAt;
    if (output)
        *output = process.readAllStandardOutput();
    return took;
}

double medianOfRuns(const QString& program, const QStringList& arguments, int runs, QByteArray* output)
{
    std::vector<std::int64_t> samples;
    // A negative count would turn into a huge size, so it is raised to 0 first.
    samples.reserve(static_cast<std::size_t>(std::max(runs, 0)));
    for (int run = 0; run < runs; ++run)
        samples.push_back(runOnce(program, arguments, output));
    return medianMilliseconds(samples);
}

} // namespace

// The store is needed only for the export and is closed before any timing starts.
PeerTimings::PeerTimings(const QString& folder, const QString& workFolder)
    : m_bibleText(workFolder + QStringLiteral("/bible.txt")),
      m_psalmsText(workFolder + QStringLiteral("/psalms.txt"))
{
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(folder));
    exportVerses(store, Statement::versesMatching(QStringLiteral("%")), m_bibleText);
    exportVerses(store, Statement::versesInBook(QStringLiteral("Psalms"), QStringLiteral("%")), m_psalmsText);
    store.Close();
}

PeerTiming PeerTimings::time(const BenchQuery& query, int diathekeRuns, int grepRuns) const
{
    const bool wildcard = query.text.contains(QLatin1Char('_'));
    // `_` stands for any one character, which a regex writes as a dot: "l_ve" becomes "l.ve".
    const QString asRegex = QString(query.text).replace(QLatin1Char('_'), QLatin1Char('.'));
    PeerTiming timing;

    const QString diatheke = QStandardPaths::findExecutable(QStringLiteral("diatheke"));
    if (!diatheke.isEmpty()) {
        QStringList arguments{QStringLiteral("-b"), QStringLiteral("engKJV2006eb"), QStringLiteral("-s"),
                              wildcard ? QStringLiteral("regex") : QStringLiteral("phrase")};
        if (!query.book.isEmpty())
            arguments << QStringLiteral("-r") << query.book;
        arguments << QStringLiteral("-k") << (wildcard ? asRegex : query.text);
        // Skipped when diatheke is not found, which leaves the -1 in place.
        timing.diathekeMs = medianOfRuns(diatheke, arguments, diathekeRuns, nullptr);
    }

    // Psalms is the only single book exported, so a query with a book has to name that one for the
    // grep count to fit.
    const QString file = query.book.isEmpty() ? m_bibleText : m_psalmsText;
    const QStringList arguments = wildcard ? QStringList{QStringLiteral("-ic"), asRegex, file}
                                           : QStringList{QStringLiteral("-Fic"), query.text, file};
    QByteArray output;
    timing.grepMs = medianOfRuns(QStringLiteral("grep"), arguments, grepRuns, &output);
    // With -c grep prints the number of matching lines, which is the number of verses. The output
    // is that of the last run.
    timing.grepCount = output.trimmed().toInt();
    return timing;
}

// Always searches the whole Bible, and with -F a `_` is looked for as it stands, unlike in time().
long long PeerTimings::grepOnce(const QString& text) const
{
    const QStringList arguments = text == QLatin1String("%")
                                      ? QStringList{QStringLiteral("-c"), QString(), m_bibleText}
                                      : QStringList{QStringLiteral("-Fic"), text, m_bibleText};
    return runOnce(QStringLiteral("grep"), arguments, nullptr);
}
