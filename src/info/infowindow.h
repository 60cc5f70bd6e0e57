#pragma once

#include "info/infowindowui.h"

#include <QWidget>

namespace info {

// The info window: a title page and the page "Die Funktionen", paged with "weiter". Escape
// closes it as the last "weiter" does.
class InfoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWindow(QWidget *parent = nullptr);

    const InfoWindowUi &ui() const { return ui_; }

    // 1 for the title page, 2 for the functions page.
    int currentPage() const;

signals:
    // The last page's "weiter" closed the window; the main window comes to the front.
    void returnToMain();

private:
    void weiter1();
    void weiter2();
    // The texts of a page, from top to bottom, as one line, as a reader hears them.
    static QString pageText(const QWidget *page);

    InfoWindowUi ui_;
    bool closed_ = false;
};

} // namespace info
