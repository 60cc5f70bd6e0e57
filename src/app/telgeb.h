#pragma once

#include "book/phonebook.h"
#include "countries/countrytable.h"
#include "info/infowindow.h"
#include "store/datafiles.h"
#include "tariff/meter.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <array>
#include <optional>

class Clock;
class Dialogs;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QLabel;

namespace ui {
class DisplayBox;
class Lamp;
class Panel;
class Picture;
class PictureButton;
class TextDisplay;
class TextField;
} // namespace ui

// The main window: the controls, the state of the meter and the handlers of its events. The
// handlers are thin; what computes lives in the domain code.
class Telgeb : public QWidget
{
    Q_OBJECT
public:
    // Runs start-up: reads the data files of dataDirectory and prepares the window.
    Telgeb(const Clock &clock, Dialogs &dialogs, const QString &dataDirectory,
           QWidget *parent = nullptr);
    ~Telgeb() override;

    // Outer size of the window, frame included, in twips.
    static constexpr int outerWidth = 9720;
    static constexpr int outerHeight = 7320;

    // State of the meter.
    double preis() const { return preis_; }
    int zone() const { return zone_; }
    int sek() const { return sek_; }
    int gespraech() const { return gespraech_; }
    QDateTime beginn() const { return beginn_; }
    double kosten() const { return kosten_; }
    int zaehler() const { return meter_.zaehler(); }
    double monatgeb() const { return monatgeb_; }
    const QString &monat() const { return monat_; }
    const book::PhoneBook &telefonbuch() const { return buch_; }
    const countries::CountryTable &laender() const { return laender_; }

    // Controls, named as in the window design.
    ui::PictureButton *t(int i) const { return t_.at(i - 1); }
    // The lamps a1 to a7 and a10 to a13; a8 and a9 are the hidden pictures below.
    ui::Lamp *a(int i) const { return a_.at(i - 1); }
    ui::Picture *a8() const { return a8_; }
    ui::Picture *a9() const { return a9_; }
    ui::TextField *notiz(int i) const { return i == 2 ? notiz2_ : notiz0_; }
    QListWidget *ausl() const { return ausl_; }
    QListWidget *liste1() const { return liste1_; }
    ui::PictureButton *bild1() const { return bild1_; }
    ui::PictureButton *bild6() const { return bild6_; }
    ui::Panel *bild3() const { return bild3_; }
    ui::PictureButton *tweg() const { return tweg_; }
    ui::PictureButton *thinzu() const { return thinzu_; }
    QLineEdit *tn(int i) const { return tn_.at(i); }
    ui::TextDisplay *n2() const { return n2_; }
    ui::TextDisplay *n3() const { return n3_; }
    ui::TextDisplay *n4() const { return n4_; }
    ui::TextDisplay *n5() const { return n5_; }
    ui::TextDisplay *n5b() const { return n5b_; }
    ui::TextDisplay *mona() const { return mona_; }
    ui::Panel *rahm() const { return rahm_; }
    QLabel *balken() const { return balken_; }
    QLabel *aseku() const { return aseku_; }
    ui::Picture *anzeige3() const { return anzeige3_; }
    ui::DisplayBox *displayBox(int i) const { return boxes_.at(i); }
    ui::Panel *bild15() const { return bild15_; }
    QTimer *zeit1() { return &zeit1_; }
    QTimer *zeit2() { return &zeit2_; }
    info::InfoWindow *infoWindow() const { return info_; }

    // Sets the outer size and centres the window on its screen.
    void placeOnScreen();

public slots:
    void zoneButtonPressed(int n);
    void auslandPressed();
    void telefonbuchPressed();
    void notizenPressed();
    void callButtonPressed();
    void infozeigen();
    void beenden();
    void logoClicked();
    void countryChosen(int row);
    void bookRowClicked(int row);
    void openEntryPanel();
    void storeEntry();
    void removeEntry();
    void clockTick();
    void meterTick();

signals:
    // The program ends: everything that was to be saved has been saved or given up.
    void finished();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void buildHeader();
    void buildButtons();
    void buildLamps();
    void buildCentrePanel();
    void buildPhoneBookControls();
    void buildDisplayColumn();
    void buildFooter();
    void startUp(const store::StoredData &stored);
    void copySharedPictures();

    void setNotebookText(const QString &text);
    // The notebook editor, with its text in it.
    ui::TextField *notebookEditor();
    void lampean(ui::Lamp *lamp);
    void lampeaus(ui::Lamp *lamp);
    void lightOnly(int lit, std::initializer_list<int> darkened);
    void showNotebookWithCaretAtEnd();
    void appendToNotebook(const QString &text);
    void showAmounts();
    void endCall();
    bool saveAll();
    store::StoredData dataToStore() const;
    QStringList rowTexts() const;

    const Clock &clock_;
    Dialogs &dialogs_;
    store::DataFiles files_;

    // State of the meter.
    double preis_ = 0.0;
    int zone_ = 1;
    int sek_ = 0;
    int gespraech_ = 0;
    QDateTime beginn_;
    double kosten_ = 0.0;
    tariff::Meter meter_;
    double monatgeb_ = 0.0;
    QString monat_;
    QString notiztext_;
    std::optional<QString> pendingNotebook_;
    book::PhoneBook buch_;
    countries::CountryTable laender_;
    bool ended_ = false;

    // Controls.
    std::array<ui::PictureButton *, 10> t_{};
    std::array<ui::Lamp *, 13> a_{};
    ui::Picture *a8_ = nullptr;
    ui::Picture *a9_ = nullptr;
    ui::TextDisplay *n5_ = nullptr;
    ui::TextDisplay *n5b_ = nullptr;
    ui::Panel *bild15_ = nullptr;
    ui::TextField *notiz2_ = nullptr;
    ui::TextField *notiz0_ = nullptr;
    QListWidget *ausl_ = nullptr;
    QListWidget *liste1_ = nullptr;
    ui::PictureButton *bild1_ = nullptr;
    ui::PictureButton *bild6_ = nullptr;
    ui::Panel *bild3_ = nullptr;
    std::array<QLineEdit *, 2> tn_{};
    ui::PictureButton *tweg_ = nullptr;
    ui::PictureButton *thinzu_ = nullptr;
    std::array<ui::DisplayBox *, 3> boxes_{};
    ui::TextDisplay *n2_ = nullptr;
    ui::Panel *rahm_ = nullptr;
    QLabel *balken_ = nullptr;
    QLabel *aseku_ = nullptr;
    ui::TextDisplay *n3_ = nullptr;
    ui::TextDisplay *n4_ = nullptr;
    ui::TextDisplay *mona_ = nullptr;
    ui::Picture *anzeige3_ = nullptr;
    QTimer zeit1_;
    QTimer zeit2_;
    QPointer<info::InfoWindow> info_;
};
