// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QString>

// The application object: the program's folder and its title, one per process. Every message box shown
// without a title of its own carries the title; it holds the product name until start-up changes it.
class ApplicationObject {
public:
    ApplicationObject(QString folder, QString title) : m_folder(std::move(folder)), m_title(std::move(title))
    {
    }

    // The folder of the executable, without a trailing separator.
    const QString& folder() const { return m_folder; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }

private:
    QString m_folder;
    QString m_title;
};
