// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/engines/VerseLoader.h"

#include "common/Failure.h"
#include "store/engines/SqliteDatabase.h"

#include <sqlite3.h>

namespace {

// The verse array of an image, read over a connection of its own on the same bytes (read-only, never
// copied), so that no connection is ever used by two threads. Null when it cannot be read so.
std::shared_ptr<const VerseArray> readVerses(const QByteArray& image, const QByteArray& select)
{
    sqlite3* db = nullptr;
    std::shared_ptr<const VerseArray> verses;
    // A read-only image is never written: the cast only fits the call.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<char*>(image.constData()));
    if (sqlite3_open_v2(":memory:", &db, SqliteDatabase::connectionFlags(), nullptr) == SQLITE_OK &&
        SqliteDatabase::setUpConnection(db) == SQLITE_OK &&
        sqlite3_deserialize(db, "main", bytes, image.size(), image.size(), SQLITE_DESERIALIZE_READONLY) ==
            SQLITE_OK)
        verses = VerseArray::load(db, select, image);
    sqlite3_close(db);
    return verses;
}

} // namespace

VerseLoader::VerseLoader(const QByteArray& image, const QByteArray& select)
{
    std::packaged_task<std::shared_ptr<const VerseArray>()> task([image, select] {
        try {
            return readVerses(image, select);
        } catch (...) {
            return std::shared_ptr<const VerseArray>(); // SQLite runs the searches
        }
    });
    m_result = task.get_future();
    m_thread = std::thread(std::move(task));
}

VerseLoader::VerseLoader(Work work)
{
    std::packaged_task<std::shared_ptr<const VerseArray>()> task([this, work = std::move(work)] {
        try {
            return work();
        } catch (const Failure& failure) {
            m_error = failure.description();
        } catch (...) {
            m_error = QStringLiteral("out of memory");
        }
        return std::shared_ptr<const VerseArray>();
    });
    m_result = task.get_future();
    m_thread = std::thread(std::move(task));
}

VerseLoader::~VerseLoader()
{
    if (m_thread.joinable())
        m_thread.join();
}

std::optional<std::shared_ptr<const VerseArray>>
VerseLoader::take(std::optional<std::chrono::milliseconds> patience)
{
    if (patience && m_result.wait_for(*patience) != std::future_status::ready)
        return std::nullopt;
    std::shared_ptr<const VerseArray> verses = m_result.get();
    m_thread.join();
    return verses;
}
