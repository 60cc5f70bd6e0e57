#include "ui/picturebutton.h"

#include "ui/contrast.h"
#include "ui/twips.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>

#include <utility>

namespace ui {

namespace {

// Which widget took the previous press of the mouse, application-wide. Qt gives a double click
// to whatever lies under the second press, also when the first one went elsewhere; that second
// press reaches the widget only as the double click.
class PressHistory final : public QObject
{
public:
    static PressHistory &instance()
    {
        static QPointer<PressHistory> history;
        if (!history) {
            history = new PressHistory(qApp);
            qApp->installEventFilter(history);
        }
        return *history;
    }

    QObject *previousPress() const { return previous_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const bool press = event->type() == QEvent::MouseButtonPress ||
                           event->type() == QEvent::MouseButtonDblClick;
        if (press && watched->isWidgetType()) {
            // A press that no widget takes goes on to the parents with the same time stamp, and a
            // double click carries the time stamp of its press.
            const auto timestamp = static_cast<QMouseEvent *>(event)->timestamp();
            if (!latest_ || timestamp != latestTimestamp_) {
                previous_ = std::exchange(latest_, watched);
                latestTimestamp_ = timestamp;
            }
        }
        return false;
    }

private:
    using QObject::QObject;

    QPointer<QObject> previous_;
    QPointer<QObject> latest_;
    quint64 latestTimestamp_ = 0;
};

} // namespace

CaptionLabel::CaptionLabel(QWidget *parent, const QString &caption, QFont font, QColor colour)
    : QLabel(caption, parent), colour_(colour)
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
    // The button speaks for its caption. A name of its own keeps QLabel from announcing each new
    // caption as a second object.
    setAccessibleName(caption);
    PressHistory::instance();
}

void CaptionLabel::setFocusMark(bool shown)
{
    if (std::exchange(focusMark_, shown) != shown)
        update();
}

QRect CaptionLabel::focusMarkRect() const
{
    // One pixel of air around the text, as on the buttons of the time, kept inside the label.
    const QRect text = fontMetrics().boundingRect(contentsRect(), int(alignment()), this->text());
    return text.adjusted(-2, 0, 1, 0).intersected(rect().adjusted(0, 0, -1, -1));
}

QColor CaptionLabel::inkColour() const
{
    const auto *button = qobject_cast<const PictureButton *>(parentWidget());
    if (!button)
        return colour_;
    const QColor face = button->faceColourUnder(geometry());
    return contrastRatio(colour_, face) >= 4.5 ? colour_ : inkFor(face);
}

void CaptionLabel::paintEvent(QPaintEvent *)
{
    // Drawn as QLabel draws plain text, in the colour the face asks for.
    QPainter painter(this);
    const QColor ink = inkColour();
    painter.setPen(ink);
    painter.setFont(font());
    painter.drawText(contentsRect(), int(alignment()), text());
    if (!focusMark_)
        return;
    // Every other pixel in the caption's colour and the pixels between in its opposite, so the
    // mark stands out from any face and from the grey around it. One pixel of the window
    // design, and so as many device pixels as the screen's scale.
    const QColor between = ink == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
    for (const auto &[colour, offset] : {std::pair{ink, 0.0}, std::pair{between, 1.0}}) {
        QPen pen(colour, 1);
        pen.setDashPattern({1.0, 1.0});
        pen.setDashOffset(offset);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        // A stroked QRect covers one pixel more to the right and below.
        painter.drawRect(focusMarkRect().adjusted(0, 0, -1, -1));
    }
}

void CaptionLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    QLabel::mouseDoubleClickEvent(event);
    // A double click on one caption is one press: "Telefonieren" must not start and end the call
    // at once. When the first click went to another control, this is a press of its own.
    secondClickOfDouble_ =
        event->button() == Qt::LeftButton && PressHistory::instance().previousPress() == this;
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
    setFocusPolicy(Qt::TabFocus);
}

PictureButton::PictureButton(QWidget *parent, const QString &caption, const QRect &labelTwips)
    : PictureButton(parent, caption, labelTwips, Look{})
{}

QColor PictureButton::faceColourUnder(const QRect &area) const
{
    const QImage face = picture().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect covered = area.intersected(face.rect());
    if (covered.isEmpty())
        return palette().color(QPalette::Window);
    double red = 0, green = 0, blue = 0;
    for (int y = covered.top(); y <= covered.bottom(); ++y)
        for (int x = covered.left(); x <= covered.right(); ++x) {
            const QRgb pixel = face.pixel(x, y);
            red += qRed(pixel);
            green += qGreen(pixel);
            blue += qBlue(pixel);
        }
    const double n = double(covered.width()) * covered.height();
    return QColor(qRound(red / n), qRound(green / n), qRound(blue / n));
}

void PictureButton::setCaption(const QString &caption)
{
    // A name of its own that tells more than the caption stays.
    if (accessibleName() == label_->text())
        setAccessibleName(caption);
    label_->setText(caption);
}

void PictureButton::setLit(bool lit)
{
    if (std::exchange(lit_, lit) == lit || !checkable_)
        return;
    QAccessible::State changed;
    changed.checked = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void PictureButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if ((key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Held down, a key repeats; the button is pressed once.
        if (!event->isAutoRepeat())
            label_->press();
        return;
    }
    if (oneOfGroup_ && event->modifiers() == Qt::NoModifier) {
        const bool back = key == Qt::Key_Up || key == Qt::Key_Left;
        if (back || key == Qt::Key_Down || key == Qt::Key_Right) {
            moveWithinGroup(back);
            return;
        }
    }
    Panel::keyPressEvent(event);
}

void PictureButton::moveWithinGroup(bool back)
{
    // The group is the buttons of it beside this one, in the order they were made; the ends
    // stop the focus, as in a Qt button group. Only the focus moves: Space chooses, since a
    // choice here does more than check a box.
    QList<PictureButton *> group;
    for (QObject *sibling : parentWidget()->children())
        if (auto *button = qobject_cast<PictureButton *>(sibling);
            button && button->isOneOfGroup() && button->isVisible() && button->isEnabled())
            group.append(button);
    const qsizetype at = group.indexOf(this) + (back ? -1 : 1);
    if (at >= 0 && at < group.size())
        group.at(at)->setFocus(Qt::TabFocusReason);
}

void PictureButton::focusInEvent(QFocusEvent *event)
{
    Panel::focusInEvent(event);
    label_->setFocusMark(true);
}

void PictureButton::focusOutEvent(QFocusEvent *event)
{
    Panel::focusOutEvent(event);
    label_->setFocusMark(false);
}

} // namespace ui
