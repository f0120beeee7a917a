// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/BookListAccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

// Supplies the accessible interface for one combo box, picked out by its object name. install()
// keeps that name and the label's name in two function-level statics and registers a factory,
// which Qt calls when it needs an interface for an object. The names are shared by every instance
// and read at each use. The interface stores no title or popup state of its own: text, relations,
// state and children are worked out from the live combo box whenever a reader asks.
// announceCurrent() works the other way, sending an event to the reader.
QString& namedBox()
{
    static QString name;
    return name;
}

QString& namedLabel()
{
    static QString name;
    return name;
}

QAccessibleInterface* bookListFactory(const QString& className, QObject* object)
{
    // Qt asks with the class names of the object's hierarchy in turn, so a class derived from
    // QComboBox matches as well. Returning null leaves the object to other factories.
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType() &&
        object->objectName() == namedBox())
        return new BookListAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

} // namespace

BookListAccessible::BookListAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

void BookListAccessible::install(const QString& objectName, const QString& labelName)
{
    namedBox() = objectName;
    namedLabel() = labelName;
    // The comma expression gives the static a value, so registration runs on the first call only;
    // a later call just replaces the two names.
    static const bool installed = (QAccessible::installFactory(bookListFactory), true);
    Q_UNUSED(installed);
}

QComboBox* BookListAccessible::comboBox() const
{
    // The constructor accepts only a QComboBox, which is what makes the unchecked cast valid.
    return static_cast<QComboBox*>(widget());
}

QString BookListAccessible::text(QAccessible::Text t) const
{
#ifndef Q_OS_UNIX
    // An empty accessible name falls through, and the title then serves as the name.
    if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
        return widget()->accessibleName();
#endif
    if (t == QAccessible::Name || t == QAccessible::Value)
        return comboBox()->currentText();
    return QAccessibleWidget::text(t);
}

QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
BookListAccessible::relations(QAccessible::Relation match) const
{
    auto related = QAccessibleWidget::relations(match);
    // `match` is a set of flags, so the label is added only if asked for; without a parent there
    // is no sibling to look for.
    if (!(match & QAccessible::Label) || !widget()->parentWidget())
        return related;
    if (QWidget* label =
            widget()->parentWidget()->findChild<QWidget*>(namedLabel(), Qt::FindDirectChildrenOnly)) {
        if (QAccessibleInterface* labelling = QAccessible::queryAccessibleInterface(label))
            related.prepend({labelling, QAccessible::Label});
    }
    return related;
}

QAccessible::State BookListAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.expandable = true;
    state.expanded = comboBox()->view() && comboBox()->view()->isVisible();
    // Kept as the opposite of expanded, so exactly one of the two is set.
    state.collapsed = !state.expanded;
    return state;
}

int BookListAccessible::childCount() const
{
    return comboBox()->view() ? 1 : 0;
}

QAccessibleInterface* BookListAccessible::child(int index) const
{
    if (index != 0 || !comboBox()->view())
        return nullptr;
    return QAccessible::queryAccessibleInterface(comboBox()->view());
}

int BookListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // Has to agree with child(): the view is index 0, and anything else is -1.
    return child && comboBox()->view() && child->object() == comboBox()->view() ? 0 : -1;
}

QAccessibleInterface* BookListAccessible::childAt(int /*x*/, int /*y*/) const
{
    return nullptr;
}

QStringList BookListAccessible::actionNames() const
{
    return {showMenuAction(), pressAction()};
}

void BookListAccessible::doAction(const QString& actionName)
{
    if (actionName != showMenuAction() && actionName != pressAction())
        return;
    if (comboBox()->view() && comboBox()->view()->isVisible())
        comboBox()->hidePopup();
    else
        comboBox()->showPopup();
}

QStringList BookListAccessible::keyBindingsForAction(const QString& /*actionName*/) const
{
    return {};
}

void* BookListAccessible::interface_cast(QAccessible::InterfaceType type)
{
#ifdef Q_OS_UNIX
    // The class has two bases, so the cast is needed to return the address of the text interface
    // part rather than that of the whole object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
#endif
    return QAccessibleWidget::interface_cast(type);
}

void BookListAccessible::selection(int /*selectionIndex*/, int* startOffset, int* endOffset) const
{
    *startOffset = 0;
    *endOffset = 0;
}

int BookListAccessible::selectionCount() const
{
    return 0;
}

void BookListAccessible::addSelection(int /*startOffset*/, int /*endOffset*/) {}

void BookListAccessible::removeSelection(int /*selectionIndex*/) {}

void BookListAccessible::setSelection(int /*selectionIndex*/, int /*startOffset*/, int /*endOffset*/) {}

int BookListAccessible::cursorPosition() const
{
    return 0;
}

void BookListAccessible::setCursorPosition(int /*position*/) {}

QString BookListAccessible::text(int startOffset, int endOffset) const
{
    const QString shown = comboBox()->currentText();
    startOffset = qBound(0, startOffset, int(shown.size()));
    // A negative end means the end of the title, and an end before the start is raised to it. With
    // "Genesis", 2 and -1 give "nesis", while 5 and 3 give an empty string.
    endOffset = endOffset < 0 ? int(shown.size()) : qBound(startOffset, endOffset, int(shown.size()));
    return shown.mid(startOffset, endOffset - startOffset);
}

int BookListAccessible::characterCount() const
{
    return int(comboBox()->currentText().size());
}

QRect BookListAccessible::characterRect(int /*offset*/) const
{
    return {};
}

int BookListAccessible::offsetAtPoint(const QPoint& /*point*/) const
{
    return -1;
}

void BookListAccessible::scrollToSubstring(int /*startIndex*/, int /*endIndex*/) {}

QString BookListAccessible::attributes(int /*offset*/, int* startOffset, int* endOffset) const
{
    // One run, with no attributes of its own, over the whole title.
    *startOffset = 0;
    *endOffset = characterCount();
    return {};
}

void BookListAccessible::announceCurrent(QComboBox* box)
{
#ifdef Q_OS_UNIX
    // An open list is left out, as is a box without the focus, whose change did not come from the
    // user's keys there. An index below zero means no title is selected.
    if (!QAccessible::isActive() || !box->hasFocus() || !box->view() || box->view()->isVisible() ||
        box->currentIndex() < 0)
        return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(box->view());
    QAccessibleInterface* row = list ? list->child(box->currentIndex()) : nullptr;
    if (!row)
        return;
    // Only the reader is told of a focus change; the keyboard focus stays on the combo box.
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
#else
    // UI Automation tells the change itself, by the list's value.
    Q_UNUSED(box);
#endif
}
