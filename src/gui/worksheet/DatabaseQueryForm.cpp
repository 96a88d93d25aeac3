/*
 * A dialog that builds a database query from either an SQLite file path or PostgreSQL server
 * fields plus SQL text, previews a capped number of result rows, and opens the full result in the
 * data editor. The constructor lays out the connection box and the query area, then fills the
 * recent-queries combo and loads its first entry into the fields. Request() gathers the current
 * fields. Preview and OpenQuery both run from that request. A query is added to the recent list
 * only after the data editor has loaded it.
 */
#include "worksheet/DatabaseQueryForm.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "help/HelpTopics.h"
#include "modifications/DialogButtons.h"
#include "shell/AppContext.h"
#include "worksheet/DataForm.h"
#include "worksheet/LoadingProgress.h"
#include "worksheet/database/RecentQueries.h"

namespace amx::gui {

namespace {

QString Q(const std::string& t) { return QString::fromStdString(t); }

QLineEdit* Edit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

}  // namespace

// BuildQuery must run before the recent-queries loop below because it creates recent_.
// ShowRecentQuery needs every widget from both builders to exist.
TDatabaseQueryForm::TDatabaseQueryForm(TDataForm* dataForm, QWidget* parent) : QDialog(parent), dataForm_(dataForm) {
    setObjectName("DatabaseQueryForm");
    setWindowTitle("Open Database Query");
    auto* layout = new QVBoxLayout(this);
    BuildConnection(layout);
    BuildQuery(layout);

    const DialogButtons b = MakeDialogButtons(this, App().session, help_topic::DatabaseQuery);
    b.ok->setText("&Open");
    connect(b.ok, &QPushButton::clicked, this, [this] { OpenQuery(); });
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(b.ok);
    row->addWidget(b.cancel);
    row->addWidget(b.help);
    layout->addLayout(row);

    const auto recent = RecentQueries().Read(App().session);
    for (const auto& q : recent) {
        QString sql = Q(q.sql).simplified();
        // Long statements are cut to 70 characters shown: a 100-character query keeps its first 67
        // characters plus "...". Simplified() first folds line breaks and runs of spaces into
        // single spaces.
        if (sql.size() > 70) sql = sql.left(67) + "...";
        recent_->addItem(Q(q.connection) + "  " + sql);
    }
    recent_->setEnabled(!recent.empty());
    if (!recent.empty()) ShowRecentQuery(0);
    // The SQLite radio was checked before its toggled signal was connected, so this call sets the
    // first enabled state. It matters when there are no recent queries, since ShowRecentQuery
    // already calls UpdateKind.
    UpdateKind();
    resize(760, 620);
}

void TDatabaseQueryForm::BuildConnection(QVBoxLayout* layout) {
    auto* box = new QGroupBox("Connection", this);
    auto* grid = new QGridLayout(box);
    sqlite_ = new QRadioButton("&SQLite database file", box);
    sqlite_->setObjectName("SqliteRadio");
    sqlite_->setChecked(true);
    path_ = Edit(box, "SqlitePathEdit");
    browse_ = new QPushButton("&Browse...", box);
    browse_->setObjectName("BrowseButton");
    grid->addWidget(sqlite_, 0, 0);
    grid->addWidget(path_, 0, 1, 1, 4);
    grid->addWidget(browse_, 0, 5);

    postgres_ = new QRadioButton("&PostgreSQL server", box);
    postgres_->setObjectName("PostgresRadio");
    grid->addWidget(postgres_, 1, 0);
    host_ = Edit(box, "HostEdit");
    port_ = Edit(box, "PortEdit");
    port_->setPlaceholderText("5432");
    port_->setMaximumWidth(80);
    database_ = Edit(box, "DatabaseEdit");
    user_ = Edit(box, "UserEdit");
    password_ = Edit(box, "PasswordEdit");
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText("PGPASSWORD or ~/.pgpass");
    // Puts the label in column c and its field in column c + 1. Setting the buddy makes the
    // label's & shortcut focus that field.
    auto label = [&](const char* text, QWidget* buddy, int r, int c) {
        auto* l = new QLabel(text, box);
        l->setBuddy(buddy);
        grid->addWidget(l, r, c, Qt::AlignRight);
        grid->addWidget(buddy, r, c + 1);
    };
    label("&Host:", host_, 1, 1);
    label("Po&rt:", port_, 1, 3);
    label("&Database:", database_, 2, 1);
    label("&User:", user_, 2, 3);
    label("Pass&word:", password_, 3, 1);
    // Only the field columns stretch, so the host, database and user fields grow with the dialog
    // while the labels keep their size.
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(4, 1);
    layout->addWidget(box);

    connect(sqlite_, &QRadioButton::toggled, this, [this] { UpdateKind(); });
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, "SQLite Database", path_->text(),
                                                       "SQLite Databases (*.db *.sqlite *.sqlite3);;All Files (*)");
        // A cancelled file dialog returns an empty name, which leaves the typed path as it was.
        if (!f.isEmpty()) path_->setText(f);
    });
}

void TDatabaseQueryForm::BuildQuery(QVBoxLayout* layout) {
    auto* form = new QFormLayout;
    recent_ = new QComboBox(this);
    recent_->setObjectName("RecentQueriesCombo");
    form->addRow("&Recent queries:", recent_);
    sql_ = new QPlainTextEdit(this);
    sql_->setObjectName("SqlEdit");
    sql_->setPlaceholderText("SELECT ... FROM ...");
    sql_->setFont(QFont("Courier New", 10));
    sql_->setMinimumHeight(90);
    form->addRow("S&QL:", sql_);
    layout->addLayout(form);
    // Qt emits activated only when the user picks an item, so the setCurrentIndex call in
    // ShowRecentQuery does not call back into it.
    connect(recent_, QOverload<int>::of(&QComboBox::activated), this, [this](int i) { ShowRecentQuery(i); });

    auto* row = new QHBoxLayout;
    auto* preview = new QPushButton("Pre&view", this);
    preview->setObjectName("PreviewButton");
    previewInfo_ = new QLabel(this);
    previewInfo_->setObjectName("PreviewInfo");
    row->addWidget(preview);
    row->addWidget(previewInfo_, 1);
    layout->addLayout(row);
    connect(preview, &QPushButton::clicked, this, [this] { Preview(); });

    preview_ = new QTableWidget(this);
    preview_->setObjectName("PreviewGrid");
    preview_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    preview_->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(preview_, 1);
}

void TDatabaseQueryForm::UpdateKind() {
    const bool file = sqlite_->isChecked();
    path_->setEnabled(file);
    browse_->setEnabled(file);
    for (QLineEdit* e : {host_, port_, database_, user_, password_}) e->setEnabled(!file);
}

QueryRequest TDatabaseQueryForm::Request() const {
    QueryRequest r;
    DatabaseConnection& c = r.connection;
    c.kind = sqlite_->isChecked() ? DatabaseKind::SQLite : DatabaseKind::PostgreSQL;
    // Every field except the password is trimmed; the password is passed exactly as typed.
    c.path = path_->text().trimmed().toStdString();
    c.host = host_->text().trimmed().toStdString();
    c.port = port_->text().trimmed().toStdString();
    c.database = database_->text().trimmed().toStdString();
    c.user = user_->text().trimmed().toStdString();
    c.password = password_->text().toStdString();
    r.sql = sql_->toPlainText().toStdString();
    return r;
}

void TDatabaseQueryForm::ShowRecentQuery(int index) {
    // The list is read again rather than cached. Combo item i matches entry i because both come
    // from the same Read in the same order. An out-of-range index leaves the form unchanged.
    const auto recent = RecentQueries().Read(App().session);
    if (index < 0 || index >= static_cast<int>(recent.size())) return;
    DatabaseConnection c;
    std::string error;
    // If a stored connection string fails to parse, the fields are left as they were and the parse
    // error is dropped.
    if (!ParseDatabaseUrl(recent[index].connection, c, error)) return;
    (c.kind == DatabaseKind::SQLite ? sqlite_ : postgres_)->setChecked(true);
    path_->setText(Q(c.path));
    host_->setText(Q(c.host));
    port_->setText(Q(c.port));
    database_->setText(Q(c.database));
    user_->setText(Q(c.user));
    // Recent entries keep only the connection string and SQL, so the password field is emptied
    // rather than restored.
    password_->clear();
    sql_->setPlainText(Q(recent[index].sql));
    recent_->setCurrentIndex(index);
    UpdateKind();
}

bool TDatabaseQueryForm::Preview() {
    QueryRequest request = Request();
    request.maxRows = QueryPreviewRows;
    QueryResult result;
    {
        TQueryProgress progress(this);
        result = RunQuery(request, progress.Callback());
    }
    // A cancel is silent; only a failure reports its error through the session's messages.
    if (result.outcome == QueryOutcome::Cancelled) return false;
    if (result.outcome == QueryOutcome::Failed) {
        App().session.messages->Error(result.error);
        return false;
    }
    ShowPreview(result.sheet.sheet, result.rows);
    return true;
}

void TDatabaseQueryForm::ShowPreview(const Worksheet& sheet, long long rows) {
    preview_->clear();
    preview_->setColumnCount(sheet.ColumnCount());
    preview_->setRowCount(static_cast<int>(rows));
    QStringList names;
    for (int c = 1; c <= sheet.ColumnCount(); ++c) names << Q(sheet.ColumnName(c));
    preview_->setHorizontalHeaderLabels(names);
    // Worksheet columns and rows start at 1, while the table's cells start at 0, so each cell
    // shifts by one.
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= sheet.ColumnCount(); ++c)
            preview_->setItem(r - 1, c - 1, new QTableWidgetItem(QString::fromUtf8(sheet.CellView(c, r).data(),
                                                                                    static_cast<int>(sheet.CellView(c, r).size()))));
    preview_->resizeColumnsToContents();
    // Reaching the cap may hide further rows. With a cap of 100, a 37-row result reads "All 37
    // rows.", while exactly 100 rows reads "The first 100 rows.".
    previewInfo_->setText(rows == 0                  ? QString("The query returns no rows.")
                          : rows < QueryPreviewRows ? QString("All %1 rows.").arg(rows)
                                                    : QString("The first %1 rows.").arg(rows));
}

bool TDatabaseQueryForm::OpenQuery() {
    const QueryRequest request = Request();
    // On failure the dialog stays open, and nothing is added to the recent list.
    if (!dataForm_->QueryToDataGrid(request)) return false;
    RecentQueries().Add(App().session, request.connection, request.sql);
    accept();
    return true;
}

}  // namespace amx::gui
