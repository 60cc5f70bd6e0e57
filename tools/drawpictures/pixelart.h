#pragma once

#include <QImage>
#include <QRgb>

#include <initializer_list>
#include <utility>
#include <vector>

using PixelRows = std::vector<const char *>;
using PixelPalette = std::initializer_list<std::pair<char, QRgb>>;

// A picture drawn as rows of characters, one character per pixel, each naming a palette colour.
// Every row must be as long as the first and every character must be in the palette.
QImage pixelArt(const PixelRows &rows, PixelPalette palette);

// The same drawing as an indexed image whose colour table is the palette, in its order.
QImage indexedPixelArt(const PixelRows &rows, PixelPalette palette);
