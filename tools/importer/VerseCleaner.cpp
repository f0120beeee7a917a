#include "VerseCleaner.h"

#include <cctype>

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

// The text with tags removed; a Strong's token also takes the whitespace before it.
std::string stripTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            const size_t end = text.find('>', i);
            const bool tagLike = end != std::string_view::npos && i + 1 < text.size() &&
                                 (std::isalpha(static_cast<unsigned char>(text[i + 1])) ||
                                  text[i + 1] == '/' || text[i + 1] == '!');
            if (tagLike) {
                if (isStrongsToken(text.substr(i, end - i + 1))) {
                    while (!out.empty() && isSpace(out.back()))
                        out.pop_back();
                }
                i = end;
                continue;
            }
        }
        out += text[i];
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
    return collapseWhitespace(replaceSymbols(resolveNoteMarks(stripTags(rendered)), m_options));
}
