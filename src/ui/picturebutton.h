#pragma once

#include "ui/fonts.h"
#include "ui/panel.h"

#include <QLabel>

namespace ui {

// The caption on a button: transparent, centred; a click on it is the button press.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    CaptionLabel(QWidget *parent, const QString &caption, QFont font, QColor colour);

    // What a click does, also for assistive tools.
    void press() { emit clicked(); }

signals:
    void clicked();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool secondClickOfDouble_ = false;
};

// A panel showing a face picture, with a caption label on top; only the label takes the click.
// Without a face it is the plain bordered button of the phone book.
class PictureButton : public Panel
{
    Q_OBJECT
public:
    struct Look
    {
        QColor background = grey;
        bool border = false;
        QColor captionColour = Qt::black;
        QFont font = ui::font(FontSize::small, Weight::bold);
    };

    // labelTwips is the label's place and size on the button, in twips.
    PictureButton(QWidget *parent, const QString &caption, const QRect &labelTwips,
                  const Look &look);
    PictureButton(QWidget *parent, const QString &caption, const QRect &labelTwips);

    CaptionLabel *label() const { return label_; }
    QString caption() const { return label_->text(); }
    void setCaption(const QString &caption);

private:
    CaptionLabel *label_;
};

} // namespace ui
