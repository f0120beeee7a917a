// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

// The window drawn at the display scales users pick (125 %, 150 %, 175 % and 200 % besides 100 %):
// at a fractional scale a widget's children cover the device pixels next to them, so a frame line
// drawn on the wrong device row under them is lost.

#include "platform/widgets/ResultsBox.h"
#include "support/TestWindow.h"

#include <QtTest>

#include <cmath>

namespace {

// The window as the screen shows it at `scale`: one image pixel per device pixel.
QImage drawnAt(QWidget& window, qreal scale)
{
    QImage image(QSize(qCeil(window.width() * scale), qCeil(window.height() * scale)), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::black);
    window.render(&image);
    return image;
}

bool isLine(const QColor& colour)
{
    return colour.red() < 235 && colour.green() < 235 && colour.blue() < 235;
}

// Whether one device row (or column) within the logical pixel `at` of the window runs dark along the
// middle of the edge, from `from` to `to` (logical, the other axis).
bool edgeDrawn(const QImage& image, qreal scale, Qt::Orientation orientation, int at, int from, int to)
{
    const int first = int(std::floor(at * scale));
    const int last = int(std::ceil((at + 1) * scale)) - 1;
    const int start = int(std::ceil(from * scale));
    const int end = int(std::floor(to * scale));
    for (int line = first; line <= last; ++line) {
        int dark = 0;
        for (int along = start; along < end; ++along)
            dark += isLine(orientation == Qt::Horizontal ? image.pixelColor(along, line)
                                                         : image.pixelColor(line, along));
        if (dark >= (end - start) * 9 / 10)
            return true;
    }
    return false;
}

} // namespace

class TestScaledLook : public QObject {
    Q_OBJECT
private slots:
    void resultsBoxIsFramedOnEverySide_data();
    void resultsBoxIsFramedOnEverySide();
};

void TestScaledLook::resultsBoxIsFramedOnEverySide_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::newRow("100 %") << 1.0;
    QTest::newRow("125 %") << 1.25;
    QTest::newRow("150 %") << 1.5;
    QTest::newRow("175 %") << 1.75;
    QTest::newRow("200 %") << 2.0;
}

void TestScaledLook::resultsBoxIsFramedOnEverySide()
{
    QFETCH(qreal, scale);
    TestWindow window;
    window.form.setResultsText(QStringLiteral("John 11:35 Jesus wept.\r\n"));
    const QRect box = window.control<ResultsBox>(QStringLiteral("Text1"))->geometry();
    const QImage image = drawnAt(window.form, scale);
    // The middle of each edge: the corners are rounded, the scroll bar's own edge is no frame.
    const int left = box.left() + 4;
    const int right = box.right() - 4;
    const int top = box.top() + 4;
    const int bottom = box.bottom() - 4;
    QVERIFY2(edgeDrawn(image, scale, Qt::Horizontal, box.top(), left, right), "top");
    QVERIFY2(edgeDrawn(image, scale, Qt::Horizontal, box.bottom(), left, right), "bottom");
    QVERIFY2(edgeDrawn(image, scale, Qt::Vertical, box.left(), top, bottom), "left");
    QVERIFY2(edgeDrawn(image, scale, Qt::Vertical, box.right(), top, bottom), "right");
}

QTEST_MAIN(TestScaledLook)
#include "tst_scaledlook.moc"
