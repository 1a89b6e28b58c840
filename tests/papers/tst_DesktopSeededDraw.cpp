#include "PaperTestSupport.h"
#include "core/clsCurrentDb.h"
#include "domain/QuestionDraw.h"
#include "support/TestFolder.h"
#include "ui/DesktopServices.h"

#include <QTest>

#include <algorithm>

namespace {

const QString Kind = QStringLiteral("选择题");

QString setKey(QList<qint64> ids)
{
    std::sort(ids.begin(), ids.end());
    QStringList parts;
    for (const qint64 id : ids)
        parts.append(QString::number(id));
    return parts.join(QLatin1Char(','));
}

}

// The draw seeded by the desktop's real random service, as the random paper
// window seeds it.
class tst_DesktopSeededDraw : public QObject
{
    Q_OBJECT

private slots:
    // The real random service: a new seed on every call, and so another paper.
    void theDesktopSeedsDrawDifferentPapers()
    {
        TestFolder folder;
        PaperTest::addQuestions(Kind, 1000);
        DesktopServices desktop;
        const quint64 seed1 = desktop.randomSeed();
        const quint64 seed2 = desktop.randomSeed();
        QVERIFY(seed1 != seed2);
        QuestionDraw draw1(seed1);
        QuestionDraw draw2(seed2);
        QVERIFY(
            setKey(draw1.Draw(CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, 10), 10))
            != setKey(draw2.Draw(CurrentDb().database(), QuestionDraw::Examine(CurrentDb().database(), Kind, 10), 10)));
    }
};

QTEST_MAIN(tst_DesktopSeededDraw)
#include "tst_DesktopSeededDraw.moc"
