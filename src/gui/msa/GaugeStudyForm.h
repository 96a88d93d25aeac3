#pragma once
// What the gauge study windows share (ANOVA gauge R&R, type-1 study,
// linearity and bias): a "Setup" page with the window's own inputs and the
// "&Action" button, the "Report" page (the report pane) and the "Graphs"
// page, whose charts save, print and copy as one picture. The windows read
// their controls into core's request (msa/) and show what core returns.
#include <QString>
#include <functional>

#include "procedure/ProcedureForm.h"

class QAction;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace amx::gui {

class ChartPage;
class ChartWindowCommands;

class TGaugeStudyForm : public TProcedureForm {
    Q_OBJECT
public:
    enum Page { SetupPage = 0, ReportPage = 1, GraphsPage = 2 };

    TGaugeStudyForm(Session& session, const QString& title, int helpTopic, const QString& helpItem,
                    const QString& formName, QWidget* parent = nullptr);

    QTabWidget* Pages() const { return pages_; }
    ChartPage* GraphPage() const { return graphs_; }
    QPushButton* CalcButton() const { return calc_; }

    // "&Action": the study's run; on success the report page shows.
    void CalcButtonClick();
    // The Graphs page's commands, on the whole page.
    void SaveGraphClick();
    void PrintGraphClick();
    void CopyGraphClick();

protected:
    // The layout of the setup page's inputs (left of the Action button).
    QVBoxLayout* SetupLayout() const { return setupLayout_; }
    // A caption and a column list in `grid`; the lists refill when the
    // worksheet's columns change, keeping each one's choice by position.
    QComboBox* AddColumnBox(QGridLayout* grid, int row, const QString& caption, const char* name);
    QLineEdit* AddNumberField(QGridLayout* grid, int row, int column, const QString& caption, const char* name,
                              const QString& text = {});
    // An optional number: empty is not given; unreadable text shows
    // `what` + " is not a number." and gives false.
    bool ReadOptional(QLineEdit* field, const QString& what, bool& given, long double& value);
    // A required number: empty or unreadable shows the message.
    bool ReadRequired(QLineEdit* field, const QString& what, long double& value);
    // The column a list shows (1-based), 0 when none.
    static int ColumnOf(const QComboBox* box);

    // Runs the study into `doc` (the pane's content when runs are kept) and
    // keeps its graphs' data; false when core refused (its message shown).
    virtual bool Run(ReportDocument& doc) = 0;
    // Draws the kept graphs on the page in the current colours.
    virtual void Redraw() = 0;
    // After the column lists are refilled.
    virtual void ColumnsRefilled() {}
    // The study's graphs changed: drawn now when the Graphs page shows, else
    // when it is next shown (the charts' pixel geometry needs the page).
    void GraphsChanged();

    void VariablesVersionChanged() override;
    void FormActivate() override;

private:
    void RefillColumns();
    void BuildGraphCommands();
    void DrawGraphs();
    bool CurrentGraphs();

    QTabWidget* pages_ = nullptr;
    QVBoxLayout* setupLayout_ = nullptr;
    QPushButton* calc_ = nullptr;
    ChartPage* graphs_ = nullptr;
    std::vector<QComboBox*> columnBoxes_;
    std::vector<ChartWindowCommands*> plotCommands_;
    QAction* saveGraph_ = nullptr;
    QAction* printGraph_ = nullptr;
    QAction* copyGraph_ = nullptr;
    QAction* zoomOut_ = nullptr;
    QString formName_;
    bool graphsDrawn_ = false;
    bool graphsStale_ = false;
};

}  // namespace amx::gui
