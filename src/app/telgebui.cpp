/*
 * Builds the controls of the main window in code and lays them out in twips. setupUi comes first
 * and works area by area: each setup function creates its controls as children of the window or of
 * a panel, so Qt's parent ownership deletes them, and keeps pointers to those needed later.
 * Creation order is stacking order, which the overlapping views, the unit bar and the month's date
 * rely on. Some button faces and box strips stay blank until copySharedPictures runs after
 * setupUi; it hands out the pictures and then drops the fills that merely repeat the window's
 * grey.
 */
#include "app/telgebui.h"

#include "res/pictures.h"
#include "ui/accessibility.h"
#include "ui/announcer.h"
#include "ui/displaybox.h"
#include "ui/filledrows.h"
#include "ui/fonts.h"
#include "ui/look.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"
#include "widgets/codepagefilter.h"
#include "widgets/notebookview.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

using ui::place;

namespace {

// Sets the two colours and leaves the other fields at their defaults; a caller that needs centred
// text changes the returned look before passing it on, as is done for the number display.
ui::TextDisplay::Look displayLook(QColor text, QColor background)
{
    ui::TextDisplay::Look look;
    look.text = text;
    look.background = background;
    return look;
}

// The white boxed amount displays n3 and n4.
ui::TextDisplay::Look amountLook()
{
    ui::TextDisplay::Look look;
    look.background = Qt::white;
    look.alignment = Qt::AlignCenter;
    look.border = true;
    return look;
}

// Serves both QListView, which shows a model held elsewhere, and QListWidget, which owns its
// items: the calls below exist in both since the second derives from the first. The caller still
// has to give the accessible name.
template <typename List> List *makeList(QWidget *parent, const QString &name)
{
    auto *list = new List(parent);
    list->setObjectName(name);
    list->setFont(ui::font(ui::FontSize::small, ui::Weight::bold));
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Qt then measures one row and takes its height for all, which keeps long lists quick. Rows of
    // differing height or font would be laid out wrongly.
    list->setUniformItemSizes(true);
    // Starts from the list's own palette so that the roles not set here keep their colours.
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Qt::white);
    // A blue dark enough for white text to read on it (5.7:1), focused or not.
    p.setColor(QPalette::Highlight, QColor(0x1F, 0x6A, 0xA5));
    p.setColor(QPalette::HighlightedText, Qt::white);
    list->setPalette(p);
    ui::fillBackground(list, Qt::white);
    // The same rectangle as the notebook and the welcome text have. The views lie exactly over one
    // another, so which one is seen depends on stacking and on what is hidden.
    place(list, 360, 300, 3030, TelgebUi::viewHeight);
    return list;
}

// The label rectangle is relative to the button. Object name and position are left to the caller,
// and the button has a plain grey ground instead of a face picture.
ui::PictureButton *makeSmallButton(QWidget *parent, const QString &caption, QRect label)
{
    ui::PictureButton::Look look;
    look.background = QColor(0xE0, 0xE0, 0xE0);
    look.border = true;
    return new ui::PictureButton(parent, caption, label, look);
}

// Whether the control paints no pixel of its own within area, in its parent's coordinates: a
// panel without fill or frame whose picture and controls lie elsewhere. Of other controls it is
// not known.
bool paintsNothingIn(const QWidget *control, const QRect &area)
{
    // The cast gives null for whatever is not a ui::Panel, and the answer is then false: an
    // unknown control counts as painting, so the one above it keeps its fill.
    const auto *panel = qobject_cast<const ui::Panel *>(control);
    if (!panel || panel->autoFillBackground() || panel->frameWidth() != 0)
        return false;
    // Brings the area into the panel's own coordinates, in which its picture and children are
    // placed: with the panel at (100, 50), an area at (110, 70) becomes (10, 20).
    const QRect local = area.translated(-panel->pos());
    // The picture is taken to sit at the panel's top-left corner in its unscaled size. Without a
    // picture the size is empty, and an empty rectangle intersects nothing.
    if (QRectF(QPointF(0, 0), panel->picture().deviceIndependentSize()).intersects(local))
        return false;
    // Direct children are enough, because Qt clips deeper ones to them. Visibility is not asked: a
    // hidden child counts too, as it may be shown later.
    const QList<QWidget *> inside = panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    return std::none_of(inside.begin(), inside.end(), [&local](const QWidget *control) {
        return control->geometry().intersects(local);
    });
}

// A control on the window that fills itself with the window's own grey, where nothing beneath
// it shows but that grey, paints the same pixels as the window beneath it: it leaves them to
// the window. Qt then need not cut it out of what the window paints; every resize of the bar in
// a call makes it unite the window's opaque controls anew, and some twenty of them cost more
// than the rest of the repaint. A control that lies within a pixel or two of it keeps its fill:
// to a screen reader it covers that one.
void leaveGreyToWindow(QWidget *window)
{
    const QBrush windowBrush = window->palette().brush(window->backgroundRole());
    // Qt lists children in stacking order, lowest first, so those before the current one in the
    // list are the ones beneath it. Going upwards also matters: a plain panel that has just lost
    // its fill can count as painting nothing for the controls above it.
    const QList<QWidget *> children = window->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (auto child = children.begin(); child != children.end(); ++child) {
        QWidget *control = *child;
        // Passes over controls that fill nothing or fill with another brush; dropping those fills
        // would change what is seen.
        if (!control->autoFillBackground() ||
            control->palette().brush(control->backgroundRole()) != windowBrush)
            continue;
        const QRect area = control->geometry();
        // Two pixels more on each side: a control of 100 by 20 at (10, 10) is tested with 104 by
        // 24 at (8, 8).
        const QRect near = area.adjusted(-2, -2, 2, 2);
        // The fill goes only if no lower sibling objects. One objects when it lies wholly within
        // the widened area, or when it overlaps the control and may paint there. Child windows are
        // left out of the second test because their geometry is in screen coordinates, not the
        // parent's.
        if (std::none_of(children.begin(), child, [&](const QWidget *beneath) {
                const QRect under = beneath->geometry();
                return near.contains(under) || (!beneath->isWindow() && under.intersects(area) &&
                                                !paintsNothingIn(beneath, under & area));
            }))
            control->setAutoFillBackground(false);
    }
}

} // namespace

// Creates a new set of controls on each call and overwrites the pointers, so it is to be called
// once for a window.
void TelgebUi::setupUi(QWidget *telgeb)
{
    telgeb->setObjectName(QStringLiteral("telgeb"));
    telgeb->setWindowTitle(QStringLiteral("Wendrak"));
    telgeb->setWindowIcon(res::programIcon());
    ui::fillBackground(telgeb, ui::grey);
    // Has to precede the setup functions: setupDisplayColumn reads the window's font for its
    // captions.
    telgeb->setFont(ui::font(ui::FontSize::small, ui::Weight::bold));

    setupHeader(telgeb);
    setupCentrePanel(telgeb);
    setupDisplayColumn(telgeb);
    setupButtons(telgeb);
    setupLamps(telgeb);
    setupFooter(telgeb);
    announcer = new ui::Announcer(telgeb);

    // Of the views only the one in front can be reached; the entry panel covers the small
    // buttons under the list while it is open.
    tabOrder = {
        button(1), button(2), button(3), button(4), button(5),  button(6), button(7),
        notiz0,    ausl,      liste1,    tn[0],     tn[1],      tweg,      thinzu,
        bild6,     bild1,     button(8), button(9), button(10),
    };
    // Takes its pointers from the centre panel, as the Tab list does from panel and buttons, so
    // both are filled after the setup functions have run.
    focusAfterHiding = {liste1, tn[0], tn[1], notiz0, ausl};
    // Links neighbours pair by pair from the front, 18 calls for the 19 entries. Qt puts the
    // second control right after the first, so another sequence of calls could break links already
    // made.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        QWidget::setTabOrder(tabOrder.at(i - 1), tabOrder.at(i));

    // Both timers get their interval here but are not started; nothing ticks until start() is
    // called on them.
    zeit1 = new QTimer(telgeb);
    zeit1->setObjectName(QStringLiteral("Zeit1"));
    zeit1->setInterval(250);
    zeit2 = new QTimer(telgeb);
    zeit2->setObjectName(QStringLiteral("Zeit2"));
    zeit2->setInterval(50);
}

void TelgebUi::setupHeader(QWidget *telgeb)
{
    auto *anzeige5 = new ui::Picture(telgeb, res::picture(u"telephone"));
    place(anzeige5, 1200, 240, 495, 405);

    const QFont big = ui::font(ui::FontSize::huge, ui::Weight::bold);
    // Date and time start empty; their text is set from outside this struct.
    n5 = new ui::TextDisplay(telgeb, {}, big, displayLook(ui::darkGrey, ui::grey));
    place(n5, 2220, 210, 3120, 555);
    n5b = new ui::TextDisplay(telgeb, {}, big, displayLook(ui::darkGrey, ui::grey));
    place(n5b, 5700, 210, 1470, 555);

    auto *anzeige1 = new ui::Picture(telgeb, res::picture(u"colourband"));
    place(anzeige1, 840, 780, 8085, 105);
    auto *anzeige2 = new ui::Picture(telgeb, res::picture(u"separator"));
    place(anzeige2, 360, 1170, 8805, 60);

    struct Line
    {
        int x, y, width;
    };
    // The second line spans 2520 to 2655 and so reaches 60 twips under the centre panel, which
    // begins at 2595. The panel is created later and therefore lies on top.
    for (const Line line : {Line{360, 1470, 315}, Line{2520, 1470, 135}, Line{6360, 1470, 135},
                            Line{9180, 1440, 135}}) {
        auto *panel = new ui::Panel(telgeb);
        panel->setPicture(res::picture(u"vline"));
        place(panel, line.x, line.y, line.width, 4185);
    }
}

void TelgebUi::setupButtons(QWidget *telgeb)
{
    // Position and size are in the window's coordinates, the label rectangle in the button's: for
    // "City" it runs from 60 to 1155 within a width of 1275.
    struct Button
    {
        const char *caption;
        int x, y, width, height;
        const char16_t *face; // nullptr: gets a copy at start-up
        QColor captionColour;
        QRect label;
    };
    const QColor white = Qt::white;
    const QColor black = Qt::black;
    const std::array<Button, 10> buttons{{
        {"City", 720, 1680, 1275, 495, u"face-yellow", black, {60, 90, 1095, 285}},
        {"Region 50", 720, 2190, 1215, 525, u"face-orange", black, {60, 90, 1155, 285}},
        {"Region 200", 720, 2700, 1215, 525, u"face-red", black, {30, 90, 1155, 285}},
        {"Fern", 720, 3240, 1215, 525, u"face-violet", white, {45, 90, 1155, 285}},
        {"Ausland", 720, 3780, 1215, 525, nullptr, white, {30, 90, 1155, 285}},
        {"Telefonbuch", 720, 4320, 1215, 525, nullptr, white, {0, 90, 1215, 285}},
        {"Notizen", 720, 4830, 1215, 525, nullptr, white, {30, 90, 1155, 285}},
        {"Telefonieren", 6615, 1560, 1275, 495, nullptr, black, {30, 90, 1155, 285}},
        {"Info", 6615, 6210, 1275, 495, u"face-yellow", black, {0, 105, 1155, 285}},
        {"Beenden", 7965, 6210, 1275, 495, u"face-yellow", black, {0, 90, 1155, 285}},
    }};
    // The row in the table fixes the button's number: index 0 becomes t1 with caption label c1 and
    // is reached as button(1). Moving a row would change which handler, lamp and copied face
    // belong to it.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button &b = buttons[i];
        ui::PictureButton::Look look;
        look.captionColour = b.captionColour;
        // This local hides the member function button(n) within the loop.
        auto *button = new ui::PictureButton(telgeb, QString::fromUtf8(b.caption), b.label, look);
        button->setObjectName(QStringLiteral("t%1").arg(i + 1));
        button->label()->setObjectName(QStringLiteral("c%1").arg(i + 1));
        place(button, b.x, b.y, b.width, b.height);
        if (b.face)
            button->setPicture(res::picture(b.face));
        // The seven mode buttons have a lamp, and so a checked state; of the five zone buttons
        // one is chosen.
        button->setCheckable(i < a.size(), i < 5);
        t[i] = button;
    }
}

void TelgebUi::setupLamps(QWidget *telgeb)
{
    a9 = new ui::Picture(telgeb, res::picture(u"lamp-lit"));
    place(a9, 3420, 6630, 150, 150);
    a9->hide();
    // Must exist before the loop below, which gives every lamp this picture; all lamps thus start
    // unlit.
    a8 = new ui::Picture(telgeb, res::picture(u"lamp-unlit"));
    place(a8, 3660, 6630, 150, 150);
    a8->hide();

    // The number names the lamp and decides which member holds it; 8 and 9 belong to the two
    // hidden pictures and must not appear in the table.
    struct LampPlace
    {
        int number, x, y;
        const char *meaning; // what a screen reader says
    };
    const std::array<LampPlace, 11> places{{
        {1, 2100, 1830, "Lampe City"},
        {2, 2100, 2310, "Lampe Region 50"},
        {3, 2100, 2820, "Lampe Region 200"},
        {4, 2100, 3345, "Lampe Fern"},
        {5, 2100, 3900, "Lampe Ausland"},
        {6, 2100, 4440, "Lampe Telefonbuch"},
        {7, 2100, 4950, "Lampe Notizen"},
        {10, 840, 345, "Zierlampe links"},
        {11, 8160, 345, "Zierlampe rechts"},
        {12, 8280, 1680, "Gesprächslampe links"},
        {13, 8580, 1680, "Gesprächslampe rechts"},
    }};
    for (const LampPlace &p : places) {
        auto *lamp = new ui::Lamp(telgeb, a8->picture());
        // a4 is a small panel a little larger than the others; its picture sits top-left too.
        if (p.number == 4)
            place(lamp, p.x, p.y, 195, 165);
        else
            place(lamp, p.x, p.y, 150, 150);
        lamp->setObjectName(QStringLiteral("a%1").arg(p.number));
        lamp->setAccessibleName(QString::fromUtf8(p.meaning));
        // Numbers 10 to 13 have members of their own; the rest go into the array.
        switch (p.number) {
        case 10:
            a10 = lamp;
            break;
        case 11:
            a11 = lamp;
            break;
        case 12:
            a12 = lamp;
            break;
        case 13:
            a13 = lamp;
            break;
        default:
            // Lamp 1 goes to index 0 and lamp 7 to index 6. The access is unchecked, so a new
            // number above 7 needs its own case or it would write past the array.
            a[p.number - 1] = lamp;
        }
    }
}

void TelgebUi::setupCentrePanel(QWidget *telgeb)
{
    bild15 = new ui::Panel(telgeb);
    place(bild15, 2595, 1515, 3735, 4365);

    // The frame pictures lie beneath all views, so they come first.
    auto framePicture = [this](QStringView name, int x, int y, int w, int h) {
        // The position comes in twips but the size does not, so it is converted before place()
        // gets it.
        auto *picture = new ui::Picture(bild15, res::picture(name));
        place(picture, x, y, ui::toTwips(w), ui::toTwips(h));
    };
    framePicture(u"frame-top", 345, 135, 203, 10);
    framePicture(u"frame-bottom", 360, 3630, 203, 11);
    framePicture(u"frame-left", 180, 135, 12, 244);
    framePicture(u"frame-right", 3390, 135, 12, 244);

    // Created from the bottom of the stack to its top.
    liste1 = makeList<QListView>(bild15, QStringLiteral("Liste1"));
    liste1->setAccessibleName(QStringLiteral("Telefonbuch"));
    // Called between the list and the notebook so that the entry panel and the small buttons lie
    // over the list but under the notebook, the countries and the welcome text.
    setupPhoneBookControls();

    const QFont font = ui::font(ui::FontSize::small, ui::Weight::bold);
    notiz0 = new widgets::NotebookView(bild15, font);
    notiz0->setObjectName(QStringLiteral("notiz0"));
    notiz0->setAccessibleName(QStringLiteral("Notizbuch"));
    place(notiz0, 360, 300, 3030, viewHeight);
    // What the editor shows is what the file can hold.
    widgets::keepTo1252(notiz0);

    ausl = makeList<QListWidget>(bild15, QStringLiteral("ausl"));
    ausl->setAccessibleName(QStringLiteral("Länder"));
    ui::keepKeysOnFilledRows(ausl);

    ui::TextField::Look welcomeLook;
    welcomeLook.scrollBar = true;
    welcomeLook.editable = false;
    // Created last and so on top: as long as it is shown it covers the other views.
    notiz2 = new ui::TextField(bild15, QStringLiteral("Willkommen zu WENDRAK!"), font, welcomeLook);
    notiz2->setObjectName(QStringLiteral("notiz2"));
    notiz2->setAccessibleName(QStringLiteral("Willkommen"));
    place(notiz2, 360, 300, 3030, viewHeight);
}

void TelgebUi::setupPhoneBookControls()
{
    bild6 = makeSmallButton(bild15, QStringLiteral("entfernen"), {195, 15, 1065, 270});
    bild6->setObjectName(QStringLiteral("Bild6"));
    bild6->label()->setObjectName(QStringLiteral("Bezeichnung3"));
    bild6->setAccessibleName(QStringLiteral("Gewählten Eintrag entfernen"));
    place(bild6, 360, 3375, 1605, 255);

    bild1 = makeSmallButton(bild15, QStringLiteral("hinzufügen"), {225, 15, 930, 285});
    bild1->setObjectName(QStringLiteral("Bild1"));
    bild1->label()->setObjectName(QStringLiteral("Label3D16"));
    bild1->setAccessibleName(QStringLiteral("Neuen Eintrag hinzufügen"));
    // Begins where the neighbour ends, 360 + 1605 = 1965, and ends at 3390, the right edge of the
    // list.
    place(bild1, 1965, 3375, 1425, 255);

    // Created after the small buttons so that it covers them: it spans 2625 to 3615, and they
    // begin at 3375. With the list shortened to listAboveEntryPanel, 300 + 2370 = 2670, the list's
    // lower edge just disappears under the panel.
    bild3 = new ui::Panel(bild15, ui::grey, true);
    bild3->setObjectName(QStringLiteral("Bild3"));
    place(bild3, 360, 2625, 3030, 990);

    const QFont regular = ui::font(ui::FontSize::small, ui::Weight::regular);
    auto *text5 = new ui::TextDisplay(bild3, QStringLiteral(" Name:"), regular,
                                      displayLook(Qt::black, ui::grey));
    text5->setObjectName(QStringLiteral("Text5"));
    place(text5, 75, 135, 585, 225);
    auto *text6 = new ui::TextDisplay(bild3, QStringLiteral("Tel:"), regular,
                                      displayLook(Qt::black, ui::grey));
    text6->setObjectName(QStringLiteral("Text6"));
    place(text6, 105, 405, 555, 225);
    // Same order as tn: index 0 is the name, index 1 the number. The loop pairs caption and field
    // by this index.
    const std::array<ui::TextDisplay *, 2> captions{text5, text6};
    for (int i = 0; i < 2; ++i) {
        auto *field = new QLineEdit(bild3);
        field->setFont(regular);
        field->setFrame(true);
        field->setObjectName(QStringLiteral("tn%1").arg(i));
        field->setAccessibleName(i == 0 ? QStringLiteral("Name") : QStringLiteral("Tel"));
        place(field, 690, i == 0 ? 75 : 375, 2070, 285);
        widgets::keepTo1252(field);
        // The buddy ties the caption to its field, which is how a screen reader learns that they
        // belong together.
        captions.at(std::size_t(i))->setBuddy(field);
        tn[i] = field;
    }

    tweg = makeSmallButton(bild3, QStringLiteral("entfernen"), {195, 15, 1065, 270});
    tweg->setObjectName(QStringLiteral("tweg"));
    tweg->label()->setObjectName(QStringLiteral("Bezeichnung2"));
    tweg->setAccessibleName(QStringLiteral("Gewählten Listeneintrag entfernen"));
    place(tweg, 0, 720, 1590, 255);
    thinzu = makeSmallButton(bild3, QStringLiteral("hinzufügen"), {240, 15, 930, 285});
    thinzu->setObjectName(QStringLiteral("thinzu"));
    thinzu->label()->setObjectName(QStringLiteral("Bezeichnung4"));
    thinzu->setAccessibleName(QStringLiteral("Name und Nummer hinzufügen"));
    place(thinzu, 1590, 720, 1410, 255);
}

void TelgebUi::setupDisplayColumn(QWidget *telgeb)
{
    bild19 = new ui::DisplayBox(telgeb);
    bild19->setObjectName(QStringLiteral("Bild19"));
    place(bild19, 6615, 2175, 2310, 795);
    bild17 = new ui::DisplayBox(telgeb);
    bild17->setObjectName(QStringLiteral("Bild17"));
    place(bild17, 6615, 3360, 2355, 810);
    bild18 = new ui::DisplayBox(telgeb);
    bild18->setObjectName(QStringLiteral("Bild18"));
    place(bild18, 6615, 4560, 2295, 810);
    // Only this box gets its strips here; the other two receive copies in copySharedPictures.
    bild19->h1()->setPicture(res::picture(u"strip-top"));
    bild19->h2()->setPicture(res::picture(u"strip-right"));
    bild19->h3()->setPicture(res::picture(u"strip-bottom"));
    bild19->h4()->setPicture(res::picture(u"strip-left"));

    // Bild19: the number display, and over it the unit bar while a call runs.
    auto *bild2 = new ui::Panel(bild19, Qt::white, true);
    // Needs no member, since only the text display inside it is changed later.
    place(bild2, 165, 135, 1935, 480);
    ui::TextDisplay::Look numberLook = displayLook(Qt::black, Qt::white);
    numberLook.alignment = Qt::AlignCenter;
    n2 = new ui::TextDisplay(bild2, {}, ui::font(ui::FontSize::medium, ui::Weight::bold),
                             numberLook);
    n2->setObjectName(QStringLiteral("n2"));
    n2->setAccessibleName(QStringLiteral("Nummer"));
    place(n2, 30, 90, 1845, 330);

    // Has the same rectangle as the number's panel and is created after it, so showing it covers
    // the number and hiding it brings the number back, with n2 left untouched.
    rahm = new ui::Panel(bild19, QColor(0xFF, 0x00, 0x00), true);
    rahm->setObjectName(QStringLiteral("rahm"));
    place(rahm, 165, 135, 1935, 480);
    rahm->hide();
    ui::renewAccessibleWhenShown(rahm);
    balken = new QLabel(rahm);
    balken->setObjectName(QStringLiteral("balken"));
    ui::fillBackground(balken, Qt::white);
    // At width 0 none of the white shows and the frame is all red. The height of 495 is more than
    // the frame's 480, so the bar leaves no red below it.
    place(balken, 0, 0, 0, 495);
    ui::TextDisplay::Look countdownLook;
    countdownLook.transparent = true;
    aseku = new ui::TextDisplay(rahm, {}, ui::font(ui::FontSize::medium, ui::Weight::regular),
                                countdownLook);
    aseku->setObjectName(QStringLiteral("aseku"));
    aseku->setIndent(0); // the text starts at the label's left edge
    // Named, so a new second is not announced; a screen reader reads it when it comes to it.
    aseku->setAccessibleName(QStringLiteral("Restzeit der Einheit"));
    // Width 0 keeps it invisible until it is given the width of its text; a new text alone does
    // not widen it.
    place(aseku, 930, 105, 0, 240);

    const QFont font = telgeb->font();
    auto *n6 = new ui::TextDisplay(telgeb, QStringLiteral("Gebühren aktuell:"), font,
                                   displayLook(ui::darkGrey, ui::grey));
    n6->setObjectName(QStringLiteral("n6"));
    place(n6, 6615, 3060, 2130, 270);

    n3 = new ui::TextDisplay(bild17, {}, ui::font(ui::FontSize::large, ui::Weight::bold),
                             amountLook());
    n3->setObjectName(QStringLiteral("n3"));
    n3->setAccessibleName(QStringLiteral("Gebühren aktuell"));
    place(n3, 180, 120, 1935, 480);
    n6->setBuddy(n3);

    auto *n7 = new ui::TextDisplay(telgeb, QStringLiteral("Gebühren seit   "), font,
                                   displayLook(ui::darkGrey, ui::grey));
    n7->setObjectName(QStringLiteral("n7"));
    place(n7, 6615, 4230, 2460, 240);
    // Lies over the right part of n7, which reaches to 9075 while this begins at 7950. It must
    // therefore be created after n7, whose text leaves that part free.
    mona = new ui::TextDisplay(telgeb, {}, font, displayLook(ui::darkGrey, ui::grey));
    mona->setObjectName(QStringLiteral("mona"));
    mona->setAccessibleName(QStringLiteral("Erster Tag des Abrechnungsmonats"));
    place(mona, 7950, 4230, 1185, 240);

    n4 = new ui::TextDisplay(bild18, {}, ui::font(ui::FontSize::large, ui::Weight::regular),
                             amountLook());
    n4->setObjectName(QStringLiteral("n4"));
    n4->setAccessibleName(QStringLiteral("Gebühren seit"));
    place(n4, 180, 120, 1935, 480);
    // The line above reads "Gebühren seit 1.12. 26": both parts label the amount.
    n7->setBuddy(n4);
    mona->setBuddy(n4);
}

void TelgebUi::setupFooter(QWidget *telgeb)
{
    auto *anzeige8 = new ui::Picture(telgeb, res::picture(u"separator"));
    // Sits right at the lower edge of the centre panel: 1515 + 4365 = 5880.
    place(anzeige8, 360, 5880, 8805, 60);
    anzeige3 = new ui::Picture(telgeb, res::picture(u"logo"));
    anzeige3->setObjectName(QStringLiteral("Anzeige3"));
    anzeige3->setAccessibleName(QStringLiteral("Logo"));
    place(anzeige3, 930, 6060, 900, 690);
}

ui::PictureButton *TelgebUi::buttonOf(const ui::Lamp *lamp) const
{
    // Compares pointers and never dereferences the lamp. Lamps and mode buttons share their index,
    // so the lamp a3, at index 2, gives t3. For a10 to a13, which are not in the array, the search
    // reaches the end.
    const auto at = std::find(a.begin(), a.end(), lamp);
    return at == a.end() ? nullptr : t.at(std::size_t(at - a.begin()));
}

void TelgebUi::copySharedPictures()
{
    // Requires the strips set in setupDisplayColumn and the faces set in setupButtons: copied
    // earlier, the pictures would be empty.
    bild17->copyStripsOf(*bild19);
    bild18->copyStripsOf(*bild19);
    // Button 8 takes the yellow face of button 1, and buttons 5 to 7 take the violet one of button
    // 4. A new face for 1 or 4 thus changes these as well.
    button(8)->setPicture(button(1)->picture());
    for (int i : {5, 6, 7})
        button(i)->setPicture(button(4)->picture());
    // Which grey fills the window can take over depends on the faces, all in place now.
    leaveGreyToWindow(bild15->parentWidget());
}
