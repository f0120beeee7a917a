// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>

#include <cstdint>
#include <cstring>

// The form in which the Jet reader hands the tables over (an internal header): a magic, then per
// table 'T', its name, its columns (name, kind), rows ('R', one tagged value per column) and 'E';
// 'Z' ends the stream. Numbers are little-endian; texts are a 32-bit length and UTF-8.
namespace JetStream {

inline constexpr char magic[] = "LQJ1";
enum Kind : std::uint8_t { Integer = 0, Real = 1, Text = 2, Skipped = 3 };
enum Tag : std::uint8_t { NullValue = 0, IntegerValue = 1, RealValue = 2, TextValue = 3 };

inline void putU32(QByteArray& out, std::uint32_t v)
{
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.append(b, 4);
}
inline void putI64(QByteArray& out, std::int64_t v)
{
    char b[8];
    for (int i = 0; i < 8; ++i)
        b[i] = char(std::uint64_t(v) >> (8 * i));
    out.append(b, 8);
}
inline void putText(QByteArray& out, const char* text, std::size_t length)
{
    putU32(out, std::uint32_t(length));
    out.append(text, qsizetype(length));
}

// Reads the stream; every read is checked against the end, so a short or damaged stream throws.
class Reader {
public:
    explicit Reader(const QByteArray& bytes)
        : m_begin(bytes.constData()), m_p(m_begin), m_end(bytes.constData() + bytes.size())
    {
    }
    bool atEnd() const { return m_p == m_end; }
    // Where the next read starts, as an offset from the stream's first byte; seek goes back there.
    std::size_t position() const { return std::size_t(m_p - m_begin); }
    void seek(std::size_t position)
    {
        if (position > std::size_t(m_end - m_begin))
            throw Damaged();
        m_p = m_begin + position;
    }
    // Steps over one tagged value.
    void skipValue()
    {
        const std::uint8_t tag = u8();
        if (tag == IntegerValue || tag == RealValue)
            skip(8);
        else if (tag == TextValue)
            skip(u32());
        else if (tag != NullValue)
            throw Damaged();
    }
    std::uint8_t u8()
    {
        need(1);
        return std::uint8_t(*m_p++);
    }
    std::uint32_t u32()
    {
        need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t(std::uint8_t(m_p[i])) << (8 * i);
        m_p += 4;
        return v;
    }
    std::int64_t i64()
    {
        need(8);
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t(std::uint8_t(m_p[i])) << (8 * i);
        m_p += 8;
        return std::int64_t(v);
    }
    double real()
    {
        const std::int64_t bits = i64();
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    QByteArray text()
    {
        const std::uint32_t length = u32();
        need(length);
        QByteArray t(m_p, qsizetype(length));
        m_p += length;
        return t;
    }
    // The same without a copy: the text refers to the stream's bytes, valid while they are.
    QByteArray textView()
    {
        const std::uint32_t length = u32();
        need(length);
        QByteArray t = QByteArray::fromRawData(m_p, qsizetype(length));
        m_p += length;
        return t;
    }
    struct Damaged {};

private:
    void need(std::size_t n) const
    {
        if (std::size_t(m_end - m_p) < n)
            throw Damaged();
    }
    void skip(std::size_t n)
    {
        need(n);
        m_p += n;
    }
    const char* m_begin;
    const char* m_p;
    const char* m_end;
};

} // namespace JetStream
