#pragma once

#include <QIcon>
#include <QPixmap>
#include <QStringView>

namespace res {

// A picture of the windows by its file name without the extension: picture(u"face-yellow").
// A name that is not there gives a null pixmap.
QPixmap picture(QStringView name);

// The program icon with every size drawn for it.
QIcon programIcon();

} // namespace res
