#pragma once

#include <QStringView>
#include <QWidget>

namespace ui {
class Panel;
class PictureButton;
class TextField;
} // namespace ui

namespace info {

// The info window: a title page and the page "Die Funktionen", paged with "weiter". Escape
// closes it as the last "weiter" does.
class InfoWindow : public QWidget
{
    Q_OBJECT
public:
    explicit InfoWindow(QWidget *parent = nullptr);

    // 1 for the title page, 2 for the functions page.
    int currentPage() const;

    // The controls by page number (1 or 2) and by name, for tests and assistive tools.
    ui::Panel *page(int n) const;
    ui::PictureButton *weiter(int n) const;
    ui::TextField *field(QStringView name) const;

signals:
    // The last page's "weiter" closed the window; the main window comes to the front.
    void returnToMain();

private:
    void buildTitlePage();
    void buildFunctionsPage();
    void setUp();
    void weiter1();
    void weiter2();
    // The texts of a page, from top to bottom, as one line.
    static QString pageText(const QWidget *page);

    ui::Panel *b1_;
    ui::Panel *b2_;
    ui::PictureButton *bild5_ = nullptr;
    ui::PictureButton *t2_ = nullptr;
    bool closed_ = false;
};

} // namespace info
