/*
 * Drives a two-page information window from outside: simulated clicks and keys page and close it,
 * and its child widgets, found by object name, are compared with tables of places, looks and
 * texts. init() opens a window before each data row and cleanup() deletes what is left of it, so
 * neither a turned page nor typed text reaches the next case. The window deletes itself once
 * closed, but only when the deferred delete is delivered, so tests that close it deliver that
 * event before they look at the guarded pointer. Wrapped lines are measured after turning to the
 * second page, when both pages have been shown.
 */
#include "info/infowindow.h"
#include "info/linefit.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTest>
#include <QTextBlock>

using namespace Qt::StringLiterals;

namespace {

// Background expected of the window and of its text fields alike. The fields have no frame, so
// with the same colour their texts seem to stand on the page itself.
const QColor grey(0xC0, 0xC0, 0xC0);

// The controls, by the names of the window design.
ui::Panel *pageOf(const info::InfoWindow &window, int n)
{
    // Any number but 1 gives the second page. The search goes by object name and also finds a page
    // that is hidden.
    return window.findChild<ui::Panel *>(n == 1 ? u"b1"_s : u"b2"_s);
}

// The two buttons follow no common naming pattern, so the page number is mapped to the names here,
// once for all tests.
ui::PictureButton *weiterOf(const info::InfoWindow &window, int n)
{
    return window.findChild<ui::PictureButton *>(n == 1 ? u"Bild5"_s : u"t2"_s);
}

// Searches both pages, so finding a field does not tell which page it is on; listedField() checks
// the parent for that. An unknown name gives null.
ui::TextField *fieldOf(const info::InfoWindow &window, QStringView name)
{
    return window.findChild<ui::TextField *>(name.toString());
}

// A shown window, as the main window opens it.
QPointer<info::InfoWindow> openWindow()
{
    // No parent and no owner: the window goes when it is closed, or when a test deletes it. The
    // guarded pointer handed back turns null in either case.
    auto *window = new info::InfoWindow;
    window->show();
    // Lets the events that showing has posted arrive, so that tests meet the window in its final
    // size and place.
    QCoreApplication::processEvents();
    return window;
}

// The page is the one whose button is pressed, not the one to go to: 1 turns to the second page, 2
// closes the window. The click goes to the caption label, as the button's face around it does not
// react.
void pressWeiter(info::InfoWindow &window, int page)
{
    QTest::mouseClick(weiterOf(window, page)->label(), Qt::LeftButton);
}

// Closing only posts the deletion, which waits for a return to the event loop. Sending the
// deferred deletes by type, with null standing for all receivers, carries them out here, so a
// guarded pointer can be tested on the next line.
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The lines a text field shows, as the field wrapped them.
QStringList shownLines(const ui::TextField &field)
{
    QStringList lines;
    // A block is a paragraph, which wrapping can split into several lines. Text20 has one line
    // break, hence two blocks, yet it shows three lines.
    for (QTextBlock block = field.document()->begin(); block.isValid(); block = block.next()) {
        // The result is dropped: the call is made because it lays the block out. Qt does this
        // lazily, and a block not yet laid out would report no lines.
        field.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i)
            lines << block.text().mid(layout->lineAt(i).textStart(),
                                      layout->lineAt(i).textLength());
    }
    return lines;
}

// The last line of each text field stands inside the field and no line is wider than it.
void checkNoTextOverflows(const info::InfoWindow &window)
{
    // Takes in the fields of both pages, hidden ones too. A failed check leaves only this helper;
    // the failure is still recorded for the test that called it.
    for (const ui::TextField *field : window.findChildren<ui::TextField *>()) {
        const QFontMetrics metrics(field->font());
        const qreal margin = field->document()->documentMargin();
        const QStringList lines = shownLines(*field);
        // Names the field and shows its wrapped lines, parted by bars, in a failure message. It is
        // held in a variable because the checks take a plain pointer into it.
        const QByteArray where = (field->objectName() + u": " + lines.join(u'|')).toUtf8();
        // The last line stands on a baseline inside the field.
        const qreal lastBaseline =
            margin + (lines.size() - 1) * metrics.lineSpacing() + metrics.ascent();
        // For three lines the sum is the margin, two line spacings and one ascent. The descent of
        // the last line is not counted, so only the tails of letters may cross the lower edge.
        QVERIFY2(lastBaseline <= field->viewport()->height(), where.constData());
        // Trimmed, because blanks at a wrap stay at the end of their line and may hang past the
        // edge unseen. The margin counts twice, for the left and the right side.
        for (const QString &line : lines)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <=
                         field->viewport()->width() - 2 * margin,
                     where.constData());
    }
}

// One value stands for several expectations at once: listedField() derives font size, weight,
// colour, read-only state and focus policy from it.
enum class Kind
{
    heading, // large dark blue bold, never takes the caret
    text,    // medium black, never takes the caret
    entry,   // medium black, takes the caret
};

// One row of the table that listedField_data() turns into test rows. The page is 1 or 2, as
// pageOf() takes it.
struct ListedField
{
    int page;
    QString name;
    QRect twips;
    Kind kind;
    QString text;
};

// The fields of both pages as the help sheet gives them, in twips relative to their page.
const QList<ListedField> &listedFields()
{
    // Built at the first call and handed out by reference afterwards. The texts are compared
    // whole, with their runs of blanks and the line break in Text20, so a change of wording in the
    // window has to be made here as well.
    static const QList<ListedField> fields = {
        {1, u"Text4"_s, QRect(2400, 150, 4095, 360), Kind::heading,
         u"- - - - - - WENDRAK - - - - - -"_s},
        {1, u"Text15"_s, QRect(360, 5160, 8595, 525), Kind::text,
         u"Mit WENDRAK haben Sie immer den Überblick über Ihre Telefongebühren."_s},
        {1, u"Text16"_s, QRect(360, 5640, 8595, 825), Kind::text,
         u"Hiermit sparen Sie speziell nach dem 1.1. 1996 bares Geld. Besonders "
         u"durch den animierten Balken, der Ihnen zeigt, wie lange Sie noch bis "
         u"zur nächsten Einheit telefonieren können."_s},
        {2, u"Text3"_s, QRect(2520, 150, 4095, 360), Kind::heading, u"Die Funktionen"_s},
        {2, u"Text5"_s, QRect(480, 810, 8595, 615), Kind::entry,
         u"- In der Kopfleiste sehen Sie das Datum und die Uhrzeit. Achten Sie "
         u"bitte auf  Ihre Systemzeit,      wir übernehmen keine Gewähr für die "
         u"Genauigkeit des Gebührenzählers."_s},
        {2, u"Text2"_s, QRect(480, 1440, 8595, 765), Kind::entry,
         u"- Mit den Tasten -City-, -Region 50-, -Region 200-, -Fern- und "
         u"-Ausland- wählen sie die Entfernung zu Ihrem Gesprächspartner. "
         u"WENDRAK ermittelt dann automatisch die Gebühren in Abhängigkeit von "
         u"der Uhrzeit, den Wochentagen und Feiertagen."_s},
        {2, u"Text6"_s, QRect(480, 2310, 8595, 615), Kind::entry,
         u"- Die Schaltfläche Telefonbuch bietet Ihnen die Möglichkeit, wichtige "
         u"Telefonnummern abzuspeichern."_s},
        {2, u"Text18"_s, QRect(480, 2970, 8595, 615), Kind::entry,
         u"- Klicken Sie auf -Ausland- so erscheinen sämtliche Auslandsnummern, "
         u"klicken Sie das Land Ihrer Wahl an, so wird auch hier automatisch der "
         u"Tarif für dieses Land errechnet."_s},
        {2, u"Text19"_s, QRect(480, 3630, 8595, 855), Kind::entry,
         u"- Die Schaltfläche Notizen öffnet Ihren persönlichen Notizblock. Hier "
         u"werden auch alle Gespräche mit Startzeit, Ende und den Kosten "
         u"registriert. Die Änderungen werden beim Beenden automatisch "
         u"gespeichert."_s},
        {2, u"Text20"_s, QRect(540, 4470, 8595, 855), Kind::entry,
         u"- Zu Beginn eines Telefonats klicken Sie einfach auf die Schaltfläche "
         u"-Telefonieren- und schon beginnt WENDRAK automatisch Ihre Gebühren zu "
         u"zählen. Beim Beenden des Telefonats,\nklicken Sie auf die Taste "
         u"-Auflegen- und die Gebühren werden exakt registriert."_s},
        {2, u"Text21"_s, QRect(540, 5490, 8595, 435), Kind::entry,
         u"- Am jeweils ersten eines Monats, werden die Monatsgebühren "
         u"zurückgestellt und registriert."_s},
    };
    return fields;
}

// One pixel is 15 twips; every listed place is a whole number of pixels.
QRect pixelsOf(const QRect &twips)
{
    // The division drops any remainder, which is why whole pixels matter. For Text4, 2400, 150,
    // 4095 and 360 twips become 160, 10, 273 and 24 pixels.
    return QRect(twips.x() / 15, twips.y() / 15, twips.width() / 15, twips.height() / 15);
}

} // namespace

// The slots run in the order of their declaration, from contents and looks over paging and closing
// to places on the screen. Unless a test opens a window of its own, it starts on the first page of
// the one from init() and turns the page itself where it needs the second.
class InfoWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void pagesHoldTheirFields();
    void listedField_data();
    void listedField();
    void listedControl_data();
    void listedControl();
    void fieldsHoldTheirTexts_data();
    void fieldsHoldTheirTexts();
    void wordingOfTheOriginalIsKept_data();
    void wordingOfTheOriginalIsKept();
    void textsAreCleanGerman();
    void noTextOverflowsItsField();
    void followsTheDesktopFontSize_data();
    void followsTheDesktopFontSize();
    void blankRunsPushWordsToTheNextLine();
    void fieldLooks_data();
    void fieldLooks();
    void onlyTheEntriesTakeTheCaret_data();
    void onlyTheEntriesTakeTheCaret();
    void callEntryBreaksBeforeItsThirdLine();

    void opensOnTheTitlePage();
    void weiterPagesThroughAndCloses();
    void closingThroughTheFrameReturnsNothing();
    void everyOpeningStartsOnPageOne();
    void typedTextIsGoneAtTheNextOpening();
    void faceOutsideTheCaptionDoesNothing();
    void secondPageFaceIsACopyOfTheFirst();
    void eachWeiterTellsItsPage_data();
    void eachWeiterTellsItsPage();
    void escapeClosesAsTheLastWeiterDoes_data();
    void escapeClosesAsTheLastWeiterDoes();

    void createdCentredOnTheScreen();
    void shownWithTheFrameInTheOuterSize();
    void controlsSitWhereTheyBelong_data();
    void controlsSitWhereTheyBelong();
    void resizingMovesNothing();

private:
    // Guarded, as many tests make the window delete itself. It is then null, and cleanup() can
    // still run its delete.
    QPointer<info::InfoWindow> window_;
};

void InfoWindowTest::init()
{
    window_ = openWindow();
}

void InfoWindowTest::cleanup()
{
    // Deleting null does nothing, so this also suits tests after which the window has already
    // gone. The second step clears away windows that were closed but not yet deleted.
    delete window_.data();
    deleteClosedWindows();
}

void InfoWindowTest::pagesHoldTheirFields()
{
    // Sorted so that the order in which the children were created does not matter. The order is
    // that of strings, which puts Text15 before Text4. Comparing whole lists also catches a field
    // too many.
    const auto names = [this](int page) {
        QStringList names;
        for (const ui::TextField *field : pageOf(*window_, page)->findChildren<ui::TextField *>())
            names << field->objectName();
        names.sort();
        return names;
    };
    QCOMPARE(names(1), (QStringList{u"Text15"_s, u"Text16"_s, u"Text4"_s}));
    QCOMPARE(names(2), (QStringList{u"Text18"_s, u"Text19"_s, u"Text2"_s, u"Text20"_s, u"Text21"_s,
                                    u"Text3"_s, u"Text5"_s, u"Text6"_s}));
}

void InfoWindowTest::listedField_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QString>("text");
    for (const ListedField &field : listedFields()) {
        // The row name is put together printf-style, such as "page 2 Text5", so that a failure
        // tells the field.
        QTest::addRow("page %d %s", field.page, qPrintable(field.name))
            << field.page << field.name << field.twips << field.kind << field.text;
    }
}

void InfoWindowTest::listedField()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(Kind, kind);
    QFETCH(QString, text);

    const ui::TextField *field = fieldOf(*window_, name);
    QVERIFY(field);
    // The field was looked up in the whole window, so its page needs a check of its own.
    QCOMPARE(field->parentWidget(), pageOf(*window_, page));
    QCOMPARE(field->toPlainText(), text);
    QCOMPARE(field->geometry(), pixelsOf(twips));

    const bool heading = kind == Kind::heading;
    // The sizes hold at zoom 1, the design's own scale. followsTheDesktopFontSize() covers larger
    // desktop fonts, with which these numbers grow.
    QCOMPARE(field->font().pixelSize(), heading ? 18 : 13);
    QCOMPARE(field->font().bold(), heading);
    QCOMPARE(field->palette().color(QPalette::Text),
             heading ? QColor(0x00, 0x00, 0xC0) : QColor(Qt::black));
    QCOMPARE(field->palette().color(QPalette::Base), grey);
    QCOMPARE(field->frameShape(), QFrame::NoFrame);
    QCOMPARE(field->isReadOnly(), kind != Kind::entry);
    // Both sides are yes or no: an entry may have any focus policy other than none, while headings
    // and plain texts must have none.
    QCOMPARE(field->focusPolicy() == Qt::NoFocus, kind != Kind::entry);
    // The kind does not settle the alignment: both Text4 and Text3 are headings, but only Text3 is
    // centred.
    const Qt::Alignment alignment = name == u"Text3" ? Qt::AlignHCenter : Qt::AlignLeft;
    QCOMPARE(field->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
             alignment);
}

void InfoWindowTest::listedControl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("twips");
    // Both pages have the same place in the window, one over the other, and paging changes which
    // of them is visible.
    QTest::newRow("b1 title page") << u"b1"_s << u"Form1"_s << QRect(180, 30, 9255, 6855);
    QTest::newRow("b2 functions page") << u"b2"_s << u"Form1"_s << QRect(180, 30, 9255, 6855);
    QTest::newRow("Bild5 weiter of page 1")
        << u"Bild5"_s << u"b1"_s << QRect(4080, 6240, 1395, 435);
    QTest::newRow("t2 weiter of page 2") << u"t2"_s << u"b2"_s << QRect(4080, 6240, 1395, 435);
    // Relative to the button, not to the page: 1215 by 285 twips are 81 by 19 pixels, starting 4
    // pixels below the button's upper edge.
    QTest::newRow("Bezeichnung1 caption of page 1")
        << u"Bezeichnung1"_s << u"Bild5"_s << QRect(0, 60, 1215, 285);
    QTest::newRow("Bezeichnung2 caption of page 2")
        << u"Bezeichnung2"_s << u"t2"_s << QRect(0, 60, 1215, 285);
}

void InfoWindowTest::listedControl()
{
    QFETCH(QString, name);
    QFETCH(QString, parent);
    QFETCH(QRect, twips);
    const QWidget *control = window_->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(control->geometry(), pixelsOf(twips));
    if (name.startsWith(u"Bezeichnung")) {
        const auto *caption = qobject_cast<const QLabel *>(control);
        QVERIFY(caption);
        QCOMPARE(caption->text(), u"weiter"_s);
        QCOMPARE(caption->font().pixelSize(), 13);
        QVERIFY(caption->font().bold());
        QCOMPARE(caption->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    }
    // Both pages carry the two separator lines.
    if (name.startsWith(u'b') && name.size() == 2) {
        // Only b1 and b2 get here, as the comparison of the first letter minds the case and Bild5
        // starts with a capital.
        QList<QRect> lines;
        for (const ui::Picture *line : control->findChildren<ui::Picture *>())
            lines << line->geometry();
        // Number and order count too, the upper line first. The lower one starts at 6780 / 15 =
        // 452 and is 4 pixels high, so it ends just inside the page's 457 pixels.
        QCOMPARE(lines, (QList<QRect>{pixelsOf(QRect(120, 0, 8805, 60)),
                                      pixelsOf(QRect(120, 6780, 8805, 60))}));
    }
}

void InfoWindowTest::fieldsHoldTheirTexts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    // True asks for exactly these words as the field's text, false only for the words somewhere in
    // it.
    QTest::addColumn<bool>("whole");
    QTest::newRow("title page heading")
        << u"Text4"_s << u"- - - - - - WENDRAK - - - - - -"_s << true;
    QTest::newRow("title page overview") << u"Text15"_s << u"den Überblick"_s << false;
    QTest::newRow("title page savings") << u"Text16"_s << u"animierten Balken"_s << false;
    QTest::newRow("functions heading") << u"Text3"_s << u"Die Funktionen"_s << true;
    QTest::newRow("date and time") << u"Text5"_s << u"In der Kopfleiste"_s << false;
    QTest::newRow("zone buttons") << u"Text2"_s << u"-Region 200-"_s << false;
    QTest::newRow("phone book") << u"Text6"_s << u"Schaltfläche Telefonbuch"_s << false;
    QTest::newRow("calls abroad") << u"Text18"_s << u"Auslandsnummern"_s << false;
    QTest::newRow("notebook") << u"Text19"_s << u"Notizblock"_s << false;
    QTest::newRow("a call") << u"Text20"_s << u"-Telefonieren-"_s << false;
    QTest::newRow("month account") << u"Text21"_s << u"Monatsgebühren"_s << false;
}

void InfoWindowTest::fieldsHoldTheirTexts()
{
    QFETCH(QString, name);
    QFETCH(QString, words);
    QFETCH(bool, whole);
    const ui::TextField *field = fieldOf(*window_, name);
    QVERIFY(field);
    if (whole)
        QCOMPARE(field->toPlainText(), words);
    else
        QVERIFY2(field->toPlainText().contains(words), qPrintable(field->toPlainText()));
}

void InfoWindowTest::wordingOfTheOriginalIsKept_data()
{
    // Each row pins a spot that a proofreader might change. Closing up the blanks before "wir" or
    // writing "Sie" with a capital fails here, even if the result reads better.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("words");
    QTest::newRow("runs of blanks in the date and time entry")
        << u"Text5"_s << u"Achten Sie bitte auf  Ihre Systemzeit,      wir übernehmen"_s;
    QTest::newRow("\"wählen sie\" in lower case")
        << u"Text2"_s << u"-Fern- und -Ausland- wählen sie die Entfernung"_s;
    QTest::newRow("the call entry in two parts")
        << u"Text20"_s
        << u"Beim Beenden des Telefonats,\nklicken Sie auf die Taste -Auflegen- und"_s;
    QTest::newRow("a blank inside the date") << u"Text16"_s << u"nach dem 1.1. 1996 bares"_s;
    QTest::newRow("the comma before \"werden\"")
        << u"Text21"_s << u"- Am jeweils ersten eines Monats, werden"_s;
}

void InfoWindowTest::wordingOfTheOriginalIsKept()
{
    QFETCH(QString, name);
    QFETCH(QString, words);
    QVERIFY2(fieldOf(*window_, name)->toPlainText().contains(words),
             qPrintable(fieldOf(*window_, name)->toPlainText()));
}

void InfoWindowTest::textsAreCleanGerman()
{
    QStringEncoder windows1252("windows-1252");
    // Which encodings beyond the Unicode family and Latin-1 can be had depends on how Qt was
    // built, so the encoder may come out invalid.
    QVERIFY(windows1252.isValid());
    const QList<ui::TextField *> fields = window_->findChildren<ui::TextField *>();
    // Three fields on the title page and eight on the functions page.
    QCOMPARE(fields.size(), 11);
    for (const ui::TextField *field : fields) {
        const QString name = field->objectName();
        const QString text = field->toPlainText();
        const QByteArray where = (name + u": " + text).toUtf8();
        // Headings are no sentences, so the rules on the full stop and the leading dash leave them
        // out.
        const bool heading = name == u"Text4" || name == u"Text3";

        QVERIFY2(!text.isEmpty(), where.constData());
        QVERIFY2(text == text.trimmed(), where.constData());
        // Umlauts as single characters, and nothing a code page mix-up would leave.
        QVERIFY2(text == text.normalized(QString::NormalizationForm_C), where.constData());
        // Only ASCII, the umlauts and the sharp s may occur. A typographic dash or quotation mark
        // fails as well, which is why the texts use plain hyphens.
        for (const QChar c : text)
            QVERIFY2(c.unicode() < 0x80 || u"ÄÖÜäöüß"_s.contains(c), where.constData());
        windows1252.encode(text);
        QVERIFY2(!windows1252.hasError(), where.constData());
        // Only the first entry has runs of blanks.
        if (name != u"Text5")
            QVERIFY2(!text.contains(u"  "_s), where.constData());
        // The left side counts the name in capitals, the right side in any case. They differ as
        // soon as it is written otherwise once, say as "Wendrak".
        QVERIFY2(text.count(u"WENDRAK"_s) == text.count(u"wendrak"_s, Qt::CaseInsensitive),
                 where.constData());
        if (!heading)
            QVERIFY2(text.endsWith(u'.'), where.constData());
        // Every entry of the functions page is a dash, a blank and a sentence.
        if (!heading && field->parentWidget() == pageOf(*window_, 2))
            QVERIFY2(text.startsWith(u"- "_s) && text.at(2).isUpper(), where.constData());
    }
}

void InfoWindowTest::noTextOverflowsItsField()
{
    // Turning the page shows the second one, so its fields have their real widths when the lines
    // are read. The first was shown at the opening, and the check covers both.
    pressWeiter(*window_, 1);
    checkNoTextOverflows(*window_);
}

void InfoWindowTest::followsTheDesktopFontSize_data()
{
    QTest::addColumn<int>("desktopPixels");
    // Tells what sets the zoom: false for the desktop font, true for the room on the screen.
    QTest::addColumn<bool>("screenLimits");
    QTest::newRow("a usual desktop font, 12 px: as designed") << 12 << false;
    QTest::newRow("the design's own size, 13 px") << 13 << false;
    QTest::newRow("a large desktop font, 15 px") << 15 << false;
    // 30 px would ask for a zoom of 30 / 13, a window of about 1495 by 1126 pixels. The row
    // expects a screen with less room than that in at least one direction.
    QTest::newRow("a huge desktop font, 30 px: as large as the screen allows") << 30 << true;
}

void InfoWindowTest::followsTheDesktopFontSize()
{
    QFETCH(int, desktopPixels);
    QFETCH(bool, screenLimits);
    const QFont usual = QApplication::font();
    // The font belongs to the whole application, so it is changed only while the window opens and
    // put back before the first check. A failing check leaves the function at once and would
    // otherwise hand the large font on to later tests.
    QFont desktop = usual;
    desktop.setPixelSize(desktopPixels);
    QApplication::setFont(desktop);
    const QPointer<info::InfoWindow> window = openWindow();
    QApplication::setFont(usual);

    const QRect room = window->screen()->availableGeometry();
    // The largest zoom at which the outer size of 648 by 488 still fits, set by the tighter of the
    // two directions.
    const double fit = std::min(room.width() / 648.0, room.height() / 488.0);
    // A small font never shrinks the design: 12 px gives 0.92, raised to 1. 15 px gives about
    // 1.154, so the text of 13 px becomes 15 and the heading of 18 px becomes 21.
    const double zoom = screenLimits ? fit : std::max(1.0, desktopPixels / 13.0);
    // Tells a screen too small for the row apart from a wrong zoom, before the sizes are compared.
    QVERIFY(zoom <= fit);
    QCOMPARE(fieldOf(*window, u"Text5")->font().pixelSize(), qRound(13 * zoom));
    QCOMPARE(fieldOf(*window, u"Text4")->font().pixelSize(), qRound(18 * zoom));
    // The window as a whole, its pictures too, in the design's proportions.
    QCOMPARE(pageOf(*window, 1)->width(), qRound(9255 * zoom / 15));
    QCOMPARE(pageOf(*window, 1)->height(), qRound(6855 * zoom / 15));
    // Two pixels of play, since the exact product is seldom whole: with the 15 px font it is
    // 747.69.
    QVERIFY(qAbs(window->frameGeometry().width() - 648 * zoom) <= 2);
    ui::PictureButton *weiter = weiterOf(*window, 1);
    // The picture itself has to grow, not just the widget around it; its 80 pixels become about 92
    // with the 15 px font.
    QVERIFY(qAbs(weiter->picture().width() - 80 * zoom) <= 1);
    QCOMPARE(weiter->label()->font().pixelSize(), qRound(13 * zoom));
    QVERIFY(room.contains(window->frameGeometry()));
    // Each page laid out as it is shown.
    pressWeiter(*window, 1);
    checkNoTextOverflows(*window);
    // This window is not the one in window_, so cleanup() would not delete it.
    delete window.data();
}

void InfoWindowTest::blankRunsPushWordsToTheNextLine()
{
    pressWeiter(*window_, 1);
    const QStringList lines = shownLines(*fieldOf(*window_, u"Text5"));
    // The six blanks after "Systemzeit," count as text of the first line and use up its remaining
    // room. With a single blank there, the line could break elsewhere, so the wrap rests on both
    // the blanks and the field's width.
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].endsWith(u"Systemzeit,      "_s), qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(u"wir übernehmen"_s), qPrintable(lines[1]));
}

void InfoWindowTest::fieldLooks_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");
    // The column holds the flags type, and a row's value must match the column's type exactly.
    // That is why the rows wrap the single flag in Qt::Alignment.
    QTest::addColumn<Qt::Alignment>("alignment");
    const QColor blue(0x00, 0x00, 0xC0);
    const QColor black(Qt::black);
    QTest::newRow("title heading is large blue bold, left")
        << u"Text4"_s << 18 << true << blue << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("functions heading is large blue bold, centred")
        << u"Text3"_s << 18 << true << blue << Qt::Alignment(Qt::AlignHCenter);
    QTest::newRow("title text is medium black regular")
        << u"Text16"_s << 13 << false << black << Qt::Alignment(Qt::AlignLeft);
    QTest::newRow("entry is medium black regular")
        << u"Text18"_s << 13 << false << black << Qt::Alignment(Qt::AlignLeft);
}

void InfoWindowTest::fieldLooks()
{
    QFETCH(QString, name);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(Qt::Alignment, alignment);
    const ui::TextField *field = fieldOf(*window_, name);
    QCOMPARE(field->font().pixelSize(), pixelSize);
    QCOMPARE(field->font().bold(), bold);
    QCOMPARE(field->palette().color(QPalette::Text), colour);
    QCOMPARE(field->palette().color(QPalette::Base), grey);
    QCOMPARE(field->frameShape(), QFrame::NoFrame);
    // With no scroll bar, a text longer than its field would be cut off without a sign, so the
    // overflow checks matter.
    QCOMPARE(field->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // Masked to the horizontal part, as the text option may carry vertical flags too.
    QCOMPARE(field->document()->defaultTextOption().alignment() & Qt::AlignHorizontal_Mask,
             alignment);
}

// Headings and plain texts are to refuse both the focus and the typing; the entries take both.
void InfoWindowTest::onlyTheEntriesTakeTheCaret_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("takesCaret");
    QTest::newRow("title heading") << 1 << u"Text4"_s << false;
    QTest::newRow("title text") << 1 << u"Text15"_s << false;
    QTest::newRow("second title text") << 1 << u"Text16"_s << false;
    QTest::newRow("functions heading") << 2 << u"Text3"_s << false;
    QTest::newRow("first entry") << 2 << u"Text5"_s << true;
    QTest::newRow("call entry") << 2 << u"Text20"_s << true;
    QTest::newRow("last entry") << 2 << u"Text21"_s << true;
}

void InfoWindowTest::onlyTheEntriesTakeTheCaret()
{
    QFETCH(int, page);
    QFETCH(QString, name);
    QFETCH(bool, takesCaret);
    if (page == 2)
        pressWeiter(*window_, 1);
    ui::TextField *field = fieldOf(*window_, name);
    // The viewport is the part of a text field that receives the mouse. The point lies near the
    // start of the first line.
    QTest::mouseClick(field->viewport(), Qt::LeftButton, {}, QPoint(20, 5));
    QCOMPARE(field->hasFocus(), takesCaret);
    // The keys are sent to the field directly, whether it has the focus or not. A heading must
    // therefore turn them away by being read-only, not merely by lacking the focus.
    QTest::keyClicks(field, u"xyz"_s);
    QCOMPARE(field->toPlainText().contains(u"xyz"_s), takesCaret);
}

void InfoWindowTest::callEntryBreaksBeforeItsThirdLine()
{
    pressWeiter(*window_, 1);
    const ui::TextField *text20 = fieldOf(*window_, u"Text20");
    const QStringList lines = shownLines(*text20);
    // The first part wraps once and gives two lines; the line break in the text starts the third,
    // which must fit without wrapping.
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[1].endsWith(u"Beim Beenden des Telefonats,"_s), qPrintable(lines[1]));
    QCOMPARE(lines[2],
             u"klicken Sie auf die Taste -Auflegen- und die Gebühren werden exakt registriert."_s);
    // All three line spacings must fit into the field's height, which is 855 / 15 = 57 pixels.
    // This is stricter than the overflow check, which leaves out the last descent.
    QVERIFY(QFontMetrics(text20->font()).lineSpacing() * 3 <= text20->height());
}

void InfoWindowTest::opensOnTheTitlePage()
{
    QCOMPARE(window_->currentPage(), 1);
    QVERIFY(pageOf(*window_, 1)->isVisible());
    QVERIFY(!pageOf(*window_, 2)->isVisible());
    QCOMPARE(window_->windowTitle(), u"INFO"_s);
    QVERIFY(!window_->windowIcon().isNull());
    // The deletion that deleteClosedWindows() carries out, and the tests for a null window_, rest
    // on this attribute.
    QVERIFY(window_->testAttribute(Qt::WA_DeleteOnClose));
    QCOMPARE(window_->palette().color(QPalette::Window), grey);
}

void InfoWindowTest::weiterPagesThroughAndCloses()
{
    QSignalSpy returned(window_.data(), &info::InfoWindow::returnToMain);
    // Set while the signal is being sent. It becomes true only if the window is hidden by then but
    // still exists, so a receiver that brings back the main window does not find this one in front
    // of it.
    bool closedWhenReturning = false;
    connect(window_, &info::InfoWindow::returnToMain, this, [this, &closedWhenReturning] {
        closedWhenReturning = window_ && !window_->isVisible();
    });

    pressWeiter(*window_, 1);
    QCOMPARE(window_->currentPage(), 2);
    QVERIFY(pageOf(*window_, 2)->isVisible());
    QVERIFY(!pageOf(*window_, 1)->isVisible());
    // Turning the page must not announce a return; only leaving the window does.
    QCOMPARE(returned.count(), 0);

    pressWeiter(*window_, 2);
    QCOMPARE(returned.count(), 1);
    QVERIFY(closedWhenReturning);
    // A press that still reaches the closed window, before it is gone, changes nothing.
    weiterOf(*window_, 2)->label()->press();
    QCOMPARE(returned.count(), 1);
    // Until here the closed window still existed, which the extra press above needed.
    deleteClosedWindows();
    QVERIFY(window_.isNull());
}

void InfoWindowTest::closingThroughTheFrameReturnsNothing()
{
    QSignalSpy returned(window_.data(), &info::InfoWindow::returnToMain);
    pressWeiter(*window_, 1);
    // close() is what the frame's close button leads to. Unlike the button of the second page and
    // the Escape key, it sends no returnToMain.
    window_->close();
    deleteClosedWindows();
    QVERIFY(window_.isNull());
    QCOMPARE(returned.count(), 0);
}

void InfoWindowTest::everyOpeningStartsOnPageOne()
{
    // The loop opens its own windows, so the one from init() goes first; window_ is null from here
    // on.
    delete window_.data();
    for (int opening = 1; opening <= 3; ++opening) {
        QPointer<info::InfoWindow> window = openWindow();
        QCOMPARE(window->currentPage(), 1);
        QVERIFY(pageOf(*window, 1)->isVisible());
        pressWeiter(*window, 1);
        QCOMPARE(window->currentPage(), 2);
        pressWeiter(*window, 2);
        // Each window is gone before the next one opens, so a page number that outlived its window
        // would show from the second round on.
        deleteClosedWindows();
        QVERIFY(window.isNull());
    }
}

void InfoWindowTest::typedTextIsGoneAtTheNextOpening()
{
    pressWeiter(*window_, 1);
    ui::TextField *entry = fieldOf(*window_, u"Text5");
    // Read before any typing, for comparison with the field of the next window.
    const QString original = entry->toPlainText();
    QTest::mouseClick(entry->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    QTest::keyClicks(entry, u"Hallo"_s);
    // Makes sure that the typing arrived; otherwise the comparison at the end would prove nothing.
    QVERIFY(entry->toPlainText() != original);
    pressWeiter(*window_, 2);
    deleteClosedWindows();

    // The first window has been deleted by now, so window_ can take the new one, and cleanup()
    // deletes that.
    window_ = openWindow();
    pressWeiter(*window_, 1);
    QCOMPARE(fieldOf(*window_, u"Text5")->toPlainText(), original);
}

void InfoWindowTest::faceOutsideTheCaptionDoesNothing()
{
    QSignalSpy returned(window_.data(), &info::InfoWindow::returnToMain);
    // The face is 93 × 29 pixels; the caption covers (0, 4) to (80, 22).
    for (const QPoint outside : {QPoint(40, 1), QPoint(88, 12), QPoint(40, 26)}) {
        // The three points lie above, to the right of and below the caption. There is none to the
        // left, as the caption starts at the button's left edge.
        QTest::mouseClick(weiterOf(*window_, 1), Qt::LeftButton, {}, outside);
        QCOMPARE(window_->currentPage(), 1);
    }
    pressWeiter(*window_, 1);
    for (const QPoint outside : {QPoint(40, 1), QPoint(88, 12), QPoint(40, 26)})
        QTest::mouseClick(weiterOf(*window_, 2), Qt::LeftButton, {}, outside);
    // Had one of the clicks closed the window, this would delete it and the next check would find
    // window_ null.
    deleteClosedWindows();
    QVERIFY(window_);
    QVERIFY(window_->isVisible());
    QCOMPARE(window_->currentPage(), 2);
    QCOMPARE(returned.count(), 0);
}

void InfoWindowTest::secondPageFaceIsACopyOfTheFirst()
{
    const QPixmap face = weiterOf(*window_, 1)->picture();
    QCOMPARE(face.size(), QSize(80, 27));
    // Equal cache keys mean that both pixmaps share the same image data, which a second picture
    // drawn alike would not do.
    QCOMPARE(weiterOf(*window_, 2)->picture().cacheKey(), face.cacheKey());
}

void InfoWindowTest::eachWeiterTellsItsPage_data()
{
    QTest::addColumn<int>("page");
    // In reading order from the top of the page down, not in the order of the numbers: Text5
    // stands above Text2.
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("title page") << 1 << u"Text4 Text15 Text16"_s.split(u' ');
    QTest::newRow("functions page")
        << 2 << u"Text3 Text5 Text2 Text6 Text18 Text19 Text20 Text21"_s.split(u' ');
}

void InfoWindowTest::eachWeiterTellsItsPage()
{
    QFETCH(int, page);
    QFETCH(QStringList, fields);
    // A screen reader reads it with the button, which has the focus when the page shows.
    QStringList texts;
    // The heading's dashes only decorate it; it is heard as the name.
    for (const QString &name : fields)
        texts << (name == u"Text4" ? u"WENDRAK"_s
                                   : fieldOf(*window_, name)->toPlainText().simplified());
    // simplified() turns each run of blanks, and the line break in Text20, into one blank. The
    // description has to be a single flowing text, with one blank between the fields.
    QCOMPARE(weiterOf(*window_, page)->description(), texts.join(u' '));
    if (page == 2) {
        pressWeiter(*window_, 1);
        // The focus must move along with the page, or a key press would still go to the button
        // just hidden.
        QCOMPARE(window_->focusWidget(), weiterOf(*window_, 2));
    }
    // Read as it is at the moment of asking.
    fieldOf(*window_, fields.last())->setPlainText(QStringLiteral("getippt"));
    // The text was replaced after the window had opened, so a description put together once at the
    // start would fail here. The leading blank shows that the field is still joined to the one
    // before.
    QVERIFY(weiterOf(*window_, page)->description().endsWith(QStringLiteral(" getippt")));
}

void InfoWindowTest::escapeClosesAsTheLastWeiterDoes_data()
{
    QTest::addColumn<int>("page");
    QTest::newRow("on the title page") << 1;
    QTest::newRow("on the functions page") << 2;
}

void InfoWindowTest::escapeClosesAsTheLastWeiterDoes()
{
    QFETCH(int, page);
    QSignalSpy returned(window_.data(), &info::InfoWindow::returnToMain);
    window_->activateWindow();
    // Keyboard focus needs an active window, and activation can take a moment, so the key is sent
    // only afterwards.
    QVERIFY(QTest::qWaitForWindowActive(window_));
    if (page == 2)
        pressWeiter(*window_, 1);
    // Sent where a real key press would go: to the widget with the focus, or to the window if none
    // has it.
    QTest::keyClick(window_->focusWidget() ? window_->focusWidget() : window_.data(),
                    Qt::Key_Escape);
    deleteClosedWindows();
    QVERIFY(!window_);
    // Escape announces the return from either page, also from the first, where the button would
    // only turn the page.
    QCOMPARE(returned.count(), 1);
}

void InfoWindowTest::createdCentredOnTheScreen()
{
    // Before it is shown no frame counts, so the window itself has the outer size. As much of it
    // sticks out (or stays free) on the one side as on the other, also on a screen smaller than
    // the window, where both edges are negative.
    const info::InfoWindow created;
    const QRect screen = created.screen()->geometry();
    QCOMPARE(created.geometry().size(), QSize(648, 488));
    // On a screen 1920 pixels wide the left edge lies at (1920 - 648) / 2 = 636; on one of 640 it
    // lies at -4.
    QCOMPARE(created.x() - screen.left(), (screen.width() - 648) / 2);
    QCOMPARE(created.y() - screen.top(), (screen.height() - 488) / 2);
    if (screen.width() < 648)
        QVERIFY(created.x() < screen.left());
}

void InfoWindowTest::shownWithTheFrameInTheOuterSize()
{
    const QRect outer = window_->frameGeometry();
    QCOMPARE(outer.size(), QSize(648, 488));
    const QRect screen = window_->screen()->geometry();
    // Measured from the screen's own corner, since that need not be (0, 0) with several screens.
    // The frame counts here, so adding it must neither enlarge the window nor push it off centre.
    QCOMPARE(outer.topLeft() - screen.topLeft(),
             QPoint((screen.width() - 648) / 2, (screen.height() - 488) / 2));
}

void InfoWindowTest::controlsSitWhereTheyBelong_data()
{
    QTest::addColumn<QString>("name");
    // Written out in pixels rather than computed by pixelsOf(), so a mistake in that conversion
    // would show here. The button's 4080, 6240, 1395 and 435 twips, for example, are 272, 416, 93
    // and 29 pixels.
    QTest::addColumn<QRect>("pixels");
    QTest::newRow("title page") << u"b1"_s << QRect(12, 2, 617, 457);
    QTest::newRow("functions page") << u"b2"_s << QRect(12, 2, 617, 457);
    QTest::newRow("title page weiter") << u"Bild5"_s << QRect(272, 416, 93, 29);
    QTest::newRow("functions page weiter") << u"t2"_s << QRect(272, 416, 93, 29);
    QTest::newRow("caption of the title page weiter") << u"Bezeichnung1"_s << QRect(0, 4, 81, 19);
    QTest::newRow("caption of the functions page weiter")
        << u"Bezeichnung2"_s << QRect(0, 4, 81, 19);
    QTest::newRow("title heading") << u"Text4"_s << QRect(160, 10, 273, 24);
    QTest::newRow("title text") << u"Text16"_s << QRect(24, 376, 573, 55);
    QTest::newRow("functions heading") << u"Text3"_s << QRect(168, 10, 273, 24);
    QTest::newRow("zone entry") << u"Text2"_s << QRect(32, 96, 573, 51);
    QTest::newRow("call entry") << u"Text20"_s << QRect(36, 298, 573, 57);
    QTest::newRow("last entry") << u"Text21"_s << QRect(36, 366, 573, 29);
}

void InfoWindowTest::controlsSitWhereTheyBelong()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    const QWidget *control = window_->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), pixels);
}

void InfoWindowTest::resizingMovesNothing()
{
    for (int page = 1; page <= 2; ++page) {
        QList<QRect> lines;
        for (const ui::Picture *line : pageOf(*window_, page)->findChildren<ui::Picture *>())
            lines << line->geometry();
        // Both pages have the same two lines, the upper one at the very top of the page.
        QCOMPARE(lines, (QList<QRect>{QRect(8, 0, 587, 4), QRect(8, 452, 587, 4)}));
    }
    // All descendants, down to captions and the insides of text fields, but not the window itself.
    // Their places are relative to their parents, so moving the window does not change them.
    const QList<QWidget *> controls = window_->findChildren<QWidget *>();
    QList<QRect> before;
    for (const QWidget *control : controls)
        before << control->geometry();
    // First larger and then smaller than the design. The events are handled after each step, so
    // that anything reacting to the new size has done so before the places are read again.
    window_->resize(900, 700);
    QCoreApplication::processEvents();
    window_->resize(300, 200);
    QCoreApplication::processEvents();
    QList<QRect> after;
    for (const QWidget *control : controls)
        after << control->geometry();
    QCOMPARE(after, before);
}

// Widgets need a QApplication, which this macro creates before it runs the tests.
QTEST_MAIN(InfoWindowTest)
#include "tst_infowindow.moc"
