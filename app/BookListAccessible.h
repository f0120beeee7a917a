// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader reads of the book list: a combo box labelled by the option it belongs to. Where
// readers take a combo box's label from its relations (AT-SPI, as Qt's own combo box is read on Linux),
// it is named by the title it shows, labelled by that option first, and its text is that title, which
// such a reader speaks as its value once a label names it; elsewhere it is named by its accessible name,
// its value the title. Qt's own combo box has no label there but its frame, so a reader heard only
// "Genesis combo box.". Otherwise as Qt's: its one child is the list of titles, and pressing it opens or
// closes that list.
class BookListAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit BookListAccessible(QComboBox* box);

    // Registers the interface for the combo box named `objectName`, labelled by its sibling named
    // `labelName`. Safe to call again.
    static void install(const QString& objectName, const QString& labelName);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QList<std::pair<QAccessibleInterface*, QAccessible::Relation>>
    relations(QAccessible::Relation match = QAccessible::AllRelations) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // The title shown, as read-only text: where the label names the list (AT-SPI), a reader takes the
    // value of a combo box that has no selection interface from its text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Tells a reader which title the list now shows, after a key changed it with the list closed:
    // the title's row of the list takes the reader's focus, as when the list is open (over AT-SPI a
    // reader hears nothing of a closed combo box's change otherwise; UI Automation tells it itself).
    static void announceCurrent(QComboBox* box);

private:
    QComboBox* comboBox() const;
};
