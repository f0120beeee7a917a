// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The value of one column in the current row of a result: copied out of the database, or (textView)
// referring in place to bytes the database holds unchanged for its whole life. A value that refers in
// place stays valid while the store it came from is open or a record set of it still is; a copy of it
// refers to the same bytes, and changing a copy makes the copy its own.
class FieldValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    static FieldValue null() { return FieldValue(); }
    static FieldValue integer(std::int64_t value);
    static FieldValue real(double value);
    static FieldValue text(QByteArray utf8);
    static FieldValue blob(QByteArray bytes);
    // A text or blob of `length` bytes at `bytes`, not copied (see above).
    static FieldValue textView(const char* bytes, qsizetype length);
    static FieldValue blobView(const char* bytes, qsizetype length);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    // The value as text. Throws Failure for a null value, which has no text.
    QString toText() const;

    // The value as a 16-bit signed integer: whole numbers, reals rounded half to even, and texts that
    // read as a number. Throws Failure for null, for what is not a number and for what is outside
    // -32768..32767.
    std::int16_t toInt16() const;

    // The UTF-8 bytes of a text value (empty for the other types); not ended by a zero byte.
    const QByteArray& utf8() const { return m_bytes; }

private:
    FieldValue() = default;
    std::int16_t fromDouble(double value) const;

    Type m_type = Type::Null;
    std::int64_t m_integer = 0;
    double m_real = 0;
    QByteArray m_bytes;
};
