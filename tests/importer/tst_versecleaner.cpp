// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "VerseCleaner.h"

#include <QTest>

namespace {
// The mark as a QString, so the rows can join it to their text: it is input for clean() and
// expected output of markNotes().
const QString mark = QString::fromUtf8(VerseCleaner::noteMark.data(), int(VerseCleaner::noteMark.size()));
}

// The functions fit together: markNotes() replaces notes by a mark and removeTitles() puts spaces
// where titles stood, both leaving other markup in place; clean() removes that markup, resolves
// the marks and merges the spaces.
class TestVerseCleaner : public QObject {
    Q_OBJECT

private slots:
    void clean_data();
    void clean();
    void options_data();
    void options();
    void markNotes_data();
    void markNotes();
    void removeTitles_data();
    void removeTitles();
};

void TestVerseCleaner::clean_data()
{
    QTest::addColumn<QString>("rendered");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain") << "Jesus wept."
                           << "Jesus wept.";
    QTest::newRow("trailing and double spaces") << "  In the  beginning.  \n"
                                                << "In the beginning.";
    QTest::newRow("newlines and tabs") << "And God\n\tsaid,\r\nLet"
                                       << "And God said, Let";
    // The token goes together with the space before it, otherwise the comma would stand apart from
    // its word.
    QTest::newRow("strongs token takes its space") << "hay vida <H2416>, toda"
                                                   << "hay vida, toda";
    QTest::newRow("greek strongs token") << "amor <G26> es"
                                         << "amor es";
    QTest::newRow("strongs token with suffix") << "word <H1234a>."
                                               << "word.";
    QTest::newRow("leftover tag") << "the <hi type=\"italic\">LORD</hi> said"
                                  << "the LORD said";
    QTest::newRow("comparison is not a tag") << "a < b"
                                             << "a < b";
    QTest::newRow("pilcrow and its space") << "¶ And God said"
                                           << "And God said";
    QTest::newRow("pilcrow mid verse") << "lights: ¶  And God"
                                       << "lights: And God";
    QTest::newRow("curly quotes") << "“It is the LORD’s,” ‘he’ said."
                                  << "\"It is the LORD's,\" 'he' said.";
    // Between two words the mark must become a space; removing it alone would give Godcreated.
    QTest::newRow("note between words") << "God" + mark + "created"
                                        << "God created";
    QTest::newRow("note after comma") << "conceived," + mark + "and gave"
                                      << "conceived, and gave";
    // Before a full stop the mark leaves nothing, so no space comes between word and punctuation.
    QTest::newRow("note before period") << "at hand" + mark + ". Then"
                                        << "at hand. Then";
    QTest::newRow("note before closing quote") << "offspring." + mark + "”"
                                               << "offspring.\"";
    QTest::newRow("note before apostrophe") << "God" + mark + "’s Spirit"
                                            << "God's Spirit";
    // An opening quote gets the space that a closing one does not, although both come out as the
    // same straight quote.
    QTest::newRow("note before opening quote") << "said," + mark + "“A forest"
                                               << "said, \"A forest";
    QTest::newRow("note before bracket") << "behold," + mark + "[this wind"
                                         << "behold, [this wind";
    QTest::newRow("consecutive notes") << "earth" + mark + mark + "and"
                                       << "earth and";
    QTest::newRow("note beside a space") << "Behold, " + mark + " I have"
                                         << "Behold, I have";
    QTest::newRow("note at the ends") << mark + "Who can find" + mark << "Who can find";
    // The accented letter is two bytes in UTF-8, so a check for ASCII letters alone would miss the
    // start of the word.
    QTest::newRow("note before accented word") << "dijo" + mark + "ángel"
                                               << "dijo ángel";
    QTest::newRow("accents kept") << "amó Dios al mundo"
                                  << "amó Dios al mundo";
    // Removing the inner tag joins the rest into a new tag, which has to go as well, so nothing is
    // left.
    QTest::newRow("nested tags") << "<<a>b>"
                                 << "";
    QTest::newRow("tag rebuilt by removal") << "In <<hi>i>the<</hi>/i> beginning"
                                            << "In the beginning";
    QTest::newRow("tag inside a tag") << "God <a<b>> said"
                                      << "God said";
    // Each removal uncovers the next tag, 200 levels in all, so a small fixed number of passes
    // would not be enough.
    QTest::newRow("deeply nested tags") << QStringLiteral("<a").repeated(200) + QString(200, '>') + "word"
                                        << "word";
    QTest::newRow("nested strongs token") << "vida <<H2416>H2416>, toda"
                                          << "vida, toda";
    // An opening marker takes the space after it, which only separates it from the text; the space
    // before it stays.
    QTest::newRow("usfm marker with its space") << "The \\nd LORD is slow to anger"
                                                << "The LORD is slow to anger";
    // A closing marker ends with an asterisk, and the space after it belongs to the sentence, so
    // that one stays.
    QTest::newRow("usfm closing marker keeps the space") << "the \\nd LORD\\nd* of hosts"
                                                         << "the LORD of hosts";
    QTest::newRow("nested usfm marker") << "the LORD\\+nd*: or, the face"
                                        << "the LORD: or, the face";
    QTest::newRow("usfm marker with digits") << "\\q1 Blessed is the man"
                                             << "Blessed is the man";
    QTest::newRow("stray backslash") << "a \\ b\\"
                                     << "a b";
    QTest::newRow("only markup") << "<H1234> ¶ " + mark << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestVerseCleaner::clean()
{
    QFETCH(QString, rendered);
    QFETCH(QString, expected);
    const QByteArray input = rendered.toUtf8();
    const std::string result =
        VerseCleaner().clean(std::string_view(input.constData(), size_t(input.size())));
    QCOMPARE(QString::fromStdString(result), expected);
}

// All rows share the input in options(); its doubled and trailing spaces are tidied whatever the
// flags say.
void TestVerseCleaner::options_data()
{
    QTest::addColumn<bool>("keepQuotes");
    QTest::addColumn<bool>("keepPilcrow");
    QTest::addColumn<QString>("expected");

    const QString keptBoth = QString::fromUtf8("¶ “The LORD’s,” ‘he’ said.");
    QTest::newRow("defaults") << false << false << "\"The LORD's,\" 'he' said.";
    QTest::newRow("keep quotes") << true << false << "“The LORD’s,” ‘he’ said.";
    QTest::newRow("keep pilcrow") << false << true << "¶ \"The LORD's,\" 'he' said.";
    QTest::newRow("keep both") << true << true << keptBoth;
}

void TestVerseCleaner::options()
{
    QFETCH(bool, keepQuotes);
    QFETCH(bool, keepPilcrow);
    QFETCH(QString, expected);
    // Both flags are bool, so a swapped order would still compile; the two rows that set just one
    // of them would catch it.
    const VerseCleaner cleaner({keepQuotes, keepPilcrow});
    QCOMPARE(QString::fromStdString(cleaner.clean("¶  “The LORD’s,”  ‘he’ said. ")), expected);
}

void TestVerseCleaner::markNotes_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no note") << "<w lemma=\"strong:H1\">God</w> said"
                             << "<w lemma=\"strong:H1\">God</w> said";
    // The note disappears with all that is nested in it and leaves one mark; the word elements
    // around it are untouched.
    QTest::newRow("note with content")
        << "<w>God</w><note placement=\"foot\"><reference>1:1 </reference>Elohim</note><w>created</w>"
        << "<w>God</w>" + mark + "<w>created</w>";
    QTest::newRow("self-closing note") << "a<note n=\"1\"/>b"
                                       << "a" + mark + "b";
    QTest::newRow("two notes") << "a<note>x</note>b<note>y</note>"
                               << "a" + mark + "b" + mark;
    QTest::newRow("other tag starting with note") << "<notes>a</notes>"
                                                  << "<notes>a</notes>";
    // Without a closing tag the note reaches to the end of the input, and the mark is still put
    // in.
    QTest::newRow("unclosed note") << "a<note>never closed"
                                   << "a" + mark;
}

void TestVerseCleaner::markNotes()
{
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    const QByteArray input = raw.toUtf8();
    const std::string result =
        VerseCleaner::markNotes(std::string_view(input.constData(), size_t(input.size())));
    QCOMPARE(QString::fromStdString(result), expected);
}

void TestVerseCleaner::removeTitles_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<QString>("removed");
    QTest::addColumn<QString>("kept");

    const QString psalm = "<title canonical=\"true\" type=\"psalm\">A <w lemma=\"strong:H4210\">Psalm</w> of "
                          "David.</title>";
    // A removed title leaves a space, and a kept one gets a space on either side, so it does not
    // run into the neighbouring words.
    QTest::newRow("canonical title") << psalm + "<w>Hear</w> me"
                                     << " <w>Hear</w> me"
                                     << " " + psalm + " <w>Hear</w> me";
    // The type psalm is enough to keep a title, and single quotes around the value count like
    // double ones.
    QTest::newRow("psalm title without canonical") << "<title type='psalm'>Maschil.</title>Give ear"
                                                   << " Give ear"
                                                   << " <title type='psalm'>Maschil.</title> Give ear";
    // A heading goes in both modes. Its space joins the one already there, and the double space is
    // left for clean() to merge.
    QTest::newRow("heading") << "<title><foreign>ב BETH.</foreign></title> <l/>Wherewithal"
                             << "  <l/>Wherewithal"
                             << "  <l/>Wherewithal";
    QTest::newRow("canonical false") << "<title canonical=\"false\" type=\"main\">The Book</title>Text"
                                     << " Text"
                                     << " Text";
    QTest::newRow("self-closing title") << "a<title type=\"x\"/>b"
                                        << "a b"
                                        << "a b";
    QTest::newRow("no title") << "<titles>a</titles> <w>title</w>"
                              << "<titles>a</titles> <w>title</w>"
                              << "<titles>a</titles> <w>title</w>";
    // Everything from the unclosed title on is dropped in both modes, with one space in its place.
    QTest::newRow("unclosed title") << "Text<title>never closed"
                                    << "Text "
                                    << "Text ";
    // The choice is made for each title by itself: with titles kept, the first is still dropped
    // and the second stays.
    QTest::newRow("two titles") << "<title>A</title>x<title type=\"psalm\">B</title>y"
                                << " x y"
                                << " x <title type=\"psalm\">B</title> y";
}

void TestVerseCleaner::removeTitles()
{
    QFETCH(QString, raw);
    const QByteArray input = raw.toUtf8();
    // The view does not own its bytes, so input has to live until both calls are done.
    const std::string_view view(input.constData(), size_t(input.size()));
    // QTEST compares with the named column of the current row. With false all titles go; with true
    // those of type psalm stay.
    QTEST(QString::fromStdString(VerseCleaner::removeTitles(view, false)), "removed");
    QTEST(QString::fromStdString(VerseCleaner::removeTitles(view, true)), "kept");
}

QTEST_GUILESS_MAIN(TestVerseCleaner)
#include "tst_versecleaner.moc"
