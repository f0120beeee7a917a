// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/ApplicationObject.h"
#include "platform/core/Services.h"

#include <QPointer>
#include <QWidget>

#include <chrono>
#include <optional>
#include <random>

// Qt implementations of the platform services.

class QMessageBox;

// A modal QMessageBox over the parent window, or on its own while that window is not shown. The box
// is made once and shown again for each message (a new one while it is already on screen, and when
// the parent it was made for changes), placed anew each time; it is as wide as its text's widest line
// needs where that fits the screen, so no line of the text wraps.
class QtMessageBox : public MessageBoxService {
public:
    explicit QtMessageBox(const ApplicationObject& application) : m_application(application) {}
    ~QtMessageBox() override;
    QtMessageBox(const QtMessageBox&) = delete;
    QtMessageBox& operator=(const QtMessageBox&) = delete;
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    void show(const QString& prompt, int style, const std::optional<QString>& title) override;

private:
    const ApplicationObject& m_application;
    QPointer<QWidget> m_parent;
    QPointer<QMessageBox> m_box;
};

// One pass of the event loop. The passes a walk makes between rows run at most once per passInterval
// and return at once in between: to the user this is the same as input that arrived a millisecond
// later, and a long walk no longer spends most of its time polling an idle window system (a pass that
// finds nothing costs a few microseconds). Between rows the clock itself is read only every so many
// rows, as many as take a small part of the interval (at most maxRowsPerLook; one again as soon as a
// look finds that the rows were slow), so that a walk of short rows does not spend its time reading
// the clock and a pass is never later than about a quarter of the interval. processEvents() always
// makes its pass.
class QtEventPump : public EventPump {
public:
    static constexpr std::chrono::microseconds passInterval{1000};
    static constexpr int maxRowsPerLook = 64;
    void processEvents() override;
    void processEventsBetweenRows() override;

    // How many rows now go between two looks at the clock (for the tests).
    int rowsPerLook() const { return m_rowsPerLook; }

private:
    std::optional<std::chrono::steady_clock::time_point> m_lastPass;
    std::chrono::steady_clock::time_point m_lastLook;
    int m_rowsPerLook = 1;
    int m_rowsUntilLook = 0;
};

// Ends the program: closes every top-level window and leaves the event loop. A nested event pass
// returns to its caller, which sees ended() and stops; main() then returns.
class QtProgramControl : public ProgramControl {
public:
    void endProgram() override;
    bool ended() const override { return m_ended; }

private:
    bool m_ended = false;
};

class StdRandomSource : public RandomSource {
public:
    void seed(double secondsSinceMidnight) override;
    double next() override;

private:
    std::mt19937_64 m_engine;
};

// "explorer" with the address in double quotes, minimised, on Windows; the desktop's URL handler
// (xdg-open) elsewhere.
class QtBrowser : public BrowserService {
public:
    void openAddress(const QString& address) override;
};

// The system clipboard, text as plain text (text/plain; UTF8_STRING and STRING under X11). Under X11
// the program owns the clipboard from setText() until another program takes it or the program ends, so
// the text can be pasted elsewhere while it runs. setText() throws when the text did not become the
// clipboard's content (another owner kept it). clear() gives up the clipboard and cannot be refused
// here; it throws only when there is no clipboard at all.
class QtClipboard : public ClipboardService {
public:
    void clear() override;
    void setText(const QString& text) override;
};

// Qt's own (non-native) dialog: no overwrite prompt, no default suffix. It keeps no history or settings
// between runs: Qt's settings file is neither read nor written.
class QtFileDialog : public FileDialogService {
public:
    void setParentWindow(QWidget* parent) { m_parent = parent; }
    QString getSaveFileName(const QString& title, const QStringList& filters,
                            const QString& selectedFilter) override;

private:
    QPointer<QWidget> m_parent;
};
