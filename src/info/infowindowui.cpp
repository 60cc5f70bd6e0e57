/*
 * Builds the two pages of the info window from fixed measures in twips, each multiplied by one
 * zoom factor before it becomes a widget's place or a font's pixel size. setupUi makes both page
 * panels, fills the title page, then the functions page, and hides the second. That order matters,
 * because the second page's button takes its picture from the first page's. The zoom must have its
 * value before setupUi runs, since nothing here lays the controls out again later.
 */
#include "info/infowindowui.h"

#include "info/linefit.h"
#include "res/pictures.h"
#include "ui/fonts.h"
#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"

#include <QTextDocument>

#include <cmath>

using namespace Qt::StringLiterals;

namespace info {

namespace {

// The window design in twips and pixel fonts, enlarged as a whole by the zoom.
struct Zoom
{
    double factor = 1.0;

    // Each measure is rounded by itself after scaling: at factor 1.5 a width of 1395 becomes 2093.
    void place(QWidget *widget, int x, int y, int width, int height) const
    {
        ui::place(widget, qRound(x * factor), qRound(y * factor), qRound(width * factor),
                  qRound(height * factor));
    }
    QFont font(ui::FontSize size, ui::Weight weight) const
    {
        QFont f = ui::font(size, weight);
        // The size is set again from the unscaled pixel size, so the factor is applied once and
        // the result is a whole number of pixels.
        f.setPixelSize(qRound(ui::pixelSize(size) * factor));
        return f;
    }
    // Whole steps keep the pixels sharp; between them the picture is smoothed.
    QPixmap picture(QStringView name) const
    {
        const QPixmap original = res::picture(name);
        if (factor == 1.0)
            return original;
        // At factor 2 a picture 20 pixels wide becomes 40 by plain doubling; at 1.25 it becomes 25
        // and is smoothed.
        const bool whole = factor == std::floor(factor);
        return original.scaled(original.size() * factor, Qt::IgnoreAspectRatio,
                               whole ? Qt::FastTransformation : Qt::SmoothTransformation);
    }
};

// Decides a field's colour, font and class, and whether it is editable.
enum class Kind
{
    heading, // dark blue; never takes the caret
    text,    // never takes the caret
    entry,   // takes the caret and typing; nothing typed is read back
};

// A field's object name and its unscaled place within its page. The name is only a view, so the
// text behind it must last until addField has copied it.
struct Field
{
    QStringView name;
    int x, y, width, height;
};

ui::TextField *addField(const Zoom &zoom, QWidget *page, const Field &field, const QString &text,
                        Kind kind)
{
    // The kinds share the grey background without border or scroll bar, so a text too long for its
    // field shows no sign of it; check the heights when a text changes.
    ui::TextField::Look look;
    look.text = kind == Kind::heading ? ui::darkBlue : QColor(Qt::black);
    look.background = ui::grey;
    look.border = false;
    look.scrollBar = false;
    look.editable = kind == Kind::entry;
    const QFont font = kind == Kind::heading ? zoom.font(ui::FontSize::large, ui::Weight::bold)
                                             : zoom.font(ui::FontSize::medium, ui::Weight::regular);
    auto *edit = kind == Kind::heading ? new ui::HeadingField(page, text, font, look)
                                       : new ui::TextField(page, text, font, look);
    edit->setObjectName(field.name.toString());
    zoom.place(edit, field.x, field.y, field.width, field.height);
    return edit;
}

// Sets the alignment as the document's default, so it holds for the whole text and not for one
// paragraph.
void centre(ui::TextField *field)
{
    QTextOption option = field->document()->defaultTextOption();
    option.setAlignment(Qt::AlignHCenter);
    field->document()->setDefaultTextOption(option);
}

// The width a text field of this size wraps its lines at.
qreal wrapWidth(const ui::TextField *field)
{
    // The document keeps its margin on the left and on the right, so it comes off twice.
    return field->width() - 2 * field->document()->documentMargin();
}

ui::Panel *makePage(const Zoom &zoom, QWidget *window, QStringView name)
{
    auto *page = new ui::Panel(window, ui::grey);
    page->setObjectName(name.toString());
    // The lines are placed relative to the page, at its top and near its foot: the lower one ends
    // at 6780 + 60 = 6840, just inside the page height of 6855.
    for (const int y : {0, 6780}) {
        auto *line = new ui::Picture(page, zoom.picture(u"separator"));
        zoom.place(line, 120, y, 8805, 60);
    }
    zoom.place(page, 180, 30, 9255, 6855);
    return page;
}

ui::PictureButton *makeWeiter(const Zoom &zoom, QWidget *page, QStringView name,
                              QStringView labelName)
{
    ui::PictureButton::Look look;
    look.background = ui::grey;
    look.font = zoom.font(ui::FontSize::medium, ui::Weight::bold);
    // The label's rectangle goes to the button's constructor and not through place, so it needs
    // its own scaling: at factor 1.5 the height 285 becomes 428.
    const auto z = [&zoom](int twips) { return qRound(twips * zoom.factor); };
    auto *button = new ui::PictureButton(page, u"weiter"_s, QRect(0, z(60), z(1215), z(285)), look);
    button->setObjectName(name.toString());
    button->label()->setObjectName(labelName.toString());
    zoom.place(button, 4080, 6240, 1395, 435);
    return button;
}

} // namespace

void InfoWindowUi::setupUi(QWidget *form1)
{
    form1->setObjectName(u"Form1"_s);
    form1->setWindowTitle(u"INFO"_s);
    form1->setWindowIcon(res::programIcon());
    ui::fillBackground(form1, ui::grey);

    // Both pages get the same place in the window, one over the other, so showing one means hiding
    // the other.
    b1 = makePage({zoom}, form1, u"b1");
    b2 = makePage({zoom}, form1, u"b2");
    // Must run before setupFunctionsPage, which reads bild5.
    setupTitlePage();
    setupFunctionsPage();
    // Hidden explicitly, so it stays hidden when the window is shown; InfoWindow::currentPage
    // tells the page from this.
    b2->hide();
}

void InfoWindowUi::setupTitlePage()
{
    // The dashes around the name only decorate it: a screen reader hears the name.
    text4 = addField({zoom}, b1, {u"Text4", 2400, 150, 4095, 360},
                     u"- - - - - - WENDRAK - - - - - -"_s, Kind::heading);
    text4->setAccessibleName(u"WENDRAK"_s);
    text15 = addField({zoom}, b1, {u"Text15", 360, 5160, 8595, 525},
                      u"Mit WENDRAK haben Sie immer den Überblick über Ihre Telefongebühren."_s,
                      Kind::text);
    text16 =
        addField({zoom}, b1, {u"Text16", 360, 5640, 8595, 825},
                 u"Hiermit sparen Sie speziell nach dem 1.1. 1996 bares Geld. Besonders durch den "
                 u"animierten Balken, der Ihnen zeigt, wie lange Sie noch bis zur nächsten Einheit "
                 u"telefonieren können."_s,
                 Kind::text);

    bild5 = makeWeiter({zoom}, b1, u"Bild5", u"Bezeichnung1");
    // The picture is scaled here once, with the zoom the page was built with.
    bild5->setPicture(Zoom{zoom}.picture(u"face-grey"));
}

void InfoWindowUi::setupFunctionsPage()
{
    text3 =
        addField({zoom}, b2, {u"Text3", 2520, 150, 4095, 360}, u"Die Funktionen"_s, Kind::heading);
    centre(text3);
    // The entries stand in the array in their order down the page, and their y values rise with
    // the index.
    entries[0] =
        addField({zoom}, b2, {u"Text5", 480, 810, 8595, 615},
                 u"- In der Kopfleiste sehen Sie das Datum und die Uhrzeit. Achten Sie bitte auf  "
                 u"Ihre Systemzeit,      wir übernehmen keine Gewähr für die Genauigkeit des "
                 u"Gebührenzählers."_s,
                 Kind::entry);
    entries[1] = addField(
        {zoom}, b2, {u"Text2", 480, 1440, 8595, 765},
        u"- Mit den Tasten -City-, -Region 50-, -Region 200-, -Fern- und -Ausland- wählen "
        u"sie die Entfernung zu Ihrem Gesprächspartner. WENDRAK ermittelt dann automatisch "
        u"die Gebühren in Abhängigkeit von der Uhrzeit, den Wochentagen und Feiertagen."_s,
        Kind::entry);
    entries[2] = addField({zoom}, b2, {u"Text6", 480, 2310, 8595, 615},
                          u"- Die Schaltfläche Telefonbuch bietet Ihnen die Möglichkeit, wichtige "
                          u"Telefonnummern abzuspeichern."_s,
                          Kind::entry);
    entries[3] = addField(
        {zoom}, b2, {u"Text18", 480, 2970, 8595, 615},
        u"- Klicken Sie auf -Ausland- so erscheinen sämtliche Auslandsnummern, klicken Sie "
        u"das Land Ihrer Wahl an, so wird auch hier automatisch der Tarif für dieses Land "
        u"errechnet."_s,
        Kind::entry);
    entries[4] = addField(
        {zoom}, b2, {u"Text19", 480, 3630, 8595, 855},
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
    // The line break joins both parts into one text, but only the part before it is measured
    // below.
    ui::TextField *text20 =
        addField({zoom}, b2, {u"Text20", 540, 4470, 8595, 855}, call + u'\n' + hangUp, Kind::entry);
    // Must come after addField has placed the field, since wrapWidth reads the field's actual
    // width. The font measured is the zoomed one the field already has, so width and letters are
    // on the same scale.
    text20->setFont(info::condensedToFit(text20->font(), call, wrapWidth(text20), 2));
    entries[5] = text20;

    entries[6] =
        addField({zoom}, b2, {u"Text21", 540, 5490, 8595, 435},
                 u"- Am jeweils ersten eines Monats, werden die Monatsgebühren zurückgestellt und "
                 u"registriert."_s,
                 Kind::entry);

    t2 = makeWeiter({zoom}, b2, u"t2", u"Bezeichnung2");
    // The face picture is held once, by the first page's button.
    t2->setPicture(bild5->picture());
}

} // namespace info
