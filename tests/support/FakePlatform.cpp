// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "support/FakePlatform.h"

#include "common/Failure.h"

namespace {

// Stands in for the platform services: the doubles note what they were asked, give scripted
// answers and throw where the plan says so. FakePlatform points five of them at its one plan, and
// FailingFiles hands that pointer on to the output files it makes. The plan is asked before the
// real work, so a planned failure leaves the clipboard content and the list of shown boxes as they
// were.
void check(FaultPlan* faults, FaultPlan::Op op)
{
    // A double used without a plan has a null pointer here and gets no planned failures.
    if (faults)
        faults->check(op);
}

class FailingOutputFile : public OutputFile {
public:
    explicit FailingOutputFile(FaultPlan* faults) : m_faults(faults) {}
    void open(const QString& path) override
    {
        check(m_faults, FaultPlan::Op::OpenFile);
        OutputFile::open(path);
    }
    void print(const QString& text) override
    {
        check(m_faults, FaultPlan::Op::PrintFile);
        OutputFile::print(text);
    }
    void close() override
    {
        check(m_faults, FaultPlan::Op::CloseFile);
        OutputFile::close();
    }

private:
    FaultPlan* m_faults;
};

} // namespace

FakePlatform::FakePlatform()
{
    // These pointers aim at a member of this same object; copying is deleted, so no copy can end
    // up pointing at another object's plan.
    messages.faults = &faults;
    events.faults = &faults;
    clipboard.faults = &faults;
    fileDialog.faults = &faults;
    files.faults = &faults;
}

std::unique_ptr<OutputFile> FailingFiles::newOutputFile()
{
    return std::make_unique<FailingOutputFile>(faults);
}

void RecordingMessageBox::show(const QString& prompt, int style, const std::optional<QString>& title)
{
    check(faults, FaultPlan::Op::ShowMessage);
    shown.push_back(ShownMessage{prompt, style, title});
    if (onShow)
        onShow(shown.back());
}

QStringList RecordingMessageBox::prompts() const
{
    QStringList list;
    for (const ShownMessage& message : shown)
        list << message.prompt;
    return list;
}

void FakeEventPump::processEvents()
{
    check(faults, FaultPlan::Op::EventPass);
    // Counted after the check, so a pass the plan refuses is left out and onPass first receives 1.
    ++passes;
    if (onPass)
        onPass(passes);
}

void RecordingBrowser::openAddress(const QString& address)
{
    if (refuse)
        throw Failure(QStringLiteral("The web browser could not be started."));
    opened << address;
}

void FakeClipboard::clear()
{
    // Counted first, so failed tries show up too. From a fresh double with refuseClears 2 and no
    // planned fault, two calls throw, the third empties the clipboard, and clearTries is 3.
    ++clearTries;
    check(faults, FaultPlan::Op::ClearClipboard);
    if (refuseClears > 0) {
        --refuseClears;
        throw Failure(QStringLiteral("The clipboard is held by another program."));
    }
    content.reset();
}

void FakeClipboard::setText(const QString& text)
{
    ++setTries;
    check(faults, FaultPlan::Op::SetClipboard);
    if (refuseSets > 0) {
        --refuseSets;
        throw Failure(QStringLiteral("The clipboard is held by another program."));
    }
    content = text;
}

QString ScriptedFileDialog::getSaveFileName(const QString& title, const QStringList& filters,
                                            const QString& selectedFilter)
{
    check(faults, FaultPlan::Op::ShowSaveDialog);
    ++shows;
    lastTitle = title;
    lastFilters = filters;
    lastSelectedFilter = selectedFilter;
    return nextFileName;
}
