/*
 * Draws the program icon in two ways: from vector shapes at a requested size, or from a fixed
 * character drawing for 32 pixels. The vector path scales the painter once, so the paint functions
 * work in grid units and share the same coordinates. They run from back to front, each covering
 * part of what lies below. A small value computed from the size tells them how thick the outlines
 * must be and which fine parts to skip.
 */
#include "programicon.h"

#include "pixelart.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

namespace {

// The drawing lives on a 256 × 256 grid.
constexpr qreal grid = 256.0;

const QColor outline(0x4a, 0x00, 0x00);

// How much of the drawing a size can show. Below 128 px the fine parts would come out as a blur of
// less than a pixel: there the outlines keep a width the eye can follow, the finger holes are
// plain dots, and the finger stop, the plate's ring line and the highlights are left out.
struct Detail
{
    qreal pixel; // one pixel of the image in grid units
    bool fine;

    // At 48 px one pixel is 256 / 48 = 5.33 grid units, so an outline asked for as 5 units but at
    // least 1.5 pixels becomes 8 units wide. At 128 px a pixel is 2 units, and the same outline
    // stays at 5.
    explicit Detail(int size) : pixel(grid / size), fine(size >= 128) {}

    // A pen width in grid units that is at least `pixels` wide in the image.
    qreal width(qreal gridWidth, qreal pixels) const { return qMax(gridWidth, pixels * pixel); }
};

QPainterPath handsetPath()
{
    QPainterPath bar;
    bar.addRoundedRect(QRectF(18, 20, 220, 42), 21, 21);

    // Each cup is symmetric about its own middle, so shifting it is enough to make the pair. The
    // left one spans 10 to 78 and the right one 178 to 246, mirrored about x = 128.
    const auto cup = [](qreal left) {
        QPainterPath path;
        path.moveTo(left, 40);
        path.lineTo(left + 68, 40);
        path.lineTo(left + 58, 92);
        path.cubicTo(left + 56, 102, left + 50, 106, left + 42, 106);
        path.lineTo(left + 26, 106);
        path.cubicTo(left + 18, 106, left + 12, 102, left + 10, 92);
        path.closeSubpath();
        return path;
    };
    // Uniting the parts gives one contour; stroking them separately would draw lines where the
    // cups meet the bar.
    return bar.united(cup(10)).united(cup(grid - 10 - 68)).simplified();
}

// Mirrored about x = 128: the x values of matching points on the two sides add up to 256, as with
// 82 and 174. Keep that when moving a point.
QPainterPath bodyPath()
{
    QPainterPath path;
    path.moveTo(82, 76);
    path.lineTo(174, 76);
    path.cubicTo(198, 76, 210, 86, 214, 108);
    path.lineTo(240, 214);
    path.cubicTo(243, 228, 236, 236, 222, 236);
    path.lineTo(34, 236);
    path.cubicTo(20, 236, 13, 228, 16, 214);
    path.lineTo(42, 108);
    path.cubicTo(46, 86, 58, 76, 82, 76);
    path.closeSubpath();
    return path;
}

constexpr QPointF dialCentre(128, 160);
constexpr qreal dialRadius = 56;
constexpr qreal holeRing = 38;
constexpr qreal holeRadius = 7.5;

// Ten finger holes clockwise from six o'clock round to three o'clock; the gap holds the stop.
QPointF holeCentre(int hole)
{
    // The y axis points down, so growing angles run clockwise and 90 degrees is six o'clock. Hole
    // 0 lies at (128, 198), hole 3 at nine o'clock (90, 160) and hole 9 at three o'clock (166,
    // 160).
    const qreal angle = qDegreesToRadians(90.0 + 30.0 * hole);
    return dialCentre + QPointF(qCos(angle), qSin(angle)) * holeRing;
}

void paintShadow(QPainter &painter)
{
    QRadialGradient shadow(QPointF(128, 240), 118);
    shadow.setColorAt(0.0, QColor(0, 0, 0, 90));
    shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
    painter.save();
    // Squeezes the y axis around y = 240, which turns the circle and its gradient together into a
    // flat ellipse, 118 units to each side but only about 10.6 up and down. The restore below
    // keeps the squeeze from the shapes that follow.
    painter.translate(128, 240);
    painter.scale(1.0, 0.09);
    painter.translate(-128, -240);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadow);
    painter.drawEllipse(QPointF(128, 240), 118, 118);
    painter.restore();
}

void paintBody(QPainter &painter, const Detail &detail)
{
    const QPainterPath body = bodyPath();
    QLinearGradient fill(0, 76, 0, 236);
    fill.setColorAt(0.0, QColor(0xff, 0x4c, 0x3c));
    fill.setColorAt(0.45, QColor(0xe0, 0x10, 0x10));
    fill.setColorAt(1.0, QColor(0x98, 0x00, 0x00));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(body);

    // A darker foot along the bottom and a soft light on the left flank.
    painter.save();
    // The clip trims the foot, which reaches down to 240, to the body's edge at 236 and its
    // rounded corners. The flank's light ends at 220, where the foot begins.
    painter.setClipPath(body);
    painter.setBrush(QColor(0x60, 0x00, 0x00, 150));
    painter.drawRect(QRectF(0, 220, grid, 20));
    QLinearGradient flank(20, 0, 90, 0);
    flank.setColorAt(0.0, QColor(255, 255, 255, 70));
    flank.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.setBrush(flank);
    painter.drawRect(QRectF(0, 76, 90, 144));
    painter.restore();

    // The outline comes after the restore because a pen is centred on its path: the clip would cut
    // off the outer half. Drawn last, it also covers the edges of the fills.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, detail.width(5, 1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(body);
}

void paintFingerStop(QPainter &painter)
{
    // Between the last and the first hole.
    const qreal stopAngle = qDegreesToRadians(45.0);
    // At 45 degrees this points to the lower right, midway between hole 9 at 0 degrees and hole 0
    // at 90.
    const QPointF along(qCos(stopAngle), qSin(stopAngle));
    painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 7, Qt::SolidLine, Qt::RoundCap));
    // Runs from the plate across the rim to 2 units past its radius of 56. The thinner, shorter
    // light line drawn next leaves a dark edge around it.
    painter.drawLine(dialCentre + along * 42, dialCentre + along * 58);
    painter.setPen(QPen(QColor(0xd8, 0xd8, 0xd8), 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(dialCentre + along * 43, dialCentre + along * 57);
}

void paintCentreCard(QPainter &painter, const Detail &detail)
{
    // The gradient's centre is moved up and to the left, as on the number plate, so both seem lit
    // from the same side.
    QRadialGradient card(dialCentre - QPointF(5, 5), 18);
    card.setColorAt(0.0, QColor(0xff, 0x60, 0x50));
    card.setColorAt(1.0, QColor(0xb0, 0x00, 0x00));
    painter.setPen(QPen(outline, detail.width(3, 1)));
    painter.setBrush(card);
    painter.drawEllipse(dialCentre, 17, 17);
    if (!detail.fine)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 200));
    painter.drawEllipse(dialCentre - QPointF(6, 6), 4.5, 4.5);
}

void paintDial(QPainter &painter, const Detail &detail)
{
    // Chrome rim, white number plate.
    QLinearGradient rim(0, dialCentre.y() - dialRadius, 0, dialCentre.y() + dialRadius);
    rim.setColorAt(0.0, QColor(0xf4, 0xf4, 0xf4));
    rim.setColorAt(1.0, QColor(0x80, 0x80, 0x80));
    painter.setPen(QPen(outline, detail.width(4, 1.25)));
    painter.setBrush(rim);
    painter.drawEllipse(dialCentre, dialRadius, dialRadius);

    QRadialGradient plate(dialCentre - QPointF(14, 14), dialRadius);
    plate.setColorAt(0.0, QColor(0xff, 0xff, 0xff));
    plate.setColorAt(1.0, QColor(0xe4, 0xe0, 0xd6));
    painter.setPen(detail.fine ? QPen(QColor(0x70, 0x70, 0x70), 2) : QPen(Qt::NoPen));
    painter.setBrush(plate);
    // The plate is 6 units smaller than the rim's disc, which leaves the rim showing as a ring.
    painter.drawEllipse(dialCentre, dialRadius - 6, dialRadius - 6);

    for (int hole = 0; hole < 10; ++hole) {
        const QPointF centre = holeCentre(hole);
        if (!detail.fine) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0xa8, 0x14, 0x10));
            // The extra unit makes up for the missing pen, whose outer half adds 1 unit to the
            // fine holes. At 48 px such a dot is about 3.2 pixels across.
            painter.drawEllipse(centre, holeRadius + 1, holeRadius + 1);
            continue;
        }
        // Each hole has its own gradient, since the coordinates are those of the drawing, not of
        // the ellipse. Dark at the top and lighter below makes it look sunken.
        QLinearGradient inside(0, centre.y() - holeRadius, 0, centre.y() + holeRadius);
        inside.setColorAt(0.0, QColor(0x8a, 0x10, 0x10));
        inside.setColorAt(1.0, QColor(0xd8, 0x30, 0x28));
        painter.setPen(QPen(QColor(0x50, 0x50, 0x50), 2));
        painter.setBrush(inside);
        painter.drawEllipse(centre, holeRadius, holeRadius);
    }

    if (detail.fine)
        paintFingerStop(painter);
    paintCentreCard(painter, detail);
}

void paintHandset(QPainter &painter, const Detail &detail)
{
    const QPainterPath handset = handsetPath();
    QLinearGradient fill(0, 20, 0, 106);
    fill.setColorAt(0.0, QColor(0xff, 0x6c, 0x5a));
    fill.setColorAt(0.35, QColor(0xee, 0x1a, 0x14));
    fill.setColorAt(1.0, QColor(0xa0, 0x00, 0x00));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(handset);

    // Gloss along the top of the handle.
    QPainterPath gloss;
    gloss.addRoundedRect(QRectF(34, 26, 188, 12), 6, 6);
    QLinearGradient shine(0, 26, 0, 38);
    shine.setColorAt(0.0, QColor(255, 255, 255, 170));
    shine.setColorAt(1.0, QColor(255, 255, 255, 20));
    painter.setBrush(shine);
    painter.drawPath(gloss);

    // Stroked last, so that neither the fill nor the gloss covers the inner half of the outline.
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, detail.width(5, 1.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(handset);
}

} // namespace

QImage programIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // From here on all coordinates and pen widths are grid units.
    painter.scale(size / grid, size / grid);
    const Detail detail(size);
    // The order matters: the handset must come last because its cups reach down to 106, over the
    // body that starts at 76 and the dial whose top is at 104.
    paintShadow(painter);
    paintBody(painter, detail);
    paintDial(painter, detail);
    paintHandset(painter, detail);
    painter.end();
    // Painting is done in the premultiplied format, which QPainter handles best; callers get plain
    // ARGB.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The rows stand two to a source line, read left then right, and each must stay 32 characters
// long. The order of the palette is the order of the colour table, so the transparent entry has
// index 0.
QImage programIcon32()
{
    // Drawn pixel by pixel: at this size a scaled vector drawing turns to mush.
    return indexedPixelArt(
        {
            "................................", "................................",
            ".....kkkkkkkkkkkkkkkkkkkkkk.....", "...kkwwwwwwwwwwwwwwwwwwwwwwkk...",
            "..krrrrrrrrrrrrrrrrrrrrrrrrrrk..", ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.",
            ".krrrrrrrrrrrrrrrrrrrrrrrrrrrrk.", ".krrrrrrrkkkkkkkkkkkkkkrrrrrrrk.",
            ".krrrrrrk..............krrrrrrk.", ".krrrrrrk..............krrrrrrk.",
            "..kmmmmkkkkkkkkkkkkkkkkkkmmmmk..", "..kmmmmkrrrrrrrrrrrrrrrmkmmmmk..",
            "...kkkkrrrrrrrrrrrrrrrrrmkkkk...", ".....krrrrrrrrrrrrrrrrrrrmk.....",
            "....kwrrrrrrrkkkkkkrrrrrrrmk....", "....kwrrrrrrksswwsskrrrrrrmk....",
            "....kwrrrrrkswgwgwwskrrrrrmk....", "....kwrrrrkswwwwwwgwskrrrrmk....",
            "...kwrrrrrksgwwwwwwwskrrrrrmk...", "...kwrrrrrkwwwwrrwwgwkrrrrrmk...",
            "...kwrrrrrkwgwwrrwwwwkrrrrrmk...", "...kwrrrrrkswwwwwwwkskrrrrrmk...",
            "...kwrrrrrkswgwwwwwwskrrrrrmk...", "..krrrrrrrrkswwgwgwskrrrrrrrmk..",
            "..krrrrrrrrrksswwsskrrrrrrrrmk..", "..krrrrrrrrrrkkkkkkrrrrrrrrrmk..",
            "..kmmmmmmmmmmmmmmmmmmmmmmmmmmk..", "..kmmmmmmmmmmmmmmmmmmmmmmmmmmk..",
            "..kkkkkkkkkkkkkkkkkkkkkkkkkkkk..", "................................",
            "................................", "................................",
        },
        {{'.', 0x00000000},
         {'k', 0xff000000},
         {'m', 0xff800000},
         {'r', 0xffff0000},
         {'g', 0xff808080},
         {'s', 0xffc0c0c0},
         {'w', 0xffffffff}});
}
