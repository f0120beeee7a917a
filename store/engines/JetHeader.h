// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// What the first page of a Jet file says (an internal header): its version and whether it carries
// a database password. Jet obscures that page with RC4 under a fixed key and the password further
// with the file's creation date; nothing here needs libmdb.
namespace JetHeader {

enum class Version { Jet3, Jet4 };

// On success, returns the file's version. On failure (shorter than two pages, a version this program
// does not read, a database password), throws Failure with a description naming `path`.
Version check(const QByteArray& image, const QString& path);

// `image` with `password` set as its database password, as Access would store it (for tests).
QByteArray withPassword(QByteArray image, const QString& password);

} // namespace JetHeader
