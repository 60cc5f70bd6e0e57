#pragma once

#include "ui/look.h"

#include <QColor>
#include <QFrame>
#include <QPixmap>

namespace ui {

// A child container with a background colour, an optional single-line border and an optional
// picture drawn at its top-left corner.
class Panel : public QFrame
{
    Q_OBJECT
public:
    explicit Panel(QWidget *parent, QColor background = grey, bool border = false);

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap picture_;
};

} // namespace ui
