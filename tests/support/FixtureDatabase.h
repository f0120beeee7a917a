// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// Small scripture databases for tests, written with SQLite into a folder the test owns.
namespace FixtureDatabase {

// One verse: title, chapter, verse, text. A null QVariant stores NULL; a QString chapter is stored as text.
using Verse = QVariantList;

// Writes `path` with BibleTable (a plain rowid table), Books and the view qryBooktitles listing
// `books` in the given order. Rows are stored in the order given.
void write(const QString& path, const QStringList& books, const QList<Verse>& verses);

// Runs SQL on the file (creating it when missing), for shapes write() does not make.
void execute(const QString& path, const QString& sql);

// A few verses across three books, in canonical book order:
// Genesis 1:1, 1:2, 2:1; Exodus 1:1, 1:2; John 1:1, 3:16, 11:35.
void writeSample(const QString& path);

} // namespace FixtureDatabase
