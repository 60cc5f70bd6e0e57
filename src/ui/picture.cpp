#include "ui/picture.h"

#include <QMouseEvent>

namespace ui {

Picture::Picture(QWidget *parent, const QPixmap &picture) : QLabel(parent)
{
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setFocusPolicy(Qt::NoFocus);
    if (!picture.isNull())
        setPicture(picture);
}

void Picture::setPicture(const QPixmap &picture)
{
    setPixmap(picture);
}

bool Picture::showsPictureOf(const Picture &source) const
{
    const QPixmap own = pixmap();
    const QPixmap other = source.pixmap();
    return !own.isNull() && own.cacheKey() == other.cacheKey();
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
