#include "charts/ChartPage.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImage>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <QToolBar>
#include <QVBoxLayout>
#include <algorithm>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "common/Messages.h"
#include "common/SafeWrite.h"

namespace amx::gui {

namespace {

// Screen pixels per inch the page is laid out in; files keep that scale.
constexpr int PageDpi = 96;

QByteArray PageSvg(const ChartPage* page) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // At any other resolution QSvgGenerator writes sizes 4/3 too large.
    svg.setResolution(PageDpi);
    svg.setSize(page->size());
    svg.setViewBox(QRect(QPoint(0, 0), page->size()));
    svg.setTitle(page->Title());
    QCPPainter painter;
    painter.begin(&svg);
    painter.setMode(QCPPainter::pmVectorized);
    page->Paint(painter, page->size());
    painter.end();
    return buffer.data();
}

QImage PageImage(const ChartPage* page) {
    QImage image(page->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    page->Paint(painter, page->size());
    painter.end();
    return image;
}

bool WritePdf(const ChartPage* page, const QString& path) {
    QPdfWriter pdf(path);
    pdf.setResolution(PageDpi);
    pdf.setCreator("Ambrolux");
    pdf.setTitle(page->Title());
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setPageSize(QPageSize(QSizeF(page->size()) * 72.0 / PageDpi, QPageSize::Point));
    QCPPainter painter;
    if (!painter.begin(&pdf)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    page->Paint(painter, page->size());
    return painter.end();
}

}  // namespace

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
    outer->addWidget(title_);
    grid_ = new QGridLayout;
    grid_->setSpacing(2);
    outer->addLayout(grid_, 1);
}

QCustomPlot* ChartPage::AddChart(int row, int column, int rowSpan, int columnSpan, const QString& objectName) {
    auto* plot = new QCustomPlot(this);
    plot->setObjectName(objectName);
    ApplyChartConventions(plot);
    grid_->addWidget(plot, row, column, rowSpan, columnSpan);
    charts_.push_back(plot);
    return plot;
}

void ChartPage::SetTitle(const QString& title) { title_->setText(title); }
QString ChartPage::Title() const { return title_->text(); }

void ChartPage::Paint(QCPPainter& painter, QSizeF size) const {
    if (width() <= 0 || height() <= 0) return;
    painter.save();
    painter.scale(size.width() / width(), size.height() / height());
    painter.fillRect(rect(), Qt::white);
    painter.setFont(title_->font());
    painter.setPen(Qt::black);
    painter.drawText(title_->geometry(), Qt::AlignCenter, title_->text());
    for (QCustomPlot* plot : charts_) {
        if (!plot->isVisible()) continue;
        painter.save();
        painter.translate(plot->mapTo(this, QPoint(0, 0)));
        plot->toPainter(&painter, plot->width(), plot->height());
        painter.restore();
    }
    painter.restore();
}

bool SaveChartPageToFile(const ChartPage* page, const QString& path, Messages& messages, int jpegQuality) {
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (!ValidChartExtension(path, messages)) return false;
    auto writeAt = [&](const std::string& temp) {
        const QString tp = QString::fromStdString(temp);
        if (ext == "SVG") {
            const QByteArray data = PageSvg(page);
            QFile file(tp);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
                   file.flush();
        }
        if (ext == "PDF") return WritePdf(page, tp);
        const QImage image = PageImage(page);
        if (ext == "PNG") return image.save(tp, "PNG");
        if (ext == "BMP") return image.save(tp, "BMP");
        return image.save(tp, "JPG", std::clamp(jpegQuality, 1, 100));
    };
    const bool ok = SafeWriteFileVia(path.toStdString(), writeAt) == SafeWriteResult::Written;
    if (!ok) messages.Error("Unable to write the file " + path.toStdString());
    return ok;
}

void SaveChartPage(const ChartPage* page, QWidget* parent, Messages& messages) {
    QString path;
    int quality = 90;
    if (AskChartFileName(parent, path, quality)) SaveChartPageToFile(page, path, messages, quality);
}

void CopyChartPage(const ChartPage* page, Messages& messages) {
    auto* mime = new QMimeData;
    mime->setData("image/svg+xml", PageSvg(page));
    mime->setImageData(PageImage(page));
    QApplication::clipboard()->setMimeData(mime);
    messages.TimedNotice("Graph Copied to Clipboard!", 2);
}

bool PrintChartPageOn(QPrinter& printer, const ChartPage* page) {
    QCPPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect sheet = painter.viewport();
    const QSizeF room(sheet.width() * 0.9, sheet.height() * 0.9);
    const double scale = std::min(room.width() / page->width(), room.height() / page->height());
    const QSizeF size(page->width() * scale, page->height() * scale);
    painter.translate((sheet.width() - size.width()) / 2, (sheet.height() - size.height()) / 2);
    page->Paint(painter, size);
    return painter.end();
}

void PrintChartPage(const ChartPage* page, QWidget* parent, Messages& messages) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Ambrolux");
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, parent);
    dlg.setObjectName("PrintDialog");
    if (dlg.exec() != QDialog::Accepted) return;
    if (!PrintChartPageOn(printer, page)) messages.Error("Unable to print: the printer could not be opened");
}

SketchPainter ChartPageSketch(const ChartPage* page) {
    return [page](QPainter& painter, const QRect& target) {
        // Through SVG, so it stays vector on any painter and device resolution.
        QSvgRenderer svg(PageSvg(page));
        svg.setAspectRatioMode(Qt::KeepAspectRatio);
        svg.render(&painter, QRectF(target));
    };
}

void AddChartPageCommands(ChartPage* page, QWidget* window, Messages& messages, QMenu* menu, QAction* before,
                          QToolBar* tools) {
    auto* save = new QAction("Save &Graph...", window);
    save->setObjectName("SaveGraph1");
    save->setToolTip("Save Graph");
    QObject::connect(save, &QAction::triggered, window, [page, window, &messages] { SaveChartPage(page, window, messages); });
    auto* print = new QAction("Print &Graph...", window);
    print->setObjectName("PrintGraph1");
    print->setToolTip("Print Graph");
    QObject::connect(print, &QAction::triggered, window, [page, window, &messages] { PrintChartPage(page, window, messages); });
    for (QAction* a : {save, print}) {
        if (menu) menu->insertAction(before, a);
        if (tools) tools->addAction(a);
    }
}

}  // namespace amx::gui
