#include "shell/QtLauncher.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include "help/HelpForm.h"
#include "help/HelpManual.h"
#include "shell/ShellDefaults.h"

namespace amx::gui {
namespace {

// The help file sits beside the program.
QString Resolve(const std::string& path) {
    const QString p = QString::fromStdString(path);
    if (QFileInfo(p).isAbsolute()) return p;
    return QDir(QCoreApplication::applicationDirPath()).filePath(p);
}

}  // namespace

bool QtLauncher::OpenAddress(const std::string& address) {
    const QString url = QString::fromStdString(address);
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop services report only that xdg-open was started, not that
    // it found a browser: with none it fails on its own a moment later and
    // nothing shows. Its exit status says; one still running after a while
    // is starting a browser, and is left to it.
    auto* opener = new QProcess(qApp);
    QObject::connect(opener, &QProcess::finished, opener, &QObject::deleteLater);
    opener->start("xdg-open", {url});
    if (!opener->waitForStarted(2000)) {
        opener->deleteLater();
        return false;
    }
    if (!opener->waitForFinished(2500)) return true;
    return opener->exitStatus() == QProcess::NormalExit && opener->exitCode() == 0;
#else
    return QDesktopServices::openUrl(QUrl(url));
#endif
}

// The program's help file is the manual built into it, shown by the help
// browser; any other file is looked up beside the program.
bool QtLauncher::FileExists(const std::string& path) {
    if (path == AppHelpFile) return HelpManual::Available();
    return QFileInfo(Resolve(path)).isFile();
}

// The desktop has no viewer that opens a foreign help file at a topic; such a
// file is opened and the topic is left to its viewer.
bool QtLauncher::OpenHelpFile(const std::string& path, int topic) {
    if (path == AppHelpFile && HelpManual::Available()) {
        THelpForm::Open(topic);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Resolve(path)));
}

}  // namespace amx::gui
