// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// The connection text of the scripture database and the parts the store reads back out of it.
namespace ConnectionText {

// "PROVIDER=Microsoft.Jet.OLEDB.4.0;Data Source=" + folder + separator + "bible.mdb;JET OLEDB:Database
// Password="
QString forFolder(const QString& applicationFolder);

struct Parts {
    QString provider;
    QString dataSource;
    QString password;
};

// Splits "key=value;key=value" (keys without regard to case). A value runs to the next ';' that starts
// another "key=", so a folder name with ';' in it survives. Throws Failure when there is no Data Source.
Parts parse(const QString& text);

} // namespace ConnectionText
