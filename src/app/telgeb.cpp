#include "app/telgeb.h"

#include "app/clock.h"
#include "app/dialogs.h"
#include "book/notebook.h"
#include "call/calllog.h"
#include "format/regional.h"
#include "info/infowindow.h"
#include "res/pictures.h"
#include "store/monthaccount.h"
#include "tariff/unitlength.h"
#include "ui/displaybox.h"
#include "ui/fonts.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "ui/twips.h"
#include "ui/windowplacement.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>

using ui::place;
using ui::toTwips;

namespace {

const QColor grey(0xC0, 0xC0, 0xC0);
const QColor darkGrey(0x40, 0x40, 0x40);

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

QListWidget *makeList(QWidget *parent)
{
    auto *list = new QListWidget(parent);
    list->setFont(ui::font(ui::FontSize::small, ui::Weight::bold));
    list->setFrameStyle(QFrame::Box | QFrame::Plain);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setUniformItemSizes(true);
    QPalette p = list->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Window, Qt::white);
    list->setPalette(p);
    list->setAutoFillBackground(true);
    return list;
}

ui::PictureButton *makeSmallButton(QWidget *parent, const QString &caption, QRect label)
{
    ui::PictureButton::Look look;
    look.background = QColor(0xE0, 0xE0, 0xE0);
    look.border = true;
    return new ui::PictureButton(parent, caption, label, look);
}

// The files and the phone book keep the same number of entries.
static_assert(book::PhoneBook::capacity == store::DataFiles::maxEntries);

} // namespace

Telgeb::Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory, QWidget *parent)
    : QWidget(parent), clock_(clock), dialogs_(dialogs), files_(dataDirectory)
{
    setWindowTitle(QStringLiteral("Wendrak"));
    setWindowIcon(res::programIcon());
    setObjectName(QStringLiteral("telgeb"));
    QPalette p = palette();
    p.setColor(QPalette::Window, grey);
    setPalette(p);
    setAutoFillBackground(true);
    setFont(ui::font(ui::FontSize::small, ui::Weight::bold));

    buildHeader();
    buildCentrePanel();
    buildDisplayColumn();
    buildButtons();
    buildLamps();
    buildFooter();
    ui::placeCentredWhenShown(this, outerWidth, outerHeight);

    zeit1_.setInterval(250);
    zeit2_.setInterval(50);
    connect(&zeit1_, &QTimer::timeout, this, &Telgeb::clockTick);
    connect(&zeit2_, &QTimer::timeout, this, &Telgeb::meterTick);
    zeit1_.start();

    startUp(files_.load());
}

Telgeb::~Telgeb()
{
    if (info_)
        delete info_.data();
}

void Telgeb::buildHeader()
{
    auto *anzeige5 = new ui::Picture(this, res::picture(u"telephone"));
    place(anzeige5, 1200, 240, 495, 405);

    const QFont big = ui::font(ui::FontSize::huge, ui::Weight::bold);
    n5_ = new ui::TextDisplay(this, {}, big, displayLook(darkGrey, grey));
    place(n5_, 2220, 210, 3120, 555);
    n5b_ = new ui::TextDisplay(this, {}, big, displayLook(darkGrey, grey));
    place(n5b_, 5700, 210, 1470, 555);

    auto *anzeige1 = new ui::Picture(this, res::picture(u"colourband"));
    place(anzeige1, 840, 780, 8085, 105);
    auto *anzeige2 = new ui::Picture(this, res::picture(u"separator"));
    place(anzeige2, 360, 1170, 8805, 60);

    struct Line
    {
        int x, y, width;
    };
    for (const Line line : {Line{360, 1470, 315}, Line{2520, 1470, 135}, Line{6360, 1470, 135},
                            Line{9180, 1440, 135}}) {
        auto *panel = new ui::Panel(this);
        panel->setPicture(res::picture(u"vline"));
        place(panel, line.x, line.y, line.width, 4185);
    }
}

void Telgeb::buildButtons()
{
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
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Button &b = buttons[i];
        ui::PictureButton::Look look;
        look.captionColour = b.captionColour;
        auto *button = new ui::PictureButton(this, QString::fromUtf8(b.caption), b.label, look);
        button->setObjectName(QStringLiteral("t%1").arg(i + 1));
        button->label()->setObjectName(QStringLiteral("c%1").arg(i + 1));
        place(button, b.x, b.y, b.width, b.height);
        if (b.face)
            button->setPicture(res::picture(b.face));
        t_[i] = button;
    }
    for (int n = 1; n <= 4; ++n)
        connect(t(n)->label(), &ui::CaptionLabel::clicked, this,
                [this, n] { zoneButtonPressed(n); });
    connect(t(5)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::auslandPressed);
    connect(t(6)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::telefonbuchPressed);
    connect(t(7)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::notizenPressed);
    connect(t(8)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::callButtonPressed);
    connect(t(9)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::infozeigen);
    connect(t(10)->label(), &ui::CaptionLabel::clicked, this, &Telgeb::beenden);
}

void Telgeb::buildLamps()
{
    a9_ = new ui::Picture(this, res::picture(u"lamp-lit"));
    place(a9_, 3420, 6630, 150, 150);
    a9_->hide();
    a8_ = new ui::Picture(this, res::picture(u"lamp-unlit"));
    place(a8_, 3660, 6630, 150, 150);
    a8_->hide();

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
        auto *lamp = new ui::Lamp(this, a8_->picture());
        lamp->setAccessibleDescription(QStringLiteral("aus"));
        // a4 is a small panel a little larger than the others; its picture sits top-left too.
        if (p.number == 4)
            place(lamp, p.x, p.y, 195, 165);
        else
            place(lamp, p.x, p.y, 150, 150);
        lamp->setObjectName(QStringLiteral("a%1").arg(p.number));
        lamp->setAccessibleName(QString::fromUtf8(p.meaning));
        a_[p.number - 1] = lamp;
    }
}

void Telgeb::buildCentrePanel()
{
    bild15_ = new ui::Panel(this);
    place(bild15_, 2595, 1515, 3735, 4365);

    // The frame pictures lie beneath all views, so they come first.
    auto framePicture = [this](QStringView name, int x, int y, int w, int h) {
        auto *picture = new ui::Picture(bild15_, res::picture(name));
        place(picture, x, y, toTwips(w), toTwips(h));
    };
    framePicture(u"frame-top", 345, 135, 203, 10);
    framePicture(u"frame-bottom", 360, 3630, 203, 11);
    framePicture(u"frame-left", 180, 135, 12, 244);
    framePicture(u"frame-right", 3390, 135, 12, 244);

    // Created from the bottom of the stack to its top.
    liste1_ = makeList(bild15_);
    liste1_->setObjectName(QStringLiteral("Liste1"));
    place(liste1_, 360, 300, 3030, 3345);
    connect(liste1_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { bookRowClicked(liste1_->row(item)); });

    buildPhoneBookControls();

    const QFont font = ui::font(ui::FontSize::small, ui::Weight::bold);
    ui::TextField::Look notebookLook;
    notebookLook.scrollBar = true;
    notiz0_ = new ui::TextField(bild15_, QStringLiteral("notiz"), font, notebookLook);
    notiz0_->setObjectName(QStringLiteral("notiz0"));
    place(notiz0_, 360, 300, 3030, 3345);

    ausl_ = makeList(bild15_);
    ausl_->setObjectName(QStringLiteral("ausl"));
    place(ausl_, 360, 300, 3030, 3345);
    connect(ausl_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { countryChosen(ausl_->row(item)); });

    ui::TextField::Look welcomeLook;
    welcomeLook.scrollBar = true;
    welcomeLook.editable = false;
    notiz2_ =
        new ui::TextField(bild15_, QStringLiteral("Willkommen zu WENDRAK!"), font, welcomeLook);
    notiz2_->setObjectName(QStringLiteral("notiz2"));
    place(notiz2_, 360, 300, 3030, 3345);
}

void Telgeb::buildPhoneBookControls()
{
    bild6_ = makeSmallButton(bild15_, QStringLiteral("entfernen"), {195, 15, 1065, 270});
    bild6_->setObjectName(QStringLiteral("Bild6"));
    bild6_->label()->setObjectName(QStringLiteral("Bezeichnung3"));
    place(bild6_, 360, 3375, 1605, 255);

    bild1_ = makeSmallButton(bild15_, QStringLiteral("hinzufügen"), {225, 15, 930, 285});
    bild1_->setObjectName(QStringLiteral("Bild1"));
    bild1_->label()->setObjectName(QStringLiteral("Label3D16"));
    place(bild1_, 1965, 3375, 1425, 255);

    bild3_ = new ui::Panel(bild15_, grey, true);
    bild3_->setObjectName(QStringLiteral("Bild3"));
    place(bild3_, 360, 2625, 3030, 990);

    const QFont regular = ui::font(ui::FontSize::small, ui::Weight::regular);
    auto *text5 = new ui::TextDisplay(bild3_, QStringLiteral(" Name:"), regular,
                                      displayLook(Qt::black, grey));
    place(text5, 75, 135, 585, 225);
    auto *text6 =
        new ui::TextDisplay(bild3_, QStringLiteral("Tel:"), regular, displayLook(Qt::black, grey));
    place(text6, 105, 405, 555, 225);
    for (int i = 0; i < 2; ++i) {
        auto *field = new QLineEdit(bild3_);
        field->setFont(regular);
        field->setFrame(true);
        field->setObjectName(QStringLiteral("tn%1").arg(i));
        field->setAccessibleName(i == 0 ? QStringLiteral("Name") : QStringLiteral("Tel"));
        place(field, 690, i == 0 ? 75 : 375, 2070, 285);
        tn_[i] = field;
    }
    QWidget::setTabOrder(tn_[0], tn_[1]);

    tweg_ = makeSmallButton(bild3_, QStringLiteral("entfernen"), {195, 15, 1065, 270});
    tweg_->label()->setObjectName(QStringLiteral("Bezeichnung2"));
    place(tweg_, 0, 720, 1590, 255);
    thinzu_ = makeSmallButton(bild3_, QStringLiteral("hinzufügen"), {240, 15, 930, 285});
    thinzu_->label()->setObjectName(QStringLiteral("Bezeichnung4"));
    place(thinzu_, 1590, 720, 1410, 255);

    connect(bild1_->label(), &ui::CaptionLabel::clicked, this, &Telgeb::openEntryPanel);
    connect(bild6_->label(), &ui::CaptionLabel::clicked, this, &Telgeb::removeEntry);
    connect(tweg_->label(), &ui::CaptionLabel::clicked, this, &Telgeb::removeEntry);
    connect(thinzu_->label(), &ui::CaptionLabel::clicked, this, &Telgeb::storeEntry);
}

void Telgeb::buildDisplayColumn()
{
    for (auto &box : boxes_)
        box = new ui::DisplayBox(this);
    place(boxes_[0], 6615, 2175, 2310, 795);
    place(boxes_[1], 6615, 3360, 2355, 810);
    place(boxes_[2], 6615, 4560, 2295, 810);
    boxes_[0]->h1()->setPicture(res::picture(u"strip-top"));
    boxes_[0]->h2()->setPicture(res::picture(u"strip-right"));
    boxes_[0]->h3()->setPicture(res::picture(u"strip-bottom"));
    boxes_[0]->h4()->setPicture(res::picture(u"strip-left"));

    // Bild19: the number display, and over it the unit bar while a call runs.
    auto *bild2 = new ui::Panel(boxes_[0], Qt::white, true);
    place(bild2, 165, 135, 1935, 480);
    ui::TextDisplay::Look numberLook = displayLook(Qt::black, Qt::white);
    numberLook.alignment = Qt::AlignCenter;
    n2_ = new ui::TextDisplay(bild2, {}, ui::font(ui::FontSize::medium, ui::Weight::bold),
                              numberLook);
    n2_->setObjectName(QStringLiteral("n2"));
    place(n2_, 30, 90, 1845, 330);

    rahm_ = new ui::Panel(boxes_[0], QColor(0xFF, 0x00, 0x00), true);
    rahm_->setObjectName(QStringLiteral("rahm"));
    place(rahm_, 165, 135, 1935, 480);
    rahm_->hide();
    balken_ = new QLabel(rahm_);
    balken_->setObjectName(QStringLiteral("balken"));
    balken_->setAutoFillBackground(true);
    QPalette barPalette = balken_->palette();
    barPalette.setColor(QPalette::Window, Qt::white);
    balken_->setPalette(barPalette);
    place(balken_, 0, 0, 0, 495);
    aseku_ = new QLabel(rahm_);
    aseku_->setObjectName(QStringLiteral("aseku"));
    aseku_->setFont(ui::font(ui::FontSize::medium, ui::Weight::regular));
    aseku_->setAttribute(Qt::WA_TranslucentBackground);
    aseku_->setTextFormat(Qt::PlainText);
    place(aseku_, 930, 105, 0, 240);

    auto *n6 = new ui::TextDisplay(this, QStringLiteral("Gebühren aktuell:"), font(),
                                   displayLook(darkGrey, grey));
    place(n6, 6615, 3060, 2130, 270);

    n3_ = new ui::TextDisplay(boxes_[1], {}, ui::font(ui::FontSize::large, ui::Weight::bold),
                              amountLook());
    n3_->setObjectName(QStringLiteral("n3"));
    place(n3_, 180, 120, 1935, 480);

    auto *n7 = new ui::TextDisplay(this, QStringLiteral("Gebühren seit   "), font(),
                                   displayLook(darkGrey, grey));
    place(n7, 6615, 4230, 2460, 240);
    mona_ = new ui::TextDisplay(this, {}, font(), displayLook(darkGrey, grey));
    mona_->setObjectName(QStringLiteral("mona"));
    place(mona_, 7950, 4230, 1185, 240);

    n4_ = new ui::TextDisplay(boxes_[2], {}, ui::font(ui::FontSize::large, ui::Weight::regular),
                              amountLook());
    n4_->setObjectName(QStringLiteral("n4"));
    place(n4_, 180, 120, 1935, 480);
}

void Telgeb::buildFooter()
{
    auto *anzeige8 = new ui::Picture(this, res::picture(u"separator"));
    place(anzeige8, 360, 5880, 8805, 60);
    anzeige3_ = new ui::Picture(this, res::picture(u"logo"));
    anzeige3_->setObjectName(QStringLiteral("Anzeige3"));
    anzeige3_->setAccessibleName(QStringLiteral("Logo"));
    place(anzeige3_, 930, 6060, 900, 690);
    connect(anzeige3_, &ui::Picture::clicked, this, &Telgeb::logoClicked);
}

void Telgeb::copySharedPictures()
{
    boxes_[1]->copyStripsOf(*boxes_[0]);
    boxes_[2]->copyStripsOf(*boxes_[0]);
    t(8)->setPicture(t(1)->picture());
    for (int i : {5, 6, 7})
        t(i)->setPicture(t(4)->picture());
}

void Telgeb::startUp(const store::StoredData &stored)
{
    preis_ = 0.12;
    copySharedPictures();
    lampean(a(1));
    zone_ = 1;
    kosten_ = 0.0;
    n3_->setText(format::amountText(kosten_, QLocale()));
    notiztext_ = stored.notiztext;
    monat_ = stored.monat;
    monatgeb_ = stored.monatgeb;
    n4_->setText(format::amountText(monatgeb_, QLocale()));
    buch_ = book::PhoneBook(stored.buchnamen, stored.buchnummern);
    liste1_->addItems(book::sortedNames(buch_.buchnamen()));

    ui::setTwipsHeight(ausl_, 3345);
    ausl_->hide();
    ui::setTwipsHeight(notiz2_, 3345);
    lampeaus(a(12));
    lampean(a(13));
    placeOnScreen();
    bild1_->hide();
    bild6_->hide();
    bild3_->hide();
    ui::setTwipsHeight(liste1_, 3345);
    ui::setTwipsHeight(notiz0_, 3345);

    // The stored text and its preparation go into the editor in one step.
    setNotebookText(notebook::toEditorText(notebook::prepared(notiztext_)));
    notiz0_->setFocus();

    ausl_->addItems(laender_.names());

    // A unit length above zero before the first clock tick, so a call can always be metered.
    sek_ = tariff::sekFuer(clock_.now(), zone_);

    notiz2_->show();
}

QStringList Telgeb::rowTexts() const
{
    QStringList rows;
    rows.reserve(liste1_->count());
    for (int i = 0; i < liste1_->count(); ++i)
        rows << liste1_->item(i)->text();
    return rows;
}

void Telgeb::setNotebookText(const QString &text)
{
    // Laying out a large notebook takes long, and the welcome text covers it after start-up:
    // such a notebook goes into its editor right after the first frame, or sooner if needed.
    constexpr qsizetype largeNotebook = 100'000;
    if (text.size() < largeNotebook) {
        notiz0_->setPlainText(text);
        notiz0_->moveCursor(QTextCursor::End);
        return;
    }
    pendingNotebook_ = text;
    notiz0_->clear();
    notiz0_->installEventFilter(this);
    notiz0_->viewport()->installEventFilter(this);
}

ui::TextField *Telgeb::notebookEditor()
{
    if (pendingNotebook_) {
        notiz0_->setPlainText(*pendingNotebook_);
        notiz0_->moveCursor(QTextCursor::End);
        pendingNotebook_.reset();
        notiz0_->removeEventFilter(this);
        notiz0_->viewport()->removeEventFilter(this);
    }
    return notiz0_;
}

bool Telgeb::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::DragEnter:
        // Nothing reaches the notebook before its text does.
        notebookEditor();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void Telgeb::placeOnScreen()
{
    ui::placeCentred(this, outerWidth, outerHeight);
}

void Telgeb::lampean(ui::Lamp *lamp)
{
    lamp->copyPictureOf(*a9_);
    lamp->setAccessibleDescription(QStringLiteral("an"));
}

void Telgeb::lampeaus(ui::Lamp *lamp)
{
    lamp->copyPictureOf(*a8_);
    lamp->setAccessibleDescription(QStringLiteral("aus"));
}

void Telgeb::lightOnly(int lit, std::initializer_list<int> darkened)
{
    lampean(a(lit));
    for (int i : darkened)
        lampeaus(a(i));
}

void Telgeb::zoneButtonPressed(int n)
{
    if (gespraech_ == 1)
        return;
    notiz2_->hide();
    lampean(a(n));
    for (int i = 1; i <= 5; ++i)
        if (i != n)
            lampeaus(a(i));
    zone_ = n;
}

void Telgeb::auslandPressed()
{
    ausl_->show();
    notiz2_->hide();
    ui::setTwipsHeight(liste1_, 3345);
    lightOnly(5, {2, 3, 4, 1, 6, 7});
    zone_ = 5;
    bild1_->hide();
    bild6_->hide();
}

void Telgeb::telefonbuchPressed()
{
    notiz2_->hide();
    lampean(a(6));
    ausl_->hide();
    for (int i : {2, 3, 4, 5, 1, 7})
        lampeaus(a(i));
    tweg_->show();
    thinzu_->show();
    bild1_->show();
    bild6_->show();
    notiz0_->hide();
}

void Telgeb::notizenPressed()
{
    notebookEditor();
    lightOnly(7, {2, 3, 4, 5, 6, 1});
    bild1_->hide();
    bild6_->hide();
    notiz2_->hide();
    notiz0_->show();
    ausl_->hide();
    notiz0_->setFocus();
    ui::setTwipsHeight(liste1_, 3345);
}

void Telgeb::showNotebookWithCaretAtEnd()
{
    notiz0_->setFocus();
    notiz0_->moveCursor(QTextCursor::End);
}

void Telgeb::appendToNotebook(const QString &text)
{
    QTextCursor cursor(notiz0_->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    showNotebookWithCaretAtEnd();
}

void Telgeb::callButtonPressed()
{
    notebookEditor();
    lampean(a(7));
    lampeaus(a(6));
    notiz2_->hide();
    notiz0_->show();
    ausl_->hide();
    ui::setTwipsHeight(liste1_, 3345);
    showNotebookWithCaretAtEnd();

    if (gespraech_ == 0) {
        t(8)->setCaption(QStringLiteral("Auflegen"));
        gespraech_ = 1;
        zeit2_.start();
        meter_.start(clock_.monotonicMs());
        beginn_ = clock_.now();
        kosten_ = preis_;
        monatgeb_ += kosten_;
        rahm_->show();
        appendToNotebook(calllog::startLine(beginn_, QLocale()) + u'\n');
    } else {
        endCall();
    }
    showNotebookWithCaretAtEnd();
}

void Telgeb::endCall()
{
    t(8)->setCaption(QStringLiteral("Telefonieren"));
    rahm_->hide();
    appendToNotebook(calllog::endLine(clock_.now(), kosten_, QLocale()) + u"\n\n");
    gespraech_ = 0;
    zeit2_.stop();
    meter_.stop();
}

void Telgeb::logoClicked()
{
    notiz2_->show();
}

void Telgeb::countryChosen(int row)
{
    const countries::Land &land = laender_.row(row + 1);
    n2_->setText(land.vorwahl);
    sek_ = countries::selectedSek(land, clock_.now());
}

void Telgeb::bookRowClicked(int row)
{
    const QListWidgetItem *item = liste1_->item(row);
    if (!item)
        return;
    if (const auto nummer = buch_.lookup(item->text()))
        n2_->setText(*nummer);
}

void Telgeb::openEntryPanel()
{
    ui::setTwipsHeight(liste1_, 2370);
    bild3_->show();
    tn_[0]->setFocus();
}

void Telgeb::storeEntry()
{
    if (buch_.isFull()) {
        dialogs_.inform(this, QStringLiteral("Das Telefonbuch ist voll (%1 Einträge). Bitte "
                                             "entfernen Sie zuerst einen Eintrag.")
                                  .arg(book::PhoneBook::capacity));
        return;
    }
    bild3_->hide();
    ui::setTwipsHeight(liste1_, 3150);
    const QString name = tn_[0]->text();
    buch_.add(name, tn_[1]->text());
    liste1_->insertItem(int(book::sortedPosition(rowTexts(), name)), name);
}

void Telgeb::removeEntry()
{
    QListWidgetItem *item = liste1_->currentItem();
    if (!item || !item->isSelected())
        return;
    const QString name = item->text();
    delete liste1_->takeItem(liste1_->row(item));
    buch_.remove(name);
    liste1_->clearSelection();
    liste1_->setCurrentItem(nullptr);
}

void Telgeb::clockTick()
{
    const QDateTime now = clock_.now();
    mona_->setText(store::sinceDateText(monat_, now.date()));
    n5_->setText(format::dateDisplay(now.date()));
    n5b_->setText(format::timeDisplay(now.time(), QLocale()));
    if (gespraech_ == 1) {
        if (a(12)->showsPictureOf(*a9_)) {
            lampeaus(a(12));
            lampean(a(13));
        } else if (a(12)->showsPictureOf(*a8_)) {
            lampean(a(12));
            lampeaus(a(13));
        }
    }
    if (zone_ >= 1 && zone_ <= 4)
        sek_ = tariff::sekFuer(now, zone_);
    store::monthCheck(monat_, monatgeb_, now.date());
}

void Telgeb::meterTick()
{
    const int units = meter_.tick(clock_.monotonicMs(), sek_);
    tariff::charge(kosten_, monatgeb_, preis_, units);
    if (meter_.countedSecond() || units > 0) {
        aseku_->setText(tariff::countdownText(sek_, meter_.zaehler()));
        aseku_->adjustSize();
        aseku_->resize(aseku_->width(), ui::tw(240));
        balken_->resize(ui::tw(tariff::barWidthTwips(sek_, meter_.zaehler())), balken_->height());
    }
    showAmounts();
}

void Telgeb::showAmounts()
{
    n3_->setText(format::amountText(kosten_, QLocale()));
    n4_->setText(format::amountText(monatgeb_, QLocale()));
}

void Telgeb::infozeigen()
{
    if (!info_) {
        info_ = new info::InfoWindow;
        connect(info_, &info::InfoWindow::returnToMain, this, [this] {
            show();
            raise();
            activateWindow();
        });
        info_->show();
    } else {
        info_->show();
        info_->raise();
        info_->activateWindow();
    }
}

store::StoredData Telgeb::dataToStore() const
{
    store::StoredData data;
    data.notiztext = notiztext_;
    data.buchletzt = buch_.buchletzt();
    data.monat = monat_;
    data.monatgeb = monatgeb_;
    data.buchnamen = buch_.buchnamen();
    data.buchnummern = buch_.buchnummern();
    return data;
}

bool Telgeb::saveAll()
{
    notiztext_ = notebook::toStoredText(notebookEditor()->toPlainText());
    const store::StoredData data = dataToStore();
    QList<store::SaveFailure> failures = files_.save(data);
    while (!failures.isEmpty()) {
        QStringList lines{QStringLiteral("Nicht alle Daten konnten gespeichert werden:")};
        QStringList names;
        for (const store::SaveFailure &failure : failures) {
            lines << QStringLiteral("%1: %2").arg(failure.fileName, failure.reason);
            names << failure.fileName;
        }
        lines << QStringLiteral("Erneut versuchen oder ohne diese Dateien beenden?");
        if (dialogs_.saveFailed(this, lines.join(u'\n')) == Dialogs::SaveChoice::discard)
            return false;
        failures = files_.save(data, names);
    }
    return true;
}

void Telgeb::beenden()
{
    if (ended_)
        return;
    ended_ = true;
    // A running call is ended first, so its cost is logged like every other call's.
    if (gespraech_ == 1)
        endCall();
    saveAll();
    zeit1_.stop();
    zeit2_.stop();
    if (info_)
        info_->close();
    emit finished();
    close();
}

void Telgeb::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    // The first frame is out: now the waiting notebook can take its time.
    if (pendingNotebook_)
        QTimer::singleShot(0, this, &Telgeb::notebookEditor);
}

void Telgeb::closeEvent(QCloseEvent *event)
{
    beenden();
    event->accept();
}
