#pragma once

#include <array>

class QWidget;

namespace ui {
class Panel;
class PictureButton;
class TextField;
} // namespace ui

namespace info {

// The controls of the info window, named as in its design, and their layout in twips: the
// title page b1 and the page "Die Funktionen" b2, each with its "weiter". Holds no state.
struct InfoWindowUi
{
    ui::Panel *b1 = nullptr;
    ui::Panel *b2 = nullptr;

    // The title page, top to bottom.
    ui::TextField *text4 = nullptr; // heading
    ui::TextField *text15 = nullptr;
    ui::TextField *text16 = nullptr;
    ui::PictureButton *bild5 = nullptr; // "weiter" of page 1

    // The functions page, top to bottom.
    ui::TextField *text3 = nullptr;           // heading
    std::array<ui::TextField *, 7> entries{}; // Text5, Text2, Text6, Text18, Text19, Text20, Text21
    ui::PictureButton *t2 = nullptr;          // "weiter" of page 2

    // How much larger than the window design the window is drawn, so that its text is no
    // smaller than the desktop's; 1 at the desktop's usual sizes.
    double zoom = 1.0;

    // Every control in its place, enlarged by zoom; the second page starts hidden.
    void setupUi(QWidget *form1);

private:
    void setupTitlePage();
    void setupFunctionsPage();
};

} // namespace info
