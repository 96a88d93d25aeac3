#pragma once
// The pages that put several capability charts side by side: the six-pack
// (control chart, last subgroups, capability histogram, normal probability
// plot and capability plot) and the attribute capability page (p or u chart,
// cumulative rate, rate against sample size, histogram of the rates). Their
// windows and `ambrolux-cli sixpack` / `attrcap` draw through these.
#include "capability/AttributeCapability.h"
#include "capability/SixPack.h"
#include "charts/ChartPage.h"

namespace amx::gui {

class ControlChartPlot;

class SixPackPage : public ChartPage {
    Q_OBJECT
public:
    explicit SixPackPage(QWidget* parent = nullptr);
    // Replaces whatever the page shows; `vectorPoints` for a page drawn only
    // to be written as a vector file.
    void Draw(const SixPackResult& r, const QString& userTitle, bool vectorPoints = false);
    ControlChartPlot* ControlChart() const { return control_; }

private:
    ControlChartPlot* control_;
    QCustomPlot *last_, *histogram_, *probability_, *capability_;
};

class AttrCapabilityPage : public ChartPage {
    Q_OBJECT
public:
    explicit AttrCapabilityPage(QWidget* parent = nullptr);
    void Draw(const AttrCapabilityResult& r, const QString& userTitle, bool vectorPoints = false);
    ControlChartPlot* ControlChart() const { return control_; }

private:
    ControlChartPlot* control_;
    QCustomPlot *cumulative_, *bySize_, *histogram_;
};

}  // namespace amx::gui
