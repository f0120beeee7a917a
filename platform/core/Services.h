// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "common/MessageBoxService.h"

#include <QString>
#include <QStringList>

#include <memory>

class OutputFile;

// The runtime pieces the program calls on, one small interface each. The Qt implementations live in
// platform/widgets/ (QtServices.h); tests inject the recording doubles of tests/support/FakePlatform.h,
// with "next answer" seams. The message boxes' interface is the error trap's (common/MessageBoxService.h).

// Lets pending window events run once (one pass over the event queue).
class EventPump {
public:
    virtual ~EventPump() = default;
    virtual void processEvents() = 0;
    // The pass a long walk makes once per row. An implementation may let a pass asked for within a
    // moment of the one before return at once; by default every call is a pass.
    virtual void processEventsBetweenRows() { processEvents(); }
};

// Ending the program: every window goes at once, no further event procedure runs, the process exits.
// Code that may run inside a nested event pass checks ended() and stops.
class ProgramControl {
public:
    virtual ~ProgramControl() = default;
    virtual void endProgram() = 0;
    virtual bool ended() const = 0;
};

// A uniform pseudo-random generator.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(double secondsSinceMidnight) = 0;
    virtual double next() = 0; // in [0, 1)
};

// Opens a web address in the user's browser without waiting for it. Throws Failure when the browser
// cannot be started.
class BrowserService {
public:
    virtual ~BrowserService() = default;
    virtual void openAddress(const QString& address) = 0;
};

// The system clipboard, plain text. Each operation throws when the clipboard refuses it.
class ClipboardService {
public:
    virtual ~ClipboardService() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
};

// A modal save-file dialog. Returns the chosen path, or an empty text when the user cancels.
// `filters` are Qt name filters ("Text Files (*.txt)"); `selectedFilter` is the one in force.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    virtual QString getSaveFileName(const QString& title, const QStringList& filters,
                                    const QString& selectedFilter) = 0;
};

// Makes the file a save writes through (the runtime's file number 1), closed; see OutputFile.
class FileService {
public:
    virtual ~FileService() = default;
    virtual std::unique_ptr<OutputFile> newOutputFile() = 0;
};

// All of them together, as the main window receives them.
struct Platform {
    MessageBoxService& messages;
    EventPump& events;
    ProgramControl& program;
    RandomSource& random;
    BrowserService& browser;
    ClipboardService& clipboard;
    FileDialogService& fileDialog;
    FileService& files;
};
