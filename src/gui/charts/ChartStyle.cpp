/*
 * Holds the drawing conventions charts share: one process-wide black-and-white flag, colours and
 * pens by ChartRole, titles and footnotes kept as named QCPTextElement rows in the plot layout,
 * axis lookups and number formats, and helpers that add point series and stepped limits. RoleColor
 * and RolePen read the flag on each call, so a graph keeps the pen it was made with until its
 * chart is redrawn after blackAndWhiteChanged. Title and footnote functions look their elements up
 * by object name each time instead of keeping pointers. ChartZoom snapshots axis ranges and
 * watches them to tell user zooms from its own restores.
 */
#include "charts/ChartStyle.h"

#include <cmath>
#include <limits>
#include <qcustomplot.h>

#include "common/Sentinels.h"

namespace amx::gui {
namespace {

const char* TitleName = "ChartTitle";
const char* FootnoteName = "ChartFootnote";

// MissingValue becomes NaN, which QCustomPlot draws as a break in the line; the output has the
// same length as v.
QVector<double> WithGaps(const std::vector<double>& v) {
    QVector<double> out;
    out.reserve(static_cast<int>(v.size()));
    for (double d : v) out.push_back(d == MissingValue ? std::numeric_limits<double>::quiet_NaN() : d);
    return out;
}

// Searches only the top-level layout grid, by type and then object name, and returns the first
// match or null.
template <class T>
T* FindElement(QCustomPlot* plot, const char* name) {
    QCPLayoutGrid* grid = plot->plotLayout();
    for (int i = 0; i < grid->elementCount(); ++i)
        if (auto* e = qobject_cast<T*>(grid->elementAt(i)); e && e->objectName() == name) return e;
    return nullptr;
}

}  // namespace

ChartConventions& ChartConventions::Instance() {
    static ChartConventions instance;
    return instance;
}

void ChartConventions::SetBlackAndWhite(bool on) {
    // No signal when the flag is unchanged, so listeners redraw only on a real change.
    if (on == blackAndWhite_) return;
    blackAndWhite_ = on;
    emit blackAndWhiteChanged(on);
}

QColor RoleColor(ChartRole role) {
    if (ChartConventions::Instance().BlackAndWhite()) {
        switch (role) {
        case ChartRole::Data2:
        case ChartRole::Zone: return QColor(96, 96, 96);
        case ChartRole::Data3: return QColor(160, 160, 160);
        default: return Qt::black;
        }
    }
    switch (role) {
    case ChartRole::Data: return Qt::blue;
    case ChartRole::Data2: return QColor(0, 128, 0);
    case ChartRole::Data3: return QColor(128, 0, 128);
    case ChartRole::Centre: return QColor(0, 128, 0);
    case ChartRole::Limit: return Qt::red;
    case ChartRole::SpecLimit: return QColor(128, 0, 0);
    case ChartRole::Zone: return QColor(128, 128, 128);
    case ChartRole::Highlight: return Qt::red;
    }
    return Qt::black;
}

QPen RolePen(ChartRole role, double width) {
    QPen pen(RoleColor(role), width);
    // Without colour, the kinds of line stay apart by their dashes.
    if (ChartConventions::Instance().BlackAndWhite()) {
        // Every role not listed here stays solid in both modes.
        if (role == ChartRole::Limit) pen.setStyle(Qt::DashLine);
        else if (role == ChartRole::SpecLimit) pen.setStyle(Qt::DashDotLine);
        else if (role == ChartRole::Zone) pen.setStyle(Qt::DotLine);
    } else if (role == ChartRole::Zone) {
        pen.setStyle(Qt::DotLine);
    }
    return pen;
}

QStringList ChartTitleLines(const QString& userChartTitle, const QStringList& titleLines) {
    QStringList lines;
    // For "Lot 7" and {"X Chart"} the result is {"Lot 7", "X Chart"}; an empty user title gives
    // the title lines alone.
    if (!userChartTitle.isEmpty()) lines << userChartTitle;
    lines << titleLines;
    return lines;
}

void ApplyChartConventions(QCustomPlot* plot) {
    plot->setBackground(Qt::white);
    // A fixed US English locale, so tick labels use a decimal point and comma group separators
    // whatever the system locale.
    plot->setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
    plot->setSelectionRectMode(QCP::srmZoom);
    plot->selectionRect()->setPen(QPen(Qt::black, 1, Qt::DotLine));
    plot->selectionRect()->setBrush(Qt::white);
    plot->legend->setVisible(false);
}

void SetChartTitle(QCustomPlot* plot, const QStringList& lines) {
    const QString text = lines.join('\n');
    auto* title = FindElement<QCPTextElement>(plot, TitleName);
    if (!title) {
        // Created only once: the new row 0 pushes the existing layout down, and later calls only
        // replace the text, so an empty list keeps an empty title row.
        plot->plotLayout()->insertRow(0);
        title = new QCPTextElement(plot, text, QFont("Arial", 12, QFont::Bold));
        title->setObjectName(TitleName);
        plot->plotLayout()->addElement(0, 0, title);
    }
    title->setText(text);
}

QCPTextElement* ChartTitleElement(QCustomPlot* plot) { return FindElement<QCPTextElement>(plot, TitleName); }

QString ChartTitle(QCustomPlot* plot) {
    auto* title = FindElement<QCPTextElement>(plot, TitleName);
    return title ? title->text() : QString();
}

void SetChartFootnote(QCustomPlot* plot, const QString& text) {
    auto* note = FindElement<QCPTextElement>(plot, FootnoteName);
    if (text.isEmpty()) {
        if (note) {
            // remove deletes the element; simplify then drops the now-empty row so the plot gets
            // its height back.
            plot->plotLayout()->remove(note);
            plot->plotLayout()->simplify();
        }
        return;
    }
    if (!note) {
        // A new footnote goes into a new last row, below everything already in the layout.
        const int row = plot->plotLayout()->rowCount();
        plot->plotLayout()->insertRow(row);
        note = new QCPTextElement(plot, text, QFont("Arial", 8));
        note->setObjectName(FootnoteName);
        note->setLayer("axes");
        plot->plotLayout()->addElement(row, 0, note);
    }
    note->setText(text);
}

QString ChartFootnote(QCustomPlot* plot) {
    auto* note = FindElement<QCPTextElement>(plot, FootnoteName);
    return note ? note->text() : QString();
}

void ColourTitleAndFootnote(QCustomPlot* plot, bool blackAndWhite) {
    const QColor ink = blackAndWhite ? QColor(Qt::black) : QColor(Qt::blue);
    for (const char* name : {TitleName, FootnoteName})
        if (auto* text = FindElement<QCPTextElement>(plot, name)) text->setTextColor(ink);
}

void SetChartFootnoteLines(QCustomPlot* plot, const QStringList& lines) {
    // An empty list joins to an empty text, which removes the footnote, so the lookup finds
    // nothing to format; otherwise font, alignment and margins are reapplied on every call.
    SetChartFootnote(plot, lines.join('\n'));
    if (auto* note = FindElement<QCPTextElement>(plot, FootnoteName)) {
        note->setFont(QFont("Courier New", 8));
        note->setTextFlags(Qt::AlignLeft | Qt::AlignVCenter);
        note->setMargins(QMargins(8, 2, 8, 2));
    }
}

QCPAxis* ChartYAxis(QCustomPlot* plot) { return plot->yAxis; }

QCPAxis* ChartXAxis(QCustomPlot* plot) {
    const int n = plot->axisRectCount();
    // With two or more panels the labelled axis is the bottom axis of the last panel; one panel
    // uses the default xAxis.
    return n > 1 ? plot->axisRect(n - 1)->axis(QCPAxis::atBottom) : plot->xAxis;
}

QCPAxis* ChartY2Axis(QCustomPlot* plot) {
    // Stacked charts use the second panel's left axis, even with three or more panels.
    if (plot->axisRectCount() > 1) return plot->axisRect(1)->axis(QCPAxis::atLeft);
    return plot->yAxis2 && plot->yAxis2->visible() ? plot->yAxis2 : nullptr;
}

void SetAxisDecimalPlaces(QCustomPlot* plot, int places) {
    std::vector<QCPAxis*> axes;
    for (int r = 0; r < plot->axisRectCount(); ++r)
        for (QCPAxis* a : plot->axisRect(r)->axes(QCPAxis::atLeft | QCPAxis::atRight)) axes.push_back(a);
    for (QCPAxis* a : axes) {
        if (places < 0) {
            // "#,##0.#########": up to nine decimals, trailing zeros dropped.
            a->setNumberFormat("g");
            a->setNumberPrecision(9);
        } else {
            // Fixed decimals: with places 2, 1234.5 shows as "1,234.50".
            a->setNumberFormat("f");
            a->setNumberPrecision(places);
        }
    }
    // Thousands separators as in "#,##0".
    QLocale loc = plot->locale();
    loc.setNumberOptions(QLocale::DefaultNumberOptions);
    plot->setLocale(loc);
}

QString AxisDecimalPlacesCaption(int places) {
    return places < 0 ? QString("Axis Decimal &Places (Floating)")
                      : QString("Axis Decimal &Places (%1)").arg(places);
}

QCPGraph* AddPointSeries(QCustomPlot* plot, const std::vector<double>& x, const std::vector<double>& y,
                         ChartRole role, bool joined, const QString& name) {
    QCPGraph* g = plot->addGraph();
    g->setName(name);
    // true tells QCustomPlot the data are already sorted by x, so they are kept in the given
    // order.
    g->setData(WithGaps(x), WithGaps(y), true);
    g->setPen(RolePen(role));
    g->setLineStyle(joined ? QCPGraph::lsLine : QCPGraph::lsNone);
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, RoleColor(role), Qt::white, 5));
    return g;
}

QCPGraph* AddStepLimit(QCustomPlot* plot, const std::vector<double>& x, const std::vector<double>& y,
                       ChartRole role, const QString& name) {
    QCPGraph* g = plot->addGraph();
    g->setName(name);
    // lsStepCenter draws each value from half way after its left neighbour to
    // half way before its right one; the ends get half a step of their own.
    QVector<double> xs = WithGaps(x), ys = WithGaps(y);
    // For x = {1, 2, 4} the first step is 1 and the last 2, so x becomes {0.5, 1, 2, 4, 5} with
    // the end values repeated; a single point gets half a unit on either side.
    if (xs.size() >= 1) {
        const double first = xs.size() > 1 ? xs[1] - xs[0] : 1.0;
        const double last = xs.size() > 1 ? xs[xs.size() - 1] - xs[xs.size() - 2] : 1.0;
        xs.prepend(xs.front() - first / 2);
        ys.prepend(ys.front());
        xs.append(xs.back() + last / 2);
        ys.append(ys.back());
    }
    g->setData(xs, ys, true);
    g->setPen(RolePen(role));
    g->setLineStyle(QCPGraph::lsStepCenter);
    g->setScatterStyle(QCPScatterStyle::ssNone);
    return g;
}

// Parented to the plot, so it is deleted with it; Reset here saves the ranges the chart starts
// with.
ChartZoom::ChartZoom(QCustomPlot* plot) : QObject(plot), plot_(plot) { Reset(); }

void ChartZoom::Reset() {
    // Old connections go first, so an axis watched before is not connected twice.
    for (const auto& c : watching_) disconnect(c);
    watching_.clear();
    saved_.clear();
    // The panels may have changed since the last drawing: watch the axes the
    // chart has now.
    for (int r = 0; r < plot_->axisRectCount(); ++r)
        for (QCPAxis* a : plot_->axisRect(r)->axes(QCPAxis::atLeft | QCPAxis::atBottom)) {
            // Only left and bottom axes are saved; the QPointer turns null if an axis is deleted,
            // and ZoomOut then skips it.
            saved_.push_back({a, a->range().lower, a->range().upper});
            watching_.push_back(connect(a, qOverload<const QCPRange&>(&QCPAxis::rangeChanged), this,
                                        [this] { RangesChanged(); }));
        }
    if (zoomed_) {
        zoomed_ = false;
        emit zoomedChanged(false);
    }
}

void ChartZoom::ZoomOut() {
    // restoring_ makes RangesChanged ignore the signals these setRange calls emit, so a restore
    // never counts as a zoom.
    restoring_ = true;
    for (const auto& s : saved_)
        if (s.axis) s.axis->setRange(s.lower, s.upper);
    restoring_ = false;
    plot_->replot();
    if (zoomed_) {
        zoomed_ = false;
        emit zoomedChanged(false);
    }
}

void ChartZoom::RangesChanged() {
    // zoomed_ latches, so the signal is sent only on the change from not zoomed to zoomed.
    if (restoring_ || zoomed_) return;
    // Only the user's zooms and drags count: the window draws with
    // interactions idle, and calls Reset afterwards.
    zoomed_ = true;
    emit zoomedChanged(true);
}

}  // namespace amx::gui
