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
// inserted as it is; a verse whose osisIds holds several references ("Gen.1.2 Gen.1.3")
// makes linked verses. Books are written in the order given (osis2mod stores them in
// canonical order anyway). Kind::Commentary registers the same data as a commentary.
class SwordFixture {
public:
    struct Verse {
        QString osisIds;
        QString content;
    };
    enum class Kind { Bible, Commentary };

    SwordFixture();

    bool isValid() const { return m_dir.isValid() && m_error.isEmpty(); }
    QString path() const { return m_dir.path() + QStringLiteral("/library"); }
    QString workPath() const { return m_dir.path(); }
    const QString& error() const { return m_error; }

    bool addModule(const QString& name, const QVector<Verse>& verses, Kind kind = Kind::Bible,
                   const QString& language = QStringLiteral("en"));

    static QString osis2modPath();

private:
    QTemporaryDir m_dir;
    QString m_error;
};
