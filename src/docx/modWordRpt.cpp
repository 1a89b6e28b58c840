#include "modWordRpt.h"

#include "core/AppServices.h"
#include "core/DocumentNames.h"
#include "core/clsCurrentDb.h"
#include "core/modFiles.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
#include "docx/DocxError.h"
#include "docx/DocxPackage.h"
#include "docx/DocxPackagePool.h"
#include "docx/KeyBlueprint.h"
#include "docx/OfficeConverter.h"
#include "docx/PaperVariantContent.h"
#include "docx/XmlOutput.h"
#include "domain/PaperQuestions.h"
#include "domain/QuestionKind.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <stdexcept>

const QString DefaultDocumentCredit = QStringLiteral("【考试系统出卷】");

QString DocumentCredit()
{
    return ReadIniValue(QStringLiteral("DocumentCredit"), DefaultDocumentCredit);
}

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString Stars = QString(70, QLatin1Char('*'));
const QString StudentLine = QStringLiteral("学校___________ 班级________  姓名___________ 得分_____");
// The key's fourth line, where the paper has the student's line.
const QString KeyLine = QStringLiteral("标准答案");
const QString AnswerLabel = QStringLiteral("答案:");

// The kinds of the five sections, in the order they are printed: the bank's.
const QStringList& sectionKinds()
{
    return QuestionKind::Tables(QuestionKind::Order::Bank);
}

// The heading texts of the sections, in the same order.
struct SectionText
{
    const char* before;
    const char* closing;
};
const SectionText Sections[] = {
    {"一、单选题( 共", "分 )"}, {"二、填空题( 共", "分 )"}, {"三.简答题(共", "分)"},
    {"四.设计题(共", "分)"},    {"五.计算题(共", "分)"},
};
constexpr int ChoiceSection = 0;
constexpr int FillInSection = 1;
constexpr int ShortAnswerSection = 2;
constexpr int DesignSection = 3;
constexpr int CalculationSection = 4;
const char* const OptionLetters[] = {" A. ", " B. ", " C. ", " D. "};

// A choice question's four option lines.
void appendOptions(DocxDocument& document, const PaperQuestion& question)
{
    for (int option = 0; option < 4; ++option)
        document.appendText(QString::fromUtf8(OptionLetters[option]) + question.options.value(option) + LineEnd);
}

qint16 checked16(qint64 value, const QString& what)
{
    if (value < std::numeric_limits<qint16>::min() || value > std::numeric_limits<qint16>::max())
        throw PaperDocumentError(QStringLiteral("溢出:%1为 %2,超出了 -32768 到 32767 的范围,无法生成试卷文档。")
                                     .arg(what, QString::number(value)));
    return qint16(value);
}

// A mark as the 16-bit number the paper counts with: a fraction of exactly
// one half goes to the even neighbour.
qint16 markOf(const QVariant& value, const QString& paper, const QString& kind)
{
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    if (value.isNull() || !ok || !std::isfinite(number))
        throw PaperDocumentError(
            QStringLiteral("试卷“%1”中一道%2的分值“%3”不是数字,无法生成试卷文档。").arg(paper, kind, value.toString()));
    // Clamped first, so that a huge mark fails as an overflow too.
    const double rounded = std::clamp(std::nearbyint(number), -1e15, 1e15);
    return checked16(qint64(rounded), QStringLiteral("试卷“%1”中%2的分值").arg(paper, kind));
}

// Counts the paper's rows per kind and takes each kind's mark from its last row.
void tally(clsCurrentDb& db, const QString& paper, QList<PaperSection>& sections)
{
    for (const PaperKindMark& row : PaperKindMarks(db.database(), paper)) {
        const qsizetype k = sectionKinds().indexOf(row.kind);
        if (k < 0)
            continue;
        PaperSection& section = sections[k];
        section.count = checked16(qint64(section.count) + 1, QStringLiteral("试卷“%1”的%2题数").arg(paper, row.kind));
        section.mark = markOf(row.mark, paper, row.kind);
    }
}

// The document inserted after a question of the section: a design or
// calculation question's own document in the paper, a design question's
// answer document in the key.
QString insertedDocumentName(int k, const PaperQuestion& question, PaperDocumentKind kind)
{
    if (kind == PaperDocumentKind::AnswerKey)
        return k == DesignSection ? question.answerDocumentName : QString();
    return k == DesignSection || k == CalculationSection ? question.documentName : QString();
}

// The section's place among the five, which chooses its heading and layout.
int sectionIndex(const PaperSection& section)
{
    const qsizetype k = sectionKinds().indexOf(section.kind);
    if (k < 0)
        throw std::invalid_argument("not a question kind");
    return int(k);
}

// The question documents of a run, each read once, .doc, .rtf and .odt
// converted first, all in one LibreOffice run.
class QuestionDocuments
{
public:
    QuestionDocuments(const PaperContent& content, PaperDocumentKind kind, const QString& folder,
                      WriterProgress& progress)
    {
        QList<OfficeConverter::Source> conversions;
        QStringList docx;
        for (const PaperSection& section : content.sections) {
            for (const PaperQuestion& question : section.questions) {
                const QString name = insertedDocumentName(sectionIndex(section), question, kind);
                const QString path = resolve(folder, name);
                if (path.isEmpty())
                    continue;
                if (OfficeConverter::converts(path))
                    conversions.append({path, name});
                else if (QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
                    docx.append(path);
                else
                    throw DocxError(
                        QStringLiteral("无法读取文档“%1”:只能插入 .docx、.doc、.rtf 或 .odt 文档。").arg(name));
                m_displayNames.insert(path, name);
            }
        }
        OfficeConverter& converter = OfficeConverter::shared();
        converter.convert(conversions, [&] { progress.keepResponsive(); });
        QList<DocxPackagePool::File> files;
        for (const OfficeConverter::Source& source : conversions)
            files.append({source.path, converter.converted(source.path), m_displayNames.value(source.path)});
        for (const QString& path : docx)
            files.append({path, path, m_displayNames.value(path)});
        m_packages = std::make_unique<DocxPackagePool>(files);
    }

    // The document a question names, nullptr when it names none that exists;
    // it is waited for when it is still being read.
    const DocxPackage* find(const QString& name) const { return m_packages->find(m_paths.value(name)); }
    // Waits for every document; an unreadable one fails as when read in turn.
    void waitForAll() const { m_packages->waitForAll(); }

private:
    // Each name is looked for in the folder once.
    QString resolve(const QString& folder, const QString& name)
    {
        if (folder.isEmpty() || name.isEmpty())
            return {};
        const auto known = m_paths.constFind(name);
        if (known != m_paths.constEnd())
            return known.value();
        return m_paths.insert(name, ResolveDocumentName(folder, name)).value();
    }
    QHash<QString, QString> m_paths;
    QHash<QString, QString> m_displayNames;
    std::unique_ptr<DocxPackagePool> m_packages;
};

QString heading(int k, const PaperSection& section, const QString& paper)
{
    const qint16 subtotal =
        checked16(qint64(section.count) * section.mark,
                  QStringLiteral("试卷“%1”的%2小计(%3 × %4)")
                      .arg(paper, sectionKinds().at(k), QString::number(section.count), QString::number(section.mark)));
    return QString::fromUtf8(Sections[k].before) + QString::number(section.count) + QStringLiteral("小题每题")
        + QString::number(section.mark) + QStringLiteral("分, 小计") + QString::number(subtotal)
        + QString::fromUtf8(Sections[k].closing);
}

// A question as the paper prints it: its number and text, a choice
// question's options, room for the answer, an inserted document.
void appendPaperQuestion(DocxDocument& document, int k, int number, const PaperQuestion& question,
                         const DocxPackage* inserted)
{
    document.appendText(QString::number(number) + QStringLiteral(". ") + question.text);
    if (k == ChoiceSection) {
        document.appendText(LineEnd);
        appendOptions(document, question);
        document.appendText(LineEnd);
    } else if (k == DesignSection || k == CalculationSection) {
        if (inserted)
            document.insertDocument(*inserted);
        document.appendText(LineEnd.repeated(6));
    } else {
        document.appendText(LineEnd.repeated(k == ShortAnswerSection ? 6 : 2));
    }
}

// A question as the key prints it: its number, its mark and its text, a
// choice question's options, then its standard answer and one empty line.
void appendKeyQuestion(DocxDocument& document, int k, int number, const PaperQuestion& question,
                       const DocxPackage* inserted, const QString& paper)
{
    const qint16 mark = markOf(question.mark, paper, sectionKinds().at(k));
    document.appendText(QString::number(number) + QStringLiteral(". (") + QString::number(mark) + QStringLiteral("分) ")
                        + question.text + LineEnd);
    if (k == ChoiceSection)
        appendOptions(document, question);
    if (k == FillInSection && !question.blanks.isEmpty()) {
        for (qsizetype blank = 0; blank < question.blanks.size(); ++blank)
            document.appendText(QStringLiteral("答案%1:").arg(blank + 1) + question.blanks.at(blank) + LineEnd);
    } else {
        document.appendText(AnswerLabel + question.answer.trimmed() + LineEnd);
    }
    // The answer document begins on a line of its own.
    if (inserted)
        document.insertDocument(*inserted);
    document.appendText(LineEnd);
}

// A text run of the footer, or a field whose result the word processor
// puts in its place.
QByteArray footerRun(const QString& text)
{
    QByteArray run = "<w:r><w:t xml:space=\"preserve\">";
    XmlOutput::escape(run, text, false);
    return run + "</w:t></w:r>";
}
QByteArray footerField(const char* instruction)
{
    return QByteArray("<w:fldSimple w:instr=\" ") + instruction + " \"><w:r><w:t>1</w:t></w:r></w:fldSimple>";
}

// The footer of every page, centred: the name, "第", the page number, "页
// 共", the number of pages, "页".
QByteArray footerXml(const QString& paper, PaperDocumentKind kind)
{
    const QString name = kind == PaperDocumentKind::AnswerKey ? paper + QLatin1Char(' ') + KeyLine : paper;
    return "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + footerRun(name + QStringLiteral("  第 "))
        + footerField("PAGE") + footerRun(QStringLiteral(" 页 共 ")) + footerField("NUMPAGES")
        + footerRun(QStringLiteral(" 页")) + "</w:p>";
}

// A name for the saved file: the paper name without the characters file
// systems refuse.
QString fileNamePart(const QString& paper)
{
    QString name;
    for (const QChar c : paper) {
        const bool refused = c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c);
        name.append(refused ? QLatin1Char('_') : c);
    }
    name = name.left(60).trimmed();
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name.isEmpty() ? QStringLiteral("试卷") : name;
}

}

PaperContent ReadPaperContent(clsCurrentDb& db, const QString& paper)
{
    PaperContent content{paper, {}};
    for (const QString& kind : sectionKinds())
        content.sections.append({kind, 0, 0, {}});
    tally(db, paper, content.sections);
    for (PaperSection& section : content.sections)
        section.questions = PaperQuestionsOfKind(db.database(), paper, section.kind);
    return content;
}

namespace {

// The paper's text with its question documents, in the paper's order.
void appendContent(DocxDocument& document, const PaperContent& content, const PaperDocumentSettings& settings,
                   const QuestionDocuments& documents, WriterProgress& progress)
{
    const bool key = settings.kind == PaperDocumentKind::AnswerKey;
    document.setTitle(key ? content.name + KeyLine : content.name);
    document.setFooter(footerXml(content.name, settings.kind));
    document.appendText(Stars + LineEnd);
    // The program speaks Chinese whatever the desktop's language: the
    // date is the Chinese short form (2026/12/22).
    document.appendText(content.name + settings.credit
                        + QLocale(QLocale::Chinese, QLocale::China).toString(settings.date, QLocale::ShortFormat)
                        + LineEnd);
    document.appendText(Stars + LineEnd);
    document.appendText((key ? KeyLine : StudentLine) + LineEnd);
    document.appendText(LineEnd + LineEnd);

    int written = 0;
    for (qsizetype s = 0; s < content.sections.size(); ++s) {
        const PaperSection& section = content.sections.at(s);
        const int k = sectionIndex(section);
        document.appendText(heading(k, section, content.name) + LineEnd);
        int number = 1;
        for (const PaperQuestion& question : section.questions) {
            const DocxPackage* inserted = documents.find(insertedDocumentName(k, question, settings.kind));
            if (key)
                appendKeyQuestion(document, k, number, question, inserted, content.name);
            else
                appendPaperQuestion(document, k, number, question, inserted);
            progress.advance(++written);
            ++number;
        }
        if (s + 1 < content.sections.size())
            document.appendText(LineEnd);
    }
    if (key && settings.appendToKey) {
        document.appendText(LineEnd);
        settings.appendToKey(document);
    }
}

}

QByteArray BuildPaperDocument(const PaperContent& content, const PaperDocumentSettings& settings,
                              WriterProgress& progress)
{
    int total = 0;
    for (const PaperSection& section : content.sections)
        total += int(section.questions.size());
    progress.start(total);
    const QuestionDocuments documents(content, settings.kind, settings.documentFolder, progress);
    DocxDocument document;
    // The documents are read while the paper is built: one that cannot be
    // read fails the run before anything that went wrong after it, as
    // when every document was read first.
    try {
        appendContent(document, content, settings, documents, progress);
        documents.waitForAll();
    } catch (...) {
        documents.waitForAll();
        throw;
    }
    QByteArray file = document.toByteArray();
    progress.finish();
    return file;
}

QByteArray BuildPaperDocument(clsCurrentDb& db, const QString& paper, const PaperDocumentSettings& settings,
                              WriterProgress& progress)
{
    return BuildPaperDocument(ReadPaperContent(db, paper), settings, progress);
}

bool IsPdfFileName(const QString& path)
{
    return QFileInfo(path).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) == 0;
}

void SavePaperDocument(const QByteArray& document, const QString& displayName, const QString& path,
                       WriterProgress& progress)
{
    QByteArray bytes = document;
    if (IsPdfFileName(path)) {
        QTemporaryFile docx(QDir(QDir::tempPath()).filePath(QStringLiteral("pdf-XXXXXX.docx")));
        if (!docx.open() || docx.write(document) != document.size() || !docx.flush())
            throw PaperDocumentError(QStringLiteral("无法把文档保存到临时文件夹 %1 以便转换为 PDF:%2")
                                         .arg(QDir::toNativeSeparators(QDir::tempPath()), docx.errorString()));
        bytes = OfficeConverter::shared()
                    .convertToPdf({{docx.fileName(), displayName}}, [&] { progress.keepResponsive(); })
                    .first();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw PaperDocumentError(
            QStringLiteral("无法保存文件 %1:%2").arg(QDir::toNativeSeparators(path), file.errorString()));
}

namespace {

// The settings of a run of the program: its Doc folder, the credit and today.
PaperDocumentSettings programSettings(PaperDocumentKind kind)
{
    PaperDocumentSettings settings{FindFolderIgnoringCase(DataFolder(), QStringLiteral("Doc")), DocumentCredit(),
                                   AppServices::instance().now().date()};
    settings.kind = kind;
    return settings;
}

// Opens the written document, or names it when nothing opens it.
void openWrittenDocument(const QString& path)
{
    if (!AppServices::instance().openDocument(path))
        PlainMsgBox(QStringLiteral("试卷文档已保存为 %1,但没有程序能打开它。请用字处理软件打开这个文件。").arg(path));
}

}

QString SuggestedDocumentName(const QString& paper, PaperDocumentKind kind)
{
    return fileNamePart(paper) + (kind == PaperDocumentKind::AnswerKey ? QStringLiteral("-标准答案") : QString())
        + QStringLiteral(".docx");
}

void WritePaperDocumentAs(const QString& paper, PaperDocumentKind kind, const QString& path, WriterProgress& progress,
                          const QString& variant)
{
    PaperDocumentSettings settings = programSettings(kind);
    EndKeyWithBlueprint(settings, CurrentDb(), paper);
    const QByteArray document = BuildPaperDocument(ReadVariantContent(CurrentDb(), paper, variant), settings, progress);
    SavePaperDocument(document, QFileInfo(path).fileName(), path, progress);
    openWrittenDocument(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()));
}

QString WritePaperDocument(const QString& paper, WriterProgress& progress)
{
    const QByteArray document =
        BuildPaperDocument(CurrentDb(), paper, programSettings(PaperDocumentKind::Paper), progress);

    QTemporaryFile file(QDir(QDir::tempPath()).filePath(fileNamePart(paper) + QStringLiteral("-XXXXXX.docx")));
    if (!file.open() || file.write(document) != document.size() || !file.flush())
        throw PaperDocumentError(QStringLiteral("无法把试卷文档保存到临时文件夹 %1:%2")
                                     .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    file.setAutoRemove(false);
    const QString path = QDir::toNativeSeparators(QFileInfo(file.fileName()).absoluteFilePath());
    file.close();
    openWrittenDocument(path);
    return path;
}
