/*
 * Paints in layers: the palette background, then the picture, then the frame, so a picture never
 * hides the border.
 */
#include "ui/panel.h"

#include <QPainter>

namespace ui {

Panel::Panel(QWidget *parent, QColor background, bool border) : QFrame(parent)
{
    fillBackground(this, background);
    // The border is drawn in the text colour.
    QPalette p = palette();
    // This palette was copied after fillBackground(), so setting it back keeps the background
    // colour.
    p.setColor(QPalette::WindowText, Qt::black);
    setPalette(p);
    if (border) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
}

void Panel::setPicture(const QPixmap &picture)
{
    picture_ = picture;
    update();
}

void Panel::paintEvent(QPaintEvent *event)
{
    if (!picture_.isNull()) {
        QPainter painter(this);
        painter.drawPixmap(0, 0, picture_);
    }
    QFrame::paintEvent(event);
}

} // namespace ui
