// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>

#include <mdbtools.h>

#include <cstddef>

// Jet's stored text as UTF-8, for the Jet reader (an internal header; built with libmdb only).
namespace JetReaderText {

// Appends to `out` the JetStream text (a 32-bit length, then UTF-8) of the `length` stored bytes at
// `data` of the file `mdb`: Jet 4's UCS-2, plain or in its compressed form, or Jet 3's text in the
// file's code page. A unit that is no character becomes "?", as libmdb makes it; the text ends at its
// first NUL.
void putUtf8(QByteArray& out, MdbHandle* mdb, const unsigned char* data, std::size_t length);

} // namespace JetReaderText
