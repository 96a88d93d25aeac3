#pragma once
// The "Loading File..." window: a gauge that follows the reader, updated a few
// times a second; while it shows, the interface keeps painting but takes no
// input.
#include <QElapsedTimer>
#include <memory>

#include "worksheet/DataFile.h"
#include "worksheet/database/Database.h"

class QProgressDialog;
class QWidget;

namespace amx::gui {

class TLoadingProgress {
public:
    explicit TLoadingProgress(QWidget* parent);
    ~TLoadingProgress();
    LoadProgress Callback();

private:
    void Update(int percent);
    std::unique_ptr<QProgressDialog> dialog_;
    QElapsedTimer sinceUpdate_;
};

// "Running Query...": the rows read so far and a Cancel button; the
// callback answers false once Cancel was pressed. The rest of the interface
// takes no input meanwhile.
class TQueryProgress {
public:
    explicit TQueryProgress(QWidget* parent);
    ~TQueryProgress();
    QueryProgress Callback();

private:
    bool Update(long long rows);
    std::unique_ptr<QProgressDialog> dialog_;
};

}  // namespace amx::gui
