#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <cmath>

// Layout is written in twips, as the layout tables give it, and converted here only.
namespace ui {

inline constexpr int twipsPerPixel = 15;

constexpr int tw(double twips)
{
    return int(twips >= 0 ? twips / twipsPerPixel + 0.5 : twips / twipsPerPixel - 0.5);
}

constexpr int toTwips(int pixels)
{
    return pixels * twipsPerPixel;
}

inline QPoint twPoint(int x, int y)
{
    return {tw(x), tw(y)};
}
inline QSize twSize(int width, int height)
{
    return {tw(width), tw(height)};
}
inline QRect twRect(int x, int y, int width, int height)
{
    return {twPoint(x, y), twSize(width, height)};
}

// Position and size of a child, in twips relative to its container.
inline void place(QWidget *widget, int x, int y, int width, int height)
{
    widget->setGeometry(twRect(x, y, width, height));
}

inline void setTwipsHeight(QWidget *widget, int height)
{
    widget->resize(widget->width(), tw(height));
}

inline int twipsHeight(const QWidget *widget)
{
    return toTwips(widget->height());
}

} // namespace ui
