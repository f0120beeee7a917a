// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "search/ResultLine.h"

#include "common/Failure.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <utility>

namespace ResultLine {

namespace {

// The bytes a title or text adds: nothing for null, UTF-8 text as stored, other values as their text.
QByteArray bytesOf(const FieldValue& value)
{
    if (value.isNull())
        return QByteArray();
    if (value.type() == FieldValue::Type::Text)
        return value.utf8();
    return value.toText().toUtf8();
}

// The longest value, -32768, takes 6 characters, so 8 always suffice. to_chars() adds no null,
// hence the length.
struct Number {
    char digits[8];
    std::size_t length;
    explicit Number(std::int16_t value)
    {
        length = static_cast<std::size_t>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    }
};

char* put(char* out, const char* bytes, std::size_t length)
{
    std::memcpy(out, bytes, length);
    return out + length;
}

} // namespace

void append(QByteArray& buffer, const FieldValue& title, const FieldValue& chapter, const FieldValue& verse,
            const FieldValue& text)
{
    // Every part is formed before the buffer grows, so a failure leaves it untouched.
    const Number chapterNumber(chapter.toInt16());
    const Number verseNumber(verse.toInt16());
    const QByteArray titleBytes = bytesOf(title);
    const QByteArray textBytes = bytesOf(text);

    // The 5 are two spaces, the colon, CR and LF: "John", 3, 16 and "For" make 4 + 1 + 2 + 3 + 5 =
    // 15.
    const std::size_t length = std::size_t(titleBytes.size()) + chapterNumber.length + verseNumber.length +
                               std::size_t(textBytes.size()) + 5;
    const qsizetype at = buffer.size();
    buffer.resize(at + qsizetype(length));
    // Taken after resize(), which may move the bytes.
    char* out = buffer.data() + at;
    out = put(out, titleBytes.constData(), std::size_t(titleBytes.size()));
    *out++ = ' ';
    out = put(out, chapterNumber.digits, chapterNumber.length);
    *out++ = ':';
    out = put(out, verseNumber.digits, verseNumber.length);
    *out++ = ' ';
    out = put(out, textBytes.constData(), std::size_t(textBytes.size()));
    *out++ = '\r';
    *out++ = '\n';
}

} // namespace ResultLine

namespace ResultLine {

namespace {

// Reads a number as append() writes one (an optional minus, then digits without a leading zero) at
// `at`, up to `stop`. On success stores it in `value`, moves `at` past it and returns true.
bool readNumber(QStringView line, qsizetype& at, QChar stop, int& value)
{
    qsizetype end = at;
    if (end < line.size() && line[end] == QLatin1Char('-'))
        ++end;
    const qsizetype digitsFrom = end;
    // A seventh digit is left standing and then fails the test for `stop`.
    while (end < line.size() && line[end] >= QLatin1Char('0') && line[end] <= QLatin1Char('9') &&
           end - digitsFrom < 6)
        ++end;
    if (end == digitsFrom || end >= line.size() || line[end] != stop)
        return false;
    if (line[digitsFrom] == QLatin1Char('0') && end - digitsFrom > 1)
        return false;
    bool ok = false;
    const int number = line.sliced(at, end - at).toInt(&ok);
    // The last condition refuses "-0", which append() never writes.
    if (!ok || number < -32768 || number > 32767 || (number == 0 && digitsFrom != at))
        return false;
    value = number;
    at = end;
    return true;
}

} // namespace

std::optional<Fields> parse(QStringView line)
{
    // In "1 John 3:16 text" the first space is followed by "John" and fails; the second gives the
    // title "1 John".
    for (qsizetype space = line.indexOf(QLatin1Char(' ')); space >= 0;
         space = line.indexOf(QLatin1Char(' '), space + 1)) {
        Fields fields;
        qsizetype at = space + 1;
        if (!readNumber(line, at, QLatin1Char(':'), fields.chapter))
            continue;
        ++at;
        if (!readNumber(line, at, QLatin1Char(' '), fields.verse))
            continue;
        fields.title = line.first(space).toString();
        // `at` is on the space after the verse, so at + 1 is at most the line's size and the text
        // may be empty.
        fields.text = line.sliced(at + 1).toString();
        return fields;
    }
    return std::nullopt;
}

QList<Fields> parseAll(QStringView resultsText)
{
    QList<Fields> all;
    const QLatin1StringView lineEnd("\r\n");
    qsizetype from = 0;
    // A closing CR LF puts `from` at the size, so no empty last line is parsed; an empty line in
    // between makes parse() fail.
    while (from < resultsText.size()) {
        qsizetype end = resultsText.indexOf(lineEnd, from);
        if (end < 0)
            end = resultsText.size();
        std::optional<Fields> fields = parse(resultsText.sliced(from, end - from));
        // Each line read so far added one entry, so the size plus one is this line's number.
        if (!fields)
            throw Failure(QStringLiteral("Line %1 of the results is not a result line").arg(all.size() + 1));
        all.append(std::move(*fields));
        from = end + lineEnd.size();
    }
    return all;
}

} // namespace ResultLine
