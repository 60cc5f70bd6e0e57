#pragma once

#include <QColor>
#include <QPalette>
#include <QWidget>

// The colours of the windows and the one way their controls are filled with them.
namespace ui {

inline const QColor grey(0xC0, 0xC0, 0xC0);     // the windows and most controls
inline const QColor darkGrey(0x40, 0x40, 0x40); // texts on the grey
inline const QColor darkBlue(0x00, 0x00, 0xC0); // headings of the info window

// Both windows are this large, frame included, in twips.
inline constexpr int formWidth = 9720;
inline constexpr int formHeight = 7320;

// An opaque control: its background is painted in colour, so nothing beneath it shows. role is
// the palette entry the control paints its background from.
inline void fillBackground(QWidget *widget, QColor colour,
                           QPalette::ColorRole role = QPalette::Window)
{
    QPalette p = widget->palette();
    p.setColor(role, colour);
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

} // namespace ui
