#include "search/ResultLine.h"

#include <charconv>
#include <cstdint>
#include <cstring>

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

    const std::size_t length = std::size_t(titleBytes.size()) + chapterNumber.length + verseNumber.length +
                               std::size_t(textBytes.size()) + 5;
    const qsizetype at = buffer.size();
    buffer.resize(at + qsizetype(length));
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
