// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/ResultsTextBuilder.h"
#include "platform/widgets/AccessibilityListeners.h"
#include "platform/widgets/ResultsBox.h"
#include "platform/widgets/ResultsLayout.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <QClipboard>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTextLayout>
#include <QtTest>

#include <vector>

namespace {

// Every line ends in CR LF, the last one too, so a box given `count` lines has one more, empty,
// line after them. With a one-digit number a line is 25 characters, 26 with its line end as shown;
// with two digits it is 27 and 28. The offsets in the tests below rest on these lengths.
QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Psalms 1:%1 verse number %1\r\n").arg(i);
    return text;
}

// Presses each key of `keys` ("Shift+Right", "Ctrl+End", "x") on `widget`.
void press(QWidget* widget, const QStringList& keys)
{
    for (const QString& key : keys) {
        // Portable text keeps the key names the same whatever the platform and language.
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        // A failed check in this helper returns from the helper only: the test is marked as
        // failed, but its calling function runs on. The count must be one, since an empty or
        // misspelt name or a chord of several keys could not be sent as one key click.
        QVERIFY2(sequence.count() == 1, qPrintable(key));
        const QKeyCombination combination = sequence[0];
        QTest::keyClick(widget, combination.key(), combination.keyboardModifiers());
    }
}

// A box in a monospaced font, shown and focused, so that columns keep their x.
struct ShownBox {
    explicit ShownBox(const QString& text, QSize size = QSize(600, 300))
    {
        // With equal widths, column 3 of one line lies exactly above column 3 of the next, which
        // the tests of Up and Down count on.
        box.setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        box.resize(size);
        box.show();
        box.activateWindow();
        box.setFocus();
        box.setResults(text);
    }
    // The constructor shows the box but does not wait for it. Tests check this first, before they
    // send keys or ask for positions, because a window not yet exposed may not have its final
    // geometry.
    bool exposed() { return QTest::qWaitForWindowExposed(&box); }
    ResultsBox box;
};

} // namespace

namespace {

// The clipboard's text with LF line ends, as the box copies them off Windows; on Windows it copies CR LF,
// which copyUsesTheSystemLineEnds checks.
QString clipboardText()
{
    // Code that compares a copy through this helper can use the same expected text on each
    // platform.
    QString text = QGuiApplication::clipboard()->text();
#ifdef Q_OS_WIN
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
#endif
    return text;
}

} // namespace

// Drives the results box through its public calls, real key, mouse and wheel events, its scroll
// bar and its accessibility interface, and the layout class beneath it directly. Slots ending in
// _data supply the rows for the test of the same name. Each test makes its own box, but the
// clipboard is shared by all of them, so several clear it before copying. Offsets count UTF-16
// units of the displayed text, in which a CR LF is a single character.
class TestResultsBox : public QObject {
    Q_OBJECT
private slots:
    void listenerNamesCoverTheirEvents_data();
    void listenerNamesCoverTheirEvents();
    void keepsTheExactTextAndShowsItsLines();
    void givesBackTheExactText_data();
    void givesBackTheExactText();
    void copiedSelectionHasPlainLineBreaks();
    void tripleClickSelectsOneResultLine();
    void showsWhatAPlainAssignmentShows();
    void readerGetsOneResultLineAtATime_data();
    void readerGetsOneResultLineAtATime();
    void keysMoveAndSelect_data();
    void keysMoveAndSelect();
    void longLinesWrapIntoRows();
    void mouseSelects_data();
    void mouseSelects();
    void dragOutsideScrolls();
    void copyKeysAndMenu();
    void tabMovesTheFocusOn();
    void caretShowsWhileFocused();
    void endOfManyLinesIsShown();
    void wheelScrollsByRows();
    void nonAsciiOffsetsAndCopy_data();
    void nonAsciiOffsetsAndCopy();
    void longLineIsLaidOutInPieces_data();
    void longLineIsLaidOutInPieces();
    void longLineIsShownAndCopiedWhole();
    void longLineBreaksWhereAWholeLineWould_data();
    void longLineBreaksWhereAWholeLineWould();
    void wordKeysCrossPiecesWithinAWord();
    void readerFindsAWordAcrossPieces();
    void rowsEstimatedBeforeLayoutAreTheRowsLaidOut();
    void everyRowIsFoundWhereItIsCounted();
    void scrollBarMovesThroughATallLine();
    void troughTurnsThePageThatPageDownTurns();
    void linesAlignToTheirDirection();
    void keyboardMenuOpensAtTheCaret();
    void copyUsesTheSystemLineEnds();
};

void TestResultsBox::keepsTheExactTextAndShowsItsLines()
{
    ResultsBox box;
    box.resize(300, 200);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    const QString text = numberedLines(20);
    box.setResults(text);
    QCOMPARE(box.results(), text);
    QVERIFY(box.isReadOnly());
    QString plain = text;
    // Line starts and ends are counted in this shorter text, not in the one handed in, which
    // `results()` must still return with its CR LFs.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(box.displayedText(), plain);
    // Lines wrap at the box's width.
    box.setResults(QStringLiteral("Psalms 119:1 ") + QStringLiteral("word ").repeated(60) +
                   QStringLiteral("\r\n"));
    // The line has 13 + 300 = 313 characters, far more than 300 pixels can hold.
    QVERIFY(box.rowCount(0) > 1);
    // This is the number of rows at the narrower width of 300. After the resize, which gives the
    // box no new text, the same line must take fewer rows.
    const int wider = box.rowCount(0);
    box.resize(600, 200);
    QVERIFY(box.rowCount(0) < wider);
    // An empty text has to replace the earlier one as any other does, leaving nothing of it
    // behind.
    box.setResults(QString());
    QCOMPARE(box.results(), QString());
    QCOMPARE(box.displayedText(), QString());
}

void TestResultsBox::givesBackTheExactText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("CR LF lines") << numberedLines(20);
    QTest::newRow("no line end at the end") << QStringLiteral("a\r\nb");
    QTest::newRow("bare LF inside a line") << QStringLiteral("Ruth 1:1 one\ntwo\r\n");
    QTest::newRow("bare CR inside a line") << QStringLiteral("Ruth 1:1 one\rtwo\r\n");
    QTest::newRow("CR at the very end") << QStringLiteral("Ruth 1:1 one\r");
    // Ten characters with two CR LF pairs among them, so eight are shown: six line ends, the x and
    // one more line end. The first CR stands alone although a CR LF follows it.
    QTest::newRow("bare CR and LF mixed") << QStringLiteral("\r\r\n\n\r\n\r\rx\n");
    // QTextDocument gives these separators back as plain line feeds in its plain text, so this row
    // and the next two fail if the text is ever read back out of such a document.
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c\r\n");
    // QTextDocument uses these two code points inside itself to mark where frames begin and end.
    QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1c\r\n");
    // The no-break space must not come back as an ordinary one, and the last character lies
    // outside the basic plane, so it takes a surrogate pair.
    QTest::newRow("no-break space, tab, non-ASCII")
        << QStringLiteral("\u1F08\u03C9\u00A0\u0430\tb\r\n\U0001D11E\r\n");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\r\n");
}

void TestResultsBox::givesBackTheExactText()
{
    QFETCH(QString, text);
    ResultsBox box;
    // An earlier text shows that the second call replaces and does not append, which matters most
    // for the empty row.
    box.setResults(QStringLiteral("earlier\r\n"));
    box.setResults(text);
    QCOMPARE(box.results(), text);
    QCOMPARE(box.results().toUtf8(), text.toUtf8());
    // What is shown is the text with each line end one "\n".
    QString shown = text;
    // The pairs go first. If single CRs were replaced before them, each CR LF would become two
    // line feeds.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QCOMPARE(box.displayedText(), shown);
}

void TestResultsBox::copiedSelectionHasPlainLineBreaks()
{
    ResultsBox box;
    box.setResults(numberedLines(12));
    box.selectAll();
    QGuiApplication::clipboard()->clear();
    box.copy();
    const QString copied = clipboardText();
    QCOMPARE(copied, box.selectedText());
    QVERIFY(!copied.contains(QChar(QChar::LineSeparator)));
    QVERIFY(!copied.contains(QLatin1Char('\r')));
    // Twelve line ends for twelve lines: the last one is selected too, since Select All reaches
    // into the empty line after it.
    QCOMPARE(copied.count(QLatin1Char('\n')), 12);
    QVERIFY(copied.startsWith(QStringLiteral("Psalms 1:1 verse number 1\nPsalms 1:2 ")));
}

void TestResultsBox::tripleClickSelectsOneResultLine()
{
    ResultsBox box;
    box.resize(600, 300);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.setResults(numberedLines(12));
    // The third line starts at 2 * 26 = 52, so the point lies at offset 55, inside "Psalms".
    const QPoint at = box.caretRect(box.lineStart(2) + 3).center();
    // A third press at the same point, soon after a double click, makes a triple click. All of the
    // events have to use the same point, or the last press would count as a new single click.
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The line's own line end belongs to the selection, so a copied result line pastes as a whole
    // line.
    QCOMPARE(box.selectedText(), QStringLiteral("Psalms 1:3 verse number 3\n"));
}

void TestResultsBox::showsWhatAPlainAssignmentShows()
{
    // A box scrolled and with a selection looks, once given a new text, as a fresh box given it does.
    ResultsBox built;
    ResultsBox assigned;
    // Font, size and state have to be equal in both boxes, because their pictures are compared
    // pixel by pixel at the end.
    for (ResultsBox* box : {&built, &assigned}) {
        box->setFont(QFont(QStringLiteral("Arial"), 11, QFont::Bold));
        box->resize(300, 200);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box));
    }
    const QString text = numberedLines(30);
    // Scrolled down and with a selection in the earlier results, as a user leaves them.
    built.setResults(numberedLines(200));
    built.verticalScrollBar()->setValue(built.verticalScrollBar()->maximum());
    built.selectAll();
    // Guards the test itself: had the box not really scrolled, the checks below would hold without
    // `setResults` resetting anything.
    QVERIFY(built.verticalScrollBar()->value() > 0);
    built.setResults(text);
    assigned.setResults(text);
    QCOMPARE(built.lineCount(), assigned.lineCount());
    // Selection, caret and scroll position are all offsets into the old text. Kept, they could
    // point past the end of the new one, which is shorter: 30 lines after 200.
    QVERIFY(!built.hasSelection());
    QCOMPARE(built.caretPosition(), 0);
    QCOMPARE(built.topLine(), 0);
    const QImage builtImage = built.grab().toImage();
    const QImage assignedImage = assigned.grab().toImage();
    QCOMPARE(builtImage, assignedImage);
    // The scroll range must come from the new text alone, not from the 200 lines that were there
    // before.
    QCOMPARE(built.verticalScrollBar()->maximum(), assigned.verticalScrollBar()->maximum());
}

void TestResultsBox::readerGetsOneResultLineAtATime_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The boundary types are held as int so that they fit an int column; the test casts them back
    // before use.
    const int line = QAccessible::LineBoundary;
    const int paragraph = QAccessible::ParagraphBoundary;
    const int word = QAccessible::WordBoundary;
    // Lines are "Psalms 1:N verse number N".
    const int third = 2 * 26;
    // Offset 0 has no line before it, so the text before is empty.
    QTest::newRow("line at the start") << line << 0 << "Psalms 1:1 verse number 1\n"
                                       << QString() << "Psalms 1:2 verse number 2\n";
    QTest::newRow("line inside the display's paragraph") << line << third + 4 << "Psalms 1:3 verse number 3\n"
                                                         << "Psalms 1:2 verse number 2\n"
                                                         << "Psalms 1:4 verse number 4\n";
    // 52 + 25 = 77 is the offset of the line end itself. It belongs to the line it closes, not to
    // the next one.
    QTest::newRow("paragraph inside the display's paragraph")
        << paragraph << third + 25 << "Psalms 1:3 verse number 3\n"
        << "Psalms 1:2 verse number 2\n"
        << "Psalms 1:4 verse number 4\n";
    // 7 * 26 = 182 is the first character of the eighth line, so the answer moves on exactly
    // there.
    QTest::newRow("paragraph across the display's paragraph end")
        << paragraph << 7 * 26 << "Psalms 1:8 verse number 8\n"
        << "Psalms 1:7 verse number 7\n"
        << "Psalms 1:9 verse number 9\n";
    // 52 + 11 = 63 is the "v" of "verse". The blanks between words are units of their own, so both
    // neighbours are a single blank.
    QTest::newRow("word") << word << third + 11 << "verse"
                          << " "
                          << " ";
}

void TestResultsBox::readerGetsOneResultLineAtATime()
{
    QFETCH(int, boundary);
    QFETCH(int, offset);
    QFETCH(QString, at);
    QFETCH(QString, before);
    QFETCH(QString, after);
    ResultsBox box;
    box.setResults(numberedLines(12));
    // Asking through QAccessible takes the same way that a screen reader's request takes,
    // including the lookup of the interface for the widget.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
    QVERIFY(accessible->state().readOnly && accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QString plain = numberedLines(12);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // The reader counts in displayed characters: each line end is one, as in the box's own
    // offsets. With CR LFs counted as two, each line would shift the reader one further from the
    // caret.
    QCOMPARE(text->characterCount(), int(plain.size()));
    QCOMPARE(text->text(0, text->characterCount()), plain);

    const auto type = QAccessible::TextBoundaryType(boundary);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(offset, type, &start, &end), at);
    // The returned offsets must name the same stretch as the returned text, with `end` just past
    // its last character.
    QCOMPARE(plain.mid(start, end - start), at);
    QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, type, &start, &end), after);
}

void TestResultsBox::keysMoveAndSelect_data()
{
    // "alpha beta" 0-10, its line end 10, "gamma delta" 11-22, line end 22, "epsilon" 23-30.
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("selected");
    QTest::newRow("right") << 0 << QStringList{"Right"} << 1 << "";
    QTest::newRow("shift right twice") << 0 << QStringList{"Shift+Right", "Shift+Right"} << 2 << "al";
    // The line end takes one step, as one character, from 10 to 11.
    QTest::newRow("right over the line end") << 10 << QStringList{"Right"} << 11 << "";
    QTest::newRow("shift right selects the line end") << 10 << QStringList{"Shift+Right"} << 11 << "\n";
    QTest::newRow("left at a line's start") << 11 << QStringList{"Left"} << 10 << "";
    QTest::newRow("left at the start") << 0 << QStringList{"Left"} << 0 << "";
    QTest::newRow("right at the end") << 30 << QStringList{"Right"} << 30 << "";
    // The caret goes on from its moving end: two steps to 2 with Shift, then one to 3 without, and
    // the selection is gone.
    QTest::newRow("a move without shift drops the selection")
        << 0 << QStringList{"Shift+Right", "Shift+Right", "Right"} << 3 << "";
    QTest::newRow("end") << 2 << QStringList{"End"} << 10 << "";
    QTest::newRow("shift home") << 5 << QStringList{"Shift+Home"} << 0 << "alpha";
    // Column 3 of the second line is 11 + 3 = 14.
    QTest::newRow("down keeps the column") << 3 << QStringList{"Down"} << 14 << "";
    QTest::newRow("down and up come back") << 3 << QStringList{"Down", "Up"} << 3 << "";
    // Offset 20 is column 9, and "epsilon" has only 7 characters, so Down stops at its end. Up
    // still returns to column 9: the wanted x survives the shorter line.
    QTest::newRow("down onto a shorter line and on") << 20 << QStringList{"Down", "Up"} << 20 << "";
    QTest::newRow("down on the last line") << 25 << QStringList{"Down"} << 25 << "";
    QTest::newRow("up on the first line") << 3 << QStringList{"Up"} << 3 << "";
    // From 3 to 14 are eleven characters: "ha beta", the line end and "gam".
    QTest::newRow("shift down") << 3 << QStringList{"Shift+Down"} << 14 << "ha beta\ngam";
    QTest::newRow("ctrl right") << 0 << QStringList{"Ctrl+Right"} << 6 << "";
    // A line end is a stop of its own: the first key goes from 6 to 10, the second over the line
    // end to 11.
    QTest::newRow("ctrl right to the line end and over it")
        << 6 << QStringList{"Ctrl+Right", "Ctrl+Right"} << 11 << "";
    QTest::newRow("ctrl left") << 8 << QStringList{"Ctrl+Left"} << 6 << "";
    QTest::newRow("ctrl left over the line end") << 11 << QStringList{"Ctrl+Left"} << 10 << "";
    // A word move goes to the start of the next word, so the blank after "gamma" is selected with
    // it.
    QTest::newRow("ctrl shift right") << 11 << QStringList{"Ctrl+Shift+Right"} << 17 << "gamma ";
    QTest::newRow("ctrl shift end") << 11 << QStringList{"Ctrl+Shift+End"} << 30 << "gamma delta\nepsilon";
    QTest::newRow("ctrl home") << 25 << QStringList{"Ctrl+Home"} << 0 << "";
    QTest::newRow("ctrl shift home") << 13 << QStringList{"Ctrl+Shift+Home"} << 0 << "alpha beta\nga";
    // The caret ends up at the end of the text, 30, wherever it stood before.
    QTest::newRow("select all") << 5 << QStringList{"Ctrl+A"} << 30 << "alpha beta\ngamma delta\nepsilon";
    // All three lines fit in the box, so a page reaches the last line and keeps the column: 23 + 3
    // = 26.
    QTest::newRow("page down to the last line") << 3 << QStringList{"PgDown"} << 26 << "";
    QTest::newRow("page down and up") << 3 << QStringList{"PgDown", "PgUp"} << 3 << "";
    QTest::newRow("shift page down") << 3 << QStringList{"Shift+PgDown"} << 26 << "ha beta\ngamma delta\neps";
    // When no row is left to turn to, the key goes to the very end, 30, and gives up the column.
    // Page Up does the same towards the start.
    QTest::newRow("page down on the last page goes to the end") << 25 << QStringList{"PgDown"} << 30 << "";
    QTest::newRow("page up on the first page goes to the start") << 3 << QStringList{"PgUp"} << 0 << "";
    QTest::newRow("shift page up on the first page") << 8 << QStringList{"Shift+PgUp"} << 0 << "alpha be";
    // The box is read-only but takes the focus and these keys, so neither the text nor the caret
    // may change. The test compares the whole text after every row for this reason.
    QTest::newRow("typing changes nothing") << 3 << QStringList{"x", "Backspace", "Del", "Return"} << 3 << "";
}

void TestResultsBox::keysMoveAndSelect()
{
    QFETCH(int, from);
    QFETCH(QStringList, keys);
    QFETCH(int, caret);
    QFETCH(QString, selected);
    const QString text = QStringLiteral("alpha beta\r\ngamma delta\r\nepsilon");
    ShownBox shown(text);
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    box.setCaretPosition(from);
    // The keys go through one after another, so a later key starts from the caret, selection and
    // wanted column that the earlier ones left.
    press(&box, keys);
    QCOMPARE(box.caretPosition(), caret);
    QCOMPARE(box.selectedText(), selected);
    QCOMPARE(box.results(), text);
}

void TestResultsBox::longLinesWrapIntoRows()
{
    // Words of four letters and a space: a narrow box wraps the first line into several rows.
    const QString first = QStringLiteral("abcd ").repeated(30) + QStringLiteral("end");
    ShownBox shown(first + QStringLiteral("\r\nshort\r\n"), QSize(200, 300));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    // The first line has 30 * 5 + 3 = 153 characters, too many for one row 200 pixels wide.
    const int rows = box.rowCount(0);
    QVERIFY2(rows >= 4, qPrintable(QString::number(rows)));
    QCOMPARE(box.rowCount(1), 1);
    // Each row starts at a word, and no row is wider than the box.
    const QRect secondRowStart = box.caretRect(box.lineStart(0));
    // Offset 153, the end of the long line, has to be lower on the screen than its first
    // character, which only a wrapped line gives.
    QVERIFY(box.caretRect(first.size()).bottom() > secondRowStart.bottom());
    for (int offset = 0; offset <= first.size(); ++offset)
        QVERIFY(box.caretRect(offset).right() < box.viewport()->width());

    // Down goes to the next row of the same line, at the same x; End ends the row, before its space.
    box.setCaretPosition(2);
    press(&box, {"Down"});
    const int below = box.caretPosition();
    QVERIFY(below > 2 && below < first.size());
    // Words repeat every five characters and rows start at words, so an offset modulo 5 is the
    // place within a word. Coming from offset 2, the caret must again stand before the third
    // letter.
    QCOMPARE(below % 5, 2);
    QCOMPARE(box.caretRect(below).left(), box.caretRect(2).left());
    press(&box, {"End"});
    // 4 is the place between the last letter and the blank. Past that blank lies the start of the
    // next row, so the caret would show a row lower.
    QCOMPARE(box.caretPosition() % 5, 4);
    QVERIFY(box.caretPosition() > below);
    press(&box, {"Home"});
    // The caret was two characters into its row, so the row starts at `below - 2`.
    QCOMPARE(box.caretPosition(), below - 2);
    press(&box, {"Up"});
    QCOMPARE(box.caretPosition(), 0);
    // From the last row of the long line, Down goes to the short line.
    box.setCaretPosition(int(first.size()) - 1);
    press(&box, {"Down"});
    // Down moves by rows: it leaves the long line only because the caret was on its last row, one
    // character before the end.
    QCOMPARE(box.lineAt(box.caretPosition()), 1);
}

void TestResultsBox::mouseSelects_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("selected");
    // Line 1 "Psalms 1:1 verse number 1" starts at 0; line 2 at 26.
    QTest::newRow("click") << "click" << 3 << 3 << "";
    // "Psalms " is 7 characters, and "1:1 verse" runs from 7 up to 16.
    QTest::newRow("drag within a line") << "drag" << 7 << 16 << "1:1 verse";
    // From 32 back to 23. The selected text reads forwards all the same, while the caret stays at
    // 23, the end that moved.
    QTest::newRow("drag backwards over a line end") << "drag" << 26 + 6 << 23 << " 1\nPsalms";
    // Runs from 11 to 36: 14 characters of the first line, its line end, and the 10 of "Psalms
    // 1:2".
    QTest::newRow("shift click extends") << "shift" << 11 << 26 + 10 << "verse number 1\nPsalms 1:2";
    QTest::newRow("double click selects a word") << "double" << 13 << 13 << "verse";
    QTest::newRow("a click inside the selection puts the caret")
        << "click in selection" << 26 + 3 << 26 + 3 << "";
    // Both ends grow to whole words: 13 goes back to 11, the start of "verse", and 28 on to 32,
    // the end of "Psalms".
    QTest::newRow("double click and drag selects words")
        << "double drag" << 13 << 26 + 2 << "verse number 1\nPsalms";
}

void TestResultsBox::mouseSelects()
{
    QFETCH(QString, how);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, selected);
    ShownBox shown(numberedLines(12));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QWidget* viewport = box.viewport();
    // Between two characters: the left edge of the character at the offset.
    auto pointAt = [&](int offset) { return box.caretRect(offset).center(); };
    if (how == "click in selection") {
        // The press below falls at 29, between the two ends.
        box.setSelection(26, 40);
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
        // The press alone keeps the selection, which a drag would carry away.
        QCOMPARE(box.selectionStart(), 26);
        QCOMPARE(box.selectionEnd(), 40);
        // The release comes without a move, so it was a click after all: now the selection goes
        // and the caret is put at 29.
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(to));
    } else if (how == "shift") {
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
        // The plain click before it sets the fixed end, and the click with Shift moves the other
        // end.
        QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(to));
    } else if (how.startsWith("double")) {
        QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
        if (how.endsWith("drag")) {
            // A move event built by hand states that the left button is held down, which makes it
            // a drag. Its own button is none, as a move neither presses nor releases one.
            QMouseEvent move(QEvent::MouseMove, pointAt(to), viewport->mapToGlobal(pointAt(to)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(to));
        }
    } else {
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(from));
        // For the row "click" this move goes nowhere, from 3 to 3, and must not begin a selection.
        QMouseEvent move(QEvent::MouseMove, pointAt(to), viewport->mapToGlobal(pointAt(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, pointAt(to));
    }
    QCOMPARE(box.selectedText(), selected);
    // In the remaining rows the caret need not be at `to`. Selecting by words, for one, carries
    // the end past it, from 28 to 32.
    if (how.startsWith("click") || how == "drag")
        QCOMPARE(box.caretPosition(), to);
    // Only platforms with a separate mouse selection, such as X11, have this second clipboard;
    // there a selection made with the mouse lands in it without a copy.
    if (QGuiApplication::clipboard()->supportsSelection() && !selected.isEmpty())
        QCOMPARE(QGuiApplication::clipboard()->text(QClipboard::Selection), selected);
}

void TestResultsBox::dragOutsideScrolls()
{
    ShownBox shown(numberedLines(300), QSize(400, 200));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QWidget* viewport = box.viewport();
    const QPoint start = box.caretRect(2).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    // 20 pixels below the visible area, with the button held.
    const QPoint below(start.x(), viewport->height() + 20);
    QMouseEvent move(QEvent::MouseMove, below, viewport->mapToGlobal(below), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // Only a single move was sent, so the box has to go on scrolling by itself while the pointer
    // rests outside. The macro keeps the event loop running until the eleventh line or a later one
    // is at the top.
    QTRY_VERIFY(box.topLine() > 10);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, below);
    const int top = box.topLine();
    // The selection follows the scrolling: its end has passed the start of the first line still in
    // view.
    QVERIFY(box.selectionEnd() > box.lineStart(top));
    QCOMPARE(box.selectionStart(), 2);
    // The selection stays as it was when the box scrolls on.
    const int end = box.selectionEnd();
    box.verticalScrollBar()->setValue(0);
    QCOMPARE(box.selectionStart(), 2);
    QCOMPARE(box.selectionEnd(), end);
    // Gives a scroll timer left running after the release the time to move the view away from the
    // top.
    QTest::qWait(120);
    QCOMPARE(box.topLine(), 0);
}

void TestResultsBox::copyKeysAndMenu()
{
    ShownBox shown(numberedLines(3));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    // The caller owns the menu it is given, hence the smart pointer.
    std::unique_ptr<QMenu> menu(box.createStandardContextMenu());
    QStringList names;
    for (QAction* action : menu->actions()) {
        // An action's text may carry its shortcut after a tab, which is cut off here. The sign
        // appended tells whether the action is enabled.
        if (!action->isSeparator())
            names << action->text().section(QLatin1Char('\t'), 0, 0) + (action->isEnabled() ? "+" : "-");
    }
    // Copy is off because nothing is selected yet. The order matters to the rest of the test,
    // which takes Copy as the first action and Select All as the last.
    QCOMPARE(names, (QStringList{"&Copy-", "Select All+"}));
    box.setSelection(0, 6);
    // A menu shows the state at the time it was made, so a new one is built after each change of
    // the selection.
    menu.reset(box.createStandardContextMenu());
    QVERIFY(menu->actions().constFirst()->isEnabled());
    for (const QString& key : {QStringLiteral("Ctrl+C"), QStringLiteral("Ctrl+Ins")}) {
        // Cleared for each key, or the second would pass on what the first had copied.
        QGuiApplication::clipboard()->clear();
        press(&box, {key});
        QCOMPARE(clipboardText(), QStringLiteral("Psalms"));
    }
    // Select All from the menu, then Copy from it.
    menu->actions().constLast()->trigger();
    QCOMPARE(box.selectionStart(), 0);
    QCOMPARE(box.selectionEnd(), box.displayedLength());
    menu.reset(box.createStandardContextMenu());
    menu->actions().constFirst()->trigger();
    // Copying everything gives the displayed text, with the helper evening out the line ends on
    // Windows.
    QCOMPARE(clipboardText(), box.displayedText());

    ResultsBox empty;
    menu.reset(empty.createStandardContextMenu());
    QVERIFY(!menu->actions().constLast()->isEnabled());
    // `empty` was declared after `menu` and is therefore destroyed first. The reset lets its menu
    // go while the box still exists.
    menu.reset();
}

void TestResultsBox::tabMovesTheFocusOn()
{
    QWidget window;
    // Qt's tab order follows the order in which the children are created: before, box, after.
    QLineEdit before(&window);
    ResultsBox box(&window);
    QLineEdit after(&window);
    box.setGeometry(0, 30, 300, 100);
    after.move(0, 140);
    box.setResults(numberedLines(3));
    window.show();
    window.activateWindow();
    // A widget gets the keyboard focus only in an active window, so being exposed is not enough
    // here.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box.setFocus();
    QVERIFY(box.hasFocus());
    // Tab has to leave the box, though a text widget could take it as a character to type.
    QTest::keyClick(&box, Qt::Key_Tab);
    QVERIFY(after.hasFocus());
    QTest::keyClick(&after, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(box.hasFocus());
    QTest::keyClick(&box, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(before.hasFocus());
    QCOMPARE(box.results(), numberedLines(3));
}

void TestResultsBox::caretShowsWhileFocused()
{
    ShownBox shown(numberedLines(3));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    // The caret is drawn only with the focus, and the focus needs an active window.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    box.setCaretPosition(box.lineStart(1) + 3);
    const QRect caret = box.caretRect(box.caretPosition());
    const QImage focused = box.viewport()->grab().toImage();
    box.clearFocus();
    const QImage unfocused = box.viewport()->grab().toImage();
    // Only the caret's pixels differ.
    bool differsAtCaret = false;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x) {
            if (focused.pixel(x, y) == unfocused.pixel(x, y))
                continue;
            // One pixel on either side of the caret's rectangle is allowed. Any difference further
            // away means that losing the focus repaints more than the caret.
            QVERIFY2(caret.adjusted(-1, 0, 1, 0).contains(x, y),
                     qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            differsAtCaret = true;
        }
    }
    // Without this the test would also pass if no caret were drawn at all.
    QVERIFY(differsAtCaret);
}

void TestResultsBox::endOfManyLinesIsShown()
{
    ShownBox shown(numberedLines(30000), QSize(400, 200));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    // The CR LF after the last result opens one more, empty, line.
    QCOMPARE(box.lineCount(), 30001);
    // Scroll bar steps are result lines.
    QScrollBar* bar = box.verticalScrollBar();
    // The range is the number of rows less those in view. With one row for each of the 30001
    // lines, the bounds allow between 2 and 20 rows in view.
    QVERIFY(bar->maximum() > 29980 && bar->maximum() < 30000);
    QVERIFY(bar->isVisible());
    press(&box, {"Ctrl+End"});
    QCOMPARE(box.caretPosition(), box.displayedLength());
    QCOMPARE(bar->value(), bar->maximum());
    // The last result line is wholly inside the box.
    const QRect lastLine = box.caretRect(box.lineStart(29999));
    QVERIFY(lastLine.top() >= 0);
    QVERIFY(box.caretRect(box.displayedLength()).bottom() < box.viewport()->height());
    press(&box, {"Ctrl+Home"});
    QCOMPARE(bar->value(), 0);
    QCOMPARE(box.topLine(), 0);
    // The scroll bar moves the view a result line a step.
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(box.topLine(), 1);
    // The view follows the caret down, a row at a time.
    box.setFocus();
    box.setCaretPosition(0);
    bar->setValue(0);
    // More steps than there are rows in view, so the view has to start moving on the way.
    for (int i = 0; i < 40; ++i)
        press(&box, {"Down"});
    QCOMPARE(box.lineAt(box.caretPosition()), 40);
    QVERIFY(box.caretRect(box.caretPosition()).bottom() < box.viewport()->height());
    QVERIFY(box.topLine() > 0);
}

void TestResultsBox::wheelScrollsByRows()
{
    // One long line of many rows, then short ones: the wheel turns rows, not whole lines.
    const QString text = QStringLiteral("abcd ").repeated(200) + QStringLiteral("\r\n") + numberedLines(50);
    ShownBox shown(text, QSize(200, 150));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    // Makes sure that the rows turned below all lie within the first line, so `topLine` must stay
    // 0 while `topRow` grows.
    QVERIFY(box.rowCount(0) > 6);
    const QPoint at = box.viewport()->rect().center();
    // An angle of -120 is one notch of a usual wheel, turned towards the user.
    QWheelEvent down(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &down);
    QCOMPARE(box.topLine(), 0);
    // One notch turns as many rows as the system's setting asks for, so the expected number is
    // read from Qt and not written out here.
    QCOMPARE(box.topRow(), QApplication::wheelScrollLines());
    QWheelEvent up(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                   Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &up);
    QCOMPARE(box.topRow(), 0);
    // Ctrl with Up or Down turns a row and the space bar a page, the caret staying where it is.
    box.setCaretPosition(1);
    press(&box, {"Ctrl+Down", "Ctrl+Down"});
    QCOMPARE(box.topRow(), 2);
    press(&box, {"Ctrl+Up"});
    QCOMPARE(box.topRow(), 1);
    // Whole rows that fit in the viewport, worked out from the font without asking the box.
    const int rows = box.viewport()->height() / box.fontMetrics().lineSpacing();
    press(&box, {"Space"});
    // The view started at row 1. The bound is a little loose, so a page may keep a row in common
    // with the one before.
    QVERIFY(box.topRow() >= rows - 1);
    press(&box, {"Shift+Space"});
    QCOMPARE(box.topRow(), 1);
    // Neither scrolling by keys nor Shift with the space bar may move the caret or start a
    // selection.
    QCOMPARE(box.caretPosition(), 1);
    QVERIFY(!box.hasSelection());
    // Ctrl and the wheel zoom, as in a read-only text box.
    const qreal points = box.font().pointSizeF();
    QWheelEvent zoom(at, box.viewport()->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(box.viewport(), &zoom);
    // One notch with Ctrl is one point, and the view does not scroll for it.
    QCOMPARE(box.font().pointSizeF(), points + 1);
}

void TestResultsBox::nonAsciiOffsetsAndCopy_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("Greek") << QStringLiteral("John 1:1 \u1F18\u03BD \u1F00\u03C1\u03C7\u1FC7 \u1F26\u03BD");
    // The vowel points are combining marks, so this line has more characters than places where the
    // caret can stop.
    QTest::newRow("Hebrew, right to left")
        << QStringLiteral("\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA "
                          "\u05D1\u05B8\u05BC\u05E8\u05B8\u05D0");
    // Both emoji take two UTF-16 units each, and the second is followed by a variation selector
    // that belongs to it.
    QTest::newRow("four-byte emoji") << QStringLiteral("Ps 1:1 \U0001F600 joy \U0001F54A\uFE0F dove");
}

void TestResultsBox::nonAsciiOffsetsAndCopy()
{
    QFETCH(QString, line);
    const QString text = QStringLiteral("Gen 1:1 first\r\n") + line + QStringLiteral("\r\nlast\r\n");
    ShownBox shown(text);
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QCOMPARE(box.results().toUtf8(), text.toUtf8());
    // "Gen 1:1 first" is 13 characters and its line end one more, so the second line starts at 14,
    // in UTF-16 units and not in bytes.
    QCOMPARE(box.lineStart(1), 14);
    QCOMPARE(box.lineEnd(1), 14 + int(line.size()));
    QCOMPARE(box.lineStart(2), 15 + int(line.size()));
    QCOMPARE(box.displayedText(box.lineStart(1), box.lineEnd(1)), line);
    // A triple click selects the line as it is, and it copies as it is.
    const QPoint at = box.caretRect(box.lineStart(1)).center() + QPoint(2, 0);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // Selected text is in reading order, also for the Hebrew line, whose characters run the other
    // way on the screen.
    QCOMPARE(box.selectedText(), line + QLatin1Char('\n'));
    box.copy();
    QCOMPARE(clipboardText(), line + QLatin1Char('\n'));
    // Keys step over whole characters: never between the halves of a surrogate pair.
    const bool rightToLeft = line.isRightToLeft();
    // The loop has no step of its own: each round goes on from where the key left the caret. The
    // check that `next` is greater than `offset` also keeps it from running for ever.
    for (int offset = box.lineStart(1); offset < box.lineEnd(1);) {
        box.setCaretPosition(offset);
        // Left and Right go by what is seen, so in a right-to-left line Left is the key that moves
        // forwards in the text.
        press(&box, {rightToLeft ? "Left" : "Right"});
        const int next = box.caretPosition();
        QVERIFY2(next > offset, qPrintable(QString::number(offset)));
        // At the end of the line this reads the line end, which exists because another line
        // follows, so the text is never empty.
        QVERIFY2(!box.displayedText(next, next + 1).at(0).isLowSurrogate(),
                 qPrintable(QString::number(next)));
        offset = next;
    }
}

void TestResultsBox::longLineIsLaidOutInPieces_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("no blank") << QString(100000, QLatin1Char('x'));
    // 9 * 11111 = 99999 characters, with a blank in reach of any place where a cut may fall.
    QTest::newRow("words") << QStringLiteral("abcd efg ").repeated(11111);
    // 100000 UTF-16 units in pairs: a cut at an odd offset would split a character.
    QTest::newRow("four-byte characters") << QStringLiteral("\U0001F600").repeated(50000);
    // Each letter carries two marks, so only one offset in three is a good place for a cut.
    QTest::newRow("marks") << QStringLiteral("a\u0301\u0302").repeated(30000);
    // The shortest line that goes over the length of one piece, and so must already have two.
    QTest::newRow("just over a piece") << QString(ResultsLayout::pieceLength + 1, QLatin1Char('y'));
}

// However long a line is, no layout holds more than a piece of it, and the pieces are the line.
void TestResultsBox::longLineIsLaidOutInPieces()
{
    QFETCH(QString, line);
    const ResultsText text = ResultsTextBuilder::index((line + QStringLiteral("\r\nnext")).toUtf8());
    ResultsLayout layout(text, 4);
    layout.setFont(QFont());
    layout.setWidth(400);
    // Font and width are set before the reset, and only then is the layout asked for anything.
    layout.reset();
    // The first segment of the second line is also the number of segments in the first one.
    const int pieces = layout.firstSegment(1);
    QVERIFY(pieces > 1);
    QCOMPARE(layout.segmentCount(), pieces + 1);
    QString joined;
    for (int segment = 0; segment < pieces; ++segment) {
        QCOMPARE(layout.lineOf(segment), 0);
        const QString piece = layout.piece(segment).text.text();
        // A piece may run over its nominal length by up to `cutSlack`, which leaves room to find a
        // good place for the cut.
        QVERIFY(piece.size() <= ResultsLayout::pieceLength + ResultsLayout::cutSlack);
        QVERIFY(!piece.isEmpty());
        // A piece that began with half a character or with a loose mark would be drawn wrongly, as
        // each piece is shaped on its own.
        QVERIFY(!piece.at(0).isLowSurrogate() && !piece.at(0).isMark());
        // Where the line has blanks, every piece but the last ends in one, so no word is cut in
        // two.
        if (line.contains(QLatin1Char(' ')) && segment > 0)
            QCOMPARE(joined.back(), QLatin1Char(' '));
        const int start = layout.segmentStart(segment);
        QCOMPARE(start, int(joined.size()));
        // An offset on the border belongs to the piece that starts there, not to the one that ends
        // there.
        QCOMPARE(layout.segmentAt(start), segment);
        QCOMPARE(layout.segmentAt(layout.segmentEnd(segment) - 1), segment);
        QCOMPARE(layout.endsLine(segment), segment + 1 == pieces);
        joined += piece;
    }
    QCOMPARE(joined, line);
    // The end of the line, where the caret can stand after its last character, counts as part of
    // the last piece, since no other piece starts there.
    QCOMPARE(layout.segmentAt(text.lineEnd(0)), pieces - 1);
    QCOMPARE(layout.lineOf(pieces), 1);
    QCOMPARE(layout.segmentAt(text.lineStart(1)), pieces);
    QCOMPARE(layout.piece(pieces).text.text(), QStringLiteral("next"));
}

namespace {

// Words of one to twelve letters, the same ones every run.
QString wordsOfManyLengths(int count)
{
    QString line;
    quint32 seed = 12345;
    for (int i = 0; i < count; ++i) {
        // A fixed seed and unsigned arithmetic, which wraps at 32 bits in the same way everywhere,
        // give the same words on each platform.
        seed = seed * 1103515245 + 12345;
        // The length is 1 + 0 to 11. The letter comes from a seed shifted right by 8, which leaves
        // 24 bits, so the conversion to int is never negative. A blank follows the last word too.
        line += QString(int(1 + (seed >> 16) % 12), QChar(u'a' + int(seed >> 8) % 26)) + QLatin1Char(' ');
    }
    return line;
}

// Where the rows of `line` start when it is laid out whole, `width` wide.
QList<int> wholeLineRowStarts(const QString& line, const QFont& font, qreal width)
{
    QTextLayout layout(line, font);
    QTextOption option;
    // These options have to be those of the box's own layout, or the two would break the same line
    // differently: at blanks, and inside a word only if it does not fit in a row.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(line.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout.setTextOption(option);
    QList<int> starts;
    layout.beginLayout();
    // `createLine` begins where the row before it ended, which is known only once that row has its
    // width. It gives an invalid row when the text is used up.
    for (QTextLine row = layout.createLine(); row.isValid(); row = layout.createLine()) {
        row.setLineWidth(width);
        starts << row.textStart();
    }
    layout.endLayout();
    return starts;
}

} // namespace

void TestResultsBox::longLineBreaksWhereAWholeLineWould_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qreal>("width");
    QTest::newRow("short words") << QStringLiteral("abcd efg ").repeated(3000) << qreal(400);
    QTest::newRow("words of many lengths") << wordsOfManyLengths(4000) << qreal(400);
    QTest::newRow("words of many lengths, wide") << wordsOfManyLengths(4000) << qreal(1500);
    QTest::newRow("no blank") << QString(20000, QLatin1Char('x')) << qreal(400);
    // 300 letters do not fit in 400 pixels, so rows break inside words, while the word that
    // follows still has to start where it would in the whole line.
    QTest::newRow("words longer than a row")
        << (QString(300, QLatin1Char('w')) + QLatin1Char(' ')).repeated(60) << qreal(400);
    QTest::newRow("right to left")
        << QStringLiteral("\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA ").repeated(900)
        << qreal(400);
}

// A long line is laid out in pieces, but its rows are those of the whole line laid out at once: no short
// row where a piece ends, no word alone on a row of its own.
void TestResultsBox::longLineBreaksWhereAWholeLineWould()
{
    QFETCH(QString, line);
    QFETCH(qreal, width);
    const ResultsText text = ResultsTextBuilder::index((line + QStringLiteral("\r\nnext")).toUtf8());
    const QFont font(QStringLiteral("DejaVu Sans"), 10);
    ResultsLayout layout(text, 4);
    layout.setFont(font);
    layout.setWidth(width);
    layout.reset();
    const int pieces = layout.firstSegment(1);
    // Several cuts have to be crossed: with a single piece the comparison would prove nothing.
    QVERIFY(pieces > 4);
    QList<int> starts;
    for (int segment = 0; segment < pieces; ++segment) {
        const QTextLayout& piece = layout.piece(segment).text;
        QVERIFY(piece.text().size() <= ResultsLayout::pieceLength + ResultsLayout::cutSlack);
        for (int row = 0; row < piece.lineCount(); ++row)
            starts << layout.segmentStart(segment) + piece.lineAt(row).textStart();
    }
    // Row starts within a piece were shifted by the start of that piece, so both lists count from
    // the start of the line. An extra row at a cut would show as an extra entry.
    QCOMPARE(starts, wholeLineRowStarts(line, font, width));
}

// Ctrl+Right and Ctrl+Left go from word to word of a long line as of a short one, wherever its pieces
// are cut; a word longer than a piece is one word.
void TestResultsBox::wordKeysCrossPiecesWithinAWord()
{
    const QString words = wordsOfManyLengths(1500);
    // "alpha " takes 0 to 5, the x's 6 to 5005 and "omega" starts at 5007, so the stops are 6,
    // 5007 and the line's end, 5012.
    const QString giant =
        QStringLiteral("alpha ") + QString(5000, QLatin1Char('x')) + QStringLiteral(" omega");
    for (const QString& line : {words, giant}) {
        ShownBox shown(line + QStringLiteral("\r\nnext"), QSize(400, 300));
        QVERIFY(shown.exposed());
        ResultsBox& box = shown.box;
        // The starts of the words, as Ctrl+Right stops at them, and the line's end.
        QList<int> wordStarts;
        // Starts at 1 because the caret is already at the word at 0. A word start is a letter just
        // after a blank.
        for (int at = 1; at < line.size(); ++at) {
            if (line.at(at - 1) == QLatin1Char(' ') && line.at(at) != QLatin1Char(' '))
                wordStarts << at;
        }
        wordStarts << int(line.size());
        box.setCaretPosition(0);
        QList<int> stops;
        for (int i = 0; i < wordStarts.size(); ++i) {
            press(&box, {"Ctrl+Right"});
            stops << box.caretPosition();
            // Stops at the first wrong place: one slip would shift all later stops, and the lists
            // then differ right where it happened.
            if (stops.last() != wordStarts.at(i))
                break;
        }
        QCOMPARE(stops, wordStarts);
        QList<int> back;
        // The last entry is the line's end, where the caret stands now, so the way back begins at
        // the entry before it. For the long word that gives 5007 and then 6.
        for (int i = int(wordStarts.size()) - 2; i >= 0; --i) {
            press(&box, {"Ctrl+Left"});
            back << box.caretPosition();
            if (back.last() != wordStarts.at(i))
                break;
        }
        QList<int> expected;
        for (int i = int(wordStarts.size()) - 2; i >= 0; --i)
            expected << wordStarts.at(i);
        QCOMPARE(back, expected);
    }
}

// A reader asking for the word at any offset of a word longer than a piece gets the whole word.
void TestResultsBox::readerFindsAWordAcrossPieces()
{
    const QString word(3000, QLatin1Char('x'));
    const QString line = QStringLiteral("alpha ") + word + QStringLiteral(" omega");
    ShownBox shown(line + QStringLiteral("\r\nnext"), QSize(400, 300));
    QVERIFY(shown.exposed());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&shown.box);
    QVERIFY(accessible && accessible->textInterface());
    QAccessibleTextInterface* text = accessible->textInterface();
    QList<int> offsets;
    // The word covers 6 up to 3006. Every seventh offset is a quick sample of the whole of it.
    for (int offset = 6; offset < 3006; offset += 7)
        offsets << offset;
    // Here each offset is tried, so a cut anywhere in this stretch is met from directly before and
    // directly after.
    for (int offset = 1900; offset < 2100; ++offset)
        offsets << offset;
    for (int offset : offsets) {
        int start = -1;
        int end = -1;
        const QString found = text->textAtOffset(offset, QAccessible::WordBoundary, &start, &end);
        // Both ends have to be those of the whole word. An answer made from one piece alone would
        // begin or end at a cut.
        QVERIFY2(start == 6 && end == 3006,
                 qPrintable(QStringLiteral("at %1: %2-%3").arg(offset).arg(start).arg(end)));
        QCOMPARE(found, word);
    }
    int start = -1;
    int end = -1;
    // The blank is at 3006 and "omega" starts at 3007, so 3008 lies inside the word after the long
    // one.
    QCOMPARE(text->textAtOffset(3008, QAccessible::WordBoundary, &start, &end), QStringLiteral("omega"));
}

namespace {

// Lines of x's of the given lengths in a monospaced font whose average character is as wide as each
// of its characters (DejaVu Sans Mono; not every monospaced font says so of itself), laid out 40.5
// characters wide: each wraps into as many rows as its length over 40.5, rounded up.
struct XLines {
    explicit XLines(const QList<int>& lengths)
    {
        // One byte for each x, and a CR LF after each length, which leaves an empty line at the
        // end: six lengths make seven lines.
        QByteArray utf8;
        for (int length : lengths)
            utf8 += QByteArray(length, 'x') + "\r\n";
        // `layout` was constructed with `text` while that was still empty. The text is filled in
        // here, and the reset below makes the layout take it up.
        text = ResultsTextBuilder::index(utf8);
        layout.setFont(font);
        // The half character keeps rounding in the font's measures from deciding whether 40
        // characters fit in a row.
        layout.setWidth(40.5 * QFontMetricsF(font).horizontalAdvance(QLatin1Char('x')));
        layout.reset();
    }
    bool evenlyWide() const
    {
        const QFontMetricsF metrics(font);
        // Half a percent is allowed. A font substituted for a missing one may fail this, and then
        // an estimate made from the average width need not match the real rows.
        return qAbs(metrics.averageCharWidth() / metrics.horizontalAdvance(QLatin1Char('x')) - 1) < 0.005;
    }
    // The order of the members counts: `text` has to exist before `layout`, which is constructed
    // from it, and is destroyed after it.
    QFont font{QStringLiteral("DejaVu Sans Mono"), 10};
    ResultsText text;
    ResultsLayout layout{text, 4};
};

} // namespace

// The scroll bar's range is known before anything is laid out; laying the rows out does not change it.
void TestResultsBox::rowsEstimatedBeforeLayoutAreTheRowsLaidOut()
{
    XLines lines({60, 100, 10, 41, 120, 79});
    if (!lines.evenlyWide())
        QSKIP("DejaVu Sans Mono (fonts-dejavu-core) is not installed");
    ResultsLayout& layout = lines.layout;
    const int segments = layout.segmentCount();
    QCOMPARE(segments, 7);
    // Asked before any `rowCount`, so it rests on estimates. The rows before the segment past the
    // last one are all the rows.
    const int estimated = layout.rowsBefore(segments);
    int laidOut = 0;
    for (int segment = 0; segment < segments; ++segment)
        laidOut += layout.rowCount(segment);
    // 60 characters take 2 rows of 40, 100 take 3, 10 take 1, 41 take 2, 120 take 3 and 79 take 2.
    // The empty last line still takes 1, which makes 14.
    QCOMPARE(laidOut, 2 + 3 + 1 + 2 + 3 + 2 + 1);
    QCOMPARE(estimated, laidOut);
    // Asked once more now that real counts have taken the place of the estimates: the total, and
    // with it the scroll bar's range, must not move.
    QCOMPARE(layout.rowsBefore(segments), laidOut);
}

// A far drag of the scroll bar goes to the row at the bar's value: the first row of a line where the
// rows before it end.
void TestResultsBox::everyRowIsFoundWhereItIsCounted()
{
    QList<int> lengths;
    // Lengths from 10 to 159, mixed so that neighbouring lines differ in their number of rows.
    for (int i = 0; i < 200; ++i)
        lengths << 10 + (i * 37) % 150;
    XLines lines(lengths);
    ResultsLayout& layout = lines.layout;
    // Half of them laid out, half estimated.
    for (int segment = 0; segment < layout.segmentCount(); segment += 2)
        layout.rowCount(segment);
    for (int segment = 0; segment < layout.segmentCount(); ++segment) {
        // Estimated and real counts are added up together here, and the two directions, segment to
        // row and row to segment, must agree on that mixture.
        const int before = layout.rowsBefore(segment);
        const int rows = layout.rowsBefore(segment + 1) - before;
        QVERIFY(rows >= 1);
        for (int row = 0; row < rows; ++row) {
            int rowInSegment = -1;
            QCOMPARE(layout.segmentAtRow(before + row, &rowInSegment), segment);
            QCOMPARE(rowInSegment, row);
        }
    }
    int rowInSegment = -1;
    const int last = layout.segmentCount() - 1;
    // A row past the end gives the last segment instead of failing. That one is the empty line
    // with its single row, so the row within it is 0.
    QCOMPARE(layout.segmentAtRow(layout.rowsBefore(last + 1) + 5, &rowInSegment), last);
    QCOMPARE(rowInSegment, 0);
}

// A line of a million characters without a blank: shown, walked to its end, selected and copied whole.
void TestResultsBox::longLineIsShownAndCopiedWhole()
{
    const QString line = QString(1000000, QLatin1Char('x'));
    ShownBox shown(line + QStringLiteral("\r\nnext"));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QCOMPARE(box.lineEnd(0), 1000000);
    QScrollBar* bar = box.verticalScrollBar();
    // A row of x's is under a hundred characters wide here: over ten thousand rows.
    QVERIFY2(bar->maximum() > 10000, qPrintable(QString::number(bar->maximum())));
    press(&box, {"Ctrl+End"});
    QCOMPARE(box.caretPosition(), box.displayedLength());
    QVERIFY(box.viewport()->rect().contains(box.caretRect(box.caretPosition())));
    QCOMPARE(bar->value(), bar->maximum());
    // Half way down the bar is about half way through the line.
    bar->setValue(bar->maximum() / 2);
    // Nearly all rows belong to the first line, so its middle is still in the same line.
    QCOMPARE(box.topLine(), 0);
    const int shownAtTop = box.offsetAt(QPoint(10, 10));
    // The bounds are wide, because the position may rest on estimated rows, but an answer near
    // either end of the line is refused.
    QVERIFY2(shownAtTop > 300000 && shownAtTop < 700000, qPrintable(QString::number(shownAtTop)));
    press(&box, {"Ctrl+Home"});
    QCOMPARE(bar->value(), 0);
    press(&box, {"Ctrl+A"});
    QCOMPARE(box.selectedText(), line + QStringLiteral("\nnext"));
    QGuiApplication::clipboard()->clear();
    box.copy();
    // The five extra characters are the line end and "next".
    QCOMPARE(clipboardText().size(), line.size() + 5);
    QCOMPARE(box.results(), line + QStringLiteral("\r\nnext"));
}

// The scroll bar counts screen rows: a line taller than the box is scrolled through a row a step.
void TestResultsBox::scrollBarMovesThroughATallLine()
{
    const QString tall = QStringLiteral("word ").repeated(5183);
    ShownBox shown(tall + QStringLiteral("\r\n") + numberedLines(13), QSize(400, 200));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QScrollBar* bar = box.verticalScrollBar();
    // 5183 words of 5 characters make a line far taller than the box, so single steps cannot get
    // out of it.
    QVERIFY2(bar->maximum() > 100, qPrintable(QString::number(bar->maximum())));
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(box.topLine(), 0);
    // Were a step a whole line, the first one would jump over this line and the rest of it could
    // not be reached.
    QCOMPARE(box.topRow(), 1);
    QCOMPARE(bar->value(), 1);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    QCOMPARE(box.topRow(), 2);
    bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
    QCOMPARE(box.topRow(), 1);
    // Dragged to a row: that row is at the top.
    bar->setValue(10);
    QCOMPARE(box.topLine(), 0);
    QCOMPARE(box.topRow(), 10);
    QVERIFY(box.offsetAt(QPoint(10, 5)) > 0);
    // Dragged to the end: the last line shows.
    bar->setValue(bar->maximum());
    // The end of the text must be in view, not merely the start of the last line.
    QVERIFY(box.viewport()->rect().contains(box.caretRect(box.displayedLength())));
}

// A click in the trough turns the rows the box shows, as Page Down and the space bar do.
void TestResultsBox::troughTurnsThePageThatPageDownTurns()
{
    const QString text = QStringLiteral("abcd ").repeated(100) + QStringLiteral("\r\n") + numberedLines(300);
    ShownBox shown(text, QSize(400, 200));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QScrollBar* bar = box.verticalScrollBar();
    int whole = 0;
    // Counts the rows that are wholly in view. `offset` goes in as a place in a row and comes back
    // as its end, where the following row starts; a row cut off by the lower edge ends the count.
    for (int offset = 0; box.caretRect(offset).bottom() < box.viewport()->height(); ++whole) {
        int start = 0;
        box.rowAround(offset, &start, &offset);
    }
    QCOMPARE(bar->pageStep(), whole);
    for (int page = 1; page <= 3; ++page) {
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        const int line = box.topLine();
        const int row = box.topRow();
        // Back to the top, then the same number of pages with the space bar. The view ends where
        // the trough had left it, so the next round turns one page more from there.
        bar->setValue(0);
        for (int i = 0; i < page; ++i)
            press(&box, {"Space"});
        QCOMPARE(box.topLine(), line);
        QCOMPARE(box.topRow(), row);
        // The first page moves the view by exactly the rows that were wholly in view: none is
        // skipped and none shown twice.
        if (page == 1)
            QCOMPARE(bar->value(), whole);
    }
}

// Each line is aligned to the side it reads from: every row of a wrapped right-to-left line starts at
// the right edge.
void TestResultsBox::linesAlignToTheirDirection()
{
    const QString hebrew =
        QStringLiteral("\u05D1\u05B0\u05BC\u05E8\u05B5\u05D0\u05E9\u05B4\u05C1\u05D9\u05EA ").repeated(40);
    const QString latin = QStringLiteral("Gen 1:1 in the beginning ").repeated(20);
    ShownBox shown(hebrew + QStringLiteral("\r\n") + latin, QSize(400, 400));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    QVERIFY(box.rowCount(0) > 2);
    QVERIFY(box.rowCount(1) > 2);
    const int width = box.viewport()->width();
    for (int line : {0, 1}) {
        for (int offset = box.lineStart(line); offset < box.lineEnd(line);) {
            // `offset` is at the start of a row each time, so this is the side from which the row
            // is read. A few pixels are allowed for the margin.
            const int x = box.caretRect(offset).x();
            if (line == 0)
                QVERIFY2(x >= width - 8 && x <= width,
                         qPrintable(QStringLiteral("%1 of %2").arg(x).arg(width)));
            else
                QVERIFY2(x <= 6, qPrintable(QString::number(x)));
            int start = 0;
            // Moves on to the next row of the same line, so the wrapped rows are checked as well
            // as the first one.
            box.rowAround(offset, &start, &offset);
        }
    }
}

// The Menu key (and Shift+F10) opens the menu at the caret, not in the middle of the box.
void TestResultsBox::keyboardMenuOpensAtTheCaret()
{
    ShownBox shown(numberedLines(12), QSize(600, 300));
    QVERIFY(shown.exposed());
    ResultsBox& box = shown.box;
    box.setCaretPosition(box.lineStart(1) + 4);
    const QRect caret = box.caretRect(box.caretPosition());
    // Just under the caret, so the menu does not cover the line it belongs to.
    const QPoint expected = box.viewport()->mapToGlobal(QPoint(caret.left(), caret.bottom() + 1));
    // A keyboard menu event (as a platform makes of the Menu key), the Menu key itself, Shift+F10.
    for (const QString& how :
         {QStringLiteral("menu event"), QStringLiteral("Menu"), QStringLiteral("Shift+F10")}) {
        if (how == QLatin1String("menu event")) {
            // The event gives the middle of the box as its position, on purpose: for a keyboard
            // menu the box has to put the caret's place in its stead.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, box.rect().center(),
                                   box.mapToGlobal(box.rect().center()));
            QApplication::sendEvent(&box, &menu);
        } else {
            press(&box, {how});
        }
        QMenu* menu = nullptr;
        // The popup may come only after the event loop has run, so the test waits for it.
        QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr);
        // Up to 4 pixels in all, across and down together, are left for the window system's
        // placing.
        QVERIFY2((menu->pos() - expected).manhattanLength() <= 4,
                 qPrintable(QStringLiteral("%1: %2,%3 for %4,%5")
                                .arg(how)
                                .arg(menu->pos().x())
                                .arg(menu->pos().y())
                                .arg(expected.x())
                                .arg(expected.y())));
        menu->close();
        // The popup has to be gone before the next round, which would otherwise find this menu and
        // take it for its own.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }
}

void TestResultsBox::copyUsesTheSystemLineEnds()
{
    ResultsBox box;
    // One CR LF and one bare LF: a copy has to bring both to the same line end.
    box.setResults(QStringLiteral("a\r\nb\nc"));
    box.selectAll();
    // The selection itself uses LF on each platform; only the way to the clipboard changes it.
    QCOMPARE(box.selectedText(), QStringLiteral("a\nb\nc"));
#ifdef Q_OS_WIN
    const QString expected = QStringLiteral("a\r\nb\r\nc");
#else
    const QString expected = QStringLiteral("a\nb\nc");
#endif
    QCOMPARE(box.copiedText(), expected);
    QGuiApplication::clipboard()->clear();
    press(&box, {"Ctrl+C"});
    // Read straight from the clipboard, since `clipboardText` would turn the CR LFs into LFs and
    // hide what is being tested.
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
}

void TestResultsBox::listenerNamesCoverTheirEvents_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("covered");
    const QString insert = QStringLiteral("Object:TextChanged:Insert");
    QTest::newRow("the same name") << insert << insert << true;
    // A registered name with fewer parts stands for everything below it.
    QTest::newRow("its category") << "Object:TextChanged" << insert << true;
    QTest::newRow("every object event") << "Object:" << insert << true;
    QTest::newRow("every event") << "" << insert << true;
    // Upper and lower case and the dash make no difference when names are compared.
    QTest::newRow("a reader library's spelling") << "object:text-changed" << insert << true;
    // A registered name may also be longer than the event's own: the extra detail does not keep
    // the event away.
    QTest::newRow("a detail of it") << "Object:TextChanged:Insert:system" << insert << true;
    QTest::newRow("another detail") << "Object:TextChanged:Delete" << insert << false;
    // Parts between the colons are compared whole, so "Text" does not cover "TextChanged".
    QTest::newRow("a name that only begins the same") << "Object:Text" << insert << false;
    QTest::newRow("another category") << "Object:TextCaretMoved" << insert << false;
    QTest::newRow("another kind") << "Focus:" << insert << false;
}

// Who receives an event, by the name a reader registered.
void TestResultsBox::listenerNamesCoverTheirEvents()
{
    QFETCH(QString, registered);
    QFETCH(QString, event);
    QFETCH(bool, covered);
    // Matching depends on the two names alone, so no box and no registered listener is needed.
    QCOMPARE(AccessibilityListeners::covers(registered, event), covered);
}

QTEST_MAIN(TestResultsBox)
#include "tst_resultsbox.moc"
