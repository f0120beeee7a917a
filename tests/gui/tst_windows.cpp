// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// What the program does differently on Windows, run as a Windows executable (under Wine on the build
// machines): backslashes in the program's paths and messages, hidden and system files, program folders
// with letters beyond ASCII, files saved in the ANSI code page, the home page through explorer, the Jet
// refusal, the executables' own resources and the importer in a console of its own.
#include "common/AppPaths.h"
#include "common/Failure.h"
#include "platform/core/OutputFile.h"
#include "platform/widgets/QtServices.h"
#include "platform/widgets/WindowsFileDialog.h"
#include "store/ConnectionText.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"
#include "store/Statement.h"
#include "support/TestWindow.h"

#include <Settings.h>

#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QtTest>

#include <atomic>
#include <thread>

#include <windows.h>

namespace {

const wchar_t* wide(const QString& text)
{
    return reinterpret_cast<const wchar_t*>(text.utf16());
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

} // namespace

class TestWindows : public QObject {
    Q_OBJECT
private slots:
    void databaseNotFound_data();
    void databaseNotFound();
    void startsSearchesAndSavesInFolder_data();
    void startsSearchesAndSavesInFolder();
    void savedTextInAnsiCodePage_data();
    void savedTextInAnsiCodePage();
    void homePageThroughExplorer();
    void jetFileInAFolderBeyondTheCodePageIsRead();
    void saveDialogIsTheSystemsOwn();
    void executableCarriesIconAndVersion_data();
    void executableCarriesIconAndVersion();
    void programManifestIsTakenBySystem();
    void importerNamesPathsWithBackslashes_data();
    void importerNamesPathsWithBackslashes();
    void importerStartedByADoubleClickWaitsForAKey_data();
    void importerStartedByADoubleClickWaitsForAKey();
    void importerWithoutArgumentsInAPromptDoesNotWait();
};

void TestWindows::databaseNotFound_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<DWORD>("attributes"); // set on a good database file of that name
    QTest::newRow("no file") << "none" << DWORD(0);
    QTest::newRow("a folder of that name") << "folder" << DWORD(0);
    QTest::newRow("hidden") << "file" << DWORD(FILE_ATTRIBUTE_HIDDEN);
    QTest::newRow("system") << "file" << DWORD(FILE_ATTRIBUTE_SYSTEM);
    QTest::newRow("hidden and system") << "file" << DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

void TestWindows::databaseNotFound()
{
    QFETCH(QString, shape);
    QFETCH(DWORD, attributes);
    // The program's folder "C:\users\...\Bíblia", its database made below.
    TestWindow program({.folderName = QStringLiteral("Bíblia"), .database = nullptr, .load = false});
    const QString database = program.folder.path() + QStringLiteral("\\bible.mdb");
    if (shape == "folder")
        QVERIFY(QDir().mkpath(database));
    if (shape == "file") {
        FixtureDatabase::writeSample(database);
        QVERIFY(SetFileAttributesW(wide(database), attributes));
        const DWORD stored = GetFileAttributesW(wide(database));
        if (stored == INVALID_FILE_ATTRIBUTES || (stored & attributes) != attributes)
            QSKIP("This file system does not keep the hidden and system attributes");
    }

    program.form.Form_Load();
    QCOMPARE(program.fake.messages.shown.size(), std::size_t(1));
    const ShownMessage& message = program.fake.messages.shown[0];
    // "C:\users\...\1\Bíblia\bible.mdb not found.": backslashes throughout, the folder's own letters.
    QVERIFY2(!message.prompt.contains(QLatin1Char('/')), qPrintable(message.prompt));
    QCOMPARE(message.prompt, database + QStringLiteral(" not found."));
    QVERIFY(message.prompt.endsWith(QStringLiteral("\\Bíblia\\bible.mdb not found.")));
    QCOMPARE(message.style, 0);
    QCOMPARE(message.title, std::nullopt);
    QVERIFY(program.fake.program.ended());
    QCOMPARE(program.form.windowTitle(), QString());
}

void TestWindows::startsSearchesAndSavesInFolder_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("letters of the ANSI code page") << "Bíblia"
                                                   << "Résultats.txt";
    QTest::newRow("letters beyond it") << "Библия Σ"
                                       << "Итоги.txt";
    QTest::newRow("beyond the BMP") << QString::fromUtf8("Bible \xF0\x9F\x93\x96") << "x.txt";
}

void TestWindows::startsSearchesAndSavesInFolder()
{
    QFETCH(QString, folderName);
    QFETCH(QString, fileName);
    TestWindow program({.folderName = folderName, .cursor = TestFolder::shippedCursor()});
    const QString& folder = program.folder.path();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(program.fake.messages.prompts(), QStringList());
    QCOMPARE(program.form.windowTitle(), QStringLiteral("Lumenquill Software"));
    QCOMPARE(program.form.findChild<QComboBox*>(QStringLiteral("cboBookTitle"))->count(), 3);
    QVERIFY(program.form.pointer().hasCustomImage());

    program.search(QStringLiteral("beginning"));
    const QString results =
        QStringLiteral("Genesis 1:1 In the beginning God created the heaven and the earth.\r\n"
                       "John 1:1 In the beginning was the Word.\r\n");
    QCOMPARE(program.form.resultsText(), results);
    QCOMPARE(program.fake.messages.prompts(), QStringList({QStringLiteral("Done.")}));

    const QString saved = folder + QLatin1Char('\\') + fileName;
    program.fake.fileDialog.nextFileName = saved;
    program.form.PushButton2_Click();
    QCOMPARE(program.fake.messages.prompts(), QStringList({QStringLiteral("Done.")}));
    QCOMPARE(readAll(saved), results.toLatin1() + "\r\n");
}

void TestWindows::savedTextInAnsiCodePage_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected"); // in code page 1252, without the line end
    QTest::newRow("ASCII") << "John 11:35 Jesus wept." << QByteArray("John 11:35 Jesus wept.");
    QTest::newRow("Latin letters of the page")
        << "Café Ñandú, Straße" << QByteArray("Caf\xE9 \xD1\x61nd\xFA, Stra\xDF\x65");
    QTest::newRow("the page's own punctuation")
        << "“Amen” – €5" << QByteArray("\x93\x41men\x94 \x96 \x80\x35");
    QTest::newRow("no look-alikes for letters it lacks") << "Ā Ł ő ț" << QByteArray("? ? ? ?");
    QTest::newRow("other scripts") << "Σοφία Жизнь" << QByteArray("????? ?????");
    QTest::newRow("one mark for a character beyond the BMP")
        << QString::fromUtf8("a\xF0\x9F\x93\x96z") << QByteArray("a?z");
    QTest::newRow("lone surrogate") << (QStringLiteral("a") + QChar(0xD800) + QStringLiteral("z"))
                                    << QByteArray("a?z");
}

void TestWindows::savedTextInAnsiCodePage()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    if (GetACP() != 1252)
        QSKIP("The rows are written for the ANSI code page 1252 (Western European)");
    const TestFolder folder(QStringLiteral("Bíblia"));
    const QString path = folder.path() + QStringLiteral("\\saved.txt");
    OutputFile file;
    file.open(path);
    file.print(text);
    file.close();
    QCOMPARE(readAll(path), expected + "\r\n");
}

void TestWindows::homePageThroughExplorer()
{
    // The fake explorer.exe sits beside this executable, where a started "explorer" is looked for first.
    QVERIFY(QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/explorer.exe")));
    const TestFolder folder(QStringLiteral("Bíblia"));
    const QString log = folder.path() + QStringLiteral("\\explorer.log");
    // The process environment itself, which a started process inherits (qputenv would go through the
    // ANSI code page and lose the folder's "í" in some).
    QVERIFY(SetEnvironmentVariableW(L"LUMENQUILL_EXPLORER_LOG", wide(log)));
    const QString address = QString::fromUtf8(Settings::homePageAddress);
    QtBrowser browser;
    browser.openAddress(address);
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(log), 30000);
    const QStringList lines = QString::fromUtf8(readAll(log)).split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("explorer \"%1\"").arg(address));
    QCOMPARE(lines.value(1), QString::number(SW_SHOWMINIMIZED));
}

void TestWindows::jetFileInAFolderBeyondTheCodePageIsRead()
{
    // The reader gets the file's bytes, never its name: a folder name beyond the ANSI code page does
    // not matter.
    const TestFolder program(QStringLiteral("Bíblia Ωμέγα"));
    QFile fixture(QFINDTESTDATA("../fixtures/jet/small-spanish.mdb"));
    QVERIFY(fixture.open(QIODevice::ReadOnly));
    program.write(QStringLiteral("bible.mdb"), fixture.readAll());
    ScriptureStore store;
    store.Open(ConnectionText::forFolder(program.path()));
    RecordSet verses;
    verses.Open(Statement::versesMatching(QStringLiteral("%unigénito%")), store, 3, 1);
    QVERIFY(!verses.Eof());
    QCOMPARE(verses.Fields("BookTitle").Value().toText(), QStringLiteral("John"));
    QVERIFY2(verses.Fields("TextData").Value().toText().contains(QStringLiteral("amó")),
             qPrintable(verses.Fields("TextData").Value().toText()));
}

void TestWindows::saveDialogIsTheSystemsOwn()
{
    const wchar_t expected[] = L"Text Files (*.txt)\0*.txt\0All (*.a *.b)\0*.a;*.b\0";
    QCOMPARE(WindowsFileDialog::filterList(
                 {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All (*.a *.b)")}),
             std::wstring(expected, std::size(expected))); // with the terminating null: two at the end
    // Qt's own dialog writes its settings to the registry; the system's dialog leaves Qt's key alone.
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QtProject");
    const TestFolder program(QStringLiteral("Bíblia"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(program.path()));
    const auto restore = qScopeGuard([&] { QDir::setCurrent(before); });
    // A user's answer: the common dialog, found by its window class and title, is given a name and
    // confirmed.
    std::atomic<bool> answered{false};
    std::thread user([&] {
        // Until the dialog has taken the answer: the name set before the dialog has filled its controls
        // would be lost.
        for (int i = 0; i < 400 && !answered; ++i) {
            if (HWND box = FindWindowW(L"#32770", L"Save Results"); box && IsWindowVisible(box)) {
                Sleep(200);
                SetDlgItemTextW(box, 0x47c /* cmb13, the name */, L"results.txt");
                SetDlgItemTextW(box, 0x480 /* edt1 */, L"results.txt");
                PostMessageW(box, WM_COMMAND, IDOK, 0);
            }
            Sleep(100);
        }
    });
    WindowsFileDialog dialog;
    const QString chosen =
        dialog.getSaveFileName(QStringLiteral("Save Results"),
                               {QStringLiteral("Text Files (*.txt)"), QStringLiteral("All Files (*.*)")},
                               QStringLiteral("Text Files (*.txt)"));
    answered = true;
    user.join();
    QCOMPARE(chosen, program.path() + QStringLiteral("\\results.txt"));
    HKEY key = nullptr;
    QCOMPARE(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software\\QtProject", 0, KEY_READ, &key),
             LONG(ERROR_FILE_NOT_FOUND));
}

void TestWindows::executableCarriesIconAndVersion_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("description");
    QTest::newRow("lumenquill.exe") << QStringLiteral(LUMENQUILL_EXE) << "Lumenquill Software";
    QTest::newRow("lumenquill-import.exe")
        << QStringLiteral(LUMENQUILL_IMPORT_EXE) << "Lumenquill Software bible.mdb converter";
    QTest::newRow("lumenquill-jet-reader.exe")
        << QStringLiteral(LUMENQUILL_READER_EXE) << "Lumenquill Software Jet file reader";
}

void TestWindows::executableCarriesIconAndVersion()
{
    QFETCH(QString, exe);
    QFETCH(QString, description);
    exe = QDir::toNativeSeparators(exe);
    QVERIFY2(QFileInfo::exists(exe), qPrintable(exe));

    // Version information: the product and the version Explorer's Properties show.
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(wide(exe), &ignored);
    QVERIFY(size > 0);
    QByteArray info(static_cast<int>(size), '\0');
    QVERIFY(GetFileVersionInfoW(wide(exe), 0, size, info.data()));
    auto value = [&](const wchar_t* name) {
        void* text = nullptr;
        UINT length = 0;
        const std::wstring key = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
        if (!VerQueryValueW(info.data(), key.c_str(), &text, &length) || length == 0)
            return QString();
        return QString::fromWCharArray(static_cast<const wchar_t*>(text));
    };
    QCOMPARE(value(L"ProductName"), QStringLiteral("Lumenquill Software"));
    QCOMPARE(value(L"FileDescription"), description);
    QCOMPARE(value(L"FileVersion"), QStringLiteral(LUMENQUILL_VERSION));
    QCOMPARE(value(L"OriginalFilename"), QFileInfo(exe).fileName());
    QCOMPARE(value(L"CompanyName"), QStringLiteral("Lumenquill Software"));
    QCOMPARE(value(L"LegalCopyright"),
             QStringLiteral("Copyright (C) 2026 Lumenquill Software. GPL-2.0-or-later; see LICENSE.txt."));

    // The icon: one group of six images, all 32-bit; the small ones are bitmaps whose corner (outside
    // the round picture) is transparent, as the larger PNGs' is.
    HMODULE module =
        LoadLibraryExW(wide(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    QStringList images;
    EnumResourceNamesW(
        module, RT_GROUP_ICON,
        [](HMODULE m, LPCWSTR type, LPWSTR name, LONG_PTR param) -> BOOL {
            HRSRC found = FindResourceW(m, name, type);
            const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(m, found)));
            const int count = bytes[4] | (bytes[5] << 8);
            auto* list = reinterpret_cast<QStringList*>(param);
            for (int i = 0; i < count; ++i) {
                const unsigned char* entry = bytes + 6 + 14 * i; // GRPICONDIRENTRY
                const int side = entry[0] ? entry[0] : 256;
                QString image = QStringLiteral("%1x%1 %2-bit").arg(side).arg(entry[6] | (entry[7] << 8));
                const int id = entry[12] | (entry[13] << 8);
                HRSRC icon = FindResourceW(m, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(3) /* RT_ICON */);
                const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(m, icon)));
                if (data && data[0] == 40) { // a bitmap: the top left pixel is the last row's first
                    const unsigned char* topLeft = data + 40 + 4 * side * (side - 1);
                    image += topLeft[3] == 0 ? QStringLiteral(" transparent") : QStringLiteral(" opaque");
                }
                list->append(image);
            }
            return TRUE;
        },
        reinterpret_cast<LONG_PTR>(&images));
    FreeLibrary(module);
    QCOMPARE(images,
             QStringList({"16x16 32-bit transparent", "24x24 32-bit transparent", "32x32 32-bit transparent",
                          "48x48 32-bit transparent", "128x128 32-bit", "256x256 32-bit"}));
}

void TestWindows::programManifestIsTakenBySystem()
{
    const QString exe = QDir::toNativeSeparators(QStringLiteral(LUMENQUILL_EXE));
    HMODULE module =
        LoadLibraryExW(wide(exe), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    QVERIFY(module);
    const auto unload = qScopeGuard([&] { FreeLibrary(module); });
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */);
    QVERIFY2(found, "no application manifest");
    const QByteArray manifest(static_cast<const char*>(LockResource(LoadResource(module, found))),
                              int(SizeofResource(module, found)));
    QVERIFY2(
        manifest.contains("<dpiAwareness xmlns=\"http://schemas.microsoft.com/SMI/2016/WindowsSettings\">"
                          "PerMonitorV2</dpiAwareness>"),
        manifest.constData());
    QVERIFY(manifest.contains("<supportedOS Id=\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"/>"));
    // Saved files are written in the system's ANSI code page: the manifest never changes it.
    QVERIFY(!manifest.contains("activeCodePage"));

    // The system reads it as the program's own: an activation context made from it gives the common
    // controls of version 6, which the save dialog draws with.
    ACTCTXW context{};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    const std::wstring source = exe.toStdWString();
    context.lpSource = source.c_str();
    context.lpResourceName = MAKEINTRESOURCEW(1);
    const HANDLE handle = CreateActCtxW(&context);
    QVERIFY2(handle != INVALID_HANDLE_VALUE, qPrintable(QString::number(GetLastError())));
    const auto release = qScopeGuard([&] { ReleaseActCtx(handle); });
    auto redirectsCommonControls = [] {
        ACTCTX_SECTION_KEYED_DATA data{};
        data.cbSize = sizeof data;
        return FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                        L"comctl32.dll", &data) != 0;
    };
    QVERIFY(!redirectsCommonControls()); // this test's own executable has no manifest
    ULONG_PTR cookie = 0;
    QVERIFY(ActivateActCtx(handle, &cookie));
    const bool redirected = redirectsCommonControls();
    DeactivateActCtx(0, cookie);
    QVERIFY2(redirected, "the manifest does not bring in the common controls of version 6");
}

void TestWindows::importerNamesPathsWithBackslashes_data()
{
    QTest::addColumn<QString>("input");  // in the test folder; "fixture": the small Jet Bible
    QTest::addColumn<QString>("output"); // in the test folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("message"); // %1: the input, %2: the output, %3: the output's folder
    QTest::newRow("converted") << "fixture"
                               << "Bíblia/new.mdb" << 0 << "Wrote %2: 11 verses in 6 books";
    QTest::newRow("no such file") << "Bíblia/none.mdb"
                                  << "Bíblia/new.mdb" << 3 << "no file named '%1'";
    QTest::newRow("no output folder") << "fixture"
                                      << "none/new.mdb" << 5 << "output folder %3 does not exist";
    QTest::newRow("not a database") << "Bíblia/text.mdb"
                                    << "Bíblia/new.mdb" << 1 << "'%1' is neither an SQLite 3 nor a Jet file";
}

void TestWindows::importerNamesPathsWithBackslashes()
{
    QFETCH(QString, input);
    QFETCH(QString, output);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    const TestFolder folder;
    folder.write(QStringLiteral("Bíblia/text.mdb"), "not a database\r\n");
    if (input == "fixture") {
        input = QStringLiteral("Bíblia/old.mdb");
        QFile fixture(QFINDTESTDATA("../fixtures/jet/small-ordered.mdb"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        folder.write(input, fixture.readAll());
    }
    // The paths as a user may type them, with forward slashes; the messages name them with backslashes.
    const QString root = QDir::fromNativeSeparators(folder.path()) + QLatin1Char('/');
    QProcess importer;
    importer.start(
        QStringLiteral(LUMENQUILL_IMPORT_EXE),
        {QStringLiteral("--from-jet"), QStringLiteral("--skip-unlisted"), root + input, root + output});
    QVERIFY(importer.waitForFinished(60000));
    const QString said =
        QString::fromUtf8(importer.readAllStandardOutput() + importer.readAllStandardError());
    QCOMPARE(importer.exitCode(), exitCode);
    const QString expected =
        QString(message)
            .replace(QStringLiteral("%1"), QDir::toNativeSeparators(root + input))
            .replace(QStringLiteral("%2"), QDir::toNativeSeparators(root + output))
            .replace(QStringLiteral("%3"), QDir::toNativeSeparators(QFileInfo(root + output).path()));
    QVERIFY2(said.contains(expected), qPrintable(said + QStringLiteral(" lacks ") + expected));
    QVERIFY2(!said.contains(QLatin1Char('/')), qPrintable(said));
}

void TestWindows::importerStartedByADoubleClickWaitsForAKey_data()
{
    QTest::addColumn<QString>("argument"); // empty: none
    QTest::addColumn<QString>("said");
    QTest::newRow("double-click") << ""
                                  << "converts a Jet (Access) bible.mdb";
    QTest::newRow("a file dropped on its icon") << "C:\\Bibles\\mine.mdb"
                                                << "this build converts Jet files only";
}

void TestWindows::importerStartedByADoubleClickWaitsForAKey()
{
    QFETCH(QString, argument);
    QFETCH(QString, said);
    // As Explorer starts a console program: a console of its own.
    std::wstring exe = QDir::toNativeSeparators(QStringLiteral(LUMENQUILL_IMPORT_EXE)).toStdWString();
    std::wstring commandLine = L"\"" + exe + L"\"";
    if (!argument.isEmpty())
        commandLine += L" \"" + argument.toStdWString() + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    QVERIFY(CreateProcessW(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE,
                           nullptr, nullptr, &startup, &process));
    const auto end = qScopeGuard([&] {
        TerminateProcess(process.hProcess, 99);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    });
    // Still there after a while: waiting. (Only then is its console looked at: a process attached to it
    // makes it a shared console, which the importer leaves at once, as it does a Command Prompt's.)
    QCOMPARE(WaitForSingleObject(process.hProcess, 5000), DWORD(WAIT_TIMEOUT));
    // Its console, read as the user reads it, until the prompt is there.
    FreeConsole();
    const auto detach = qScopeGuard([] { FreeConsole(); });
    QString screen;
    // Attached once: attaching and leaving again and again keeps its console from taking the output.
    for (int i = 0; i < 100 && !AttachConsole(process.dwProcessId); ++i)
        Sleep(100);
    for (int i = 0; i < 100 && !screen.contains(QStringLiteral("Press any key")); ++i) {
        Sleep(100);
        const HANDLE output =
            CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                        OPEN_EXISTING, 0, nullptr);
        CONSOLE_SCREEN_BUFFER_INFO buffer{};
        if (output != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(output, &buffer)) {
            // Row by row: the screen as the user sees it.
            QStringList rows;
            std::wstring row(std::size_t(buffer.dwSize.X), L' ');
            for (SHORT y = 0; y <= buffer.dwCursorPosition.Y; ++y) {
                DWORD read = 0;
                ReadConsoleOutputCharacterW(output, row.data(), DWORD(row.size()), COORD{0, y}, &read);
                rows << QString::fromStdWString(row.substr(0, read));
            }
            screen = rows.join(QLatin1Char(' ')).simplified();
        }
        if (output != INVALID_HANDLE_VALUE)
            CloseHandle(output);
    }
    QVERIFY2(screen.contains(said), qPrintable(screen));
    QVERIFY2(!screen.contains(QStringLiteral("--list")), qPrintable(screen));
    QVERIFY2(screen.contains(QStringLiteral("Press any key to close this window.")), qPrintable(screen));
    QCOMPARE(WaitForSingleObject(process.hProcess, 1000), DWORD(WAIT_TIMEOUT)); // it waits still

    // A key: the importer ends, and its console with it.
    const HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    QVERIFY(input != INVALID_HANDLE_VALUE);
    INPUT_RECORD key[2] = {};
    for (int i = 0; i < 2; ++i) {
        key[i].EventType = KEY_EVENT;
        key[i].Event.KeyEvent.bKeyDown = i == 0;
        key[i].Event.KeyEvent.wRepeatCount = 1;
        key[i].Event.KeyEvent.wVirtualKeyCode = VK_SPACE;
        key[i].Event.KeyEvent.uChar.UnicodeChar = L' ';
    }
    DWORD written = 0;
    QVERIFY(WriteConsoleInputW(input, key, 2, &written));
    CloseHandle(input);
    QCOMPARE(WaitForSingleObject(process.hProcess, 30000), DWORD(WAIT_OBJECT_0));
    DWORD code = 0;
    QVERIFY(GetExitCodeProcess(process.hProcess, &code));
    QCOMPARE(code, DWORD(2));
}

void TestWindows::importerWithoutArgumentsInAPromptDoesNotWait()
{
    // Started by another program (its output read through a pipe), it says the same and ends.
    QProcess importer;
    importer.start(QStringLiteral(LUMENQUILL_IMPORT_EXE), QStringList());
    importer.closeWriteChannel();
    QVERIFY(importer.waitForFinished(30000));
    QCOMPARE(importer.exitCode(), 2);
    const QString said = QString::fromUtf8(importer.readAllStandardOutput());
    QVERIFY2(said.contains(QStringLiteral("FILE.mdb [OUTPUT]")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("Press any key")), qPrintable(said));
}

QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
