/*
 * Paints a bevel by deciding for each pixel which of the four bands it belongs to, then asking the
 * caller's colour function for that side and depth. Pixels in no band are not written, so whatever
 * the image held there stays. The blending helper is independent of the loop and suits colour
 * functions that shade with depth.
 */
#include "bevel.h"

#include <array>
#include <utility>

void drawBevel(QImage &image, QRect outer, BevelBands bands, const BandColour &colour)
{
    for (int y = outer.top(); y <= outer.bottom(); ++y) {
        for (int x = outer.left(); x <= outer.right(); ++x) {
            // Listed so that a pixel exactly on a mitre goes to the left or top band.
            const std::array<std::pair<Side, int>, 4> candidates{{
                {Side::left, x - outer.left()},
                {Side::top, y - outer.top()},
                {Side::right, outer.right() - x},
                {Side::bottom, outer.bottom() - y},
            }};
            const auto widthOf = [&bands](Side side) {
                switch (side) {
                case Side::left:
                    return bands.left;
                case Side::top:
                    return bands.top;
                case Side::right:
                    return bands.right;
                case Side::bottom:
                    return bands.bottom;
                }
                return 0;
            };
            // The band a pixel belongs to is the one it lies relatively deepest outside of.
            bool found = false;
            Side side = Side::left;
            int depth = 0;
            // Starting at 1.0 leaves out bands the pixel is not in, since a relative depth of 1 or
            // more lies past the inner edge.
            double best = 1.0;
            for (const auto &[candidate, distance] : candidates) {
                const int width = widthOf(candidate);
                // A band without width takes no pixels, and skipping it avoids a division by zero.
                if (width <= 0)
                    continue;
                // Measured from the pixel's centre. With left 13 and top 8, the pixel at (5, 3)
                // gets 5.5 / 13 = 0.42 and 3.5 / 8 = 0.44, so it belongs to the left band at depth
                // 5.
                const double relative = (distance + 0.5) / width;
                if (relative < best) {
                    best = relative;
                    side = candidate;
                    depth = distance;
                    found = true;
                }
            }
            if (found)
                image.setPixelColor(x, y, colour(side, depth, widthOf(side)));
        }
    }
}

QColor mix(QColor from, QColor to, double amount)
{
    // Channels are rounded, not cut off: 148 towards 112 by 0.5 gives 130. Alpha is not blended,
    // and the result is opaque.
    const auto channel = [amount](int a, int b) { return qRound(a + (b - a) * amount); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}
