#include "modWordRpt.h"

#include "core/AppServices.h"
#include "core/DocumentNames.h"
#include "core/clsCurrentDb.h"
#include "core/modFiles.h"
#include "core/modIni.h"
#include "docx/DocxDocument.h"
#include "docx/DocxError.h"
#include "docx/DocxPackage.h"
#include "docx/OfficeConverter.h"
#include "domain/PaperQuestions.h"
#include "domain/QuestionKind.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryFile>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

const QString DefaultDocumentCredit = QStringLiteral("【考试系统出卷】");

QString DocumentCredit()
{
    return ReadIniValue(QStringLiteral("DocumentCredit"), DefaultDocumentCredit);
}

namespace {

const QString LineEnd = QStringLiteral("\r\n");
const QString Stars = QString(70, QLatin1Char('*'));
const QString StudentLine = QStringLiteral("学校___________ 班级________  姓名___________ 得分_____");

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
constexpr int ShortAnswerSection = 2;
constexpr int DesignSection = 3;
constexpr int CalculationSection = 4;
const char* const OptionLetters[] = {" A. ", " B. ", " C. ", " D. "};

struct Section
{
    qint16 count = 0;
    qint16 mark = 0;
    QList<PaperQuestion> questions;
};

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
void tally(clsCurrentDb& db, const QString& paper, QList<Section>& sections)
{
    for (const PaperKindMark& row : PaperKindMarks(db.database(), paper)) {
        const qsizetype k = sectionKinds().indexOf(row.kind);
        if (k < 0)
            continue;
        Section& section = sections[k];
        const QString kind = sectionKinds().at(k);
        section.count = checked16(qint64(section.count) + 1, QStringLiteral("试卷“%1”的%2题数").arg(paper, kind));
        section.mark = markOf(row.mark, paper, kind);
    }
}

// The question documents of a run, each read once, .doc, .rtf and .odt
// converted first, all in one LibreOffice run.
class QuestionDocuments
{
public:
    QuestionDocuments(const QList<Section>& sections, const QString& folder, WriterProgress& progress)
    {
        QList<OfficeConverter::Source> conversions;
        QStringList docx;
        for (const Section& section : sections) {
            for (const PaperQuestion& question : section.questions) {
                const QString path = resolve(folder, question.documentName);
                if (path.isEmpty())
                    continue;
                if (OfficeConverter::converts(path))
                    conversions.append({path, question.documentName});
                else if (QFileInfo(path).suffix().compare(QLatin1String("docx"), Qt::CaseInsensitive) == 0)
                    docx.append(path);
                else
                    throw DocxError(QStringLiteral("无法读取文档“%1”:只能插入 .docx、.doc、.rtf 或 .odt 文档。")
                                        .arg(question.documentName));
                m_displayNames.insert(path, question.documentName);
            }
        }
        OfficeConverter& converter = OfficeConverter::shared();
        converter.convert(conversions, [&] { progress.keepResponsive(); });
        for (const OfficeConverter::Source& source : conversions)
            load(source.path, converter.converted(source.path));
        for (const QString& path : docx)
            load(path, path);
    }

    // The document a question names, nullptr when it names none that exists.
    const DocxPackage* find(const QString& name) const
    {
        const auto found = m_packages.find(m_paths.value(name));
        return found == m_packages.end() ? nullptr : &found->second;
    }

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
    void load(const QString& path, const QString& docxPath)
    {
        if (m_packages.find(path) == m_packages.end())
            m_packages.emplace(path, DocxPackage::open(docxPath, m_displayNames.value(path)));
    }

    QHash<QString, QString> m_paths;
    QHash<QString, QString> m_displayNames;
    std::map<QString, DocxPackage> m_packages;
};

QString heading(int k, const Section& section, const QString& paper)
{
    const qint16 subtotal =
        checked16(qint64(section.count) * section.mark,
                  QStringLiteral("试卷“%1”的%2小计(%3 × %4)")
                      .arg(paper, sectionKinds().at(k), QString::number(section.count), QString::number(section.mark)));
    return QString::fromUtf8(Sections[k].before) + QString::number(section.count) + QStringLiteral("小题每题")
        + QString::number(section.mark) + QStringLiteral("分, 小计") + QString::number(subtotal)
        + QString::fromUtf8(Sections[k].closing);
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

QByteArray BuildPaperDocument(clsCurrentDb& db, const QString& paper, const PaperDocumentSettings& settings,
                              WriterProgress& progress)
{
    QList<Section> sections(sectionKinds().size());
    tally(db, paper, sections);
    int total = 0;
    for (const Section& section : sections)
        total += section.count;
    progress.start(total);
    for (int k = 0; k < sections.size(); ++k)
        sections[k].questions = PaperQuestionsOfKind(db.database(), paper, sectionKinds().at(k));
    const QuestionDocuments documents(sections, settings.documentFolder, progress);

    DocxDocument document;
    document.setTitle(paper);
    document.appendText(Stars + LineEnd);
    // The program speaks Chinese whatever the desktop's language: the
    // date is the Chinese short form (2026/12/22).
    document.appendText(paper + settings.credit
                        + QLocale(QLocale::Chinese, QLocale::China).toString(settings.date, QLocale::ShortFormat)
                        + LineEnd);
    document.appendText(Stars + LineEnd);
    document.appendText(StudentLine + LineEnd);
    document.appendText(LineEnd + LineEnd);

    int written = 0;
    for (int k = 0; k < sections.size(); ++k) {
        const Section& section = sections.at(k);
        document.appendText(heading(k, section, paper) + LineEnd);
        int number = 1;
        for (const PaperQuestion& question : section.questions) {
            document.appendText(QString::number(number) + QStringLiteral(". ") + question.text);
            if (k == ChoiceSection) {
                document.appendText(LineEnd);
                for (int option = 0; option < 4; ++option)
                    document.appendText(QString::fromUtf8(OptionLetters[option]) + question.options.at(option)
                                        + LineEnd);
                document.appendText(LineEnd);
            } else if (k == DesignSection || k == CalculationSection) {
                if (const DocxPackage* inserted = documents.find(question.documentName))
                    document.insertDocument(*inserted);
                document.appendText(LineEnd.repeated(6));
            } else {
                document.appendText(LineEnd.repeated(k == ShortAnswerSection ? 6 : 2));
            }
            progress.advance(++written);
            ++number;
        }
        if (k + 1 < sections.size())
            document.appendText(LineEnd);
    }
    QByteArray file = document.toByteArray();
    progress.finish();
    return file;
}

QString WritePaperDocument(const QString& paper, WriterProgress& progress)
{
    const PaperDocumentSettings settings{FindFolderIgnoringCase(DataFolder(), QStringLiteral("Doc")), DocumentCredit(),
                                         AppServices::instance().now().date()};
    const QByteArray document = BuildPaperDocument(CurrentDb(), paper, settings, progress);

    QTemporaryFile file(QDir(QDir::tempPath()).filePath(fileNamePart(paper) + QStringLiteral("-XXXXXX.docx")));
    if (!file.open() || file.write(document) != document.size() || !file.flush())
        throw PaperDocumentError(QStringLiteral("无法把试卷文档保存到临时文件夹 %1:%2")
                                     .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString()));
    file.setAutoRemove(false);
    const QString path = QDir::toNativeSeparators(QFileInfo(file.fileName()).absoluteFilePath());
    file.close();
    if (!AppServices::instance().openDocument(path))
        PlainMsgBox(QStringLiteral("试卷文档已保存为 %1,但没有程序能打开它。请用字处理软件打开这个文件。").arg(path));
    return path;
}
