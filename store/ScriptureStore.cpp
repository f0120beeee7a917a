// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "store/ScriptureStore.h"

#include "common/Failure.h"
#include "store/ConnectionText.h"
#include "store/StoreBackend.h"
#include "store/engines/StoreSession.h"

// Holds one database connection as a session object that it shares with its record sets. Open
// checks the connection text before the backend touches the file, then publishes the session;
// Close takes it away again. No separate flag is kept: whether the store is open is read from the
// session.
ScriptureStore::ScriptureStore(std::shared_ptr<StoreBackend> backend)
    : m_backend(backend ? std::move(backend) : StoreBackend::standard())
{
}

ScriptureStore::~ScriptureStore() = default;

void ScriptureStore::Open(const QString& connectionText)
{
    if (State() != 0)
        throw Failure(QStringLiteral("Operation is not allowed when the object is open."));

    const ConnectionText::Parts parts = ConnectionText::parse(connectionText);
    if (parts.provider.compare(QLatin1String("Microsoft.Jet.OLEDB.4.0"), Qt::CaseInsensitive) != 0)
        throw Failure(QStringLiteral("Provider cannot be found: '%1'.").arg(parts.provider));
    if (!parts.password.isEmpty())
        throw Failure(QStringLiteral("The database carries no password; a password was given."));

    // The session reaches m_session only after the backend has opened the file, so a throw there
    // leaves the store closed.
    auto session = std::make_shared<Session>();
    session->database = m_backend->open(parts.dataSource);
    session->open = true;
    m_session = std::move(session);
}

int ScriptureStore::State() const
{
    return (m_session && m_session->open) ? 1 : 0;
}

void ScriptureStore::Close()
{
    if (State() == 0)
        throw Failure(QStringLiteral("Operation is not allowed when the object is closed."));
    // Emptying m_session and clearing open come first, so the store is closed even when the
    // backend's close throws.
    const std::shared_ptr<Session> session = std::move(m_session);
    session->open = false;
    session->database->close();
}

bool ScriptureStore::quotesMadeAscii() const
{
    return State() != 0 && m_session->database->quotesMadeAscii();
}
