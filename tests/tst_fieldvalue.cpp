// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/Failure.h"
#include "store/FieldValue.h"

#include <QtTest>

// Checks how a stored value converts to a 16-bit integer or to text, and which values refuse with
// a Failure. The conversions run from a table of FieldValue rows, and the declaration here lets Qt
// Test hold that type in a column.
Q_DECLARE_METATYPE(FieldValue)

class TestFieldValue : public QObject {
    Q_OBJECT
private slots:
    void toInt16_data();
    void toInt16();
    void nullHasNoText();
};

void TestFieldValue::toInt16_data()
{
    QTest::addColumn<FieldValue>("value");
    QTest::addColumn<bool>("ok");
    // Read only when ok is true; the 0 in the refused rows is a filler.
    QTest::addColumn<int>("expected");
    QTest::newRow("integer") << FieldValue::integer(150) << true << 150;
    QTest::newRow("negative") << FieldValue::integer(-3) << true << -3;
    QTest::newRow("lowest") << FieldValue::integer(-32768) << true << -32768;
    QTest::newRow("highest") << FieldValue::integer(32767) << true << 32767;
    // The range is -32768 to 32767; a value outside it is refused, not wrapped or clamped.
    QTest::newRow("40000 overflows") << FieldValue::integer(40000) << false << 0;
    QTest::newRow("-32769 overflows") << FieldValue::integer(-32769) << false << 0;
    QTest::newRow("text number") << FieldValue::text("12") << true << 12;
    QTest::newRow("text with spaces") << FieldValue::text(" 7 ") << true << 7;
    QTest::newRow("text not a number") << FieldValue::text("twelve") << false << 0;
    QTest::newRow("empty text") << FieldValue::text("") << false << 0;
    // 2.5 tells the rounding apart: half to even gives 2, half up would give 3.
    QTest::newRow("real rounds half to even") << FieldValue::real(2.5) << true << 2;
    QTest::newRow("real rounds") << FieldValue::real(3.6) << true << 4;
    QTest::newRow("null") << FieldValue::null() << false << 0;
    QTest::newRow("blob") << FieldValue::blob("\x01") << false << 0;
}

void TestFieldValue::toInt16()
{
    QFETCH(FieldValue, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    if (ok)
        QCOMPARE(int(value.toInt16()), expected);
    else
        QVERIFY_THROWS_EXCEPTION(Failure, value.toInt16());
}

void TestFieldValue::nullHasNoText()
{
    // A null throws where an empty string might be expected.
    QVERIFY_THROWS_EXCEPTION(Failure, FieldValue::null().toText());
    QCOMPARE(FieldValue::integer(42).toText(), QStringLiteral("42"));
    QCOMPARE(FieldValue::text("Jesus wept.").toText(), QStringLiteral("Jesus wept."));
}

QTEST_GUILESS_MAIN(TestFieldValue)
#include "tst_fieldvalue.moc"
