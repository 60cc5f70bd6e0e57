#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>

namespace ui {

QString fontFamily()
{
    static const QString family = [] {
        const QStringList installed = QFontDatabase::families();
        for (const auto *candidate : {"MS Sans Serif", "Liberation Sans", "Arial", "DejaVu Sans"}) {
            const QString name = QString::fromLatin1(candidate);
            if (installed.contains(name, Qt::CaseInsensitive))
                return name;
        }
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    }();
    return family;
}

int pixelSize(FontSize size)
{
    switch (size) {
    case FontSize::small:
        return 11;
    case FontSize::medium:
        return 13;
    case FontSize::large:
        return 18;
    case FontSize::huge:
        return 32;
    }
    return 11;
}

QFont font(FontSize size, Weight weight)
{
    QFont f(fontFamily());
    f.setPixelSize(pixelSize(size));
    f.setBold(weight == Weight::bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace ui
