// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "VerseCleaner.h"

#include <cctype>
#include <vector>

namespace {

constexpr std::string_view pilcrow = "\xC2\xB6";
constexpr std::string_view leftSingle = "\xE2\x80\x98";
constexpr std::string_view rightSingle = "\xE2\x80\x99";
constexpr std::string_view leftDouble = "\xE2\x80\x9C";
constexpr std::string_view rightDouble = "\xE2\x80\x9D";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isStrongsToken(std::string_view tag)
{
    // tag is "<...>"; Strong's tokens look like <H1234>, <G25>, <H0637a>.
    if (tag.size() < 4 || (tag[1] != 'H' && tag[1] != 'G'))
        return false;
    size_t i = 2;
    while (i < tag.size() - 1 && std::isdigit(static_cast<unsigned char>(tag[i])))
        ++i;
    if (i == 2)
        return false;
    if (i < tag.size() - 1 && std::isalpha(static_cast<unsigned char>(tag[i])))
        ++i;
    return i == tag.size() - 1;
}

bool opensTag(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '/' || c == '!';
}

// The text with tags removed; a Strong's token also takes the whitespace before it.
//
// A tag is a '<' followed by a letter, '/' or '!', up to the next '>'. Removing a tag can
// join what stood around it into another one ("<<a>b>" leaves "<b>"), so tags are matched
// as they nest: each '>' closes the innermost open tag, and a '<' that the removal of a
// tag brings next to a letter opens one. One pass removes what a simple scan would have
// to repeat until nothing changes to remove, in time linear in the text.
std::string stripTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    std::vector<size_t> openTags; // positions in out of the '<' of tags not yet closed
    for (const char c : text) {
        if (c == '>' && !openTags.empty()) {
            const size_t start = openTags.back();
            openTags.pop_back();
            out += c;
            const bool strongs = isStrongsToken(std::string_view(out).substr(start));
            out.resize(start);
            if (strongs) {
                while (!out.empty() && isSpace(out.back()))
                    out.pop_back();
            }
            continue;
        }
        if (!out.empty() && out.back() == '<' && opensTag(c) &&
            (openTags.empty() || openTags.back() != out.size() - 1))
            openTags.push_back(out.size() - 1);
        out += c;
    }
    return out;
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Removes the USFM character markers some modules leak ("\nd LORD\nd*", "\+nd"): a
// backslash, an optional '+', letters, optional digits and an optional '*'. An opening
// marker (no '*') takes one whitespace character after it, as in USFM; a closing marker
// leaves the space after it, which separates words. A backslash that starts no marker
// is dropped as well.
std::string removeMarkers(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '\\') {
            out += text[i++];
            continue;
        }
        size_t end = i + 1;
        if (end < text.size() && text[end] == '+')
            ++end;
        const size_t letters = end;
        while (end < text.size() && isAsciiLetter(text[end]))
            ++end;
        if (end == letters) {
            ++i;
            continue;
        }
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        // A closing marker ends with its '*', an opening one takes the space after it.
        if (end < text.size() && (text[end] == '*' || isSpace(text[end])))
            ++end;
        i = end;
    }
    return out;
}

bool startsWith(std::string_view text, size_t pos, std::string_view what)
{
    return text.substr(pos, what.size()) == what;
}

bool opensWordAt(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return false;
    const unsigned char c = static_cast<unsigned char>(text[pos]);
    if (std::isalnum(c) || c == '(' || c == '[' || c == '"')
        return true;
    if (startsWith(text, pos, leftSingle) || startsWith(text, pos, leftDouble))
        return true;
    // Any other non-ASCII character that is not a closing quote counts as a letter.
    return c >= 0x80 && !startsWith(text, pos, rightSingle) && !startsWith(text, pos, rightDouble) &&
           !startsWith(text, pos, VerseCleaner::noteMark);
}

bool endsOpening(const std::string& out)
{
    if (out.empty() || isSpace(out.back()))
        return true;
    const char last = out.back();
    if (last == '(' || last == '[')
        return true;
    const std::string_view view(out);
    return view.ends_with(leftSingle) || view.ends_with(leftDouble);
}

std::string resolveNoteMarks(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!startsWith(text, i, VerseCleaner::noteMark)) {
            out += text[i++];
            continue;
        }
        while (startsWith(text, i, VerseCleaner::noteMark))
            i += VerseCleaner::noteMark.size();
        if (!endsOpening(out) && opensWordAt(text, i))
            out += ' ';
    }
    return out;
}

std::string replaceSymbols(std::string_view text, const VerseCleaner::Options& options)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (!options.keepPilcrow && startsWith(text, i, pilcrow)) {
            i += pilcrow.size();
            while (i < text.size() && isSpace(text[i]))
                ++i;
        } else if (!options.keepQuotes &&
                   (startsWith(text, i, leftSingle) || startsWith(text, i, rightSingle))) {
            out += '\'';
            i += leftSingle.size();
        } else if (!options.keepQuotes &&
                   (startsWith(text, i, leftDouble) || startsWith(text, i, rightDouble))) {
            out += '"';
            i += leftDouble.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::string collapseWhitespace(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool pendingSpace = false;
    for (const char c : text) {
        if (isSpace(c)) {
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace)
            out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

} // namespace

std::string VerseCleaner::markNotes(std::string_view raw)
{
    std::string out;
    out.reserve(raw.size());
    size_t pos = 0;
    while (pos < raw.size()) {
        size_t start = raw.find("<note", pos);
        while (start != std::string_view::npos && start + 5 < raw.size() && raw[start + 5] != '>' &&
               raw[start + 5] != ' ' && raw[start + 5] != '/')
            start = raw.find("<note", start + 5);
        if (start == std::string_view::npos) {
            out.append(raw.substr(pos));
            break;
        }
        out.append(raw.substr(pos, start - pos));
        const size_t tagEnd = raw.find('>', start);
        if (tagEnd == std::string_view::npos) {
            pos = raw.size();
        } else if (raw[tagEnd - 1] == '/') {
            pos = tagEnd + 1;
        } else {
            const size_t close = raw.find("</note>", tagEnd);
            pos = close == std::string_view::npos ? raw.size() : close + 7;
        }
        out.append(noteMark);
    }
    return out;
}

std::string VerseCleaner::clean(std::string_view rendered) const
{
    return collapseWhitespace(
        replaceSymbols(resolveNoteMarks(removeMarkers(stripTags(rendered))), m_options));
}

namespace {

// The value of attribute name in the start tag tag ("<title a=\"1\" b='2'>"), or empty.
std::string_view attribute(std::string_view tag, std::string_view name)
{
    for (size_t pos = tag.find(name); pos != std::string_view::npos; pos = tag.find(name, pos + 1)) {
        if (pos == 0 || !isSpace(tag[pos - 1]))
            continue;
        size_t i = pos + name.size();
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && isSpace(tag[i]))
            ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\''))
            continue;
        const size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos)
            return {};
        return tag.substr(i + 1, end - i - 1);
    }
    return {};
}

// Where the next <title> start tag begins at or after from, or npos.
size_t findTitleTag(std::string_view raw, size_t from)
{
    constexpr std::string_view open = "<title";
    for (size_t pos = raw.find(open, from); pos != std::string_view::npos; pos = raw.find(open, pos + 1)) {
        const size_t next = pos + open.size();
        if (next < raw.size() && (raw[next] == '>' || raw[next] == '/' || isSpace(raw[next])))
            return pos;
    }
    return std::string_view::npos;
}

} // namespace

std::string VerseCleaner::removeTitles(std::string_view raw, bool keepCanonical)
{
    constexpr std::string_view close = "</title>";
    std::string out;
    out.reserve(raw.size());
    size_t pos = 0;
    for (size_t start = findTitleTag(raw, pos); start != std::string_view::npos;
         start = findTitleTag(raw, pos)) {
        out.append(raw.substr(pos, start - pos));
        const size_t tagEnd = raw.find('>', start);
        if (tagEnd == std::string_view::npos) {
            pos = raw.size();
            break;
        }
        const std::string_view tag = raw.substr(start, tagEnd + 1 - start);
        out += ' ';
        if (tag.ends_with("/>")) {
            pos = tagEnd + 1;
            continue;
        }
        // Titles do not nest in OSIS, but count them anyway so that a nested one
        // cannot end the outer title early.
        size_t depth = 1;
        size_t scan = tagEnd + 1;
        while (depth > 0) {
            const size_t nextOpen = findTitleTag(raw, scan);
            const size_t nextClose = raw.find(close, scan);
            if (nextClose == std::string_view::npos) {
                scan = raw.size();
                break;
            }
            if (nextOpen != std::string_view::npos && nextOpen < nextClose) {
                ++depth;
                scan = nextOpen + 1;
                continue;
            }
            --depth;
            scan = nextClose + close.size();
        }
        const bool canonical = attribute(tag, "canonical") == "true" || attribute(tag, "type") == "psalm";
        if (keepCanonical && canonical && depth == 0) {
            // Kept whole: libsword's renderer keeps the words of a canonical title (and
            // drops words it finds outside one before the verse starts).
            out.append(raw.substr(start, scan - start));
            out += ' ';
        }
        pos = scan;
    }
    if (pos < raw.size())
        out.append(raw.substr(pos));
    return out;
}
