/*
 * Builds a white page widget with a bold, initially hidden title label above a grid of QCustomPlot
 * charts, and offers the page as one ChartPicture. AddChart creates and styles each plot and
 * records it in charts_ in the order added. Picture repaints the title text and every visible plot
 * at its offset within the page, so save, print and sketch all see the current layout.
 * AddChartPageCommands connects menu and toolbar actions to the picture commands.
 */
#include "charts/ChartPage.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ChartPage");
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    outer->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName("PageTitle");
    title_->setAlignment(Qt::AlignCenter);
    QFont f = title_->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.25);
    title_->setFont(f);
    title_->hide();
    outer->addWidget(title_);
    grid_ = new QGridLayout;
    grid_->setSpacing(4);
    outer->addLayout(grid_, 1);
}

QCustomPlot* ChartPage::AddChart(int row, int column, int rowSpan, int columnSpan, const QString& objectName) {
    auto* plot = new QCustomPlot(this);
    // Default names count the charts added before: the first is "PagePlot0", the second
    // "PagePlot1".
    plot->setObjectName(objectName.isEmpty() ? QString("PagePlot%1").arg(charts_.size()) : objectName);
    ApplyChartConventions(plot);
    plot->setMinimumSize(120, 90);
    grid_->addWidget(plot, row, column, rowSpan, columnSpan);
    for (int r = row; r < row + rowSpan; ++r) grid_->setRowStretch(r, 1);
    for (int c = column; c < column + columnSpan; ++c) grid_->setColumnStretch(c, 1);
    charts_.push_back(plot);
    return plot;
}

void ChartPage::SetTitle(const QString& title) {
    title_->setText(title);
    title_->setVisible(!title.isEmpty());
}

QString ChartPage::Title() const { return title_->text(); }

ChartPicture ChartPage::Picture() const {
    // Captures this, so the picture may only be painted while the page exists; geometry and
    // visibility are read at paint time.
    return {size(), [this](QCPPainter& painter) {
                painter.fillRect(rect(), Qt::white);
                if (!title_->isHidden()) {
                    painter.setFont(title_->font());
                    painter.setPen(Qt::black);
                    painter.drawText(title_->geometry(), Qt::AlignCenter, title_->text());
                }
                for (QCustomPlot* plot : charts_) {
                    // Hidden charts are left out; save and restore keep each chart's translation
                    // from adding to the next one's.
                    if (plot->isHidden()) continue;
                    painter.save();
                    // mapTo gives the chart's offset in page coordinates even through nested
                    // widgets.
                    painter.translate(plot->mapTo(this, QPoint(0, 0)));
                    plot->toPainter(&painter, plot->width(), plot->height());
                    painter.restore();
                }
            },
            true};
}

void ChartPage::Replot() {
    for (QCustomPlot* plot : charts_) plot->replot();
}

SketchPainter ChartPageSketch(const ChartPage* page) {
    return PictureSketch([page] { return page->Picture(); });
}

void AddChartPageCommands(ChartPage* page, QWidget* window, Messages& messages, QMenu* menu, QAction* before,
                          QToolBar* tools) {
    auto* save = new QAction("Save &Graph...", window);
    save->setObjectName("SaveGraph1");
    save->setToolTip("Save Graph");
    // messages is captured by reference and must outlive window; the picture is taken when the
    // action fires.
    QObject::connect(save, &QAction::triggered, window,
                     [page, window, &messages] { SavePicture(page->Picture(), window, messages); });
    auto* print = new QAction("Print &Graph...", window);
    print->setObjectName("PrintGraph1");
    print->setToolTip("Print Graph");
    QObject::connect(print, &QAction::triggered, window,
                     [page, window, &messages] { PrintPicture(page->Picture(), window, messages); });
    for (QAction* a : {save, print}) {
        // QMenu::insertAction with a null before appends the action at the end.
        if (menu) menu->insertAction(before, a);
        if (tools) tools->addAction(a);
    }
}

}  // namespace amx::gui
