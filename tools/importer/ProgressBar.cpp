// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "ProgressBar.h"

#include <algorithm>
#include <clocale>
#include <csignal>
#include <cwchar>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <locale.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace {

constexpr int fullBar = 30;
constexpr int shortestBar = 10;
constexpr int fallbackColumns = 80;

volatile std::sig_atomic_t resizes = 0;

extern "C" void onResize(int)
{
    resizes = resizes + 1;
}

void watchResize()
{
#ifdef _WIN32
    // The width is read again at every redraw on Windows: a console has no resize signal.
#else
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = onResize;
        action.sa_flags = SA_RESTART;
        sigemptyset(&action.sa_mask);
        return sigaction(SIGWINCH, &action, nullptr) == 0;
    }();
    (void)installed;
#endif
}

// The longest book title of the default locale ("Revelation of John"): the detail the bar's width
// leaves room for, so that the bar keeps one width while the titles change.
constexpr int detailRoom = 18;

// One character of UTF-8 text at text[at], and its length in bytes (1 for a byte that starts none).
char32_t decode(const std::string& text, size_t at, size_t& length)
{
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (at + length > text.size())
        length = 1;
    if (length == 1)
        return lead;
    char32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            length = 1;
            return lead;
        }
        c = (c << 6) | (byte(at + i) & 0x3F);
    }
    return c;
}

// The terminal cells a character fills, by wcwidth under a UTF-8 locale (whatever the process's
// own): 2 for a wide one, 0 for a combining mark; a character wcwidth does not know takes 1.
#ifdef _WIN32
// A Windows console has no wcwidth: combining marks fill no cell, the wide East Asian blocks two.
int cellsOf(char32_t c)
{
    if (c >= 0x300 && c < 0x370)
        return 0;
    const bool wide =
        (c >= 0x1100 && c < 0x1160) || (c >= 0x2E80 && c < 0xA4D0) || (c >= 0xAC00 && c < 0xD7A4) ||
        (c >= 0xF900 && c < 0xFB00) || (c >= 0xFE30 && c < 0xFE50) || (c >= 0xFF00 && c < 0xFF61) ||
        (c >= 0xFFE0 && c < 0xFFE7) || (c >= 0x1F300 && c < 0x1FA00) || (c >= 0x20000 && c < 0x3FFFE);
    return wide ? 2 : 1;
}
#else
int cellsOf(char32_t c)
{
    static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    if (c < 0x80)
        return 1;
    const locale_t previous = utf8 != nullptr ? uselocale(utf8) : nullptr;
    const int cells = ::wcwidth(static_cast<wchar_t>(c));
    if (previous != nullptr)
        uselocale(previous);
    return cells < 0 ? 1 : cells;
}
#endif

int columnsOf(const std::string& text)
{
    int cells = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length)
        cells += cellsOf(decode(text, at, length));
    return cells;
}

// The longest start of text that fills at most `columns` cells (a wide character is not split,
// a combining mark stays with its letter).
std::string firstColumns(const std::string& text, int columns)
{
    int cells = 0;
    for (size_t at = 0, length = 0; at < text.size(); at += length) {
        const int width = cellsOf(decode(text, at, length));
        if (cells + width > columns)
            return text.substr(0, at);
        cells += width;
    }
    return text;
}

} // namespace

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, std::string label)
    : m_stream(stream), m_enabled(enabled), m_label(std::move(label))
{
    if (m_enabled)
        watchResize();
}

ProgressBar::~ProgressBar()
{
    finish();
}

#ifdef _WIN32
bool ProgressBar::isTerminal(std::FILE* stream)
{
    DWORD mode = 0;
    return stream != nullptr && _isatty(_fileno(stream)) &&
           GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))), &mode);
}

int ProgressBar::terminalColumns() const
{
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(m_stream))), &info))
        return info.srWindow.Right - info.srWindow.Left + 1;
    return fallbackColumns;
}
#else
bool ProgressBar::isTerminal(std::FILE* stream)
{
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

int ProgressBar::terminalColumns() const
{
    struct winsize size = {};
    if (::ioctl(::fileno(m_stream), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return fallbackColumns;
}
#endif

std::string ProgressBar::line(int permille, const std::string& detail, int columns) const
{
    // The last column stays free: writing there makes some terminals wrap.
    const int room = std::max(1, columns - 1);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", std::clamp(permille, 0, 1000) / 10);
    // label " [" bar "] " percent " " detail
    const int fixed = 2 + 2 + 4;
    std::string label = m_label;
    std::string shownDetail = detail;
    auto needed = [&](int bar) {
        return columnsOf(label) + fixed + bar + (shownDetail.empty() ? 0 : 1 + columnsOf(shownDetail));
    };
    // The bar's width depends on the terminal and the label only, never on the detail of the moment.
    const int bar = std::clamp(room - (columnsOf(label) + fixed + 1 + detailRoom), shortestBar, fullBar);
    if (needed(bar) > room)
        shownDetail = firstColumns(shownDetail, room - (columnsOf(label) + fixed + bar + 1));
    if (needed(bar) > room)
        label = firstColumns(label, room - (fixed + bar + (shownDetail.empty() ? 0 : 1)));
    if (needed(bar) > room)
        return firstColumns(percent + (detail.empty() ? std::string() : " " + detail), room);

    const int filled = std::clamp(permille, 0, 1000) * bar / 1000;
    std::string text =
        label + " [" + std::string(filled, '#') + std::string(bar - filled, ' ') + "] " + percent;
    if (!shownDetail.empty())
        text += " " + shownDetail;
    return text;
}

void ProgressBar::update(double fraction, const std::string& detail)
{
    if (!m_enabled)
        return;
    const int permille = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0);
    const int resizesNow = resizes;
#ifdef _WIN32
    const bool resized = true; // no resize signal: the console's width is read each time
#else
    const bool resized = resizesNow != m_resizesSeen;
#endif
    if (!resized && permille == m_lastPermille && detail == m_lastDetail)
        return;
    if (resized) {
        m_resizesSeen = resizesNow;
        m_columns = terminalColumns();
    }
    m_lastPermille = permille;
    m_lastDetail = detail;
#ifdef _WIN32
    // Spaces to the last column but one clear what a longer line drawn before left on the right: not
    // every Windows console reads escape sequences.
    std::string text = line(permille, detail, m_columns);
    const int pad = std::max(0, m_columns - 1 - columnsOf(text));
    std::fprintf(m_stream, "\r%s%s", text.c_str(), std::string(std::size_t(pad), ' ').c_str());
#else
    // "\x1b[K" clears what a longer line drawn before left on the right.
    std::fprintf(m_stream, "\r%s\x1b[K", line(permille, detail, m_columns).c_str());
#endif
    std::fflush(m_stream);
    m_midLine = true;
}

void ProgressBar::finish()
{
    if (!m_enabled)
        return;
    endLine();
    m_enabled = false;
}

void ProgressBar::endLine()
{
    if (!m_enabled || !m_midLine)
        return;
    std::fputc('\n', m_stream);
    std::fflush(m_stream);
    m_midLine = false;
    m_lastPermille = -1; // the next update draws the bar again, on the new line
}
