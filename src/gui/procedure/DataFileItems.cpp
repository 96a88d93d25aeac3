#include "procedure/DataFileItems.h"

#include <QAction>
#include <QMenu>

#include "procedure/MenuItems.h"
#include "procedure/ProcedureForm.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "worksheet/DataForm.h"

namespace amx::gui {

DataFileItems AddDataFileItems(TProcedureForm* form, const QString& callerName) {
    QMenu* file = form->FileMenu();
    QAction* first = file->actions().isEmpty() ? nullptr : file->actions().first();
    auto* commands = new QMenu(form);
    DataFileItems items;
    items.open = AddMenuItem(form, commands, "&Open Data File", "OpenDataFile1", QKeySequence::Open);
    if (QAction* viewEditor = form->findChild<QAction*>("DataEditor1")) {
        form->ViewMenu()->removeAction(viewEditor);
        viewEditor->setObjectName(QString());
    }
    items.editor = AddMenuItem(form, commands, "&Data Editor", "DataEditor1", Qt::Key_F4);
    file->insertActions(first, commands->actions());
    file->insertSeparator(first);
    QObject::connect(items.open, &QAction::triggered, form, [] {
        RunMainCommand(MainCommand::Open);
    });
    QObject::connect(items.editor, &QAction::triggered, form,
                     [form, callerName] { App().EnsureDataEditor()->ShowDataEditor(form, callerName); });
    return items;
}

}  // namespace amx::gui
