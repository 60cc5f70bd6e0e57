#pragma once

#include <QFont>
#include <QString>

namespace ui {

// The four sizes of the windows, fixed in pixels at 96 dpi so the layout is the same everywhere.
enum class FontSize
{
    small,  // 8.25 pt, 11 px
    medium, // 9.75 pt, 13 px
    large,  // 13.5 pt, 18 px
    huge,   // 24 pt, 32 px
};

enum class Weight
{
    regular,
    bold
};

// MS Sans Serif where installed, else the closest sans we find.
QString fontFamily();

QFont font(FontSize size, Weight weight);

int pixelSize(FontSize size);

} // namespace ui
