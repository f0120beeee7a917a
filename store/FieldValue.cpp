// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/FieldValue.h"

#include "common/Failure.h"

#include <cmath>
#include <limits>

namespace {

// Holds one column value as a type tag with a separate member for integers, reals and bytes, and
// converts it on request to text or a 16-bit integer. The factories set the tag together with its
// member; text and blob share the byte array, so only the tag tells them apart. The conversions
// switch on the tag and end in one of the throwing helpers when the value has no answer.
[[noreturn]] void overflow()
{
    throw Failure(QStringLiteral("Overflow"));
}

[[noreturn]] void typeMismatch()
{
    throw Failure(QStringLiteral("Type mismatch"));
}

[[noreturn]] void invalidNull()
{
    throw Failure(QStringLiteral("Invalid use of Null"));
}

} // namespace

FieldValue FieldValue::integer(std::int64_t value)
{
    FieldValue v;
    v.m_type = Type::Integer;
    v.m_integer = value;
    return v;
}

FieldValue FieldValue::real(double value)
{
    FieldValue v;
    v.m_type = Type::Real;
    v.m_real = value;
    return v;
}

FieldValue FieldValue::text(QByteArray utf8)
{
    FieldValue v;
    v.m_type = Type::Text;
    v.m_bytes = std::move(utf8);
    return v;
}

FieldValue FieldValue::blob(QByteArray bytes)
{
    FieldValue v;
    v.m_type = Type::Blob;
    v.m_bytes = std::move(bytes);
    return v;
}

FieldValue FieldValue::textView(const char* bytes, qsizetype length)
{
    // The array made here neither owns nor frees the bytes, and moving it into the value keeps it
    // pointing at them.
    return text(QByteArray::fromRawData(bytes, length));
}

FieldValue FieldValue::blobView(const char* bytes, qsizetype length)
{
    return blob(QByteArray::fromRawData(bytes, length));
}

QString FieldValue::toText() const
{
    switch (m_type) {
    case Type::Null:
        invalidNull();
    case Type::Integer:
        return QString::number(m_integer);
    case Type::Real:
        // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 reads "0.3".
        return QString::number(m_real, 'g', 15);
    case Type::Text:
    case Type::Blob:
        break;
    }
    return QString::fromUtf8(m_bytes);
}

std::int16_t FieldValue::fromDouble(double value) const
{
    // This test comes first because NaN compares false with both bounds and would otherwise reach
    // the cast.
    if (!std::isfinite(value))
        overflow();
    // The range is tested on the rounded number: 2.5 gives 2, 32767.4 gives 32767, but 32767.5
    // rounds to 32768 and overflows.
    const double rounded = std::nearbyint(value); // the default rounding mode: half to even
    if (rounded < std::numeric_limits<std::int16_t>::min() ||
        rounded > std::numeric_limits<std::int16_t>::max())
        overflow();
    return static_cast<std::int16_t>(rounded);
}

std::int16_t FieldValue::toInt16() const
{
    switch (m_type) {
    case Type::Null:
        invalidNull();
    case Type::Integer:
        if (m_integer < std::numeric_limits<std::int16_t>::min() ||
            m_integer > std::numeric_limits<std::int16_t>::max())
            overflow();
        return static_cast<std::int16_t>(m_integer);
    case Type::Real:
        return fromDouble(m_real);
    case Type::Blob:
        typeMismatch();
    case Type::Text:
        break;
    }
    bool ok = false;
    const QString text = QString::fromUtf8(m_bytes).trimmed();
    // Plain whole numbers are settled here. "12.5" or "1e3" fails this reading and goes on as a
    // double, giving 12 and 1000; so does a number too long for 64 bits, which then overflows.
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        if (whole < std::numeric_limits<std::int16_t>::min() ||
            whole > std::numeric_limits<std::int16_t>::max())
            overflow();
        return static_cast<std::int16_t>(whole);
    }
    const double number = text.toDouble(&ok);
    if (!ok)
        typeMismatch();
    return fromDouble(number);
}
