#pragma once

#include <QFont>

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

// MS Sans Serif at a fixed size. Where it is not installed the font database stands in
// Liberation Sans, Arial or DejaVu Sans, the first of them that is.
QFont font(FontSize size, Weight weight);

int pixelSize(FontSize size);

} // namespace ui
