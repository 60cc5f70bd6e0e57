/*
 * Four child pictures are laid edge to edge around the box to form its rim, in sizes given in
 * pixels and converted to twips.
 */
#include "ui/displaybox.h"

#include "ui/twips.h"

namespace ui {

DisplayBox::DisplayBox(QWidget *parent)
    : Panel(parent), h1_(new Picture(this)), h2_(new Picture(this)), h3_(new Picture(this)),
      h4_(new Picture(this))
{
    place(h1_, 0, 0, toTwips(150), toTwips(8));
    // 2100 twips are pixel 140 and 120 are pixel 8, right under the top strip.
    place(h2_, 2100, 120, toTwips(11), toTwips(33));
    place(h3_, 0, 600, toTwips(150), toTwips(10));
    place(h4_, 0, 120, toTwips(13), toTwips(33));
}

void DisplayBox::copyStripsOf(const DisplayBox &source)
{
    h1_->copyPictureOf(*source.h1());
    h2_->copyPictureOf(*source.h2());
    h3_->copyPictureOf(*source.h3());
    h4_->copyPictureOf(*source.h4());
}

} // namespace ui
