/*
 * Turns a file of questions into rows of the bank in two stages. read() picks a reader by suffix
 * and lets check() add problems, mark duplicates and build the preview. store() runs check() again
 * inside a transaction, refuses the whole file if a problem remains, and otherwise writes
 * documents and rows. Both stages work on the same m_questions and m_preview, so check() must be
 * repeatable. Documents on disk lie outside the transaction; DocumentFiles deletes them unless
 * keep() is called after the commit.
 */
#include "QuestionImport.h"

#include "ExchangeError.h"
#include "QuestionDocumentReader.h"
#include "QuestionSheetReader.h"
#include "QuestionTemplate.h"
#include "SpreadsheetReader.h"
#include "core/DbTransaction.h"
#include "core/SqlExec.h"
#include "core/StorableText.h"
#include "core/clsCurrentDb.h"
#include "docx/DocxPackage.h"
#include "docx/OfficeConverter.h"
#include "domain/QuestionKind.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>

namespace {

const QString Text = QStringLiteral("题目");

bool isSuffix(const QString& path, std::initializer_list<const char*> suffixes)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const char* each : suffixes) {
        if (suffix == QLatin1String(each))
            return true;
    }
    return false;
}

// The line break keeps kind and text apart. Space is dropped at the ends alone, so texts that
// differ in inner spacing or letter case count as different questions.
QString duplicateKey(const QString& kind, const QString& text)
{
    return kind + QLatin1Char('\n') + text.trimmed();
}

void checkValues(ImportedQuestion& question)
{
    // check() runs in read() and again in store(), so a problem already listed is skipped;
    // otherwise it would appear twice.
    const auto add = [&](const QString& problem) {
        if (!question.problems.contains(problem))
            question.problems.append(problem);
    };
    for (auto value = question.values.cbegin(); value != question.values.cend(); ++value) {
        if (!IsStorableText(value.value()))
            add(QStringLiteral("“%1”:%2").arg(value.key(), UnstorableTextMessage()));
    }
    // A design or calculation question may be all in its document.
    const bool hasDocument = !question.document.isEmpty()
        || !question.values.value(QuestionTemplate::DocumentColumn(question.kind)).isEmpty();
    if (question.values.value(Text).trimmed().isEmpty() && !hasDocument)
        add(QStringLiteral("题目没有文字(题目须以文字开头,图片、表格和公式放在文字之后)"));
    // “AC” and “bd” pass, “AE” and “A,C” do not. An empty answer is accepted.
    static const QRegularExpression letters(QStringLiteral("^[A-Da-d]+$"));
    const QString answer = question.values.value(QStringLiteral("答案"));
    if (question.kind == QStringLiteral("选择题") && !answer.isEmpty() && !letters.match(answer).hasMatch())
        add(QStringLiteral("选择题的答案“%1”应是 A 到 D 的字母").arg(answer));
    // A document is named by a bare file name in Doc, never by a path.
    for (const QString& column :
         {QStringLiteral("题目文档名"), QStringLiteral("公式文档名"), QStringLiteral("答案文档名")}) {
        const QString name = question.values.value(column);
        // The colon is refused as well as the slashes because on Windows “C:a.docx” names a drive
        // without containing a slash.
        const bool bare = name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
            && !name.contains(QLatin1Char('\\')) && !name.contains(QLatin1Char(':'));
        if (!name.isEmpty() && !bare)
            add(QStringLiteral("%1“%2”不是文档文件夹中的文件名").arg(column, name));
    }
    const QString difficulty = question.values.value(QStringLiteral("难易度"));
    if (!difficulty.isEmpty() && !QuestionTemplate::Difficulties().contains(difficulty))
        add(QStringLiteral("难度“%1”不是 %2 之一")
                .arg(difficulty, QuestionTemplate::Difficulties().join(QStringLiteral("、"))));
}

// The texts of a table's column, each once.
QSet<QString> columnTexts(QSqlDatabase database, const QString& table, const QString& column)
{
    QSet<QString> texts;
    QSqlQuery query(database);
    ExecuteStatement(
        query,
        QStringLiteral("SELECT %1 FROM %2").arg(QuoteIdentifier(database, column), QuoteIdentifier(database, table)));
    while (query.next())
        texts.insert(query.value(0).toString());
    return texts;
}

// Writes the questions' documents into the folder under names it does not
// hold yet ("设计题-3.docx"), never replacing a file; removes them again
// unless kept.
class DocumentFiles
{
public:
    explicit DocumentFiles(const QString& folder) : m_folder(folder)
    {
        if (!QDir().mkpath(folder))
            throw ExchangeError(QStringLiteral("无法建立文档文件夹 %1。").arg(QDir::toNativeSeparators(folder)));
        // Names are compared in lower case because Windows normally treats “A.docx” and “a.docx”
        // as one file. Hidden and system entries occupy a name too, so they are listed as well.
        for (const QString& entry : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System))
            m_taken.insert(entry.toLower());
    }
    // Also runs when store() leaves by an exception, and then removes what this object wrote, not
    // other files in the folder.
    ~DocumentFiles()
    {
        if (m_kept)
            return;
        for (const QString& name : m_written)
            QFile::remove(QDir(m_folder).filePath(name));
    }
    Q_DISABLE_COPY(DocumentFiles)

    QString write(const QString& kind, const QByteArray& document)
    {
        // Counting restarts at 1 on each call and passes over taken names: with 设计题-1.docx and
        // 设计题-2.docx present, the next design question gets 设计题-3.docx.
        for (int n = 1;; ++n) {
            const QString name = QStringLiteral("%1-%2.docx").arg(kind).arg(n);
            if (m_taken.contains(name.toLower()))
                continue;
            m_taken.insert(name.toLower());
            QFile file(QDir(m_folder).filePath(name));
            // Another copy of the program may have taken the name meanwhile.
            if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
                // NewOnly makes the open fail if the file exists, and then the next number is
                // tried. For another cause, such as a folder without write permission, a higher
                // number would not help.
                if (file.exists())
                    continue;
                throw ExchangeError(QStringLiteral("无法写入文档 %1:%2")
                                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
            }
            // Noted before the data is written, so that a half-written file is removed too.
            m_written.append(name);
            // QFile buffers what it is given, so a full disk may not show up until the flush.
            if (file.write(document) != document.size() || !file.flush())
                throw ExchangeError(QStringLiteral("无法写入文档 %1:%2")
                                        .arg(QDir::toNativeSeparators(file.fileName()), file.errorString()));
            return name;
        }
    }
    void keep() { m_kept = true; }
    const QStringList& written() const { return m_written; }

private:
    QString m_folder;
    QSet<QString> m_taken;
    QStringList m_written;
    bool m_kept = false;
};

// question.kind must be one that Find() knows, since table and columns come from its result.
// Names, marks and values grow together, so that positions match in the statement.
void insertQuestion(QSqlDatabase database, const ImportedQuestion& question, const QString& documentName)
{
    const QuestionKind* kind = QuestionKind::Find(question.kind);
    QStringList names;
    QStringList marks;
    QVariantList values;
    const QString documentColumn = QuestionTemplate::DocumentColumn(question.kind);
    for (const QString& column : kind->columns) {
        names.append(QuoteIdentifier(database, column));
        marks.append(QStringLiteral("?"));
        // A document just written takes the place of a name the file gave for this column. A
        // column the question has no entry for is bound as NULL.
        if (column == documentColumn && !documentName.isEmpty())
            values.append(documentName);
        else
            values.append(question.values.contains(column) ? QVariant(question.values.value(column)) : QVariant());
    }
    ExecuteStatement(
        database,
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(QuoteIdentifier(database, kind->table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
        values);
}

QList<ImportedQuestion> readFile(const QString& path, const std::function<void()>& keepResponsive)
{
    const QString name = QFileInfo(path).fileName();
    if (isSuffix(path, {"docx"}))
        return QuestionDocumentReader::Read(DocxPackage::open(path, name));
    if (OfficeConverter::converts(path)) {
        OfficeConverter& converter = OfficeConverter::shared();
        // Calling an empty std::function throws std::bad_function_call, so a function that does
        // nothing stands in for it.
        converter.convert({{path, name}}, keepResponsive ? keepResponsive : std::function<void()>([] {}));
        return QuestionDocumentReader::Read(DocxPackage::open(converter.converted(path), name));
    }
    if (isSuffix(path, {"csv", "xlsx", "xls", "ods"}))
        return QuestionSheetReader::Read(SpreadsheetReader::read(path, {}, keepResponsive), name);
    throw ExchangeError(QStringLiteral("无法读取“%1”:题目只能从 Word 文档(.docx、.doc、.odt、.rtf)或表格(.csv、.xlsx、"
                                       ".xls、.ods)导入。")
                            .arg(name));
}

// What the preview shows of a question: its kind and the start of its text.
QString describe(const ImportedQuestion& question)
{
    // simplified() turns line breaks and runs of spaces into single spaces, keeping the row on one
    // line. A text of 50 characters is cut to its first 40 and “…”.
    QString text = question.values.value(Text).simplified();
    if (text.size() > 40)
        text = text.left(40) + QStringLiteral("…");
    QString content = question.kind.isEmpty() ? text : question.kind + QStringLiteral(" ") + text;
    if (!question.document.isEmpty())
        content += QStringLiteral("(带图片、表格或公式)");
    if (question.duplicate)
        content = QStringLiteral("[重复,不导入] ") + content;
    return content;
}

}

QString QuestionImport::fileFilter()
{
    return QStringLiteral("*.docx *.doc *.odt *.rtf ") + SpreadsheetReader::fileFilter();
}

std::unique_ptr<QuestionImport> QuestionImport::read(clsCurrentDb& db, const QString& path,
                                                     const QString& documentFolder,
                                                     const std::function<void()>& keepResponsive)
{
    std::unique_ptr<QuestionImport> import(new QuestionImport(db, QFileInfo(path).fileName(), documentFolder));
    import->m_questions = readFile(path, keepResponsive);
    if (import->m_questions.isEmpty())
        throw ExchangeError(QStringLiteral("“%1”中没有题目:每道题以题号开头(例如“1. ”),写在标明题型的标题(例如"
                                           "“一、选择题”)之下。")
                                .arg(import->m_preview.fileName));
    import->check();
    return import;
}

// db is held by reference and used again in store(), so it must outlive this object.
QuestionImport::QuestionImport(clsCurrentDb& db, const QString& fileName, const QString& documentFolder)
    : m_db(db)
    , m_documentFolder(documentFolder)
{
    m_preview.fileName = fileName;
}

void QuestionImport::check()
{
    const QSqlDatabase database = m_db.database();
    // The bank's keys by kind, loaded at the first question of a kind that has text, so that
    // further questions of that kind need no query.
    QHash<QString, QSet<QString>> bank;
    QSet<QString> seen;
    int duplicates = 0;
    m_preview.rows.clear();
    m_preview.notes.clear();
    for (ImportedQuestion& question : m_questions) {
        checkValues(question);
        question.duplicate = false;
        // A question without text is told apart by its document only.
        if (QuestionKind::Find(question.kind) && !question.values.value(Text).trimmed().isEmpty()) {
            if (!bank.contains(question.kind)) {
                QSet<QString> keys;
                for (const QString& text : columnTexts(database, question.kind, Text))
                    keys.insert(duplicateKey(question.kind, text));
                bank.insert(question.kind, keys);
            }
            const QString key = duplicateKey(question.kind, question.values.value(Text));
            // The first of two equal questions in the file is kept and the second marked; if the
            // bank has the text already, both are marked. seen is local, so a second run does not
            // take a question for its own duplicate.
            question.duplicate = bank.value(question.kind).contains(key) || seen.contains(key);
            seen.insert(key);
            duplicates += question.duplicate ? 1 : 0;
        }
        m_preview.rows.append({question.place, describe(question), question.problems});
    }
    if (duplicates > 0)
        m_preview.notes.append(
            QStringLiteral("%1 道题与题库中或文件中前面的题题型和题目都相同,不导入。").arg(duplicates));
}

QString QuestionImport::store()
{
    const QSqlDatabase database = m_db.database();
    // Declared before the transaction and so destroyed after it: on a failure the transaction
    // object is gone before the files are deleted.
    DocumentFiles documents(m_documentFolder);
    DbTransaction transaction(database);
    // Checked again under the write lock: another copy may have stored
    // the same questions since the preview.
    check();
    // No row or document has been written yet, so one faulty question stops the file with nothing
    // to undo.
    const qsizetype problems = m_preview.rowsWithProblems();
    if (problems > 0)
        throw ExchangeError(QStringLiteral("“%1”有 %2 道题不能导入,什么也没有存入。请改好这些题再导入。")
                                .arg(m_preview.fileName)
                                .arg(problems));
    QSet<QString> categories = columnTexts(database, QStringLiteral("类型"), QStringLiteral("类型名称"));
    QStringList newCategories;
    int stored = 0;
    int duplicates = 0;
    for (const ImportedQuestion& question : m_questions) {
        if (question.duplicate) {
            ++duplicates;
            continue;
        }
        const QString category = question.values.value(QStringLiteral("类型"));
        // The new name joins the set at once; without that, a second question of the same category
        // would insert it again. A category that only duplicates name is not added.
        if (!category.isEmpty() && !categories.contains(category)) {
            ExecuteStatement(database, QStringLiteral("INSERT INTO 类型 (类型名称) VALUES (?)"), {category});
            categories.insert(category);
            newCategories.append(category);
        }
        const QString documentName =
            question.document.isEmpty() ? QString() : documents.write(question.kind, question.document);
        insertQuestion(database, question, documentName);
        ++stored;
    }
    // keep() must follow the commit. If the commit throws, the files are still due for removal;
    // the other way round they would stay behind without rows that name them.
    transaction.commit();
    documents.keep();
    QString message = QStringLiteral("已从“%1”导入 %2 道题").arg(m_preview.fileName).arg(stored);
    if (duplicates > 0)
        message += QStringLiteral(",%1 道重复的题没有导入").arg(duplicates);
    if (!newCategories.isEmpty())
        message += QStringLiteral(",新增类型:%1").arg(newCategories.join(QStringLiteral("、")));
    return message + QStringLiteral("。");
}
