#pragma once
// "Chart Performance (ARL, OC Curves)": average run lengths and OC curves of
// Shewhart, CUSUM, EWMA and attributes charts, "Find h" and "Find L". The
// numbers and curves are the core's (spc/PerformanceReport.h); the window
// reads its fields into a request, writes the report and draws the curve.
#include "procedure/ProcedureForm.h"
#include "spc/PerformanceReport.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QCustomPlot;
class QLabel;
class QLineEdit;
class QPushButton;

namespace amx::gui {

class ChartWindowCommands;

class TForm_ChartPerformance : public TProcedureForm {
    Q_OBJECT
public:
    explicit TForm_ChartPerformance(Session& session, QWidget* parent = nullptr);

    // "&Action": the ARL table and the curve. A refused field shows its
    // message and changes nothing.
    void CalcButtonClick();
    // "Find &h" / "Find &L": the design for the wanted in-control ARL.
    void FindClick();

    PerformanceRequest Request() const;
    QCustomPlot* Plot() const { return plot_; }
    bool OcCurveShown() const;

private:
    void BuildInputs();
    void BuildChart();
    void RefreshFields();
    void DrawCurve();

    PerformanceRequest last_;
    bool haveCurve_ = false;
    QComboBox* chart_ = nullptr;
    QLineEdit* n_ = nullptr;
    QLineEdit* L_ = nullptr;
    QLineEdit* k_ = nullptr;
    QLineEdit* h_ = nullptr;
    QCheckBox* fir_ = nullptr;
    QLineEdit* lambda_ = nullptr;
    QLineEdit* centre_ = nullptr;
    QLabel* centreLabel_ = nullptr;
    QComboBox* method_ = nullptr;
    QLineEdit* shifts_ = nullptr;
    QLabel* shiftsLabel_ = nullptr;
    QLineEdit* arl0_ = nullptr;
    QPushButton* find_ = nullptr;
    QButtonGroup* curve_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    ChartWindowCommands* commands_ = nullptr;
};

}  // namespace amx::gui
