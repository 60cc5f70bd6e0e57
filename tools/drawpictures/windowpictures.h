#pragma once

#include <QColor>
#include <QImage>

// The pictures of the main window and the info window, each at its exact pixel size.

inline constexpr QRgb windowGrey = 0xffc0c0c0;

// 80 × 27 button face: a raised bevel around a flat centre of the given colour.
QImage buttonFace(QColor centre);

// 10 × 10 indicator lamps.
QImage lampLit();
QImage lampUnlit();

// 33 × 27 line drawing of a telephone for the header.
QImage telephone();

// 539 × 7 colour band for the header.
QImage colourBand();

// 587 × 4 engraved horizontal line.
QImage separator();

// 2 × 347 engraved vertical line.
QImage verticalLine();

// The sunken bevel around the centre panel's views, cut into its four pictures.
struct CentreFrame
{
    QImage top;    // 203 × 10
    QImage bottom; // 203 × 11
    QImage left;   // 12 × 244
    QImage right;  // 12 × 244
};
CentreFrame centreFrame();

// The sunken bevel of a display box, cut into its four strips.
struct DisplayStrips
{
    QImage top;    // 150 × 8
    QImage right;  // 11 × 33
    QImage bottom; // 150 × 10
    QImage left;   // 13 × 33
};
DisplayStrips displayStrips();

// 60 × 46 logo of the footer.
QImage logo();
