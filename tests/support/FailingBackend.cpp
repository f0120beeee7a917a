// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FailingBackend.h"

#include "common/Failure.h"

namespace {

using Call = FailingBackend::Call;

// Puts a counting layer that can throw between the program and a real store. The backend wraps the
// database it opens, and that database wraps each cursor it opens; both hold a plain reference to
// the backend, so they share its faults and call record and must not outlive it. Opens, steps and
// reads are checked before the wrapped call is made, closes after it.
class FailingCursor : public StoreCursor {
public:
    FailingCursor(FailingBackend& backend, std::unique_ptr<StoreCursor> inner, Statement::Shape shape)
        : m_backend(backend), m_inner(std::move(inner)), m_shape(shape)
    {
    }
    bool atEnd() override
    {
        m_backend.check(Call::AtEnd, m_shape);
        return m_failedMove || m_inner->atEnd();
    }
    void moveNext() override
    {
        if (m_failedMove)
            throw Failure(QStringLiteral("There is no current row: the result is at its end."));
        // The wrapped cursor has not moved when the check throws and still stands on the old row.
        // The flag makes later atEnd calls answer true unless they are made to fail themselves, so
        // a loop that carries on after the failure ends instead of reading that row again.
        try {
            m_backend.check(Call::MoveNext, m_shape);
        } catch (...) {
            m_failedMove = true;
            throw;
        }
        m_inner->moveNext();
    }
    int columnCount() const override { return m_inner->columnCount(); }
    QByteArray columnName(int column) const override { return m_inner->columnName(column); }
    FieldValue value(int column) override
    {
        m_backend.check(Call::Value, m_shape);
        if (m_failedMove)
            throw Failure(QStringLiteral("There is no current row: the result is at its end."));
        return m_inner->value(column);
    }
    void close() override
    {
        // Closed before the check, so an injected failure still leaves the wrapped cursor closed.
        m_inner->close();
        m_backend.check(Call::CloseStatement, m_shape);
    }

private:
    FailingBackend& m_backend;
    std::unique_ptr<StoreCursor> m_inner;
    Statement::Shape m_shape;
    bool m_failedMove = false;
};

class FailingDatabase : public StoreDatabase {
public:
    FailingDatabase(FailingBackend& backend, std::unique_ptr<StoreDatabase> inner)
        : m_backend(backend), m_inner(std::move(inner))
    {
    }
    std::unique_ptr<StoreCursor> openCursor(const Statement& statement) override
    {
        m_backend.check(Call::OpenStatement, statement.shape());
        return std::make_unique<FailingCursor>(m_backend, m_inner->openCursor(statement), statement.shape());
    }
    bool quotesMadeAscii() const override { return m_inner->quotesMadeAscii(); }
    void close() override
    {
        m_inner->close();
        m_backend.check(Call::CloseDatabase, std::nullopt);
    }

private:
    FailingBackend& m_backend;
    std::unique_ptr<StoreDatabase> m_inner;
};

} // namespace

FailingBackend::FailingBackend(std::shared_ptr<StoreBackend> inner) : m_inner(std::move(inner)) {}

void FailingBackend::failAt(Call call, int nth, std::optional<Statement::Shape> shape, int count,
                            const QString& description)
{
    m_faults.push_back({call, nth, shape, count, description});
}

void FailingBackend::reset()
{
    m_faults.clear();
    m_made.clear();
}

int FailingBackend::calls(Call call, std::optional<Statement::Shape> shape) const
{
    int n = 0;
    for (const Made& made : m_made) {
        // Without a shape, calls on all statements count; with one, calls recorded without a
        // shape, such as Open, never match.
        if (made.call == call && (!shape || made.shape == shape))
            ++n;
    }
    return n;
}

void FailingBackend::check(Call call, std::optional<Statement::Shape> shape)
{
    // Recorded before the faults are looked at, so n below includes this call, and a call that
    // throws is counted too.
    m_made.push_back({call, shape});
    for (const Fault& fault : m_faults) {
        if (fault.call != call || (fault.shape && fault.shape != shape))
            continue;
        const int n = calls(call, fault.shape);
        // With nth 2 and count 3, calls 2, 3 and 4 throw and call 5 goes through.
        if (n >= fault.nth && (fault.count < 0 || n < fault.nth + fault.count))
            throw Failure(fault.description);
    }
}

std::unique_ptr<StoreDatabase> FailingBackend::open(const QString& path)
{
    check(Call::Open, std::nullopt);
    return std::make_unique<FailingDatabase>(*this, m_inner->open(path));
}
