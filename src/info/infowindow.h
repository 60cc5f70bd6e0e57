#pragma once

#include <QWidget>

// The info window: a title page and the page "Die Funktionen", paged with "weiter".
class InfoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWindow(QWidget *parent = nullptr);

    // 1 for the title page, 2 for the functions page.
    int currentPage() const;

signals:
    // The last page's "weiter" closed the window; the main window comes to the front.
    void returnToMain();
};
