#include "ProgressBar.h"

#include <algorithm>
#include <unistd.h>

namespace {
constexpr int barWidth = 30;
}

ProgressBar::ProgressBar(std::FILE* stream, bool enabled, std::string label)
    : m_stream(stream), m_enabled(enabled), m_label(std::move(label))
{
}

ProgressBar::~ProgressBar()
{
    finish();
}

bool ProgressBar::isTerminal(std::FILE* stream)
{
    return stream != nullptr && ::isatty(::fileno(stream)) == 1;
}

void ProgressBar::update(double fraction, const std::string& detail)
{
    if (!m_enabled)
        return;
    const int permille = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * 1000.0);
    if (permille == m_lastPermille && detail == m_lastDetail)
        return;
    m_lastPermille = permille;
    m_lastDetail = detail;

    const int filled = permille * barWidth / 1000;
    std::string line = m_label + " [" + std::string(filled, '#') + std::string(barWidth - filled, ' ') + "] ";
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%% ", permille / 10);
    line += percent;
    line += detail;
    const size_t width = line.size();
    if (width < m_lastWidth)
        line += std::string(m_lastWidth - width, ' ');
    m_lastWidth = width;
    std::fprintf(m_stream, "\r%s", line.c_str());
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
