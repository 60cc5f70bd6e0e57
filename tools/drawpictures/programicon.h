#pragma once

#include <QImage>

// The program icon, a red telephone, drawn for each size rather than scaled.

// 32 × 32, indexed, a colour table of at most 16 entries taken from the Windows 16-colour
// palette plus transparency.
QImage programIcon32();

// `size` × `size`, ARGB, painted antialiased from the vector drawing; meant for 128 and larger.
QImage programIcon(int size);
