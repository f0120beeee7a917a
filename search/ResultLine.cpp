#include "search/ResultLine.h"

#include <cstdint>

namespace ResultLine {

namespace {

void appendBytes(QByteArray& buffer, const FieldValue& value)
{
    if (value.isNull())
        return;
    if (value.type() == FieldValue::Type::Text)
        buffer.append(value.utf8());
    else
        buffer.append(value.toText().toUtf8());
}

} // namespace

void append(QByteArray& buffer, const FieldValue& title, const FieldValue& chapter, const FieldValue& verse,
            const FieldValue& text)
{
    // Both numbers are formed before anything is appended, so a failure leaves the buffer untouched.
    const std::int16_t chapterNumber = chapter.toInt16();
    const std::int16_t verseNumber = verse.toInt16();
    appendBytes(buffer, title);
    buffer.append(' ');
    buffer.append(QByteArray::number(chapterNumber));
    buffer.append(':');
    buffer.append(QByteArray::number(verseNumber));
    buffer.append(' ');
    appendBytes(buffer, text);
    buffer.append("\r\n", 2);
}

} // namespace ResultLine
