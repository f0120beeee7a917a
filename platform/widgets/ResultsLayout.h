#pragma once

#include <QFont>
#include <QTextLayout>

#include <memory>
#include <unordered_map>

class ResultsText;

// The layouts of the results box's lines, made when asked for and kept until dropped: each line of a
// ResultsText wrapped at a width, at word boundaries where it can be and anywhere where it cannot, in
// its own direction, with a margin on the left.
//
// Nothing is laid out until asked for. A change of font or width drops every layout; keepOnly() drops
// the ones off screen. The text must outlive the cache, and clear() must be called when it changes.
class ResultsLayout {
public:
    struct Line {
        QTextLayout text;
        qreal height = 0;
    };

    ResultsLayout(const ResultsText& text, qreal margin) : m_text(text), m_margin(margin) {}

    // The font and the width that rows are wrapped at; a change drops every layout.
    void setFont(const QFont& font);
    void setWidth(qreal width);
    qreal width() const { return m_width; }
    // Drops every layout.
    void clear() { m_lines.clear(); }

    // The line laid out (now, when it was not), its rows at y from 0.
    const Line& line(int line) const;
    // Its rows: at least one.
    int rowCount(int line) const { return qMax(1, this->line(line).text.lineCount()); }
    // The top and height of a row of a laid-out line; 0 for a row it does not have.
    static qreal rowTop(const Line& line, int row);
    static qreal rowHeight(const Line& line, int row);

    // Drops the layouts of the lines outside [first, last].
    void keepOnly(int first, int last);

private:
    const ResultsText& m_text;
    qreal m_margin;
    QFont m_font;
    qreal m_width = -1;
    mutable std::unordered_map<int, std::unique_ptr<Line>> m_lines;
};
