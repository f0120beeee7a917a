// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/SkinFramework.h"

#include "common/Failure.h"
#include "platform/core/SkinSheet.h"
#include "platform/widgets/SkinFrameworkImages.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QStringDecoder>
#include <QWidget>

#include <limits>

namespace {

// Loads a style sheet from a file and puts it on the program's windows, driven by numbered calls
// through invoke(). A sheet must be loaded before a window can be named by its handle; naming the
// first one also starts an application-wide event filter, which skins further windows as they are
// shown. The options decide which of those are taken. The sheet and the list of skinned windows
// are shared by all these paths, so a later load restyles the windows already done. Bad calls and
// unusable files are reported by throwing Failure.
constexpr qint32 skinDialogsBit = 1;

void expectArguments(const QVariantList& arguments, qsizetype count)
{
    if (arguments.size() != count)
        throw Failure(QStringLiteral("Wrong number of arguments"));
}

// Checked by stored type and not by convertibility: QVariant would turn the string "5" into a
// number, but here it is a type mismatch.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

// Takes the signed and the unsigned 32-bit ranges together and keeps the bits, so 4294967295
// becomes -1 and 2147483648 becomes -2147483648.
qint32 toInt32(const QVariant& value)
{
    bool ok = false;
    const qint64 wide = value.toLongLong(&ok);
    if (!isNumber(value) || !ok || wide < std::numeric_limits<qint32>::min() ||
        wide > std::numeric_limits<quint32>::max())
        throw Failure(QStringLiteral("Type mismatch"));
    return static_cast<qint32>(static_cast<quint32>(wide));
}

// Every number but 0 is true, -1 as well as 1.
bool toBoolean(const QVariant& value)
{
    if (!isNumber(value))
        throw Failure(QStringLiteral("Type mismatch"));
    return value.toLongLong() != 0;
}

QString toText(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        throw Failure(QStringLiteral("Type mismatch"));
    return value.toString();
}

QString readSheet(const QString& path)
{
    // One multi-argument arg(), so that a '%' in the path is never taken for a place-holder.
    const auto unusable = [&](const QString& why) {
        return Failure(QStringLiteral("The skin file %1 cannot be used: %2").arg(path, why));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw unusable(file.errorString());
    // No real skin comes near this size; a larger file is refused without being read whole.
    constexpr qint64 largest = qint64{1024} * 1024;
    // Asks for one byte over the limit: getting 1,048,577 bytes shows the file is too large
    // without reading the rest.
    const QByteArray bytes = file.read(largest + 1);
    if (bytes.size() > largest)
        throw unusable(QStringLiteral("it is larger than 1 MB."));
    // A failed read also gives few or no bytes, so this comes before the test for emptiness, which
    // would report the wrong reason.
    if (file.error() != QFileDevice::NoError)
        throw unusable(file.errorString());
    // Stateless makes a character cut off at the end of the file an error, where a stateful
    // decoder would wait for its remaining bytes.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    // decode() does its work on conversion to QString, so the result must be stored as one before
    // hasError() is asked.
    QString sheet = decoder.decode(bytes);
    if (decoder.hasError())
        throw unusable(QStringLiteral("it is not UTF-8 text."));
    if (sheet.trimmed().isEmpty())
        throw unusable(QStringLiteral("it is empty."));
    if (const auto problem = SkinSheet::problemIn(sheet))
        throw unusable(QStringLiteral("it is not a valid style sheet (%1).").arg(*problem));
    return sheet;
}

// The backslash counts because it begins an escape inside a name.
bool isNamePart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'\\';
}

// The results box was a plain text box and skins name it so ("QPlainTextEdit#Text1"); it is a view of
// its own now. Its old class name, where it stands as a type in a selector (outside declarations,
// comments, quotes and attribute brackets), is turned into the new one, so that those rules reach it
// still. No other control of the program is a plain text box.
QString withResultsBoxSelectors(const QString& sheet)
{
    static const QString oldName = QStringLiteral("QPlainTextEdit");
    static const QString newName = QStringLiteral("ResultsBox");
    if (!sheet.contains(oldName))
        return sheet;
    QString out;
    out.reserve(sheet.size());
    int depth = 0;
    int brackets = 0;
    QChar quote;
    for (qsizetype at = 0; at < sheet.size();) {
        const QChar c = sheet.at(at);
        if (!quote.isNull()) {
            out += c;
            // The character after a backslash is copied unseen, so an escaped quote does not end
            // the string.
            if (c == u'\\' && at + 1 < sheet.size())
                out += sheet.at(++at);
            else if (c == quote)
                quote = QChar();
            ++at;
            continue;
        }
        if (c == u'/' && at + 1 < sheet.size() && sheet.at(at + 1) == u'*') {
            const qsizetype close = sheet.indexOf(QStringLiteral("*/"), at + 2);
            // A comment that is never closed runs to the end of the sheet.
            const qsizetype end = close < 0 ? sheet.size() : close + 2;
            out += QStringView(sheet).mid(at, end - at);
            at = end;
            continue;
        }
        if (c == u'"' || c == u'\'')
            quote = c;
        else if (c == u'{')
            ++depth;
        else if (c == u'}')
            depth = qMax(0, depth - 1);
        else if (c == u'[')
            ++brackets;
        else if (c == u']')
            brackets = qMax(0, brackets - 1);
        // The character before decides: "QPlainTextEdit#Text1" becomes "ResultsBox#Text1", while
        // "#QPlainTextEdit" is an object's name and "MyQPlainTextEdit" another type, and both
        // stay.
        const bool typeStart = depth == 0 && brackets == 0 &&
                               (at == 0 || (!isNamePart(sheet.at(at - 1)) && sheet.at(at - 1) != u'#' &&
                                            sheet.at(at - 1) != u':'));
        // The character after must end the name too, so "QPlainTextEditor" is left alone.
        if (typeStart && QStringView(sheet).mid(at).startsWith(oldName) &&
            (at + oldName.size() == sheet.size() || !isNamePart(sheet.at(at + oldName.size())))) {
            out += newName;
            at += oldName.size();
            continue;
        }
        out += c;
        ++at;
    }
    return out;
}

} // namespace

SkinFramework::SkinFramework(QObject* parent) : QObject(parent) {}

QVariant SkinFramework::invoke(int dispatchId, DispatchKind kind, const QVariantList& arguments)
{
    // The observer is told before anything is checked, so it also sees calls that then fail.
    if (m_observer)
        m_observer->dispatched(SkinDispatch{dispatchId, kind, arguments});
    switch (dispatchId) {
    case LoadSkin:
        if (kind != DispatchKind::Method)
            break;
        expectArguments(arguments, 2);
        loadSkin(toText(arguments[0]), toText(arguments[1]));
        return {};
    case ApplyWindow:
        if (kind != DispatchKind::Method)
            break;
        expectArguments(arguments, 1);
        applyWindow(toInt32(arguments[0]));
        return {};
    case Options:
    case SkinOtherWindows:
    case FollowSystemColours:
        if (kind == DispatchKind::Method)
            break;
        return property(dispatchId, kind, arguments);
    default:
        break;
    }
    // Reached by unknown numbers and by known ones used in the wrong way, such as a method read as
    // a property.
    throw Failure(QStringLiteral("Member not found"));
}

QVariant SkinFramework::property(int dispatchId, DispatchKind kind, const QVariantList& arguments)
{
    if (kind == DispatchKind::PropertyGet) {
        expectArguments(arguments, 0);
        if (dispatchId == Options)
            return m_options;
        return dispatchId == SkinOtherWindows ? m_skinOtherWindows : m_followSystemColours;
    }
    // invoke() has turned methods away, so whatever is not a read is a write with one value.
    expectArguments(arguments, 1);
    if (dispatchId == Options)
        m_options = toInt32(arguments[0]);
    else if (dispatchId == SkinOtherWindows)
        m_skinOtherWindows = toBoolean(arguments[0]);
    else
        m_followSystemColours = toBoolean(arguments[0]);
    // The new value may let in windows that are already open. Those skinned before keep their
    // skin, even when an option is turned off.
    if (m_watching)
        skinOpenWindows();
    return {};
}

void SkinFramework::loadSkin(const QString& path, const QString& overrides)
{
    QString sheet = readSheet(path);
    if (!overrides.trimmed().isEmpty()) {
        // Checked apart from the file, so that the message blames the right one. They are added
        // after the file's rules, so they win over equally specific ones.
        if (const auto problem = SkinSheet::problemIn(overrides))
            throw Failure(QStringLiteral("The skin overrides cannot be used: %1.").arg(*problem));
        sheet += QLatin1Char('\n') + overrides;
    }
    // Looked up in the joined sheet, so that images named only by the overrides are checked as
    // well.
    const QStringList images = SkinSheet::filesNamedIn(sheet);
    if (const auto problem = SkinFrameworkImages::problemWith(images))
        throw Failure(QStringLiteral("The skin file %1 cannot be used: %2").arg(path, *problem));
    SkinFrameworkImages::makeRoomFor(images);
    // Set only after all the checks, so a load they refuse leaves the former skin in use.
    m_sheet = withResultsBoxSelectors(sheet);
    reskin();
}

void SkinFramework::applyWindow(qint32 handle)
{
    if (m_sheet.isEmpty())
        throw Failure(QStringLiteral("No skin is loaded."));
    // Passing through quint32 keeps a negative handle from being sign-extended where WId has 64
    // bits: -1 looks up 0xFFFFFFFF.
    QWidget* window = QWidget::find(static_cast<WId>(static_cast<quint32>(handle)));
    if (!window || !window->isWindow())
        throw Failure(QStringLiteral("No window of the program has the handle %1.").arg(handle));
    skin(window);
    // Other windows are left alone until a named one has been skinned; before that, the options
    // are merely stored.
    if (!m_watching) {
        qApp->installEventFilter(this);
        m_watching = true;
    }
    skinOpenWindows();
}

void SkinFramework::skin(QWidget* window)
{
    window->setStyleSheet(m_sheet);
    if (!m_skinned.contains(window))
        m_skinned.append(window);
}

// Refuses windows with a parent, with a style sheet of their own, or skinned already. Of the rest,
// dialogs go by an option bit and plain windows by their own property; other kinds, such as
// pop-ups and tool tips, are never taken.
bool SkinFramework::wantsSkin(const QWidget* window) const
{
    if (window->parentWidget() || !window->styleSheet().isEmpty() || m_skinned.contains(window))
        return false;
    if (window->windowType() == Qt::Dialog)
        return (m_options & skinDialogsBit) != 0;
    return window->windowType() == Qt::Window && m_skinOtherWindows;
}

void SkinFramework::skinOpenWindows()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && wantsSkin(window))
            skin(window);
    }
}

void SkinFramework::reskin()
{
    // The list holds QPointers, which turn null when a window is destroyed; they must go before
    // the loop below uses each one.
    m_skinned.removeAll(nullptr);
    for (const QPointer<QWidget>& window : std::as_const(m_skinned))
        window->setStyleSheet(m_sheet);
}

bool SkinFramework::eventFilter(QObject* watched, QEvent* event)
{
    // The filter runs before the window gets its Show event, so the skin is set by the time the
    // window handles it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow() && wantsSkin(window))
            skin(window);
    } else if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp &&
               m_followSystemColours) {
        reskin();
    }
    // Nothing is swallowed: the base class returns false, and the event goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
