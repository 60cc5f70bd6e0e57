/*
 * Centres a window on its screen by its outer size, frame included. A window not yet on screen has
 * no measurable frame, so placement can be tied to its first show, where it runs twice: at once,
 * and again from the event loop.
 */
#include "ui/windowplacement.h"

#include "ui/twips.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace ui {

void placeCentred(QWidget *window, int outerWidth, int outerHeight)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    const QSize outer = twSize(outerWidth, outerHeight);
    // 9720 by 7320 twips are 648 by 488 pixels, which puts the corner at 636, 296 on a 1920 by
    // 1080 screen.
    const QPoint corner(area.x() + (area.width() - outer.width()) / 2,
                        area.y() + (area.height() - outer.height()) / 2);
    if (!window->isVisible() || !window->windowHandle()) {
        window->resize(outer);
        window->move(corner);
        return;
    }
    // The frame's share is taken off, as resize() sets the client area only.
    window->resize(outer - (window->frameGeometry().size() - window->size()));
    // Positions the frame, not the client area, so the outer edges land where computed.
    window->windowHandle()->setFramePosition(corner);
}

namespace {

class PlaceOnFirstShow : public QObject
{
public:
    PlaceOnFirstShow(QWidget *window, int width, int height)
        : QObject(window), window_(window), width_(width), height_(height)
    {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            placeCentred(window_, width_, height_);
            // The window system may add the frame only after the show. Values are captured because
            // this filter may be gone by then; with window_ as context, the call is dropped if the
            // window dies first.
            QTimer::singleShot(0, window_, [window = window_, w = width_, h = height_] {
                placeCentred(window, w, h);
            });
            // Later shows leave the window where the user put it.
            window_->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QWidget *window_;
    int width_;
    int height_;
};

} // namespace

void placeCentredWhenShown(QWidget *window, int outerWidth, int outerHeight)
{
    window->installEventFilter(new PlaceOnFirstShow(window, outerWidth, outerHeight));
}

} // namespace ui
