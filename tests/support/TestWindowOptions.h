// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/Services.h"
#include "support/FakePlatform.h"
#include "support/FixtureDatabase.h"
#include "support/TestFolder.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class StoreBackend;

// What a TestWindow's program folder holds and how its window starts. Name the fields in this order.
struct TestWindowOptions {
    // The program's folder is a folder of this name inside the temporary one; empty: that folder itself.
    QString folderName{};
    // Writes bible.mdb at the path it is given; empty: the folder gets no database.
    std::function<void(const QString& path)> database = FixtureDatabase::writeSample;
    // HAND-M.CUR with these bytes (TestFolder::shippedCursor() for the program's own); none: no file.
    std::optional<QByteArray> cursor{};
    // x/o.cjs, the skin, with these bytes; none: no skin.
    std::optional<QByteArray> skin{};
    // The store's backend instead of the window's own. Takes effect at Form_Load.
    std::shared_ptr<StoreBackend> backend{};
    // The event pump the procedures pass events through instead of fake.events (for a Form1; a
    // FaultyForm1 always takes fake's own platform).
    EventPump* events = nullptr;
    // Form_Load runs before the test goes on; false: the test runs it when it is ready.
    bool load = true;

    // Writes the database, pointer and skin files asked for into `folder`.
    void writeFiles(const TestFolder& folder) const;
    // fake's platform, with `events` as its event pump when given.
    Platform platformOn(FakePlatform& fake) const;
};
