/*
 * Checks that text boxes and a table view stay in step with the current row of a record set, in
 * both directions. Before each test init stores three questions and opens m_rs on them; a test
 * then binds a box with bindBox, or a view through a RecordsetModel and a GridBinding. Some tests
 * move or change the record set and read the widget; others type, pick or click and read the
 * record set, the database and the messages collected by the folder's services. An edit stays
 * pending in the record set until Update or a move off the row saves it, so the stored value is
 * read only after that.
 */
#include "core/Recordset.h"
#include "core/RecordsetModel.h"
#include "core/clsCurrentDb.h"
#include "support/OtherCopy.h"
#include "support/ScriptedServices.h"
#include "support/StoredValues.h"
#include "support/windows/WindowTestFolder.h"
#include "ui/FieldBinding.h"
#include "ui/GridBinding.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

namespace {

// A plain select from one table, so its rows can be edited; refusedWriteIsShown opens a grouped
// one for the opposite case.
const QString Questions = QStringLiteral("select 题目,答案,A,B,C,D,ID,难易度 ,类型  from 选择题");

enum class Box { Line, PlainText, Combo };

std::unique_ptr<QWidget> makeBox(Box kind)
{
    switch (kind) {
    case Box::Line:
        return std::make_unique<QLineEdit>();
    case Box::PlainText:
        return std::make_unique<QPlainTextEdit>();
    case Box::Combo: {
        auto combo = std::make_unique<QComboBox>();
        // An editable combo can show and take text that is not in its list, and only an editable
        // one has the line edit that keyTarget returns.
        combo->setEditable(true);
        // The order counts: comboPickWrites presses Down once and expects to get from 容易 to 一般.
        combo->addItems({QStringLiteral("容易"), QStringLiteral("一般"), QStringLiteral("困难")});
        return combo;
    }
    }
    // Every kind returns above; this line only serves a value outside the enum.
    return nullptr;
}

// Tries the kinds in turn and takes whatever is left for a combo without checking, so a new kind
// of box needs a branch here and in makeBox.
QString boxText(QWidget* box)
{
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* plain = qobject_cast<QPlainTextEdit*>(box))
        return plain->toPlainText();
    return qobject_cast<QComboBox*>(box)->currentText();
}

// The widget that receives the keys the user types into the box.
QWidget* keyTarget(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    return box;
}

// Types text the way a person does, Chinese included.
void type(QWidget* box, const QString& text)
{
    // Each character is a key event of its own that carries the text, since Chinese characters
    // have no key code. The binding therefore sees one change per character, and the text goes in
    // at the cursor without replacing what is there.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, keyTarget(box), Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Selects all and deletes, as a user would, so the binding sees an edit by keyboard and not a text
// set by code.
void clearByKeys(QWidget* box)
{
    QWidget* target = keyTarget(box);
    QTest::keyClick(target, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(target, Qt::Key_Delete);
}

// Asks the database by statement and not through m_rs, which would also show an edit that is not
// saved yet.
QVariant stored(const QString& statement)
{
    return StoredValue(statement);
}

}

// Lets QTest carry a Box in a data column. The macro has to stand at global scope, outside the
// unnamed namespace.
Q_DECLARE_METATYPE(Box)

class tst_FieldBinding final : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init and cleanup around every test and every data row, so no row sees the edits
    // of another.
    void init();
    void cleanup();

    void showsTheCurrentRow_data();
    void showsTheCurrentRow();
    void typingWritesTheCurrentRow_data();
    void typingWritesTheCurrentRow();
    void typingWithoutCurrentRowWritesNothing_data();
    void typingWithoutCurrentRowWritesNothing();
    void emptiedBoxIsNull();
    void comboPickWrites();
    void refusedWriteIsShown();
    void unknownColumnIsRefused();

    void gridFollowsTheRecordSet();
    void recordSetFollowsTheGrid();
    void refusedSaveKeepsTheGridOnTheRow();
    void gridFollowsAReplacedRecordSet();

private:
    void bindBox(Box kind, const QString& column);

    // Declared in the order of dependence: the binding, which is given plain pointers to the box
    // and the record set, comes last and so would also be destroyed first.
    std::unique_ptr<WindowTestFolder> m_folder;
    std::unique_ptr<Recordset> m_rs;
    std::unique_ptr<QWidget> m_box;
    std::unique_ptr<FieldBinding> m_binding;
};

void tst_FieldBinding::init()
{
    m_folder = std::make_unique<WindowTestFolder>();
    // The tests count on the IDs 1 to 3 in this order. The second answer is null, to see how a box
    // shows a missing value.
    m_folder->exec(QStringLiteral("insert into 选择题 (题目, 答案, 难易度, 类型) values "
                                  "('第一题', 'A', '容易', '计算机'), ('第二题', null, '困难', '计算机'), "
                                  "('第三题', 'C', '一般', '数学')"));
    m_rs = CurrentDb().OpenRecordset(Questions);
}

void tst_FieldBinding::cleanup()
{
    // The reverse of the order of creation: the binding goes before the box and record set it was
    // given, and the record set before the folder with its database.
    m_binding.reset();
    m_box.reset();
    m_rs.reset();
    m_folder.reset();
}

// The binding takes m_rs as it is now, so a test that needs another record set has to replace it
// before this call.
void tst_FieldBinding::bindBox(Box kind, const QString& column)
{
    m_box = makeBox(kind);
    m_binding = std::make_unique<FieldBinding>(m_box.get(), m_rs.get(), column);
}

// The expected texts are those of the three rows from init. The null answer of row 2 shows as an
// empty box, and 计算机 is not in the combo's list, so it can only appear as free text.
void tst_FieldBinding::showsTheCurrentRow_data()
{
    QTest::addColumn<Box>("kind");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QStringList>("shown"); // rows 1 to 3
    QTest::newRow("line edit") << Box::Line << "答案" << QStringList{"A", "", "C"};
    QTest::newRow("multi-line") << Box::PlainText << "题目" << QStringList{"第一题", "第二题", "第三题"};
    QTest::newRow("combo") << Box::Combo << "难易度" << QStringList{"容易", "困难", "一般"};
    QTest::newRow("combo, text outside its list") << Box::Combo << "类型" << QStringList{"计算机", "计算机", "数学"};
}

void tst_FieldBinding::showsTheCurrentRow()
{
    QFETCH(Box, kind);
    QFETCH(QString, column);
    QFETCH(QStringList, shown);
    bindBox(kind, column);
    // Connected after the binding has shown row 1, so that first display is not counted.
    QSignalSpy changed(m_binding.get(), &FieldBinding::textChanged);
    QCOMPARE(boxText(m_box.get()), shown[0]);
    m_rs->MoveNext();
    QCOMPARE(boxText(m_box.get()), shown[1]);
    m_rs->MoveLast();
    QCOMPARE(boxText(m_box.get()), shown[2]);
    // One signal for each of the two moves, even if the text stays the same: in the last data row
    // both first rows hold 计算机, and the count is still 2.
    QCOMPARE(changed.count(), 2);
    // This steps past the last row, where there is no current row and the box must be empty, not
    // left with the old text.
    m_rs->MoveNext();
    QCOMPARE(boxText(m_box.get()), QString());
    m_rs->MoveFirst();
    QCOMPARE(boxText(m_box.get()), shown[0]);

    // A value set by code, and its cancellation, show at once.
    m_rs->SetValue(column, "改过");
    QCOMPARE(boxText(m_box.get()), QStringLiteral("改过"));
    m_rs->CancelUpdate();
    QCOMPARE(boxText(m_box.get()), shown[0]);
    // The new row has no values yet, so the box is empty until the cancellation drops the row.
    m_rs->AddNew();
    QCOMPARE(boxText(m_box.get()), QString());
    m_rs->CancelUpdate();
    m_rs->Requery();
    QCOMPARE(boxText(m_box.get()), shown[0]);
    // Showing never writes.
    QVERIFY(!m_rs->IsEditing());
}

void tst_FieldBinding::typingWritesTheCurrentRow_data()
{
    QTest::addColumn<Box>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("line edit") << Box::Line << "答案";
    QTest::newRow("multi-line") << Box::PlainText << "题目";
    QTest::newRow("combo") << Box::Combo << "类型";
}

void tst_FieldBinding::typingWritesTheCurrentRow()
{
    QFETCH(Box, kind);
    QFETCH(QString, column);
    bindBox(kind, column);
    m_rs->MoveNext();
    clearByKeys(m_box.get());
    // Created after the box is cleared, so it counts only the typing: two characters, at least two
    // signals.
    QSignalSpy changed(m_binding.get(), &FieldBinding::textChanged);
    type(m_box.get(), QStringLiteral("新值"));
    QCOMPARE(m_rs->Value(column).toString(), QStringLiteral("新值"));
    QVERIFY(m_rs->IsEditing());
    QVERIFY(changed.count() >= 2);
    QCOMPARE(boxText(m_box.get()), QStringLiteral("新值"));
    // Moving off the row saves the pending edit; before this the database still holds the old
    // value.
    m_rs->MoveNext();
    QCOMPARE(stored("select " + column + " from 选择题 where ID = 2").toString(), QStringLiteral("新值"));
    // Row 1 was current when the box was bound, so this shows that the edit went to the row
    // current at the time of typing.
    QCOMPARE(stored("select " + column + " from 选择题 where ID = 1").toString() == "新值", false);
}

void tst_FieldBinding::typingWithoutCurrentRowWritesNothing_data()
{
    typingWritesTheCurrentRow_data();
}

void tst_FieldBinding::typingWithoutCurrentRowWritesNothing()
{
    QFETCH(Box, kind);
    QFETCH(QString, column);
    bindBox(kind, column);
    // Going past the last row leaves the record set without a current row, so the keys typed next
    // have nowhere to go.
    m_rs->MoveLast();
    m_rs->MoveNext();
    type(m_box.get(), QStringLiteral("无处"));
    // The typing is dropped silently: no message to the user and, as checked next, no row with the
    // text.
    QVERIFY(m_folder->services().messages().isEmpty());
    QCOMPARE(stored("select count(*) from 选择题 where " + column + " = '无处'").toInt(), 0);
    m_rs->MoveFirst();
    QVERIFY(!m_rs->IsEditing());
    QVERIFY(boxText(m_box.get()) != QStringLiteral("无处"));
}

void tst_FieldBinding::emptiedBoxIsNull()
{
    bindBox(Box::Line, "答案");
    clearByKeys(m_box.get());
    QVERIFY(m_rs->IsEditing());
    // An emptied box gives an invalid value, which is stored as null and not as an empty text: "A"
    // is deleted, and the answer in row 1 reads back as null.
    QVERIFY(!m_rs->Value("答案").isValid());
    m_rs->MoveNext();
    QVERIFY(stored("select 答案 from 选择题 where ID = 1").isNull());
}

void tst_FieldBinding::comboPickWrites()
{
    bindBox(Box::Combo, "难易度");
    auto* combo = static_cast<QComboBox*>(m_box.get());
    QCOMPARE(combo->currentText(), QStringLiteral("容易"));
    // Changes the choice without typing, so the binding has to notice a pick from the list as well
    // as edited text.
    QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), QStringLiteral("一般"));
    QCOMPARE(m_rs->Value("难易度").toString(), QStringLiteral("一般"));
    // Saves without leaving the row, unlike the other tests, which save by moving.
    m_rs->Update();
    QCOMPARE(stored("select 难易度 from 选择题 where ID = 1").toString(), QStringLiteral("一般"));
}

void tst_FieldBinding::refusedWriteIsShown()
{
    // Grouped rows stand for no single stored row, so this record set is read-only. It must be
    // opened before bindBox, which hands it to the binding.
    m_rs = CurrentDb().OpenRecordset(QStringLiteral("select 类型, count(*) from 选择题 group by 类型"));
    bindBox(Box::Line, "类型");
    const QString before = boxText(m_box.get());
    QCOMPARE(before, m_rs->Value("类型").toString());
    QVERIFY(!before.isEmpty());
    type(m_box.get(), QStringLiteral("x"));
    // One character typed, one message. The box then goes back to the value of the record set, so
    // it never shows text that was not accepted.
    QCOMPARE(m_folder->services().messages(), QStringList{QStringLiteral("记录集是只读的,不能更新。")});
    QCOMPARE(m_folder->services().prompts().first().flags, MsgBox::OkOnly);
    QCOMPARE(boxText(m_box.get()), before);
}

void tst_FieldBinding::unknownColumnIsRefused()
{
    QLineEdit box;
    // The constructor itself throws, so a wrong column name shows when a window is set up and not
    // at the first key.
    QVERIFY_THROWS_EXCEPTION(DbError, FieldBinding(&box, m_rs.get(), QStringLiteral("没有")));
}

void tst_FieldBinding::gridFollowsTheRecordSet()
{
    RecordsetModel model;
    model.setRecordset(m_rs.get());
    QTableView view;
    // The later grid tests leave this call out and rely on GridBinding to give the view its model.
    view.setModel(&model);
    GridBinding binding(&view, &model);
    QCOMPARE(view.currentIndex().row(), 0);
    m_rs->MoveLast();
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(view.selectionModel()->selectedRows().size(), 1);
    QVERIFY(view.selectionModel()->isRowSelected(2));

    // The view moves its current row off a row being removed; that is no
    // choice of the user and must not move the record set.
    QSignalSpy moves(m_rs.get(), &Recordset::MoveComplete);
    // The new row is appended as index 3 after rows 0 to 2, and cancelling it leads back to row 2.
    // That makes two moves; a third would mean that the view's own jump had reached the record
    // set.
    m_rs->AddNew();
    QCOMPARE(view.currentIndex().row(), 3);
    m_rs->CancelUpdate();
    QCOMPARE(view.currentIndex().row(), 2);
    QCOMPARE(moves.count(), 2);
    // MoveTo and Delete add one move each, which takes the count from 2 to 4.
    m_rs->MoveTo(1);
    m_rs->Delete();
    QCOMPARE(moves.count(), 4);
    // After a deletion no row is current, and the grid shows that by having no selection.
    QCOMPARE(m_rs->CurrentRow(), -1);
    QVERIFY(!view.selectionModel()->hasSelection());
    // The former third row has moved up to index 1, and MoveNext lands on it instead of skipping
    // it.
    m_rs->MoveNext();
    QCOMPARE(view.currentIndex().row(), 1);
    m_rs->Requery();
    QCOMPARE(view.currentIndex().row(), 0);
    QVERIFY(view.selectionModel()->isRowSelected(0));
}

void tst_FieldBinding::recordSetFollowsTheGrid()
{
    RecordsetModel model;
    model.setRecordset(m_rs.get());
    QTableView view;
    GridBinding binding(&view, &model);
    // The box is bound to the same record set as the grid, so a move in the grid has to reach the
    // box through m_rs.
    bindBox(Box::Line, "题目");
    QSignalSpy moves(m_rs.get(), &Recordset::MoveComplete);
    view.selectionModel()->setCurrentIndex(model.index(2, 1),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(m_rs->CurrentRow(), 2);
    QCOMPARE(boxText(m_box.get()), QStringLiteral("第三题"));
    // Exactly one move: the grid's answer to the record set's move must not start another.
    QCOMPARE(moves.count(), 1);

    // An edit typed in the box is saved when the grid moves off the row.
    type(m_box.get(), QStringLiteral("改"));
    // The typed 改 was added at the end of 第三题, so leaving the row has to store 第三题改.
    view.selectionModel()->setCurrentIndex(model.index(0, 1),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(m_rs->CurrentRow(), 0);
    QCOMPARE(stored("select 题目 from 选择题 where ID = 3").toString(), QStringLiteral("第三题改"));
    QCOMPARE(moves.count(), 2);
}

void tst_FieldBinding::refusedSaveKeepsTheGridOnTheRow()
{
    RecordsetModel model;
    model.setRecordset(m_rs.get());
    QTableView view;
    GridBinding binding(&view, &model);
    // The row is changed from outside after m_rs has read it. The edit below is of another column,
    // yet the save is refused, as the conflict is judged for the whole row.
    OtherCopy().exec(QStringLiteral("update 选择题 set 答案 = 'B' where ID = 1"));
    m_rs->SetValue("题目", "我改的");
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view has to be on screen for a real click at the place of row 1, which goes through the
    // view's own mouse handling.
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(model.index(1, 0)).center());
    QCOMPARE(m_folder->services().messages(), QStringList{QStringLiteral("该记录已被其他用户更改,无法保存。")});
    QCOMPARE(m_rs->CurrentRow(), 0);
    // Lets events still waiting after the click run before the view's row is read.
    QCoreApplication::processEvents();
    QCOMPARE(view.currentIndex().row(), 0);
    QVERIFY(view.selectionModel()->isRowSelected(0));
    QVERIFY(!view.selectionModel()->isRowSelected(1));
    // The refused edit is still pending, so the user's text is not lost.
    QVERIFY(m_rs->IsEditing());
}

void tst_FieldBinding::gridFollowsAReplacedRecordSet()
{
    RecordsetModel model;
    model.setRecordset(m_rs.get());
    QTableView view;
    GridBinding binding(&view, &model);
    m_rs->MoveLast();
    // The clone starts on its own first row although m_rs stands on the last, so the grid has to
    // go back to row 0 when the model changes over.
    std::unique_ptr<Recordset> fresh = m_rs->Clone();
    model.setRecordset(fresh.get());
    QCOMPARE(view.currentIndex().row(), 0);
    fresh->MoveNext();
    QCOMPARE(view.currentIndex().row(), 1);
    m_rs->MoveFirst(); // the old set no longer moves the grid
    QCOMPARE(view.currentIndex().row(), 1);
    view.selectionModel()->setCurrentIndex(model.index(2, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // A choice in the grid now moves only the new record set; the old one stays where MoveFirst
    // put it.
    QCOMPARE(fresh->CurrentRow(), 2);
    QCOMPARE(m_rs->CurrentRow(), 0);
}

// Widgets need a full QApplication, so this test does not use the guiless main of the command
// tests.
QTEST_MAIN(tst_FieldBinding)
#include "tst_FieldBinding.moc"
