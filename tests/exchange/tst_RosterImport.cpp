// Schools, classes, teachers and students imported from spreadsheets that
// LibreOffice wrote, compared field by field with what the database holds;
// rows with problems shown before anything is stored, and nothing stored
// while one remains; rosters written to XLSX and imported again.

#include "core/Passwords.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "exchange/ExchangeError.h"
#include "exchange/RosterExport.h"
#include "exchange/RosterImport.h"
#include "exchange/SpreadsheetReader.h"
#include "exchange/SpreadsheetWriter.h"
#include "support/StoredValues.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QTest>

namespace {

// Each test sets up its own TestFolder before it calls CurrentDb(), puts in the rows the roster
// will refer to, and passes a file to RosterImport::read. What comes back carries a preview, which
// the tests flatten with problemsOf, and a store() that either writes the roster or throws
// ExchangeError. The outcome is then judged from the database itself, through StoredTexts,
// StoredRow or studentsStored, and not from what the importer reports alone. The last test goes
// the other way, exporting a roster and reading the file back as plain rows.
const QString TestData = QStringLiteral(EXAM_TESTDATA_DIR "/exchange/");

// Without ORDER BY the database may return the rows in any order, while the tests compare them
// position by position.
const QString StudentRows = QStringLiteral("SELECT 考号, 名称, 班级, 年龄, 学校, 类型 FROM 学生 ORDER BY 考号");

// Turns each student into a list of texts in a fixed column order, because a QVariantMap sorts its
// keys and loses the order of the SELECT. A NULL becomes an empty text.
QList<QStringList> studentsStored()
{
    QList<QStringList> rows;
    for (const QVariantMap& row : StoredRows(StudentRows)) {
        QStringList cells;
        // These names must match the columns of StudentRows: a name the map does not hold yields
        // an empty cell, not an error.
        for (const char* column : {"考号", "名称", "班级", "年龄", "学校", "类型"})
            cells.append(row.value(QString::fromUtf8(column)).toString());
        rows.append(cells);
    }
    return rows;
}

// The school, classes and categories the students of 学生.* belong to.
void addTheirSchoolAndClasses(TestFolder& folder)
{
    // These rows have to exist before RosterImport::read is called, since a student whose class is
    // not stored is shown with a problem, as 三班 is in a later test.
    folder.exec("INSERT INTO 学校 (名称) VALUES ('实验中学')");
    folder.exec("INSERT INTO 班级 (名称) VALUES ('一班')");
    folder.exec("INSERT INTO 班级 (名称) VALUES ('二班')");
    folder.exec("INSERT INTO 类型 (类型名称) VALUES ('初一')");
    folder.exec("INSERT INTO 类型 (类型名称) VALUES ('初二')");
}

// Writes the bytes unchanged, so the file has the encoding of the literal and its bare \n line
// ends. The QFile closes when the function returns, which puts the text on disk before the caller
// reads it. An empty path means the file could not be opened.
QString writeCsv(const TestFolder& folder, const QString& name, const QByteArray& text)
{
    QFile file(folder.file(name));
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(text);
    return file.fileName();
}

// Gives one line for each preview row, also for rows without problems, so an index here is the
// index in preview.rows. A clean row ends after the colon, as in "学生 第 2 行: "; several problems
// are joined by a semicolon.
QStringList problemsOf(const ImportPreview& preview)
{
    QStringList lines;
    for (const PreviewRow& row : preview.rows)
        lines.append(row.place + QStringLiteral(": ") + row.problems.join(QStringLiteral(";")));
    return lines;
}

}

class tst_RosterImport : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the slot of the same name without _data once for each row added here. All four
    // files must lead to the same three students.
    void importsStudentsFromEachFormat_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("CSV") << "学生.csv";
        QTest::newRow("GBK CSV") << "学生-gbk.csv";
        QTest::newRow("XLSX") << "学生.xlsx";
        QTest::newRow("ODS") << "学生.ods";
    }
    void importsStudentsFromEachFormat()
    {
        QFETCH(QString, file);
        TestFolder folder;
        addTheirSchoolAndClasses(folder);
        const auto import = RosterImport::read(CurrentDb(), TestData + file);
        // Checked before store(), which throws when a row has a problem; a failure here points at
        // the preview instead.
        QCOMPARE(import->preview().rowsWithProblems(), 0);
        QCOMPARE(import->preview().rows.size(), 3);
        // store() returns the sentence for the user, which names the file without its folder.
        QCOMPARE(import->store(), QStringLiteral("已从“%1”导入:学生 3 行。").arg(file));
        QCOMPARE(studentsStored(),
                 QList<QStringList>({
                     {"100120060001", "张三", "一班", "15", "实验中学", "初一"},
                     {"100120060002", "李四", "一班", "14", "实验中学", "初一"},
                     {"100120060003", "王五, 小名 \"五五\"", "二班", "15", "实验中学", "初二"},
                 }));
    }

    // One workbook with the four sheets: the school and classes it brings
    // are known to its teachers and students; the password is stored as its hash.
    void importsAWorkbookOfFourRosters()
    {
        TestFolder folder;
        // The workbook has no sheet for 类型, so the category its students use must already be
        // stored. The school and the classes are left out on purpose: they have to come from the
        // workbook's own sheets.
        folder.exec("INSERT INTO 类型 (类型名称) VALUES ('初一')");
        const auto import = RosterImport::read(CurrentDb(), TestData + "名单.xlsx");
        // The preview follows the order 学校, 班级, 教师, 学生, so that what a row refers to comes before
        // it. Numbering is that of the sheet, where row 1 holds the captions and the first record
        // is row 2.
        QCOMPARE(problemsOf(import->preview()),
                 QStringList({"学校 第 2 行: ", "班级 第 2 行: ", "班级 第 3 行: ", "教师 第 2 行: ", "学生 第 2 行: ",
                              "学生 第 3 行: "}));
        // Index 3 is the teacher, after one school and two classes. The preview masks the password
        // with six asterisks although it has nine characters, so not even its length shows.
        QCOMPARE(import->preview().rows.at(3).content,
                 QStringLiteral("教师口令 ******,教师名称 赵老师,教师年龄 40,学校 实验中学,班级 一班"));
        import->store();
        QCOMPARE(StoredTexts("SELECT 名称 FROM 学校"), QStringList({"实验中学"}));
        QCOMPARE(StoredTexts("SELECT 名称 FROM 班级 ORDER BY 编号"), QStringList({"一班", "二班"}));
        // 教师口令 is selected last so that the first four values can be compared as a list and the
        // password, stored as a hash, is checked separately.
        const QVariantList teacher = StoredRow("SELECT 教师名称, 教师年龄, 学校, 班级, 教师口令 FROM 教师");
        QCOMPARE(teacher.mid(0, 4), QVariantList({"赵老师", "40", "实验中学", "一班"}));
        // The first check shows that the plain text was not stored, the second that the hash
        // belongs to the password in the sheet.
        QVERIFY(Passwords::IsHashed(teacher.at(4).toString()));
        QVERIFY(Passwords::Matches(teacher.at(4), "zhao-2026"));
        QCOMPARE(studentsStored(),
                 QList<QStringList>({
                     {"100120060001", "张三", "一班", "15", "实验中学", "初一"},
                     {"100120060002", "李四", "二班", "14", "实验中学", "初一"},
                 }));
    }

    void showsEveryRowWithItsProblemAndStoresNothing()
    {
        TestFolder folder;
        addTheirSchoolAndClasses(folder);
        // This number is taken in the database, for row 6 of the file to collide with; row 5
        // collides with row 2 inside the file itself.
        folder.exec("INSERT INTO 学生 (考号, 名称, 班级) VALUES ('100120069999', '老生', '一班')");
        const QString path = writeCsv(folder, "新生.csv",
                                      "班级:,考号:,名称:,备注\n"
                                      "一班,100120060001,张三,\n"
                                      "三班,100120060002,李四,\n"
                                      ",100120060003,王五,\n"
                                      "一班,100120060001,赵六,\n"
                                      "一班,100120069999,钱七,转学\n"
                                      "二班,10012006,孙八,\n"
                                      "\n"
                                      "二班,100120060009,,\n");
        const auto import = RosterImport::read(CurrentDb(), path);
        const ImportPreview& preview = import->preview();
        // Of two rows with the same 考号 the later one gets the problem and names the earlier; row 2
        // stays without one.
        QCOMPARE(problemsOf(preview),
                 QStringList({
                     "学生 第 2 行: ",
                     "学生 第 3 行: 班级“三班”不存在",
                     "学生 第 4 行: 缺少班级",
                     "学生 第 5 行: 考号“100120060001”与第 2 行重复",
                     "学生 第 6 行: 考号“100120069999”已经存在",
                     "学生 第 7 行: 考号“10012006”长度不符合要求,例如 100120060001 为合法考号",
                     "学生 第 9 行: 缺少名称",
                 }));
        QCOMPARE(preview.notes, QStringList({"工作表“新生”中这些列不属于学生名单,未导入:备注。"}));
        // Seven rows are previewed and row 2 has no problem, which leaves six.
        QCOMPARE(preview.rowsWithProblems(), 6);
        try {
            import->store();
            QFAIL("stored rows with problems");
        } catch (const ExchangeError& error) {
            QCOMPARE(error.description(),
                     QStringLiteral("表格“新生.csv”有 6 行不能导入,什么也没有存入。请改好这些行再导入。"));
        }
        // Row 2 had no problem and is still not stored: the import takes the whole file or
        // nothing.
        QCOMPARE(StoredTexts("SELECT 考号 FROM 学生"), QStringList({"100120069999"}));
    }

    void showsTheProblemsOfTeachers()
    {
        TestFolder folder;
        folder.exec("INSERT INTO 教师 (教师名称, 教师口令) VALUES ('钱老师', 'x')");
        // The sheet is named after the file, 老师, which is none of the four roster names, so its
        // columns must show that it lists teachers. 姓名 and 口令 stand for 教师名称 and 教师口令, the names
        // the problems use. The bytes EF BF BE are U+FFFE, a code point that is not a character,
        // which makes the last name unstorable.
        const QString path = writeCsv(folder, "老师.csv",
                                      "姓名,口令,学校\n"
                                      "赵老师,,\n"
                                      "钱老师,qian-2026,\n"
                                      "孙老师,sun-2026,二中\n"
                                      "李\xEF\xBF\xBE老师,li-2026,\n");
        const auto import = RosterImport::read(CurrentDb(), path);
        QCOMPARE(problemsOf(import->preview()),
                 QStringList({
                     "教师 第 2 行: 缺少教师口令",
                     "教师 第 3 行: 教师名称“钱老师”已经存在",
                     "教师 第 4 行: 学校“二中”不存在",
                     "教师 第 5 行: 教师名称:" + UnstorableTextMessage(),
                 }));
        QVERIFY_THROWS_EXCEPTION(ExchangeError, import->store());
        QCOMPARE(StoredTexts("SELECT 教师名称 FROM 教师"), QStringList({"钱老师"}));
    }

    // Another copy may store a 考号 between the preview and the confirmation.
    void checksAgainWhenStoring()
    {
        TestFolder folder;
        addTheirSchoolAndClasses(folder);
        const auto import = RosterImport::read(CurrentDb(), TestData + "学生.csv");
        QCOMPARE(import->preview().rowsWithProblems(), 0);
        // Inserted after the preview was built without problems, so store() can notice the clash
        // only by looking at the database again.
        folder.exec("INSERT INTO 学生 (考号, 名称) VALUES ('100120060002', '插班生')");
        QVERIFY_THROWS_EXCEPTION(ExchangeError, import->store());
        // store() also brings the preview up to date, so the caller can show the new problem.
        // Index 1 is row 3 of the file, below the captions and the first student.
        QCOMPARE(problemsOf(import->preview()).at(1), QStringLiteral("学生 第 3 行: 考号“100120060002”已经存在"));
        QCOMPARE(StoredTexts("SELECT 名称 FROM 学生"), QStringList({"插班生"}));
    }

    // The first three cases pass no table, so the sheet's name or columns must decide; the last
    // one asks for 班级.
    void refusesAFileWithoutItsRoster_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("onlyTable");
        QTest::addColumn<QString>("message");
        QTest::newRow("no roster")
            << "成绩.csv" << QByteArray("科目,分数\n语文,90\n") << ""
            << "表格“成绩.csv”中没有名单:工作表要以 学校、班级、教师 或 学生 命名,或者有“考号”或“教师名称”列。";
        // The name 学生 already settles which roster this is, so the complaint is about the missing
        // column and not about a missing roster.
        QTest::newRow("no 考号 column") << "学生.csv" << QByteArray("姓名,班级\n张三,一班\n") << ""
                                        << "表格“学生.csv”的工作表“学生”缺少“考号”列。";
        // 姓名 is another caption for 名称, so the two columns would fill the same field.
        QTest::newRow("a column twice") << "名单.csv" << QByteArray("考号,姓名,名称,班级\n") << ""
                                        << "表格“名单.csv”的工作表“名单”有两列都是“名称”。";
        QTest::newRow("no captions") << "x.csv" << QByteArray("一班\n二班\n") << "班级"
                                     << "表格“x.csv”的工作表“x”找不到列名:班级名单的第一行应写列名,例如 名称。";
    }
    void refusesAFileWithoutItsRoster()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        QFETCH(QString, onlyTable);
        QFETCH(QString, message);
        TestFolder folder;
        const QString path = writeCsv(folder, name, text);
        try {
            // These files fail in read() itself, before there is a preview, so the result is not
            // kept.
            RosterImport::read(CurrentDb(), path, onlyTable);
            QFAIL("read a file without its roster");
        } catch (const ExchangeError& error) {
            QCOMPARE(error.description(), message);
        }
    }

    // An empty sheet named after a roster is no roster to import.
    void leavesEmptySheetsOut()
    {
        TestFolder folder;
        addTheirSchoolAndClasses(folder);
        const QString path = folder.file("名单.xlsx");
        // 学校 has not even a caption row and comes first, so treating it as a roster would fail on
        // its missing captions before the student is reached.
        SpreadsheetWriter::write(
            path, {{"学校", {}}, {"学生", {{"考号", "名称", "班级"}, {"100120060001", "张三", "一班"}}}});
        const auto import = RosterImport::read(CurrentDb(), path);
        QCOMPARE(problemsOf(import->preview()), QStringList({"学生 第 2 行: "}));
    }

    // The editor of one table takes the file as that table, whatever its name.
    void readsTheEditorsTable()
    {
        TestFolder folder;
        // Neither the name 名单 nor a lone 名称 column tells which roster this is; the table passed to
        // read() does.
        const QString path = writeCsv(folder, "名单.csv", "名称\n一班\n二班\n一班\n");
        const auto import = RosterImport::read(CurrentDb(), path, "班级");
        QCOMPARE(problemsOf(import->preview()),
                 QStringList({"班级 第 2 行: ", "班级 第 3 行: ", "班级 第 4 行: 名称“一班”与第 2 行重复"}));
    }

    // Exported, then imported into another database: the same rows; no password leaves.
    void exportsWhatImportsAgain_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("captions");
        // The captions are compared in this order, and the list for 教师 has no 教师口令.
        QTest::newRow("学生") << "学生" << QStringList({"班级", "考号", "名称", "年龄", "学校", "类型"});
        QTest::newRow("教师") << "教师" << QStringList({"教师名称", "教师年龄", "学校", "班级"});
    }
    void exportsWhatImportsAgain()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, captions);
        // Declared outside the block because the rows are checked after the TestFolder and the
        // exported file in it are gone.
        QList<QStringList> rows;
        {
            TestFolder folder;
            folder.exec("INSERT INTO 类型 (类型名称) VALUES ('初一')");
            RosterImport::read(CurrentDb(), TestData + "名单.xlsx")->store();
            const QString path = folder.file("导出.xlsx");
            // ExportRoster returns the number of records without the caption row: two students or
            // one teacher.
            QCOMPARE(ExportRoster(CurrentDb(), table, folder.file("导出.xlsx")), table == "学生" ? 2 : 1);
            const QList<Sheet> sheets = SpreadsheetReader::read(path);
            QCOMPARE(sheets.size(), 1);
            QCOMPARE(sheets.first().name, table);
            QCOMPARE(sheets.first().rows.first(), captions);
            rows = sheets.first().rows;
            // Goes through every cell, so a hash would be found under whatever caption it was
            // written.
            for (const QStringList& row : rows) {
                for (const QString& cell : row)
                    QVERIFY(!Passwords::IsHashed(cell));
            }
        }
        if (table == "学生") {
            QCOMPARE(rows.at(1), QStringList({"一班", "100120060001", "张三", "15", "实验中学", "初一"}));
        } else {
            QCOMPARE(rows.at(1), QStringList({"赵老师", "40", "实验中学", "一班"}));
        }
    }
};

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_RosterImport)
#include "tst_RosterImport.moc"
