/*
 * Turns rows of characters into an image by way of an indexed one, where each pixel holds its
 * character's position in the palette. Malformed drawings end the program through qFatal.
 */
#include "pixelart.h"

#include <QList>
#include <QtGlobal>

#include <cstring>

namespace {

int widthOf(const PixelRows &rows)
{
    if (rows.empty())
        qFatal("pixel art without rows");
    // The first row sets the width that the others must match, so the pixel loop can index each
    // row without a bounds check.
    const auto width = std::strlen(rows.front());
    for (const char *row : rows) {
        if (std::strlen(row) != width)
            qFatal("pixel art row of the wrong length: %s", row);
    }
    return int(width);
}

int indexOf(char c, PixelPalette palette)
{
    int index = 0;
    for (const auto &entry : palette) {
        if (entry.first == c)
            return index;
        ++index;
    }
    qFatal("pixel art character without a colour: %c", c);
}

} // namespace

QImage pixelArt(const PixelRows &rows, PixelPalette palette)
{
    const QImage indexed = indexedPixelArt(rows, palette);
    return indexed.convertToFormat(QImage::Format_RGB32);
}

QImage indexedPixelArt(const PixelRows &rows, PixelPalette palette)
{
    QImage image(widthOf(rows), int(rows.size()), QImage::Format_Indexed8);
    QList<QRgb> table;
    for (const auto &entry : palette)
        table.append(entry.second);
    // The table must be set before the pixels, which are stored as indices into it.
    image.setColorTable(table);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, uint(indexOf(rows[std::size_t(y)][x], palette)));
    }
    return image;
}
