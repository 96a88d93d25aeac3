#include "charts/ChartPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "charts/ChartStyle.h"

namespace amx::gui {

ChartPage::ChartPage(QWidget* parent) : QWidget(parent) {
    setObjectName("ChartPage");
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(2);
    title_ = new QLabel;
    title_->setObjectName("ChartPageTitle");
    title_->setAlignment(Qt::AlignCenter);
    title_->setFont(QFont("Arial", 12, QFont::Bold));
    title_->hide();
    layout->addWidget(title_);
    grid_ = new QGridLayout;
    grid_->setSpacing(4);
    layout->addLayout(grid_, 1);
}

QCustomPlot* ChartPage::AddPlot(int row, int column, int rowSpan, int columnSpan) {
    auto* plot = new QCustomPlot(this);
    plot->setObjectName(QString("PagePlot%1").arg(plots_.size()));
    ApplyChartConventions(plot);
    plot->setMinimumSize(120, 90);
    grid_->addWidget(plot, row, column, rowSpan, columnSpan);
    for (int r = row; r < row + rowSpan; ++r) grid_->setRowStretch(r, 1);
    for (int c = column; c < column + columnSpan; ++c) grid_->setColumnStretch(c, 1);
    plots_.push_back(plot);
    return plot;
}

void ChartPage::SetTitle(const QStringList& lines) {
    title_->setText(lines.join('\n'));
    title_->setVisible(!lines.isEmpty());
}

QString ChartPage::Title() const { return title_->text(); }

ChartPicture ChartPage::Picture() const {
    return {size(), [this](QCPPainter& painter) {
                painter.fillRect(rect(), Qt::white);
                if (title_->isVisible()) {
                    painter.setFont(title_->font());
                    painter.setPen(Qt::black);
                    painter.drawText(title_->geometry(), Qt::AlignCenter, title_->text());
                }
                for (QCustomPlot* plot : plots_) {
                    if (!plot->isVisibleTo(this)) continue;
                    painter.save();
                    painter.translate(plot->geometry().topLeft());
                    plot->toPainter(&painter, plot->width(), plot->height());
                    painter.restore();
                }
            }};
}

void ChartPage::Replot() {
    for (QCustomPlot* plot : plots_) plot->replot();
}

}  // namespace amx::gui
