#pragma once

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableView;
class QTreeView;
class QWidget;

namespace ui {
class Announcer;
} // namespace ui

namespace overview {

class MonthBars;

// The controls of the window "Gesprächsübersicht", named as tests and screen readers find them.
// Sizes follow the desktop's font; the window keeps the state and the handlers.
struct CallOverviewUi
{
    MonthBars *bars = nullptr; // "monthBars"
    QScrollArea *barsArea = nullptr;
    QComboBox *chooser = nullptr; // the months, "alle Monate", "Zeitraum …"
    QWidget *span = nullptr;      // the two dates of a span, shown for "Zeitraum …"
    QDateEdit *from = nullptr;
    QDateEdit *to = nullptr;
    QWidget *partnerLine = nullptr; // shown while one partner is chosen
    QLabel *partner = nullptr;
    QPushButton *allPartners = nullptr;
    QLabel *accountNote = nullptr; // where the meter's account of the month differs
    QTableView *table = nullptr;   // "calls"
    QComboBox *sortChooser = nullptr;
    QTreeView *sums = nullptr;
    QSplitter *splitter = nullptr;
    QProgressBar *progress = nullptr; // while the call list is read
    QLabel *callCount = nullptr;
    QLabel *skipped = nullptr; // how many rows of the list were passed over, and where it is
    QLabel *status = nullptr;  // what the last command did
    QCheckBox *maskNumbers = nullptr;
    QPushButton *print = nullptr;
    QPushButton *pdf = nullptr;
    ui::Announcer *announcer = nullptr;

    // Every control, its layout and the Tab order.
    void setupUi(QWidget *overview);
    // Once the table has its model and whenever the font changes: the columns from the font's
    // sample figures; at the opening also the window's size to show them all.
    void sizeColumns(QWidget *overview, bool opening);
};

} // namespace overview
