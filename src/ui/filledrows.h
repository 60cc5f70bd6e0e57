#pragma once

class QListWidget;

namespace ui {

// Keys move the current row of the list only among rows that show a text: End, Down or Page
// Down that would reach an empty row at the end stop on the last row with a text, as a reader
// has nothing to say of an empty one. The mouse still reaches every row.
void keepKeysOnFilledRows(QListWidget *list);

} // namespace ui
