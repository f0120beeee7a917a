// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/ResultsText.h"
#include "platform/core/ResultsTextBuilder.h"

#include <QtTest>

#include <algorithm>

// The results text without a display: the exact bytes, the line index and the offsets of the displayed
// text, whether indexed whole or while the text was appended.
class TestResultsText : public QObject {
    Q_OBJECT
private slots:
    void emptyTextIsOneEmptyLine();
    // Qt Test pairs a slot with the one of the same name plus _data by name alone, and runs the
    // test once for each row the latter adds. Renaming one without the other breaks the pair.
    void linesAndOffsets_data();
    void linesAndOffsets();
    void countsTheBytesAsTheyDecode_data();
    void countsTheBytesAsTheyDecode();
    void indexedWhileAppendedAsWhole_data();
    void indexedWhileAppendedAsWhole();
    void piecesOfALine_data();
    void piecesOfALine();
    void lineEndsOnRequest();
    void builderIsLeftEmpty();
};

void TestResultsText::emptyTextIsOneEmptyLine()
{
    const ResultsText empty;
    QCOMPARE(empty.lineCount(), 1);
    QCOMPARE(empty.length(), 0);
    QCOMPARE(empty.lineStart(0), 0);
    QCOMPARE(empty.lineEnd(0), 0);
    QCOMPARE(empty.lineText(0), QString());
    QCOMPARE(empty.text(), QString());
    // Indexing no bytes must agree with the default-constructed text: one line, not zero.
    const ResultsText indexed = ResultsTextBuilder::index(QByteArray());
    QCOMPARE(indexed.lineCount(), 1);
    QCOMPARE(indexed.length(), 0);
}

void TestResultsText::linesAndOffsets_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("lines");
    // A line end at the very end opens one more, empty line: two ends here, so three lines, the
    // last of them "".
    QTest::newRow("CR LF") << "a\r\nb\r\n"
                           << "a\nb\n"
                           << 3;
    // Bare CR, bare LF and CR LF each end a line and each show as one \n: three ends, four lines.
    QTest::newRow("bare CR and LF inside a line") << "a\rb\nc\r\n"
                                                  << "a\nb\nc\n"
                                                  << 4;
    // The CR LF is taken as a pair first and the second CR stands alone, so there are two ends
    // with an empty line between them.
    QTest::newRow("CR LF CR") << "a\r\n\rb"
                              << "a\n\nb" << 3;
    QTest::newRow("LF CR is two line ends") << "a\n\rb"
                                            << "a\n\nb" << 3;
    QTest::newRow("CR at the very end") << "Ruth 1:1 one\r"
                                        << "Ruth 1:1 one\n"
                                        << 2;
    QTest::newRow("empty lines") << "\r\n\r\n\r\n"
                                 << "\n\n\n"
                                 << 4;
    // Line ends in every place of the last sixteen bytes the scan reads at once.
    QString around;
    // Lengths not divisible by 3 end in CR LF, the others in a bare LF. The 22 lines from 13 to
    // 34, plus the empty one after the last end, make the 23 expected below.
    for (int length = 13; length <= 34; ++length)
        around += QString(length, QLatin1Char('a' + length % 26)) + (length % 3 ? "\r\n" : "\n");
    QString aroundShown = around;
    aroundShown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QTest::newRow("lines of 13 to 34 characters") << around << aroundShown << 23;
    QTest::newRow("every line its own, however many")
        << QString("x\r\n").repeated(9) << QString("x\n").repeated(9) << 10;
    // U+2028 and U+2029 are line separators to Unicode, but here they stay inside the line as
    // ordinary characters of one unit each.
    QTest::newRow("separators are no line ends") << "a\u2028b\u2029c\r\n"
                                                 << "a\u2028b\u2029c\n"
                                                 << 2;
}

void TestResultsText::linesAndOffsets()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(int, lines);
    const ResultsText results = ResultsTextBuilder::index(text.toUtf8());
    // The bytes keep their original line ends, whereas text() and length() deal with the displayed
    // form, in which each end is one \n.
    QCOMPARE(results.utf8(), text.toUtf8());
    QCOMPARE(results.results(), text);
    QCOMPARE(results.text(), shown);
    QCOMPARE(results.length(), int(shown.size()));
    QCOMPARE(results.lineCount(), lines);
    // split() keeps empty parts, so "a\nb\n" gives "a", "b" and "", one part for each expected
    // line.
    const QStringList parts = shown.split(QLatin1Char('\n'));
    int start = 0;
    for (int line = 0; line < lines; ++line) {
        QCOMPARE(results.lineStart(line), start);
        QCOMPARE(results.lineText(line), parts.at(line));
        QCOMPARE(results.lineEnd(line), start + int(parts.at(line).size()));
        QCOMPARE(results.lineAt(start), line);
        QCOMPARE(results.lineAt(results.lineEnd(line)), line);
        // One is added for any line end, even a CR LF of two bytes, because offsets follow the
        // displayed text.
        start = results.lineEnd(line) + 1;
    }
    // Offsets outside the text are clamped to the first and the last line.
    QCOMPARE(results.lineAt(-5), 0);
    QCOMPARE(results.lineAt(results.length() + 5), lines - 1);
}

void TestResultsText::countsTheBytesAsTheyDecode_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<QByteArray>("second");
    QTest::newRow("ASCII, longer than a step of the scan")
        << QByteArray("Genesis 1:1 In the beginning God created") << QByteArray("x");
    // The first two letters take two bytes and one unit each, the dash three bytes and one unit,
    // the last character before " end" four bytes and two units (a surrogate pair).
    QTest::newRow("two-, three- and four-byte characters")
        << QByteArray("\xce\xb1\xce\xb2 \xe2\x80\x94 \xf0\x9f\x98\x80 end of a longer line")
        << QByteArray("\xf0\x9d\x84\x9e");
    // The literal is split because c and d are hex digits and would otherwise be read as part of
    // the \xff escape. The rows below split before "b" for the same reason.
    QTest::newRow("a stray byte") << QByteArray("ab\xff"
                                                "cd")
                                  << QByteArray("ok");
    // Two bytes of a three-byte character stand right before the CR LF. The unfinished character
    // must not swallow the line end.
    QTest::newRow("a cut character at a line end") << QByteArray("ab\xe2\x80") << QByteArray("ok");
    QTest::newRow("an overlong form") << QByteArray("a\xc0\xaf"
                                                    "b")
                                      << QByteArray("ok");
    QTest::newRow("an encoded surrogate") << QByteArray("a\xed\xa0\x80"
                                                        "b")
                                          << QByteArray("ok");
    QTest::newRow("past U+10FFFF") << QByteArray("a\xf4\x90\x80\x80"
                                                 "b")
                                   << QByteArray("ok");
    // QString::fromUtf8() drops a leading byte order mark, so the expected lines are "" and "ok":
    // the mark is dropped at the start of either line, not just of the text.
    QTest::newRow("a byte order mark") << QByteArray("\xef\xbb\xbf") << QByteArray("\xef\xbb\xbfok");
    QTest::newRow("a cut character at the text end") << QByteArray("ok") << QByteArray("a\xf0\x9f");
}

// Offsets count UTF-16 units as the decoder gives them, bad bytes included, so that each line's
// offsets match its text.
void TestResultsText::countsTheBytesAsTheyDecode()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    const ResultsText text = ResultsTextBuilder::index(first + "\r\n" + second);
    const QString firstText = QString::fromUtf8(first);
    const QString secondText = QString::fromUtf8(second);
    QCOMPARE(text.lineCount(), 2);
    QCOMPARE(text.lineEnd(0), int(firstText.size()));
    QCOMPARE(text.lineStart(1), int(firstText.size()) + 1);
    QCOMPARE(text.length(), int(firstText.size() + 1 + secondText.size()));
    QCOMPARE(text.text(), firstText + QLatin1Char('\n') + secondText);
    QCOMPARE(text.text(text.lineStart(1), text.length()), secondText);
    // ASCII is judged by the bytes, not by the decoded text: the line holding only a byte order
    // mark has no length but is not ASCII. The cast matters where char is signed, as 0xff would
    // then be -1 and pass.
    const bool ascii = std::all_of(first.cbegin(), first.cend(), [](char c) { return uchar(c) < 0x80; });
    QCOMPARE(text.isAsciiLine(0), ascii);
}

void TestResultsText::indexedWhileAppendedAsWhole_data()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::newRow("result lines") << QByteArrayList{"Ruth 1:1 one\r\n", "Ruth 1:2 two\r\n",
                                                    "Ruth 1:3 three\r\n"};
    // A CR at the end of an append can't be settled until the next byte is known. Joined, this is
    // "a\r\nb\r\n" with three lines; ending a line at each CR and again at each LF would give
    // five.
    QTest::newRow("a CR LF cut between two appends") << QByteArrayList{"a\r", "\nb\r", "\n"};
    QTest::newRow("a bare CR at an append's end") << QByteArrayList{"a\r", "b"};
    // Both the two-byte and the four-byte character are cut, so offsets must come out right
    // although no single append holds the whole character.
    QTest::newRow("a character cut between two appends")
        << QByteArrayList{"\xce", "\xb1 \xf0\x9f", "\x98\x80\r\n", "\xe2\x80", "\x94"};
    QTest::newRow("a stray byte, then more") << QByteArrayList{"ab\xff", "cd\r\n\xce\xb1"};
    QTest::newRow("empty appends") << QByteArrayList{"", "x\r\n", "", ""};
}

// The index made as the text grows is the one made of the whole text.
void TestResultsText::indexedWhileAppendedAsWhole()
{
    QFETCH(QByteArrayList, pieces);
    ResultsTextBuilder builder;
    builder.reserve(64, 4);
    for (const QByteArray& piece : pieces) {
        builder.bytes().append(piece);
        builder.indexAppended();
    }
    const ResultsText grown = builder.take();
    const ResultsText whole = ResultsTextBuilder::index(pieces.join());
    QCOMPARE(grown.utf8(), pieces.join());
    QCOMPARE(grown.lineCount(), whole.lineCount());
    QCOMPARE(grown.length(), whole.length());
    // A failed QCOMPARE leaves the function, so the line numbers used here are known to exist in
    // both texts.
    for (int line = 0; line < whole.lineCount(); ++line) {
        QCOMPARE(grown.lineStart(line), whole.lineStart(line));
        QCOMPARE(grown.lineText(line), whole.lineText(line));
        QCOMPARE(grown.isAsciiLine(line), whole.isAsciiLine(line));
    }
    // Checks against Qt's own decoding, not only against the other index. CR LF has to be replaced
    // before the bare CR, or each pair would turn into two line ends.
    QCOMPARE(grown.text(), QString::fromUtf8(pieces.join()).replace("\r\n", "\n").replace('\r', '\n'));
}

void TestResultsText::piecesOfALine_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("ASCII") << QStringLiteral("Psalms 119:1 Blessed are the undefiled");
    QTest::newRow("Greek") << QStringLiteral("John 1:1 \u1F18\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD");
    QTest::newRow("long, ASCII") << QString(5000, QLatin1Char('x')) + QStringLiteral("end");
    // The line has 6002 units, with the surrogate pair at 3000 and 3001. The middle offset tried
    // below, 3001, falls between its halves, and the piece must be cut there just as mid() cuts
    // it.
    QTest::newRow("long, with a four-byte character")
        << QString(3000, QLatin1Char('y')) + QStringLiteral("\U0001F600") + QString(3000, QLatin1Char('z'));
}

void TestResultsText::piecesOfALine()
{
    QFETCH(QString, line);
    const ResultsText text =
        ResultsTextBuilder::index((QStringLiteral("first\r\n") + line + "\r\nlast").toUtf8());
    QCOMPARE(text.lineText(1), line);
    const int length = int(line.size());
    for (int from : {0, 1, length / 2, length - 1, length}) {
        // Some ends lie past the line, such as length + 7. lineText() must stop at the line's end,
        // as mid() does.
        for (int to : {from, from + 1, from + 7, length}) {
            QCOMPARE(text.lineText(1, from, to), line.mid(from, to - from));
            const int start = text.lineStart(1);
            // Past the line's end, text() would go on into the line end and the next line, so only
            // ranges within the line are compared.
            if (to <= length)
                QCOMPARE(text.text(start + from, start + to), line.mid(from, to - from));
        }
    }
    // The displayed text across the line ends.
    QCOMPARE(text.text(3, text.lineStart(2) + 2), QStringLiteral("st\n") + line + QStringLiteral("\nla"));
}

void TestResultsText::lineEndsOnRequest()
{
    const ResultsText text = ResultsTextBuilder::index("a\r\nb\nc\rd");
    // Every line end, whether CR LF, LF or CR in the bytes, comes out as the one asked for.
    QCOMPARE(text.text(0, text.length(), u"\r\n"), QStringLiteral("a\r\nb\r\nc\r\nd"));
    // The range still counts displayed units: 1 to 3 of "a\nb\nc\nd" is "\nb", two units that give
    // three characters with CR LF.
    QCOMPARE(text.text(1, 3, u"\r\n"), QStringLiteral("\r\nb"));
}

void TestResultsText::builderIsLeftEmpty()
{
    ResultsTextBuilder builder;
    builder.bytes().append("one\r\ntwo\r\n");
    builder.indexAppended();
    const ResultsText first = builder.take();
    QCOMPARE(first.lineCount(), 3);
    QVERIFY(builder.bytes().isEmpty());
    // indexAppended() is deliberately not called here: take() itself must cover bytes that are
    // appended but not yet indexed.
    builder.bytes().append("three");
    const ResultsText second = builder.take();
    QCOMPARE(second.lineCount(), 1);
    QCOMPARE(second.text(), QStringLiteral("three"));
    // Checked last, after the builder was used again, to show that a text already taken does not
    // change with it.
    QCOMPARE(first.text(), QStringLiteral("one\ntwo\n"));
}

// Generates main() with a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestResultsText)
#include "tst_resultstext.moc"
