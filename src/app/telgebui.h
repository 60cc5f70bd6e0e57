#pragma once

#include <QList>

#include <array>

class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QTimer;
class QWidget;

namespace ui {
class Announcer;
class DisplayBox;
class Lamp;
class Panel;
class Picture;
class PictureButton;
class TextDisplay;
class TextField;
} // namespace ui

namespace widgets {
class NotebookView;
} // namespace widgets

// The controls of the main window, named as in its design, and their layout in twips. The
// window keeps the state and the handlers; this holds no state of its own.
struct TelgebUi
{
    // Heights of the views in the centre panel, in twips: the whole view area, the phone-book
    // list above the entry panel, and the list after an entry was stored.
    static constexpr int viewHeight = 3345;
    static constexpr int listAboveEntryPanel = 2370;
    static constexpr int listAfterStoring = 3150;

    // The picture buttons t1 … t10; their caption labels are c1 … c10.
    std::array<ui::PictureButton *, 10> t{};
    // The lamps a1 … a7 beside the mode buttons.
    std::array<ui::Lamp *, 7> a{};
    ui::Lamp *a10 = nullptr; // header decoration, always unlit
    ui::Lamp *a11 = nullptr;
    ui::Lamp *a12 = nullptr; // the pair beside the call button, blinking during a call
    ui::Lamp *a13 = nullptr;
    ui::Picture *a8 = nullptr; // hidden: holds the unlit picture
    ui::Picture *a9 = nullptr; // hidden: holds the lit picture

    ui::TextDisplay *n5 = nullptr;  // date
    ui::TextDisplay *n5b = nullptr; // time of day

    // The centre panel and its views, from the top of the stack down.
    ui::Panel *bild15 = nullptr;
    ui::TextField *notiz2 = nullptr; // welcome text
    QListWidget *ausl = nullptr;     // countries
    widgets::NotebookView *notiz0 = nullptr;
    ui::Panel *bild3 = nullptr; // entry panel
    std::array<QLineEdit *, 2> tn{};
    ui::PictureButton *tweg = nullptr;
    ui::PictureButton *thinzu = nullptr;
    ui::PictureButton *bild1 = nullptr; // "hinzufügen" under the list
    ui::PictureButton *bild6 = nullptr; // "entfernen" under the list
    QListView *liste1 = nullptr;        // phone-book names, a view of the book

    // The display column.
    ui::DisplayBox *bild19 = nullptr; // number display or unit bar
    ui::DisplayBox *bild17 = nullptr; // cost of the call
    ui::DisplayBox *bild18 = nullptr; // charges of the month
    ui::TextDisplay *n2 = nullptr;
    ui::Panel *rahm = nullptr;
    QLabel *balken = nullptr;
    ui::TextDisplay *aseku = nullptr; // countdown
    ui::TextDisplay *n3 = nullptr;
    ui::TextDisplay *n4 = nullptr;
    ui::TextDisplay *mona = nullptr;

    ui::Picture *anzeige3 = nullptr; // logo

    ui::Announcer *announcer = nullptr; // tells a screen reader what happened

    QTimer *zeit1 = nullptr; // clock tick, 250 ms
    QTimer *zeit2 = nullptr; // metering tick, 50 ms

    // The Tab chain in reading order: the left column top to bottom, the centre panel's views
    // and their controls, the right column, the footer. Tab visits only what can be seen.
    QList<QWidget *> tabOrder;
    // Where the focus goes when the control that has it is hidden: the next shown view or field
    // in the order of the window design, as it always went.
    QList<QWidget *> focusAfterHiding;

    // The button t<n>, n from 1 to 10.
    ui::PictureButton *button(int n) const { return t.at(n - 1); }
    // The mode lamp a<n>, n from 1 to 7.
    ui::Lamp *modeLamp(int n) const { return a.at(n - 1); }

    // The mode button beside a lamp a1 … a7; null for the other lamps.
    ui::PictureButton *buttonOf(const ui::Lamp *lamp) const;

    // Every control in its place, in stacking order, and the Tab order.
    void setupUi(QWidget *telgeb);
    // The window design holds each repeated picture once; start-up hands out the copies, and
    // leaves the grey to the window where a control's fill would paint it again.
    void copySharedPictures();

private:
    void setupHeader(QWidget *telgeb);
    void setupCentrePanel(QWidget *telgeb);
    void setupPhoneBookControls();
    void setupDisplayColumn(QWidget *telgeb);
    void setupButtons(QWidget *telgeb);
    void setupLamps(QWidget *telgeb);
    void setupFooter(QWidget *telgeb);
};
