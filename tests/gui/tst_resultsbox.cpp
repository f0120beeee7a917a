#include "platform/widgets/ResultsBox.h"

#include <QAccessible>
#include <QAccessibleTextInterface>

#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocumentFragment>
#include <QtTest>

namespace {

QString numberedLines(int count)
{
    QString text;
    for (int i = 1; i <= count; ++i)
        text += QStringLiteral("Psalms 1:%1 verse number %1\r\n").arg(i);
    return text;
}

} // namespace

class TestResultsBox : public QObject {
    Q_OBJECT
private slots:
    void display_data();
    void display();
    void keepsTheExactTextAndShowsItsLines();
    void givesBackTheExactText_data();
    void givesBackTheExactText();
    void copiedSelectionHasPlainLineBreaks();
    void tripleClickSelectsOneResultLine();
    void showsWhatAPlainAssignmentShows();
    void readerGetsOneResultLineAtATime_data();
    void readerGetsOneResultLineAtATime();
};

void TestResultsBox::display_data()
{
    const QChar ls(QChar::LineSeparator);
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("CR LF") << "a\r\nb\r\n" << QString("a") + ls + "b" + ls;
    QTest::newRow("bare CR and LF inside a line") << "a\rb\nc\r\n" << QString("a") + ls + "b" + ls + "c" + ls;
    QTest::newRow("CR LF CR") << "a\r\n\rb" << QString("a") + ls + ls + "b";
    QString eight;
    for (int i = 0; i < 7; ++i)
        eight += QStringLiteral("x") + ls;
    QTest::newRow("every eighth ends a paragraph") << QString("x\r\n").repeated(9) << eight + "x\nx" + ls;
}

void TestResultsBox::display()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ResultsBox::displayTextOf(text), shown);
}

void TestResultsBox::keepsTheExactTextAndShowsItsLines()
{
    ResultsBox box;
    const QString text = numberedLines(20);
    box.setResults(text);
    QCOMPARE(box.results(), text);
    QVERIFY(box.isReadOnly());
    QCOMPARE(box.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QString plain = text;
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(box.toPlainText(), plain);
    box.setResults(QString());
    QCOMPARE(box.results(), QString());
    QCOMPARE(box.toPlainText(), QString());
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
    QTest::newRow("line and paragraph separators") << QStringLiteral("a\u2028b\u2029c\r\n");
    QTest::newRow("frame marks") << QStringLiteral("a\uFDD0b\uFDD1c\r\n");
    QTest::newRow("no-break space, tab, non-ASCII")
        << QStringLiteral("\u1F08\u03C9\u00A0\u0430\tb\r\n\U0001D11E\r\n");
    QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\r\n");
}

void TestResultsBox::givesBackTheExactText()
{
    QFETCH(QString, text);
    ResultsBox box;
    box.setResults(QStringLiteral("earlier\r\n"));
    box.setResults(text);
    QCOMPARE(box.results(), text);
    QCOMPARE(box.results().toUtf8(), text.toUtf8());
}

void TestResultsBox::copiedSelectionHasPlainLineBreaks()
{
    ResultsBox box;
    box.setResults(numberedLines(12));
    box.selectAll();
    const QString copied = box.textCursor().selection().toPlainText();
    QVERIFY(!copied.contains(QChar(QChar::LineSeparator)));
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
    // The third line sits inside the first paragraph of the display.
    const QTextLayout* layout = box.document()->firstBlock().layout();
    QVERIFY(layout && layout->lineCount() >= 3);
    const QPoint at = box.viewport()->mapFromParent(box.contentsRect().topLeft()) +
                      QPoint(20, int(layout->lineAt(2).y() + layout->lineAt(2).height() / 2) + 4);
    QTest::mouseDClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QString selected = box.textCursor().selection().toPlainText();
    QCOMPARE(selected, QStringLiteral("Psalms 1:3 verse number 3\n"));
}

void TestResultsBox::showsWhatAPlainAssignmentShows()
{
    // The box builds its document apart and swaps it in; it must look as one assigned in place does.
    ResultsBox built;
    ResultsBox assigned;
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
    QVERIFY(built.verticalScrollBar()->value() > 0);
    built.setResults(text);
    assigned.setPlainText(ResultsBox::displayTextOf(text));
    QCOMPARE(built.document()->blockCount(), assigned.document()->blockCount());
    const QImage builtImage = built.grab().toImage();
    const QImage assignedImage = assigned.grab().toImage();
    QCOMPARE(builtImage, assignedImage);
    QCOMPARE(built.verticalScrollBar()->maximum(), assigned.verticalScrollBar()->maximum());
}

void TestResultsBox::readerGetsOneResultLineAtATime_data()
{
    QTest::addColumn<int>("boundary");
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("at");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    const int line = QAccessible::LineBoundary;
    const int paragraph = QAccessible::ParagraphBoundary;
    const int word = QAccessible::WordBoundary;
    // Lines are "Psalms 1:N verse number N"; the first eight share one paragraph of the display.
    const int third = 2 * 26;
    QTest::newRow("line at the start") << line << 0 << "Psalms 1:1 verse number 1\n"
                                       << QString() << "Psalms 1:2 verse number 2\n";
    QTest::newRow("line inside the display's paragraph") << line << third + 4 << "Psalms 1:3 verse number 3\n"
                                                         << "Psalms 1:2 verse number 2\n"
                                                         << "Psalms 1:4 verse number 4\n";
    QTest::newRow("paragraph inside the display's paragraph")
        << paragraph << third + 25 << "Psalms 1:3 verse number 3\n"
        << "Psalms 1:2 verse number 2\n"
        << "Psalms 1:4 verse number 4\n";
    QTest::newRow("paragraph across the display's paragraph end")
        << paragraph << 7 * 26 << "Psalms 1:8 verse number 8\n"
        << "Psalms 1:7 verse number 7\n"
        << "Psalms 1:9 verse number 9\n";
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
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&box);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Results"));
    QVERIFY(accessible->state().readOnly && accessible->state().multiLine);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QString plain = numberedLines(12);
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(text->characterCount(), int(plain.size()));
    QCOMPARE(text->text(0, text->characterCount()), plain);

    const auto type = QAccessible::TextBoundaryType(boundary);
    int start = -1;
    int end = -1;
    QCOMPARE(text->textAtOffset(offset, type, &start, &end), at);
    QCOMPARE(plain.mid(start, end - start), at);
    QCOMPARE(text->textBeforeOffset(offset, type, &start, &end), before);
    QCOMPARE(text->textAfterOffset(offset, type, &start, &end), after);
}

QTEST_MAIN(TestResultsBox)
#include "tst_resultsbox.moc"
