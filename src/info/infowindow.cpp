#include "info/infowindow.h"

#include "ui/fonts.h"
#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"
#include "ui/windowplacement.h"

#include <QApplication>
#include <QFontInfo>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace info {

namespace {

// The window's texts are no smaller than the desktop's (its body text is 13 px in the design),
// and the window, so enlarged, still fits on the screen.
double desktopTextZoom()
{
    const double desktop = QFontInfo(QApplication::font()).pixelSize();
    double zoom = std::max(1.0, desktop / ui::pixelSize(ui::FontSize::medium));
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QSize room = screen->availableSize();
        zoom = std::min({zoom, room.width() / double(ui::tw(ui::formWidth)),
                         room.height() / double(ui::tw(ui::formHeight))});
    }
    return std::max(1.0, zoom);
}

} // namespace

InfoWindow::InfoWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui_.zoom = desktopTextZoom();
    ui_.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    const int width = qRound(ui::formWidth * ui_.zoom);
    const int height = qRound(ui::formHeight * ui_.zoom);
    ui::placeCentred(this, width, height);
    ui::placeCentredWhenShown(this, width, height);
    connect(ui_.bild5->label(), &ui::CaptionLabel::clicked, this, &InfoWindow::weiter1);
    connect(ui_.t2->label(), &ui::CaptionLabel::clicked, this, &InfoWindow::weiter2);
    // A screen reader reads the page with the "weiter" that has the focus on it.
    ui_.bild5->setDescriber([this] { return pageText(ui_.b1); });
    ui_.t2->setDescriber([this] { return pageText(ui_.b2); });
    // Escape leaves as the last "weiter" does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &InfoWindow::weiter2);
}

QString InfoWindow::pageText(const QWidget *page)
{
    QStringList texts;
    for (const ui::TextField *field : page->findChildren<ui::TextField *>())
        texts << ui::spokenText(*field);
    return texts.join(u' ');
}

int InfoWindow::currentPage() const
{
    return ui_.b2->isHidden() ? 1 : 2;
}

void InfoWindow::weiter1()
{
    ui_.b2->show();
    ui_.b1->hide();
    // The new page is read as its "weiter" takes the focus, not its first entry.
    ui_.t2->setFocus(Qt::OtherFocusReason);
}

void InfoWindow::weiter2()
{
    // A second press while the deletion is pending must not bring the main window up twice.
    if (closed_)
        return;
    // Set ahead of close(), so that a call arriving from within it returns at once.
    closed_ = true;
    close();
    // The object still exists here, as close() leaves the deletion to the event loop.
    emit returnToMain();
}

} // namespace info
