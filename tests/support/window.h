#pragma once

#include "app/telgeb.h"
#include "info/infowindow.h"
#include "support/filebytes.h"
#include "support/manualclock.h"
#include "support/recordingdialogs.h"
#include "ui/displaybox.h"
#include "ui/panel.h"
#include "ui/picture.h"
#include "ui/picturebutton.h"
#include "ui/textdisplay.h"
#include "widgets/notebookview.h"

#include <QApplication>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QLocale>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <memory>

// A main window on a temporary data directory, with the real timers stopped: the test ticks.
struct Window
{
    explicit Window(const QString &directory, Qt::WindowFlags flags = {})
        : dir(directory), flags(flags)
    {
        open();
    }
    Window() : Window(QString()) {}

    // Without a frame the client area is the whole outer size: every pixel of the layout.
    static Window frameless() { return Window(QString(), Qt::FramelessWindowHint); }

    void open()
    {
        w = std::make_unique<Telgeb>(clock, dialogs, path());
        w->ui().zeit1->stop();
        if (flags)
            w->setWindowFlags(w->windowFlags() | flags);
        w->show();
        w->placeOnScreen();
    }

    // "Beenden", then start again on the same files.
    void restart()
    {
        w->beenden();
        w.reset();
        open();
    }

    QString path() const { return dir.isEmpty() ? tmp.path() : dir; }
    Telgeb *operator->() const { return w.get(); }
    Telgeb &operator*() const { return *w; }

    TempDataDirectory tmp;
    QString dir;
    Qt::WindowFlags flags;
    ManualClock clock;
    RecordingDialogs dialogs;
    std::unique_ptr<Telgeb> w;
};

inline void press(Telgeb &w, int button)
{
    QTest::mouseClick(w.ui().button(button)->label(), Qt::LeftButton);
}

inline void press(ui::PictureButton *button)
{
    QTest::mouseClick(button->label(), Qt::LeftButton);
}

// Any lamp by its number, a1 to a13.
inline ui::Lamp *lampOf(const Telgeb &w, int n)
{
    return w.findChild<ui::Lamp *>(QStringLiteral("a%1").arg(n));
}

// The info window, while one is open.
inline info::InfoWindow *infoWindowOf(const Telgeb &)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *info = qobject_cast<info::InfoWindow *>(top))
            return info;
    return nullptr;
}

inline bool lit(const Telgeb &w, int lamp)
{
    return lampOf(w, lamp)->showsPictureOf(*w.ui().a9);
}
inline bool unlit(const Telgeb &w, int lamp)
{
    return lampOf(w, lamp)->showsPictureOf(*w.ui().a8);
}

// The lamps a1 to a7 as a text of L (lit) and D (dark), e.g. "LDDDDDD".
inline QString lamps(const Telgeb &w)
{
    QString s;
    for (int i = 1; i <= 7; ++i)
        s += lit(w, i) ? u'L' : (unlit(w, i) ? u'D' : u'?');
    return s;
}

// Which view the centre panel shows: the topmost visible one of the stack.
inline QString seenView(const Telgeb &w)
{
    if (!w.ui().notiz2->isHidden())
        return QStringLiteral("welcome");
    if (!w.ui().ausl->isHidden())
        return QStringLiteral("countries");
    if (!w.ui().notiz0->isHidden())
        return QStringLiteral("notebook");
    return QStringLiteral("phonebook");
}

// Stores an entry through the phone book's own controls.
inline void storeEntry(Window &w, const QString &name, const QString &number)
{
    press(*w, 6);
    press(w->ui().bild1);
    w->ui().tn[0]->setText(name);
    w->ui().tn[1]->setText(number);
    press(w->ui().thinzu);
}

// Makes the window the active one, as the window manager does when it is clicked.
inline void activate(Window &w)
{
    QApplication::setActiveWindow(w.w.get());
    QVERIFY(QTest::qWaitForWindowActive(w.w.get()));
}

// The amounts of the notebook's end lines, "0,24 DM" as "0,24", in order.
QStringList endLineAmounts(const Telgeb &w);

inline QLocale german()
{
    return QLocale(QLocale::German, QLocale::Germany);
}

// The rows a list shows, from the top.
QStringList rowTexts(const QAbstractItemView &list);
// A click on the row, as the mouse gives it.
void clickRow(QAbstractItemView &list, int row);
// Makes row the current and selected one, as the arrow keys do.
void selectRow(QAbstractItemView &list, int row);
