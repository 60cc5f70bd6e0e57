#pragma once

class QWidget;

namespace ui {

// Lets screen readers and UI automation see each picture button once, as a button they can press
// (a mode button as a check box or radio button checked while its lamp is lit); each display as
// the text it shows, labelled by its caption; the announcer as a notification; our windows as
// frames; and neither lamps nor decoration. Call once, before the windows are built.
void installAccessibility();

// Each time the widget is shown or hidden, it, all within it and what it covers get new
// accessible objects: a screen reader that kept the old ones (and their hidden state) would
// read the covered control in place of the shown one.
void renewAccessibleWhenShown(QWidget *widget);

} // namespace ui
