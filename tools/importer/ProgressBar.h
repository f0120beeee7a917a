#pragma once

#include <cstdio>
#include <string>

// A one-line progress bar redrawn in place with '\r'. A disabled bar prints nothing;
// ProgressBar::forTerminal() enables it only when the stream is a terminal.
class ProgressBar {
public:
    ProgressBar(std::FILE* stream, bool enabled, std::string label);
    ~ProgressBar();
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    static bool isTerminal(std::FILE* stream);

    // fraction is clamped to 0..1; detail (e.g. the book being read) follows the bar.
    void update(double fraction, const std::string& detail);
    // Ends the bar's line; further updates are ignored.
    void finish();

private:
    std::FILE* m_stream;
    bool m_enabled;
    std::string m_label;
    int m_lastPermille = -1;
    std::string m_lastDetail;
    size_t m_lastWidth = 0;
};
