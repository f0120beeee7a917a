// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/JetHeader.h"

#include "common/Failure.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace JetHeader {

namespace {

// The password field (0x42 to at most 0x69) and the date (0x72 to 0x79) both lie inside the
// obscured range, so plainHeader uncovers both.
constexpr int obscuredStart = 0x18;
constexpr int passwordStart = 0x42;
constexpr int dateStart = 0x72;

int obscuredLength(Version v)
{
    return v == Version::Jet3 ? 126 : 128;
}
int passwordLength(Version v)
{
    return v == Version::Jet3 ? 20 : 40;
}

// RC4 under the fixed key with which Jet obscures its header.
QByteArray keyStream(int length)
{
    const unsigned char key[4] = {0xC7, 0xDA, 0x39, 0x6B};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i)
        s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(length, '\0');
    for (int n = 0, i = 0, j = 0; n < length; ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = char(s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

// The header as Jet wrote it, before it was obscured.
QByteArray plainHeader(const QByteArray& image, Version v)
{
    QByteArray header = image.left(obscuredStart + obscuredLength(v));
    const QByteArray stream = keyStream(obscuredLength(v));
    // Bytes before 0x18 stay as stored, which is why versionOf can read 0x14 from the raw image.
    for (int i = 0; i < obscuredLength(v); ++i)
        header[obscuredStart + i] = char(header[obscuredStart + i] ^ stream[i]);
    return header;
}

// Jet 4 masks the password with the whole part of the creation date, a little-endian double.
QByteArray passwordMask(const QByteArray& header, Version v)
{
    QByteArray mask(4, '\0');
    if (v == Version::Jet3)
        return mask;
    double date = 0;
    std::memcpy(&date, header.constData() + dateStart, sizeof date);
    // Converting a NaN or an out-of-range double to a 32-bit integer is undefined, so such a date
    // gives the zero mask instead.
    if (!std::isfinite(date) || date < std::numeric_limits<std::int32_t>::min() ||
        date > std::numeric_limits<std::int32_t>::max())
        return mask;
    // A date of 36526.75 is cut to 36526 (0x8EAE), giving the mask bytes AE 8E 00 00.
    const auto whole = static_cast<std::uint32_t>(static_cast<std::int32_t>(date));
    for (int i = 0; i < 4; ++i)
        mask[i] = char(whole >> (8 * i));
    return mask;
}

Version versionOf(const QByteArray& image, const QString& path)
{
    // An image too short to hold the byte yields -1, which matches no version and ends in the
    // Failure below.
    const int byte = image.size() > 0x14 ? static_cast<unsigned char>(image[0x14]) : -1;
    if (byte == 0)
        return Version::Jet3;
    if (byte == 1)
        return Version::Jet4;
    throw Failure(
        QStringLiteral("'%1' is a Jet database of a version this program does not read (%2); it reads "
                       "Jet 3 (Access 97) and Jet 4 (Access 2000 to 2003) files.")
            .arg(path)
            .arg(byte));
}

} // namespace

Version check(const QByteArray& image, const QString& path)
{
    const Version v = versionOf(image, path);
    const int pageSize = v == Version::Jet3 ? 2048 : 4096;
    // The header page and the catalog's page at the least.
    if (image.size() < qsizetype(2) * pageSize)
        throw Failure(
            QStringLiteral("'%1' is not a whole Jet database (it is truncated: %2 bytes, shorter than two "
                           "%3-byte pages).")
                .arg(path)
                .arg(image.size())
                .arg(pageSize));
    if (image.size() % pageSize != 0)
        throw Failure(
            QStringLiteral("'%1' is not a whole Jet database (it is truncated: %2 bytes, not a whole "
                           "number of %3-byte pages).")
                .arg(path)
                .arg(image.size())
                .arg(pageSize));
    const QByteArray header = plainHeader(image, v);
    const QByteArray mask = passwordMask(header, v);
    for (int i = 0; i < passwordLength(v); ++i) {
        if ((header[passwordStart + i] ^ mask[i % 4]) != 0)
            throw Failure(QStringLiteral("'%1' carries a database password, and a password is not supported: "
                                         "remove the password in Access (or build a bible.mdb with "
                                         "lumenquill-import).")
                              .arg(path));
    }
    return v;
}

QByteArray withPassword(QByteArray image, const QString& password)
{
    const Version v = image.size() > 0x14 && image[0x14] == 0 ? Version::Jet3 : Version::Jet4;
    QByteArray bytes;
    for (const QChar c : password) {
        // Jet 4 stores 'A' as 41 00, Jet 3 as 41 alone; either way the field holds 20 characters
        // and the loop below drops the rest.
        bytes.append(char(c.unicode() & 0xFF));
        if (v == Version::Jet4)
            bytes.append(char(c.unicode() >> 8));
    }
    // Obscuring is an exclusive or, so the password's bytes go straight onto the stored ones.
    for (int i = 0; i < bytes.size() && i < passwordLength(v); ++i)
        image[passwordStart + i] = char(image[passwordStart + i] ^ bytes[i]);
    return image;
}

} // namespace JetHeader
