// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/RecordSet.h"

#include "common/Failure.h"
#include "store/StoreBackend.h"
#include "store/engines/StoreSession.h"

#include <cstring>

namespace {

// Walks the rows of a statement's result through a cursor that the record set owns, while sharing
// ownership of the store's session. Open obtains the cursor, wraps it in a limiting one for the
// book-title list and keeps the column names; Fields turns a name or position into a column
// number, and the Field reads its value back through valueAt. Callers open, then test Eof, read
// and move for each row, and close before opening again.
[[noreturn]] void closedObject()
{
    throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
}

// The book-title list as the window can take it: a file may hold a view that never ends or a title of
// any length, and the list is read before the window appears.
class BoundedTitleCursor : public StoreCursor {
public:
    explicit BoundedTitleCursor(std::unique_ptr<StoreCursor> inner) : m_inner(std::move(inner)) {}

    // After an overflow the walk counts as ended, although the inner cursor still stands on a row.
    bool atEnd() override { return m_overflowed || m_inner->atEnd(); }
    void moveNext() override
    {
        m_inner->moveNext();
        // With a limit of 1000, the 1000th move has passed all permitted rows. Exactly 1000 titles
        // end normally there; a 1001st row makes the move fail.
        if (++m_row >= RecordSet::maxBookTitles && !m_inner->atEnd()) {
            m_overflowed = true;
            throw Failure(QStringLiteral("qryBooktitles gives more than %1 book titles; the book list "
                                         "takes at most %1.")
                              .arg(RecordSet::maxBookTitles));
        }
    }
    int columnCount() const override { return m_inner->columnCount(); }
    QByteArray columnName(int column) const override { return m_inner->columnName(column); }
    FieldValue value(int column) override
    {
        if (m_overflowed)
            throw Failure(QStringLiteral("There is no current row: the result is at its end."));
        FieldValue value = m_inner->value(column);
        if (value.type() == FieldValue::Type::Text || value.type() == FieldValue::Type::Blob) {
            // UTF-8 takes at least one byte per character, so only a long text needs counting.
            const QByteArray& bytes = value.utf8();
            // The size of a QString counts UTF-16 units, so a character outside the basic plane
            // counts as two towards the limit.
            if (bytes.size() > RecordSet::maxBookTitleLength &&
                QString::fromUtf8(bytes).size() > RecordSet::maxBookTitleLength)
                throw Failure(QStringLiteral("qryBooktitles gives a book title of %1 characters; a title "
                                             "may have at most %2.")
                                  .arg(QString::fromUtf8(bytes).size())
                                  .arg(RecordSet::maxBookTitleLength));
        }
        return value;
    }
    void close() override { m_inner->close(); }

private:
    std::unique_ptr<StoreCursor> m_inner;
    int m_row = 0;
    bool m_overflowed = false;
};

} // namespace

RecordSet::RecordSet() = default;

RecordSet::~RecordSet()
{
    // An exception leaving a destructor would end the program, so a failed close is dropped here.
    // Callers who need to know of it call Close() themselves.
    if (m_cursor) {
        try {
            m_cursor->close();
        } catch (...) {
        }
    }
}

void RecordSet::Open(const Statement& statement, ScriptureStore& store, int cursorType, int lockType)
{
    // This tests the cursor, not isOpen(): a record set whose store was closed still holds its
    // cursor and must be closed before it can be opened again.
    if (m_cursor)
        throw Failure(QStringLiteral("Operation is not allowed when the object is open."));
    if (store.State() == 0)
        closedObject();
    if (cursorType != adOpenStatic || lockType != adLockReadOnly)
        throw Failure(QStringLiteral("Only a static, read-only result can be opened on this database."));

    std::shared_ptr<ScriptureStore::Session> session = store.m_session;
    std::unique_ptr<StoreCursor> cursor = session->database->openCursor(statement);
    if (statement.shape() == Statement::Shape::BookTitleList)
        cursor = std::make_unique<BoundedTitleCursor>(std::move(cursor));

    m_columnNames.clear();
    for (int i = 0, n = cursor->columnCount(); i < n; ++i)
        m_columnNames.push_back(cursor->columnName(i));
    // The members that make the record set open are set last, so a failure in an earlier step
    // leaves it closed.
    m_session = std::move(session);
    m_cursor = std::move(cursor);
}

bool RecordSet::isOpen() const
{
    return m_cursor && m_session && m_session->open;
}

void RecordSet::requireOpen() const
{
    if (!isOpen())
        closedObject();
}

bool RecordSet::Eof() const
{
    requireOpen();
    return m_cursor->atEnd();
}

void RecordSet::MoveNext()
{
    requireOpen();
    // Forgotten before the step, so that even after a failed move no value is read from the
    // previous row's pointer.
    m_rowAsked = false;
    m_cursor->moveNext();
}

Field RecordSet::Fields(const char* name) const
{
    requireOpen();
    // Callers mostly spell the names as the schema does: try that before comparing without case.
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        if (std::strcmp(m_columnNames[i].constData(), name) == 0)
            return Field(*this, static_cast<int>(i));
    }
    // Runs only when no name matched exactly. Where two columns differ only in case, the exact
    // spelling therefore wins over the earlier position.
    for (std::size_t i = 0; i < m_columnNames.size(); ++i) {
        if (qstricmp(m_columnNames[i].constData(), name) == 0)
            return Field(*this, static_cast<int>(i));
    }
    throw Failure(QStringLiteral("The result has no column named '%1'.").arg(QString::fromUtf8(name)));
}

Field RecordSet::Fields(int position) const
{
    requireOpen();
    if (position < 0 || position >= columnCount())
        throw Failure(QStringLiteral("The result has no column at position %1.").arg(position));
    return Field(*this, position);
}

FieldValue RecordSet::valueAt(int column) const
{
    requireOpen();
    if (!m_rowAsked) {
        // The row is requested once and then serves all its columns. The separate flag is needed
        // because null is a valid answer, meaning that values are read singly from the cursor.
        m_row = m_cursor->currentRow();
        m_rowAsked = true;
    }
    // A Field holds just a column number, so one kept across MoveNext() reads the new current row.
    return m_row ? m_row[column] : m_cursor->value(column);
}

int RecordSet::State() const
{
    return isOpen() ? 1 : 0;
}

void RecordSet::Close()
{
    if (!m_cursor)
        closedObject();
    // Taking the cursor out of the member first leaves the record set closed even if the close
    // below throws; the local pointer still destroys the cursor.
    const std::unique_ptr<StoreCursor> cursor = std::move(m_cursor);
    m_session.reset();
    m_rowAsked = false;
    cursor->close();
}
