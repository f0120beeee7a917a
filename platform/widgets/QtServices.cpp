#include "platform/widgets/QtServices.h"

#include "common/Failure.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_WIN
#include <string>

#include <windows.h>
#endif

namespace {

// A message box that, without a parent window, stands centred on the screen once it has its final
// size (a message box sizes itself only as it is shown, after Qt has placed it).
class MessageBoxOnItsOwn : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        const QScreen* screen = QGuiApplication::primaryScreen();
        if (parentWidget() || !screen)
            return;
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
};

} // namespace

void QtMessageBox::show(const QString& prompt, int style, const std::optional<QString>& title)
{
    // A box shown before the window is stands on its own, centred on the screen, rather than over a
    // window that is not there.
    MessageBoxOnItsOwn box(m_parent && m_parent->isVisible() ? m_parent.data() : nullptr);
    box.setWindowTitle(title.value_or(m_application.title()));
    // A bare CR, or CR LF, is one line break.
    QString text = prompt;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(text);
    box.setTextFormat(Qt::PlainText);
    box.setIcon((style & MessageStyle::exclamation) == MessageStyle::exclamation ? QMessageBox::Warning
                                                                                 : QMessageBox::NoIcon);
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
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
