// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/SkinDispatch.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// The skin control placed on the main window. A skin is a Qt style sheet in a file; the control loads
// it and puts it on windows. Like the control it stands in for, it is reached through invoke() by
// dispatch identifier:
//
//   2  method      (path, overrides)  Loads the skin from the file at `path`: at most 1 MB (1,048,576
//                                     bytes) of UTF-8 text (a leading byte order mark is allowed)
//                                     holding a style sheet that passes SkinSheet's check. `overrides` is
//                                     more style sheet text put after the file's rules, "" for none. Every
//                                     file the sheet names with url() must pass SkinFrameworkImages' check
//                                     (a regular file, a picture of bounded size). Windows already skinned
//                                     take the new skin. Throws Failure naming the file and what is wrong.
//   1  property    options word       A 32-bit integer, 0 at first. Bit 0: dialogs and message boxes
//                                     that have no parent window wear the skin too (those opened over a
//                                     skinned window inherit it anyway). Other bits are kept as written.
//   5  property    Boolean            The program's other top-level windows without a parent, open now
//                                     or opened later, wear the skin too. False at first.
//   10 property    Boolean            Follow the system colour scheme: when the application palette
//                                     changes, the skinned windows are skinned afresh, so that the
//                                     sheet's palette(...) colours take the new scheme. False at first.
//   3  method      (window handle)    Puts the loaded skin on the window with that native handle (a
//                                     32-bit integer) and on everything in it. Throws Failure when no
//                                     skin is loaded or no window of the program has that handle.
//
// Any other identifier, kind or argument list throws Failure ("Member not found", "Wrong number of
// arguments", "Type mismatch"). The observer, when set, is told of each call before it runs.
class SkinFramework : public QObject {
    Q_OBJECT
public:
    enum Member {
        Options = 1,
        LoadSkin = 2,
        ApplyWindow = 3,
        SkinOtherWindows = 5,
        FollowSystemColours = 10
    };

    explicit SkinFramework(QObject* parent = nullptr);

    QVariant invoke(int dispatchId, DispatchKind kind, const QVariantList& arguments = {});

    void setObserver(SkinDispatchObserver* observer) { m_observer = observer; }

    // The style sheet the loaded skin puts on windows; empty before a skin is loaded.
    const QString& styleSheet() const { return m_sheet; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVariant property(int dispatchId, DispatchKind kind, const QVariantList& arguments);
    void loadSkin(const QString& path, const QString& overrides);
    void applyWindow(qint32 handle);
    void skin(QWidget* window);
    bool wantsSkin(const QWidget* window) const;
    void skinOpenWindows();
    void reskin();

    SkinDispatchObserver* m_observer = nullptr;
    QString m_sheet;
    qint32 m_options = 0;
    bool m_skinOtherWindows = false;
    bool m_followSystemColours = false;
    bool m_watching = false;
    QList<QPointer<QWidget>> m_skinned;
};
