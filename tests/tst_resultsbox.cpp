/*
 * Checks how text with CR LF, CR or LF line ends becomes displayed lines, and what a selection
 * gives back. The conversion is tested alone through a table; the widget tests fill a box with
 * setResults and read it through results(), toPlainText() and the text cursor. Lines are shown
 * separated by U+2028, with a paragraph end after the eighth, so the selection tests use twelve
 * lines to have both kinds of break.
 */
#include "platform/ResultsBox.h"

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
    void copiedSelectionHasPlainLineBreaks();
    void tripleClickSelectsOneResultLine();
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
    // Of the nine lines, seven end in U+2028, the eighth in the newline that ends the paragraph,
    // and the ninth in U+2028 again.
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
    // Qt gives U+2028 back as a newline here, so the display's own separators do not show.
    QCOMPARE(box.toPlainText(), plain);
    box.setResults(QString());
    QCOMPARE(box.results(), QString());
    QCOMPARE(box.toPlainText(), QString());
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
    // A press at the same place right after a double click makes a triple click. It must take one
    // line, not the paragraph around it.
    QTest::mousePress(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(box.viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QString selected = box.textCursor().selection().toPlainText();
    QCOMPARE(selected, QStringLiteral("Psalms 1:3 verse number 3\n"));
}

QTEST_MAIN(TestResultsBox)
#include "tst_resultsbox.moc"
