// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader reads of the book list: a combo box labelled by the option it belongs to. Where
// readers take a combo box's label from its relations and its value from its name (AT-SPI, as Qt's own
// combo box is read on Linux), it is named by the title it shows and labelled by that option first;
// elsewhere it is named by its accessible name, its value the title. Qt's own combo box has no label
// there but its frame, so a reader heard only "Genesis combo box.". Otherwise as Qt's: its one child is
// the list of titles, and pressing it opens or closes that list.
class BookListAccessible : public QAccessibleWidget {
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

private:
    QComboBox* comboBox() const;
};
