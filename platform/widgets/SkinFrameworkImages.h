// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What the images a skin names may cost, checked before the skin is put on any window, so that no skin
// can stall the program (a name that is a pipe or a device blocks whoever opens it) or make it take
// gigabytes (Qt decodes an image again for each control that wears it once the image no longer fits
// in its pixmap cache).
namespace SkinFrameworkImages {

constexpr qint64 largestFile = qint64{16} * 1024 * 1024;  // bytes of one image file
constexpr qint64 largestImage = qint64{16} * 1024 * 1024; // bytes of one image decoded
constexpr qint64 largestTotal = qint64{16} * 1024 * 1024; // bytes of all of them decoded

// Empty when every file in `files` (as url() names them: relative to the working folder) is a regular
// file (or a link to one) of at most `largestFile` bytes holding an image whose size Qt can read from
// its header and whose decoded pixels take at most `largestImage` bytes, all of them together at most
// `largestTotal`. Otherwise the first problem, as a sentence ("the image /x/y is not a regular file.").
// Reads the headers only; never opens a file that is not regular.
std::optional<QString> problemWith(const QStringList& files);

// Makes room for images of `files` (which passed problemWith) in Qt's pixmap cache, so that each is
// decoded once and shared by every control that wears it, and bounds what Qt's image reader may
// allocate for one image to `largestImage`, so that a file changed after the check cannot cost more.
void makeRoomFor(const QStringList& files);

} // namespace SkinFrameworkImages
