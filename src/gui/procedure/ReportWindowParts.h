#pragma once
// Set-up pieces the procedure windows share beyond the base: the calculator
// windows' report handling, hiding base controls a window has no use for,
// the "&Action" button and the column of buttons beside the inputs, and
// radio groups.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

class QBoxLayout;
class QButtonGroup;
class QGroupBox;
class QPushButton;
class QWidget;

namespace amx::gui {

class TProcedureForm;

// For windows whose every run replaces the report (calculators): "Clear
// Before Display" goes, Print takes the standard shortcut, and a change of
// decimals reruns `calculate` while `rerunWhen` holds (by default: while a
// report is showing, since a run on the default fields would only answer
// with an error box). Without `calculate` the decimals rerun nothing.
void SetupReplacingReport(TProcedureForm* form, std::function<void()> calculate = {},
                          std::function<bool()> rerunWhen = {});
// The `rerunWhen` of windows whose decimals run the calculation again on
// every change, with or without a report (the test windows, the capability
// calculator): unfit fields then answer with their message, as on "&Action".
inline bool RerunAlways() { return true; }
// The Help menu's item for the window's own topic.
void SetHelpItemText(TProcedureForm* form, const QString& text);
// The decimals box with its caption, for reports without decimals.
void HideDecimalsBox(TProcedureForm* form);
void HideClearBox(TProcedureForm* form);

// "&Action" (the default button, named "CalcButton"): runs `calculate`.
QPushButton* AddActionButton(TProcedureForm* form, const QString& hint, std::function<void()> calculate);
// The window's buttons stacked at the top of a column closing `row`.
void AddButtonColumn(QBoxLayout* row, std::initializer_list<QWidget*> buttons);
// Radio buttons `name`_0, `name`_1, ... stacked in the group box, pushed to
// its top by a stretch unless `stretch` is false.
QButtonGroup* AddRadioGroup(QGroupBox* box, const QString& name, const QStringList& items, int checked,
                            bool stretch = true);

}  // namespace amx::gui
