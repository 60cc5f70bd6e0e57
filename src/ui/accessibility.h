#pragma once

namespace ui {

// Lets screen readers and UI automation see each picture button once, as a button they can press
// that a mode button's lamp checks; named displays with their text as the value; our windows as
// frames; and neither lamps nor decoration. Call once, before the windows are built.
void installAccessibility();

} // namespace ui
