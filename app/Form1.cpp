// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "app/Form1.h"

#include "app/BookListAccessible.h"
#include "app/WindowPlacement.h"

#include "common/Failure.h"
#include "export/ExportProcedures.h"
#include "platform/widgets/FixedLook.h"
#include "platform/widgets/PushButton.h"
#include "platform/widgets/ResultsBox.h"
#include "platform/widgets/ResultsBoxAccessibleEvents.h"
#include "platform/widgets/SkinFramework.h"
#include "search/SearchProcedures.h"
#include "store/RecordSet.h"
#include "store/ScriptureStore.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QRadioButton>
#include <QScreen>
#include <QTimerEvent>
#include <QWindow>

#include <limits>

namespace {

// Places and sizes are kept in twips, 15 to the pixel.
int px(int twips)
{
    // Rounds to the nearest pixel: 8040 twips are exactly 536 pixels, while 650 are 43.33 and
    // become 43.
    return qRound(twips / 15.0);
}

// Left and top count from the parent widget's corner, so a control in a frame is placed relative
// to that frame.
void place(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(px(left), px(top), px(width), px(height));
}

QFont arialBold(qreal points)
{
    QFont font(QStringLiteral("Arial"));
    font.setWeight(QFont::Bold);
    font.setPointSizeF(points);
    return font;
}

void paintWhite(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    widget->setPalette(palette);
    // Buttons fill with the Button role by default; these surfaces draw on the window colour.
    widget->setBackgroundRole(QPalette::Window);
    widget->setAutoFillBackground(true);
}

// The main window reads as a frame (a top-level window), not as the filler a plain widget is.
QAccessibleInterface* frameFactory(const QString& className, QObject* object)
{
    // Qt asks the installed factories in turn; a null result leaves the object to the others.
    if (className == QLatin1String("Form1") && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    return nullptr;
}

// Asks for what the first search would otherwise look up in the desktop's themes while the user waits:
// the icon of the "Done." box's OK button (the icon theme's folders are searched for it), through a box
// made as that one is and never shown, and the hourglass pointer (loaded from the cursor theme), set on
// a window that is never shown. Qt keeps both once asked for; nothing shows.
void prepareThemeLookups(QWidget& window)
{
    {
        QMessageBox unseen(&window);
        unseen.setStandardButtons(QMessageBox::Ok);
        if (QAbstractButton* ok = unseen.button(QMessageBox::Ok)) {
            ok->ensurePolished();
            if (!ok->icon().isNull())
                (void)ok->icon().pixmap(ok->iconSize(), window.devicePixelRatioF());
        }
    }
    if (QWindow* shown = window.windowHandle()) {
        QWindow unshown(shown->screen());
        unshown.create();
        unshown.setCursor(Qt::WaitCursor);
    }
}

void paintButtonWhite(QWidget* button)
{
    QPalette palette = button->palette();
    palette.setColor(QPalette::Button, Qt::white);
    button->setPalette(palette);
}

} // namespace

Form1::Form1(Platform& platform, ApplicationObject& application)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      m_platform(platform), m_application(application), m_pointer(*this), m_commonDialog1(platform.fileDialog)
{
    // A local static is initialised once per process, so a second Form1 does not install the
    // factory again.
    static const bool frameRole = (QAccessible::installFactory(frameFactory), true);
    Q_UNUSED(frameRole);
    setObjectName(QStringLiteral("Form1"));
    buildControls();
    wireEvents();
    // The window owns this object through Qt's parent link, hence the plain pointer. Form_Load
    // passes it to ApplySkin.
    m_skinFramework1 = new SkinFramework(this);
    m_skinFramework1->setObjectName(QStringLiteral("SkinFramework1"));
}

// Defined here because the header only declares ScriptureStore, and a unique_ptr needs the
// complete type to delete its object.
Form1::~Form1() = default;

void Form1::buildControls()
{
    setFixedSize(px(8040), px(7830));
    setFont(arialBold(9));
    setMouseTracking(true);

    m_frame2 = new QGroupBox(QStringLiteral("Search For This Text"), this);
    m_frame2->setObjectName(QStringLiteral("Frame2"));
    place(m_frame2, 120, 120, 7800, 810);
    m_text2 = new QLineEdit(m_frame2);
    m_text2->setObjectName(QStringLiteral("Text2"));
    m_text2->setMaxLength(std::numeric_limits<int>::max());
    place(m_text2, 240, 300, 7275, 345);

    m_frame1 = new QGroupBox(QStringLiteral("What To Search"), this);
    m_frame1->setObjectName(QStringLiteral("Frame1"));
    place(m_frame1, 120, 1020, 7800, 1500);
    m_option1 = new QRadioButton(QStringLiteral("Search entire Bible"), m_frame1);
    m_option1->setObjectName(QStringLiteral("Option1"));
    place(m_option1, 240, 300, 2340, 285);
    m_option1->setChecked(true);
    m_option2 = new QRadioButton(QStringLiteral("Search within this book:"), m_frame1);
    m_option2->setObjectName(QStringLiteral("Option2"));
    place(m_option2, 240, 650, 2580, 285);
    m_cboBookTitle = new QComboBox(m_frame1);
    m_cboBookTitle->setObjectName(QStringLiteral("cboBookTitle"));
    m_cboBookTitle->setEditable(false);
    // A reader names the list by the option it belongs to, not by the book it shows.
    BookListAccessible::install(m_cboBookTitle->objectName(), m_option2->objectName());
    m_cboBookTitle->setAccessibleName(m_option2->text());
    connect(m_cboBookTitle, &QComboBox::currentIndexChanged, this,
            [this] { BookListAccessible::announceCurrent(m_cboBookTitle); });
    place(m_cboBookTitle, 480, 990, 6810, 345);

    const QFont buttonFont = arialBold(11.25);
    auto makeButton = [&](const char* name, const QString& caption, int left, int top, int width) {
        auto* button = new PushButton(caption, this);
        button->setObjectName(QLatin1String(name));
        button->setFont(buttonFont);
        place(button, left, top, width, 405);
        return button;
    };
    m_pushButton1 = makeButton("PushButton1", QStringLiteral("Start Searching"), 120, 2655, 7800);

    m_text1 = new ResultsBox(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setFont(arialBold(11.25));
    place(m_text1, 120, 3195, 7800, 3510);

    m_pushButton2 = makeButton("PushButton2", QStringLiteral("Save Results As Text File"), 120, 6810, 3840);
    m_pushButton18 =
        makeButton("PushButton18", QStringLiteral("Copy Results To Clipboard"), 4080, 6810, 3840);
    m_pushButton9 = makeButton("PushButton9", QStringLiteral("Clear Search"), 120, 7320, 3840);
    m_pushButton12 = makeButton("PushButton12", QStringLiteral("Help"), 4080, 7320, 3840);

    // The window's own look whatever the desktop's theme, then the colours of its design.
    FixedLook::apply(*this);
    for (QWidget* surface :
         {static_cast<QWidget*>(this), static_cast<QWidget*>(m_frame1), static_cast<QWidget*>(m_frame2),
          static_cast<QWidget*>(m_option1), static_cast<QWidget*>(m_option2)})
        paintWhite(surface);
    for (QWidget* button : {m_pushButton1, m_pushButton2, m_pushButton18, m_pushButton9, m_pushButton12})
        paintButtonWhite(button);

    QWidget::setTabOrder(m_text2, m_option1);
    QWidget::setTabOrder(m_option1, m_option2);
    QWidget::setTabOrder(m_option2, m_cboBookTitle);
    QWidget::setTabOrder(m_cboBookTitle, m_pushButton1);
    QWidget::setTabOrder(m_pushButton1, m_pushButton2);
    QWidget::setTabOrder(m_pushButton2, m_pushButton18);
    QWidget::setTabOrder(m_pushButton18, m_text1);
    QWidget::setTabOrder(m_text1, m_pushButton12);
    QWidget::setTabOrder(m_pushButton12, m_pushButton9);
    m_text2->setFocus();
}

void Form1::wireEvents()
{
    connect(m_pushButton1, &QPushButton::clicked, this, [this] { PushButton1_Click(); });
    connect(m_pushButton9, &QPushButton::clicked, this, [this] { PushButton9_Click(); });
    connect(m_pushButton2, &QPushButton::clicked, this, [this] { PushButton2_Click(); });
    connect(m_pushButton18, &QPushButton::clicked, this, [this] { PushButton18_Click(); });
    connect(m_pushButton12, &QPushButton::clicked, this, [this] { PushButton12_Click(); });
    for (PushButton* button : {m_pushButton1, m_pushButton2, m_pushButton9, m_pushButton12, m_pushButton18})
        connect(button, &PushButton::mouseMoved, this, [this] { PushButtonHover(); });
    // A frame receives the moves over its own area, so it needs tracking of its own, and the
    // filter lets this window see them.
    for (QGroupBox* frame : {m_frame1, m_frame2}) {
        frame->setMouseTracking(true);
        frame->installEventFilter(this);
    }
    // Tab and Backtab stop at the selected scope option only, whichever of the two it is.
    auto tabStopOnSelectedOption = [this] {
        m_option1->setFocusPolicy(m_option1->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        m_option2->setFocusPolicy(m_option2->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
    };
    // One connection is enough: the options exclude each other, so Option1 toggles whenever the
    // selection passes from one to the other.
    connect(m_option1, &QRadioButton::toggled, this, tabStopOnSelectedOption);
    // Option1 was checked before this connection existed, so the first focus policies are set by a
    // direct call.
    tabStopOnSelectedOption();
}

void Form1::centreOnScreen()
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // Both frameGeometry() and move() count the title bar and borders of a top-level window, so
    // the computed corner can be used as it is.
    move(WindowPlacement::frameTopLeft(frameGeometry().size(), screen->availableGeometry()));
}

void Form1::mouseMoveEvent(QMouseEvent* event)
{
    // Moves over a child that takes no mouse moves of its own bubble up here: only the background counts.
    if (!childAt(event->position().toPoint()))
        BackgroundMouseMove();
    QWidget::mouseMoveEvent(event);
}

void Form1::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_themesPrepared) {
        m_themesPrepared = true;
        // Once the window is on screen, before the user can click.
        m_prepareThemes.start(0, this);
    }
}

void Form1::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_prepareThemes.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    m_prepareThemes.stop();
    prepareThemeLookups(*this);
    // With the accessibility bridge on, which events readers listen for is asked of the registry once;
    // here rather than at the first search.
    m_text1->accessibleEvents().listeners().listens(u"Object:TextChanged:Insert");
}

// Treats a move over the bare part of a frame as one over the background; a move over a control
// inside the frame leaves the pointer alone.
bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseMove && (watched == m_frame1 || watched == m_frame2)) {
        auto* frame = static_cast<QWidget*>(watched);
        if (!frame->childAt(static_cast<QMouseEvent*>(event)->position().toPoint()))
            BackgroundMouseMove();
        // Consumed in both cases, so that the move does not bubble up and reach mouseMoveEvent()
        // as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // Closing is never refused, whatever the reason.
    event->accept();
    // Once the program has ended, a further close event must not run the shutdown again.
    if (!programEnded())
        Form_QueryUnload();
}

QString Form1::searchText() const
{
    return m_text2->text();
}

void Form1::setSearchText(const QString& text)
{
    m_text2->setText(text);
}

void Form1::focusSearchText()
{
    m_text2->setFocus();
}

bool Form1::entireBibleSelected() const
{
    return m_option1->isChecked();
}

bool Form1::withinBookSelected() const
{
    return m_option2->isChecked();
}

// Empty while no entry is selected, which is the case before the list is filled and after a fill
// that failed.
QString Form1::bookSelectorText() const
{
    return m_cboBookTitle->currentText();
}

void Form1::setResultsText(const QString& text)
{
    m_text1->setResults(text);
}

void Form1::setResults(ResultsText text)
{
    // The parameter belongs to this call, so it is moved on rather than copied a second time.
    m_text1->setResultsText(std::move(text));
}

QString Form1::resultsText() const
{
    return m_text1->results();
}

// The store is null until Form_Load makes it and again after Form_QueryUnload releases it; asking
// for it then throws. Callers must not keep the reference beyond the shutdown.
ScriptureStore& Form1::store()
{
    if (!m_scriptureStore)
        throw Failure(QStringLiteral("Object variable or With block variable not set"));
    return *m_scriptureStore;
}

// The caller owns the result. Each call makes a new one, so two uses never share a position in
// their rows.
std::unique_ptr<RecordSet> Form1::newRecordSet()
{
    return std::make_unique<RecordSet>();
}
