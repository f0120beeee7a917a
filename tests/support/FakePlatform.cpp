#include "support/FakePlatform.h"

#include "common/Failure.h"

void RecordingMessageBox::show(const QString& prompt, int style, const std::optional<QString>& title)
{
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
    ++clearTries;
    if (refuseClears > 0) {
        --refuseClears;
        throw Failure(QStringLiteral("The clipboard is held by another program."));
    }
    content.reset();
}

void FakeClipboard::setText(const QString& text)
{
    ++setTries;
    if (refuseSets > 0) {
        --refuseSets;
        throw Failure(QStringLiteral("The clipboard is held by another program."));
    }
    content = text;
}

QString ScriptedFileDialog::getSaveFileName(const QString& title, const QStringList& filters,
                                            const QString& selectedFilter)
{
    ++shows;
    lastTitle = title;
    lastFilters = filters;
    lastSelectedFilter = selectedFilter;
    return nextFileName;
}
