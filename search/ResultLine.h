#pragma once

#include "store/FieldValue.h"

#include <QByteArray>

// One line of the results text: title, space, chapter ":" verse, space, text, CR LF. Chapter and verse
// are taken as 16-bit signed integers; a null title or text adds nothing in its place.
namespace ResultLine {

// Appends the line to `buffer` (UTF-8). Throws Failure, leaving `buffer` as it was, when the chapter or
// verse cannot be taken as a 16-bit signed integer.
void append(QByteArray& buffer, const FieldValue& title, const FieldValue& chapter, const FieldValue& verse,
            const FieldValue& text);

} // namespace ResultLine
