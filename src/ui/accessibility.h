#pragma once

namespace ui {

// Lets screen readers and UI automation see the picture buttons as buttons they can press, and the
// lamps as indicators. Call once, before the windows are built.
void installAccessibility();

} // namespace ui
