#pragma once
// "Open Database Query": a connection (an SQLite file, or a PostgreSQL
// server by host, port, database, user and password), one SELECT, a preview
// of its first rows, and Open, which makes the whole result the worksheet.
// Created for each use; the password lives only as long as the window.
#include <QDialog>

#include "worksheet/database/Database.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;
class QVBoxLayout;

namespace amx::gui {

class TDataForm;

class TDatabaseQueryForm : public QDialog {
    Q_OBJECT
public:
    explicit TDatabaseQueryForm(TDataForm* dataForm, QWidget* parent = nullptr);

    // The request the controls describe.
    QueryRequest Request() const;
    // Fills the controls from a recent query (the password stays empty).
    void ShowRecentQuery(int index);

    // "Pre&view": the first rows in the grid; false (with the message shown)
    // when the query failed.
    bool Preview();
    // "&Open": the whole result into the worksheet; closes the window when
    // it got there.
    bool OpenQuery();

private:
    void BuildConnection(QVBoxLayout* layout);
    void BuildQuery(QVBoxLayout* layout);
    void UpdateKind();
    void ShowPreview(const Worksheet& sheet, long long rows);

    TDataForm* dataForm_;
    QRadioButton* sqlite_ = nullptr;
    QRadioButton* postgres_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QLineEdit* host_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* database_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* password_ = nullptr;
    QComboBox* recent_ = nullptr;
    QPlainTextEdit* sql_ = nullptr;
    QLabel* previewInfo_ = nullptr;
    QTableWidget* preview_ = nullptr;
};

}  // namespace amx::gui
