/*
 * Runs the record set against a real SQLite file and checks its cursor, pending edits, saves,
 * filters, clones, transactions and signals. Every test starts from the fixture's three rows and
 * opens its set on one connection. What reached the file is read through a second connection,
 * which sees committed data and not what the set merely holds in memory. That second connection
 * also plays the other user, whose changes the set has to detect when it writes. Expected failures
 * are turned into values by small helpers, so that a test can go on and inspect the set
 * afterwards.
 */
#include "SqliteFixture.h"
#include "core/DbTransaction.h"
#include "core/Recordset.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QStringEncoder>
#include <QTest>

#include <atomic>
#include <chrono>
#include <functional>
#include <malloc.h>
#include <optional>
#include <thread>

namespace {

// There is no order by; the tests rely on SQLite scanning the table in ID order, so that position
// 1 is 张三, 2 is 李四 and 3 is 王五.
const QString AllRows = QStringLiteral("select ID, 名称, 班级, 备注 from 学生表");

// The failure a call raised, if any.
std::optional<DbError> failure(const std::function<void()>& call)
{
    // Only DbError is turned into a value. Another kind of exception passes through and fails the
    // test instead of being mistaken for the expected refusal.
    try {
        call();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// Gives 0 when the call went through, so a comparison with an error number also fails if nothing
// was raised.
int failureNumber(const std::function<void()>& call)
{
    const std::optional<DbError> error = failure(call);
    return error ? error->number() : 0;
}

// The bytes of the heap this process has in use, by the C library's count.
size_t heapInUse()
{
    // The C library serves large blocks by mmap and counts them apart from the ordinary heap, so
    // both figures are needed to see a big buffer.
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

}

// Qt Test calls init before and cleanup after each test function, and for each data row of it, so
// no row inherits changes, filters or open sets from the one before. A slot ending in _data fills
// the table that the slot of the same name reads with QFETCH.
class tst_Recordset final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void countsAndEnds_data();
    void countsAndEnds();
    void movesAtTheEnds();
    void movesOnAnEmptySetFail();
    void noCurrentRowRefusesFieldAccess();
    void fieldsByNameAndPosition();
    void engineErrorsCarryTheEngineNumber();

    void addNewAssignsKeyAndRereadsRow();
    void updateWritesAnEdit();
    void cancelUpdateOfNewRow();
    void cancelUpdateOfNewRowOnEmptySet();
    void cancelUpdateOfEdit();
    void failedWriteKeepsPendingRow();
    void movingOffAnEditedRowSavesIt_data();
    void movingOffAnEditedRowSavesIt();

    void deleteRow_data();
    void deleteRow();
    void requeryKeepsFilter();
    void bookmarks();
    void filter_data();
    void filter();
    void cloneIsIndependent();
    void valuesReadBackAsStored_data();
    void valuesReadBackAsStored();
    void rowsTakeAtMostTwiceTheirText();
    void closedSetRefusesEverything();

    void optimisticConflict();
    void failedImpliedSaveDoesNotMove();
    void writeWaitsForAnotherConnectionsLock_data();
    void writeWaitsForAnotherConnectionsLock();
    void readOnlySets_data();
    void readOnlySets();
    void textNotInUtf8IsWrittenBack();
    void namesNeedingQuotes_data();
    void namesNeedingQuotes();

    void nestedTransactions_data();
    void nestedTransactions();
    void updateBatchInsideACallersTransaction();

    void signalsOfEditing();
    void signalsOfMoves();

private:
    // Holds one set at a time: a second call destroys the earlier set, and a reference obtained
    // from it must not be used any more. If the constructor throws, the earlier set stays.
    Recordset& open(const QString& statement = AllRows, const QVariantList& values = {});

    // Statements on this program's connection, and on the other copy's.
    void exec(const QString& statement) { SqliteFixture::exec(m_db, statement); }
    // Changes made here are committed at once and stay unknown to an open set until it requeries
    // or tries to write the row.
    void otherExec(const QString& statement) { SqliteFixture::exec(m_fixture->other(), statement); }
    QVariant scalar(const QString& statement, const QVariantList& values = {}) const
    {
        return m_fixture->scalar(statement, values);
    }

    std::unique_ptr<SqliteFixture> m_fixture;
    QSqlDatabase m_db;
    std::unique_ptr<Recordset> m_rs;
};

void tst_Recordset::init()
{
    m_fixture = std::make_unique<SqliteFixture>();
    m_db = m_fixture->main();
}

// The order matters: the set and the copied handle go first, because the fixture's destructor
// removes the connections, and Qt expects no handle to be in use by then.
void tst_Recordset::cleanup()
{
    m_rs.reset();
    m_db = QSqlDatabase();
    m_fixture.reset();
}

Recordset& tst_Recordset::open(const QString& statement, const QVariantList& values)
{
    m_rs = std::make_unique<Recordset>(m_db, statement, values);
    return *m_rs;
}

void tst_Recordset::countsAndEnds_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("count");
    QTest::newRow("empty") << "ID > 100" << 0;
    QTest::newRow("one row") << "ID = 2" << 1;
    QTest::newRow("three rows") << "ID > 0" << 3;
}

void tst_Recordset::countsAndEnds()
{
    QFETCH(QString, where);
    QFETCH(int, count);
    Recordset& rs = open(AllRows + QStringLiteral(" where ") + where);
    // An empty set is at both ends at once. In a set with rows the first row is current on
    // opening, which is 1 for AbsolutePosition but 0 for CurrentRow, since one counts from 1 and
    // the other from 0.
    QCOMPARE(rs.RecordCount(), count);
    QCOMPARE(rs.IsBOF(), count == 0);
    QCOMPARE(rs.IsEOF(), count == 0);
    QCOMPARE(rs.AbsolutePosition(), count == 0 ? Recordset::PositionUnknown : 1);
    QCOMPARE(rs.CurrentRow(), count == 0 ? -1 : 0);
}

void tst_Recordset::movesAtTheEnds()
{
    Recordset& rs = open();
    rs.MoveLast();
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("王五"));
    QCOMPARE(rs.AbsolutePosition(), 3);
    // One step beyond the last row is allowed and leads to the EOF position; only the next step
    // raises an error. Stepping back from there lands on the last row again, not on the one before
    // it.
    rs.MoveNext();
    QVERIFY(rs.IsEOF());
    QVERIFY(!rs.IsBOF());
    QCOMPARE(rs.AbsolutePosition(), Recordset::PositionEOF);
    QCOMPARE(failureNumber([&] { rs.MoveNext(); }), DbError::NoCurrentRecord);
    rs.MovePrevious();
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("王五"));

    rs.MoveFirst();
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("张三"));
    // The mirror image at the front: BOF is a place of its own before row 1, so MoveNext from it
    // reaches 张三 and one more MoveNext reaches position 2.
    rs.MovePrevious();
    QVERIFY(rs.IsBOF());
    QVERIFY(!rs.IsEOF());
    QCOMPARE(rs.AbsolutePosition(), Recordset::PositionBOF);
    QCOMPARE(failureNumber([&] { rs.MovePrevious(); }), DbError::NoCurrentRecord);
    rs.MoveNext();
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("张三"));
    rs.MoveNext();
    QCOMPARE(rs.AbsolutePosition(), 2);
}

void tst_Recordset::movesOnAnEmptySetFail()
{
    Recordset& rs = open(AllRows + QStringLiteral(" where ID < 0"));
    // Without rows even MoveFirst and MoveLast raise the error, so a caller has to check for an
    // empty set before moving.
    const std::optional<DbError> first = failure([&] { rs.MoveFirst(); });
    QVERIFY(first);
    QCOMPARE(first->number(), DbError::NoCurrentRecord);
    QCOMPARE(first->description(), QStringLiteral("没有当前记录。"));
    QCOMPARE(failureNumber([&] { rs.MoveLast(); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.MoveNext(); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.MovePrevious(); }), DbError::NoCurrentRecord);
    QVERIFY(rs.IsBOF() && rs.IsEOF());
}

void tst_Recordset::noCurrentRowRefusesFieldAccess()
{
    Recordset& rs = open();
    rs.MoveLast();
    rs.MoveNext();
    QCOMPARE(failureNumber([&] { rs.Fields("名称"); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.Fields(0); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.Value(0); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.SetValue("名称", "x"); }), DbError::NoCurrentRecord);
    // Asking for a bookmark without a current row gives a null value, where reading or setting a
    // field raises an error. The refused SetValue must not have started an edit either.
    QVERIFY(rs.Bookmark().isNull());
    QVERIFY(!rs.IsEditing());
}

void tst_Recordset::fieldsByNameAndPosition()
{
    Recordset& rs = open(QStringLiteral("select * from 学生表"));
    QCOMPARE(rs.FieldNames(), QStringList({"ID", "名称", "班级", "备注"}));
    QCOMPARE(rs.FieldCount(), 4);
    // Field names are matched without regard to letter case, while Name still reports the column
    // as the table spells it.
    QCOMPARE(rs.Fields("id").Value().toInt(), 1);
    QCOMPARE(rs.Fields("Id").Name(), QStringLiteral("ID"));
    QCOMPARE(rs.Fields(1).Value().toString(), QStringLiteral("张三"));
    QCOMPARE(rs.FieldIndex("班级"), 2);
    // FieldIndex answers -1 for an unknown name, so it can be used to probe; Fields raises
    // UnknownField for the same name.
    QCOMPARE(rs.FieldIndex("没有"), -1);
    const QVariant null = rs.Fields("备注").Value();
    // NULL arrives as an invalid QVariant. Its text is empty, so joining it to other text needs no
    // special case.
    QVERIFY(!null.isValid());
    QCOMPARE(null.toString() + "", QString());
    QCOMPARE(failureNumber([&] { rs.Fields("没有"); }), DbError::UnknownField);
    // Four fields have the positions 0 to 3, so 4 is the first one out of range.
    QCOMPARE(failureNumber([&] { rs.Value(4); }), DbError::UnknownField);

    // From here on rs is dead, because open has replaced the set it referred to.
    Recordset& count = open(QStringLiteral("select count(*) from 学生表 where 班级 = ?"), {"一班"});
    QCOMPARE(count.Fields(0).Value().toInt(), 2);
}

void tst_Recordset::engineErrorsCarryTheEngineNumber()
{
    const std::optional<DbError> error = failure([&] { open(QStringLiteral("select * from 不存在")); });
    QVERIFY(error);
    // SQLite's general error code, passed on unchanged and not mapped to one of DbError's own
    // numbers.
    QCOMPARE(error->number(), 1);
    QVERIFY2(error->description().contains("no such table"), qPrintable(error->description()));

    Recordset& rs = open();
    rs.AddNew();
    // 名称 is left out on purpose: it is declared not null and has no default, so the insert must be
    // refused.
    rs.Collect("班级", "三班");
    const std::optional<DbError> constraint = failure([&] { rs.Update(); });
    QVERIFY(constraint);
    // The extended result code is expected: 1299 is 19, the plain constraint code, plus 5 × 256
    // for the not-null kind.
    QCOMPARE(constraint->number(), 1299); // SQLITE_CONSTRAINT_NOTNULL
    QVERIFY2(constraint->description().contains("NOT NULL"), qPrintable(constraint->description()));
}

void tst_Recordset::addNewAssignsKeyAndRereadsRow()
{
    Recordset& rs = open();
    rs.MoveNext();
    rs.AddNew();
    QVERIFY(rs.IsAdding());
    // A new row counts at once and sits at the end, although the cursor stood on row 2 and nothing
    // is in the file yet.
    QCOMPARE(rs.RecordCount(), 4);
    QCOMPARE(rs.AbsolutePosition(), 4);
    // The key is assigned by the database, so it has no value before Update.
    QVERIFY(!rs.Value("ID").isValid());
    rs.Collect("名称", "赵六");
    rs.Collect("班级", "三班");
    rs.Update();
    QVERIFY(!rs.IsAdding());
    QVERIFY(!rs.IsEditing());
    QCOMPARE(rs.Value("ID").toInt(), 4);
    // 备注 was never set. Its default appears only if the insert leaves the column out, as an
    // explicit NULL would be stored as NULL, and only if the row is read again after the insert.
    QCOMPARE(rs.Value("备注").toString(), QStringLiteral("无"));
    QCOMPARE(rs.AbsolutePosition(), 4);
    QCOMPARE(scalar("select 班级 from 学生表 where 名称 = ?", {"赵六"}).toString(), QStringLiteral("三班"));

    // The new row can be edited and deleted like any other.
    rs.SetValue("班级", "四班");
    rs.Update();
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 4").toString(), QStringLiteral("四班"));
    rs.Delete();
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);
}

void tst_Recordset::updateWritesAnEdit()
{
    Recordset& rs = open();
    rs.MoveNext();
    rs.SetValue("班级", "三班");
    // An invalid QVariant is the way to store NULL.
    rs.Fields("备注").SetValue(QVariant());
    QVERIFY(rs.IsEditing());
    // Until Update the change lives in the set alone, and the other connection still reads the old
    // text.
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 2").toString(), QStringLiteral("二班"));
    rs.Update();
    QVERIFY(!rs.IsEditing());
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 2").toString(), QStringLiteral("三班"));
    QVERIFY(scalar("select 备注 from 学生表 where ID = 2").isNull());
    // A column that was not edited keeps its content.
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 2").toString(), QStringLiteral("李四"));
    // Setting a column to the value it holds changes nothing.
    rs.SetValue("班级", "三班");
    QVERIFY(!rs.IsEditing());
}

void tst_Recordset::cancelUpdateOfNewRow()
{
    Recordset& rs = open();
    rs.MoveNext();
    rs.AddNew();
    rs.Collect("名称", "赵六");
    // Cancelling goes back to the row that was current before AddNew, here row 2, and not to the
    // first or last row.
    rs.CancelUpdate();
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("李四"));
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);

    rs.MoveLast();
    rs.MoveNext();
    rs.AddNew();
    rs.CancelUpdate();
    // The place to return to may also be the end: AddNew was called at EOF, so cancelling leads
    // back to EOF.
    QVERIFY(rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 3);
}

void tst_Recordset::cancelUpdateOfNewRowOnEmptySet()
{
    Recordset& rs = open(AllRows + QStringLiteral(" where ID < 0"));
    // A pending row is a current row, so the set stops being at its end although the query found
    // nothing. After cancelling it is at both ends again.
    rs.AddNew();
    QVERIFY(!rs.IsEOF());
    QCOMPARE(rs.RecordCount(), 1);
    rs.CancelUpdate();
    QCOMPARE(rs.RecordCount(), 0);
    QVERIFY(rs.IsBOF() && rs.IsEOF());
}

void tst_Recordset::cancelUpdateOfEdit()
{
    Recordset& rs = open();
    rs.SetValue("名称", "改了");
    rs.SetValue("备注", "也改了");
    rs.CancelUpdate();
    QVERIFY(!rs.IsEditing());
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("张三"));
    QVERIFY(!rs.Value("备注").isValid());
    // Moving on would save an edit that was still pending, so this step shows that cancelling
    // really dropped it.
    rs.MoveNext();
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 1").toString(), QStringLiteral("张三"));
}

void tst_Recordset::failedWriteKeepsPendingRow()
{
    Recordset& rs = open();
    rs.AddNew();
    rs.Collect("班级", "三班");
    // The missing 名称 makes the write fail. The row must stay pending with what was entered, so
    // that a user can fill the gap and save again.
    QVERIFY(failure([&] { rs.UpdateBatch(); }));
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);
    QVERIFY(rs.IsAdding());
    QCOMPARE(rs.Value("班级").toString(), QStringLiteral("三班"));
    rs.Collect("名称", "赵六");
    rs.UpdateBatch();
    QVERIFY(!rs.IsAdding());
    // The refused attempt used up no key: the row gets 4, the next one after the fixture's three.
    QCOMPARE(rs.Value("ID").toInt(), 4);
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 4").toString(), QStringLiteral("赵六"));
}

// Names the calls that leave the current row and must save it first. It stands outside the test
// function because Q_DECLARE_METATYPE, which lets it be a test data column, has to be used at
// namespace scope.
enum class Move { Next, Previous, First, Last, To, Bookmark, Requery, AddNew, Filter };
Q_DECLARE_METATYPE(Move)

void tst_Recordset::movingOffAnEditedRowSavesIt_data()
{
    QTest::addColumn<Move>("move");
    QTest::newRow("MoveNext") << Move::Next;
    QTest::newRow("MovePrevious") << Move::Previous;
    QTest::newRow("MoveFirst") << Move::First;
    QTest::newRow("MoveLast") << Move::Last;
    QTest::newRow("MoveTo") << Move::To;
    QTest::newRow("SetBookmark") << Move::Bookmark;
    QTest::newRow("Requery") << Move::Requery;
    QTest::newRow("AddNew") << Move::AddNew;
    QTest::newRow("Filter") << Move::Filter;
}

void tst_Recordset::movingOffAnEditedRowSavesIt()
{
    QFETCH(Move, move);
    Recordset& rs = open();
    // Taken on row 1 before the edit, so that going back to it later really leaves row 2.
    const QVariant first = rs.Bookmark();
    rs.MoveNext();
    rs.SetValue("备注", "已改");
    switch (move) {
    case Move::Next:
        rs.MoveNext();
        break;
    case Move::Previous:
        rs.MovePrevious();
        break;
    case Move::First:
        rs.MoveFirst();
        break;
    case Move::Last:
        rs.MoveLast();
        break;
    case Move::To:
        // MoveTo counts from 0, so 2 is the third row.
        rs.MoveTo(2);
        break;
    case Move::Bookmark:
        rs.SetBookmark(first);
        break;
    case Move::Requery:
        rs.Requery();
        break;
    case Move::AddNew:
        rs.AddNew();
        break;
    case Move::Filter:
        // The edited row belongs to 二班 and drops out under this filter, so it has to be saved
        // before the rows are narrowed.
        rs.Filter("班级", "一班");
        break;
    }
    // No call to Update appears in this test; the new text can only have come from the save that
    // moving implies.
    QCOMPARE(scalar("select 备注 from 学生表 where ID = 2").toString(), QStringLiteral("已改"));
}

void tst_Recordset::deleteRow_data()
{
    QTest::addColumn<QString>("where");
    // Counted from 0, as MoveTo takes it. In the "middle" row, position 1 deletes 李四, after which
    // MoveNext must find 王五 and MovePrevious 张三.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("next"); // name after MoveNext, "" = EOF
    QTest::addColumn<QString>("previous"); // name after MovePrevious, "" = BOF
    QTest::newRow("middle") << "ID > 0" << 1 << "王五"
                            << "张三";
    QTest::newRow("last") << "ID > 0" << 2 << ""
                          << "李四";
    QTest::newRow("first") << "ID > 0" << 0 << "李四"
                           << "";
    QTest::newRow("only") << "ID = 2" << 0 << ""
                          << "";
}

void tst_Recordset::deleteRow()
{
    QFETCH(QString, where);
    QFETCH(int, position);
    QFETCH(QString, next);
    QFETCH(QString, previous);
    const auto nameOrEnd = [](Recordset& rs) { return rs.CurrentRow() < 0 ? QString() : rs.Value("名称").toString(); };

    // Deleting uses the row up, so each direction starts again from three fresh rows with fixed
    // IDs.
    for (const bool forward : {true, false}) {
        exec("delete from 学生表");
        exec(
            "insert into 学生表 (ID, 名称, 班级) values (1, '张三', '一班'), (2, '李四', '二班'), (3, '王五', '一班')");
        Recordset& rs = open(AllRows + " where " + where);
        const int count = rs.RecordCount();
        rs.MoveTo(position);
        rs.Delete();
        QCOMPARE(rs.RecordCount(), count - 1);
        // After Delete no row is current, yet the gap is remembered: one step either way reaches
        // the neighbour of the deleted row, or the end if there is none.
        QCOMPARE(rs.CurrentRow(), -1);
        QCOMPARE(failureNumber([&] { rs.Value(0); }), DbError::NoCurrentRecord);
        // Two rows remain in the table in each case, also for "only", where the where clause
        // leaves the set itself empty.
        QCOMPARE(scalar("select count(*) from 学生表").toInt(), 2);
        if (forward) {
            rs.MoveNext();
            QCOMPARE(nameOrEnd(rs), next);
            QCOMPARE(rs.IsEOF(), next.isEmpty());
        } else {
            rs.MovePrevious();
            QCOMPARE(nameOrEnd(rs), previous);
            QCOMPARE(rs.IsBOF(), previous.isEmpty());
        }
    }
}

void tst_Recordset::requeryKeepsFilter()
{
    // The set holds rows 1 and 3, both 一班. The changes below add 赵六 to the filtered rows, making
    // 3, and 钱七 to the unfiltered ones, making 4.
    Recordset& rs = open(AllRows + " where ID <> ?", {2});
    rs.Filter("班级", "一班");
    rs.MoveNext();
    otherExec("insert into 学生表 (名称, 班级) values ('赵六', '一班'), ('钱七', '二班')");
    otherExec("update 学生表 set 名称 = '张三丰' where ID = 1");
    rs.Requery();
    QVERIFY(rs.IsFiltered());
    QCOMPARE(rs.RecordCount(), 3);
    // Requery goes back to the first row; it does not return to row 2, where the cursor was.
    QCOMPARE(rs.AbsolutePosition(), 1);
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("张三丰"));
    rs.FilterOff();
    QCOMPARE(rs.RecordCount(), 4); // the bound value still leaves 李四 out
}

void tst_Recordset::bookmarks()
{
    Recordset& rs = open();
    rs.MoveLast();
    const QVariant last = rs.Bookmark();
    QVERIFY(last.toInt() > 0);
    rs.MoveFirst();
    QVERIFY(rs.Bookmark() != last);
    rs.MoveNext();
    rs.Delete();
    rs.MoveFirst();
    rs.SetBookmark(last);
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("王五"));
    // A bookmark names the row and not its position: with 李四 deleted, 王五 moved from position 3 to
    // 2 and is still found.
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(rs.Bookmark(), last);

    // An unknown or null bookmark raises an error and leaves the cursor where it was, which the
    // last check confirms.
    QCOMPARE(failureNumber([&] { rs.SetBookmark(999); }), DbError::NoCurrentRecord);
    QCOMPARE(failureNumber([&] { rs.SetBookmark(QVariant()); }), DbError::NoCurrentRecord);
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("王五"));
}

void tst_Recordset::filter_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("text") << "班级" << QVariant("一班") << QStringList{"张三", "王五"};
    QTest::newRow("letter case counts") << "备注" << QVariant("X") << QStringList{};
    QTest::newRow("exact case") << "备注" << QVariant("x") << QStringList{"王五"};
    QTest::newRow("number") << "ID" << QVariant(2) << QStringList{"李四"};
    // The text 3 matches the number 3, and the column name is given in the other letter case, so
    // both kinds of tolerance are covered.
    QTest::newRow("number as text") << "id" << QVariant("3") << QStringList{"王五"};
    QTest::newRow("nothing") << "班级" << QVariant("九班") << QStringList{};
    // 张三's 备注 is NULL, which is not the empty text.
    QTest::newRow("empty text is not NULL") << "备注" << QVariant("") << QStringList{};
}

void tst_Recordset::filter()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QStringList, names);
    Recordset& rs = open();
    // Starting from the last row proves that Filter moves to the first match; otherwise the walk
    // below would miss 张三.
    rs.MoveLast();
    rs.Filter(column, value);
    QVERIFY(rs.IsFiltered());
    QCOMPARE(rs.RecordCount(), names.size());
    QStringList seen;
    for (; !rs.IsEOF(); rs.MoveNext())
        seen << rs.Value("名称").toString();
    QCOMPARE(seen, names);
    rs.FilterOff();
    QVERIFY(!rs.IsFiltered());
    QCOMPARE(rs.RecordCount(), 3);
    // Removing the filter also goes to the first row.
    QCOMPARE(rs.AbsolutePosition(), 1);
}

void tst_Recordset::cloneIsIndependent()
{
    Recordset& rs = open();
    rs.Filter("班级", "一班");
    rs.MoveNext();
    rs.SetValue("备注", "未保存");
    // The clone starts afresh: all rows, the first one current, and neither the filter nor the
    // unsaved 备注 of the set it came from.
    std::unique_ptr<Recordset> clone = rs.Clone();
    QVERIFY(!clone->IsFiltered());
    QCOMPARE(clone->RecordCount(), 3);
    QCOMPARE(clone->AbsolutePosition(), 1);
    clone->MoveLast();
    QCOMPARE(clone->Value("备注").toString(), QStringLiteral("x"));
    QCOMPARE(rs.Value("备注").toString(), QStringLiteral("未保存"));
    // Both sets stand on 王五, at position 2 here because of the filter and at 3 in the clone. Their
    // bookmarks still agree, so one set's bookmark can identify a row in the other.
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(clone->Bookmark(), rs.Bookmark());

    rs.Update();
    // The clone edits row 1 while the other set saved row 3, so the two writes do not conflict.
    clone->MoveFirst();
    clone->SetValue("名称", "克隆改");
    clone->Update();
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 1").toString(), QStringLiteral("克隆改"));
    QCOMPARE(rs.RecordCount(), 2);
    // The clone learns of the other set's save only by reading the file again.
    clone->Requery();
    clone->MoveLast();
    QCOMPARE(clone->Value("备注").toString(), QStringLiteral("未保存"));
    rs.Close();
    QVERIFY(clone->IsOpen());
}

void tst_Recordset::valuesReadBackAsStored_data()
{
    QTest::addColumn<QString>("literal");
    QTest::newRow("text") << "'一班'";
    QTest::newRow("empty text") << "''";
    QTest::newRow("NULL") << "null";
    QTest::newRow("whole number") << "42";
    // This is -(2^53 + 1), which a double would round, so reading through floating point would be
    // noticed.
    QTest::newRow("beyond 32 bits") << "-9007199254740993";
    QTest::newRow("real") << "2.5";
    QTest::newRow("bytes") << "x'00ff10'";
    // hex doubles the 6000 zero bytes to 12000 digits; with 长 in front the text has 12001
    // characters.
    QTest::newRow("long text") << "'长' || hex(zeroblob(6000))";
}

// Every kind of value SQLite keeps reads back from the set, its copy and the
// grid's access as a plain query reads it: the same type, the same value, an
// empty text apart from NULL, between texts on the rows before and after.
void tst_Recordset::valuesReadBackAsStored()
{
    QFETCH(QString, literal);
    // 值 has no declared type, so each literal keeps the type it was written with.
    exec("create table 值表 (ID integer primary key, 值)");
    exec("insert into 值表 (值) values ('前'), (" + literal + "), ('后')");
    QSqlQuery plain(m_db);
    QVERIFY(plain.exec("select 值 from 值表 order by ID"));
    QVariantList expected;
    // A null variant from Qt's driver can still carry a type, while the set gives an invalid one;
    // nulls are brought to that form before the comparison.
    while (plain.next())
        expected << (plain.value(0).isNull() ? QVariant() : plain.value(0));
    QCOMPARE(expected.size(), 3);

    // ID is not among the selected columns, yet the update further down works, so writing a row
    // does not depend on the statement naming its key.
    Recordset& rs = open("select 值 from 值表 order by ID");
    std::unique_ptr<Recordset> clone = rs.Clone();
    for (int row = 0; row < 3; ++row) {
        const QVariantList read{rs.ValueAt(row, 0), clone->ValueAt(row, 0)};
        for (const QVariant& value : read) {
            QCOMPARE(value.metaType(), expected[row].metaType());
            QCOMPARE(value, expected[row]);
            // Qt compares a null and an empty QString as equal, so this difference has to be
            // checked on its own.
            QCOMPARE(value.toString().isNull(), expected[row].toString().isNull());
        }
    }
    // In the NULL case the value is an invalid variant, and filtering by it must find the NULL
    // row, whereas filtering by an empty text does not.
    rs.Filter("值", expected[1]);
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Value(0), expected[1]);
    rs.FilterOff();
    rs.MoveNext();
    QCOMPARE(rs.Value(0), expected[1]);
    // Written back unchanged, the row is not refused as changed by another.
    rs.SetValue(0, "改");
    rs.SetValue(0, expected[1]);
    rs.Update();
    // Reading from the file again shows what was really stored. It also returns to the first row,
    // hence the step that follows.
    rs.Requery();
    rs.MoveNext();
    QCOMPARE(rs.Value(0).metaType(), expected[1].metaType());
    QCOMPARE(rs.Value(0), expected[1]);
}

// A large set of short texts (a bank of choice questions) is held in at
// most twice the bytes of its text as the file stores it.
void tst_Recordset::rowsTakeAtMostTwiceTheirText()
{
#if defined(__SANITIZE_ADDRESS__)
    // GCC announces the address sanitizer by this macro and Clang through __has_feature, so both
    // are asked. QSKIP leaves the test function.
    QSKIP("the sanitizer's allocator is not counted by mallinfo2");
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    QSKIP("the sanitizer's allocator is not counted by mallinfo2");
#endif
#endif
    exec("create table 题库 (ID integer primary key, 题目 text, 答案 text, A text, B text, C text, D text, "
         "难易度 text, 类型 text)");
    // Builds 10000 rows by counting i upwards. For i = 5 the answer is letter 5 % 4 + 1 = 2, B,
    // and the difficulty starts at character 5 % 3 * 2 + 1 = 5, 困难.
    exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 10000) "
         "insert into 题库 (题目, 答案, A, B, C, D, 难易度, 类型) "
         "select '第' || i || '题:下列关于网络协议的说法中,正确的是哪一项?', substr('ABCD', i % 4 + 1, 1), "
         "'物理层传输比特流' || i, '链路层选择路由' || i, '传输层端到端' || i, '应用层封装帧' || i, "
         "substr('容易一般困难', i % 3 * 2 + 1, 2), '计算机基础' from n");
    const QString statement = "select 题目,答案,A,B,C,D,ID,难易度,类型 from 题库";
    // length counts characters for text but bytes for a blob, and a Chinese character takes three
    // bytes in UTF-8; hence the casts. An ID counts by its digits, so 10000 adds 5.
    const qint64 text = scalar("select sum(length(cast(题目 as blob)) + length(cast(答案 as blob)) "
                               "+ length(cast(A as blob)) + length(cast(B as blob)) + length(cast(C as blob)) "
                               "+ length(cast(D as blob)) + length(cast(ID as blob)) "
                               "+ length(cast(难易度 as blob)) + length(cast(类型 as blob))) from 题库")
                            .toLongLong();
    // SQLite's page cache fills first, so that only the set's own memory counts.
    QSqlQuery warm(m_db);
    QVERIFY(warm.exec(statement));
    while (warm.next()) {
    }
    // The query lets go of its resources before the baseline is taken, as freeing them later would
    // make the set look smaller.
    warm.finish();

    const size_t before = heapInUse();
    Recordset& rs = open(statement);
    // Signed arithmetic, so that a shrinking heap gives a negative number instead of wrapping
    // round. No earlier set exists in this test whose release could distort the difference.
    const qint64 held = qint64(heapInUse()) - qint64(before);
    QCOMPARE(rs.RecordCount(), 10000);
    QVERIFY2(held <= 2 * text, qPrintable(QStringLiteral("%1 bytes held for %2 bytes of text").arg(held).arg(text)));
}

void tst_Recordset::closedSetRefusesEverything()
{
    Recordset& rs = open();
    rs.Close();
    QVERIFY(!rs.IsOpen());
    // Questions such as IsEOF and RecordCount are refused like the writes; of the calls used here
    // only IsOpen and Close still work on a closed set. A new method can be covered by adding it
    // to this list.
    const QList<std::function<void()>> calls{
        [&] { rs.RecordCount(); },      [&] { rs.IsBOF(); },         [&] { rs.IsEOF(); },
        [&] { rs.MoveFirst(); },        [&] { rs.MoveNext(); },      [&] { rs.FieldNames(); },
        [&] { rs.Value(0); },           [&] { rs.SetValue(0, 1); },  [&] { rs.AddNew(); },
        [&] { rs.Update(); },           [&] { rs.UpdateBatch(); },   [&] { rs.CancelUpdate(); },
        [&] { rs.Delete(); },           [&] { rs.Requery(); },       [&] { rs.Bookmark(); },
        [&] { rs.AbsolutePosition(); }, [&] { rs.Filter("ID", 1); }, [&] { rs.Clone(); },
        [&] { rs.ValueAt(0, 0); },      [&] { rs.CurrentRow(); },    [&] { rs.IsUpdatable(); },
    };
    for (int i = 0; i < calls.size(); ++i)
        QVERIFY2(failureNumber(calls[i]) == DbError::ObjectClosed, qPrintable(QString::number(i)));
    // Closing twice is allowed and changes nothing.
    rs.Close();
    QVERIFY(!rs.IsOpen());
}

void tst_Recordset::optimisticConflict()
{
    Recordset& rs = open();
    // The other user changes 班级 and this set 名称. The save is refused all the same, because the row
    // as a whole is compared with what was read and not just the edited column.
    otherExec("update 学生表 set 班级 = '别人改的' where ID = 1");
    rs.SetValue("名称", "我改的");
    const std::optional<DbError> update = failure([&] { rs.Update(); });
    QVERIFY(update);
    QCOMPARE(update->number(), DbError::RecordChanged);
    QCOMPARE(update->description(), QStringLiteral("该记录已被其他用户更改,无法保存。"));
    // The refusal keeps the edit, so the user's text is not lost; only CancelUpdate drops it.
    QVERIFY(rs.IsEditing());
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("我改的"));
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 1").toString(), QStringLiteral("张三"));
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 1").toString(), QStringLiteral("别人改的"));

    rs.CancelUpdate();
    // Delete makes the same comparison, even with no edit pending, and a refused delete leaves the
    // row in the set.
    QCOMPARE(failureNumber([&] { rs.Delete(); }), DbError::RecordChanged);
    QCOMPARE(rs.RecordCount(), 3);
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);

    // A row deleted by someone else cannot be written either.
    rs.MoveNext();
    otherExec("delete from 学生表 where ID = 2");
    rs.SetValue("名称", "李四四");
    QCOMPARE(failureNumber([&] { rs.Update(); }), DbError::RecordChanged);
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 2);
}

void tst_Recordset::failedImpliedSaveDoesNotMove()
{
    Recordset& rs = open();
    rs.MoveNext();
    otherExec("update 学生表 set 备注 = '别人' where ID = 2");
    rs.SetValue("名称", "我的");
    // The save implied by moving fails, so the move does not take place. Otherwise the cursor
    // would leave a row whose changes were never stored.
    QCOMPARE(failureNumber([&] { rs.MoveNext(); }), DbError::RecordChanged);
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(failureNumber([&] { rs.MoveTo(0); }), DbError::RecordChanged);
    QCOMPARE(failureNumber([&] { rs.Requery(); }), DbError::RecordChanged);
    QCOMPARE(rs.AbsolutePosition(), 2);
    QCOMPARE(rs.Value("名称").toString(), QStringLiteral("我的"));
    rs.CancelUpdate();
    // Once the edit is dropped there is nothing to save, and the same move succeeds.
    rs.MoveNext();
    QCOMPARE(rs.AbsolutePosition(), 3);
}

void tst_Recordset::writeWaitsForAnotherConnectionsLock_data()
{
    QTest::addColumn<bool>("batch");
    QTest::newRow("Update") << false;
    QTest::newRow("UpdateBatch") << true;
}

void tst_Recordset::writeWaitsForAnotherConnectionsLock()
{
    QFETCH(bool, batch);
    Recordset& rs = open();
    const QString file = m_fixture->file();
    std::atomic<bool> locked{false};
    std::atomic<bool> writerOk{false};
    // The thread opens its own connection because Qt allows a connection to be used only in the
    // thread that created it.
    std::thread writer([&] {
        const QString name = QStringLiteral("tst_Recordset_writer");
        {
            QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            database.setDatabaseName(file);
            database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
            if (database.open()) {
                QSqlQuery query(database);
                const bool ok =
                    query.exec("BEGIN IMMEDIATE") && query.exec("update 学生表 set 班级 = '锁着改的' where ID = 3");
                // Set even if the statements failed, and again below for a database that did not
                // open; the main thread would otherwise wait for ever. The outcome itself travels
                // in writerOk.
                locked = true;
                // One second is well under the fixture's busy timeout of 5000 ms, so the write has
                // to wait but must not give up.
                std::this_thread::sleep_for(std::chrono::seconds(1));
                writerOk = ok && query.exec("COMMIT");
            }
            locked = true;
            database.close();
        }
        QSqlDatabase::removeDatabase(name);
    });
    while (!locked)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    rs.SetValue("名称", "等到了");
    // The error is caught so that join is always reached; destroying a thread that was not joined
    // would end the whole program. The writer changes row 3 and the set row 1, so no conflict can
    // hide the result.
    const std::optional<DbError> error = failure([&] { batch ? rs.UpdateBatch() : rs.Update(); });
    writer.join();
    QVERIFY2(!error, error ? qPrintable(error->description()) : "");
    QVERIFY(writerOk);
    QCOMPARE(scalar("select 名称 from 学生表 where ID = 1").toString(), QStringLiteral("等到了"));
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 3").toString(), QStringLiteral("锁着改的"));
}

void tst_Recordset::readOnlySets_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("updatable");
    // A set can be written to if it shows plain columns of one table under their own names. Each
    // row that expects false breaks one part of that rule.
    QTest::newRow("plain") << "select 名称, 班级 from 学生表 where ID > ?" << true;
    QTest::newRow("star") << "SELECT * FROM 学生表" << true;
    QTest::newRow("group by") << "select 班级, count(*) from 学生表 where ID > ? group by 班级" << false;
    QTest::newRow("distinct") << "select distinct 班级 from 学生表 where ID > ?" << false;
    QTest::newRow("join") << "select a.名称, b.班级 from 学生表 a join 学生表 b on a.ID = b.ID where a.ID > ?" << false;
    QTest::newRow("two tables") << "select a.名称, b.名称 from 学生表 a, 班级表 b where a.ID > ?" << false;
    QTest::newRow("view") << "select * from 学生视图 where ID > ?" << false;
    QTest::newRow("expression") << "select 名称 || 班级 from 学生表 where ID > ?" << false;
    QTest::newRow("alias") << "select 名称 as 姓名 from 学生表 where ID > ?" << false;
    QTest::newRow("alias without as") << "select ID, 名称 姓名 from 学生表 where ID > ?" << false;
    // Both names exist in the table, so looking them up by name is not enough: an edit of one
    // would land in the other column.
    QTest::newRow("aliases swapped") << "select 名称 as 班级, 班级 as 名称 from 学生表 where ID > ?" << false;
    QTest::newRow("function") << "select upper(名称) from 学生表 where ID > ?" << false;
    QTest::newRow("table before the name") << "select 学生表.名称, 班级 from 学生表 where ID > ?" << true;
    QTest::newRow("quoted names") << "select `名称`, \"班级\", [备注] from 学生表 where ID > ?" << true;
    // The comma inside the text must not be read as a separator between tables or columns.
    QTest::newRow("text with a comma") << "select 名称 from 学生表 where 班级 <> 'a, b' and ID > ?" << true;
}

void tst_Recordset::readOnlySets()
{
    QFETCH(QString, statement);
    QFETCH(bool, updatable);
    exec("create table 班级表 (名称 text)");
    exec("insert into 班级表 values ('一班')");
    exec("create view 学生视图 as select * from 学生表");
    // The "star" statement has no placeholder and so gets no value; for the others ID > 0 keeps
    // all the rows.
    Recordset& rs = open(statement, statement.contains('?') ? QVariantList{0} : QVariantList{});
    QVERIFY(rs.RecordCount() > 0);
    QCOMPARE(rs.IsUpdatable(), updatable);
    // A helper column the set may use to find its rows must not show up among its fields.
    QVERIFY(!rs.FieldNames().contains("__rowid__"));
    if (updatable)
        return;
    // The refusal comes at the first attempt to change something, and not only when the change is
    // saved.
    QCOMPARE(failureNumber([&] { rs.SetValue(0, "x"); }), DbError::NotUpdatable);
    QCOMPARE(failureNumber([&] { rs.AddNew(); }), DbError::NotUpdatable);
    QCOMPARE(failureNumber([&] { rs.Delete(); }), DbError::NotUpdatable);
    QCOMPARE(rs.RecordCount() > 0, true);
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);
}

// A legacy row holding text in the Chinese code page, bytes that are not
// UTF-8: it is written back and deleted, its own bytes stay where the edit
// does not touch them, and another writer's real change is still refused.
void tst_Recordset::textNotInUtf8IsWrittenBack()
{
    QStringEncoder gbk("GBK");
    const QByteArray name = gbk(QStringLiteral("赵六"));
    // The bytes are bound as a blob and cast to text, which keeps them unchanged but marks them as
    // text, as in such a legacy row.
    SqliteFixture::exec(m_db, "insert into 学生表 (ID, 名称, 班级) values (4, cast(? as text), '四班')", {name});
    const QString storedName = "text" + QString::fromLatin1(name.toHex().toUpper());
    // hex compares the raw bytes; reading the column as a string would already have decoded them.
    QCOMPARE(scalar("select typeof(名称) || hex(名称) from 学生表 where ID = 4").toString(), storedName);

    Recordset& rs = open(AllRows + " where ID = 4");
    rs.SetValue("班级", "五班");
    // The row has to be recognised as unchanged although its 名称 cannot be compared as ordinary
    // Unicode text.
    rs.Update();
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 4").toString(), QStringLiteral("五班"));
    QCOMPARE(scalar("select typeof(名称) || hex(名称) from 学生表 where ID = 4").toString(), storedName);

    otherExec("update 学生表 set 备注 = '别人' where ID = 4");
    rs.SetValue("班级", "六班");
    QCOMPARE(failureNumber([&] { rs.Update(); }), DbError::RecordChanged);
    rs.CancelUpdate();
    QCOMPARE(failureNumber([&] { rs.Delete(); }), DbError::RecordChanged);
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 4").toString(), QStringLiteral("五班"));

    // Reading the row again takes in the other user's 备注, and the delete refused before now
    // succeeds.
    rs.Requery();
    rs.Delete();
    QCOMPARE(scalar("select count(*) from 学生表 where ID = 4").toInt(), 0);
    QCOMPARE(scalar("select count(*) from 学生表").toInt(), 3);
}

void tst_Recordset::namesNeedingQuotes_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("column");
    QTest::newRow("a space") << "学生 名单"
                             << "备 注";
    QTest::newRow("keywords") << "order"
                              << "select";
    QTest::newRow("a backquote") << "a`b"
                                 << "c`d";
}

// A table and a column whose names need quoting are read, changed, added to
// and deleted from through the record set, the names quoted by QuoteIdentifier.
void tst_Recordset::namesNeedingQuotes()
{
    QFETCH(QString, table);
    QFETCH(QString, column);
    const QString t = QuoteIdentifier(m_db, table);
    // The quoted form goes into SQL only. The record set takes and reports the bare name, as
    // FieldNames and Value(column) show below.
    const QString c = QuoteIdentifier(m_db, column);
    exec(QStringLiteral("create table %1 (ID integer primary key, %2 text)").arg(t, c));
    SqliteFixture::exec(m_fixture->other(), QStringLiteral("insert into %1 (%2) values ('旧')").arg(t, c));
    Recordset& rs = open(QStringLiteral("select ID, %1 from %2").arg(c, t));
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.FieldNames(), (QStringList{QStringLiteral("ID"), column}));
    QCOMPARE(rs.Value(column).toString(), QStringLiteral("旧"));
    QVERIFY(rs.IsUpdatable());

    rs.SetValue(column, QStringLiteral("新"));
    rs.Update();
    rs.AddNew();
    rs.Collect(column, QStringLiteral("加"));
    rs.Update();
    // The inner select fixes the order, since group_concat alone promises none.
    QCOMPARE(scalar(QStringLiteral("select group_concat(%1, '|') from (select %1 from %2 order by ID)").arg(c, t))
                 .toString(),
             QStringLiteral("新|加"));
    rs.MoveFirst();
    rs.Delete();
    QCOMPARE(scalar(QStringLiteral("select count(*) from %1").arg(t)).toInt(), 1);
    rs.Requery();
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.Value(column).toString(), QStringLiteral("加"));
}

void tst_Recordset::nestedTransactions_data()
{
    QTest::addColumn<bool>("innerCommits");
    QTest::addColumn<bool>("outerCommits");
    QTest::addColumn<QString>("added");
    QTest::newRow("both commit") << true << true << "外,内";
    QTest::newRow("inner rolls back") << false << true << "外";
    // An inner commit is provisional: when the outer transaction rolls back, 内 disappears together
    // with 外.
    QTest::newRow("outer rolls back") << true << false << "";
    QTest::newRow("both roll back") << false << false << "";
}

// A routine with a transaction of its own, run inside its caller's.
void tst_Recordset::nestedTransactions()
{
    QFETCH(bool, innerCommits);
    QFETCH(bool, outerCommits);
    QFETCH(QString, added);
    {
        DbTransaction outer(m_db);
        exec("insert into 学生表 (名称) values ('外')");
        {
            // Opened on the same connection while outer is active. Leaving the block without
            // commit undoes this part alone, so 外 stays and the outer transaction can go on
            // writing.
            DbTransaction inner(m_db);
            exec("insert into 学生表 (名称) values ('内')");
            if (innerCommits)
                inner.commit();
        }
        exec("update 学生表 set 备注 = '外层' where ID = 1");
        if (outerCommits)
            outer.commit();
    }
    // New rows have IDs above 3. group_concat gives NULL when there are none, which coalesce turns
    // into the empty text the data rows expect.
    QCOMPARE(scalar("select coalesce(group_concat(名称, ','), '') from (select 名称 from 学生表 where ID > 3 "
                    "order by ID)")
                 .toString(),
             added);
    QCOMPARE(scalar("select 备注 from 学生表 where ID = 1").toString(),
             outerCommits ? QStringLiteral("外层") : QString());
    // Nothing is left open: the next transaction is an outermost one again.
    DbTransaction next(m_db);
    exec("insert into 学生表 (名称) values ('后')");
    next.commit();
    QCOMPARE(scalar("select count(*) from 学生表 where 名称 = '后'").toInt(), 1);
}

void tst_Recordset::updateBatchInsideACallersTransaction()
{
    Recordset& rs = open();
    // Happens after the set was read, so the set's copy of row 2 is out of date and the batch on
    // that row is bound to fail.
    otherExec("update 学生表 set 备注 = '别人' where ID = 2");
    {
        DbTransaction caller(m_db);
        exec("insert into 学生表 (名称) values ('赵六')");
        rs.SetValue("班级", "五班");
        rs.UpdateBatch();
        // A row changed by someone else fails its batch; the caller goes on.
        rs.MoveNext();
        rs.SetValue("班级", "六班");
        // The failed batch must undo only its own work. If it rolled back the caller's
        // transaction, 赵六 and the 五班 already written would be lost.
        QCOMPARE(failureNumber([&] { rs.UpdateBatch(); }), DbError::RecordChanged);
        rs.CancelUpdate();
        // The other connection still reads the old class, so the successful batch did not commit
        // on its own but waits for the caller.
        QCOMPARE(scalar("select 班级 from 学生表 where ID = 1").toString(), QStringLiteral("一班"));
        caller.commit();
    }
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 1").toString(), QStringLiteral("五班"));
    QCOMPARE(scalar("select 班级 from 学生表 where ID = 2").toString(), QStringLiteral("二班"));
    QCOMPARE(scalar("select count(*) from 学生表 where 名称 = '赵六'").toInt(), 1);
}

void tst_Recordset::signalsOfEditing()
{
    Recordset& rs = open();
    QSignalSpy moves(&rs, &Recordset::MoveComplete);
    QSignalSpy willChange(&rs, &Recordset::WillChangeRecord);
    QSignalSpy inserted(&rs, &Recordset::RowInserted);
    QSignalSpy aboutToRemove(&rs, &Recordset::RowAboutToBeRemoved);
    QSignalSpy removed(&rs, &Recordset::RowRemoved);
    QSignalSpy changed(&rs, &Recordset::RowChanged);

    rs.SetValue("名称", "甲");
    rs.SetValue("班级", "乙");
    // WillChangeRecord announces the start of an edit once, however many fields follow, while
    // RowChanged comes with every field and carries the row number counted from 0.
    QCOMPARE(willChange.count(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(0).at(0).toInt(), 0);
    rs.Update();
    // Saving announces itself as well: one more WillChangeRecord and one more RowChanged, but no
    // move, as the row stays current.
    QCOMPARE(willChange.count(), 2);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(moves.count(), 0);

    rs.AddNew();
    QCOMPARE(willChange.count(), 3);
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(inserted.at(0).at(0).toInt(), 3);
    QCOMPARE(moves.count(), 1);
    rs.CancelUpdate();
    QCOMPARE(aboutToRemove.count(), 1);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(0).toInt(), 3);
    // Cancelling a new row counts as a removal and a move back, without a further
    // WillChangeRecord: the count of 4 below includes the one from Delete.
    QCOMPARE(moves.count(), 2);
    QCOMPARE(rs.AbsolutePosition(), 1);

    rs.MoveNext();
    rs.Delete();
    QCOMPARE(willChange.count(), 4);
    QCOMPARE(aboutToRemove.count(), 2);
    QCOMPARE(removed.at(1).at(0).toInt(), 1);
    // MoveNext was the third move, and Delete adds the fourth because it leaves no row current.
    QCOMPARE(moves.count(), 4);
}

void tst_Recordset::signalsOfMoves()
{
    Recordset& rs = open();
    QSignalSpy moves(&rs, &Recordset::MoveComplete);
    QSignalSpy resets(&rs, &Recordset::RowsReset);
    QSignalSpy willChange(&rs, &Recordset::WillChangeRecord);
    rs.MoveNext();
    rs.MoveLast();
    rs.MoveTo(0);
    rs.MoveTo(0); // already there: no move
    rs.SetBookmark(rs.Bookmark());
    // Three real moves and the bookmark make 4: SetBookmark reports a move even to the row it is
    // on, while MoveTo does not.
    QCOMPARE(moves.count(), 4);
    rs.Requery();
    QCOMPARE(resets.count(), 1);
    QCOMPARE(moves.count(), 5);
    rs.Filter("班级", "二班");
    rs.FilterOff();
    // Requery, Filter and FilterOff each give one reset and one move, so the counts go from 1 to 3
    // and from 5 to 7.
    QCOMPARE(resets.count(), 3);
    QCOMPARE(moves.count(), 7);
    QCOMPARE(willChange.count(), 0);
    rs.Close();
    // Closing resets the rows too, so that a view attached to the set can let go of them.
    QCOMPARE(resets.count(), 4);
}

// No GUI application is created, so these tests also run without a display.
QTEST_GUILESS_MAIN(tst_Recordset)
#include "tst_Recordset.moc"
