// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "ProgressBar.h"

#include <ostream>
#include <streambuf>

// While it lives, what is written to `stream` (std::cerr: the messages of the import) goes out
// unchanged, but each write first ends the progress bar's line, so that a message (an interrupt,
// an error) starts on a line of its own instead of after the bar.
class BarMessages : public std::streambuf {
public:
    BarMessages(ProgressBar& bar, std::ostream& stream)
        : m_bar(bar), m_stream(stream), m_target(stream.rdbuf())
    {
        m_stream.rdbuf(this);
    }
    ~BarMessages() override { m_stream.rdbuf(m_target); }
    BarMessages(const BarMessages&) = delete;
    BarMessages& operator=(const BarMessages&) = delete;

protected:
    int overflow(int c) override
    {
        m_bar.endLine();
        return c == traits_type::eof() ? traits_type::not_eof(c) : m_target->sputc(static_cast<char>(c));
    }
    std::streamsize xsputn(const char* text, std::streamsize count) override
    {
        m_bar.endLine();
        return m_target->sputn(text, count);
    }
    int sync() override { return m_target->pubsync(); }

private:
    ProgressBar& m_bar;
    std::ostream& m_stream;
    std::streambuf* m_target;
};
