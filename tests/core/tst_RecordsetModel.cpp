/*
 * Checks a Qt table model laid over a record set: what it shows, which edits it lets through and
 * how it follows the set. Each test starts from a new fixture, a set selecting from 学生表 and a
 * model attached to that set. Changes enter through the set's own calls or through the model's
 * setData, and results are read back through the model, the set or the database. The second
 * connection, other(), acts as another user who changes rows behind the set's back. Several tests
 * also run Qt's model tester, which ends the run on a wrong row or column signal.
 */
#include "SqliteFixture.h"
#include "core/Recordset.h"
#include "core/RecordsetModel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
// The column constants are positions in this select list, with ID at 0, so a change in its order
// must be carried over to them. Tests also count on row n holding ID n + 1 at the start.
const QString AllRows = QStringLiteral("select ID, 名称, 班级, 备注 from 学生表");
constexpr int NameColumn = 1;
constexpr int ClassColumn = 2;
constexpr int NoteColumn = 3;
}

class tst_RecordsetModel final : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void headersAndValues();
    void followsTheRecordSetUnderTheTester();
    void detachesFromClosedAndDeletedSets();
    void maskedColumnNeverShowsTheStoredValue();
    void readOnlyColumnsAndSets_data();
    void readOnlyColumnsAndSets();
    void setDataMakesTheRowCurrent();
    void refusedEditIsReported();
    void columnSettingsOutliveTheRows_data();
    void columnSettingsOutliveTheRows();

private:
    QString cell(int row, int column) const { return m_model->data(m_model->index(row, column)).toString(); }

    std::unique_ptr<SqliteFixture> m_fixture;
    std::unique_ptr<Recordset> m_rs;
    std::unique_ptr<RecordsetModel> m_model;
};

// Runs before each test and before each data row of a test, so deletes and edits made by one case
// don't reach the next.
void tst_RecordsetModel::init()
{
    m_fixture = std::make_unique<SqliteFixture>();
    m_rs = std::make_unique<Recordset>(m_fixture->main(), AllRows);
    m_model = std::make_unique<RecordsetModel>();
    m_model->setRecordset(m_rs.get());
}

void tst_RecordsetModel::cleanup()
{
    // The model goes before the set it points at, and the set before the fixture whose connection
    // it was opened on.
    m_model.reset();
    m_rs.reset();
    m_fixture.reset();
}

void tst_RecordsetModel::headersAndValues()
{
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->columnCount(), 4);
    QStringList headers;
    for (int c = 0; c < m_model->columnCount(); ++c)
        headers << m_model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"ID", "名称", "班级", "备注"}));
    QCOMPARE(m_model->data(m_model->index(1, 0)).toInt(), 2);
    QCOMPARE(cell(2, NameColumn), QStringLiteral("王五"));
    QCOMPARE(m_model->data(m_model->index(1, NoteColumn), Qt::EditRole).toString(), QStringLiteral("班长"));
    QVERIFY(!m_model->data(m_model->index(0, NoteColumn)).isValid());
    QVERIFY(m_model->flags(m_model->index(0, NameColumn)) & Qt::ItemIsEditable);
}

void tst_RecordsetModel::followsTheRecordSetUnderTheTester()
{
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);

    m_rs->AddNew();
    QCOMPARE(m_model->rowCount(), 4);
    m_rs->Collect("名称", "赵六");
    QCOMPARE(cell(3, NameColumn), QStringLiteral("赵六"));
    m_rs->Update();
    // The test gave the row only a 名称, so ID 4 and the note 无 are values filled in by the save,
    // and the model has to show them.
    QCOMPARE(cell(3, 0), QStringLiteral("4"));
    QCOMPARE(cell(3, NoteColumn), QStringLiteral("无"));
    QVERIFY(changed.count() >= 2);

    m_rs->AddNew();
    m_rs->CancelUpdate();
    QCOMPARE(m_model->rowCount(), 4);

    m_rs->MoveTo(1);
    m_rs->Delete();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(cell(1, NameColumn), QStringLiteral("王五"));
    m_rs->MoveLast();
    m_rs->Delete();
    QCOMPARE(m_model->rowCount(), 2);

    // Both remaining rows are in 一班, so the filter hides nothing yet. The row inserted through the
    // other connection appears only after Requery and gives 2 + 1 = 3 rows; FilterOff then has no
    // hidden row to bring back.
    m_rs->Filter("班级", "一班");
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(cell(1, NameColumn), QStringLiteral("王五"));
    SqliteFixture::exec(m_fixture->other(), "insert into 学生表 (名称, 班级) values ('钱七', '一班')");
    m_rs->Requery();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(cell(2, NameColumn), QStringLiteral("钱七"));
    m_rs->FilterOff();
    QCOMPARE(m_model->rowCount(), 3);
    m_rs->MoveFirst();
    m_rs->Delete();
    QCOMPARE(m_model->rowCount(), 2);
}

void tst_RecordsetModel::detachesFromClosedAndDeletedSets()
{
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    m_rs->Close();
    QCOMPARE(m_model->rowCount(), 0);
    QCOMPARE(m_model->columnCount(), 0);

    m_rs = std::make_unique<Recordset>(m_fixture->main(), AllRows);
    m_model->setRecordset(m_rs.get());
    QCOMPARE(m_model->rowCount(), 3);
    // The set is deleted while the model is still attached; the model has to forget the pointer by
    // itself, or the calls below would reach a destroyed object.
    m_rs.reset();
    QCOMPARE(m_model->rowCount(), 0);
    QVERIFY(!m_model->recordset());
    QVERIFY(!m_model->data(m_model->index(0, 0)).isValid());
}

void tst_RecordsetModel::maskedColumnNeverShowsTheStoredValue()
{
    const QString mask = QStringLiteral("******");
    m_model->setMaskedColumn(ClassColumn, mask);
    m_model->setWriteTransform(ClassColumn, [](const QVariant& typed) { return "H:" + typed.toString(); });
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // The loop below compares texts, and a role with no value reads as an empty string. A row
    // without a class would match that and fail, so the pending row gets a class too.
    m_rs->AddNew();
    m_rs->Collect("名称", "赵六");
    m_rs->Collect("班级", "秘密");
    for (int row = 0; row < m_model->rowCount(); ++row) {
        const QString stored = m_rs->ValueAt(row, ClassColumn).toString();
        // Goes through role numbers 0 to 255, since a tooltip or another role could give the
        // stored text away as easily as the display role.
        for (int role = 0; role < Qt::UserRole; ++role) {
            const QVariant shown = m_model->data(m_model->index(row, ClassColumn), role);
            QVERIFY2(shown.toString() != stored, qPrintable(QString("row %1 role %2").arg(row).arg(role)));
        }
        QCOMPARE(m_model->data(m_model->index(row, ClassColumn), Qt::DisplayRole).toString(), mask);
        QCOMPARE(m_model->data(m_model->index(row, ClassColumn), Qt::EditRole).toString(), mask);
    }
    m_rs->Update();

    // Typing a new text stores its transformed form; handing back the mask changes nothing.
    QVERIFY(m_model->setData(m_model->index(0, ClassColumn), "新班"));
    QVERIFY(!m_model->setData(m_model->index(1, ClassColumn), mask));
    // Leaving the edited row saves it, which the queries on the database need in order to see the
    // new text.
    m_rs->MoveLast();
    QCOMPARE(m_fixture->scalar("select 班级 from 学生表 where ID = 1").toString(), QStringLiteral("H:新班"));
    QCOMPARE(m_fixture->scalar("select 班级 from 学生表 where ID = 2").toString(), QStringLiteral("二班"));
    QCOMPARE(cell(0, ClassColumn), mask);
}

void tst_RecordsetModel::readOnlyColumnsAndSets_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<int>("readOnlyColumn");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("editable");
    QTest::newRow("read-only column") << AllRows << NameColumn << NameColumn << false;
    QTest::newRow("other column") << AllRows << NameColumn << NoteColumn << true;
    // Grouping makes the set itself read-only, so the edit is refused although no column is
    // marked; -1 stands for no marked column.
    QTest::newRow("read-only set") << "select ID, 名称, 班级, count(*) from 学生表 group by 班级" << -1 << NameColumn
                                   << false;
}

void tst_RecordsetModel::readOnlyColumnsAndSets()
{
    QFETCH(QString, statement);
    QFETCH(int, readOnlyColumn);
    QFETCH(int, column);
    QFETCH(bool, editable);
    // The new set is built before the old one is destroyed. The model lets go of the old set when
    // that is deleted, and is then attached to the new one.
    m_rs = std::make_unique<Recordset>(m_fixture->main(), statement);
    m_model->setRecordset(m_rs.get());
    if (readOnlyColumn >= 0)
        m_model->setReadOnlyColumn(readOnlyColumn);
    const QModelIndex index = m_model->index(0, column);
    const QString before = cell(0, column);
    QCOMPARE(bool(m_model->flags(index) & Qt::ItemIsEditable), editable);
    QCOMPARE(m_model->setData(index, "改"), editable);
    QCOMPARE(cell(0, column), editable ? QStringLiteral("改") : before);
}

void tst_RecordsetModel::setDataMakesTheRowCurrent()
{
    QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
    QVERIFY(m_model->setData(m_model->index(2, NoteColumn), "第三行"));
    QCOMPARE(m_rs->CurrentRow(), 2);
    QVERIFY(m_rs->IsEditing());
    QCOMPARE(m_rs->Value("备注").toString(), QStringLiteral("第三行"));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 2);

    // Editing another row saves the first.
    QVERIFY(m_model->setData(m_model->index(0, NoteColumn), "第一行"));
    QCOMPARE(m_rs->CurrentRow(), 0);
    QCOMPARE(m_fixture->scalar("select 备注 from 学生表 where ID = 3").toString(), QStringLiteral("第三行"));
    QVERIFY(!m_model->setData(m_model->index(0, NoteColumn), "x", Qt::DisplayRole));
}

void tst_RecordsetModel::refusedEditIsReported()
{
    QStringList failures;
    connect(m_model.get(), &RecordsetModel::editFailed, this,
            [&failures](const DbError& failure) { failures << failure.description(); });
    // The other user changes 备注 while the edit below changes 名称: the conflict concerns the whole
    // record, not just the edited column.
    SqliteFixture::exec(m_fixture->other(), "update 学生表 set 备注 = '别人' where ID = 1");
    // This succeeds because the edit is only held in the set. The next setData must first save row
    // 0, which fails, so it returns false, reports the failure once and leaves row 0 current with
    // its text still pending.
    QVERIFY(m_model->setData(m_model->index(0, NameColumn), "我改的"));
    QVERIFY(!m_model->setData(m_model->index(1, NameColumn), "也改"));
    QCOMPARE(failures, QStringList{QStringLiteral("该记录已被其他用户更改,无法保存。")});
    QCOMPARE(m_rs->CurrentRow(), 0);
    QCOMPARE(cell(1, NameColumn), QStringLiteral("李四"));
    QCOMPARE(cell(0, NameColumn), QStringLiteral("我改的"));
}

void tst_RecordsetModel::columnSettingsOutliveTheRows_data()
{
    // Every change listed here leaves ID 1 as row 0, the filter included, so all cases share the
    // checks on row 0 and the final query for ID 1.
    QTest::addColumn<QString>("change");
    QTest::newRow("as set") << "";
    QTest::newRow("another record set") << "another";
    QTest::newRow("requery") << "requery";
    QTest::newRow("filter") << "filter";
    QTest::newRow("detached and attached again") << "detach";
}

void tst_RecordsetModel::columnSettingsOutliveTheRows()
{
    QFETCH(QString, change);
    QSignalSpy headerChanged(m_model.get(), &QAbstractItemModel::headerDataChanged);
    m_model->setHeaderCaption(NameColumn, QStringLiteral("姓名"));
    QCOMPARE(headerChanged.count(), 1);
    QCOMPARE(headerChanged.at(0).at(0).value<Qt::Orientation>(), Qt::Horizontal);
    QCOMPARE(headerChanged.at(0).at(1).toInt(), NameColumn);
    QCOMPARE(headerChanged.at(0).at(2).toInt(), NameColumn);
    m_model->setMaskedColumn(ClassColumn, QStringLiteral("***"));
    m_model->setReadOnlyColumn(NoteColumn);
    m_model->setWriteTransform(NameColumn, [](const QVariant& typed) { return "H:" + typed.toString(); });
    QAbstractItemModelTester tester(m_model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);

    // The settings were all made before this point, so what is checked afterwards must be kept by
    // the model itself, even while it has no set and no columns.
    if (change == "another") {
        m_rs = std::make_unique<Recordset>(m_fixture->main(), AllRows);
        m_model->setRecordset(m_rs.get());
    } else if (change == "requery") {
        m_rs->Requery();
    } else if (change == "filter") {
        m_rs->Filter("班级", "一班");
    } else if (change == "detach") {
        m_model->setRecordset(nullptr);
        QCOMPARE(m_model->columnCount(), 0);
        m_model->setRecordset(m_rs.get());
    }

    QStringList headers;
    for (int c = 0; c < m_model->columnCount(); ++c)
        headers << m_model->headerData(c, Qt::Horizontal).toString();
    QCOMPARE(headers, QStringList({"ID", "姓名", "班级", "备注"}));
    QCOMPARE(m_model->headerData(NameColumn, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    QCOMPARE(cell(0, ClassColumn), QStringLiteral("***"));
    QVERIFY(!(m_model->flags(m_model->index(0, NoteColumn)) & Qt::ItemIsEditable));
    QVERIFY(m_model->setData(m_model->index(0, NameColumn), "赵六"));
    m_rs->Update();
    QCOMPARE(m_fixture->scalar("select 名称 from 学生表 where ID = 1").toString(), QStringLiteral("H:赵六"));
}

QTEST_GUILESS_MAIN(tst_RecordsetModel)
#include "tst_RecordsetModel.moc"
