// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <string>
#include <string_view>

// Turns the text of one verse into the plain, searchable form stored in bible.mdb.
//
// Use in two steps around libsword's plain renderer:
//   1. removeTitles(raw OSIS entry) takes the <title> elements out of the verse (libsword
//      renders a title marked canonical even with headings switched off); with
//      keepCanonical, a canonical title (a psalm's title) stays, and the renderer puts its
//      words in front of the verse, set apart by a space. markNotes() then replaces every <note> element with
//      noteMark, so the renderer cannot glue the words on both sides of a footnote together;
//   2. clean(rendered text) gives the final text:
//      - any tag left by the renderer is removed, nested ones too ("<<a>b>" leaves
//        nothing); a Strong's token such as "<H1234>" is removed together with the
//        whitespace before it;
//      - leaked USFM markers ("\nd ", "\nd*") are removed, an opening one with the space
//        after it; no backslash is left;
//      - a note mark becomes one space when it stands between a word (or closing
//        punctuation) and a following word, opening quote or bracket, and nothing otherwise;
//      - "¶" and the whitespace after it are dropped, unless keepPilcrow;
//      - ’ ‘ become ' and “ ” become ", unless keepQuotes;
//      - runs of ASCII whitespace become one space; the result is trimmed.
// An empty result means the verse has no text and is not stored.
class VerseCleaner {
public:
    struct Options {
        bool keepQuotes = false;
        bool keepPilcrow = false;
    };

    static constexpr std::string_view noteMark = "\xEE\x80\x80"; // U+E000, private use

    VerseCleaner() = default;
    explicit VerseCleaner(Options options) : m_options(options) {}

    static std::string removeTitles(std::string_view raw, bool keepCanonical);
    static std::string markNotes(std::string_view raw);
    std::string clean(std::string_view rendered) const;

private:
    Options m_options;
};
