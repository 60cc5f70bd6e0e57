#include "ui/picturebutton.h"

#include "ui/twips.h"

#include <QMouseEvent>

#include <utility>

namespace ui {

CaptionLabel::CaptionLabel(QWidget *parent, const QString &caption, QFont font, QColor colour)
    : QLabel(caption, parent)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(caption);
}

void CaptionLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    // A double click is one press: "Telefonieren" must not start and end the call at once.
    secondClickOfDouble_ = event->button() == Qt::LeftButton;
}

void CaptionLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (std::exchange(secondClickOfDouble_, false))
        return;
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

PictureButton::PictureButton(QWidget *parent, const QString &caption, const QRect &labelTwips,
                             const Look &look)
    : Panel(parent, look.background, look.border),
      label_(new CaptionLabel(this, caption, look.font, look.captionColour))
{
    place(label_, labelTwips.x(), labelTwips.y(), labelTwips.width(), labelTwips.height());
    setAccessibleName(caption);
}

PictureButton::PictureButton(QWidget *parent, const QString &caption, const QRect &labelTwips)
    : PictureButton(parent, caption, labelTwips, Look{})
{}

void PictureButton::setCaption(const QString &caption)
{
    label_->setText(caption);
    label_->setAccessibleName(caption);
    setAccessibleName(caption);
}

} // namespace ui
