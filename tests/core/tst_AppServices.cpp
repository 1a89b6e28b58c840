#include "core/AppServices.h"

#include <QCoreApplication>
#include <QTest>

// The service that stands in until a program installs its own: the
// command-line tools run with it, where nobody can answer a question.
class tst_AppServices : public QObject
{
    Q_OBJECT

private slots:
    void questionsAreDeclinedWithoutAPerson_data()
    {
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes/No") << (MsgBox::YesNo | MsgBox::Question) << MsgBox::No;
        QTest::newRow("OK/Cancel") << (MsgBox::OkCancel | MsgBox::Question) << MsgBox::Cancel;
        QTest::newRow("OK") << (MsgBox::OkOnly | MsgBox::Information) << MsgBox::Ok;
    }

    void questionsAreDeclinedWithoutAPerson()
    {
        QFETCH(int, flags);
        QTEST(AppServices::instance().messageBox(QStringLiteral("删除吗?"), flags, QString()), "answer");
    }

    void anInputBoxIsCancelled()
    {
        QCOMPARE(InputBox(QStringLiteral("数据库位置"), QString(), QStringLiteral("Data.mdb")), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(tst_AppServices)
#include "tst_AppServices.moc"
