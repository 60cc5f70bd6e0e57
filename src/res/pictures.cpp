#include "res/pictures.h"

#include <QString>

using namespace Qt::StringLiterals;

namespace res {

QPixmap picture(QStringView name)
{
    return QPixmap(u":/pictures/"_s + name + u".png"_s);
}

QIcon programIcon()
{
    // Read once: every window of the program shows it.
    static const QIcon icon = [] {
        QIcon sizes;
        for (const int size : {32, 48, 64, 128, 256})
            sizes.addFile(u":/icons/wendrak-%1.png"_s.arg(size), QSize(size, size));
        return sizes;
    }();
    return icon;
}

} // namespace res
