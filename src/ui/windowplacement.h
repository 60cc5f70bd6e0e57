#pragma once

class QWidget;

namespace ui {

// Gives a top-level window its outer size, frame included, in twips and centres it on its
// screen: left = (screen width - width) / 2, top likewise, negative on a smaller screen. Before
// the window is shown its frame is not known and counts as none.
void placeCentred(QWidget *window, int outerWidth, int outerHeight);

// Places the window again when it is first shown, and once more right after, for window
// systems that add the frame only then.
void placeCentredWhenShown(QWidget *window, int outerWidth, int outerHeight);

} // namespace ui
