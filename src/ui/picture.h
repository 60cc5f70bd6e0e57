#pragma once

#include <QPixmap>
#include <QWidget>

namespace ui {

// An image control: shows its picture at its top-left corner, unscaled and never smoothed, also
// on a high-density screen. A click is reported.
class Picture : public QWidget
{
    Q_OBJECT
public:
    explicit Picture(QWidget *parent, const QPixmap &picture = {});

    void setPicture(const QPixmap &picture);
    const QPixmap &picture() const { return picture_; }

    // Gives this image the picture that source holds, as a copy of the same bitmap.
    void copyPictureOf(const Picture &source) { setPicture(source.picture()); }
    bool showsPictureOf(const Picture &source) const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPixmap picture_;
};

// A lamp shows the lit or the unlit picture, copied from the two hidden images that hold them.
class Lamp : public Picture
{
    Q_OBJECT
public:
    using Picture::Picture;
};

} // namespace ui
