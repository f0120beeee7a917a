// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <cstdio>
#include <string>

// A one-line progress bar redrawn in place with '\r', fitted to the width of the
// terminal: the bar shrinks (30 to 10 cells) as the terminal and the label ask, keeping one
// width whatever the detail, then the detail and the label are cut, so the line never wraps.
// Widths are counted in terminal cells (wcwidth): a wide character fills two. The width is read again after
// the terminal is resized (SIGWINCH, watched once an enabled bar exists), and the next update() redraws even
// if nothing else changed. A disabled bar prints nothing; enable it only when isTerminal(stream).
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
    // Ends the bar's line if one is drawn, so that what is written next starts on its own line; the
    // next update draws the bar again.
    void endLine();

    // The line update() draws for a terminal of the given width (without the '\r').
    std::string line(int permille, const std::string& detail, int columns) const;

private:
    int terminalColumns() const;

    std::FILE* m_stream;
    bool m_enabled;
    std::string m_label;
    int m_lastPermille = -1;
    std::string m_lastDetail;
    int m_columns = 0;
    int m_resizesSeen = -1;
    bool m_midLine = false; // a bar is drawn and its line not ended
};
