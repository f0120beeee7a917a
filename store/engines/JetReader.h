// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>

#include <functional>

// The child's half of the Jet backend (an internal header; built with libmdb only): reads the Jet
// file `image` with libmdb and writes its user tables, MSysObjects and MSysQueries in the JetStream
// form through `write`, all at the end. Returns 0 on success; on failure, writes a description instead
// and returns 1. libmdb's own warnings go to stderr. Runs in the reader's process (ChildProcess).
namespace JetReader {

int readTables(const QByteArray& image, const std::function<bool(const char*, qint64)>& write);

} // namespace JetReader
