/*
 * Keeps top-level windows inside the available screen area. An application-wide event filter
 * catches the Show of each plain window or dialog and hands it to KeepInsideScreen. That finds the
 * screen under the window's centre, widens a dialog that is too narrow for its title, centres a
 * window that was never moved, and clamps the frame rectangle with FitIntoArea. All fitting works
 * on frame sizes (client size plus FrameMargins), so the title bar stays reachable, and the result
 * is shrunk back to a client size before resizing. Positions pass through 64-bit arithmetic, so
 * extreme stored coordinates cannot overflow.
 */
#include "shell/ScreenFit.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <climits>

namespace amx::gui {
namespace {

// The frame around the client area: the real one once the window manager has
// framed the window, else the style's title bar and border as an estimate.
QMargins FrameMargins(const QWidget* w) {
    const QRect frame = w->frameGeometry(), client = w->geometry();
    // Before the first show the window manager has added no frame and both rectangles are equal,
    // so the style's metrics stand in for the frame.
    if (frame != client)
        return {client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                frame.bottom() - client.bottom()};
    const QStyle* st = w->style();
    const int border = st->pixelMetric(QStyle::PM_DefaultFrameWidth);
    return {border, st->pixelMetric(QStyle::PM_TitleBarHeight) + border, border, border};
}

// Falls back from the screen at the point to the window's own screen, then to the primary screen;
// with no screen at all it returns an empty rectangle, which callers take as "leave the window
// alone".
QRect AvailableArea(const QWidget* w, QPoint at) {
    QScreen* s = QGuiApplication::screenAt(at);
    if (!s) s = w->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    return s ? s->availableGeometry() : QRect();
}

}  // namespace

QRect FitIntoArea(qint64 left, qint64 top, QSize size, const QRect& area) {
    // The size is limited to between 1 and the area's extent, so maxLeft below is never less than
    // area.left() and the clamp range is valid; for example, a width of 2000 in an area 1920 wide
    // becomes 1920.
    const int w = std::clamp(size.width(), 1, std::max(1, area.width()));
    const int h = std::clamp(size.height(), 1, std::max(1, area.height()));
    // Example: area (0,0,1920,1080), width 800, left 1500 gives maxLeft 1120, so x becomes 1120;
    // the 64-bit sum keeps left plus width from overflowing.
    const qint64 maxLeft = qint64(area.left()) + area.width() - w;
    const qint64 maxTop = qint64(area.top()) + area.height() - h;
    const qint64 x = std::clamp<qint64>(left, area.left(), maxLeft);
    const qint64 y = std::clamp<qint64>(top, area.top(), maxTop);
    return QRect(int(x), int(y), w, h);
}

int TitleWidth(const QWidget* window) {
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    const int text = QFontMetrics(f).horizontalAdvance(window->windowTitle());
    // Beside the title: the window icon and the close, maximise and minimise
    // buttons, each about a title bar's height wide.
    const int bar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The 18-pixel floor covers styles that report a tiny title bar; the constant added at the end
    // is extra slack beyond the buttons.
    return text + 4 * std::max(bar, 18) + 24;
}

QPoint PlaceInsideScreen(qint64 left, qint64 top, const QWidget* w) {
    // The probe is held to half the int range, so a huge stored position still converts to a
    // representable QPoint for the screen lookup.
    const QPoint probe(int(std::clamp<qint64>(left, INT_MIN / 2, INT_MAX / 2)),
                       int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)));
    const QRect area = AvailableArea(w, probe);
    // With no screen to fit against, the clamped probe itself is returned.
    if (area.isEmpty()) return probe;
    return FitIntoArea(left, top, w->size().grownBy(FrameMargins(w)), area).topLeft();
}

void KeepInsideScreen(QWidget* w) {
    const QRect area = AvailableArea(w, w->pos() + w->rect().center());
    if (area.isEmpty()) return;
    // A dialog is widened to show its title, but never beyond the area's width.
    if (qobject_cast<QDialog*>(w) && w->width() < TitleWidth(w))
        w->resize(std::min(TitleWidth(w), area.width()), w->height());
    const QMargins m = FrameMargins(w);
    const QSize frameSize = w->size().grownBy(m);
    qint64 left = w->pos().x(), top = w->pos().y();
    // WA_Moved is set once code or a stored position has moved the window; without it, e.g. a
    // frame 800 wide in an area 1920 wide starts at left 560.
    if (!w->testAttribute(Qt::WA_Moved)) {
        // Never placed: centred in the area.
        left = area.left() + (qint64(area.width()) - frameSize.width()) / 2;
        top = area.top() + (qint64(area.height()) - frameSize.height()) / 2;
    }
    const QRect frame = FitIntoArea(left, top, frameSize, area);
    const QSize client = frame.size().shrunkBy(m);
    // Shrinking the frame by the margins can leave nothing, so the client is kept at least 1×1;
    // resize and move run only when fitting changed something.
    if (client != w->size()) w->resize(client.expandedTo(QSize(1, 1)));
    if (frame.topLeft() != w->pos()) w->move(frame.topLeft());
}

int CascadeOffsetOf(const QStyle* style) {
    return style->pixelMetric(QStyle::PM_TitleBarHeight) + style->pixelMetric(QStyle::PM_DefaultFrameWidth);
}

void PlaceCascaded(QWidget* window, const QWidget* opener) {
    const int step = CascadeOffsetOf(opener->style());
    // No fitting happens here: when the window is later shown, the Show filter clamps this
    // position, which it keeps because move() set WA_Moved.
    window->move(opener->pos() + QPoint(step, step));
}

void ScreenFitFilter::Install() {
    // The static pointer makes repeated calls harmless; parenting the filter to qApp ties its
    // lifetime to the application.
    static ScreenFitFilter* filter = nullptr;
    if (filter || !qApp) return;
    filter = new ScreenFitFilter(qApp);
    qApp->installEventFilter(filter);
}

bool ScreenFitFilter::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        const Qt::WindowType type = w->windowType();
        // Only Qt::Window and Qt::Dialog types are fitted, so popups, tooltips and tool windows
        // are left where Qt puts them; the event is still passed on afterwards.
        if (w->isWindow() && (type == Qt::Window || type == Qt::Dialog)) KeepInsideScreen(w);
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace amx::gui
