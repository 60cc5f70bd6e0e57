#pragma once

#include "ui/fonts.h"
#include "ui/panel.h"

#include <QLabel>

#include <functional>
#include <utility>

namespace ui {

// The caption on a button: transparent, centred; a click on it is the button press.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    CaptionLabel(QWidget *parent, const QString &caption, QFont font, QColor colour);

    // What a click does, also for the keyboard and assistive tools.
    void press() { emit clicked(); }

    // Draws the dotted focus mark around the text.
    void setFocusMark(bool shown);
    // The colour the caption is drawn in: the one it was given where that reads on the face
    // beneath it, else black or white. Neither the palette nor a style sheet changes it.
    QColor inkColour() const;
    bool showsFocusMark() const { return focusMark_; }
    // The rectangle of the mark, in the label's coordinates.
    QRect focusMarkRect() const;

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor colour_;
    bool secondClickOfDouble_ = false;
    bool focusMark_ = false;
};

// A panel showing a face picture, with a caption label on top; only the label takes the click.
// Without a face it is the plain bordered button of the phone book.
//
// The panel is what the keyboard and screen readers see as the button: Tab reaches it (a mouse
// click never gives it the focus), Space and Enter press it as a click on the caption does, and
// a mode button tells whether its lamp is lit.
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

    // A mode button has a lamp: checkable, and checked while the lamp is lit. The zone buttons
    // are one group, of which the lit one is chosen; a reader says so as of radio buttons.
    void setCheckable(bool checkable, bool oneOfGroup = false)
    {
        checkable_ = checkable;
        oneOfGroup_ = checkable && oneOfGroup;
    }
    bool isCheckable() const { return checkable_; }
    bool isOneOfGroup() const { return oneOfGroup_; }
    void setLit(bool lit);
    bool isLit() const { return lit_; }

    // What a reader hears after the name when it asks (where-am-I), asked for only then: a
    // value that changes every second is read fresh and never announced.
    void setDescriber(std::function<QString()> describer) { describer_ = std::move(describer); }
    QString description() const { return describer_ ? describer_() : accessibleDescription(); }

    // The mean colour of the face where it lies beneath the area, in the button's coordinates:
    // the picture's pixels, or the background where there is no picture.
    QColor faceColourUnder(const QRect &area) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // The arrow keys move the focus among the buttons of one group.
    void moveWithinGroup(bool back);

    CaptionLabel *label_;
    bool checkable_ = false;
    bool oneOfGroup_ = false;
    bool lit_ = false;
    std::function<QString()> describer_;
};

} // namespace ui
