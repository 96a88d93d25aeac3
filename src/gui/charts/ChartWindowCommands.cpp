#include "charts/ChartWindowCommands.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <qcustomplot.h>

#include "charts/ChartCommands.h"
#include "charts/ChartStyle.h"
#include "charts/ChartTitlesDialog.h"
#include "shell/AppContext.h"
#include "shell/MainForm.h"
#include "shell/WindowRegistry.h"

namespace amx::gui {

ChartWindowMenus AddChartWindowMenus(QMainWindow* window) {
    ChartWindowMenus m;
    const std::pair<QMenu**, const char*> menus[] = {
        {&m.file, "&File"}, {&m.edit, "&Edit"}, {&m.view, "&View"}};
    const char* names[] = {"FileMenu", "EditMenu", "ViewMenu"};
    for (int i = 0; i < 3; ++i) {
        *menus[i].first = window->menuBar()->addMenu(menus[i].second);
        (*menus[i].first)->setObjectName(names[i]);
    }
    m.tools = window->addToolBar("Tools");
    m.tools->setObjectName("ToolBar");
    m.tools->setMovable(false);
    return m;
}

void ShowCaller(QWidget* caller) {
    QWidget* target = caller ? caller : static_cast<QWidget*>(App().mainForm);
    if (!target) return;
    if (target->isMinimized()) target->showNormal();
    App().registry.ShowWindow(target);
}

void AddChartWindowTools(QToolBar* tools, QMainWindow* window, QAction* help, int& pointSize, int& lineWidth,
                         std::function<void()> redraw) {
    auto tool = [&](const char* name, const QString& tip, auto slot) {
        auto* a = new QAction(tip, window);
        a->setObjectName(name);
        a->setToolTip(tip);
        QObject::connect(a, &QAction::triggered, window, slot);
        tools->addAction(a);
    };
    tool("MainFormButton", "Main Form", [] {
        if (App().mainForm) App().registry.ShowWindow(App().mainForm);
    });
    tool("HelpButton", "Help", [help] { help->trigger(); });
    tool("HideButton", "Hide Form", [window] { window->hide(); });
    tools->addSeparator();
    auto* size = new QScrollBar(Qt::Horizontal);
    size->setObjectName("PointSizeScrollBar");
    size->setRange(1, 25);
    size->setValue(pointSize);
    size->setFixedWidth(90);
    size->setToolTip(QString("Set Point Size = %1").arg(pointSize));
    tools->addWidget(size);
    QObject::connect(size, &QScrollBar::valueChanged, window, [size, &pointSize, redraw](int v) {
        pointSize = v;
        size->setToolTip(QString("Set Point Size = %1").arg(v));
        redraw();
    });
    auto* width = new QSpinBox;
    width->setObjectName("LineThicknessSpin");
    width->setRange(1, 10);
    width->setValue(lineWidth);
    width->setToolTip(QString("Line Thickness = %1").arg(lineWidth));
    tools->addWidget(width);
    QObject::connect(width, &QSpinBox::valueChanged, window, [width, &lineWidth, redraw](int v) {
        lineWidth = v;
        width->setToolTip(QString("Line Thickness = %1").arg(v));
        redraw();
    });
    // Never narrower than the end of the line-thickness arrows plus 20 pixels.
    window->setMinimumWidth(tools->sizeHint().width() + 20);
}

ChartWindowCommands::ChartWindowCommands(QCustomPlot* plot, QWidget* window, Messages& messages)
    : QObject(window), plot_(plot), window_(window), messages_(messages), zoom_(new ChartZoom(plot)) {
    auto make = [this](const char* name, const QString& caption, const QString& tip) {
        auto* a = new QAction(caption, window_);
        a->setObjectName(name);
        a->setToolTip(tip);
        return a;
    };
    save_ = make("SaveGraph1", "Save &As...", "Save Graph");
    connect(save_, &QAction::triggered, this, [this] { SaveChart(plot_, window_, messages_); });
    print_ = make("PrintGraph1", "&Print...", "Print Graph");
    print_->setShortcut(QKeySequence("Ctrl+P"));
    connect(print_, &QAction::triggered, this, [this] { PrintChart(plot_, window_, messages_); });
    copy_ = make("CopyChart1", "&Copy Chart", "Copy Graph");
    copy_->setShortcut(QKeySequence("Ctrl+C"));
    connect(copy_, &QAction::triggered, this, [this] { CopyChart(plot_, messages_); });

    blackWhite_ = make("BlackWhite1", "&Black && White", "Color/BW");
    blackWhite_->setCheckable(true);
    blackWhite_->setChecked(ChartConventions::Instance().BlackAndWhite());
    connect(blackWhite_, &QAction::triggered, this, [] { ChartConventions::Instance().ToggleBlackAndWhite(); });
    connect(&ChartConventions::Instance(), &ChartConventions::blackAndWhiteChanged, this, [this](bool on) {
        blackWhite_->setChecked(on);
        if (redraw) redraw();
    });

    zoomOut_ = make("ZoomOut1", "&Zoom Out", "Zoom Out");
    zoomOut_->setShortcut(QKeySequence("Ctrl+Z"));
    zoomOut_->setEnabled(false);
    connect(zoomOut_, &QAction::triggered, zoom_, &ChartZoom::ZoomOut);
    connect(zoom_, &ChartZoom::zoomedChanged, zoomOut_, &QAction::setEnabled);

    decimalsMenu_ = new QMenu(AxisDecimalPlacesCaption(axisDecimals_), window_);
    decimalsMenu_->setObjectName("AxisDecimalPlaces1");
    auto* group = new QActionGroup(decimalsMenu_);
    for (int places = -1; places <= 9; ++places) {
        QAction* a = decimalsMenu_->addAction(places < 0 ? QString("&Floating") : QString("&%1").arg(places));
        a->setObjectName(places < 0 ? QString("AxisFloating") : QString("AxisDecimals%1").arg(places));
        a->setCheckable(true);
        a->setChecked(places == axisDecimals_);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, places] { SetAxisDecimals(places); });
    }

    fileMods_ = make("AddFileMods1", "Add File &Modifications to Chart", "Add File Modifications to Chart");
    connect(fileMods_, &QAction::triggered, this, &ChartWindowCommands::AddFileModifications);

    editTitles_ = make("EditTitles1", "Edit &Titles", "Edit Titles");
    editTitles_->setShortcut(QKeySequence("Ctrl+T"));
    connect(editTitles_, &QAction::triggered, this, &ChartWindowCommands::EditTitles);
    connect(this, &ChartWindowCommands::titleClicked, this, &ChartWindowCommands::EditTitles);

    plot_->setMouseTracking(true);
    plot_->installEventFilter(this);
}

void ChartWindowCommands::AddTo(QToolBar* tools, QMenu* fileMenu, QMenu* editMenu, QMenu* viewMenu) {
    if (tools) {
        tools->addAction(save_);
        tools->addAction(print_);
        tools->addAction(copy_);
        tools->addAction(blackWhite_);
        tools->addAction(zoomOut_);
        tools->addAction(editTitles_);
    }
    if (fileMenu) {
        fileMenu->addAction(save_);
        fileMenu->addAction(print_);
    }
    if (editMenu) {
        editMenu->addAction(copy_);
        editMenu->addAction(editTitles_);
        editMenu->addAction(fileMods_);
    }
    if (viewMenu) {
        viewMenu->addAction(blackWhite_);
        viewMenu->addAction(zoomOut_);
        viewMenu->addMenu(decimalsMenu_);
        connect(viewMenu, &QMenu::aboutToShow, this,
                [this] { blackWhite_->setChecked(ChartConventions::Instance().BlackAndWhite()); });
    }
}

void ChartWindowCommands::SetAxisDecimals(int places) {
    axisDecimals_ = places;
    SetAxisDecimalPlaces(plot_, places);
    decimalsMenu_->setTitle(AxisDecimalPlacesCaption(places));
    const QString name = places < 0 ? QString("AxisFloating") : QString("AxisDecimals%1").arg(places);
    if (auto* a = decimalsMenu_->findChild<QAction*>(name)) a->setChecked(true);
    plot_->replot();
}

void ChartWindowCommands::AddFileModifications() {
    const QString text = fileModText ? fileModText() : QString();
    // The report's text ends its lines with CR LF; the footnote is one line.
    SetChartFootnote(plot_, QString(text).replace("\r\n", "  ").replace('\n', "  ").remove('\r').trimmed());
    plot_->replot();
}

void ChartWindowCommands::EditTitles() {
    TForm_ChartTitles dlg(plot_, window_);
    dlg.exec();
}

bool ChartWindowCommands::OverTitle(const QPoint& pos) const {
    auto* e = qobject_cast<QCPTextElement*>(plot_->layoutElementAt(pos));
    return e && e->objectName() == "ChartTitle";
}

bool ChartWindowCommands::eventFilter(QObject* watched, QEvent* event) {
    if (watched == plot_) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
            plot_->setCursor(OverTitle(at)               ? Qt::PointingHandCursor
                             : overPoint && overPoint(at) ? Qt::CrossCursor
                                                          : Qt::ArrowCursor);
        } else if (event->type() == QEvent::MouseButtonDblClick) {
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) CopyChart(plot_, messages_);
        } else if (event->type() == QEvent::MouseButtonRelease) {
            auto* me = static_cast<QMouseEvent*>(event);
            if (me->button() == Qt::LeftButton && OverTitle(me->position().toPoint())) emit titleClicked();
        }
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace amx::gui
