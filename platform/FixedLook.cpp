#include "platform/FixedLook.h"

#include <QApplication>
#include <QGroupBox>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// Fusion, except that a frame is its outline alone: Fusion's own frame lays a faint translucent panel
// over the inside, which shows as a lighter or darker patch behind the controls on it.
class FrameLineStyle : public QProxyStyle {
public:
    FrameLineStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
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
    QPalette palette = style()->standardPalette();
    const QColor white(Qt::white);
    const QColor black(Qt::black);
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, white);
        palette.setColor(group, QPalette::Base, white);
        palette.setColor(group, QPalette::AlternateBase, white);
        if (group != QPalette::Disabled) {
            palette.setColor(group, QPalette::WindowText, black);
            palette.setColor(group, QPalette::Text, black);
            palette.setColor(group, QPalette::ButtonText, black);
        }
        // Every role counts as set, so that none is taken from the application's palette.
        for (int role = 0; role < QPalette::NColorRoles; ++role) {
            const auto colourRole = static_cast<QPalette::ColorRole>(role);
            palette.setBrush(group, colourRole, palette.brush(group, colourRole));
        }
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
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : std::as_const(widgets)) {
        if (widget->window() != &window)
            continue;
        widget->setStyle(style());
        widget->setPalette(look);
    }
}

} // namespace FixedLook
