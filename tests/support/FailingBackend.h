// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "store/StoreBackend.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// A store backend that passes every call to another one (the standard backend by default) and makes
// chosen calls fail, as a damaged file or a failing disk would:
//
//   auto backend = std::make_shared<FailingBackend>();
//   backend->failAt(FailingBackend::Call::MoveNext, 2);   // the second row step fails
//   ScriptureStore store(backend);                          // or Form1::useStoreBackend(backend)
//
// Calls are counted per kind from the backend's creation (or the last reset()), over every database
// and cursor it made; only calls on statements of `shape`, when given, count. A failing call throws
// Failure with the description and does not reach the real backend; a failed moveNext leaves its
// cursor at its end, a failed close releases it all the same.
class FailingBackend : public StoreBackend {
public:
    enum class Call {
        Open,           // StoreBackend::open: ScriptureStore::Open
        OpenStatement,  // StoreDatabase::openCursor: RecordSet::Open
        AtEnd,          // StoreCursor::atEnd: RecordSet::Eof
        MoveNext,       // StoreCursor::moveNext: RecordSet::MoveNext
        Value,          // StoreCursor::value: Field::Value
        CloseStatement, // StoreCursor::close: RecordSet::Close
        CloseDatabase,  // StoreDatabase::close: ScriptureStore::Close
    };

    explicit FailingBackend(std::shared_ptr<StoreBackend> inner = StoreBackend::standard());

    // Makes the `nth` call of `call` (counted from 1) fail, and the `count - 1` calls after it.
    // `count` of -1: every call from the nth on.
    void failAt(Call call, int nth, std::optional<Statement::Shape> shape = std::nullopt, int count = 1,
                const QString& description = QStringLiteral("Injected failure"));
    // Forgets the failures asked for and the counts.
    void reset();
    // How many calls of `call` have been made (failed ones included).
    int calls(Call call, std::optional<Statement::Shape> shape = std::nullopt) const;

    std::unique_ptr<StoreDatabase> open(const QString& path) override;

    // For the wrapped database and cursors: counts the call and throws when it is to fail.
    void check(Call call, std::optional<Statement::Shape> shape);

private:
    struct Fault {
        Call call;
        int nth;
        std::optional<Statement::Shape> shape;
        int count;
        QString description;
    };
    struct Made {
        Call call;
        std::optional<Statement::Shape> shape;
    };
    std::shared_ptr<StoreBackend> m_inner;
    std::vector<Fault> m_faults;
    std::vector<Made> m_made;
};
