#include "info/infowindow.h"

#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/windowplacement.h"

#include <QShortcut>

namespace info {

InfoWindow::InfoWindow(QWidget *parent) : QWidget(parent, Qt::Window)
{
    ui_.setupUi(this);
    setAttribute(Qt::WA_DeleteOnClose);
    ui::placeCentred(this, ui::formWidth, ui::formHeight);
    ui::placeCentredWhenShown(this, ui::formWidth, ui::formHeight);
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
    closed_ = true;
    close();
    emit returnToMain();
}

} // namespace info
