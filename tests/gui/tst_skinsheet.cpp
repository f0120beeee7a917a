#include "platform/core/SkinSheet.h"

#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

// The skin control's check of a style sheet. Where a row says what Qt makes of the sheet, a widget
// wearing it shows that Qt's own parser agrees: it reads the sheets the check passes, and drops
// (with a warning) the ones the check refuses, except where the check is deliberately stricter.
enum class Qt_ { Reads, Drops, Lenient };
Q_DECLARE_METATYPE(Qt_)

class TestSkinSheet : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void sampleSkinPasses();
    void qtSetsTheRefusedProperties_data();
    void qtSetsTheRefusedProperties();
};

void TestSkinSheet::check_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("problem"); // empty: the sheet passes
    QTest::addColumn<Qt_>("qt");

    QTest::newRow("one rule") << "QWidget { color: red; }"
                              << "" << Qt_::Reads;
    QTest::newRow("selectors of every kind") << "QGroupBox#Frame1 > QRadioButton:!checked:hover, "
                                                ".QPushButton[flat=\"true\"], * QComboBox::drop-down,"
                                                " QLineEdit[readOnly=true] ~ QLabel + QLabel { border: none }"
                                             << "" << Qt_::Reads;
    QTest::newRow("values with functions, strings and comments")
        << "QWidget {\n  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff, stop:1 rgb(1, 2, "
           "3));\n"
           "  /* the; braces {} in a comment */ font-family: \"Liberation Sans\"; image: url(a;b.png);;\n}"
        << "" << Qt_::Reads;
    QTest::newRow("empty block, no final semicolon") << "QLabel {} QLabel { color: palette(text) }"
                                                     << "" << Qt_::Reads;
    QTest::newRow("escape in a name") << "QWidget#a\\:b { color: blue; }"
                                      << "" << Qt_::Reads;

    QTest::newRow("nothing but a comment") << "/* empty */"
                                           << "it holds no style rules" << Qt_::Lenient;
    QTest::newRow("name past ASCII") << "QWidget#Überschrift { color: blue; }"
                                     << "line 1: an object name expected, found 'Ü'" << Qt_::Drops;
    QTest::newRow("brace never closed") << "QWidget {\n color: red;"
                                        << "line 1: '{' is not closed" << Qt_::Drops;
    QTest::newRow("closing brace alone") << "QWidget { color: red; }\n}"
                                         << "line 2: '}' without a matching '{'" << Qt_::Drops;
    QTest::newRow("parenthesis never closed") << "QWidget { color: rgb(1, 2, 3; }"
                                              << "line 1: '(' is not closed before '}'" << Qt_::Drops;
    QTest::newRow("quote on two lines") << "QLabel { font-family: \"Liberation\nSans\"; }"
                                        << "line 1: a quoted text is not closed on its line" << Qt_::Drops;
    QTest::newRow("quote never closed") << "QWidget { font-family: \"Arial; }"
                                        << "line 1: a quoted text is not closed" << Qt_::Drops;
    QTest::newRow("no selector before block") << "{ color: red; }"
                                              << "line 1: a selector expected, found '{'" << Qt_::Drops;
    QTest::newRow("state with arguments") << "QLabel:hover( { color: red; }"
                                          << "line 1: states with arguments are not supported" << Qt_::Drops;
    // Qt reads these, or part of them, and drops the rest without a word; the skin is refused instead.
    QTest::newRow("comment never closed") << "QWidget { color: red; }\n/* note"
                                          << "line 2: a comment is not closed" << Qt_::Lenient;
    QTest::newRow("dangling comma") << "QLabel, { color: red; }"
                                    << "line 1: a selector expected, found '{'" << Qt_::Lenient;
    QTest::newRow("text after the last rule")
        << "QLabel { color: red; } garbage"
        << "line 1: '{' expected after a selector, found the end of the file" << Qt_::Lenient;
    QTest::newRow("declarations without selector")
        << "color: red;"
        << "line 1: a state name expected, found ' '" << Qt_::Lenient;
    QTest::newRow("missing colon") << "QLabel {\n  color red;\n}"
                                   << "line 2: ':' expected after a property name, found 'r'" << Qt_::Lenient;
    QTest::newRow("missing value") << "QLabel { color: ; }"
                                   << "line 1: \"color\" has no value" << Qt_::Lenient;
    QTest::newRow("nested block") << "QLabel { QLabel { color: red; } }"
                                  << "line 1: ':' expected after a property name, found '{'" << Qt_::Lenient;
    QTest::newRow("at-rule") << "@media screen { QLabel { color: red; } }"
                             << "line 1: at-rules such as \"@media\" are not supported" << Qt_::Lenient;
    // Qt reads these and sets the controls' properties: a skin would change how the window behaves.
    QTest::newRow("property set by a skin")
        << "QLineEdit#Text2 { qproperty-maxLength: 3; }"
        << "line 1: \"qproperty-maxLength\" sets a property of the control; a skin changes the look only"
        << Qt_::Lenient;
    QTest::newRow("property in capitals on a later line")
        << "QPlainTextEdit {\n  color: black;\n  QPROPERTY-readOnly: false;\n}"
        << "line 3: \"QPROPERTY-readOnly\" sets a property of the control; a skin changes the look only"
        << Qt_::Lenient;
    QTest::newRow("property name with an escape")
        << "QLineEdit { q\\property-maxLength: 3 }"
        << "line 1: \"qproperty-maxLength\" sets a property of the control; a skin changes the look only"
        << Qt_::Lenient;
    QTest::newRow("control characters")
        << QString::fromLatin1("\x01\x02 { }") << "line 1: a selector expected, found '\x01'" << Qt_::Lenient;
}

void TestSkinSheet::check()
{
    QFETCH(QString, sheet);
    QFETCH(QString, problem);
    QFETCH(Qt_, qt);

    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()), problem);

    const QRegularExpression dropped(QStringLiteral("^Could not parse stylesheet"));
    if (qt == Qt_::Reads)
        QTest::failOnWarning(dropped);
    else if (qt == Qt_::Drops)
        QTest::ignoreMessage(QtWarningMsg, dropped);
    QWidget widget;
    widget.setStyleSheet(sheet);
    widget.ensurePolished();
}

void TestSkinSheet::sampleSkinPasses()
{
    QFile file(QFINDTESTDATA("../../skins/parchment.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(file.readAll());
    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()), QString());
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Could not parse")));
    QWidget widget;
    widget.setStyleSheet(sheet);
    widget.ensurePolished();
}

// What the property rows above would do if a skin were let through: Qt sets the property.
void TestSkinSheet::qtSetsTheRefusedProperties_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("plain") << "QLineEdit { qproperty-maxLength: 3; }";
    QTest::newRow("capitals") << "QLineEdit { QPROPERTY-maxLength: 3; }";
    QTest::newRow("escape") << "QLineEdit { q\\property-maxLength: 3 }";
}

void TestSkinSheet::qtSetsTheRefusedProperties()
{
    QFETCH(QString, sheet);
    QVERIFY(SkinSheet::problemIn(sheet).has_value());
    QLineEdit edit;
    edit.setStyleSheet(sheet);
    edit.ensurePolished();
    QCOMPARE(edit.maxLength(), 3);
}

QTEST_MAIN(TestSkinSheet)
#include "tst_skinsheet.moc"
