#pragma once

#include "ui/panel.h"
#include "ui/picture.h"

namespace ui {

// A grey panel framed by four strips that draw a bevel: top h1, right h2, bottom h3, left h4.
class DisplayBox : public Panel
{
    Q_OBJECT
public:
    explicit DisplayBox(QWidget *parent);

    Picture *h1() const { return h1_; }
    Picture *h2() const { return h2_; }
    Picture *h3() const { return h3_; }
    Picture *h4() const { return h4_; }

    // Only one box holds the strip pictures; the others get copies of them.
    void copyStripsOf(const DisplayBox &source);

private:
    Picture *h1_;
    Picture *h2_;
    Picture *h3_;
    Picture *h4_;
};

} // namespace ui
