/*
 * Draws a pixmap and turns a left release inside its bounds into a click.
 */
#include "ui/picture.h"

#include <QMouseEvent>
#include <QPainter>

namespace ui {

Picture::Picture(QWidget *parent, const QPixmap &picture) : QWidget(parent), picture_(picture)
{
    setFocusPolicy(Qt::NoFocus);
}

void Picture::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

bool Picture::showsPictureOf(const Picture &source) const
{
    // Copies of a pixmap share its cache key until one is changed, so no pixels are compared; an
    // empty picture matches nothing.
    return !picture_.isNull() && picture_.cacheKey() == source.picture().cacheKey();
}

void Picture::paintEvent(QPaintEvent *)
{
    if (!picture_.isNull())
        QPainter(this).drawPixmap(0, 0, picture_);
}

void Picture::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    // Dragging off the picture before letting go cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

} // namespace ui
