// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/LikePattern.h"

#include <QtTest>

// Runs LikePattern against tables of patterns and values, where % stands for a run of characters,
// even an empty one, and _ for exactly one. Patterns and values are held as QString in the tables
// and handed over as UTF-8, so the byte length of a character matters in the folding and _ rows.
// The _data methods fill the table that Qt Test feeds, row by row, to the method of the same name.
// The first pair checks the rules on short values, the second moves a text through values of
// different lengths, and a test between them checks that long runs of % are merged.
class TestLikePattern : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void runOfPercentCompilesAsOne();
    void containsAtEveryPlace_data();
    void containsAtEveryPlace();
};

void TestLikePattern::matching_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("matches");
    // Letter case, ASCII and beyond.
    QTest::newRow("ascii case") << "%LORD%"
                                << "the lord is my shepherd" << true;
    QTest::newRow("ascii mixed case") << "%bEgInNiNg%"
                                      << "In the Beginning" << true;
    // Ó and ó are two bytes each in UTF-8, so case has to be folded by character, not by ASCII
    // byte.
    QTest::newRow("latin accents fold") << "%AMÓ%"
                                        << "de tal manera amó Dios" << true;
    // Folding removes the difference of case, not the accent.
    QTest::newRow("accent is not its base letter") << "%amo%"
                                                   << "amó" << false;
    // The value ends in the final form ς while the pattern ends in Σ, so the capital has to meet
    // both small forms.
    QTest::newRow("greek sigma forms") << "%ΛΌΓΟΣ%"
                                       << "ὁ λόγος" << true;
    // The one sigma in the value is the final form, so this matches only if ς and σ fold to the
    // same character.
    QTest::newRow("final sigma folds to sigma") << "%σ%"
                                                << "λόγος" << true;
    QTest::newRow("cyrillic") << "%ЖИЗНЬ%"
                              << "и жизнь была" << true;
    // U+212A takes three bytes in UTF-8 and k takes one, so a match can't assume that folding
    // keeps the byte length.
    QTest::newRow("kelvin sign is k") << "%k%"
                                      << "\u212A" << true;
    // Wildcards.
    QTest::newRow("percent alone matches empty") << "%"
                                                 << "" << true;
    QTest::newRow("percent percent percent") << "%%%"
                                             << "anything" << true;
    // Both % can take nothing, but _ still needs a character, so the empty value fails.
    QTest::newRow("lone underscore needs one char") << "%_%"
                                                    << "" << false;
    QTest::newRow("underscore on one char") << "%_%"
                                            << "a" << true;
    // ø is the two bytes C3 B8; _ has to step over both, or y would be compared with B8.
    QTest::newRow("underscore is one multi-byte char") << "j_y"
                                                       << "j\u00f8y" << true;
    // U+1D11E is two UTF-16 units in the QString and four bytes in UTF-8, yet counts as one
    // character for _.
    QTest::newRow("underscore is one astral char") << "a_b"
                                                   << "a\U0001D11Eb" << true;
    QTest::newRow("underscore is not two chars") << "j_y"
                                                 << "jooy" << false;
    QTest::newRow("j_y inside words") << "%j_y%"
                                      << "for joy and enjoy" << true;
    // Without % at the ends a pattern has to cover the value from its first to its last character.
    QTest::newRow("whole value is covered") << "lord"
                                            << "the lord" << false;
    QTest::newRow("anchored start") << "in%"
                                    << "In the beginning" << true;
    // The pieces are found in order: ab at offset 2, ab at offset 6, then c has to be the last
    // character, at offset 12. The further ab pairs in between are taken by the last %.
    QTest::newRow("backtracking") << "%ab%ab%c"
                                  << "xxabyyabababc" << true;
    // The value ends in c but holds ab once, so the second ab piece finds no place.
    QTest::newRow("backtracking fails") << "%ab%ab%c"
                                        << "xxabyyc" << false;
    // Ordinary characters.
    QTest::newRow("apostrophe") << "%LORD's%"
                                << "the LORD's house" << true;
    QTest::newRow("brackets are ordinary") << "%[a]%"
                                           << "see [a] here" << true;
    // If [a] were a character class, the value a would match; as plain text the pattern needs all
    // three characters.
    QTest::newRow("brackets are no class") << "%[a]%"
                                           << "a" << false;
    // Read as a class, [!x] would accept y; read as plain text it needs the four characters
    // themselves.
    QTest::newRow("caret bracket") << "%[!x]%"
                                   << "y" << false;
    // The pattern needs a space on both sides of love, and beloved has neither.
    QTest::newRow("spaces count") << "% love %"
                                  << "beloved" << false;
    QTest::newRow("spaces count, found") << "% love %"
                                         << "I love you" << true;
    QTest::newRow("pilcrow") << "%¶%"
                             << "¶ And" << true;
    // CR LF in a pattern is compared as it stands and isn't equal to a space.
    QTest::newRow("newline in pattern") << "%a\r\nb%"
                                        << "a b" << false;
    QTest::newRow("run of percent inside") << "%ab%%%%cd%"
                                           << "xabYYcdz" << true;
    QTest::newRow("run of percent, anchored") << "a%%%%%b"
                                              << "aXb" << true;
    // A run of % in the middle doesn't loosen the end: b has to be last, and here c follows it.
    QTest::newRow("run of percent, anchored, fails") << "a%%%%%b"
                                                     << "aXbc" << false;
    // Merging the runs around _ must not swallow the _, which still asks for one character.
    QTest::newRow("run of percent next to underscore") << "%%_%%"
                                                       << "" << false;
    QTest::newRow("invalid utf8 does not crash") << "%x%" << QString::fromLatin1("\xff") << false;
}

// Compiles the pattern of the row and compares the answer with the expected one. The names and
// types fetched here have to agree with the columns added in matching_data().
void TestLikePattern::matching()
{
    QFETCH(QString, pattern);
    QFETCH(QString, value);
    QFETCH(bool, matches);
    const LikePattern compiled(pattern.toUtf8().toStdString());
    QCOMPARE(compiled.matches(value.toUtf8().toStdString()), matches);
}

// A pattern of 2,000,004 characters has to compile to the same length() as %LORD%, so runs of %
// are merged when the pattern is built and cost nothing at match time. The two values then show
// that the merged pattern still finds LORD and still refuses a text without it.
void TestLikePattern::runOfPercentCompilesAsOne()
{
    const std::string run(1000000, '%');
    const LikePattern one("%LORD%");
    const LikePattern many(run + "LORD" + run);
    QCOMPARE(many.length(), one.length());
    QVERIFY(many.matches("The LORD is my shepherd"));
    QVERIFY(!many.matches("The Lamb"));
}

// "%word%" is looked for sixteen places at a time, and the values of other ASCII patterns are folded
// eight bytes at a time: the pattern's text at every place of a long value, in either case, must be
// found, and a byte that only differs from a letter's in its case bit (@ [ \ ` { | and the like, next to
// the letter ranges) must not be taken for it.
void TestLikePattern::containsAtEveryPlace_data()
{
    QTest::addColumn<QString>("pattern");
    // The text under test, inserted at each place of the filler; "elsewhere" is added at the start
    // or the end of the value.
    QTest::addColumn<QString>("placed");
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<bool>("matches");
    QTest::newRow("word") << "%lord%"
                          << "LoRd"
                          << "" << true;
    QTest::newRow("one letter") << "%k%"
                                << "K"
                                << "" << true;
    // @ is 0x40 and ` is 0x60, [ is 0x5B and { is 0x7B: each pair differs by 0x20, just as X and x
    // do. Setting that bit on all bytes would make this row match.
    QTest::newRow("not a letter: @ is not `") << "%@x[%"
                                              << "`x{"
                                              << "" << false;
    // The x still folds to match X while its neighbours are compared exactly.
    QTest::newRow("not a letter, found") << "%@x[%"
                                         << "@X["
                                         << "" << true;
    // The text agrees in three letters and differs in the fourth, so a hit on the start of the
    // word must not count as the word.
    QTest::newRow("first letter only") << "%lord%"
                                       << "lorx"
                                       << "" << false;
    // The é makes the value more than plain ASCII, and the word has to be found all the same.
    QTest::newRow("non-ASCII beside it") << "%lord%"
                                         << "LORD"
                                         << "é" << true;
    QTest::newRow("kelvin sign is k, anywhere") << "%k%"
                                                << "K"
                                                << "" << true;
    QTest::newRow("kelvin sign inside a word") << "%ok%"
                                               << "oK"
                                               << "é" << true;
    QTest::newRow("non-ASCII, no word") << "%lord%"
                                        << "é"
                                        << "" << false;
    // With "_": the whole value is folded and matched.
    QTest::newRow("_: @ and [ found") << "%@_[%"
                                      << "@x["
                                      << "" << true;
    QTest::newRow("_: ` and { are not @ and [") << "%@_[%"
                                                << "`x{"
                                                << "" << false;
    // The opposite direction to the row before: the pattern holds the higher byte, so folding the
    // value must not turn [ into {.
    QTest::newRow("_: [ is not {") << "%{_{%"
                                   << "[x["
                                   << "" << false;
    QTest::newRow("_: @ is not `") << "%`_`%"
                                   << "@x@"
                                   << "" << false;
    QTest::newRow("_: \\ is not |") << "%|_|%"
                                    << "\\x\\"
                                    << "" << false;
    QTest::newRow("_: | is not \\") << "%\\_\\%"
                                    << "|x|"
                                    << "" << false;
    // A and Z are the two ends of the letter range, where a range check that is off by one would
    // lose them.
    QTest::newRow("_: A and Z fold") << "%a_z%"
                                     << "AxZ"
                                     << "" << true;
    // Here the capitals are in the pattern, so the pattern has to be folded as well as the value.
    QTest::newRow("_: a and z are found by capitals") << "%A_Z%"
                                                      << "axz"
                                                      << "" << true;
    QTest::newRow("_: not a letter beside non-ASCII") << "%@_[%"
                                                      << "`x{"
                                                      << "é" << false;
    QTest::newRow("_: A and Z beside non-ASCII") << "%a_z%"
                                                 << "AxZ"
                                                 << "é" << true;
    // With "%" inside.
    QTest::newRow("inner %: @ and [ found") << "%@%[%"
                                            << "@["
                                            << "" << true;
    // The inner % splits the pattern into two pieces of one byte each, and both have to be
    // compared exactly.
    QTest::newRow("inner %: ` and { are not @ and [") << "%@%[%"
                                                      << "`{"
                                                      << "" << false;
    QTest::newRow("inner %: [ is not {") << "%{%{%"
                                         << "[["
                                         << "" << false;
    QTest::newRow("inner %: @ is not `") << "%`%`%"
                                         << "@@"
                                         << "" << false;
    QTest::newRow("inner %: \\ is not |") << "%|%|%"
                                          << "\\\\"
                                          << "" << false;
    QTest::newRow("inner %: A and Z fold") << "%a%z%"
                                           << "AZ"
                                           << "" << true;
    // The é changes what the value is made of but not the answer: [ is still not {.
    QTest::newRow("inner %: not a letter beside non-ASCII") << "%{%{%"
                                                            << "[["
                                                            << "é" << false;
}

// Builds 386 values for each row: every place in ten filler lengths, with the extra text at either
// end. The row's answer has to hold for all of them, so a match can't depend on where the text
// falls within a block.
void TestLikePattern::containsAtEveryPlace()
{
    QFETCH(QString, pattern);
    QFETCH(QString, placed);
    QFETCH(QString, elsewhere);
    QFETCH(bool, matches);
    const LikePattern compiled(pattern.toUtf8().toStdString());
    // The lengths lie on and just beside 8 and 16, the block sizes, and 40 and 70 span several
    // blocks with a rest. Length 0 leaves the placed text with no filler.
    for (int length : {0, 1, 7, 8, 9, 15, 16, 17, 40, 70}) {
        // No pattern in the table holds a hyphen, so the filler can't supply any of the characters
        // a pattern asks for.
        const QString filler(length, QLatin1Char('-'));
        // The upper bound is included so that the text is also placed after the last filler
        // character.
        for (int at = 0; at <= length; ++at) {
            for (bool elsewhereFirst : {false, true}) {
                QString value = filler;
                value.insert(at, placed);
                // Added after the placed text: at the front it shifts that text along, by two
                // bytes for é, and value.size() already counts it for the end.
                value.insert(elsewhereFirst ? 0 : value.size(), elsewhere);
                // The value is the failure message, since the row name alone doesn't tell which
                // length and place went wrong.
                QVERIFY2(compiled.matches(value.toUtf8().toStdString()) == matches, qPrintable(value));
            }
        }
    }
}

QTEST_GUILESS_MAIN(TestLikePattern)
#include "tst_likepattern.moc"
