// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "harness/OwnXServer.h"
#include "platform/widgets/PushButton.h"
#include "support/TestWindow.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyleFactory>
#include <QtTest>

#include <map>
#include <memory>

// The window's look: the same black text on white (or on the face colour under a skin) whatever the
// desktop's palette and style, and frames whose inside is the colour of the surface around them.

namespace {

const QByteArray skinWithoutColours = "QPushButton:hover { color: #5a3b1a; }\n";

QPalette darkPalette()
{
    QPalette palette(QColor(53, 53, 53), QColor(45, 45, 45));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(220, 220, 220));
        palette.setColor(group, QPalette::Text, QColor(220, 220, 220));
        palette.setColor(group, QPalette::ButtonText, QColor(220, 220, 220));
        palette.setColor(group, QPalette::Base, QColor(30, 30, 30));
    }
    return palette;
}

// The window on the sample database, wearing `skin` when skinned.
struct Window : TestWindow<> {
    explicit Window(bool skinned, const QByteArray& skin = skinWithoutColours)
        : TestWindow({.skin = skinned ? std::optional<QByteArray>(skin) : std::nullopt})
    {
    }
    // Where `name` lies in the window's picture, shrunk by `inset` on every side.
    QRect area(const QString& name, int inset = 0)
    {
        QWidget* widget = control(name);
        return QRect(widget->mapTo(&form, QPoint(0, 0)), widget->size())
            .adjusted(inset, inset, -inset, -inset);
    }
};

// The colour most pixels of `area` have, and the lightness of the darkest one.
struct Ink {
    QColor ground;
    int darkest = 255;
};

Ink inkOf(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    Ink ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ++counts[pixel];
            ink.darkest = qMin(ink.darkest, QColor(pixel).lightness());
        }
    }
    int most = 0;
    for (const auto& [pixel, count] : counts) {
        if (count > most) {
            most = count;
            ink.ground = QColor(pixel);
        }
    }
    return ink;
}

// Whether text in a skin's dark red (#7f0000) is drawn somewhere in `area`.
bool hasDarkRed(const QImage& image, const QRect& area)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.red() > 100 && pixel.green() < 40 && pixel.blue() < 40)
                return true;
        }
    }
    return false;
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneLookWhateverTheTheme_data();
    void oneLookWhateverTheTheme();
    void darkDesktopTheme_data();
    void darkDesktopTheme();
    void framesHaveNoPatches_data();
    void framesHaveNoPatches();
    void skinColoursWin();
    void skinRulesReachTheResultsBox_data();
    void skinRulesReachTheResultsBox();

private:
    QPalette m_palette;
    QString m_style;
};

void TestLook::init()
{
    m_palette = QApplication::palette();
    m_style = QApplication::style()->name();
}

void TestLook::cleanup()
{
    QApplication::setStyle(m_style);
    QApplication::setPalette(m_palette);
}

void TestLook::oneLookWhateverTheTheme_data()
{
    QTest::addColumn<QString>("style");      // the desktop's style, empty: the one running
    QTest::addColumn<bool>("paletteBefore"); // the dark palette is set before the window is made
    QTest::addColumn<bool>("skinned");
    QTest::newRow("dark palette before the window") << "" << true << false;
    QTest::newRow("dark palette while the window is open") << "" << false << false;
    QTest::newRow("dark style") << "Adwaita-Dark" << true << false;
    QTest::newRow("skin under a dark palette") << "" << true << true;
}

namespace {

// Checks the window's palette roles and what it draws, as a user sees it.
void checkLook(Window& window, bool skinned)
{
    // The roles the controls draw their text and grounds with.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    QList<QWidget*> surfaces = {&window.form};
    for (const char* name : {"Frame1", "Frame2", "Option1", "Option2"})
        surfaces << window.control(name);
    for (QWidget* surface : surfaces) {
        QCOMPARE(surface->palette().color(QPalette::WindowText), black);
        QVERIFY(surface->palette().color(QPalette::Window).lightness() > 200);
        if (!skinned)
            QCOMPARE(surface->palette().color(QPalette::Window), white);
    }
    for (const char* name : {"Text1", "Text2", "cboBookTitle"}) {
        QCOMPARE(window.control(name)->palette().color(QPalette::Text), black);
        QCOMPARE(window.control(name)->palette().color(QPalette::Base), white);
    }
    // The book list and the results box's scroll bar draw on the button face.
    auto* text1 = qobject_cast<QAbstractScrollArea*>(window.control("Text1"));
    for (QWidget* widget :
         {window.control("cboBookTitle"), static_cast<QWidget*>(text1->verticalScrollBar())}) {
        QCOMPARE(widget->palette().color(QPalette::ButtonText), black);
        QVERIFY2(widget->palette().color(QPalette::Button).lightness() > 200,
                 qPrintable(widget->palette().color(QPalette::Button).name()));
    }
    for (const char* name : {"PushButton1", "PushButton2", "PushButton18", "PushButton9", "PushButton12"}) {
        QCOMPARE(window.control(name)->palette().color(QPalette::ButtonText), black);
        QCOMPARE(window.control(name)->palette().color(QPalette::Button), white);
    }

    // What is drawn: dark text on a light ground, in the frames' titles, the option labels, the button
    // captions, the book list and both text boxes.
    const QImage image = window.form.grab().toImage();
    const QRect frame2 = window.area("Frame2");
    const QRect frame1 = window.area("Frame1");
    const QRect scrollBar(text1->verticalScrollBar()->mapTo(&window.form, QPoint(0, 0)),
                          text1->verticalScrollBar()->size());
    const QMap<QString, QRect> texts = {
        {"Frame2 title", QRect(frame2.topLeft(), QSize(150, 14))},
        {"Frame1 title", QRect(frame1.topLeft(), QSize(120, 14))},
        {"Option1 label", window.area("Option1").adjusted(20, 0, 0, 0)},
        {"Option2 label", window.area("Option2").adjusted(20, 0, 0, 0)},
        {"book list", window.area("cboBookTitle", 3).adjusted(0, 0, -30, 0)},
        {"Start Searching", window.area("PushButton1", 4)},
        {"Save Results As Text File", window.area("PushButton2", 4)},
        {"Help", window.area("PushButton12", 4)},
        {"Text2", window.area("Text2", 3)},
        {"Text1", window.area("Text1", 3).adjusted(0, 0, -20, 0)},
        {"scroll bar arrows", scrollBar.adjusted(2, 2, -2, -2)},
    };
    // The book list's drop-down list, open.
    auto* bookList = qobject_cast<QComboBox*>(window.control("cboBookTitle"));
    bookList->showPopup();
    QWidget* dropDown = bookList->view()->viewport();
    QVERIFY(QTest::qWaitForWindowExposed(dropDown->window()));
    QCOMPARE(dropDown->palette().color(QPalette::Text), black);
    QCOMPARE(dropDown->palette().color(QPalette::Base), white);
    const QImage dropDownImage = dropDown->grab().toImage();
    bookList->hidePopup();
    QMap<QString, QPair<QImage, QRect>> pictures;
    pictures.insert(QStringLiteral("drop-down list"),
                    {dropDownImage, dropDownImage.rect().adjusted(2, 2, -2, -2)});
    for (auto it = texts.cbegin(); it != texts.cend(); ++it)
        pictures.insert(it.key(), {image, it.value()});

    for (auto it = pictures.cbegin(); it != pictures.cend(); ++it) {
        const Ink ink = inkOf(it.value().first, it.value().second);
        QVERIFY2(ink.ground.lightness() > 200,
                 qPrintable(it.key() + QStringLiteral(" is drawn on ") + ink.ground.name()));
        // Fusion draws the scroll bar's arrows in a half-transparent text colour.
        const int darkEnough = it.key() == QLatin1String("scroll bar arrows") ? 128 : 60;
        QVERIFY2(
            ink.darkest < darkEnough,
            qPrintable(it.key() + QStringLiteral(": its darkest pixel has lightness %1").arg(ink.darkest)));
    }
}

Window* showSearchedWindow(std::unique_ptr<Window>& made, bool skinned)
{
    made = std::make_unique<Window>(skinned);
    made->form.setSearchText(QStringLiteral("Melchizedek"));
    made->form.setResultsText(QStringLiteral("Genesis 14:18 And Melchizedek king of Salem\r\n"));
    made->form.show();
    return made.get();
}

} // namespace

void TestLook::oneLookWhateverTheTheme()
{
    QFETCH(QString, style);
    QFETCH(bool, paletteBefore);
    QFETCH(bool, skinned);
    if (!style.isEmpty()) {
        if (!QStyleFactory::keys().contains(style, Qt::CaseInsensitive))
            QSKIP("This style is not installed (Debian: adwaita-qt6).");
        QApplication::setStyle(style);
    }
    if (paletteBefore)
        QApplication::setPalette(darkPalette());
    std::unique_ptr<Window> made;
    Window& window = *showSearchedWindow(made, skinned);
    if (!paletteBefore)
        QApplication::setPalette(darkPalette());
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    checkLook(window, skinned);
}

// The desktop's own dark theme, as a user has it set: the test runs itself again under an X server of
// its own, with the theme in the environment, and looks at the window there.
void TestLook::darkDesktopTheme_data()
{
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("needs"); // the plugin the theme comes from
    QTest::newRow("GTK theme Adwaita dark")
        << QStringList{"QT_QPA_PLATFORMTHEME=gtk3", "GTK_THEME=Adwaita:dark"} << "platformthemes/libqgtk3.so";
    QTest::newRow("style Adwaita-Dark")
        << QStringList{"QT_STYLE_OVERRIDE=Adwaita-Dark"} << "styles/adwaita.so";
}

void TestLook::darkDesktopTheme()
{
    QFETCH(QStringList, environment);
    QFETCH(QString, needs);
    if (qEnvironmentVariableIsSet("LUMENQUILL_LOOK_UNDER_THEME")) {
        QVERIFY2(QApplication::palette().color(QPalette::Window).lightness() < 128,
                 "the desktop theme did not take: its palette is not dark");
        std::unique_ptr<Window> made;
        Window& window = *showSearchedWindow(made, false);
        QVERIFY(QTest::qWaitForWindowExposed(&window.form));
        checkLook(window, false);
        return;
    }
    if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QLatin1Char('/') + needs))
        QSKIP(qPrintable(needs + QStringLiteral(" is not installed")));
    OwnXServer server;
    if (!server.display().size())
        QSKIP(qPrintable(server.problem()));
    QProcess child;
    QProcessEnvironment childEnvironment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORMTHEME", "QT_STYLE_OVERRIDE", "GTK_THEME"})
        childEnvironment.remove(QLatin1String(name));
    childEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    childEnvironment.insert(QStringLiteral("DISPLAY"), server.display());
    childEnvironment.insert(QStringLiteral("XDG_RUNTIME_DIR"), server.runtimeFolder());
    childEnvironment.insert(QStringLiteral("LUMENQUILL_LOOK_UNDER_THEME"), QStringLiteral("1"));
    // The desktop theme's own libraries keep memory to the end; the child's leaks are not this test's.
    childEnvironment.insert(QStringLiteral("ASAN_OPTIONS"),
                            childEnvironment.value(QStringLiteral("ASAN_OPTIONS")) +
                                QStringLiteral(":detect_leaks=0"));
    for (const QString& setting : environment)
        childEnvironment.insert(setting.section(u'=', 0, 0), setting.section(u'=', 1));
    child.setProcessEnvironment(childEnvironment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("darkDesktopTheme:") + QString::fromUtf8(QTest::currentDataTag())});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(QStringLiteral("PASS   : TestLook::darkDesktopTheme(")), qPrintable(output));
}

void TestLook::framesHaveNoPatches_data()
{
    QTest::addColumn<bool>("skinned");
    QTest::newRow("white") << false;
    QTest::newRow("face colour") << true;
}

void TestLook::framesHaveNoPatches()
{
    QFETCH(bool, skinned);
    Window window(skinned);
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    const QImage image = window.form.grab().toImage();
    const QColor background = image.pixelColor(window.area("Form1").topLeft() + QPoint(2, 2));
    QCOMPARE(background, window.form.palette().color(QPalette::Window));
    if (!skinned)
        QCOMPARE(background, QColor(Qt::white));

    // Inside the frames where no control lies, and the option buttons' own ground right of their labels.
    const QRect frame1 = window.area("Frame1");
    const QRect frame2 = window.area("Frame2");
    const QRect option1 = window.area("Option1");
    const QMap<QString, QPoint> inside = {
        {"Frame1 beside Option1", QPoint(frame1.right() - 40, option1.center().y())},
        {"Frame1 lower left corner", QPoint(frame1.left() + 8, frame1.bottom() - 6)},
        {"Frame2 below Text2", QPoint(frame2.center().x(), frame2.bottom() - 4)},
        {"Option1 right of its label", QPoint(option1.right() - 2, option1.center().y())},
        {"Option2 right of its label", window.area("Option2").bottomRight() - QPoint(2, 2)},
    };
    for (auto it = inside.cbegin(); it != inside.cend(); ++it)
        QVERIFY2(image.pixelColor(it.value()) == background,
                 qPrintable(it.key() + QStringLiteral(": ") + image.pixelColor(it.value()).name() +
                            QStringLiteral(" on ") + background.name()));
}

// A skin's colours are drawn over the window's own look, under a dark desktop palette too.
void TestLook::skinColoursWin()
{
    QApplication::setPalette(darkPalette());
    Window window(true, "QWidget#Form1 { background: #f4ead5; }\n"
                        "QLineEdit#Text2 { color: #7f0000; background: #fffbe6; }\n");
    window.form.setSearchText(QStringLiteral("Melchizedek"));
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    const QImage image = window.form.grab().toImage();
    QCOMPARE(image.pixelColor(QPoint(2, 2)), QColor(0xf4, 0xea, 0xd5));
    const Ink ink = inkOf(image, window.area("Text2", 3));
    QCOMPARE(ink.ground, QColor(0xff, 0xfb, 0xe6));
    QVERIFY2(hasDarkRed(image, window.area("Text2", 3)),
             "the skin's text colour is not drawn in the search box");
}

void TestLook::skinRulesReachTheResultsBox_data()
{
    QTest::addColumn<QByteArray>("selector");
    QTest::newRow("the plain text box it was, by name") << QByteArray("QPlainTextEdit#Text1");
    QTest::newRow("every plain text box") << QByteArray("QLineEdit#Text2, QPlainTextEdit");
    QTest::newRow("its own class") << QByteArray("ResultsBox");
    QTest::newRow("a scroll area") << QByteArray("QAbstractScrollArea#Text1");
    QTest::newRow("its name alone") << QByteArray("#Text1");
}

// A skin that colours the results box by any name it answers to, the old one included.
void TestLook::skinRulesReachTheResultsBox()
{
    QFETCH(QByteArray, selector);
    Window window(true, selector + " { color: #7f0000; background: #fffbe6; border: 3px solid #00ff00; }\n"
                                   "/* QPlainTextEdit { background: black; } */\n"
                                   "QLineEdit[text=\"QPlainTextEdit\"] { background: black; }\n");
    window.form.setResultsText(QStringLiteral("Psalms 23:1 The LORD is my shepherd\r\n"));
    window.form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window.form));
    auto* text1 = qobject_cast<QAbstractScrollArea*>(window.control("Text1"));
    const QImage image = window.form.grab().toImage();
    const QRect inside(text1->viewport()->mapTo(&window.form, QPoint(0, 0)), text1->viewport()->size());
    const Ink ink = inkOf(image, inside);
    QCOMPARE(ink.ground, QColor(0xff, 0xfb, 0xe6));
    QCOMPARE(text1->palette().color(QPalette::Text), QColor(0x7f, 0, 0));
    // The border is the style sheet's, drawn as a scroll area's frame.
    const QPoint corner = text1->mapTo(&window.form, QPoint(1, text1->height() / 2));
    QCOMPARE(image.pixelColor(corner), QColor(0, 0xff, 0));
    QVERIFY2(hasDarkRed(image, inside), "the skin's text colour is not drawn in the results box");
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
