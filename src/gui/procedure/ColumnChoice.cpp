#include "procedure/ColumnChoice.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>

#include "session/Session.h"
#include "worksheet/DataList.h"

namespace amx::gui {

void FillColumnChoice(QComboBox* box, Session& s, const QString& noneText) {
    const int chosen = ColumnOfChoice(box);
    const QSignalBlocker quiet(box);
    box->clear();
    if (!noneText.isEmpty()) box->addItem(noneText, 0);
    if (HaveData(s))
        for (int c = 1; c <= MaxCol(s); ++c) box->addItem(QString::fromStdString(ColumnName(s, c)), c);
    const int at = box->findData(chosen);
    box->setCurrentIndex(at >= 0 ? at : 0);
}

int ColumnOfChoice(const QComboBox* box) {
    return box->currentIndex() < 0 ? 0 : box->currentData().toInt();
}

QLabel* BuddyLabel(const QString& text, QWidget* to) {
    auto* l = new QLabel(text);
    l->setBuddy(to);
    return l;
}

}  // namespace amx::gui
