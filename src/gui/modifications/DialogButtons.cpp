#include "modifications/DialogButtons.h"

#include <QDialog>
#include <QPushButton>

#include "common/MessageHelpers.h"
#include "shell/ShellDefaults.h"

namespace amx::gui {

DialogButtons MakeDialogButtons(QDialog* dialog, CommonState& cs, int helpTopic) {
    DialogButtons b;
    b.ok = new QPushButton("OK", dialog);
    b.ok->setObjectName("OKButton");
    b.ok->setDefault(true);
    b.cancel = new QPushButton("Cancel", dialog);
    b.cancel->setObjectName("CancelButton");
    b.help = new QPushButton("&Help", dialog);
    b.help->setObjectName("HelpButton");
    b.help->setShortcut(Qt::Key_F1);
    QObject::connect(b.cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(b.help, &QPushButton::clicked, dialog,
                     [&cs, helpTopic] { HelpTopic(cs, helpTopic, HelpBaseAddress, AppHelpFile); });
    return b;
}

}  // namespace amx::gui
