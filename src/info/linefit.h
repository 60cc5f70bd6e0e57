#pragma once

#include <QFont>
#include <QString>

namespace info {

// How many lines text takes when a text field wraps it at width pixels.
int wrappedLineCount(const QString &text, const QFont &font, qreal width);

// font, condensed just enough that text takes no more than lines lines at width pixels. A font
// that fits already comes back unchanged; one that no stretch makes fit comes back at the
// narrowest stretch tried.
QFont condensedToFit(QFont font, const QString &text, qreal width, int lines);

} // namespace info
