// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/engines/VerseArray.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

// Reads the verse array of an SQLite file's image on a thread of its own (an internal header), while
// the program goes on starting (the book list, the window). The thread opens a connection of its own
// on the same bytes (read-only, never copied), so that no connection is ever used by two threads.
class VerseLoader {
public:
    // Starts reading the rows `select` gives on `image` (VerseArray::load). Throws std::system_error
    // when no thread can be started.
    VerseLoader(const QByteArray& image, const QByteArray& select);
    // Runs `work` on a thread of its own: it gives the array (null when it cannot be read so), or
    // throws Failure, whose description error() then gives.
    using Work = std::function<std::shared_ptr<const VerseArray>()>;
    explicit VerseLoader(Work work);
    // Waits for the thread.
    ~VerseLoader();
    VerseLoader(const VerseLoader&) = delete;
    VerseLoader& operator=(const VerseLoader&) = delete;

    // The array (null when it could not be read so), waited for at most `patience` (without a bound
    // when none is given); nothing when it is still being read then. Once it has given the array, it
    // is not asked again.
    std::optional<std::shared_ptr<const VerseArray>> take(std::optional<std::chrono::milliseconds> patience);
    // Once take() has given the array: why the work failed, or an empty text when it did not.
    const QString& error() const { return m_error; }

private:
    std::future<std::shared_ptr<const VerseArray>> m_result;
    std::thread m_thread;
    QString m_error; // written by the thread before its result, read after it
};
