/*
 * Fills an empty database with a small fixed school: categories, questions, teachers, students,
 * system users, papers and some answers. The content is computed from running numbers and not
 * drawn at random, so two runs give the same questions, papers and answers, and the sign-in lists
 * can be rebuilt without reading the database. Fill drives the rest in one transaction: questions
 * go in first and are read back as a Bank per kind, papers pick ids from the banks, and answers
 * look up what is right for those ids. The question documents are built and saved after the
 * commit.
 */
#include "DemoData.h"

#include "core/DbTransaction.h"
#include "core/DocumentNames.h"
#include "core/Passwords.h"
#include "core/Schema.h"
#include "core/clsCurrentDb.h"
#include "core/modFiles.h"
#include "docx/DocxDocument.h"
#include "domain/PaperRowWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QSaveFile>
#include <QVariantList>

#include <stdexcept>

namespace DemoData {

const QString AdministratorName = QStringLiteral("admin");

namespace {

const QString Computing = QStringLiteral("计算机基础");
const QString Mathematics = QStringLiteral("数学");
// No question carries this value as its 类型. It marks a paper that draws on both categories, which
// is why Paper lists the categories to draw on separately.
const QString Everyone = QStringLiteral("全部");
const QStringList Difficulties{QStringLiteral("容易"), QStringLiteral("一般"), QStringLiteral("困难")};
// Must stay at 14 or more: even and odd numbers share the questions between two categories, and
// the papers reach index 6 within a category, which for computing is question 13. With 30, a
// category gets 15 questions per kind.
constexpr int QuestionsPerKind = 30;

const QStringList Schools{QStringLiteral("第一中学"), QStringLiteral("实验中学")};
const QStringList Classes{QStringLiteral("高一(1)班"), QStringLiteral("高一(2)班"), QStringLiteral("高一(3)班")};

struct Teacher
{
    QString name;
    QString age;
    // Indexes into Schools and Classes, read with at(), so they must lie within 0 to 1 and 0 to 2.
    int school;
    int schoolClass;
};
const QList<Teacher> Teachers{{QStringLiteral("王芳"), QStringLiteral("38"), 0, 0},
                              {QStringLiteral("李强"), QStringLiteral("45"), 0, 1},
                              {QStringLiteral("陈静"), QStringLiteral("31"), 1, 2}};

struct SystemUser
{
    QString name;
    int level;
};
// The administrator is not listed because CreateAdministrator adds it with level 1. A level also
// becomes the userID in addSystemUser, so the levels here differ from 1 and from each other.
const QList<SystemUser> OtherSystemUsers{{QStringLiteral("office"), 2}, {QStringLiteral("clerk"), 3}};

const QStringList StudentNames{
    QStringLiteral("张伟"), QStringLiteral("刘洋"), QStringLiteral("杨敏"), QStringLiteral("赵磊"),
    QStringLiteral("黄静"), QStringLiteral("周杰"), QStringLiteral("吴婷"), QStringLiteral("徐涛"),
    QStringLiteral("孙丽"), QStringLiteral("马超"), QStringLiteral("朱琳"), QStringLiteral("胡斌"),
    QStringLiteral("郭佳"), QStringLiteral("何平"), QStringLiteral("高燕"), QStringLiteral("林峰"),
    QStringLiteral("罗欣"), QStringLiteral("郑浩"), QStringLiteral("梁爽"), QStringLiteral("谢宇")};
// Fill reads StudentNames.at(n) for each n below this, so it must not exceed the length of that
// list.
constexpr int StudentCount = 20;

// Student n (0-based): the first ten learn computing, the others mathematics;
// schools and classes are shared out in turn.
int studentSchool(int n)
{
    return n % 2;
}
int studentClass(int n)
{
    // Together with n % 2 for the school this gives six pairs that repeat after six students, so
    // no pair stays empty: 20 students put three or four in each.
    return n % 3;
}
QString studentCategory(int n)
{
    return n < StudentCount / 2 ? Computing : Mathematics;
}

// 12 characters: year, school, class and a running number.
QString studentNumber(int n)
{
    // School and class count from 1 and are padded with zeros: student 0 becomes 202401010001 and
    // student 10 becomes 202401020011. The last four digits are n + 1, which keeps the numbers
    // distinct within one class.
    return QStringLiteral("2024%1%2%3")
        .arg(studentSchool(n) + 1, 2, 10, QLatin1Char('0'))
        .arg(studentClass(n) + 1, 2, 10, QLatin1Char('0'))
        .arg(n + 1, 4, 10, QLatin1Char('0'));
}

QString number(qint64 value)
{
    return QString::number(value);
}

QString binary(int value)
{
    return QString::number(value, 2);
}

int greatestCommonDivisor(int a, int b)
{
    // Euclid's method: the pair (24, 20) becomes (20, 4), then (4, 0), and 4 is returned. If a is
    // the smaller number, the first round just swaps the two.
    while (b != 0) {
        const int rest = a % b;
        a = b;
        b = rest;
    }
    return a;
}

// The question documents of the Doc folder, named by some design and
// calculation questions, so that a paper shows inserted documents.
const QString MultiplesDocument = QStringLiteral("倍数算法说明.docx");
const QString SumDocument = QStringLiteral("求和程序说明.docx");
const QString PowerDocument = QStringLiteral("乘方公式.docx");

// Throws std::runtime_error when the file cannot be opened, written in full or committed.
// QSaveFile writes to a temporary file and replaces the target on commit, so after a failed write
// an existing document of that name keeps its content.
void saveDocument(const QString& folder, const QString& name, DocxDocument& document)
{
    QSaveFile file(QDir(folder).filePath(name));
    // Built before the file is opened, so an exception from the builder leaves no file begun.
    const QByteArray data = document.toByteArray();
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString()).toStdString());
}

// A paragraph and a table for each design question, a formula for the
// calculation question.
void writeQuestionDocuments(const QString& folder)
{
    // An existing folder is no error for mkpath. If the folder cannot be made, the first
    // saveDocument throws.
    QDir().mkpath(folder);
    DocxDocument multiples;
    multiples.appendText(QStringLiteral("要求:用循环实现,并按下表的格式输出。\r\n"));
    multiples.appendTable({{QStringLiteral("输入"), QStringLiteral("输出")},
                           {QStringLiteral("上限 20,倍数 3"), QStringLiteral("3 6 9 12 15 18")},
                           {QStringLiteral("上限 10,倍数 4"), QStringLiteral("4 8")}});
    saveDocument(folder, MultiplesDocument, multiples);

    DocxDocument sum;
    sum.appendText(QStringLiteral("要求:写出程序,并填写下表中的变量。\r\n"));
    sum.appendTable({{QStringLiteral("变量"), QStringLiteral("作用")},
                     {QStringLiteral("i"), QString()},
                     {QStringLiteral("s"), QString()}});
    saveDocument(folder, SumDocument, sum);

    DocxDocument power;
    power.appendText(QStringLiteral("乘方的定义:\r\n"));
    // The formula goes in as raw XML and brings its own w:p. It reads a to the power n = a×a×⋯×a,
    // with a brace below the product that the next sentence refers to.
    power.appendBlockXml(
        "<w:p><m:oMathPara><m:oMath><m:sSup><m:e><m:r><m:t>a</m:t></m:r></m:e><m:sup><m:r><m:t>n</m:t></m:r></m:sup>"
        "</m:sSup><m:r><m:t>=</m:t></m:r><m:groupChr><m:groupChrPr><m:chr m:val=\"⏟\"/><m:pos m:val=\"bot\"/>"
        "<m:vertJc m:val=\"top\"/></m:groupChrPr><m:e><m:r><m:t>a×a×⋯×a</m:t></m:r></m:e></m:groupChr>"
        "</m:oMath></m:oMathPara></w:p>");
    power.appendText(QStringLiteral("其中共有 n 个 a 相乘。\r\n"));
    saveDocument(folder, PowerDocument, power);
}

// One question: its category, text and the columns of its kind beyond
// 题目, 难易度 and 类型, in the order of the kind's insert statement.
struct Question
{
    QString category;
    QString text;
    // Their number must match the placeholders after the first three in Kind::insert, for example
    // five for 选择题: the answer letter and the options A to D.
    QVariantList columns;
    // What a student who knows it answers (the right option, the first blank).
    QString rightAnswer;
};

// Question i (0-based) of a kind: even ones are mathematics, odd ones computing.
Question choice(int i)
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    // Moves the right option through the four places. As i % 2 also picks the category,
    // mathematics questions have A or C right and computing ones B or D.
    const int right = i % 4;
    QStringList options;
    Question q;
    if (i % 2 == 0) {
        const int a = i + 3;
        const int b = i % 7 + 2;
        const int product = a * b;
        q = {Mathematics, QStringLiteral("%1 × %2 等于多少?").arg(a).arg(b), {}, {}};
        // b is at least 2, so the wrong products differ from each other and from the right one.
        // Question 2 asks for 5 × 4: inserting 20 at place 2 of 21, 18, 24 gives 21, 18, 20, 24,
        // with C right.
        options = {number(product + 1), number(product - 2), number(product + b)};
        options.insert(right, number(product));
    } else {
        const int n = i * 3 + 5;
        q = {Computing, QStringLiteral("十进制数 %1 的二进制表示是哪一个?").arg(n), {}, {}};
        // Question 1 asks for 8: 1001, 111 and 1010 are wrong, and 1000 goes in at place 1 as B.
        options = {binary(n + 1), binary(n - 1), binary(n + 2)};
        options.insert(right, binary(n));
    }
    q.rightAnswer = letters.at(right);
    q.columns = {q.rightAnswer, options.at(0), options.at(1), options.at(2), options.at(3)};
    return q;
}

// The columns are the number of blanks and then K1 to K5, with empty strings for the blanks a
// question lacks. Where there are two blanks, rightAnswer covers the square and not the cube:
// question 4 stores 2, 36 and 216 and has 36 as its right answer.
Question fillIn(int i)
{
    if (i % 2 == 0) {
        const int a = i + 2;
        if (i % 4 == 0) {
            return {Mathematics,
                    QStringLiteral("%1 的平方是____,立方是____。").arg(a),
                    {QStringLiteral("2"), number(a * a), number(a * a * a), QString(), QString(), QString()},
                    number(a * a)};
        }
        const int b = 3 * i + 7;
        return {Mathematics,
                QStringLiteral("%1 + %2 = ____。").arg(a).arg(b),
                {QStringLiteral("1"), number(a + b), QString(), QString(), QString(), QString()},
                number(a + b)};
    }
    // The integer division drops the half, so odd numbers give 1, 2, 3 and so on: question 3 asks
    // for 2 KB, which is 2048 bytes.
    const int n = i / 2 + 1;
    return {Computing,
            QStringLiteral("%1 KB 等于____字节。").arg(n),
            {QStringLiteral("1"), number(n * 1024), QString(), QString(), QString(), QString()},
            number(n * 1024)};
}

// The full model answer serves both as the stored 答案 and as rightAnswer. For even i, a is a
// multiple of 12 and b a multiple of 4, so the divisor is at least 4: question 2 asks for 24 and
// 20 and names 4.
Question shortAnswer(int i)
{
    if (i % 2 == 0) {
        const int a = 6 * (i + 2);
        const int b = 4 * (i + 3);
        const QString answer =
            QStringLiteral("用辗转相除法:以较小数除较大数取余数,再以余数除除数,直到余数为 0;最大公约数是 %1。")
                .arg(greatestCommonDivisor(a, b));
        return {Mathematics,
                QStringLiteral("说明如何求 %1 和 %2 的最大公约数,并写出结果。").arg(a).arg(b),
                {answer},
                answer};
    }
    // Question 1 gives 35, which is 23 in base 16, and question 3 gives 75, which is 4B;
    // QString::number writes lower-case digits, hence toUpper.
    const int n = 20 * i + 15;
    const QString answer =
        QStringLiteral("反复除以 16 取余数,把余数倒序排列;结果是 %1。").arg(QString::number(n, 16).toUpper());
    return {
        Computing, QStringLiteral("简述把十进制数 %1 转换为十六进制数的步骤,并写出结果。").arg(n), {answer}, answer};
}

// The columns are the answer, the answer's document and the question's document. Questions 0 and 1
// name a document; they come first in the lists of their categories, and the first paper starts at
// place 0, so it shows both.
Question design(int i)
{
    if (i % 2 == 0) {
        const int limit = 10 * (i + 5);
        const int step = i % 5 + 3;
        const QString answer = QStringLiteral("让 i 从 1 循环到 %1,i 除以 %2 余数为 0 时输出 i。").arg(limit).arg(step);
        return {Mathematics,
                QStringLiteral("设计一个算法,输出 1 到 %1 之间所有 %2 的倍数。").arg(limit).arg(step),
                {answer, QString(), i == 0 ? MultiplesDocument : QString()},
                answer};
    }
    // The sum is limit * (limit + 1) / 2: question 1 has limit 15 and the answer 120.
    const int limit = 5 * i + 10;
    const QString answer = QStringLiteral("用一个变量累加 1 到 %1 的每个数,循环结束后输出,结果是 %2。")
                               .arg(limit)
                               .arg(limit * (limit + 1) / 2);
    return {Computing,
            QStringLiteral("设计一个程序,计算 1 到 %1 的和并输出。").arg(limit),
            {answer, QString(), i == 1 ? SumDocument : QString()},
            answer};
}

Question calculation(int i)
{
    if (i % 2 == 0) {
        const int base = i / 2 + 2;
        // Powers run from 2 to 4 and bases from 2 to 16, so the results stay small: question 2
        // asks for 3 to the power 4 and answers 81.
        const int power = i % 3 + 2;
        qint64 result = 1;
        for (int k = 0; k < power; ++k)
            result *= base;
        return {Mathematics,
                QStringLiteral("计算 %1 的 %2 次方。").arg(base).arg(power),
                {number(result), i == 0 ? PowerDocument : QString()},
                number(result)};
    }
    // From one odd i to the next the capacity grows by 1024 MB and the used part by 200, so the
    // rest stays positive: question 1 leaves 1024 - 150 = 874 MB.
    const int gigabytes = i / 2 + 1;
    const int used = 100 * i + 50;
    const QString answer = number(gigabytes * 1024 - used);
    return {Computing,
            QStringLiteral("一个 %1 GB 的存储区已用去 %2 MB,还剩多少 MB?").arg(gigabytes).arg(used),
            {answer, QString()},
            answer};
}

struct Kind
{
    QString table;
    const char* insert;
    // Must return the same question whenever it gets the same i: addQuestions calls it once to
    // insert the question and again to learn its right answer.
    Question (*make)(int);
    int mark;
};

// The question tables in the order of Schema::QuestionKinds().
const QList<Kind>& kinds()
{
    // Built on the first call and kept until the program ends. addPaper and addAnswers use a
    // kind's position as the index into the banks, so this list, QuestionKinds() and the banks
    // must keep the same order.
    static const QList<Kind> list{
        {Schema::QuestionKinds().at(0),
         "INSERT INTO 选择题 (题目, 难易度, 类型, 答案, A, B, C, D) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", choice, 5},
        {Schema::QuestionKinds().at(1),
         "INSERT INTO 填空题 (题目, 难易度, 类型, 实际应填空数, K1, K2, K3, K4, K5) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         fillIn, 5},
        {Schema::QuestionKinds().at(2), "INSERT INTO 简答题 (题目, 难易度, 类型, 答案) VALUES (?, ?, ?, ?)",
         shortAnswer, 10},
        {Schema::QuestionKinds().at(3),
         "INSERT INTO 设计题 (题目, 难易度, 类型, 答案, 答案文档名, 题目文档名) VALUES (?, ?, ?, ?, ?, ?)", design, 15},
        {Schema::QuestionKinds().at(4),
         "INSERT INTO 计算题 (题目, 难易度, 类型, 答案, 公式文档名) VALUES (?, ?, ?, ?, ?)", calculation, 10},
    };
    return list;
}

// The question ids of one kind by category, in id order, with the right answers.
struct Bank
{
    // Place j in a list is question 2j for mathematics and 2j + 1 for computing.
    QHash<QString, QList<int>> ids;
    QHash<int, QString> rightAnswers;
};

// The inserts name no ID, so the ids are read back afterwards. The pairing goes by position: the
// row at place i in id order is taken to be question i, which holds if the table was empty before
// and ids rise with each insert.
Bank addQuestions(clsCurrentDb& db, const Kind& kind)
{
    for (int i = 0; i < QuestionsPerKind; ++i) {
        const Question q = kind.make(i);
        // i / 2 changes the difficulty after each pair, so both categories get it: questions 0 and
        // 1 are 容易, 2 and 3 一般, 4 and 5 困难, then it starts again.
        QVariantList values{q.text, Difficulties.at(i / 2 % Difficulties.size()), q.category};
        values.append(q.columns);
        db.ExeSql(QString::fromUtf8(kind.insert), values);
    }
    Bank bank;
    // Table names come only from the fixed list of question kinds.
    auto rs = db.OpenRecordset(QStringLiteral("SELECT ID, 类型 FROM %1 ORDER BY ID").arg(kind.table));
    for (int i = 0; !rs->IsEOF(); ++i, rs->MoveNext()) {
        const int id = rs->Value(QStringLiteral("ID")).toInt();
        bank.ids[rs->Value(QStringLiteral("类型")).toString()].append(id);
        bank.rightAnswers.insert(id, kind.make(i).rightAnswer);
    }
    rs->Close();
    return bank;
}

struct PaperRow
{
    // Names the table that id belongs to, since an id alone does not tell the kind.
    QString kind;
    int id;
    int mark;
};

struct Paper
{
    QString name;
    QString category;
    // Questions per kind taken from each category the paper draws on.
    QStringList drawsOn;
    int perKind;
    // Place in a category's id list where the paper starts; firstQuestion + perKind must not
    // exceed the 15 questions a category has per kind.
    int firstQuestion;
};

const QList<Paper> Papers{
    {QStringLiteral("期中综合测试"), Everyone, {Computing, Mathematics}, 1, 0},
    {QStringLiteral("基础知识练习"), Everyone, {Computing, Mathematics}, 1, 3},
    {QStringLiteral("计算机基础单元测验"), Computing, {Computing}, 2, 5},
    {QStringLiteral("数学单元测验"), Mathematics, {Mathematics}, 2, 5},
};

// Returns the rows in the order written: by kind, then by category as in drawsOn. addAnswers uses
// their positions to decide which questions a student knows.
QList<PaperRow> addPaper(clsCurrentDb& db, const Paper& paper, const QList<Bank>& banks)
{
    QList<PaperRow> rows;
    for (int k = 0; k < kinds().size(); ++k) {
        for (const QString& category : paper.drawsOn) {
            // value() returns a copy, which the const reference keeps alive for the loop body. A
            // category without questions would give an empty list and put ids.at below out of
            // range.
            const QList<int>& ids = banks.at(k).ids.value(category);
            for (int n = 0; n < paper.perKind; ++n)
                rows.append({kinds().at(k).table, ids.at(paper.firstQuestion + n), kinds().at(k).mark});
        }
    }
    PaperRowWriter writer(db.database());
    for (const PaperRow& row : rows)
        writer.write({paper.name, row.kind, row.id, row.mark, paper.category});
    return rows;
}

// Students answer the first paper: the right answer when they know it (every
// question but one in three), something else otherwise; the first students'
// answers are marked, the others wait for a teacher.
void addAnswers(clsCurrentDb& db, const Paper& paper, const QList<PaperRow>& rows, const QList<Bank>& banks)
{
    constexpr int Answering = 6;
    constexpr int Marked = 3;
    for (int s = 0; s < Answering; ++s) {
        // Takes students from both halves in turn, 0, 10, 1, 11, 2, 12, so both categories are
        // represented.
        const int student = s % 2 == 0 ? s / 2 : StudentCount / 2 + s / 2;
        for (int r = 0; r < rows.size(); ++r) {
            const PaperRow& row = rows.at(r);
            const int k = int(Schema::QuestionKinds().indexOf(row.kind));
            // Adding s shifts the gaps from one student to the next: the first misses rows 0, 3, 6
            // and 9 and gets 55 of 90 marks, the second misses rows 2, 5 and 8.
            const bool knows = (r + s) % 3 != 0;
            const QString answer = knows ? banks.at(k).rightAnswers.value(row.id) : QStringLiteral("不会");
            // A marked wrong answer gets 0 and an unmarked one an empty string, which keeps the
            // two apart. Students 0, 10 and 1 are the marked ones.
            const QString mark = s < Marked ? number(knows ? row.mark : 0) : QString();
            db.ExeSql(
                QStringLiteral("INSERT INTO 试卷Log (试卷名称, 学生ID, 题目类型, 题目编号, 题目分值, 类型, 答案, 得分)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {paper.name, studentNumber(student), row.kind, row.id, row.mark, paper.category, answer, mark});
        }
    }
}

void addNames(clsCurrentDb& db, const QString& statement, const QStringList& names)
{
    for (const QString& name : names)
        db.ExeSql(statement, {name});
}

// The level goes in twice, as userID and as UserLevel. The password is hashed here, so callers
// pass it in plain text.
void addSystemUser(clsCurrentDb& db, const QString& name, int level, const QString& password, int hashIterations)
{
    db.ExeSql(QStringLiteral("INSERT INTO tblUser (userID, UserName, Password, UserLevel) VALUES (?, ?, ?, ?)"),
              {level, name, Passwords::Hash(password, hashIterations), level});
}

}

void CreateAdministrator(clsCurrentDb& db, const QString& password, int hashIterations)
{
    addSystemUser(db, AdministratorName, 1, password, hashIterations);
}

// Expects tables without rows, because addQuestions pairs ids with questions by position.
void Fill(clsCurrentDb& db, const QString& password, int hashIterations)
{
    DbTransaction transaction(db.database());
    addNames(db, QStringLiteral("INSERT INTO 类型 (类型名称) VALUES (?)"), {Computing, Mathematics});
    addNames(db, QStringLiteral("INSERT INTO 学校 (名称) VALUES (?)"), Schools);
    addNames(db, QStringLiteral("INSERT INTO 班级 (名称) VALUES (?)"), Classes);

    QList<Bank> banks;
    for (const Kind& kind : kinds())
        banks.append(addQuestions(db, kind));

    for (const Teacher& teacher : Teachers) {
        db.ExeSql(QStringLiteral("INSERT INTO 教师 (教师口令, 教师名称, 教师年龄, 学校, 班级) VALUES (?, ?, ?, ?, ?)"),
                  {Passwords::Hash(password, hashIterations), teacher.name, teacher.age, Schools.at(teacher.school),
                   Classes.at(teacher.schoolClass)});
    }
    // School and class are stored by name, not by index. Age and class both follow n % 3, so the
    // students of one class share an age.
    for (int n = 0; n < StudentCount; ++n) {
        db.ExeSql(QStringLiteral("INSERT INTO 学生 (班级, 考号, 名称, 年龄, 学校, 类型) VALUES (?, ?, ?, ?, ?, ?)"),
                  {Classes.at(studentClass(n)), studentNumber(n), StudentNames.at(n), number(15 + n % 3),
                   Schools.at(studentSchool(n)), studentCategory(n)});
    }

    CreateAdministrator(db, password, hashIterations);
    for (const SystemUser& user : OtherSystemUsers)
        addSystemUser(db, user.name, user.level, password, hashIterations);

    // The banks must be complete by now, as a paper takes questions of every kind. The first paper
    // is answered from the rows addPaper returns, which carry the ids and marks.
    for (int p = 0; p < Papers.size(); ++p) {
        const QList<PaperRow> rows = addPaper(db, Papers.at(p), banks);
        if (p == 0)
            addAnswers(db, Papers.at(p), rows, banks);
    }
    // An exception before this point leaves the function before any document is written. One
    // thrown while writing the documents comes after the rows are committed.
    transaction.commit();
    // Beside the file it fills; on a server, where the program reads them.
    writeQuestionDocuments(db.path().isEmpty()
                               ? DocFolder()
                               : FindFolderIgnoringCase(QFileInfo(db.path()).absolutePath(), QStringLiteral("Doc")));
}

// Uses the same function as Fill, so the list matches the stored 考号 values.
QStringList StudentNumbers()
{
    QStringList numbers;
    for (int n = 0; n < StudentCount; ++n)
        numbers.append(studentNumber(n));
    return numbers;
}

QStringList TeacherNames()
{
    QStringList names;
    for (const Teacher& teacher : Teachers)
        names.append(teacher.name);
    return names;
}

QStringList SystemUsers()
{
    // The 1 repeats the level that CreateAdministrator passes, so the two have to change together.
    QStringList users{AdministratorName + QStringLiteral(" (1)")};
    for (const SystemUser& user : OtherSystemUsers)
        users.append(QStringLiteral("%1 (%2)").arg(user.name).arg(user.level));
    return users;
}

}
