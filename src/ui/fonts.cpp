#include "ui/fonts.h"

#include <QString>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace ui {

namespace {

const QString &family()
{
    static const QString name = [] {
        // Liberation Sans has the metrics of Arial, the nearest to MS Sans Serif of the fonts
        // a Linux desktop has; DejaVu Sans is nearly always there.
        const QString msSansSerif = u"MS Sans Serif"_s;
        QFont::insertSubstitutions(msSansSerif,
                                   {u"Liberation Sans"_s, u"Arial"_s, u"DejaVu Sans"_s});
        return msSansSerif;
    }();
    return name;
}

} // namespace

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
    QFont f(family());
    f.setPixelSize(pixelSize(size));
    f.setBold(weight == Weight::bold);
    f.setStyleHint(QFont::SansSerif);
    return f;
}

} // namespace ui
