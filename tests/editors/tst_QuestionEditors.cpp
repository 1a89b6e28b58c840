// The five question windows and the category window: what they store, their
// two combos and the delete question.

#include "EditorTestSupport.h"
#include "core/AppServices.h"
#include "core/clsCurrentDb.h"
#include "editors/EditorDefinition.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/MainWindowHost.h"

#include <QPointer>
#include <QTableView>

using namespace EditorTest;

namespace {

// Drives editor windows through their buttons, boxes and combos, then reads the database to see
// what arrived there. A test creates a WindowTestFolder first, inserts its rows, and only then
// opens a window, because the window shows a record and fills its combos on opening. Prompts go to
// the folder's scripted services, where a test counts them or queues an answer beforehand. The
// rows helper supplies the stored side of the comparisons, and the window's status text and boxes
// supply the shown side.
const QString DeleteQuestion = QStringLiteral("您确认删除对应的信息?");

// The columns of the rows of a table, in key order.
QList<QVariantMap> rows(const QString& table)
{
    // Ordering by ID makes first() the row with the lowest key. The table name goes into the text
    // with arg because SQL cannot bind an identifier.
    return StoredRows(QStringLiteral("select * from %1 order by ID").arg(table));
}

// Inserts the names one by one in the order given, which is also the order the tests expect in the
// category combo.
void addCategories(TestFolder& folder, const QStringList& names)
{
    for (const QString& name : names)
        folder.exec(QStringLiteral("insert into 类型 (类型名称) values (?)"), {name});
}

}

class tst_QuestionEditors : public QObject
{
    Q_OBJECT

private slots:
    void aQuestionIsAddedThroughTheWindow_data()
    {
        QTest::addColumn<QString>("table");
        // What is typed into txtFields, by index; the key box is left alone.
        QTest::addColumn<QStringList>("typed");
        // Runs parallel to typed and must have the same length, since one index serves both lists.
        // An empty string in either list means that the box is neither typed into nor compared:
        // the 简答题 row skips index 0 and starts with 题目 at index 1.
        QTest::addColumn<QStringList>("columns");

        QTest::newRow("选择题") << "选择题" << QStringList{"一加一等于几?", "B", "1", "2", "3", "4"}
                                << QStringList{"题目", "答案", "A", "B", "C", "D"};
        QTest::newRow("计算题") << "计算题" << QStringList{"求面积", "12", "面积.doc"}
                                << QStringList{"题目", "答案", "公式文档名"};
        QTest::newRow("简答题") << "简答题" << QStringList{"", "什么是水?", "H2O"} << QStringList{"", "题目", "答案"};
        QTest::newRow("设计题") << "设计题" << QStringList{"", "设计一座桥", "见文档", "答案.doc", "题目.doc"}
                                << QStringList{"", "题目", "答案", "答案文档名", "题目文档名"};
        // K2 to K5 are named but have no text, so this row types and checks indexes 1, 2 and 3
        // only, a question with one blank to fill.
        QTest::newRow("填空题") << "填空题" << QStringList{"", "床前__光", "1", "明月", "", "", "", ""}
                                << QStringList{"", "题目", "实际应填空数", "K1", "K2", "K3", "K4", "K5"};
    }

    void aQuestionIsAddedThroughTheWindow()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, typed);
        QFETCH(QStringList, columns);
        WindowTestFolder folder;
        addCategories(folder, {"语文", "数学"});
        QPointer<BoundEditor> window = open(table);

        press(window, "cmdAdd");
        for (int i = 0; i < typed.size(); ++i) {
            if (!columns.at(i).isEmpty() && !typed.at(i).isEmpty())
                typeField(window, i, typed.at(i));
        }
        // Both picks take an entry that is not the first in its list, so a combo that merely
        // stayed on its first entry would fail the comparisons below.
        pick(window, QStringLiteral("comSection"), QStringLiteral("数学"));
        pick(window, QStringLiteral("comStep"), QStringLiteral("一般"));
        press(window, "cmdUpdate");
        // A refused update would show up as a prompt. Checking here puts that prompt's text into
        // the failure message, before the row count fails with less to say.
        QVERIFY2(folder.services().prompts().isEmpty(), qPrintable(folder.services().lastMessage()));

        const QList<QVariantMap> stored = rows(table);
        QCOMPARE(stored.size(), 1);
        for (int i = 0; i < typed.size(); ++i) {
            if (!columns.at(i).isEmpty() && !typed.at(i).isEmpty())
                QCOMPARE(stored.first().value(columns.at(i)).toString(), typed.at(i));
        }
        QCOMPARE(stored.first().value("类型").toString(), QStringLiteral("数学"));
        QCOMPARE(stored.first().value("难易度").toString(), QStringLiteral("一般"));
        QCOMPARE(status(window), QStringLiteral("Record: 1"));
        // The key the database gave shows in the disabled ID box.
        int idIndex = 0;
        // The position of ID differs between tables, so it is looked up by column name. In 选择题 the
        // indexes 0 to 5 are all question columns and ID comes later.
        while (window->definition().fields.at(idIndex).column != QLatin1String("ID"))
            ++idIndex;
        QCOMPARE(fieldText(window, idIndex), stored.first().value("ID").toString());
    }

    // The two records differ in both difficulty and category, so a combo that failed to follow
    // cmdNext would still show the first record's value.
    void theCombosShowAndChangeTheCurrentQuestion()
    {
        WindowTestFolder folder;
        addCategories(folder, {"语文", "数学"});
        folder.exec(QStringLiteral("insert into 简答题 (题目, 难易度, 类型) values ('甲', '困难', '语文'), "
                                   "('乙', '容易', '数学')"));
        QPointer<BoundEditor> window = open(QStringLiteral("简答题"));
        // The test inserts no difficulties, yet three are offered in this fixed order. The
        // categories below come from the rows of 类型.
        QCOMPARE(entries(combo(window, "comStep")), (QStringList{"困难", "容易", "一般"}));
        QCOMPARE(entries(combo(window, "comSection")), (QStringList{"语文", "数学"}));
        QCOMPARE(combo(window, "comStep")->currentText(), QStringLiteral("困难"));
        QCOMPARE(combo(window, "comSection")->currentText(), QStringLiteral("语文"));
        press(window, "cmdNext");
        QCOMPARE(combo(window, "comStep")->currentText(), QStringLiteral("容易"));
        QCOMPARE(combo(window, "comSection")->currentText(), QStringLiteral("数学"));
        QVERIFY(combo(window, "comStep")->isEditable());
        QVERIFY(combo(window, "comSection")->isEditable());
        QCOMPARE(window->findChild<QLabel*>("lblSection")->text(), QStringLiteral("所属类型:"));
        QCOMPARE(window->findChild<QLabel*>("lblStep")->text(), QStringLiteral("难易度:"));
    }

    void typedValuesOutsideTheListsAreStoredAsTyped_data()
    {
        QTest::addColumn<QString>("comboName");
        QTest::addColumn<QString>("column");
        QTest::newRow("difficulty") << "comStep"
                                    << "难易度";
        QTest::newRow("category") << "comSection"
                                  << "类型";
    }

    // 超难 is in neither list. The update has to write the text itself and not look up an entry, and
    // it must raise no prompt about it.
    void typedValuesOutsideTheListsAreStoredAsTyped()
    {
        QFETCH(QString, comboName);
        QFETCH(QString, column);
        WindowTestFolder folder;
        addCategories(folder, {"语文"});
        folder.exec(QStringLiteral("insert into 选择题 (题目, 难易度, 类型) values ('题', '容易', '语文')"));
        QPointer<BoundEditor> window = open(QStringLiteral("选择题"));
        press(window, "cmdEdit");
        typeCombo(window, comboName, QStringLiteral("超难"));
        press(window, "cmdUpdate");
        QVERIFY(folder.services().prompts().isEmpty());
        QCOMPARE(rows(QStringLiteral("选择题")).first().value(column).toString(), QStringLiteral("超难"));
        // findText gives -1 when no entry matches: storing the text must not add it to the combo's
        // list.
        QCOMPARE(combo(window, comboName)->findText(QStringLiteral("超难")), -1);
    }

    // Shows when the category list is read. It is filled as the window opens, and neither a change
    // made in another window nor cmdRefresh fills it again.
    void aCategoryAddedMeanwhileIsOfferedOnlyAfterReopening()
    {
        WindowTestFolder folder;
        addCategories(folder, {"语文"});
        QPointer<BoundEditor> questions = open(QStringLiteral("计算题"));
        QPointer<BoundEditor> categories = open(QStringLiteral("类型"));
        press(categories, "cmdAdd");
        typeField(categories, 1, QStringLiteral("物理"));
        press(categories, "cmdUpdate");
        // Confirms that 物理 has reached the table, so the unchanged combo below cannot be explained
        // by an update that was not saved.
        QCOMPARE(rows(QStringLiteral("类型")).size(), 2);

        QCOMPARE(entries(combo(questions, "comSection")), QStringList{"语文"});
        press(questions, "cmdRefresh");
        QCOMPARE(entries(combo(questions, "comSection")), QStringList{"语文"});

        questions->close();
        // The closed window is deleted through a posted DeferredDelete event. Sending it here
        // destroys the window at once, which sets the QPointer to null and lets the next open
        // build a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!questions);
        questions = open(QStringLiteral("计算题"));
        QCOMPARE(entries(combo(questions, "comSection")), (QStringList{"语文", "物理"}));
    }

    void deleteAsksFirst_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("answer");
        // The number of rows expected afterwards. It also selects the expected status: 2 left
        // means record 2 is still current, 1 left means the window shows record 1.
        QTest::addColumn<int>("left");
        QTest::addColumn<QString>("shown");
        QTest::newRow("question, No") << "填空题" << int(MsgBox::No) << 2 << "二";
        QTest::newRow("question, Yes") << "填空题" << int(MsgBox::Yes) << 1 << "一";
        QTest::newRow("category, No") << "类型" << int(MsgBox::No) << 2 << "数学";
        QTest::newRow("category, Yes") << "类型" << int(MsgBox::Yes) << 1 << "语文";
    }

    // Deletes the second of two records, so the two answers end on different records. For 填空题, No
    // stays on 二 with two rows and Yes leaves 一 with one row.
    void deleteAsksFirst()
    {
        QFETCH(QString, table);
        QFETCH(int, answer);
        QFETCH(int, left);
        QFETCH(QString, shown);
        WindowTestFolder folder;
        addCategories(folder, {"语文", "数学"});
        folder.exec(QStringLiteral("insert into 填空题 (题目) values ('一'), ('二')"));
        QPointer<BoundEditor> window = open(table);
        press(window, "cmdNext");
        // The answer has to be queued before the press, because the question is asked while
        // cmdDelete is being handled.
        folder.services().queueAnswer(answer);
        press(window, "cmdDelete");
        QCOMPARE(folder.services().prompts().size(), 1);
        QCOMPARE(folder.services().prompts().first().text, DeleteQuestion);
        QCOMPARE(folder.services().prompts().first().flags, MsgBox::YesNo | MsgBox::Question);
        // The database and the window's recordset are counted separately, so a row removed from
        // just one of them is noticed.
        QCOMPARE(rows(table).size(), left);
        QCOMPARE(window->adoPrimaryRS()->RecordCount(), left);
        // No leaves the record current; Yes moves on to the remaining one.
        QCOMPARE(status(window), left == 2 ? QStringLiteral("Record: 2") : QStringLiteral("Record: 1"));
        QCOMPARE(fieldText(window, 1), shown);
    }

    // A question holds its category as text and not as a key into 类型. Renaming 语文 to 国文 therefore
    // leaves 语文 in the question.
    void renamingACategoryLeavesTheQuestionsAlone()
    {
        WindowTestFolder folder;
        addCategories(folder, {"语文"});
        folder.exec(QStringLiteral("insert into 简答题 (题目, 类型) values ('题', '语文')"));
        QPointer<BoundEditor> window = open(QStringLiteral("类型"));
        press(window, "cmdEdit");
        typeField(window, 1, QStringLiteral("国文"));
        press(window, "cmdUpdate");
        QCOMPARE(rows(QStringLiteral("类型")).first().value("类型名称").toString(), QStringLiteral("国文"));
        QCOMPARE(rows(QStringLiteral("简答题")).first().value("类型").toString(), QStringLiteral("语文"));
    }

    void theMultiLineBoxes_data()
    {
        QTest::addColumn<QString>("table");
        // Index of the one box per table that must be a QPlainTextEdit. It differs with the place
        // of the column in the window, 1 in some tables and 2 in others.
        QTest::addColumn<int>("multiLine");
        QTest::newRow("选择题 答案") << "选择题" << 1;
        QTest::newRow("计算题 答案") << "计算题" << 1;
        QTest::newRow("简答题 答案") << "简答题" << 2;
        QTest::newRow("设计题 答案") << "设计题" << 2;
        QTest::newRow("填空题 题目") << "填空题" << 1;
    }

    void theMultiLineBoxes()
    {
        QFETCH(QString, table);
        QFETCH(int, multiLine);
        WindowTestFolder folder;
        QPointer<BoundEditor> window = open(table);
        // The loop relies on field returning null past the last index. Comparing at each index
        // proves both that the expected box is multi-line and that no other box is.
        for (int i = 0; field(window, i); ++i) {
            auto* plain = qobject_cast<QPlainTextEdit*>(field(window, i));
            QCOMPARE(plain != nullptr, i == multiLine);
            if (plain)
                QCOMPARE(plain->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        }
        // A multi-line answer is stored with its line breaks.
        press(window, "cmdAdd");
        // The cast is sound because the loop above has already checked the type of the box at this
        // index.
        static_cast<QPlainTextEdit*>(field(window, multiLine))->setPlainText(QStringLiteral("第一行\n第二行"));
        press(window, "cmdUpdate");
        const QString column = window->definition().fields.at(multiLine).column;
        QCOMPARE(rows(table).first().value(column).toString(), QStringLiteral("第一行\n第二行"));
    }
};

QTEST_MAIN(tst_QuestionEditors)
#include "tst_QuestionEditors.moc"
