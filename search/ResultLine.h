// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/FieldValue.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// One line of the results text: title, space, chapter ":" verse, space, text, CR LF. Chapter and verse
// are taken as 16-bit signed integers; a null title or text adds nothing in its place. append() writes a
// line, parse() and parseAll() read lines back into their fields, for whatever turns the results text
// into another form.
namespace ResultLine {

// Appends the line to `buffer` (UTF-8). Throws Failure, leaving `buffer` as it was, when the chapter or
// verse cannot be taken as a 16-bit signed integer.
void append(QByteArray& buffer, const FieldValue& title, const FieldValue& chapter, const FieldValue& verse,
            const FieldValue& text);

// The fields of one line as parse() reads them. A null title or text reads back as an empty one.
struct Fields {
    QString title;
    int chapter = 0;
    int verse = 0;
    QString text;
    friend bool operator==(const Fields&, const Fields&) = default;
};

// Reads one line as append() writes it, without its CR LF. The title is everything before the first
// " chapter:verse " (both whole numbers in -32768..32767, written as append() writes them), the text
// everything after it, spaces and further numbers included; a title that itself holds such a pair is
// therefore read short. Returns nothing for a line that has no such pair.
std::optional<Fields> parse(QStringView line);

// Every line of a results text (each line ended by CR LF, as a search leaves Text1; a last line without
// one is read too), in order; an empty text has none. Throws Failure naming the first line, counted from
// 1, that parse() cannot read.
QList<Fields> parseAll(QStringView resultsText);

} // namespace ResultLine
