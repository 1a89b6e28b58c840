/*
 * Shows the rows of a checked import in a table and lets the user confirm or give up. The number
 * of rows with problems is taken once and decides the summary text, whether the import button is
 * enabled and which button is the default. Nothing is stored here: the dialog only ends as
 * accepted or rejected, and the caller acts on that.
 */
#include "ImportPreviewDialog.h"

#include "exchange/PendingImport.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ImportPreviewDialog::ImportPreviewDialog(const ImportPreview& preview, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmImportPreview"));
    setWindowTitle(QStringLiteral("导入预览 - %1").arg(preview.fileName));
    const qsizetype problems = preview.rowsWithProblems();

    auto* summary = new QLabel(this);
    summary->setObjectName(QStringLiteral("lblSummary"));
    summary->setWordWrap(true);
    // With 12 rows of which 3 have problems, the second text reports 12 and 3 and says that
    // nothing will be stored; one bad row is enough to block the whole file.
    if (problems == 0)
        summary->setText(QStringLiteral("“%1”共 %2 行,都可以导入。").arg(preview.fileName).arg(preview.rows.size()));
    else
        summary->setText(QStringLiteral("“%1”共 %2 行,其中 %3 行有问题(红色),改好文件后再导入。现在什么也不会存入。")
                             .arg(preview.fileName)
                             .arg(preview.rows.size())
                             .arg(problems));

    auto* notes = new QLabel(preview.notes.join(QLatin1Char('\n')), this);
    notes->setObjectName(QStringLiteral("lblNotes"));
    notes->setWordWrap(true);
    notes->setVisible(!preview.notes.isEmpty());

    auto* rows = new QTableWidget(int(preview.rows.size()), 3, this);
    rows->setObjectName(QStringLiteral("grdPreview"));
    rows->setHorizontalHeaderLabels({QStringLiteral("位置"), QStringLiteral("内容"), QStringLiteral("问题")});
    rows->setEditTriggers(QAbstractItemView::NoEditTriggers);
    rows->setSelectionBehavior(QAbstractItemView::SelectRows);
    rows->verticalHeader()->hide();
    for (int row = 0; row < preview.rows.size(); ++row) {
        const PreviewRow& shown = preview.rows.at(row);
        // The order of the cells has to match the header labels above. Several problems of one row
        // share the last cell, joined by semicolons.
        const QStringList cells{shown.place, shown.content, shown.problems.join(QStringLiteral(";"))};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells.at(column));
            if (!shown.problems.isEmpty())
                item->setForeground(Qt::red);
            // The table takes ownership of the item, so it is not deleted here.
            rows->setItem(row, column, item);
        }
    }
    // Columns are measured only after the rows are filled; the last one, with the problems, then
    // takes the remaining width.
    rows->resizeColumnsToContents();
    rows->horizontalHeader()->setStretchLastSection(true);

    auto* store = new QPushButton(QStringLiteral("导入(&I)"), this);
    store->setObjectName(QStringLiteral("cmdImport"));
    store->setEnabled(problems == 0);
    auto* cancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // Enter follows the default button, so it cancels while there are problems and imports when
    // there are none.
    cancel->setDefault(problems > 0);
    store->setDefault(problems == 0);
    connect(store, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(store);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summary);
    layout->addWidget(notes);
    layout->addWidget(rows);
    layout->addLayout(buttons);
    resize(720, 420);
}
