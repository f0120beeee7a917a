// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>

// A private SWORD module library in a temporary folder, for tests that must not touch
// the machine's installed modules. Pass path() to lumenquill-import --sword-path.
//
// addModule() writes an OSIS document from the given verses, turns it into a module
// with osis2mod and writes mods.d/<name>.conf. A verse's content is OSIS markup
// inserted as it is, and before (if any) is inserted in front of the verse element, where
// titles above a verse stand; a verse whose osisIds holds several references
// ("Gen.1.2 Gen.1.3") makes linked verses. Books are written in the order given (osis2mod
// stores them in canonical order anyway). Kind::Commentary registers the same data as a
// commentary. Storage::Compressed makes a zText module (ZIP, one block per book) instead
// of a RawText one, Storage::RawWide a RawText4 one (four bytes for each verse's size).
//
// dataPath() is the folder of a module's files; copyLibrary() copies a whole library,
// for tests that damage a module without touching the one other tests read.
class SwordFixture {
public:
    struct Verse {
        QString osisIds;
        QString content;
        QString before = {};
    };
    enum class Kind { Bible, Commentary };
    enum class Storage { Raw, Compressed, RawWide };

    SwordFixture();

    bool isValid() const { return m_dir.isValid() && m_error.isEmpty(); }
    QString path() const { return m_dir.path() + QStringLiteral("/library"); }
    QString workPath() const { return m_dir.path(); }
    const QString& error() const { return m_error; }

    bool addModule(const QString& name, const QVector<Verse>& verses, Kind kind = Kind::Bible,
                   const QString& language = QStringLiteral("en"), Storage storage = Storage::Raw);

    static QString dataPath(const QString& library, const QString& name);
    static QString confPath(const QString& library, const QString& name);
    static bool copyLibrary(const QString& from, const QString& to);
    static QString osis2modPath();

private:
    QTemporaryDir m_dir;
    QString m_error;
};
