// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#pragma once

#include "platform/core/OutputFile.h"
#include "platform/core/Services.h"
#include "support/FaultPlan.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

// Recording doubles of the platform services. Nothing here touches a real display, clipboard or browser.
// Each consults the FaultPlan it is given (FakePlatform gives its own) before doing its work, so that a
// test can make any of its operations fail.

struct ShownMessage {
    QString prompt;
    int style;
    std::optional<QString> title;
};

class RecordingMessageBox : public MessageBoxService {
public:
    void show(const QString& prompt, int style, const std::optional<QString>& title) override;
    std::vector<ShownMessage> shown;
    // Runs while a box is "on screen", e.g. to observe the window at that moment.
    std::function<void(const ShownMessage&)> onShow;
    QStringList prompts() const;
    FaultPlan* faults = nullptr;
};

class FakeEventPump : public EventPump {
public:
    void processEvents() override;
    int passes = 0;
    // Runs inside a pass: the events a test wants handled in the middle of a procedure.
    std::function<void(int pass)> onPass;
    FaultPlan* faults = nullptr;
};

class FakeProgramControl : public ProgramControl {
public:
    void endProgram() override { ++endCalls, m_ended = true; }
    bool ended() const override { return m_ended; }
    int endCalls = 0;

private:
    bool m_ended = false;
};

class ScriptedRandom : public RandomSource {
public:
    void seed(double secondsSinceMidnight) override { seeds.push_back(secondsSinceMidnight); }
    double next() override { return nextDraw; }
    double nextDraw = 0.5;
    std::vector<double> seeds;
};

class RecordingBrowser : public BrowserService {
public:
    void openAddress(const QString& address) override;
    QStringList opened;
    bool refuse = false;
};

class FakeClipboard : public ClipboardService {
public:
    void clear() override;
    void setText(const QString& text) override;
    int refuseClears = 0; // how many of the next clear tries fail
    int refuseSets = 0;   // how many of the next set tries fail
    int clearTries = 0;
    int setTries = 0;
    std::optional<QString> content = QStringLiteral("earlier content");
    FaultPlan* faults = nullptr;
};

class ScriptedFileDialog : public FileDialogService {
public:
    QString getSaveFileName(const QString& title, const QStringList& filters,
                            const QString& selectedFilter) override;
    QString nextFileName; // empty: the user cancels
    int shows = 0;
    QString lastTitle;
    QStringList lastFilters;
    QString lastSelectedFilter;
    FaultPlan* faults = nullptr;
};

// Real files (tests give paths in their temporary folder), each operation failing on request.
class FailingFiles : public FileService {
public:
    std::unique_ptr<OutputFile> newOutputFile() override;
    FaultPlan* faults = nullptr;
};

// Everything together, as the window takes it.
struct FakePlatform {
    FakePlatform();
    FakePlatform(const FakePlatform&) = delete;
    FakePlatform& operator=(const FakePlatform&) = delete;

    FaultPlan faults;
    RecordingMessageBox messages;
    FakeEventPump events;
    FakeProgramControl program;
    ScriptedRandom random;
    RecordingBrowser browser;
    FakeClipboard clipboard;
    ScriptedFileDialog fileDialog;
    FailingFiles files;
    Platform platform{messages, events, program, random, browser, clipboard, fileDialog, files};
};
