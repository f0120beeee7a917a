// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetValue.h"

#include <sqlite3.h>

#include <cmath>
#include <cstdint>

namespace JetValue {

namespace {

// Converts SQLite values between text, number and whole number by Jet's rules, and maps and
// searches text by UTF-16 unit. One scanner underlies both readings of a number: the strict one
// demands that it use up the whole text, the lenient one takes whatever it found. Range-checked
// conversions build on the plain ones, so a refusal deep down, such as for Null, reaches the
// caller as a thrown Error. Case mapping and folding keep each unit at its index, so positions
// found in folded text hold in the original.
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
        // Sixteen hexadecimal digits fill 64 bits exactly, so the cap keeps the value from
        // wrapping, while `i` still moves past later digits.
        if (++digits <= 16)
            value = value * std::uint64_t(radix) + std::uint64_t(QString(s[i]).toUInt(nullptr, radix));
    }
    // The size of the value, not the count of digits, picks the width: &H8000 gives -32768, but
    // &H10000 no longer fits 16 bits and gives 65536.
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
        // Still just behind the prefix, so no digit followed it.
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
    // The bound keeps the cast to qint64 in range and whole numbers to 15 digits; 1e15 itself
    // takes the other path and becomes "1E+15".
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
    // Anything left over refuses the text: "12x" stops the scan at 2 of 3 characters.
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
    // Taking the floor keeps the fraction from 0 up to 1 for negative numbers too: -2.5 has floor
    // -3 and fraction 0.5, and as -3 is odd the result is -2.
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
    // Tested after rounding, so with the limits of a Long 2147483647.5 becomes 2147483648 and
    // overflows. The negated form also catches NaN, which fails every comparison, before the cast.
    if (!(rounded >= double(lowest) && rounded <= double(highest)))
        throw Error{overflow};
    return qint64(rounded);
}

qint64 longNumber(sqlite3_value* value)
{
    return wholeNumber(value, longLowest, longHighest);
}

qint64 count(sqlite3_value* value, qint64 lowest)
{
    // Rounding comes before the test against `lowest`: with 0 as the lowest, -0.5 rounds to 0 and
    // passes, while -0.6 becomes -1 and is refused. A value outside a Long fails earlier, as
    // Overflow.
    const qint64 n = longNumber(value);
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
    // Where the scan stopped does not matter here: "12 3x" is packed to "123x" and gives 123.
    return scanned(packed, i).value_or(0.0);
}

namespace {

bool isPair(const QString& s, qsizetype high)
{
    return high + 1 < s.size() && s[high].isHighSurrogate() && s[high + 1].isLowSurrogate();
}

// `s` with every character mapped by `map`, one character to one; a character beyond 16 bits whose
// mapping would not be one too stays as it is.
template <typename Map> QString mapped(const QString& s, Map map)
{
    // Left unfilled because the loop writes each unit: two for a pair, one otherwise.
    QString out(s.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (isPair(s, i)) {
            const char32_t m = map(QChar::surrogateToUcs4(s[i], s[i + 1]));
            const bool wide = QChar::requiresSurrogates(m);
            to[i] = wide ? QChar(QChar::highSurrogate(m)) : s[i];
            to[i + 1] = wide ? QChar(QChar::lowSurrogate(m)) : s[i + 1];
            ++i;
        } else {
            to[i] = QChar(char16_t(map(s[i].unicode())));
        }
    }
    return out;
}

// The unit at `i` of `s` folded for a comparison without regard to case, a pair of units as one
// character (by mapped's rule).
char16_t foldedAt(const QString& s, qsizetype i)
{
    // Accepts either half of a pair, so a search can go unit by unit without remembering the one
    // before.
    const bool low = i > 0 && s[i].isLowSurrogate() && s[i - 1].isHighSurrogate();
    if (!isPair(s, i) && !low)
        return QChar::toCaseFolded(s[i].unicode());
    const qsizetype high = low ? i - 1 : i;
    const char32_t f = QChar::toCaseFolded(QChar::surrogateToUcs4(s[high], s[high + 1]));
    if (!QChar::requiresSurrogates(f))
        return s[i].unicode();
    return low ? QChar::lowSurrogate(f) : QChar::highSurrogate(f);
}

} // namespace

QString upper(const QString& text)
{
    return mapped(text, [](char32_t c) { return QChar::toUpper(c); });
}

QString lower(const QString& text)
{
    return mapped(text, [](char32_t c) { return QChar::toLower(c); });
}

TextSearch::TextSearch(const QString& sought, Qt::CaseSensitivity rule)
    : m_sought(sought), m_rule(rule), m_border(std::size_t(sought.size()) + 1, 0)
{
    if (rule == Qt::CaseInsensitive) {
        // Reads from `sought`, not from m_sought, since foldedAt looks at neighbouring units that
        // must still be unfolded.
        for (qsizetype i = 0; i < sought.size(); ++i)
            m_sought[i] = QChar(foldedAt(sought, i));
    }
    // Each border extends a shorter one, falling back through the table until the next unit fits.
    // For "abab" the entries for lengths 0 to 4 are 0, 0, 0, 1, 2.
    for (qsizetype q = 1; q < m_sought.size(); ++q) {
        qsizetype k = m_border[std::size_t(q)];
        while (k > 0 && m_sought[q] != m_sought[k])
            k = m_border[std::size_t(k)];
        if (m_sought[q] == m_sought[k])
            ++k;
        m_border[std::size_t(q) + 1] = k;
    }
}

qsizetype TextSearch::in(const QString& text, qsizetype from) const
{
    const qsizetype m = m_sought.size();
    qsizetype k = 0;
    for (qsizetype i = from; i < text.size(); ++i) {
        const QChar c = m_rule == Qt::CaseInsensitive ? QChar(foldedAt(text, i)) : text[i];
        // On a mismatch only `k` falls back, never `i`, which keeps the search linear. Seeking
        // "abab" in "abaabab", the second "a" of "aa" drops `k` from 3 to 1 to 0, then matches as
        // a new start, and the result is 6 - 4 + 1 = 3. Returning once `k` reaches `m` keeps
        // m_sought[k] in range.
        while (k > 0 && c != m_sought[k])
            k = m_border[std::size_t(k)];
        if (c == m_sought[k])
            ++k;
        if (k == m)
            return i - m + 1;
    }
    return -1;
}

} // namespace JetValue
