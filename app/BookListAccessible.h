#pragma once

#include <QAccessibleWidget>

class QComboBox;

// What a screen reader reads of the book list: a combo box named by its accessible name (the option it
// belongs to) on every platform, whose value is the title it shows. Qt's own combo box is named by the
// title it shows on Linux, so a reader heard only "Genesis combo box." there. Otherwise as Qt's: its one
// child is the list of titles, and pressing it opens or closes that list.
class BookListAccessible : public QAccessibleWidget {
public:
    explicit BookListAccessible(QComboBox* box);

    // Registers the interface for the combo box named `objectName`. Safe to call again.
    static void install(const QString& objectName);

    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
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
