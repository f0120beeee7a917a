// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// lumenquill-jet-mutants: opens thousands of damaged copies of a Jet file through the store, as the
// program would at start-up, and counts what became of them. Not part of the test suite (it takes
// minutes); build it in a sanitizer build and run it by hand:
//
//   cmake --build build-asan --target lumenquill-jet-mutants
//   build-asan/tests/stress/lumenquill-jet-mutants tests/fixtures/jet/small-ordered.mdb 3000 [SEED]
//
// Each mutant is the file with 1 to 16 bytes set at random (past the first 0x80, half of them on
// the catalog and table pages), or the file cut at a random offset. A mutant that opens is walked:
// the book list, a whole-Bible search and a search within its first book. The process must end with
// every mutant counted; a crash or a sanitizer report ends it early. MUTANTS_VERBOSE=1 prints the
// description of every failed open on stderr; MUTANTS_KEEP=FOLDER keeps there each mutant on which the
// reader crashed or was stopped at its time bound, as mutant-N.mdb, to be read again by hand.

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/JetReaderHost.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>

namespace {

int walk(ScriptureStore& store)
{
    int rows = 0;
    QString first;
    for (const Statement& statement :
         {Statement::bookTitleList(), Statement::versesMatching(QStringLiteral("%e%"))}) {
        RecordSet result;
        result.Open(statement, store, 3, 1);
        while (!result.Eof()) {
            for (int c = 0; c < result.columnCount(); ++c) {
                const FieldValue value = result.Fields(c).Value();
                if (first.isEmpty() && statement.shape() == Statement::Shape::BookTitleList &&
                    !value.isNull())
                    first = value.toText();
            }
            ++rows;
            result.MoveNext();
        }
    }
    RecordSet book;
    book.Open(Statement::versesInBook(first, QStringLiteral("%")), store, 3, 1);
    while (!book.Eof()) {
        ++rows;
        book.MoveNext();
    }
    return rows;
}

// The kind of a failure's description, without the file name and the details.
QString kindOf(const QString& description)
{
    const qsizetype colon = description.indexOf(QStringLiteral(": "));
    QString kind = colon >= 0 ? description.mid(colon + 2) : description;
    kind = kind.section(QLatin1Char(':'), 0, 0).section(QLatin1Char('('), 0, 0).trimmed();
    kind.replace(QRegularExpression(QStringLiteral("\\d+")), QStringLiteral("N"));
    return kind.left(80);
}

} // namespace

int main(int argc, char** argv)
{
    JetReaderHost::runIfAsked(argc, argv);
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE.mdb COUNT [SEED]\n", argv[0]);
        return 2;
    }
    QFile source(QString::fromLocal8Bit(argv[1]));
    if (!source.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const QByteArray original = source.readAll();
    const int count = QByteArray(argv[2]).toInt();
    QRandomGenerator random(argc > 3 ? QByteArray(argv[3]).toUInt() : 1);
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/bible.mdb");

    QMap<QString, int> outcomes;
    for (int n = 0; n < count; ++n) {
        QByteArray mutant = original;
        if (random.bounded(8) == 0) {
            mutant.truncate(random.bounded(int(original.size())));
        } else {
            const int changes = 1 + random.bounded(16);
            for (int i = 0; i < changes; ++i) {
                const bool tablePages = random.bounded(2) == 0;
                const int at = tablePages ? 4096 + random.bounded(4 * 4096)
                                          : 0x80 + random.bounded(int(original.size()) - 0x80);
                mutant[at] = char(random.bounded(256));
            }
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(mutant) != mutant.size())
            return 2;
        file.close();
        if (n % 250 == 0)
            std::fprintf(stderr, "%d mutants\n", n);
        ScriptureStore store;
        try {
            store.Open(ConnectionText::forFolder(dir.path()));
        } catch (const Failure& failure) {
            ++outcomes[QStringLiteral("open failed: ") + kindOf(failure.description())];
            if (qEnvironmentVariableIsSet("MUTANTS_VERBOSE"))
                std::fprintf(stderr, "%s\n", qPrintable(failure.description()));
            const QString keep = qEnvironmentVariable("MUTANTS_KEEP");
            if (!keep.isEmpty() &&
                (failure.description().contains(QStringLiteral("the reader failed")) ||
                 failure.description().contains(QStringLiteral("the reader took longer")))) {
                QFile kept(keep + QStringLiteral("/mutant-%1.mdb").arg(n));
                if (!kept.open(QIODevice::WriteOnly) || kept.write(mutant) != mutant.size())
                    return 2;
            }
            continue;
        }
        try {
            walk(store);
            ++outcomes[QStringLiteral("opened and walked")];
        } catch (const Failure& failure) {
            ++outcomes[QStringLiteral("opened, a statement failed: ") + kindOf(failure.description())];
        }
    }
    std::printf("%d mutants of %s\n", count, argv[1]);
    for (auto it = outcomes.cbegin(); it != outcomes.cend(); ++it)
        std::printf("%6d  %s\n", it.value(), qPrintable(it.key()));
    return 0;
}
