// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "common/ErrorReport.h"
#include "platform/widgets/SkinFramework.h"
#include "store/ScriptureStore.h"
#include "support/RecordingSkinObserver.h"
#include "support/TestWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QPixmapCache>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <thread>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Object names of the widgets that start-up gives the button face colour just before it loads the
// skin. The tests look the widgets up by these names.
const QStringList surfaces = {"Form1", "Frame1", "Frame2", "Option1", "Option2"};

// Three rules that pass the check. Tests compare the form's style sheet with this text as a whole,
// so it must stay plain ASCII, where bytes and characters count the same.
const QByteArray usableSheet = "QWidget#Form1 { background: #f4ead5; }\n"
                               "QGroupBox { border: 1px solid #9c7a4b; margin-top: 8px; }\n"
                               "QPushButton:hover { color: #5a3b1a; }\n";

// Asked for at each call and not kept in a constant, because the palette needs the application
// object, which does not exist yet when the constants above are built.
QColor faceColour()
{
    return QApplication::palette().color(QPalette::Active, QPalette::Button);
}

// The colours each widget of the window shows: background, text box base, button face.
using Colours = std::map<QString, QStringList>;

// Takes a snapshot that can be compared with a later one. Unnamed widgets are keyed by their
// position, so two snapshots match up only while no widget is added or removed between them.
Colours coloursOf(QWidget& window)
{
    Colours colours;
    // findChildren() goes down through all levels but leaves out the window itself, hence the
    // prepend, which puts the window at position 0.
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (int i = 0; i < widgets.size(); ++i) {
        const QPalette palette = widgets[i]->palette();
        // An unnamed QLabel at position 4 gets the key "QLabel #4". Without the number, unnamed
        // widgets of one class would overwrite each other in the map.
        const QString name = widgets[i]->objectName().isEmpty()
                                 ? QStringLiteral("%1 #%2").arg(widgets[i]->metaObject()->className()).arg(i)
                                 : widgets[i]->objectName();
        // The order matters: usableSkin() picks the text box base as entry 1 and the button face
        // as entry 2.
        colours[name] = {palette.color(QPalette::Window).name(), palette.color(QPalette::Base).name(),
                         palette.color(QPalette::Button).name()};
    }
    return colours;
}

// The program's folder with the sample database, the window not started yet, and its skin control
// watched by a recorder.
class Program : public TestWindow<> {
public:
    // Loading is held back so that a test can lay out the skin file and the recorder hears the
    // first call. Each test then calls Form_Load() itself.
    Program() : TestWindow({.load = false})
    {
        skin = control<SkinFramework>(QStringLiteral("SkinFramework1"));
        skin->setObserver(&observer);
    }
    // The recorder is a member of this class and so is destroyed before the base class, which
    // holds the form. Detaching it first keeps the control from calling a recorder that is gone.
    ~Program() { skin->setObserver(nullptr); }

    // As the program names it: the folder in native form, "\x\o.cjs" on Windows.
    QString skinPath() const { return folder.filePath(QStringLiteral("x/o.cjs")); }
    // Has an effect on start-up only when called before Form_Load(), which is where the skin is
    // read.
    void writeSkin(const QByteArray& bytes) const { folder.write(QStringLiteral("x/o.cjs"), bytes); }

    // Points at a control of the window and is not owned here.
    SkinFramework* skin = nullptr;
    RecordingSkinObserver observer;
};

// Builds the beginning of the error prompt. Callers compare with startsWith(), so whatever follows
// the two carriage returns is left unchecked.
QString reportAt106(const QString& description)
{
    return description + QStringLiteral("\r\n") + ErrorReport::locationOf("Form_Load") +
           QStringLiteral("at line 106\r\r");
}

// A picture's header alone, as Qt reads a size from it: a PPM of `width` × `height` pixels.
[[maybe_unused]] QByteArray pictureHeader(int width, int height)
{
    // For 8 × 8 this gives "P6", "8 8" and "255" on three lines. No pixels follow, so a file of a
    // few bytes can claim any size. The only caller is compiled on Unix alone, hence the
    // attribute.
    return QStringLiteral("P6\n%1 %2\n255\n").arg(width).arg(height).toLatin1();
}

// While it lives, anyone who opens the named FIFO for reading is let go at once (it opens it for writing
// and closes it), so that a check that wrongly opens it fails the test instead of hanging it.
class FifoReleaser {
public:
    // The path is encoded once here, since the thread needs it as bytes for open(). On systems
    // other than Unix no thread is started and the object does nothing.
    explicit FifoReleaser(const QString& path) : m_path(QFile::encodeName(path))
    {
#ifdef Q_OS_UNIX
        m_thread = std::thread([this] {
            while (!m_stop) {
                // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody has it
                // open for reading, so the loop never hangs itself. When a reader is waiting, the
                // open succeeds and wakes it, and the close then gives it an end of file.
                const int fd = ::open(m_path.constData(), O_WRONLY | O_NONBLOCK);
                if (fd >= 0)
                    ::close(fd);
                // Limits the polling to about 50 tries a second; a blocked reader waits little
                // longer than one interval.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        });
#endif
    }
    ~FifoReleaser()
    {
        // The flag has to be set before the join, or the loop would never end. The join then waits
        // for at most about one sleep.
        m_stop = true;
        // False where the constructor started no thread; joining such a thread would throw.
        if (m_thread.joinable())
            m_thread.join();
    }
    // The running thread holds this object's address, so the object must not be copied.
    FifoReleaser(const FifoReleaser&) = delete;
    FifoReleaser& operator=(const FifoReleaser&) = delete;

private:
    QByteArray m_path;
    // Written by the destroying thread while the polling thread reads it, so it has to be atomic.
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

} // namespace

// The tests share one order: build a Program, lay out its files, run Form_Load(), then look at the
// recorded kit calls, the messages, the colours and the form's style sheet.
class TestSkin : public QObject {
    Q_OBJECT
private slots:
    void noSkinChangesNothing_data();
    void noSkinChangesNothing();
    void usableSkin();
    void unusableSkin_data();
    void unusableSkin();
    void sizeLimit_data();
    void sizeLimit();
    void optionsWord_data();
    void optionsWord();
    void skinReachesWindowsWithoutParent();
    void images_data();
    void images();
};

// Cases in which no regular file lies at x/o.cjs. Start-up must then leave out the whole skin
// step, without a message.
void TestSkin::noSkinChangesNothing_data()
{
    QTest::addColumn<QString>("made"); // what lies below the program's folder
    QTest::newRow("no folder x") << "";
    QTest::newRow("empty folder x") << "x/";
    QTest::newRow("o.cjs is a folder") << "x/o.cjs/";
    QTest::newRow("skin in the wrong place") << "o.cjs";
}

void TestSkin::noSkinChangesNothing()
{
    QFETCH(QString, made);
    Program program;
    // A trailing slash asks for a folder: "x/o.cjs/" creates both x and a folder named o.cjs. Any
    // other name that is not empty becomes a file with a usable sheet, so only its place can be
    // why it is not loaded.
    if (made.endsWith('/'))
        QVERIFY(QDir().mkpath(program.folder.filePath(made)));
    else if (!made.isEmpty())
        program.folder.write(made, usableSheet);
    const Colours before = coloursOf(program.form);

    program.form.Form_Load();

    // Not even the load is attempted, unlike with an unusable skin, where one call is recorded.
    QVERIFY(program.observer.calls.empty());
    QVERIFY(program.fake.messages.shown.empty());
    // Equal snapshots show that the face colour was not given to the surfaces either; that step
    // belongs to loading a skin.
    QVERIFY(coloursOf(program.form) == before);
    QCOMPARE(program.form.palette().color(QPalette::Window), QColor(Qt::white));
    QVERIFY(program.form.styleSheet().isEmpty());
    QCOMPARE(program.form.store().State(), 1);
}

void TestSkin::usableSkin()
{
    Program program;
    program.writeSkin(usableSheet);
    const Colours before = coloursOf(program.form);
    Colours atLoad;
    // The colours have to be caught at the moment of the load call, because the style sheet
    // applied afterwards can change what the widgets show.
    program.observer.onDispatch = [&](const SkinDispatch& call) {
        if (call.dispatchId == SkinFramework::LoadSkin)
            atLoad = coloursOf(program.form);
    };

    program.form.Form_Load();

    QVERIFY(program.fake.messages.shown.empty());
    // The recorder shows the window handle as a 32-bit int, so the expected value is cut to the
    // same width.
    const QString handle = QString::number(static_cast<qint32>(program.form.winId()));
    // The order is part of the contract: load the file, read the options, write them back with bit
    // 0 set (here 0 becomes 1), set members 5 and 10, and last apply the skin to the form's
    // handle.
    QCOMPARE(program.observer.described(),
             QStringList({"2 method QString:" + program.skinPath() + ", QString:", "1 get", "1 put int:1",
                          "5 put bool:true", "10 put bool:true", "3 method int:" + handle}));
    // Before the skin is loaded: the five surfaces, and nothing else, have the face colour.
    QCOMPARE(atLoad.size(), before.size());
    // Gathers the names whose colours differ, so that a failure lists the widgets and does not
    // just say that the maps are unequal.
    QStringList changed;
    for (const auto& [name, colours] : before) {
        if (atLoad[name] != colours)
            changed << name;
    }
    changed.sort();
    QCOMPARE(changed, QStringList({"Form1", "Frame1", "Frame2", "Option1", "Option2"}));
    // The form starts out white. With a white face colour the checks on the surfaces would prove
    // nothing.
    QVERIFY(faceColour() != QColor(Qt::white));
    // Only entry 0, the background, may change; the text box base and the button face keep their
    // values from before start-up.
    for (const QString& name : surfaces)
        QCOMPARE(atLoad[name], QStringList({faceColour().name(), before.at(name)[1], before.at(name)[2]}));

    QCOMPARE(program.form.styleSheet(), QString::fromUtf8(usableSheet));
    QCOMPARE(program.form.store().State(), 1);
}

void TestSkin::unusableSkin_data()
{
    QTest::addColumn<QByteArray>("content");
    // The end of the message only; the test puts the path of the skin file in front of it.
    QTest::addColumn<QString>("why");
    QTest::newRow("empty file") << QByteArray() << "it is empty.";
    // Spaces, tabs and line ends alone count as empty, so the message is the same as for a file of
    // no bytes.
    QTest::newRow("only blank lines") << QByteArray(" \n\t\r\n") << "it is empty.";
    // The byte e9 opens a three-byte sequence in UTF-8, but a space follows it. It lies inside a
    // comment, which does not excuse it: the encoding is checked for the whole file.
    QTest::newRow("bad UTF-8 byte") << QByteArray("QWidget { color: red; } /* caf\xe9 */")
                                    << "it is not UTF-8 text.";
    // The byte c3 promises one more byte, and the file ends there.
    QTest::newRow("cut UTF-8 sequence")
        << QByteArray("QWidget { color: red; } /* \xc3") << "it is not UTF-8 text.";
    QTest::newRow("only a comment") << QByteArray("/* nothing here */\n")
                                    << "it is not a valid style sheet (it holds no style rules).";
    // The line reported is the one with the opening brace, not the end of the file where the lack
    // of a closing one shows.
    QTest::newRow("brace not closed") << QByteArray("QWidget {\n  color: red;\n")
                                      << "it is not a valid style sheet (line 1: '{' is not closed).";
    QTest::newRow("sets a property")
        << QByteArray("QLineEdit#Text2 { qproperty-maxLength: 3; }")
        << "it is not a valid style sheet (line 1: \"qproperty-maxLength\" sets a property of the control; a "
           "skin changes the look only).";
    QTest::newRow("not a style sheet")
        << QByteArray("[Skin]\nName=Parchment\n")
        << "it is not a valid style sheet (line 2: unexpected '=' in a selector).";
}

void TestSkin::unusableSkin()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, why);
    Program program;
    program.writeSkin(content);

    program.form.Form_Load();

    QCOMPARE(program.fake.messages.shown.size(), std::size_t(1));
    const QString description = "The skin file " + program.skinPath() + " cannot be used: " + why;
    // VERIFY2 prints the prompt that was shown, since a bare startsWith() would only report false.
    QVERIFY2(program.fake.messages.shown[0].prompt.startsWith(reportAt106(description)),
             qPrintable(program.fake.messages.shown[0].prompt));
    QCOMPARE(program.fake.messages.shown[0].style, 48);
    // The kit calls after the refused load are not made; the colours set before it stay.
    QCOMPARE(program.observer.described().size(), 1);
    // The surfaces are coloured before the load is tried, and a refusal does not undo that.
    for (const QString& name : surfaces) {
        auto* surface = program.control(name);
        QCOMPARE(surface->palette().color(QPalette::Window), faceColour());
    }
    QVERIFY(program.form.styleSheet().isEmpty());
    // Start-up went on with the connection and the book list.
    QCOMPARE(program.form.store().State(), 1);
    // The book list is filled after the skin step, so its three entries show that the refusal did
    // not end start-up.
    QCOMPARE(program.form.findChild<QComboBox*>("cboBookTitle")->count(), 3);
}

void TestSkin::sizeLimit_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("usable");
    // The limit itself is allowed: 1048576 bytes pass and 1048577 do not.
    QTest::newRow("1 MB") << 1024 * 1024 << true;
    QTest::newRow("1 MB and a byte") << 1024 * 1024 + 1 << false;
}

void TestSkin::sizeLimit()
{
    QFETCH(int, size);
    QFETCH(bool, usable);
    Program program;
    QByteArray sheet = usableSheet + "/*";
    // The filler goes into a comment so that the sheet stays valid at any length. The 2 leaves
    // room for the closing mark: with s bytes so far, s + (size - s - 2) + 2 = size.
    sheet += QByteArray(size - sheet.size() - 2, 'x') + "*/";
    QCOMPARE(sheet.size(), size);
    program.writeSkin(sheet);

    program.form.Form_Load();

    if (usable) {
        QVERIFY(program.fake.messages.shown.empty());
        // The text is ASCII, so the number of characters equals the number of bytes in the file.
        QCOMPARE(program.form.styleSheet().size(), size);
    } else {
        QCOMPARE(program.fake.messages.shown.size(), std::size_t(1));
        const QString description =
            "The skin file " + program.skinPath() + " cannot be used: it is larger than 1 MB.";
        // The prompt is cut to 300 characters so that a failure cannot flood the test log.
        QVERIFY2(program.fake.messages.shown[0].prompt.startsWith(reportAt106(description)),
                 qPrintable(program.fake.messages.shown[0].prompt.left(300)));
        QVERIFY(program.form.styleSheet().isEmpty());
    }
}

void TestSkin::optionsWord_data()
{
    QTest::addColumn<int>("read");
    QTest::addColumn<int>("written");
    QTest::newRow("6 gives 7") << 6 << 7;
    QTest::newRow("7 stays 7") << 7 << 7;
    // The top bit makes the value negative as an int. Setting bit 0 must leave the other bits
    // alone: -2147483648 becomes -2147483647.
    QTest::newRow("top bit kept") << int(0x80000000) << int(0x80000001);
}

void TestSkin::optionsWord()
{
    QFETCH(int, read);
    QFETCH(int, written);
    Program program;
    program.writeSkin(usableSheet);
    program.skin->invoke(SkinFramework::Options, DispatchKind::PropertyPut, {read});
    // The put above was recorded as well. Left in the list, it would shift the calls of start-up
    // by one.
    program.observer.calls.clear();

    program.form.Form_Load();

    QVERIFY(program.fake.messages.shown.empty());
    // Entry 2 is the write: the load comes first, then the read of the options. value() gives an
    // empty string when there are fewer calls, so a short list fails the comparison and does not
    // crash.
    QCOMPARE(program.observer.described().value(2), "1 put int:" + QString::number(written));
    QCOMPARE(program.skin->invoke(SkinFramework::Options, DispatchKind::PropertyGet).toInt(), written);
}

// Options bit 0 and member 5, as start-up sets them: windows that open later without a parent wear the
// skin, unless they carry a style sheet of their own.
void TestSkin::skinReachesWindowsWithoutParent()
{
    Program program;
    program.writeSkin(usableSheet);
    program.form.Form_Load();
    QDialog dialog;
    QWidget other;
    QWidget ownSheet;
    // Set before the window is shown, so that the skin finds a style sheet already there.
    ownSheet.setStyleSheet("QWidget { background: black; }");
    // The cast gives the list a single element type; a QDialog pointer beside QWidget pointers
    // could not be deduced. The windows are shown before the checks because the skin goes to
    // windows as they open.
    for (QWidget* window : {static_cast<QWidget*>(&dialog), &other, &ownSheet})
        window->show();
    QCOMPARE(dialog.styleSheet(), QString::fromUtf8(usableSheet));
    QCOMPARE(other.styleSheet(), QString::fromUtf8(usableSheet));
    QCOMPARE(ownSheet.styleSheet(), QStringLiteral("QWidget { background: black; }"));
}

// What lies at the names a skin's url() gives: each must be a regular file holding a picture of bounded
// size, or the skin is unusable, before anything opens it.
void TestSkin::images_data()
{
    QTest::addColumn<QString>("sheet");     // "%1" stands for the folder x, "%2" for a FIFO's path
    QTest::addColumn<QString>("problem");   // empty: usable; "%1" stands for the folder x
    QTest::addColumn<qint64>("imageBytes"); // the usable skin's images, decoded
    const QString fifo = QStringLiteral("the image \"%2\" is not a regular file.");
    // A complete picture; at 4 bytes a pixel it takes 256 bytes once decoded.
    QTest::newRow("small picture") << "* { border-image: url(%1/small.ppm) }"
                                   << "" << qint64{8} * 8 * 4;
    QTest::newRow("FIFO as border image") << "* { border-image: url(%2) }" << fifo << qint64{0};
    QTest::newRow("FIFO as background image")
        << "QWidget#Form1 { background-image: url(\"%2\") }" << fifo << qint64{0};
    // The link is followed to see what lies behind it, but the message gives the name that the
    // sheet uses.
    QTest::newRow("link to a FIFO") << "* { image: url(%1/fifo-link) }"
                                    << "the image \"%1/fifo-link\" is not a regular file." << qint64{0};
    // Reading this device never reaches an end, so it has to be refused by its kind and not by its
    // size.
    QTest::newRow("device") << "* { border-image: url(/dev/zero) }"
                            << "the image \"/dev/zero\" is not a regular file." << qint64{0};
    QTest::newRow("missing") << "* { border-image: url(%1/none.png) }"
                             << "the image \"%1/none.png\" is not a regular file." << qint64{0};
    QTest::newRow("folder") << "* { border-image: url(%1) }"
                            << "the image \"%1\" is not a regular file." << qint64{0};
    // Its header says 100 × 100, which is only 40000 bytes decoded, so it is the length of the
    // file that gets it refused.
    QTest::newRow("file over 16 MB") << "* { border-image: url(%1/large.ppm) }"
                                     << "the image \"%1/large.ppm\" is larger than 16 MB." << qint64{0};
    QTest::newRow("not a picture") << "* { border-image: url(%1/text.png) }"
                                   << "the image \"%1/text.png\" cannot be read as a picture." << qint64{0};
    // 5000 × 5000 × 4 is 100000000 bytes, although the file itself holds no more than a header.
    QTest::newRow("5000 × 5000")
        << "* { border-image: url(%1/5000.ppm) }"
        << "the image \"%1/5000.ppm\" (5000 × 5000 pixels) takes more than 16 MB once "
           "decoded."
        << qint64{0};
    // 2048 × 2048 × 4 is 16777216 bytes, exactly 16 MB, and the limit itself is allowed. One more
    // row of pixels, as in the next case, adds 8192 bytes and is refused.
    QTest::newRow("2048 × 2048") << "* { border-image: url(%1/2048.ppm) }"
                                 << "" << qint64{2048} * 2048 * 4;
    QTest::newRow("2048 × 2049")
        << "* { border-image: url(%1/2049.ppm) }"
        << "the image \"%1/2049.ppm\" (2048 × 2049 pixels) takes more than 16 MB once "
           "decoded."
        << qint64{0};
    // Each half takes 8 MB, so the two together just reach the limit for the whole sheet.
    QTest::newRow("16 MB in all")
        << "* { border-image: url(%1/half.ppm) } QLabel { image: url(%1/half2.ppm) }"
        << "" << qint64{2} * 2048 * 1024 * 4;
    // The small picture adds 256 bytes to the full 16 MB. No single image is to blame, so the
    // message names none.
    QTest::newRow("more than 16 MB in all")
        << "* { border-image: url(%1/half.ppm) } QLabel { image: url(%1/half2.ppm) url(%1/small.ppm) }"
        << "its images take more than 16 MB once decoded." << qint64{0};
    // 9 MB as a palette image, but its pixmap takes 32 bits a pixel.
    QTest::newRow("3000 × 3000 palette PNG")
        << "* { border-image: url(%1/palette.png) }"
        << "the image \"%1/palette.png\" (3000 × 3000 pixels) takes more than 16 MB once decoded."
        << qint64{0};
    // The escape stands for the leading slash and "%3" for the rest of the path. The FIFO is found
    // only if escapes are decoded before the names are collected.
    QTest::newRow("FIFO spelt with escapes") << "* { border-image: url(\\00002f%3) }" << fifo << qint64{0};
}

void TestSkin::images()
{
#ifndef Q_OS_UNIX
    QSKIP("FIFOs and devices are made on Unix only");
#else
    QFETCH(QString, sheet);
    QFETCH(QString, problem);
    QFETCH(qint64, imageBytes);
    Program program;
    // Forward slashes are used because the path goes into url() and into the expected messages.
    const QString x = QDir::fromNativeSeparators(program.folder.filePath(QStringLiteral("x")));
    const QString fifo = x + QStringLiteral("/fifo");
    QVERIFY(QDir().mkpath(x));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(QFile::link(fifo, x + QStringLiteral("/fifo-link")));
    // The one PPM here with its pixels: 8 × 8 × 3 = 192 bytes after the header.
    program.folder.write("x/small.ppm", pictureHeader(8, 8) + QByteArray(qsizetype{8} * 8 * 3, '\x7f'));
    program.folder.write("x/text.png", "QWidget { color: red; }");
    program.folder.write("x/5000.ppm", pictureHeader(5000, 5000));
    program.folder.write("x/2048.ppm", pictureHeader(2048, 2048));
    program.folder.write("x/2049.ppm", pictureHeader(2048, 2049));
    program.folder.write("x/half.ppm", pictureHeader(2048, 1024));
    program.folder.write("x/half2.ppm", pictureHeader(2048, 1024));
    QImage palette(3000, 3000, QImage::Format_Indexed8);
    QList<QRgb> colours;
    // The entries run from green to red. A table of pure greys could come back from the PNG as a
    // greyscale image; the check after saving makes sure that the file is read as an indexed one.
    for (int grey = 0; grey < 256; ++grey)
        colours << qRgb(grey, 255 - grey, 0);
    palette.setColorTable(colours);
    palette.fill(7);
    QVERIFY(palette.save(x + QStringLiteral("/palette.png")));
    QCOMPARE(QImageReader(x + QStringLiteral("/palette.png")).imageFormat(), QImage::Format_Indexed8);
    QFile large(x + QStringLiteral("/large.ppm"));
    QVERIFY(large.open(QIODevice::WriteOnly));
    large.write(pictureHeader(100, 100));
    // Extends the file to 16777217 bytes, one more than 16 MB, without writing the rest.
    QVERIFY(large.resize(qint64{16} * 1024 * 1024 + 1));
    large.close();
    // replace() leaves alone the markers that a row does not use. QString::arg() would fill the
    // lowest one it finds, and so put the folder into a sheet that holds only "%2".
    const auto filled = [&](QString text) {
        return text.replace(QLatin1String("%1"), x)
            .replace(QLatin1String("%2"), fifo)
            .replace(QLatin1String("%3"), fifo.mid(1));
    };
    program.writeSkin(filled(sheet).toUtf8());
    // Needed before Form_Load(), where a wrong check would open the FIFO. Being declared after the
    // program, it is destroyed first, so its thread ends before the program goes.
    const FifoReleaser releaser(fifo);

    program.form.Form_Load();

    if (problem.isEmpty()) {
        // Comparing the lists prints the text of an unexpected message; a check for emptiness
        // would hide it.
        QCOMPARE(program.fake.messages.prompts(), QStringList());
        QVERIFY(!program.form.styleSheet().isEmpty());
        // Each image is decoded once and shared: they all fit in the pixmap cache beside its own 10 MB.
        QVERIFY(QPixmapCache::cacheLimit() >= qint64{10} * 1024 + imageBytes / 1024);
        // This limit is in MB and holds for the whole process; Qt itself then rejects an image
        // that would decode to more.
        QCOMPARE(QImageReader::allocationLimit(), 16);
        return;
    }
    QCOMPARE(program.fake.messages.shown.size(), std::size_t(1));
    const QString description = "The skin file " + program.skinPath() + " cannot be used: " + filled(problem);
    QVERIFY2(program.fake.messages.shown[0].prompt.startsWith(reportAt106(description)),
             qPrintable(program.fake.messages.shown[0].prompt));
    // The one call is the load itself; the options and the other members are not touched after a
    // refusal.
    QCOMPARE(program.observer.described().size(), 1);
    QVERIFY(program.form.styleSheet().isEmpty());
    QCOMPARE(program.form.store().State(), 1);
#endif
}

QTEST_MAIN(TestSkin)
#include "tst_skin.moc"
