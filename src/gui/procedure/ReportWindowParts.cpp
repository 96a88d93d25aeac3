#include "procedure/ReportWindowParts.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

#include "output/ReportPane.h"
#include "procedure/ProcedureForm.h"

namespace amx::gui {

void SetupReplacingReport(TProcedureForm* form, std::function<void()> calculate, std::function<bool()> rerunWhen) {
    HideClearBox(form);
    if (auto* print = form->findChild<QAction*>("Print1")) {
        print->setShortcut(QKeySequence::Print);
        print->setShortcutContext(Qt::WindowShortcut);
    }
    if (!calculate) return;
    if (!rerunWhen) rerunWhen = [form] { return !form->Pane()->document()->isEmpty(); };
    if (auto* decimals = form->findChild<QSpinBox*>("DecimalSpinEdit")) {
        QObject::connect(decimals, &QSpinBox::valueChanged, form, [decimals, calculate, rerunWhen] {
            if (decimals->cleanText().trimmed().isEmpty() || !rerunWhen()) return;
            calculate();
        });
    }
}

void SetHelpItemText(TProcedureForm* form, const QString& text) {
    if (auto* help = form->findChild<QAction*>("Help1")) help->setText(text);
}

void HideDecimalsBox(TProcedureForm* form) {
    auto* spin = form->findChild<QSpinBox*>("DecimalSpinEdit");
    if (!spin) return;
    spin->hide();
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->buddy() == spin) label->hide();
}

void HideClearBox(TProcedureForm* form) {
    if (auto* clear = form->findChild<QCheckBox*>("ClearCheckBox")) clear->hide();
}

QPushButton* AddActionButton(TProcedureForm* form, const QString& hint, std::function<void()> calculate) {
    auto* button = new QPushButton("&Action", form->InputPanel());
    button->setObjectName("CalcButton");
    button->setToolTip(hint);
    button->setDefault(true);
    QObject::connect(button, &QPushButton::clicked, form, std::move(calculate));
    return button;
}

void AddButtonColumn(QBoxLayout* row, std::initializer_list<QWidget*> buttons) {
    auto* column = new QVBoxLayout;
    for (QWidget* button : buttons) column->addWidget(button);
    column->addStretch(1);
    row->addLayout(column);
}

QButtonGroup* AddRadioGroup(QGroupBox* box, const QString& name, const QStringList& items, int checked,
                            bool stretch) {
    box->setObjectName(name);
    auto* group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* radio = new QRadioButton(items[i], box);
        radio->setObjectName(QString("%1_%2").arg(name).arg(i));
        group->addButton(radio, i);
        layout->addWidget(radio);
        if (i == checked) radio->setChecked(true);
    }
    if (stretch) layout->addStretch(1);
    return group;
}

}  // namespace amx::gui
