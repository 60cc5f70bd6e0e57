#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

#include <functional>

enum class Side
{
    left,
    top,
    right,
    bottom
};

// Band widths of a bevel, in pixels, from the outer edge inwards.
struct BevelBands
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

// The colour of a band pixel `depth` pixels in from the outer edge of a band `width` wide.
using BandColour = std::function<QColor(Side side, int depth, int width)>;

// Paints the four bands inside `outer`, mitred at the corners along the diagonals from the outer
// to the inner corners, so bands of different widths still meet cleanly. The inside is untouched.
void drawBevel(QImage &image, QRect outer, BevelBands bands, const BandColour &colour);

// `from` moved towards `to` by `amount` (0 keeps `from`, 1 gives `to`).
QColor mix(QColor from, QColor to, double amount);
