// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/core/SkinSheet.h"

#include <QFile>
#include <QLineEdit>
#include <QWidget>
#include <QtTest>

// The skin control's check of a style sheet. Where a row says what Qt makes of the sheet, a widget
// wearing it shows that Qt's own parser agrees: it reads the sheets the check passes, and drops
// (with a warning) the ones the check refuses, except where the check is deliberately stricter.
enum class Qt_ { Reads, Drops, Lenient };
// Lets the enum travel as a column of a test table, where values are stored by their registered
// type.
Q_DECLARE_METATYPE(Qt_)

class TestSkinSheet : public QObject {
    Q_OBJECT
private slots:
    void check_data();
    void check();
    void sampleSkinPasses();
    void qtSetsTheRefusedProperties_data();
    void qtSetsTheRefusedProperties();
    void escapesQtDoesNotDecode_data();
    void escapesQtDoesNotDecode();
    void filesNamed_data();
    void filesNamed();
};

// The last column sets what is asked of Qt: Reads allows no parse warning, Drops requires one, and
// Lenient looks at neither because the check alone refuses the sheet.
void TestSkinSheet::check_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("problem"); // empty: the sheet passes
    QTest::addColumn<Qt_>("qt");

    QTest::newRow("one rule") << "QWidget { color: red; }"
                              << "" << Qt_::Reads;
    // Covers the child, descendant, sibling and adjacent combinators, a negated state, a class
    // selector, attributes with and without quotes, and a subcontrol.
    QTest::newRow("selectors of every kind") << "QGroupBox#Frame1 > QRadioButton:!checked:hover, "
                                                ".QPushButton[flat=\"true\"], * QComboBox::drop-down,"
                                                " QLineEdit[readOnly=true] ~ QLabel + QLabel { border: none }"
                                             << "" << Qt_::Reads;
    // The semicolon and braces in the comment and the semicolon inside url() must not end
    // anything, and the doubled semicolon is an empty declaration.
    QTest::newRow("values with functions, strings and comments")
        << "QWidget {\n  background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fff, stop:1 rgb(1, 2, "
           "3));\n"
           "  /* the; braces {} in a comment */ font-family: \"Liberation Sans\"; image: url(a;b.png);;\n}"
        << "" << Qt_::Reads;
    QTest::newRow("empty block, no final semicolon") << "QLabel {} QLabel { color: palette(text) }"
                                                     << "" << Qt_::Reads;
    // The sheet reads a\:b, where the backslash makes the colon part of the name. Without it, b
    // would be taken for a state.
    QTest::newRow("escape in a name") << "QWidget#a\\:b { color: blue; }"
                                      << "" << Qt_::Reads;

    // The only message here without a line number, as there is no place in the text to point to.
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
    // This message ends with "on its line" because a line break cut the text off; in the next row
    // the text runs on to the end of the sheet.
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
    // Read as a selector "color" followed by a state, so what is missed is the state's name right
    // after the colon.
    QTest::newRow("declarations without selector")
        << "color: red;"
        << "line 1: a state name expected, found ' '" << Qt_::Lenient;
    // The space after "color" is skipped, which is why the character found is the 'r' of "red".
    QTest::newRow("missing colon") << "QLabel {\n  color red;\n}"
                                   << "line 2: ':' expected after a property name, found 'r'" << Qt_::Lenient;
    QTest::newRow("missing value") << "QLabel { color: ; }"
                                   << "line 1: \"color\" has no value" << Qt_::Lenient;
    // Inside a block a name can only be a property, so the inner "QLabel" is taken for one and its
    // colon is missed.
    QTest::newRow("nested block") << "QLabel { QLabel { color: red; } }"
                                  << "line 1: ':' expected after a property name, found '{'" << Qt_::Lenient;
    QTest::newRow("at-rule") << "@media screen { QLabel { color: red; } }"
                             << "line 1: at-rules such as \"@media\" are not supported" << Qt_::Lenient;
    // Qt reads these and sets the controls' properties: a skin would change how the window behaves.
    QTest::newRow("property set by a skin")
        << "QLineEdit#Text2 { qproperty-maxLength: 3; }"
        << "line 1: \"qproperty-maxLength\" sets a property of the control; a skin changes the look only"
        << Qt_::Lenient;
    // The prefix is matched without regard to case, while the message keeps the spelling of the
    // sheet. The line is that of the declaration, not of the rule.
    QTest::newRow("property in capitals on a later line")
        << "QPlainTextEdit {\n  color: black;\n  QPROPERTY-readOnly: false;\n}"
        << "line 3: \"QPROPERTY-readOnly\" sets a property of the control; a skin changes the look only"
        << Qt_::Lenient;
    // The backslash before 'p' is dropped, so the message shows the decoded name and not the
    // spelling in the file.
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

    // problemIn() returns no value for a sheet that passes. Turning that into an empty string lets
    // one comparison serve both kinds of row.
    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()), problem);

    const QRegularExpression dropped(QStringLiteral("^Could not parse stylesheet"));
    // Either expectation has to be in place before the sheet is set. failOnWarning() fails the
    // test when a matching warning comes, ignoreMessage() when the expected one does not.
    if (qt == Qt_::Reads)
        QTest::failOnWarning(dropped);
    else if (qt == Qt_::Drops)
        QTest::ignoreMessage(QtWarningMsg, dropped);
    QWidget widget;
    widget.setStyleSheet(sheet);
    // Has the style polish the widget now, without showing it, so that a warning from the parser
    // falls within this row.
    widget.ensurePolished();
}

void TestSkinSheet::sampleSkinPasses()
{
    // Finds the file from the test's source folder, so the test does not depend on the directory
    // it is started in. If it is not found, the open below fails.
    QFile file(QFINDTESTDATA("../../skins/parchment.qss"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString sheet = QString::fromUtf8(file.readAll());
    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()), QString());
    // Wider than the pattern in check(): it also catches warnings that have another word before
    // "stylesheet".
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^Could not parse")));
    QWidget widget;
    widget.setStyleSheet(sheet);
    widget.ensurePolished();
}

// Spellings of a "qproperty-" declaration. Each row is one that Qt reads as such (a text box wearing the
// sheet takes the length limit) and the check must refuse, naming the property as Qt reads it.
void TestSkinSheet::qtSetsTheRefusedProperties_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("read"); // the property's name as Qt reads it
    QTest::addColumn<int>("line");
    const QString maxLength = QStringLiteral("qproperty-maxLength");
    QTest::newRow("plain") << "QLineEdit { qproperty-maxLength: 3; }" << maxLength << 1;
    // Qt accepts the capitals and still sets the property, so the check cannot compare the prefix
    // exactly.
    QTest::newRow("capitals") << "QLineEdit { QPROPERTY-maxLength: 3; }"
                              << "QPROPERTY-maxLength" << 1;
    QTest::newRow("backslash before a letter") << "QLineEdit { q\\property-maxLength: 3 }" << maxLength << 1;
    // Six digits are the most an escape can have: 000071 is 'q', and "property" follows directly.
    QTest::newRow("six-digit escape")
        << "QLineEdit#Text2 { \\000071property-maxLength: 3; }" << maxLength << 1;
    // With fewer than six digits the escape ends at the first character that is not hexadecimal,
    // here the 'p'.
    QTest::newRow("five-digit escape") << "QLineEdit { \\00071property-maxLength: 3 }" << maxLength << 1;
    QTest::newRow("two-digit escape") << "QLineEdit { \\71property-maxLength: 3 }" << maxLength << 1;
    QTest::newRow("escape in capitals") << "QLineEdit { \\51PROPERTY-maxLength: 3 }"
                                        << "QPROPERTY-maxLength" << 1;
    QTest::newRow("escape inside the name") << "QLineEdit { qpr\\6Fperty-maxLength: 3 }" << maxLength << 1;
    QTest::newRow("escaped hyphen") << "QLineEdit { qproperty\\2dmaxLength: 3 }" << maxLength << 1;
    // 5c is itself a backslash, so decoding gives \qproperty, and a backslash before a letter is
    // then dropped.
    QTest::newRow("escape that gives a backslash")
        << "QLineEdit { \\5cqproperty-maxLength: 3 }" << maxLength << 1;
    // The sheet holds two backslashes. The second one starts the escape 71, which leaves \q as in
    // the row above.
    QTest::newRow("backslash, then an escape")
        << "QLineEdit { \\\\71property-maxLength: 3 }" << maxLength << 1;
    // 7b and 7d are the braces. Decoding has to come before the search for blocks, or this sheet
    // would seem to have none.
    QTest::newRow("braces spelt as escapes")
        << "QLineEdit \\7b qproperty-maxLength: 3 \\7d" << maxLength << 1;
    // 2a is '*', so the comment ends right there. Taken literally it would run to the last mark
    // and hide the rule.
    QTest::newRow("comment closed by an escape")
        << "/* \\2a/ QLineEdit {\n qproperty-maxLength: 3 } /* */" << maxLength << 2;
    // 22 is the double quote. Decoded, the first text is empty and ends at once, which leaves the
    // property standing between two font declarations.
    QTest::newRow("quote closed by an escape")
        << "QLineEdit { font-family: \"\\22; qproperty-maxLength: 3; font-family: \\22\"; }" << maxLength
        << 1;
}

void TestSkinSheet::qtSetsTheRefusedProperties()
{
    QFETCH(QString, sheet);
    QFETCH(QString, read);
    QFETCH(int, line);
    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()),
             QStringLiteral("line %1: \"%2\" sets a property of the control; a skin changes the look only")
                 .arg(line)
                 .arg(read));
    QLineEdit edit;
    // One row addresses the box by this name; the others match it by its class.
    edit.setObjectName(QStringLiteral("Text2"));
    edit.setStyleSheet(sheet);
    edit.ensurePolished();
    // The limit did reach the box, which proves that Qt obeys this spelling and that the refusal
    // is needed.
    QCOMPARE(edit.maxLength(), 3);
}

// Near misses: Qt does not read these as a property, and neither does the check.
void TestSkinSheet::escapesQtDoesNotDecode_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QString>("problem");
    // A white space after an escape stays (Qt decodes the escapes before it reads any token). CSS would
    // take the space as the escape's end and read "qproperty-…"; Qt reads a property "q" followed by a
    // stray word, drops that declaration and sets nothing: the text box stays editable. The check
    // refuses the sheet for what it is, a declaration without its colon.
    const QString noColon = QStringLiteral("line %1: ':' expected after a property name, found 'p'");
    QTest::newRow("space after an escape") << "QLineEdit { \\71 property-maxLength: 3 }" << noColon.arg(1);
    QTest::newRow("space after an escape, read only")
        << "QLineEdit { \\71 property-readOnly: true }" << noColon.arg(1);
    QTest::newRow("space after an escape in capitals")
        << "QLineEdit { \\51 property-readOnly: true }" << noColon.arg(1);
    QTest::newRow("CR LF after an escape")
        << "QLineEdit {\r\n\\71\r\nproperty-readOnly: true }" << noColon.arg(3);
    // A seventh digit is not part of the escape.
    QTest::newRow("seven digits") << "QLineEdit { \\0000710property-maxLength: 3 }"
                                  << "";
    // All five digits belong to the escape, which gives U+10071 and not 'q' after a stray 100. The
    // check refuses such a sheet and does not guess how it would be read.
    QTest::newRow("beyond U+FFFF")
        << "QLineEdit { \\10071property-maxLength: 3 }"
        << "line 1: an escape for a character beyond U+FFFF, or an escaped backslash "
           "before hexadecimal digits, cannot be read";
}

void TestSkinSheet::escapesQtDoesNotDecode()
{
    QFETCH(QString, sheet);
    QFETCH(QString, problem);
    QCOMPARE(SkinSheet::problemIn(sheet).value_or(QString()), problem);
    QLineEdit edit;
    edit.setStyleSheet(sheet);
    edit.ensurePolished();
    // 32767 is the default limit of a QLineEdit, so the sheet set nothing.
    QCOMPARE(edit.maxLength(), 32767);
    // Some rows try to set readOnly and not the length, so both properties are looked at after
    // each sheet.
    QVERIFY(!edit.isReadOnly());
}

// The files a sheet names, as Qt's parser will take their names.
void TestSkinSheet::filesNamed_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("plain") << "QWidget { border-image: url(/a/b.png) }" << QStringList{"/a/b.png"};
    QTest::newRow("quoted, with a space")
        << "QWidget { background-image: url(\"x y.png\") }" << QStringList{"x y.png"};
    // Spaces before the name are skipped, while the next row shows that one after an unquoted name
    // stays part of it.
    QTest::newRow("single quotes after spaces")
        << "QWidget { image: url(  'a.png') }" << QStringList{"a.png"};
    QTest::newRow("trailing space kept") << "QWidget { image: url(a.png ) }" << QStringList{"a.png "};
    // The inner pair is counted, so the name does not end at the first closing parenthesis.
    QTest::newRow("parentheses inside") << "QWidget { image: url(a(1).png) }" << QStringList{"a(1).png"};
    // All six digits are needed here: 'd' and 'e' are hexadecimal too, so a shorter \2f before
    // "dev" would swallow them.
    QTest::newRow("slashes as six-digit escapes")
        << "QWidget { image: url(\\00002fdev\\00002fnull) }" << QStringList{"/dev/null"};
    QTest::newRow("backslashes before slashes")
        << "QWidget { image: url(\\/tmp\\/a.png) }" << QStringList{"/tmp/a.png"};
    QTest::newRow("function name in capitals") << "QWidget { image: URL(a.png) }" << QStringList{"a.png"};
    QTest::newRow("function name with an escape")
        << "QWidget { image: u\\rl(a.png) }" << QStringList{"a.png"};
    // a.png is named by both rules but listed once, at its first place. Names after a space and
    // after a comma are both found.
    QTest::newRow("each once, in order")
        << "* { border-image: url(a.png) }\nQLabel { background: url(b.png) url(a.png), url(c.png) }"
        << QStringList{"a.png", "b.png", "c.png"};
    QTest::newRow("in a quoted text") << "QLabel { font-family: \"url(a.png)\" }" << QStringList{};
    QTest::newRow("in a comment") << "/* url(a.png) */ QLabel { color: red }" << QStringList{};
    // The function's whole name has to be "url"; ending in it is not enough.
    QTest::newRow("another function") << "QLabel { image: myurl(a.png) }" << QStringList{};
    // A refused sheet gives an empty list, just like a sheet without images. A caller has to ask
    // problemIn() to tell the two apart.
    QTest::newRow("sheet refused") << "QLabel { image: url(a.png }" << QStringList{};
}

void TestSkinSheet::filesNamed()
{
    QFETCH(QString, sheet);
    QFETCH(QStringList, files);
    // The lists are compared in order, so this also fixes the order in which the files are given.
    QCOMPARE(SkinSheet::filesNamedIn(sheet), files);
}

QTEST_MAIN(TestSkinSheet)
#include "tst_skinsheet.moc"
