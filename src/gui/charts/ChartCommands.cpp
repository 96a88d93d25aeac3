/*
 * Turns a QCustomPlot chart, or a ChartPicture that paints several charts, into SVG bytes, a
 * white-filled bitmap, a PDF page, a clipboard entry or a printed page. A chart becomes a picture
 * through PictureOf, and SvgOf renders any picture into memory through QSvgGenerator. The save
 * functions check the extension first and then hand a writer lambda to SafeWriteFileVia, which
 * calls it with a temporary path. The dialog wrappers only collect a path and a JPEG quality
 * before calling them. The sketches re-render SVG at each paint.
 */
#include "charts/ChartCommands.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMimeData>
#include <QPainter>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QFile>
#include <QSvgGenerator>
#include <QSvgRenderer>
#include <qcustomplot.h>

#include <algorithm>

#include "common/Messages.h"
#include "common/SafeWrite.h"

namespace amx::gui {
namespace {

// Size and view box both equal picture.size, so one SVG unit is one picture pixel; the bytes are
// complete only after painter.end(), which is why the buffer is read last.
QByteArray SvgOf(const ChartPicture& picture) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    // At any other resolution QSvgGenerator writes sizes 4/3 too large.
    svg.setResolution(96);
    svg.setSize(picture.size);
    svg.setViewBox(QRect(QPoint(0, 0), picture.size));
    svg.setTitle("Chart");
    QCPPainter painter;
    painter.begin(&svg);
    picture.paint(painter);
    painter.end();
    return buffer.data();
}

// The lambda keeps the raw plot pointer, so the picture may only be painted while the plot exists;
// size is taken now, but each paint uses the plot's width and height at that moment.
ChartPicture PictureOf(QCustomPlot* plot) {
    return {plot->size(), [plot](QCPPainter& painter) { plot->toPainter(&painter, plot->width(), plot->height()); }};
}

QByteArray SvgOf(QCustomPlot* plot) { return SvgOf(PictureOf(plot)); }

// The upper-cased extension of a chart file, or "" after the message for
// one the chart commands do not write.
QString ChartFileExtension(const QString& path, Messages& messages) {
    // suffix() is the text after the last dot, so "report.v2.Jpeg" gives "JPEG", and a name with
    // no dot gives an empty string, which fails the check below.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext != "SVG" && ext != "PDF" && ext != "PNG" && ext != "JPG" && ext != "JPEG" && ext != "BMP") {
        QApplication::beep();
        messages.Error("File Extension Not Valid!");
        return {};
    }
    return ext;
}

// The picture save dialog and, for .jpg, the JPEG options; "" when cancelled.
QString AskChartFile(QWidget* parent, int& quality) {
    QFileDialog dlg(parent, "Save Graph", QString(), ChartSaveFilter());
    dlg.setObjectName("SavePictureDialog");
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix("svg");
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    const QString path = dlg.selectedFiles().front();
    // Quality is 90 for every format; only .jpg and .jpeg ask, and cancelling that second dialog
    // also returns an empty path, so nothing is saved.
    quality = 90;
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext == "JPG" || ext == "JPEG") {
        bool ok = false;
        quality = QInputDialog::getInt(parent, "JPEG Options", "Compression quality (1 to 100):", quality, 1, 100,
                                       1, &ok);
        if (!ok) return {};
    }
    return path;
}

QImage ImageOf(const ChartPicture& picture) {
    // Filled white first so areas the paint leaves untouched come out white, not uninitialised or
    // transparent.
    QImage image(picture.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.paint(painter);
    painter.end();
    return image;
}

class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

QString ChartSaveFilter() {
    return "SVG Pictures (*.svg);;PDF Documents (*.pdf);;PNG Pictures (*.png);;JPEG Pictures (*.jpg);;"
           "Bitmaps (*.bmp);;All (*.svg *.pdf *.png *.jpg *.bmp)";
}

bool SaveChartToFile(QCustomPlot* plot, const QString& path, Messages& messages, int jpegQuality) {
    const QString ext = ChartFileExtension(path, messages);
    if (ext.isEmpty()) return false;
    // Through the program's one safe-write routine: the picture is written to
    // a fresh temporary file beside the target, then renamed over it.
    auto writeAt = [&](const std::string& temp) {
        const QString tp = QString::fromStdString(temp);
        if (ext == "SVG") {
            const QByteArray data = SvgOf(plot);
            QFile file(tp);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
                   file.flush();
        }
        if (ext == "PDF") return plot->savePdf(tp, plot->width(), plot->height(), QCP::epNoCosmetic, "Ambrolux", "Chart");
        if (ext == "PNG") return plot->savePng(tp);
        if (ext == "BMP") return plot->saveBmp(tp);
        // Only JPG and JPEG reach this line; width and height 0 ask QCustomPlot for the plot's
        // current size, and the quality is clamped, so 150 becomes 100 and 0 becomes 1.
        return plot->saveJpg(tp, 0, 0, 1.0, std::clamp(jpegQuality, 1, 100));
    };
    // Only SafeWriteResult::Written counts as success; any other result gives one error naming the
    // target path.
    const bool ok = SafeWriteFileVia(path.toStdString(), writeAt) == SafeWriteResult::Written;
    if (!ok) messages.Error("Unable to write the file " + path.toStdString());
    return ok;
}

void SaveChart(QCustomPlot* plot, QWidget* parent, Messages& messages) {
    int quality = 90;
    const QString path = AskChartFile(parent, quality);
    if (!path.isEmpty()) SaveChartToFile(plot, path, messages, quality);
}

void CopyChart(QCustomPlot* plot, Messages& messages) {
    {
        WaitCursor wait;
        auto* mime = new QMimeData;
        mime->setData("image/svg+xml", SvgOf(plot));
        mime->setImageData(plot->toPixmap().toImage());
        QApplication::clipboard()->setMimeData(mime);
    }
    messages.TimedNotice("Graph Copied to Clipboard!", 2);
}

SketchPainter ChartSketch(QCustomPlot* plot) {
    // Re-rendered on every paint, so the sketch shows the chart as it is then; IgnoreAspectRatio
    // stretches it to fill target exactly.
    return [plot](QPainter& painter, const QRect& target) {
        // Through SVG, so it stays vector on any painter and device resolution.
        QSvgRenderer svg(SvgOf(plot));
        svg.setAspectRatioMode(Qt::IgnoreAspectRatio);
        svg.render(&painter, QRectF(target));
    };
}

SketchPainter PictureSketch(std::function<ChartPicture()> picture) {
    return [picture = std::move(picture)](QPainter& painter, const QRect& target) {
        // picture() runs at each paint so the layout is current; KeepAspectRatio fits it inside
        // target without distortion.
        QSvgRenderer svg(SvgOf(picture()));
        svg.setAspectRatioMode(Qt::KeepAspectRatio);
        svg.render(&painter, QRectF(target));
    };
}

bool PrintChartOn(QPrinter& printer, QCustomPlot* plot) { return PrintPictureOn(printer, PictureOf(plot)); }

void PrintChart(QCustomPlot* plot, QWidget* parent, Messages& messages) {
    PrintPicture(PictureOf(plot), parent, messages);
}

bool SavePictureToFile(const ChartPicture& picture, const QString& path, Messages& messages, int jpegQuality) {
    const QString ext = ChartFileExtension(path, messages);
    if (ext.isEmpty()) return false;
    auto writeAt = [&](const std::string& temp) {
        const QString tp = QString::fromStdString(temp);
        if (ext == "SVG") {
            const QByteArray data = SvgOf(picture);
            QFile file(tp);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size() &&
                   file.flush();
        }
        if (ext == "PDF") {
            QPdfWriter pdf(tp);
            pdf.setCreator("Ambrolux");
            pdf.setResolution(96);
            // Points are 1/72 inch, pixels 1/96: the page is the picture's size.
            pdf.setPageSize(QPageSize(QSizeF(picture.size) * 0.75, QPageSize::Point));
            pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
            QCPPainter painter;
            if (!painter.begin(&pdf)) return false;
            // Both QCPPainter modes are switched on in turn, so the charts are drawn as vectors
            // without cached pixmaps.
            painter.setMode(QCPPainter::pmVectorized);
            painter.setMode(QCPPainter::pmNoCaching);
            picture.paint(painter);
            return painter.end();
        }
        // Any other extension here is JPG or JPEG, both saved as JPG; -1 leaves PNG and BMP at
        // Qt's default quality.
        const char* format = ext == "PNG" ? "PNG" : ext == "BMP" ? "BMP" : "JPG";
        return ImageOf(picture).save(tp, format, ext == "PNG" || ext == "BMP" ? -1 : std::clamp(jpegQuality, 1, 100));
    };
    const bool ok = SafeWriteFileVia(path.toStdString(), writeAt) == SafeWriteResult::Written;
    if (!ok) messages.Error("Unable to write the file " + path.toStdString());
    return ok;
}

void SavePicture(const ChartPicture& picture, QWidget* parent, Messages& messages) {
    int quality = 90;
    const QString path = AskChartFile(parent, quality);
    if (!path.isEmpty()) SavePictureToFile(picture, path, messages, quality);
}

void CopyPicture(const ChartPicture& picture, Messages& messages) {
    {
        WaitCursor wait;
        auto* mime = new QMimeData;
        mime->setData("image/svg+xml", SvgOf(picture));
        mime->setImageData(ImageOf(picture));
        QApplication::clipboard()->setMimeData(mime);
    }
    messages.TimedNotice("Graph Copied to Clipboard!", 2);
}

bool PrintPictureOn(QPrinter& printer, const ChartPicture& picture) {
    QCPPainter painter;
    if (!painter.begin(&printer)) return false;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect page = painter.viewport();
    // A 5 % margin on each side: on a 1000 x 800 viewport the target is 900 x 720 at (50, 40).
    QRectF target(page.width() * 0.05, page.height() * 0.05, page.width() * 0.9, page.height() * 0.9);
    if (picture.keepProportions) {
        // Fits and centres the picture: a 600 x 300 picture on that page gets scale min(1.5, 2.4)
        // = 1.5, size 900 x 450, at (50, 175).
        const double scale = std::min(target.width() / picture.size.width(), target.height() / picture.size.height());
        const QSizeF size(picture.size.width() * scale, picture.size.height() * scale);
        target = QRectF(QPointF((page.width() - size.width()) / 2, (page.height() - size.height()) / 2), size);
    }
    painter.translate(target.topLeft());
    // With keepProportions both factors are equal; otherwise width and height stretch
    // independently to the target.
    painter.scale(target.width() / picture.size.width(), target.height() / picture.size.height());
    picture.paint(painter);
    return painter.end();
}

void PrintPicture(const ChartPicture& picture, QWidget* parent, Messages& messages) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName("Ambrolux");
    if (picture.keepProportions) printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dlg(&printer, parent);
    dlg.setObjectName("PrintDialog");
    // Cancelling returns silently; only a failure to begin painting on the printer is reported.
    if (dlg.exec() != QDialog::Accepted) return;
    if (!PrintPictureOn(printer, picture)) messages.Error("Unable to print: the printer could not be opened");
}

}  // namespace amx::gui
