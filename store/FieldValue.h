#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>

// The value of one column in the current row of a result, copied out of the database.
class FieldValue {
public:
    enum class Type { Null, Integer, Real, Text, Blob };

    static FieldValue null() { return FieldValue(); }
    static FieldValue integer(std::int64_t value);
    static FieldValue real(double value);
    static FieldValue text(QByteArray utf8);
    static FieldValue blob(QByteArray bytes);

    Type type() const { return m_type; }
    bool isNull() const { return m_type == Type::Null; }

    // The value as text. Throws Failure for a null value, which has no text.
    QString toText() const;

    // The value as a 16-bit signed integer: whole numbers, reals rounded half to even, and texts that
    // read as a number. Throws Failure for null, for what is not a number and for what is outside
    // -32768..32767.
    std::int16_t toInt16() const;

    // The UTF-8 bytes of a text value (empty for the other types).
    const QByteArray& utf8() const { return m_bytes; }

private:
    FieldValue() = default;
    std::int16_t fromDouble(double value) const;

    Type m_type = Type::Null;
    std::int64_t m_integer = 0;
    double m_real = 0;
    QByteArray m_bytes;
};
