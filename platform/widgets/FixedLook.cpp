// SPDX-FileCopyrightText: 2026 Lumenquill Software
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/widgets/FixedLook.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The outline of a scroll area (the results box) as four strips, each one whole pixel of the box's
// edge, in Fusion's colour. Fusion strokes the outline along the edge of the box's last pixel; at a
// fractional scale (125 %, 150 %) that stroke lands on a device row that the viewport or the scroll
// bar beside it covers, so one side of the box showed no line.
void drawScrollAreaOutline(const QStyleOption& option, QPainter& painter)
{
    const QColor outline = option.palette.color(QPalette::Window).darker(140).lighter(108);
    const QRect box = option.rect;
    painter.fillRect(QRect(box.left(), box.top(), box.width(), 1), outline);
    painter.fillRect(QRect(box.left(), box.bottom(), box.width(), 1), outline);
    painter.fillRect(QRect(box.left(), box.top(), 1, box.height()), outline);
    painter.fillRect(QRect(box.right(), box.top(), 1, box.height()), outline);
}

// Fusion, except that a frame is its outline alone: Fusion's own frame lays a faint translucent panel
// over the inside, which shows as a lighter or darker patch behind the controls on it.
class FrameLineStyle : public QProxyStyle {
public:
    FrameLineStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        if (element == PE_Frame && qobject_cast<const QAbstractScrollArea*>(widget)) {
            drawScrollAreaOutline(*option, *painter);
            return;
        }
        if (element != PE_FrameGroupBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        QRectF frame = option->rect;
        if (const auto* box = qobject_cast<const QGroupBox*>(widget); box && !box->title().isEmpty()) {
            // The line runs below the title, where Fusion puts it.
            const int titleHeight =
                qMax(pixelMetric(PM_ExclusiveIndicatorHeight, option, widget), option->fontMetrics.height());
            frame.setTop(qMax(frame.top(), qreal(box->rect().top() + titleHeight + 3)));
        }
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(option->palette.color(QPalette::Window).darker(118), 1));
        painter->drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
    }
};

} // namespace

namespace FixedLook {

QPalette palette()
{
    // Every colour is given here, none taken from the style or the desktop: a style's standard palette
    // is the desktop's palette under some platform themes.
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    const QColor face(0xef, 0xef, 0xef);
    const QColor disabledText(0xbe, 0xbe, 0xbe);
    QColor placeholder = black;
    placeholder.setAlpha(128);

    QPalette palette;
    const auto set = [&palette](QPalette::ColorGroup group, QPalette::ColorRole role, const QColor& colour) {
        palette.setBrush(group, role, colour);
    };
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        set(group, QPalette::Window, white);
        set(group, QPalette::WindowText, disabled ? disabledText : black);
        set(group, QPalette::Base, white);
        set(group, QPalette::AlternateBase, QColor(0xf7, 0xf7, 0xf7));
        set(group, QPalette::Text, disabled ? disabledText : black);
        set(group, QPalette::PlaceholderText, placeholder);
        set(group, QPalette::Button, face);
        set(group, QPalette::ButtonText, disabled ? disabledText : black);
        set(group, QPalette::BrightText, white);
        set(group, QPalette::Light, white);
        set(group, QPalette::Midlight, face.darker(130).lighter(110));
        set(group, QPalette::Mid, face.darker(130));
        set(group, QPalette::Dark, disabled ? QColor(0xbe, 0xbe, 0xbe) : face.darker(150));
        set(group, QPalette::Shadow, face.darker(150).darker(135));
        set(group, QPalette::Highlight, disabled ? QColor(0x91, 0x91, 0x91) : QColor(0x30, 0x8c, 0xc6));
        set(group, QPalette::HighlightedText, white);
        set(group, QPalette::Link, QColor(0x00, 0x00, 0xff));
        set(group, QPalette::LinkVisited, QColor(0xff, 0x00, 0xff));
        set(group, QPalette::ToolTipBase, QColor(0xff, 0xff, 0xdc));
        set(group, QPalette::ToolTipText, black);
#if QT_VERSION >= QT_VERSION_CHECK(6, 6, 0)
        set(group, QPalette::Accent, disabled ? QColor(0x91, 0x91, 0x91) : QColor(0x30, 0x8c, 0xc6));
#endif
    }
    return palette;
}

QStyle* style()
{
    static QPointer<QStyle> shared;
    if (!shared) {
        shared = new FrameLineStyle;
        shared->setParent(qApp);
    }
    return shared;
}

void apply(QWidget& window)
{
    const QPalette look = palette();
    // A book list's drop-down list is a pop-up window of its own, made when first needed: made now, it
    // takes the look with the rest.
    for (QComboBox* list : window.findChildren<QComboBox*>())
        list->view();
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (widget->window() != &window && widget->window()->windowType() != Qt::Popup)
            continue;
        widget->setStyle(style());
        widget->setPalette(look);
    }
}

} // namespace FixedLook
