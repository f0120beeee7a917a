#include "app/Form1.h"
#include "platform/PushButton.h"
#include "support/FakePlatform.h"
#include "support/FixtureDatabase.h"

#include <Settings.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyleFactory>
#include <QtTest>

#include <map>
#include <memory>

// The window's look: the same black text on white (or on the face colour under a skin) whatever the
// desktop's palette and style, and frames whose inside is the colour of the surface around them.

namespace {

// The sheet colours hovered buttons and nothing else, so every other colour seen under this skin
// comes from the window itself.
const QByteArray skinWithoutColours = "QPushButton:hover { color: #5a3b1a; }\n";

// Light text, 220, on dark grounds of 30 to 53: close to the reverse of what the window should
// show, so a role that leaks through from the desktop is easy to tell.
QPalette darkPalette()
{
    // This constructor works out the remaining roles from the button and window colours; the loop
    // then fixes the text roles and the base for enabled controls.
    QPalette palette(QColor(53, 53, 53), QColor(45, 45, 45));
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, QColor(220, 220, 220));
        palette.setColor(group, QPalette::Text, QColor(220, 220, 220));
        palette.setColor(group, QPalette::ButtonText, QColor(220, 220, 220));
        palette.setColor(group, QPalette::Base, QColor(30, 30, 30));
    }
    return palette;
}

// Members are built in the order they are declared, ahead of the constructor's body: the folder
// exists before the application object takes its path. They are destroyed in reverse, so the form
// goes first, while the platform and the application it was given are still alive.
struct Window {
    explicit Window(bool skinned)
    {
        FixtureDatabase::writeSample(dir.path() + QStringLiteral("/bible.mdb"));
        // The skin is nothing more than the file x/o.cjs in the program's folder. It is written
        // before the form is created and loaded; without it the window is unskinned.
        if (skinned) {
            QDir(dir.path()).mkpath(QStringLiteral("x"));
            QFile file(dir.path() + QStringLiteral("/x/o.cjs"));
            if (file.open(QIODevice::WriteOnly))
                file.write(skinWithoutColours);
        }
        form = std::make_unique<Form1>(fake.platform, application);
        form->Form_Load();
    }
    QTemporaryDir dir;
    FakePlatform fake;
    ApplicationObject application{dir.path(), QString::fromUtf8(Settings::productName)};
    std::unique_ptr<Form1> form;

    // Gives null when no child has that object name, and area() uses the result unchecked, so
    // names passed in must exist on the form.
    QWidget* control(const QString& name) { return form->findChild<QWidget*>(name); }
    // Where `name` lies in the window's picture, shrunk by `inset` on every side.
    QRect area(const QString& name, int inset = 0)
    {
        // findChild() searches the children of the form, not the form itself, so its own name
        // needs a case of its own.
        QWidget* widget = name == QLatin1String("Form1") ? form.get() : control(name);
        // An inset of 4 turns a control of 100 by 20 into a rectangle of 92 by 12, which leaves
        // the border out.
        return QRect(widget->mapTo(form.get(), QPoint(0, 0)), widget->size())
            .adjusted(inset, inset, -inset, -inset);
    }
};

// The colour most pixels of `area` have, and the lightness of the darkest one.
struct Ink {
    QColor ground;
    // Starts at the lightest value so that the first pixel can lower it; an area without pixels
    // would stay at 255 and fail the check for dark text.
    int darkest = 255;
};

// The area must lie inside the image, because each of its points is read directly.
Ink inkOf(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    Ink ink;
    // bottom() and right() of a QRect are the last row and column inside it, hence <= in both
    // loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            ++counts[pixel];
            ink.darkest = qMin(ink.darkest, QColor(pixel).lightness());
        }
    }
    int most = 0;
    for (const auto& [pixel, count] : counts) {
        // The map runs in ascending pixel value and the comparison is strict, so of two equally
        // frequent colours the lower value is kept.
        if (count > most) {
            most = count;
            ink.ground = QColor(pixel);
        }
    }
    return ink;
}

} // namespace

class TestLook : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneLookWhateverTheTheme_data();
    void oneLookWhateverTheTheme();
    void framesHaveNoPatches_data();
    void framesHaveNoPatches();

private:
    QPalette m_palette;
    QString m_style;
};

void TestLook::init()
{
    m_palette = QApplication::palette();
    // The name is kept rather than the pointer, since setStyle() deletes the style it replaces.
    m_style = QApplication::style()->name();
}

void TestLook::cleanup()
{
    // Style first, palette second: setting a style can change the application's palette, which
    // would undo the restored one.
    QApplication::setStyle(m_style);
    QApplication::setPalette(m_palette);
}

void TestLook::oneLookWhateverTheTheme_data()
{
    QTest::addColumn<QString>("style");      // the desktop's style, empty: the one running
    QTest::addColumn<bool>("paletteBefore"); // the dark palette is set before the window is made
    QTest::addColumn<bool>("skinned");
    QTest::newRow("dark palette before the window") << "" << true << false;
    // The window is already shown when the palette turns dark, so this row tests that a live
    // change does not reach its controls.
    QTest::newRow("dark palette while the window is open") << "" << false << false;
    QTest::newRow("dark style") << "Adwaita-Dark" << true << false;
    QTest::newRow("skin under a dark palette") << "" << true << true;
}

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
    Window window(skinned);
    // Both text boxes need some text, or the search for dark pixels further down would find none
    // in them.
    window.form->setSearchText(QStringLiteral("Melchizedek"));
    window.form->setResultsText(QStringLiteral("Genesis 14:18 And Melchizedek king of Salem\r\n"));
    window.form->show();
    if (!paletteBefore)
        QApplication::setPalette(darkPalette());
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));

    // The roles the controls draw their text and grounds with.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    for (const char* name : {"Form1", "Frame1", "Frame2", "Option1", "Option2"}) {
        QWidget* widget =
            QLatin1String(name) == QLatin1String("Form1") ? window.form.get() : window.control(name);
        QCOMPARE(widget->palette().color(QPalette::WindowText), black);
        // Under a skin the ground is the face colour, so only its lightness is checked; exact
        // white is demanded of the unskinned window below.
        QCOMPARE(widget->palette().color(QPalette::Window).lightness() > 200, true);
        if (!skinned)
            QCOMPARE(widget->palette().color(QPalette::Window), white);
    }
    // The boxes for typing and choosing keep a white ground under a skin too, so there is no
    // exception for it here.
    for (const char* name : {"Text1", "Text2", "cboBookTitle"}) {
        QCOMPARE(window.control(name)->palette().color(QPalette::Text), black);
        QCOMPARE(window.control(name)->palette().color(QPalette::Base), white);
    }
    for (const char* name : {"PushButton1", "PushButton2", "PushButton18", "PushButton9", "PushButton12"}) {
        QCOMPARE(window.control(name)->palette().color(QPalette::ButtonText), black);
        QCOMPARE(window.control(name)->palette().color(QPalette::Button), white);
    }

    // What is drawn: dark text on a light ground, in the frames' titles, the option labels, the button
    // captions and both text boxes.
    const QImage image = window.form->grab().toImage();
    // The frames' titles are looked for in a strip 14 pixels high at each frame's upper left
    // corner. The option labels are read from 20 pixels in, past the round mark, and the insets
    // keep borders out, so that the dark pixels found are text.
    const QRect frame2 = window.area("Frame2");
    const QRect frame1 = window.area("Frame1");
    const QMap<QString, QRect> texts = {
        {"Frame2 title", QRect(frame2.topLeft(), QSize(150, 14))},
        {"Frame1 title", QRect(frame1.topLeft(), QSize(120, 14))},
        {"Option1 label", window.area("Option1").adjusted(20, 0, 0, 0)},
        {"Option2 label", window.area("Option2").adjusted(20, 0, 0, 0)},
        {"Start Searching", window.area("PushButton1", 4)},
        {"Save Results As Text File", window.area("PushButton2", 4)},
        {"Help", window.area("PushButton12", 4)},
        {"Text2", window.area("Text2", 3)},
        {"Text1", window.area("Text1", 3).adjusted(0, 0, -20, 0)},
    };
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const Ink ink = inkOf(image, it.value());
        // Both bounds leave room for smoothed letters, whose edges are grey: the ground is the
        // commonest colour and the text is judged by its darkest pixel. Dark-palette text of 220
        // on a ground of 30 would fail both.
        QVERIFY2(ink.ground.lightness() > 200,
                 qPrintable(it.key() + QStringLiteral(" is drawn on ") + ink.ground.name()));
        QVERIFY2(
            ink.darkest < 60,
            qPrintable(it.key() + QStringLiteral(": its darkest pixel has lightness %1").arg(ink.darkest)));
    }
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
    window.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.form.get()));
    const QImage image = window.form->grab().toImage();
    // Two pixels in from the corner stands for the bare surface of the window, and everything
    // below is compared with it.
    const QColor background = image.pixelColor(window.area("Form1").topLeft() + QPoint(2, 2));
    // Ties the sample to the palette, so that a stray pixel in the corner cannot become the
    // measure for the frames.
    QCOMPARE(background, window.form->palette().color(QPalette::Window));
    if (!skinned)
        QCOMPARE(background, QColor(Qt::white));

    // Inside the frames where no control lies, and the option buttons' own ground right of their labels.
    const QRect frame1 = window.area("Frame1");
    const QRect frame2 = window.area("Frame2");
    const QRect option1 = window.area("Option1");
    // Each point is worked out from the controls' own rectangles and not from fixed coordinates,
    // so it follows a moved frame. It must stay clear of text and borders, as one pixel is read.
    const QMap<QString, QPoint> inside = {
        {"Frame1 beside Option1", QPoint(frame1.right() - 40, option1.center().y())},
        {"Frame1 lower left corner", QPoint(frame1.left() + 8, frame1.bottom() - 6)},
        {"Frame2 below Text2", QPoint(frame2.center().x(), frame2.bottom() - 4)},
        {"Option1 right of its label", QPoint(option1.right() - 2, option1.center().y())},
        {"Option2 right of its label", window.area("Option2").bottomRight() - QPoint(2, 2)},
    };
    // The comparison is exact: a patch a single shade off the surrounding surface fails, and the
    // message gives both colours.
    for (auto it = inside.cbegin(); it != inside.cend(); ++it)
        QVERIFY2(image.pixelColor(it.value()) == background,
                 qPrintable(it.key() + QStringLiteral(": ") + image.pixelColor(it.value()).name() +
                            QStringLiteral(" on ") + background.name()));
}

QTEST_MAIN(TestLook)
#include "tst_look.moc"
