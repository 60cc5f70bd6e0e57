#include "windowpictures.h"

#include "bevel.h"
#include "pixelart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>

namespace {

QImage greyImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(windowGrey);
    return image;
}

// A recess lit from the top left: its top and left walls face away from the light, the bottom
// and right walls towards it. Each wall darkens or brightens slightly towards the floor.
QColor sunkenWall(Side side, int depth, int width)
{
    const double towardsFloor = width > 1 ? double(depth) / (width - 1) : 0.0;
    if (side == Side::left || side == Side::top)
        return mix(QColor(0x94, 0x94, 0x94), QColor(0x70, 0x70, 0x70), towardsFloor);
    return mix(QColor(0xdc, 0xdc, 0xdc), QColor(0xfc, 0xfc, 0xfc), towardsFloor);
}

} // namespace

QImage buttonFace(QColor centre)
{
    QImage face(80, 27, QImage::Format_RGB32);
    face.fill(centre);
    drawBevel(face, face.rect(), {1, 1, 1, 1}, [](Side, int, int) { return QColor(Qt::black); });
    drawBevel(face, face.rect().adjusted(1, 1, -1, -1), {3, 3, 3, 3},
              [centre](Side side, int depth, int width) {
                  const double strength = double(width - depth) / (width + 1);
                  if (side == Side::left || side == Side::top)
                      return mix(centre, Qt::white, strength);
                  return mix(centre, Qt::black, strength * 0.8);
              });
    // The outline has its corners cut off, as on the push buttons of the day.
    const QRect r = face.rect();
    for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()})
        face.setPixel(corner, windowGrey);
    return face;
}

// Lit and unlit are told apart by more than the colour: the lit lamp is a size larger and has a
// black rim all round, the unlit one a dark grey rim that stands out from the window's grey.
QImage lampLit()
{
    return pixelArt(
        {
            "...kkkk...",
            ".kkrrrrkk.",
            ".krpprrrk.",
            "krpwprrrdk",
            "krpprrrrdk",
            "krrrrrrrdk",
            "krrrrrrddk",
            ".krrrrddk.",
            ".kkddddkk.",
            "...kkkk...",
        },
        {{'.', windowGrey},
         {'k', 0xff000000},
         {'r', 0xffff0000},
         {'d', 0xffb00000},
         {'p', 0xffff9090},
         {'w', 0xffffffff}});
}

QImage lampUnlit()
{
    return pixelArt(
        {
            "..........",
            "...gggg...",
            "..gwwaag..",
            ".gwwaaaag.",
            ".gwaaaaag.",
            ".gaaaaaag.",
            ".gaaaaaag.",
            "..gaaaag..",
            "...gggg...",
            "..........",
        },
        {{'.', windowGrey}, {'g', 0xff5c5c5c}, {'a', 0xffa4a4a4}, {'w', 0xffffffff}});
}

QImage telephone()
{
    return pixelArt(
        {
            ".................................", "....XXXXXXXXXXXXXXXXXXXXXXXXX....",
            "...X.........................X...", "..X....XXXXXXXXXXXXXXXXXXX....X..",
            "..X...X...................X...X..", "..X...X...................X...X..",
            "...X.X.....................X.X...", "....X.......................X....",
            "....X.......................X....", "....XXXXXXXXXXXXXXXXXXXXXXXXX....",
            "....X.......................X....", "....X.........XXXXX.........X....",
            "....X.......XX.....XX.......X....", "....X......X....X....X......X....",
            "...X.......X.X.....X.X.......X...", "...X......X....XXX....X......X...",
            "...X......X...X...X...X......X...", "...X......X.X.X...X.X.X......X...",
            "...X......X...X...X...X......X...", "..X.......X....XXX....X.......X..",
            "..X........X.X.......X........X..", "..X........X....X....X........X..",
            "..X.........XX.....XX.........X..", "..X...........XXXXX...........X..",
            "..X...........................X..", "..XXXXXXXXXXXXXXXXXXXXXXXXXXXXX..",
            "...XXX.....................XXX...",
        },
        {{'.', windowGrey}, {'X', 0xff000000}});
}

QImage colourBand()
{
    const std::array<QColor, 8> stops{
        QColor(0x00, 0x00, 0x00), // black
        QColor(0x00, 0x00, 0x80), // dark blue
        QColor(0x00, 0x00, 0xff), // blue
        QColor(0x80, 0x00, 0xff), // violet
        QColor(0xff, 0x00, 0x00), // red
        QColor(0xff, 0x80, 0x00), // orange
        QColor(0xff, 0xff, 0x00), // yellow
        QColor(0xff, 0xff, 0xc0), // pale yellow
    };
    QImage band = greyImage(539, 7);
    const int last = band.width() - 1;
    for (int x = 0; x <= last; ++x) {
        const double position = double(x) * (stops.size() - 1) / last;
        const auto segment = std::min(std::size_t(position), stops.size() - 2);
        const QColor colour = mix(stops[segment], stops[segment + 1], position - double(segment));
        for (int y = 2; y <= 4; ++y)
            band.setPixelColor(x, y, colour);
    }
    return band;
}

QImage separator()
{
    QImage line = greyImage(587, 4);
    for (int x = 1; x <= 585; ++x) {
        line.setPixel(x, 1, 0xff000000);
        line.setPixel(x, 2, 0xffffffff);
    }
    return line;
}

QImage verticalLine()
{
    QImage line = greyImage(2, 347);
    for (int y = 0; y < line.height(); ++y) {
        line.setPixel(0, y, 0xffffffff);
        line.setPixel(1, y, 0xff000000);
    }
    return line;
}

CentreFrame centreFrame()
{
    // The whole frame in one piece, from the left picture's left edge and the top picture's top
    // edge; cutting the four pictures from one drawing keeps their overlaps identical, whichever
    // lies on top. The views leave a one-pixel row free above them, so the bevel keeps a grey
    // lip of one pixel on every side and the opening looks the same all round.
    QImage frame = greyImage(226, 244);
    drawBevel(frame, frame.rect(), {11, 10, 11, 9}, sunkenWall);
    return {
        frame.copy(11, 0, 203, 10),
        frame.copy(12, 233, 203, 11),
        frame.copy(0, 0, 12, 244),
        frame.copy(214, 0, 12, 244),
    };
}

DisplayStrips displayStrips()
{
    // As for the centre frame: one drawing, four cuts. The right strip reaches one pixel past the
    // bevel, which stays grey.
    QImage box = greyImage(151, 50);
    drawBevel(box, QRect(0, 0, 150, 50), {13, 8, 10, 10}, sunkenWall);
    return {
        box.copy(0, 0, 150, 8),
        box.copy(140, 8, 11, 33),
        box.copy(0, 40, 150, 10),
        box.copy(0, 8, 13, 33),
    };
}

QImage logo()
{
    QImage image = greyImage(60, 46);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(30.0, 23.0);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 3.0));
    painter.drawEllipse(centre, 20.5, 20.5);
    painter.setPen(QPen(Qt::black, 1.0));
    painter.drawEllipse(centre, 17.5, 17.5);

    // A handset over the initial: a curved grip with a cup at each end.
    QPainterPath grip;
    grip.moveTo(21.5, 12.0);
    grip.quadTo(30.0, 6.5, 38.5, 12.0);
    painter.setPen(QPen(Qt::black, 2.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(grip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const qreal side : {-1.0, 1.0}) {
        painter.save();
        painter.translate(30.0 + side * 9.5, 13.5);
        painter.rotate(side * 28.0);
        painter.drawRoundedRect(QRectF(-3.2, -1.8, 6.4, 3.6), 1.4, 1.4);
        painter.restore();
    }

    QPainterPath w;
    w.moveTo(20.0, 19.5);
    w.lineTo(24.8, 33.0);
    w.lineTo(30.0, 23.5);
    w.lineTo(35.2, 33.0);
    w.lineTo(40.0, 19.5);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 2.6, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawPath(w);
    return image;
}
