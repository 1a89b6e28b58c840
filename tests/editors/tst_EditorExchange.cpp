// 导入... and 导出... of the roster editors: a list from a spreadsheet that
// LibreOffice wrote, previewed row by row, stored only when confirmed and
// shown in the editor; a table written out.

#include "EditorTestSupport.h"
#include "core/clsCurrentDb.h"
#include "exchange/QuestionImport.h"
#include "exchange/SpreadsheetReader.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"

#include <QAction>
#include <QDialog>
#include <QFile>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>

using namespace EditorTest;

namespace {

// EXAM_TESTDATA_DIR must be a string literal defined by the build, because it is joined to
// "/exchange/" at compile time.
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");

// The lists name their class by text, so these rows decide what is accepted: 一班 is found, while 三班
// in the CSV test is reported as missing. The export test also counts on exactly two classes.
void addTheirSchoolAndClasses(TestFolder& folder)
{
    folder.exec("INSERT INTO 学校 (名称) VALUES ('实验中学')");
    folder.exec("INSERT INTO 班级 (名称) VALUES ('一班'), ('二班')");
    folder.exec("INSERT INTO 类型 (类型名称) VALUES ('初一'), ('初二')");
}

// What the preview showed when it came up: its summary, its rows as
// "place | problems", and whether 导入 could be pressed.
struct PreviewSeen
{
    // The defaults are what a test sees if the preview never came up: empty texts and a disabled
    // import, so the comparison of summary or rows fails.
    QString summary;
    QStringList rows;
    bool importEnabled = false;
};

// Triggers the editor's action while the preview is answered by pressing the named button.
PreviewSeen runWithPreview(QWidget* editor, const char* action, const char* press)
{
    PreviewSeen seen;
    // Queued before the trigger because the modal preview holds up trigger() until it is closed;
    // the timer fires inside the dialog's own event loop. The lambda captures by reference, so it
    // has to run before this function returns.
    QTimer::singleShot(0, editor, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("frmImportPreview"))
            return;
        seen.summary = dialog->findChild<QLabel*>("lblSummary")->text();
        auto* grid = dialog->findChild<QTableWidget*>("grdPreview");
        // Columns 0 and 2 are joined and column 1 is left out. A row without problems therefore
        // ends in " | " with nothing after it.
        for (int row = 0; row < grid->rowCount(); ++row)
            seen.rows.append(grid->item(row, 0)->text() + " | " + grid->item(row, 2)->text());
        // Read before the press, which ends the dialog. click() does nothing on a disabled button,
        // so a test that expects problems must press cmdCancel to get out of the preview.
        seen.importEnabled = button(dialog, "cmdImport")->isEnabled();
        button(dialog, press)->click();
    });
    editor->findChild<QAction*>(QString::fromLatin1(action))->trigger();
    return seen;
}

}

// Every test starts with its own WindowTestFolder, so no rows or files carry over from one to the
// next. A file is queued before the action is triggered, since the action asks for it while it
// runs.
class tst_EditorExchange : public QObject
{
    Q_OBJECT

private slots:
    void importsAClassListAndShowsIt()
    {
        WindowTestFolder folder;
        addTheirSchoolAndClasses(folder);
        BoundEditor* editor = open("学生");
        QVERIFY(editor);
        folder.services().queueFile(TestData + "学生.xlsx");
        const PreviewSeen seen = runWithPreview(editor, "mnuImport", "cmdImport");
        QCOMPARE(seen.summary, QStringLiteral("“学生.xlsx”共 3 行,都可以导入。"));
        // Places count the sheet's rows with the heading as row 1, so three students are rows 2 to
        // 4.
        QCOMPARE(seen.rows, QStringList({"学生 第 2 行 | ", "学生 第 3 行 | ", "学生 第 4 行 | "}));
        QVERIFY(seen.importEnabled);
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("已从“学生.xlsx”导入:学生 3 行。"));
        // Sorted by 考号 for a fixed order. The third name holds a comma and quotes, which have to
        // arrive unchanged.
        QCOMPARE(StoredTexts("SELECT 名称 FROM 学生 ORDER BY 考号"),
                 QStringList({"张三", "李四", "王五, 小名 \"五五\""}));
        // The editor shows them at once.
        QCOMPARE(editor->findChild<QTableView*>()->model()->rowCount(), 3);
    }

    void aListWithProblemsStoresNothing()
    {
        WindowTestFolder folder;
        addTheirSchoolAndClasses(folder);
        QFile csv(folder.file("新生.csv"));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // The second student fails twice: 三班 does not exist and the number repeats row 2. Only the
        // later of the two equal numbers is marked, so the summary counts 1 bad row of 2.
        csv.write("考号,姓名,班级\n100120060001,张三,一班\n100120060001,李四,三班\n");
        // Closing flushes the text to disk before the import reads it.
        csv.close();
        BoundEditor* editor = open("学生");
        folder.services().queueFile(csv.fileName());
        const PreviewSeen seen = runWithPreview(editor, "mnuImport", "cmdCancel");
        QCOMPARE(seen.summary,
                 QStringLiteral("“新生.csv”共 2 行,其中 1 行有问题(红色),改好文件后再导入。现在什么也不会存入。"));
        QCOMPARE(seen.rows,
                 QStringList({"学生 第 2 行 | ", "学生 第 3 行 | 班级“三班”不存在;考号“100120060001”与第 2 行重复"}));
        QVERIFY(!seen.importEnabled);
        // The faultless first row is not stored either; one bad row holds back the whole list.
        QCOMPARE(StoredValue("SELECT count(*) FROM 学生").toInt(), 0);
    }

    void aBrokenFileIsReportedAndNothingStored()
    {
        WindowTestFolder folder;
        QFile broken(folder.file("名单.xlsx"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        broken.close();
        BoundEditor* editor = open("班级");
        folder.services().queueFile(broken.fileName());
        // Triggered without runWithPreview, as reading fails with a message before there is
        // anything to preview.
        editor->findChild<QAction*>("mnuImport")->trigger();
        QCOMPARE(folder.services().lastMessage(),
                 QStringLiteral("无法读取文档“名单.xlsx”:它不是 .xlsx 工作簿(无法作为 zip 包打开)。"));
        QCOMPARE(StoredValue("SELECT count(*) FROM 班级").toInt(), 0);
    }

    void exportsTheTable()
    {
        WindowTestFolder folder;
        addTheirSchoolAndClasses(folder);
        BoundEditor* editor = open("班级");
        const QString path = folder.file("班级.xlsx");
        folder.services().queueFile(path);
        editor->findChild<QAction*>("mnuExport")->trigger();
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("已把 2 行写入“班级.xlsx”。"));
        const QList<Sheet> sheets = SpreadsheetReader::read(path);
        // The heading is written as a row of its own but not counted in the message: 2 rows
        // reported, 3 in the sheet.
        QCOMPARE(sheets.first().rows, QList<QStringList>({{"名称"}, {"一班"}, {"二班"}}));
    }

    void aCancelledFileDialogDoesNothing()
    {
        WindowTestFolder folder;
        BoundEditor* editor = open("教师");
        // std::nullopt stands for a file dialog closed without a choice.
        folder.services().queueFile(std::nullopt);
        editor->findChild<QAction*>("mnuImport")->trigger();
        QVERIFY(folder.services().messages().isEmpty());
    }

    void importsAChapterOfQuestionsWithItsPictures()
    {
        WindowTestFolder folder;
        BoundEditor* editor = open("设计题");
        QVERIFY(editor);
        folder.services().queueFile(TestData + "questions.docx");
        const PreviewSeen seen = runWithPreview(editor, "mnuImport", "cmdImport");
        QCOMPARE(seen.rows.size(), 6);
        // The preview lists questions of all kinds in the document, not just the editor's; the one
        // 设计题 is fifth.
        QCOMPARE(seen.rows.at(4), QStringLiteral("设计题第 1 题 | "));
        QVERIFY(seen.importEnabled);
        QCOMPARE(folder.services().lastMessage(),
                 QStringLiteral("已从“questions.docx”导入 6 道题,新增类型:第一章、化学、生物、物理、数学。"));
        // Six questions were imported, but this editor shows only its own kind.
        QCOMPARE(editor->findChild<QTableView*>()->model()->rowCount(), 1);
        QCOMPARE(StoredValue("SELECT 题目文档名 FROM 设计题").toString(), QStringLiteral("设计题-1.docx"));
        // The record keeps the bare file name, while the document itself lies in the Doc folder.
        QVERIFY(QFile::exists(folder.file("Doc/设计题-1.docx")));
    }

    void exportsTheQuestionsOfItsKind()
    {
        WindowTestFolder folder;
        // Stores all six questions without going through an editor, so the export has to pick out
        // the two 选择题.
        QuestionImport::read(CurrentDb(), TestData + "questions.docx", folder.file("Doc"))->store();
        BoundEditor* editor = open("选择题");
        const QString path = folder.file("选择题.docx");
        folder.services().queueFile(path);
        editor->findChild<QAction*>("mnuExport")->trigger();
        QCOMPARE(folder.services().lastMessage(), QStringLiteral("已把 2 道选择题写入“选择题.docx”。"));
        // What it wrote is the template again: the same two questions, as duplicates now.
        const std::unique_ptr<QuestionImport> again = QuestionImport::read(CurrentDb(), path, folder.file("Doc"));
        // Duplicates still count among the questions read; the note below says that they are not
        // imported.
        QCOMPARE(again->questions().size(), 2);
        QCOMPARE(again->preview().notes, QStringList("2 道题与题库中或文件中前面的题题型和题目都相同,不导入。"));
    }

    // The categories have no import or export.
    void tablesWithoutAnExchangeOfferNone()
    {
        WindowTestFolder folder;
        BoundEditor* editor = open("类型");
        QCOMPARE(editor->findChild<QAction*>("mnuImport"), nullptr);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here for Q_OBJECT to
// link.
QTEST_MAIN(tst_EditorExchange)
#include "tst_EditorExchange.moc"
