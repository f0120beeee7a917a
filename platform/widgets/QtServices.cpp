// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/QtServices.h"

#include "common/Failure.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <algorithm>
#include <memory>

#ifdef Q_OS_WIN
#include <string>

#include <windows.h>
#endif

namespace {

// The room a window manager's title bar takes besides the title: the window's icon and its buttons
// (Qt allows 50 pixels, too few for a title bar with an icon and three buttons, which then shows the
// title as "..."; Openbox needs about 130).
constexpr int titleBarExtras = 150;

// A message box wide enough for its title, placed once it has its final size (a message box sizes
// itself only as it is shown, after Qt has placed it by the size it had before, and the first time by a
// frame it does not know yet): centred over its parent window, or on the screen without one, and kept on
// the screen. Until the window manager has framed the box, its frame is taken to be the parent
// window's.
class PlacedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        keepTitleWhole();
        QMessageBox::showEvent(event);
        announceAsNew();
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        QMargins frame = marginsOf(*this);
        if (frame.isNull() && over)
            frame = marginsOf(*over);
        const QRect area = screen->availableGeometry();
        QRect client(QPoint(), size());
        client.moveCenter(over ? over->geometry().center() : area.center());
        if (over) {
            // The frame too on the screen, where the box fits.
            const QRect room = area.marginsRemoved(frame);
            client.moveLeft(
                std::max(room.left(), std::min(client.left(), room.right() + 1 - client.width())));
            client.moveTop(std::max(room.top(), std::min(client.top(), room.bottom() + 1 - client.height())));
        }
        // Placed by the box itself, not its frame: a frame that is not there yet cannot misplace it.
        setGeometry(client);
    }

private:
    // A box shown again is told to screen readers as a new one: its title and texts are what they read
    // now, not what they kept from its last showing (Qt tells them nothing of a box's changes while it
    // is hidden).
    void announceAsNew()
    {
        if (!QAccessible::isActive())
            return;
        QList<QWidget*> parts{this};
        parts += findChildren<QWidget*>();
        for (QWidget* part : parts) {
            QAccessibleEvent named(part, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&named);
        }
    }

    // As wide as the title in a title bar's bold font and the title bar's icon and buttons, where that
    // fits half the screen: the label is widened before Qt sizes the box by its layout (which it does
    // again at every layout request, so the box itself cannot be made wider).
    void keepTitleWhole()
    {
        auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        const QScreen* screen = this->screen();
        if (!label || !layout() || !screen)
            return;
        QFont titleFont = font();
        titleFont.setBold(true);
        const int forTitle =
            std::min(QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarExtras,
                     screen->availableGeometry().width() / 2);
        // The label shares its columns with the buttons: it may have to grow past them first.
        for (int attempt = 0; attempt < 3; ++attempt) {
            layout()->activate();
            const int missing = forTitle - layout()->totalMinimumSize().width();
            if (missing <= 0)
                break;
            label->setMinimumWidth(label->minimumWidth() + missing);
        }
    }

    static QMargins marginsOf(const QWidget& window)
    {
        const QRect inner = window.geometry();
        const QRect outer = window.frameGeometry();
        return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                outer.bottom() - inner.bottom()};
    }
};

// Widens the box's label to the widest line of `text`, so that no line wraps, where the box then still
// fits the width Qt gives a message box on this screen; otherwise Qt wraps the text as it does.
void keepLinesWhole(QMessageBox& box, const QString& text)
{
    auto* label = box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    if (!label || !box.layout())
        return;
    label->setMinimumWidth(0);
    box.ensurePolished();
    label->ensurePolished();
    const QFontMetrics metrics(label->font());
    int widest = 0;
    for (const QString& line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The widest Qt makes a message box (QMessageBox wraps anywhere beyond it).
    const int available = screen->availableGeometry().width();
    const int widestBox = available <= 1024 ? available : std::min(available - 480, 1000);
    label->setMinimumWidth(widest + 2 * label->margin() + 2 * label->indent() + 4);
    box.layout()->activate();
    if (box.layout()->totalMinimumSize().width() > widestBox)
        label->setMinimumWidth(0);
}

} // namespace

QtMessageBox::~QtMessageBox()
{
    delete m_box.data();
}

void QtMessageBox::show(const QString& prompt, int style, const std::optional<QString>& title)
{
    // A box shown before the window is stands on its own, centred on the screen, rather than over a
    // window that is not there.
    QWidget* const parent = m_parent && m_parent->isVisible() ? m_parent.data() : nullptr;
    std::unique_ptr<QMessageBox> own;
    QMessageBox* box = m_box.data();
    if (box && (box->isVisible() || box->parentWidget() != parent)) {
        if (!box->isVisible()) {
            delete box;
            m_box = nullptr;
        }
        box = nullptr;
    }
    if (!box) {
        auto made = std::make_unique<PlacedMessageBox>(parent);
        // A title and a close button, as a message box has on Windows: no minimise or maximise button
        // to take the title's room.
        made->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                             Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
        made->setTextFormat(Qt::PlainText);
        made->setStandardButtons(QMessageBox::Ok);
        if (m_box) {
            own = std::move(made); // the kept box is on screen: this one is for this message only
            box = own.get();
        } else {
            m_box = box = made.release(); // owned by its parent, or by this service
        }
    }
    box->setWindowTitle(title.value_or(m_application.title()));
    // A bare CR, or CR LF, is one line break.
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box->setText(text);
    box->setIcon((style & MessageStyle::exclamation) == MessageStyle::exclamation ? QMessageBox::Warning
                                                                                  : QMessageBox::NoIcon);
    keepLinesWhole(*box, text);
    // Placed anew at every showing, as a new box would be.
    box->setAttribute(Qt::WA_Moved, false);
    box->exec();
}

void QtEventPump::processEvents()
{
    QCoreApplication::processEvents();
    m_lastPass = m_lastLook = std::chrono::steady_clock::now();
}

void QtEventPump::processEventsBetweenRows()
{
    if (m_rowsUntilLook-- > 0)
        return;
    const auto now = std::chrono::steady_clock::now();
    const auto sinceLook = now - m_lastLook;
    m_lastLook = now;
    if (sinceLook > passInterval / 4)
        m_rowsPerLook = 1;
    else if (sinceLook < passInterval / 16)
        m_rowsPerLook = std::min(2 * m_rowsPerLook, maxRowsPerLook);
    m_rowsUntilLook = m_rowsPerLook - 1;
    if (m_lastPass && now - *m_lastPass < passInterval)
        return;
    processEvents();
}

void QtProgramControl::endProgram()
{
    m_ended = true;
    for (QWidget* window : QApplication::topLevelWidgets())
        window->hide();
    QCoreApplication::exit(0);
}

void StdRandomSource::seed(double secondsSinceMidnight)
{
    const double scaled = secondsSinceMidnight * 1000.0;
    m_engine.seed(static_cast<std::uint64_t>(scaled));
}

double StdRandomSource::next()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine);
}

void QtBrowser::openAddress(const QString& address)
{
#ifdef Q_OS_WIN
    // The command line exactly "explorer "<address>"", shown minimised with the input focus (show state
    // 2). Qt would put two spaces after the program name, so the command line is handed over whole.
    std::wstring commandLine = L"explorer \"" + address.toStdWString() + L"\"";
    QProcess process;
    process.setProgram(QStringLiteral("explorer"));
    process.setCreateProcessArgumentsModifier([&commandLine](QProcess::CreateProcessArguments* arguments) {
        arguments->arguments = commandLine.data();
        arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
        arguments->startupInfo->wShowWindow = SW_SHOWMINIMIZED;
    });
    if (!process.startDetached())
        throw Failure(QStringLiteral("The web browser could not be started."));
#else
    if (!QDesktopServices::openUrl(QUrl(address)))
        throw Failure(QStringLiteral("The web browser could not be started."));
#endif
}

namespace {

QClipboard& systemClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        throw Failure(QStringLiteral("The clipboard is not available."));
    return *clipboard;
}

} // namespace

void QtClipboard::clear()
{
    systemClipboard().clear(QClipboard::Clipboard);
}

void QtClipboard::setText(const QString& text)
{
    QClipboard& clipboard = systemClipboard();
    auto* data = new QMimeData;
    data->setText(text);
    clipboard.setMimeData(data, QClipboard::Clipboard); // the clipboard owns the data from here
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    const bool taken = clipboard.ownsClipboard();
#else
    // Under X11 a refused selection owner only gives a warning; the clipboard then answers with another
    // owner's data. Comparing the pointer asks the server who owns it and fetches nothing.
    const bool taken = clipboard.mimeData(QClipboard::Clipboard) == data;
#endif
    if (!taken)
        throw Failure(QStringLiteral("The clipboard did not take the text."));
}

namespace {

// Qt's own dialog keeps its history, last folder and view settings in the user's settings (a
// QtProject.conf file) and reads them back the next time. The program keeps no settings: Qt's settings
// files are pointed at a place that can never be made (a name below the executable file), so that
// nothing is read and nothing is written. (On Windows the native format is the registry, which cannot
// be pointed elsewhere.)
void keepNoSettings()
{
    const QString nowhere = QCoreApplication::applicationFilePath() + QStringLiteral("/no settings");
    for (const auto format : {QSettings::NativeFormat, QSettings::IniFormat}) {
        for (const auto scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(format, scope, nowhere);
    }
}

} // namespace

QString QtFileDialog::getSaveFileName(const QString& title, const QStringList& filters,
                                      const QString& selectedFilter)
{
    keepNoSettings();
    QFileDialog dialog(m_parent && m_parent->isVisible() ? m_parent.data() : nullptr, title);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(selectedFilter);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}
