#include "ProgressBar.h"

#include <algorithm>
#include <csignal>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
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

// Characters, not bytes, of UTF-8 text; each is taken to fill one cell.
int columnsOf(const std::string& text)
{
    return static_cast<int>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

std::string firstColumns(const std::string& text, int columns)
{
    if (columns <= 0)
        return {};
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && seen++ == columns)
            return text.substr(0, i);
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
    const int bar = std::clamp(fullBar - (needed(fullBar) - room), shortestBar, fullBar);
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
}

void ProgressBar::finish()
{
    if (!m_enabled)
        return;
    if (m_lastPermille >= 0)
        std::fputc('\n', m_stream);
    std::fflush(m_stream);
    m_enabled = false;
}
