/*
 * Builds the frame pieces shared by the windows opened from Explore: the tool bar and menus of a
 * QMainWindow, the Help and Hide actions, the interval check boxes with their filtered fields, and
 * the Return command. Each builder adds to the window passed in. CallerReturn keeps the opener in
 * a QPointer, which turns null when the opener is destroyed. Set must run before Return for the
 * caption to name the opener, and Return puts the caption back to the main form.
 */
#include "explore/ExploreWindowParts.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>

#include "common/MessageHelpers.h"
#include "modifications/KeyFilterAdapter.h"
#include "procedure/MenuItems.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/ShellDefaults.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {
namespace {

// Each call appends to the menu bar, so the call order is the menu order. The object name lets
// other code find the menu with findChild, as the Pareto form does with "HelpMenu".
QMenu* AddMenu(QMainWindow* window, const char* caption, const char* name) {
    QMenu* menu = window->menuBar()->addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

}  // namespace

ExploreWindowMenus AddExploreWindowMenus(QMainWindow* window, bool withView) {
    ExploreWindowMenus m;
    m.tools = window->addToolBar("Tools");
    m.tools->setObjectName("ToolBar");
    m.tools->setMovable(false);
    m.file = AddMenu(window, "&File", "FileMenu");
    m.edit = AddMenu(window, "&Edit", "EditMenu");
    // With withView false, m.view stays null, and callers must not add to it.
    if (withView) m.view = AddMenu(window, "&View", "ViewMenu");
    m.help = AddMenu(window, "&Help", "HelpMenu");
    return m;
}

void AddHelpItems(QMainWindow* window, CommonState& cs, QMenu* help, QToolBar* tools, int topic,
                  const QString& subject) {
    QAction* contents = AddMenuItem(window, help, "&Contents", "Contents1");
    // cs is captured by reference, so the CommonState must outlive the window; topic is captured
    // by value.
    QObject::connect(contents, &QAction::triggered, window,
                     [&cs] { HelpContents(cs, HelpBaseAddress, AppHelpFile); });
    QAction* topicItem = AddMenuItem(window, help, "&Help on " + subject, "Help1", Qt::Key_F1);
    topicItem->setToolTip("Help");
    QObject::connect(topicItem, &QAction::triggered, window,
                     [&cs, topic] { HelpTopic(cs, topic, HelpBaseAddress, AppHelpFile); });
    // The same action sits in the menu and on the tool bar, so F1 and the button run one handler.
    tools->addAction(topicItem);
}

void AddHideButton(QMainWindow* window, QToolBar* tools) {
    auto* hide = new QAction("Hide Form", window);
    hide->setObjectName("HideButton");
    QObject::connect(hide, &QAction::triggered, window, &QWidget::hide);
    tools->addAction(hide);
}

IntervalFields MakeIntervalFields(Messages* messages) {
    IntervalFields f;
    f.widthBox = new QCheckBox("&Interval Size");
    f.widthBox->setObjectName("IntervalSizeCheckBox");
    // Both fields start at "0" and hidden. The toggled connections below show a field exactly
    // while its box is ticked.
    f.widthEdit = new QLineEdit("0");
    f.widthEdit->setObjectName("IntervalSizeEdit");
    f.widthEdit->hide();
    // Keys in the width field go through PositiveRealKey, while the midpoint field uses RealKey.
    new KeyFilterAdapter(f.widthEdit, PositiveRealKey, messages);
    f.firstBox = new QCheckBox("First Midpoint");
    f.firstBox->setObjectName("FirstMidpointCheckBox");
    f.firstEdit = new QLineEdit("0");
    f.firstEdit->setObjectName("FirstMidpointEdit");
    f.firstEdit->hide();
    new KeyFilterAdapter(f.firstEdit, RealKey, messages);
    QObject::connect(f.widthBox, &QCheckBox::toggled, f.widthEdit, &QWidget::setVisible);
    QObject::connect(f.firstBox, &QCheckBox::toggled, f.firstEdit, &QWidget::setVisible);
    return f;
}

// Defined here so that the template CopyTo in the header, which sees only forward declarations,
// can read the widgets.
bool IntervalFields::Ticked(const QCheckBox* box) { return box->isChecked(); }
std::string IntervalFields::Text(const QLineEdit* edit) { return edit->text().toStdString(); }

void CallerReturn::Set(QWidget* caller, const QString& callerName) {
    caller_ = caller;
    action->setText("&Return to " + callerName);
    action->setToolTip("Return to " + callerName);
}

void CallerReturn::Return() {
    // A destroyed caller reads as null, so Return falls back to the main form. If that is null
    // too, nothing is shown, but the caption still resets.
    QWidget* target = caller_ ? caller_.data() : static_cast<QWidget*>(App().mainForm);
    if (target) App().registry.ShowWindow(target);
    caller_ = nullptr;
    action->setText("&Return to Main Form");
    action->setToolTip("Return to Main Form");
}

}  // namespace amx::gui
