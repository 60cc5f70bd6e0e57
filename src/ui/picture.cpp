#include "ui/picture.h"

#include <QMouseEvent>
#include <QPainter>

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

void Picture::paintEvent(QPaintEvent *)
{
    // Drawn by hand: QLabel smooths a picture scaled for a high-density screen into a blur.
    const QPixmap shown = pixmap();
    if (!shown.isNull())
        QPainter(this).drawPixmap(0, 0, shown);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
