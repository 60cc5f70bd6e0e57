#pragma once

#include <QImage>

// The program icon, a red telephone, drawn for each size rather than scaled.

// 32 × 32, indexed, a colour table of at most 16 entries taken from the Windows 16-colour
// palette plus transparency.
QImage programIcon32();

// `size` × `size`, ARGB, painted antialiased from the vector drawing at that size; from 48 px up.
// Below 128 px the drawing leaves out what would be a blur.
QImage programIcon(int size);
