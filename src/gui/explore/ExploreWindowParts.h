#pragma once
// The frame the windows opened from Explore share: tool bar and menus, the
// Return command that goes back to whichever window opened them, and the Help
// items.
#include <QPointer>
#include <QString>
#include <string>

class QAction;
class QCheckBox;
class QLineEdit;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace amx {
struct CommonState;
class Messages;
}

namespace amx::gui {

struct ExploreWindowMenus {
    QToolBar* tools = nullptr;
    QMenu* file = nullptr;
    QMenu* edit = nullptr;
    QMenu* view = nullptr;  // null unless asked for
    QMenu* help = nullptr;
};

// "Tools" tool bar and the "&File", "&Edit", ["&View",] "&Help" menus, in that order.
ExploreWindowMenus AddExploreWindowMenus(QMainWindow* window, bool withView);

// "&Contents" and "&Help on <subject>" (F1, also on the tool bar as "Help").
void AddHelpItems(QMainWindow* window, CommonState& cs, QMenu* help, QToolBar* tools, int topic,
                  const QString& subject);

// The tool bar's own "Hide Form" button.
void AddHideButton(QMainWindow* window, QToolBar* tools);

// "&Interval Size" and "First Midpoint" of the histogram and frequency
// windows: ticking a box shows its field (hidden until then).
struct IntervalFields {
    QCheckBox* widthBox = nullptr;
    QLineEdit* widthEdit = nullptr;
    QCheckBox* firstBox = nullptr;
    QLineEdit* firstEdit = nullptr;

    // Into any options with useWidth, widthText, useFirst and firstText.
    template <class Options>
    void CopyTo(Options& o) const {
        o.useWidth = Ticked(widthBox);
        o.widthText = Text(widthEdit);
        o.useFirst = Ticked(firstBox);
        o.firstText = Text(firstEdit);
    }

private:
    static bool Ticked(const QCheckBox* box);
    static std::string Text(const QLineEdit* edit);
};
IntervalFields MakeIntervalFields(Messages* messages);

// Return goes to the window that opened this one (the main window when that is
// gone) and its caption names that window until it is used.
class CallerReturn {
public:
    QAction* action = nullptr;
    void Set(QWidget* caller, const QString& callerName);
    void Return();

private:
    QPointer<QWidget> caller_;
};

}  // namespace amx::gui
