/*
 * Checks that a typed draft survives until it reaches the database, either straight away or by way
 * of a local JSON file. Each test sets up a fresh folder and paper, calls keep() through one
 * AnswerDrafts object, and then compares the stored drafts and the existence of the file.
 * Reopening is played by a second object on the same path, whose load() must give back what the
 * first one kept. Tests that need a held write lock skip themselves on a server.
 */
#include "core/clsCurrentDb.h"
#include "domain/AnswerDrafts.h"
#include "domain/AnswerLog.h"
#include "exam/ExamFixture.h"
#include "support/OtherCopy.h"
#include "support/TestFolder.h"

#include <QFile>
#include <QTest>

using ExamFixture::FirstStudent;
using ExamFixture::Paper;

namespace {

const AnswerDrafts::Question FillIn{QStringLiteral("填空题"), QStringLiteral("1")};
const AnswerDrafts::Question Choice{QStringLiteral("选择题"), QStringLiteral("2")};

}

class tst_AnswerDrafts : public QObject
{
    Q_OBJECT

private slots:
    // The last text kept per question is its draft; drafts are no answers.
    void draftsAreKeptAndLoaded()
    {
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        {
            // The inner block destroys this object before the checks, so the later load() cannot
            // draw on its memory.
            AnswerDrafts drafts(CurrentDb(), Paper, FirstStudent, folder.file(QStringLiteral("drafts.json")));
            drafts.keep(FillIn, QStringLiteral("勾"));
            drafts.keep(FillIn, QStringLiteral("勾股"));
            drafts.keep(Choice, QStringLiteral("C"));
            // Both drafts went straight into the database, so nothing is left to send.
            QVERIFY(!drafts.hasWaiting());
        }
        // Three keep() calls leave two rows: "勾股" replaced "勾" for the same question.
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{FillIn.kind, FillIn.questionId, QStringLiteral("勾股")},
                                     {Choice.kind, Choice.questionId, QStringLiteral("C")}}));
        AnswerDrafts again(CurrentDb(), Paper, FirstStudent, folder.file(QStringLiteral("drafts.json")));
        const QMap<AnswerDrafts::Question, QString> loaded = again.load();
        QCOMPARE(loaded.value(FillIn), QStringLiteral("勾股"));
        QCOMPARE(loaded.value(Choice), QStringLiteral("C"));
        QCOMPARE(ExamFixture::StoredAnswers(), QList<QStringList>{});
        // The sum is null, not 0: a draft must not look like an answer that earned nothing.
        QVERIFY(MarkSum(CurrentDb(), Paper, FirstStudent, FillIn.kind).isNull());
        // Another student's drafts are not this one's.
        AnswerDrafts other(CurrentDb(), Paper, ExamFixture::SecondStudent, folder.file(QStringLiteral("other.json")));
        QVERIFY(other.load().isEmpty());
    }

    // While another copy holds the file's write lock the draft waits in the
    // local file at once, and reaches the database when the lock is gone.
    void aBusyFileKeepsTheDraftLocally()
    {
        if (TestFolder::OnServer())
            QSKIP("a file's write lock, which a server has not; a server gone away while typing is "
                  "server.tst_ServerFaults::aDraftTypedWhileTheServerIsAwayReachesItLater");
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const QString local = folder.file(QStringLiteral("Drafts/draft.json"));
        // Declared outside the block, so that the same object still has its waiting draft once the
        // lock is gone.
        AnswerDrafts drafts(CurrentDb(), Paper, FirstStudent, local);
        {
            OtherCopy other;
            other.holdWriteLock();
            drafts.keep(FillIn, QStringLiteral("勾股"));
            QVERIFY(drafts.hasWaiting());
            QVERIFY(QFile::exists(local));
            // A failed send reports false and must keep the draft, as the send after the block
            // relies on it.
            QVERIFY(!drafts.sendWaiting());
        }
        QCOMPARE(ExamFixture::StoredDrafts(), QList<QStringList>{});
        // With the lock gone the send succeeds, and the local file goes with it, so an old draft
        // cannot be sent again later.
        QVERIFY(drafts.sendWaiting());
        QVERIFY(!QFile::exists(local));
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{FillIn.kind, FillIn.questionId, QStringLiteral("勾股")}}));
    }

    // A local file left by a copy that ended before the database answered
    // is read when the paper is opened again, and sent.
    void aLocalFileIsSentWhenLoaded()
    {
        if (TestFolder::OnServer())
            QSKIP("the local file is made by holding a file's write lock, which a server has not; on a server "
                  "server.tst_ServerFaults::aDraftTypedWhileTheServerIsAwayReachesItLater sends one");
        TestFolder folder;
        ExamFixture::AddPaper(folder);
        const QString local = folder.file(QStringLiteral("Drafts/draft.json"));
        {
            AnswerDrafts drafts(CurrentDb(), Paper, FirstStudent, local);
            // Stored before the lock is taken, so the database holds "勾" while the file will hold
            // the newer "勾股"; load() has to prefer the file.
            drafts.keep(FillIn, QStringLiteral("勾"));
            // Destroyed before drafts, being declared after it. The file is still there after the
            // block, so ending an AnswerDrafts object sends nothing by itself.
            OtherCopy other;
            other.holdWriteLock();
            drafts.keep(FillIn, QStringLiteral("勾股"));
        }
        QVERIFY(QFile::exists(local));
        AnswerDrafts again(CurrentDb(), Paper, FirstStudent, local);
        // load() does both jobs: it returns the local text and sends it, after which the file is
        // gone and the row reads "勾股".
        QCOMPARE(again.load().value(FillIn), QStringLiteral("勾股"));
        QVERIFY(!QFile::exists(local));
        QCOMPARE(ExamFixture::StoredDrafts(),
                 (QList<QStringList>{{FillIn.kind, FillIn.questionId, QStringLiteral("勾股")}}));
    }
};

QTEST_MAIN(tst_AnswerDrafts)
#include "tst_AnswerDrafts.moc"
