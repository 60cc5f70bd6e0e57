/*
 * Counts the lines a text wraps to by laying it out off screen, and narrows a font step by step
 * until the text fits a given number of lines.
 */
#include "info/linefit.h"

#include <QTextLayout>
#include <QTextOption>

namespace info {

namespace {

// Narrower than this and the letters run into one another.
constexpr int narrowestStretch = QFont::Condensed;

} // namespace

int wrappedLineCount(const QString &text, const QFont &font, qreal width)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return lines;
}

QFont condensedToFit(QFont font, const QString &text, qreal width, int lines)
{
    if (wrappedLineCount(text, font, width) <= lines)
        return font;
    // AnyStretch is 0 and would end the search before it began, so it counts as the unstretched
    // 100: the loop then tries 99, 98 and so on down to 75.
    const int natural = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    for (int stretch = natural - 1; stretch >= narrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (wrappedLineCount(text, font, width) <= lines)
            break;
    }
    return font;
}

} // namespace info
