// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QObject>
#include <QString>
#include <QStringView>

#include <utility>
#include <vector>

// Which accessibility events some screen reader listens for, as the desktop's accessibility registry
// lists them to the program's accessibility bridge (AT-SPI event names: "Object:TextChanged:Insert").
// The bridge sends an event only to those who asked for it; knowing that here lets a control skip
// building what nobody would receive.
//
// Asked while the bridge is off, every answer is false. Where the listeners cannot be known (no AT-SPI
// registry, or the bridge not yet connected to it), every answer is true while the bridge is on.
// The list is read from the registry at the first question and kept up to date from its signals.
class AccessibilityListeners : public QObject {
    Q_OBJECT
public:
    explicit AccessibilityListeners(QObject* parent = nullptr);

    // True when someone may listen for `event`.
    bool listens(QStringView event);

    // True when a listener registered for `registered` receives `event`: the same name, or a shorter
    // one that names its category ("Object:TextChanged", "Object:", "object:text-changed" as a reader
    // library spells it), or a longer one that names a detail of it.
    static bool covers(QStringView registered, QStringView event);

private slots:
    void added(const QString& bus, const QString& event);
    void removed(const QString& bus, const QString& event);

private:
    bool watch();

    bool m_watching = false;
    std::vector<std::pair<QString, QString>> m_listeners;
};
