// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A program's folder for one test, in a temporary folder of its own that goes with it. The path is
// given as the program is given its folder: native separators ("C:\...\Bíblia" on Windows), no
// trailing separator.
class TestFolder {
public:
    // name: the program's folder is a folder of that name inside the temporary one (for names with
    // letters beyond ASCII); empty: the temporary folder itself. When the folder cannot be made, path()
    // is empty.
    explicit TestFolder(const QString& name = QString());
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const QString& path() const { return m_path; }
    // The file or folder `name` ("bible.mdb", "x/o.cjs") inside it, in native form.
    QString filePath(const QString& name) const;
    // Writes `bytes` as the whole file `name`, making the folders on its way. A file that cannot be
    // written fails the running test.
    void write(const QString& name, const QByteArray& bytes) const;

    // The hand pointer the program ships (resources/HAND-M.CUR), as its bytes.
    static QByteArray shippedCursor();

private:
    QTemporaryDir m_dir;
    QString m_path;
};
