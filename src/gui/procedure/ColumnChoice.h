#pragma once
// A drop-down list of the worksheet's columns, as the windows that name one
// column for a role (measure, count, category) show it: each item carries
// its column number; an optional first item (such as "(None)") stands for
// no column. Refilling keeps the chosen column while it still exists.
#include <QString>

class QComboBox;
class QLabel;
class QWidget;

namespace amx {
struct Session;
}

namespace amx::gui {

// `noneText` empty: no such item.
void FillColumnChoice(QComboBox* box, Session& s, const QString& noneText = {});
// The chosen column; 0 for the "none" item or an empty list.
int ColumnOfChoice(const QComboBox* box);

// The caption beside a choice; its mnemonic moves the focus to `to`.
QLabel* BuddyLabel(const QString& text, QWidget* to);

}  // namespace amx::gui
