#pragma once
// The OK / Cancel / Help buttons the file-modification dialogs end with.
class QDialog;
class QPushButton;

namespace amx {
struct CommonState;
}

namespace amx::gui {

struct DialogButtons {
    QPushButton* ok = nullptr;  // the default button; the dialog connects it to its own check
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};

// Cancel rejects the dialog and Help (also F1) opens `helpTopic`; the caller
// lays the buttons out.
DialogButtons MakeDialogButtons(QDialog* dialog, CommonState& cs, int helpTopic);

}  // namespace amx::gui
