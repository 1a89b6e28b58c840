/*
 * Fills a TestFolder's database with questions and paper rows, and supplies the matching settings
 * and header lines. A question and the 试卷 row pointing at it are written separately: a test calls
 * a question helper, then AddPaperRow with the same id and the question table's name as the kind.
 * HeaderLines spells out by hand what TestSettings leads to, so the two must change together.
 */
#pragma once

// A small question bank and paper for the writer's tests.

#include "docx/modWordRpt.h"
#include "support/TestFolder.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// What the writer reported, in order: "start 6", "advance 1", ..., "finish".
class RecordingProgress final : public WriterProgress
{
public:
    QStringList events;
    void start(int maximum) override { events.append(QStringLiteral("start %1").arg(maximum)); }
    void advance(int written) override { events.append(QStringLiteral("advance %1").arg(written)); }
    void finish() override { events.append(QStringLiteral("finish")); }
    // Leaves no event, so the recorded list holds nothing but start, advance and finish.
    void keepResponsive() override {}
};

// The mark is a QVariant, so a test can store a number, a text or a null.
inline void AddPaperRow(TestFolder& folder, const QString& paper, const QString& kind, int id, const QVariant& mark)
{
    folder.exec(
        QStringLiteral("INSERT INTO 试卷 (试卷名称, 题目类型, 题目编号, 题目分值, 类型) VALUES (?, ?, ?, ?, '全部')"),
        {paper, kind, id, mark});
}

inline void AddDesignQuestion(TestFolder& folder, int id, const QString& text, const QString& document)
{
    folder.exec(
        QStringLiteral(
            "INSERT INTO 设计题 (ID, 题目, 答案, 答案文档名, 题目文档名) VALUES (?, ?, '答', 'answer.docx', ?)"),
        {id, text, document});
}

inline void AddCalculationQuestion(TestFolder& folder, int id, const QString& text, const QString& document)
{
    folder.exec(QStringLiteral("INSERT INTO 计算题 (ID, 题目, 答案, 公式文档名) VALUES (?, ?, '答', ?)"),
                {id, text, document});
}

inline QString DocFolderOf(TestFolder& folder)
{
    return folder.file(QStringLiteral("Doc"));
}

inline PaperDocumentSettings TestSettings(TestFolder& folder)
{
    // The fixed date keeps the header predictable: it appears as 2025/1/15, without leading zeros.
    return {DocFolderOf(folder), QStringLiteral("·出卷·"), QDate(2025, 1, 15)};
}

// The header lines of a paper written with TestSettings.
inline QStringList HeaderLines(const QString& paper)
{
    const QString stars(70, QLatin1Char('*'));
    return {stars,     paper + QStringLiteral("·出卷·2025/1/15"),
            stars,     QStringLiteral("学校___________ 班级________  姓名___________ 得分_____"),
            QString(), QString()};
}

inline QStringList Empty(int n)
{
    QStringList lines;
    for (int i = 0; i < n; ++i)
        lines.append(QString());
    return lines;
}
