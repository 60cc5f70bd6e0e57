/*
 * Builds and runs a two-page help window. Both pages are made at construction as panels over the
 * same rectangle, and paging hides one and shows the other. The constructor creates the panels
 * first, lets the two build functions fill them, and then calls setUp(), which relies on the
 * buttons those functions have stored. A click on the first page's button leads through weiter1()
 * to the second page; the button there, or Escape on either page, goes to weiter2(), which closes
 * the window and emits returnToMain().
 */
#include "info/infowindow.h"

#include "info/linefit.h"
#include "res/pictures.h"
#include "ui/fonts.h"
#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"
#include "ui/windowplacement.h"

#include <QShortcut>

using namespace Qt::StringLiterals;

using ui::place;

namespace info {

namespace {

enum class Kind
{
    heading, // dark blue; never takes the caret
    text,    // never takes the caret
    entry,   // takes the caret and typing; nothing typed is read back
};

struct Field
{
    QStringView name;
    int x, y, width, height;
};

// The page owns the field. InfoWindow::field() searches for the object name given here, and the
// field is placed here too, so a caller can measure its wrapping at once.
ui::TextField *addField(QWidget *page, const Field &field, const QString &text, Kind kind)
{
    ui::TextField::Look look;
    look.text = kind == Kind::heading ? ui::darkBlue : QColor(Qt::black);
    look.background = ui::grey;
    look.border = false;
    look.scrollBar = false;
    look.editable = kind == Kind::entry;
    const QFont font = kind == Kind::heading ? ui::font(ui::FontSize::large, ui::Weight::bold)
                                             : ui::font(ui::FontSize::medium, ui::Weight::regular);
    auto *edit = new ui::TextField(page, text, font, look);
    edit->setObjectName(field.name.toString());
    place(edit, field.x, field.y, field.width, field.height);
    return edit;
}

// Changes the document's default option, so the alignment holds for the whole text. Starting from
// the present option keeps its other settings, such as the wrap mode.
void centre(ui::TextField *field)
{
    QTextOption option = field->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    field->document()->setDefaultTextOption(option);
}

// The width a text field of this size wraps its lines at.
qreal wrapWidth(const ui::TextField *field)
{
    // The margin comes off on the left and on the right: 500 pixels with a margin of 4 leave 492.
    // The field must have its final width by then.
    return field->width() - 2 * field->document()->documentMargin();
}

ui::Panel *makePage(QWidget *window, QStringView name)
{
    auto *page = new ui::Panel(window, ui::grey);
    page->setObjectName(name.toString());
    // setUp() makes the page 6855 high, so the lower line, from 6780 to 6840, ends just above the
    // bottom edge; the two numbers have to change together.
    for (const int y : {0, 6780}) {
        auto *line = new ui::Picture(page, res::picture(u"separator"));
        place(line, 120, y, 8805, 60);
    }
    return page;
}

// Leaves picture and place to the caller: the title page sets its own, setUp() those of the second
// page. Clicks are connected on the label, not on the button.
ui::PictureButton *makeWeiter(QWidget *page, QStringView name, QStringView labelName)
{
    ui::PictureButton::Look look;
    look.background = ui::grey;
    look.font = ui::font(ui::FontSize::medium, ui::Weight::bold);
    auto *button = new ui::PictureButton(page, u"weiter"_s, QRect(0, 60, 1215, 285), look);
    button->setObjectName(name.toString());
    button->label()->setObjectName(labelName.toString());
    return button;
}

} // namespace

InfoWindow::InfoWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), b1_(makePage(this, u"b1")), b2_(makePage(this, u"b2"))
{
    setObjectName(u"Form1"_s);
    setWindowTitle(u"INFO"_s);
    setWindowIcon(res::programIcon());
    // Closing leads to deletion, so the window must be created with new, and a plain pointer to it
    // must not be used after it has closed.
    setAttribute(Qt::WA_DeleteOnClose);
    ui::fillBackground(this, ui::grey);

    buildTitlePage();
    buildFunctionsPage();
    setUp();
    ui::placeCentredWhenShown(this, ui::formWidth, ui::formHeight);
    // A screen reader reads the page with the "weiter" that has the focus on it.
    bild5_->setDescriber([this] { return pageText(b1_); });
    t2_->setDescriber([this] { return pageText(b2_); });
    // Escape leaves as the last "weiter" does.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &InfoWindow::weiter2);
}

// The order from top to bottom comes from the build functions, which create their fields that way.
// simplified() turns the runs of blanks in Text5 and the line break in Text20 into single blanks.
QString InfoWindow::pageText(const QWidget *page)
{
    QStringList texts;
    for (const ui::TextField *field : page->findChildren<ui::TextField *>())
        texts << field->toPlainText().simplified();
    return texts.join(u' ');
}

void InfoWindow::buildTitlePage()
{
    addField(b1_, {u"Text4", 2400, 150, 4095, 360}, u"- - - - - - WENDRAK - - - - - -"_s,
             Kind::heading);
    addField(b1_, {u"Text15", 360, 5160, 8595, 525},
             u"Mit WENDRAK haben Sie immer den Überblick über Ihre Telefongebühren."_s, Kind::text);
    addField(b1_, {u"Text16", 360, 5640, 8595, 825},
             u"Hiermit sparen Sie speziell nach dem 1.1. 1996 bares Geld. Besonders durch den "
             u"animierten Balken, der Ihnen zeigt, wie lange Sie noch bis zur nächsten Einheit "
             u"telefonieren können."_s,
             Kind::text);

    bild5_ = makeWeiter(b1_, u"Bild5", u"Bezeichnung1");
    bild5_->setPicture(res::picture(u"face-grey"));
    place(bild5_, 4080, 6240, 1395, 435);
    connect(bild5_->label(), &ui::CaptionLabel::clicked, this, &InfoWindow::weiter1);
}

void InfoWindow::buildFunctionsPage()
{
    centre(addField(b2_, {u"Text3", 2520, 150, 4095, 360}, u"Die Funktionen"_s, Kind::heading));
    addField(b2_, {u"Text5", 480, 810, 8595, 615},
             u"- In der Kopfleiste sehen Sie das Datum und die Uhrzeit. Achten Sie bitte auf  "
             u"Ihre Systemzeit,      wir übernehmen keine Gewähr für die Genauigkeit des "
             u"Gebührenzählers."_s,
             Kind::entry);
    addField(b2_, {u"Text2", 480, 1440, 8595, 765},
             u"- Mit den Tasten -City-, -Region 50-, -Region 200-, -Fern- und -Ausland- wählen "
             u"sie die Entfernung zu Ihrem Gesprächspartner. WENDRAK ermittelt dann automatisch "
             u"die Gebühren in Abhängigkeit von der Uhrzeit, den Wochentagen und Feiertagen."_s,
             Kind::entry);
    addField(b2_, {u"Text6", 480, 2310, 8595, 615},
             u"- Die Schaltfläche Telefonbuch bietet Ihnen die Möglichkeit, wichtige "
             u"Telefonnummern abzuspeichern."_s,
             Kind::entry);
    addField(b2_, {u"Text18", 480, 2970, 8595, 615},
             u"- Klicken Sie auf -Ausland- so erscheinen sämtliche Auslandsnummern, klicken Sie "
             u"das Land Ihrer Wahl an, so wird auch hier automatisch der Tarif für dieses Land "
             u"errechnet."_s,
             Kind::entry);
    addField(b2_, {u"Text19", 480, 3630, 8595, 855},
             u"- Die Schaltfläche Notizen öffnet Ihren persönlichen Notizblock. Hier werden auch "
             u"alle Gespräche mit Startzeit, Ende und den Kosten registriert. Die Änderungen "
             u"werden beim Beenden automatisch gespeichert."_s,
             Kind::entry);

    // The break after "Telefonats," starts the entry's third line; that holds only while the
    // words before it wrap to two lines, so a wider substitute font is condensed until they do.
    const QString call = u"- Zu Beginn eines Telefonats klicken Sie einfach auf die Schaltfläche "
                         u"-Telefonieren- und schon beginnt WENDRAK automatisch Ihre Gebühren zu "
                         u"zählen. Beim Beenden des Telefonats,"_s;
    const QString hangUp =
        u"klicken Sie auf die Taste -Auflegen- und die Gebühren werden exakt registriert."_s;
    ui::TextField *text20 =
        addField(b2_, {u"Text20", 540, 4470, 8595, 855}, call + u'\n' + hangUp, Kind::entry);
    // Only call is measured, without the break and hangUp. addField() has to come first, as the
    // width and the starting font are read from the placed field.
    text20->setFont(info::condensedToFit(text20->font(), call, wrapWidth(text20), 2));

    addField(b2_, {u"Text21", 540, 5490, 8595, 435},
             u"- Am jeweils ersten eines Monats, werden die Monatsgebühren zurückgestellt und "
             u"registriert."_s,
             Kind::entry);

    t2_ = makeWeiter(b2_, u"t2", u"Bezeichnung2");
    connect(t2_->label(), &ui::CaptionLabel::clicked, this, &InfoWindow::weiter2);
}

void InfoWindow::setUp()
{
    ui::placeCentred(this, ui::formWidth, ui::formHeight);
    place(b1_, 180, 30, 9255, 6855);
    // Hidden explicitly, so that showing the window brings up the first page alone.
    b2_->hide();
    place(b2_, 180, 30, 9255, 6855);
    place(t2_, 4080, 6240, 1395, 435);
    // The face picture is held once, by the first page's button.
    t2_->setPicture(bild5_->picture());
}

// isHidden() tells whether the page itself was hidden, so the answer is 1 even before the window
// is shown, when isVisible() would be false for both pages.
int InfoWindow::currentPage() const
{
    return b2_->isHidden() ? 1 : 2;
}

// Null for a number other than 1 or 2, as in weiter().
ui::Panel *InfoWindow::page(int n) const
{
    return n == 1 ? b1_ : n == 2 ? b2_ : nullptr;
}

ui::PictureButton *InfoWindow::weiter(int n) const
{
    return n == 1 ? bild5_ : n == 2 ? t2_ : nullptr;
}

// Searches both pages, the hidden one too; null when no text field bears the name.
ui::TextField *InfoWindow::field(QStringView name) const
{
    return findChild<ui::TextField *>(name.toString());
}

// The second page is shown before the focus moves, as a hidden widget cannot hold the keyboard
// focus.
void InfoWindow::weiter1()
{
    b2_->show();
    b1_->hide();
    // The new page is read as its "weiter" takes the focus, not its first entry.
    t2_->setFocus(Qt::OtherFocusReason);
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
