#pragma once

#include <QDialog>

struct ImportPreview;

// Lists every row an import found in its file with the row's problems
// before anything is stored: 导入 stores (accepts the dialog), 取消 leaves
// the database as it is. While any row has a problem, 导入 is disabled and
// the rows with problems are shown in red.
class ImportPreviewDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(ImportPreviewDialog)

public:
    ImportPreviewDialog(const ImportPreview& preview, QWidget* parent = nullptr);
};
