// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/AccessibilityListeners.h"

#include <QAccessible>

#include <algorithm>

#ifdef LUMENQUILL_ATSPI
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#endif

namespace {

// "object:text-changed:insert" as the registry writes it: "Object:TextChanged:Insert".
QString registryForm(QStringView name)
{
    QString out;
    out.reserve(name.size());
    bool upper = true;
    for (const QChar c : name) {
        if (c == u'-' || c == u'_') {
            upper = true;
            continue;
        }
        out += upper ? c.toUpper() : c;
        // A colon starts a new part, so the next letter is raised; a name already in the
        // registry's form comes through unchanged.
        upper = c == u':';
    }
    return out;
}

#ifdef LUMENQUILL_ATSPI
const QString registryService = QStringLiteral("org.a11y.atspi.Registry");
const QString registryPath = QStringLiteral("/org/a11y/atspi/registry");
// The connection Qt's bridge opens to the accessibility bus, by the name it gives it.
const QString bridgeConnection = QStringLiteral("a11y");
#endif

} // namespace

AccessibilityListeners::AccessibilityListeners(QObject* parent) : QObject(parent) {}

bool AccessibilityListeners::covers(QStringView registered, QStringView event)
{
    QString wanted = registryForm(registered);
    QString given = registryForm(event);
    // "Object:" and "Object" must compare alike, as the match below looks for the colon itself. A
    // registration left empty here stands for every event.
    while (wanted.endsWith(u':'))
        wanted.chop(1);
    while (given.endsWith(u':'))
        given.chop(1);
    if (wanted.isEmpty())
        return true;
    // The shorter name must end where a part of the longer one ends: "Object:Text" does not match
    // "Object:TextChanged:Insert", while "Object:TextChanged" does.
    const auto within = [](const QString& longer, const QString& shorter) {
        return longer.startsWith(shorter) &&
               (longer.size() == shorter.size() || longer.at(shorter.size()) == u':');
    };
    return within(given, wanted) || within(wanted, given);
}

bool AccessibilityListeners::listens(QStringView event)
{
    if (!QAccessible::isActive())
        return false;
    // Without a list the answer has to be yes, or a reader that is listening would miss the event.
    if (!watch())
        return true;
    return std::any_of(m_listeners.begin(), m_listeners.end(),
                       [event](const auto& listener) { return covers(listener.second, event); });
}

// Returns whether m_listeners can be relied on. A failure leaves m_watching false, so the next
// call of listens() tries again from the start.
bool AccessibilityListeners::watch()
{
#ifdef LUMENQUILL_ATSPI
    if (m_watching)
        return true;
    // This only looks up a connection by its name and opens none; until one of that name exists,
    // isConnected() is false.
    QDBusConnection bus(bridgeConnection);
    if (!bus.isConnected())
        return false;
    const QString interface = registryService;
    // Both signals are subscribed to before the list is requested, so a change made between the
    // two steps is not lost.
    bus.connect(registryService, registryPath, interface, QStringLiteral("EventListenerRegistered"), this,
                SLOT(added(QString, QString)));
    bus.connect(registryService, registryPath, interface, QStringLiteral("EventListenerDeregistered"), this,
                SLOT(removed(QString, QString)));
    const QDBusMessage reply = bus.call(QDBusMessage::createMethodCall(
        registryService, registryPath, interface, QStringLiteral("GetRegisteredEvents")));
    // The subscriptions are taken back on failure, since the next attempt connects them again and
    // a signal would otherwise reach its slot more than once.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        bus.disconnect(registryService, registryPath, interface, QStringLiteral("EventListenerRegistered"),
                       this, SLOT(added(QString, QString)));
        bus.disconnect(registryService, registryPath, interface, QStringLiteral("EventListenerDeregistered"),
                       this, SLOT(removed(QString, QString)));
        return false;
    }
    m_listeners.clear();
    // The reply is an array of structures with two strings each, the listener's bus name and then
    // the event; they must be read in that order.
    const QDBusArgument list = reply.arguments().at(0).value<QDBusArgument>();
    list.beginArray();
    while (!list.atEnd()) {
        QString name;
        QString event;
        list.beginStructure();
        list >> name >> event;
        list.endStructure();
        m_listeners.emplace_back(name, event);
    }
    list.endArray();
    m_watching = true;
    return true;
#else
    return false;
#endif
}

void AccessibilityListeners::added(const QString& bus, const QString& event)
{
    // Repeats are kept on purpose of the count: each registration adds one entry, and removed()
    // takes away one for each deregistration.
    m_listeners.emplace_back(bus, event);
}

void AccessibilityListeners::removed(const QString& bus, const QString& event)
{
    // A reader gone from the bus is removed with every event it asked for, by an empty name.
    if (event.isEmpty()) {
        std::erase_if(m_listeners, [&bus](const auto& listener) { return listener.first == bus; });
        return;
    }
    // Only the first equal pair goes, so a reader that registered the same event twice stays
    // listed after giving up one of them.
    const auto found = std::find(m_listeners.begin(), m_listeners.end(), std::pair{bus, event});
    if (found != m_listeners.end())
        m_listeners.erase(found);
}
