#include "platform/widgets/ResultsLayout.h"

#include "platform/core/ResultsText.h"

void ResultsLayout::setFont(const QFont& font)
{
    if (font == m_font && font.resolveMask() == m_font.resolveMask())
        return;
    m_font = font;
    clear();
}

void ResultsLayout::setWidth(qreal width)
{
    if (width == m_width)
        return;
    m_width = width;
    clear();
}

const ResultsLayout::Line& ResultsLayout::line(int line) const
{
    const auto found = m_lines.find(line);
    if (found != m_lines.end())
        return *found->second;
    auto layout = std::make_unique<Line>();
    const QString text = m_text.lineText(line);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setTextDirection(text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    layout->text.setText(text);
    layout->text.setFont(m_font);
    layout->text.setTextOption(option);
    layout->text.setCacheEnabled(true);
    layout->text.beginLayout();
    qreal height = 0;
    for (QTextLine row = layout->text.createLine(); row.isValid(); row = layout->text.createLine()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(m_width);
        row.setPosition(QPointF(m_margin, height));
        height += row.height();
        if (row.leading() < 0)
            height += qCeil(row.leading());
    }
    layout->text.endLayout();
    layout->height = height;
    return *m_lines.emplace(line, std::move(layout)).first->second;
}

qreal ResultsLayout::rowTop(const Line& line, int row)
{
    return row < line.text.lineCount() ? line.text.lineAt(row).y() : 0;
}

qreal ResultsLayout::rowHeight(const Line& line, int row)
{
    return row < line.text.lineCount() ? line.text.lineAt(row).height() : 0;
}

void ResultsLayout::keepOnly(int first, int last)
{
    for (auto at = m_lines.begin(); at != m_lines.end();) {
        if (at->first < first || at->first > last)
            at = m_lines.erase(at);
        else
            ++at;
    }
}
