// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetValue.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace JetValue {

namespace {

bool isDigit(QChar c, int radix)
{
    if (radix == 16)
        return c.isDigit() || (c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'));
    if (radix == 8)
        return c >= QLatin1Char('0') && c <= QLatin1Char('7');
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// &H and &O numbers are Integers (16 bits) or Longs (32 bits), so &HFFFF is -1.
double radixNumber(const QString& s, qsizetype& i)
{
    const int radix = s[i + 1].toUpper() == QLatin1Char('H') ? 16 : 8;
    i += 2;
    std::uint64_t value = 0;
    for (int digits = 0; i < s.size() && isDigit(s[i], radix); ++i) {
        if (++digits <= 16)
            value = value * std::uint64_t(radix) + std::uint64_t(QString(s[i]).toUInt(nullptr, radix));
    }
    if (value <= 0xFFFF)
        return double(std::int16_t(std::uint16_t(value)));
    if (value <= 0xFFFFFFFF)
        return double(std::int32_t(std::uint32_t(value)));
    return double(value);
}

// The longest number at `i` of `s`: a sign, digits with one decimal point, an exponent; or &H, &O.
// Moves `i` past it; nothing when no digit is there.
std::optional<double> scanned(const QString& s, qsizetype& i)
{
    const qsizetype n = s.size();
    if (i + 1 < n && s[i] == QLatin1Char('&') &&
        (s[i + 1].toUpper() == QLatin1Char('H') || s[i + 1].toUpper() == QLatin1Char('O'))) {
        const qsizetype start = i;
        const double value = radixNumber(s, i);
        if (i == start + 2)
            return std::nullopt;
        return value;
    }
    QString digits;
    if (i < n && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        digits += s[i++];
    bool any = false;
    bool point = false;
    for (; i < n; ++i) {
        if (isDigit(s[i], 10)) {
            any = true;
        } else if (s[i] == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
        digits += s[i];
    }
    if (!any)
        return std::nullopt;
    if (i < n && QStringLiteral("eEdD").contains(s[i])) {
        qsizetype j = i + 1;
        QString exponent = QStringLiteral("e");
        if (j < n && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            exponent += s[j++];
        const qsizetype first = j;
        while (j < n && isDigit(s[j], 10))
            exponent += s[j++];
        if (j > first) {
            digits += exponent;
            i = j;
        }
    }
    return digits.toDouble();
}

} // namespace

bool isNull(sqlite3_value* value)
{
    return sqlite3_value_type(value) == SQLITE_NULL;
}

QString numberText(double number)
{
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e15)
        return QString::number(qint64(number));
    return QString::number(number, 'g', 15).toUpper();
}

QString text(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        throw Error{invalidUseOfNull};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return numberText(sqlite3_value_double(value));
    default:
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(value)),
                                 sqlite3_value_bytes(value));
    }
}

std::optional<double> parsedNumber(const QString& text)
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    const std::optional<double> value = scanned(trimmed, i);
    if (!value || i != trimmed.size())
        return std::nullopt;
    return value;
}

double number(sqlite3_value* value)
{
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        throw Error{invalidUseOfNull};
    case SQLITE_INTEGER:
        return double(sqlite3_value_int64(value));
    case SQLITE_FLOAT:
        return sqlite3_value_double(value);
    default:
        if (const auto parsed = parsedNumber(text(value)))
            return *parsed;
        throw Error{typeMismatch};
    }
}

double roundedHalfToEven(double number)
{
    const double floor = std::floor(number);
    const double fraction = number - floor;
    if (fraction > 0.5)
        return floor + 1;
    if (fraction < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

qint64 wholeNumber(sqlite3_value* value, qint64 lowest, qint64 highest)
{
    // A whole number from SQLite is taken as it is: through a double, a large one would lose digits.
    if (sqlite3_value_type(value) == SQLITE_INTEGER) {
        const qint64 whole = sqlite3_value_int64(value);
        if (whole < lowest || whole > highest)
            throw Error{overflow};
        return whole;
    }
    const double rounded = roundedHalfToEven(number(value));
    if (!(rounded >= double(lowest) && rounded <= double(highest)))
        throw Error{overflow};
    return qint64(rounded);
}

qint64 count(sqlite3_value* value, qint64 lowest)
{
    const qint64 n = wholeNumber(value, -2147483648LL, 2147483647LL);
    if (n < lowest)
        throw Error{invalidCall};
    return n;
}

double leadingNumber(const QString& text)
{
    QString packed;
    for (const QChar c : text) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n'))
            packed += c;
    }
    qsizetype i = 0;
    return scanned(packed, i).value_or(0.0);
}

} // namespace JetValue
