#pragma once
// The "Crosstabs" window: a two-way table counted from two columns ("File
// Data") or typed ("Manual Entry"), merged and trimmed by hand, the chosen
// statistics in the report pane and the table as grouped bars. Everything but
// painting lives in the core model (hypothesis/Crosstabs.h).
#include <QPoint>
#include <cstdint>

#include "hypothesis/Crosstabs.h"
#include "procedure/ProcedureForm.h"

class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace amx::gui {

class TForm_Crosstabs : public TProcedureForm {
    Q_OBJECT
public:
    explicit TForm_Crosstabs(Session& session, QWidget* parent = nullptr);

    CrosstabModel& Model() { return model_; }
    CrosstabSettings Settings() const;
    QTableWidget* Grid() const { return grid_; }
    QCustomPlot* Chart() const { return chart_; }

    // Opened by another window ("Main Form", "MSA Form").
    Q_INVOKABLE void ShowFromCaller(QWidget* caller, QString callerName);

    void Recount();
    void ShowTable();
    void WriteReport();
    void DrawChart();
    void MergeClick();
    void RemoveClick();
    void RestoreClick();
    void ClearClick();
    void PasteClick();
    void CopyClick();
    void PrintClick();
    // On the Table page with the grid focused the grid's font, else the report's.
    bool IncreaseFont() override;
    bool DecreaseFont() override;

protected:
    void VariablesVersionChanged() override;
    void DataVersionChanged() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildInputs();
    void BuildCommands();
    void RefreshColumns();
    void PageChanged(int page);
    void CellEdited(int row, int col);
    void HeaderClicked(bool columns, int section);
    void UpdateButtons();
    void ResizeFromSpinners();
    void ShowResizedTable();
    void ShowCountsOnly();
    void GridContextMenu(const QPoint& pos);
    bool GridHasFontFocus() const;

    CrosstabModel model_;
    QTabWidget* sourcePages_ = nullptr;
    QComboBox* colsBox_ = nullptr;
    QComboBox* rowsBox_ = nullptr;
    QSpinBox* rowsSpin_ = nullptr;
    QSpinBox* colsSpin_ = nullptr;
    QLineEdit* colNameEdit_ = nullptr;
    QLineEdit* rowNameEdit_ = nullptr;
    QComboBox* displayBox_ = nullptr;
    QCheckBox* expectedBox_ = nullptr;
    QListWidget* statsList_ = nullptr;
    QPushButton* statsButton_ = nullptr;
    QComboBox* confBox_ = nullptr;
    QTabWidget* viewPages_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QPushButton* mergeButton_ = nullptr;
    QPushButton* removeButton_ = nullptr;
    QCustomPlot* chart_ = nullptr;
    QSlider* zoomBar_ = nullptr;
    // "Rotate": while ticked, a drag across the chart turns it a quarter
    // (upright bars to lying ones and back); "&Reset" stands it upright.
    QCheckBox* rotateBox_ = nullptr;
    bool turned_ = false;
    bool turnedThisDrag_ = false;
    QPoint dragFrom_;
    QAction* restoreAction_ = nullptr;
    QAction* pasteAction_ = nullptr;
    bool filling_ = false;
};

}  // namespace amx::gui
