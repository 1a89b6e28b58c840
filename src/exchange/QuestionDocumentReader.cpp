/*
 * Turns the body of a word-processing document into questions with a small state machine. Read
 * hands each block to readBlock; a paragraph of plain text goes line by line through readLine,
 * while one with pictures, formulas or the export's mark is handled whole. The state (body,
 * options, answer, other fields) decides what a line without a mark of its own belongs to. Lines
 * and blocks gather in members until a new question, a heading or the end of the document calls
 * finishQuestion, which turns them into columns and a document and resets them.
 */
#include "QuestionDocumentReader.h"

#include "QuestionTemplate.h"
#include "docx/DocxDocument.h"
#include "docx/DocxPackage.h"

#include <QRegularExpression>
#include <QSet>

namespace {

const QString Choice = QStringLiteral("选择题");
const QString FillIn = QStringLiteral("填空题");

// "1." "1．" "1、" at the start of a line, but not "3.14".
const QRegularExpression QuestionNumber(QStringLiteral("^(\\d{1,4})\\s*[.．、](?!\\d)\\s*(.*)$"));
// "答案:" and the other captions, with an ASCII or a full-width colon.
const QRegularExpression FieldLine(QStringLiteral("^(答案文档名|答案|难易度|难度|所属类型|类型)\\s*[:：]\\s*(.*)$"));
// The letter of an option where it starts a line or follows a space.
const QRegularExpression OptionMark(QStringLiteral("(?:^|(?<=\\s))([A-D])\\s*[.．、]\\s*"));
// A heading with a Chinese numeral, such as "二、填空题". isHeading asks for this form while a body or
// an answer is being read.
const QRegularExpression NumberedHeading(QStringLiteral("^[一二三四五六七八九十]+\\s*[、.．]"));

const QString RichProblem = QStringLiteral("图片、表格和公式只能放在设计题和计算题的题目里,答案和选项只能是文字");

// Content that is not plain text: it is kept by storing the question's body
// as a document.
bool isRichElement(const XmlNode& node)
{
    static const QSet<QString> word{QStringLiteral("drawing"),
                                    QStringLiteral("pict"),
                                    QStringLiteral("object"),
                                    QStringLiteral("sym"),
                                    QStringLiteral("footnoteReference"),
                                    QStringLiteral("endnoteReference"),
                                    QStringLiteral("tbl"),
                                    QStringLiteral("txbxContent")};
    // Formulas and AlternateContent have namespaces of their own, so each name is compared
    // together with its namespace.
    return (node.ns == Ns::W && word.contains(node.name)) || node.is(Ns::M, QStringLiteral("oMath"))
        || node.is(Ns::M, QStringLiteral("oMathPara")) || node.is(Ns::Mc, QStringLiteral("AlternateContent"));
}

// Searches the whole subtree, since a picture sits inside a run and not directly under the
// paragraph, and stops at the first hit.
bool isRich(const XmlNode& node)
{
    if (isRichElement(node))
        return true;
    for (const XmlNode& child : node.children) {
        if (child.isElement() && isRich(child))
            return true;
    }
    return false;
}

// The text a reader sees of a paragraph's plain content: line breaks as
// "\n", tabs as "\t"; deleted text, field instructions and what pictures
// and formulas hold are left out.
void collectText(const XmlNode& node, QString& text)
{
    // Leaving out pPr also matters for tabs: the tab stops in a paragraph's properties are w:tab
    // elements too and would otherwise be read as tab characters.
    static const QSet<QString> skipped{QStringLiteral("del"),   QStringLiteral("delText"), QStringLiteral("instrText"),
                                       QStringLiteral("rPr"),   QStringLiteral("pPr"),     QStringLiteral("moveFrom"),
                                       QStringLiteral("sectPr")};
    if (!node.isElement() || isRichElement(node) || (node.ns == Ns::W && skipped.contains(node.name)))
        return;
    if (node.is(Ns::W, QStringLiteral("t"))) {
        for (const XmlNode& child : node.children)
            text += child.text;
    } else if (node.is(Ns::W, QStringLiteral("tab"))) {
        text += QLatin1Char('\t');
    } else if (node.is(Ns::W, QStringLiteral("br")) || node.is(Ns::W, QStringLiteral("cr"))) {
        text += QLatin1Char('\n');
    } else if (node.is(Ns::W, QStringLiteral("noBreakHyphen"))) {
        text += QLatin1Char('-');
    } else {
        for (const XmlNode& child : node.children)
            collectText(child, text);
    }
}

bool isDocumentMark(const XmlNode& node)
{
    // The export sets this bookmark in front of a document it inserts, so an exported file can be
    // cut at the same place when it is read back.
    return node.is(Ns::W, QStringLiteral("bookmarkStart"))
        && node.attribute(Ns::W, QStringLiteral("name")) == QuestionTemplate::DocumentMark;
}

// Whether a paragraph holds more than text: pictures and the like, or the
// mark where the export inserted a question's document.
bool holdsDocument(const XmlNode& paragraph)
{
    return isRich(paragraph) || std::any_of(paragraph.children.cbegin(), paragraph.children.cend(), isDocumentMark);
}

QString textOf(const XmlNode& node)
{
    QString text;
    collectText(node, text);
    return text;
}

XmlNode element(const QString& name)
{
    XmlNode node;
    node.ns = Ns::W;
    node.name = name;
    return node;
}

// A paragraph of plain text, for a line cut from a paragraph with line breaks.
XmlNode textParagraph(const QString& text)
{
    XmlNode paragraph = element(QStringLiteral("p"));
    if (text.isEmpty())
        return paragraph;
    XmlNode run = element(QStringLiteral("r"));
    XmlNode t = element(QStringLiteral("t"));
    // Without xml:space set to preserve, a word processor may drop spaces at the ends of the text.
    t.setAttribute(Ns::Xml, QStringLiteral("space"), QStringLiteral("preserve"));
    XmlNode content;
    content.text = text;
    t.children.push_back(content);
    run.children.push_back(std::move(t));
    paragraph.children.push_back(std::move(run));
    return paragraph;
}

// The kinds whose answer may run over several lines.
bool hasLongAnswer(const QString& kind)
{
    // An empty kind counts as well, so a question that stands before any heading can also have an
    // answer of several lines.
    return kind != Choice && kind != FillIn;
}

}

QList<ImportedQuestion> QuestionDocumentReader::Read(const DocxPackage& package)
{
    QuestionDocumentReader reader(package);
    const XmlNode* body = package.xml(package.mainPart()).child(Ns::W, QStringLiteral("body"));
    if (!body)
        package.fail(QStringLiteral("文档没有正文"));
    for (const XmlNode& block : body->children)
        reader.readBlock(block);
    // No block follows the last question to close it, so it is closed here; when none is open the
    // call does nothing.
    reader.finishQuestion();
    return reader.m_questions;
}

QuestionDocumentReader::QuestionDocumentReader(const DocxPackage& package) : m_package(package)
{
}

// Passes on paragraphs, keeps or refuses tables, and goes down into content controls by calling
// itself, so nested controls are read in document order. Other kinds of block are passed over.
void QuestionDocumentReader::readBlock(const XmlNode& block)
{
    if (block.is(Ns::W, QStringLiteral("p"))) {
        readParagraph(block);
    } else if (block.is(Ns::W, QStringLiteral("tbl"))) {
        if (!m_inQuestion)
            return;
        // A table can be kept only as part of the question's document. That needs a kind with a
        // document column, and the body must not yet have given way to options, answer or fields.
        if (m_state == State::Body && kindHasDocument()) {
            addBodyBlock(block);
            m_rich = true;
        } else {
            addProblem(RichProblem);
        }
    } else if (block.is(Ns::W, QStringLiteral("sdt"))) {
        // A content control holds blocks of its own.
        if (const XmlNode* content = block.child(Ns::W, QStringLiteral("sdtContent"))) {
            for (const XmlNode& inner : content->children)
                readBlock(inner);
        }
    }
}

void QuestionDocumentReader::readParagraph(const XmlNode& paragraph)
{
    const QString text = textOf(paragraph);
    if (!holdsDocument(paragraph)) {
        // Splitting yields at least one line even for an empty paragraph, which is how readLine
        // gets to see blank lines. Only an undivided paragraph is passed along, because its list
        // numbering and formatting do not belong to a single line cut from it.
        const QStringList lines = text.split(QLatin1Char('\n'));
        for (const QString& line : lines)
            readLine(line, lines.size() == 1 ? &paragraph : nullptr);
        return;
    }
    const QString line = text.trimmed();
    const QRegularExpressionMatch number = QuestionNumber.match(line);
    // Inside a long answer, numbered lines are steps of the answer. After "答案:" the lines "1. 求和"
    // and "2. 输出" both stay in it; once a blank line has followed the answer, "2. 输出" starts a
    // question instead.
    const bool continuesAnswer = m_state == State::Answer && hasLongAnswer(m_question.kind) && !m_blankAfterAnswer;
    if (number.hasMatch() && !(m_inQuestion && continuesAnswer)) {
        startQuestion(number.captured(1), number.captured(2), &paragraph);
        return;
    }
    // The number of a list item is not in its text, so the place is counted here.
    if (listFormat(paragraph) == QLatin1String("decimal") && !(m_inQuestion && continuesAnswer)) {
        startQuestion(QString::number(++m_listedQuestions), line, &paragraph);
        return;
    }
    if (!m_inQuestion)
        return;
    // A caption line is kept out of the body even here: what follows a caption is stored as text,
    // so a picture in it is reported below.
    if (m_state == State::Body && kindHasDocument() && !FieldLine.match(line).hasMatch()) {
        // The paragraph's text is not added to m_bodyLines, because a question with a document
        // takes only its first line as 题目 and the rest is read from the blocks.
        addBodyBlock(paragraph);
        m_rich = true;
        return;
    }
    addProblem(RichProblem);
}

// Tries the marks in a fixed order: question number, list numbering, caption, typed option,
// heading. Only a line that matches none of them is taken as text of the current part, so moving
// the last step up would swallow marked lines.
void QuestionDocumentReader::readLine(const QString& line, const XmlNode* paragraph)
{
    const QString text = line.trimmed();
    const bool continuesAnswer = m_state == State::Answer && hasLongAnswer(m_question.kind) && !m_blankAfterAnswer;
    const QRegularExpressionMatch number = QuestionNumber.match(text);
    if (number.hasMatch() && !(m_inQuestion && continuesAnswer)) {
        startQuestion(number.captured(1), number.captured(2), paragraph);
        return;
    }
    // A line numbered by the word processor's list: a question, or an option
    // lettered by it.
    const QString list = paragraph && !text.isEmpty() ? listFormat(*paragraph) : QString();
    if (list == QLatin1String("decimal") && !(m_inQuestion && continuesAnswer)) {
        startQuestion(QString::number(++m_listedQuestions), text, paragraph);
        return;
    }
    // The suffix covers both upperLetter and lowerLetter lists.
    if (m_inQuestion && list.endsWith(QLatin1String("Letter")) && m_question.kind == Choice
        && (m_state == State::Body || m_state == State::Options)) {
        // Takes the first letter without a text yet: with A and B stored it stops at C. It does
        // not go past D, so a fifth lettered paragraph becomes a second D, which readOptions
        // reports.
        char letter = 'A';
        while (letter < 'D' && m_question.values.contains(QString(QLatin1Char(letter))))
            ++letter;
        // Putting the letter in front gives the line the form of a typed option, so that
        // readOptions can parse both alike.
        readOptions(QLatin1Char(letter) + QStringLiteral(". ") + text);
        return;
    }
    if (m_inQuestion) {
        const QRegularExpressionMatch field = FieldLine.match(text);
        if (field.hasMatch()) {
            readField(field.captured(1), field.captured(2).trimmed());
            return;
        }
        if (m_question.kind == Choice && (m_state == State::Body || m_state == State::Options)
            && OptionMark.match(text).capturedStart() == 0) {
            readOptions(text);
            return;
        }
    }
    if (isHeading(text)) {
        // The question before the heading is complete. Counting of list-numbered questions starts
        // again below, so the places in the new section begin at 1.
        finishQuestion();
        m_kind = QuestionTemplate::KindOfHeading(text);
        m_listedQuestions = 0;
        return;
    }
    if (!m_inQuestion)
        return;
    if (text.isEmpty()) {
        // Blank lines in the body are held back until more body text follows. Those between the
        // body and the options or the answer therefore do not end up in the question.
        if (m_state == State::Body) {
            m_pendingBlocks.push_back(paragraph ? *paragraph : textParagraph({}));
            ++m_pendingEmptyLines;
        } else if (m_state == State::Answer) {
            // From here a numbered line starts a new question, even after a long answer.
            m_blankAfterAnswer = true;
            ++m_pendingEmptyLines;
        }
        return;
    }
    switch (m_state) {
    case State::Body:
        // Puts the held-back blank lines in first: "a", two blank lines and "b" become four
        // entries, joined later as "a\n\n\nb". This has to come before addBodyBlock, which sets
        // the count back to 0.
        m_bodyLines.append(QStringList(m_pendingEmptyLines, QString()));
        m_bodyLines.append(text);
        addBodyBlock(paragraph ? *paragraph : textParagraph(text));
        return;
    case State::Answer:
        // The answer may also start on the line after "答案:".
        if (hasLongAnswer(m_question.kind) || m_answerLines.join(QString()).isEmpty()) {
            m_answerLines.append(QStringList(m_pendingEmptyLines, QString()));
            m_answerLines.append(text);
            m_pendingEmptyLines = 0;
            // Text after a blank line carries the answer on, so a numbered line directly after
            // that text is part of the answer again.
            m_blankAfterAnswer = false;
            return;
        }
        // A choice or fill-in answer is a single line; a further line falls through to the problem
        // below.
        break;
    case State::Options:
    case State::Fields:
        break;
    }
    addProblem(QStringLiteral("这一段不属于题目的任何部分:“%1”").arg(text));
}

void QuestionDocumentReader::startQuestion(const QString& number, const QString& text, const XmlNode* paragraph)
{
    // Has to come first, because it stores the previous question and resets the members that are
    // filled below.
    finishQuestion();
    m_inQuestion = true;
    m_question.kind = m_kind;
    m_question.place = QStringLiteral("%1第 %2 题").arg(m_kind, number);
    XmlNode first = element(QStringLiteral("p"));
    if (paragraph && holdsDocument(*paragraph)) {
        // The text before the mark, or else before the first picture or
        // formula, is the question's text; the document holds the rest, so
        // that the paper shows the paragraph whole again where the writer
        // inserts the document after the text.
        const bool marked = std::any_of(paragraph->children.cbegin(), paragraph->children.cend(), isDocumentMark);
        QString leading;
        QString markId;
        bool cut = false;
        for (const XmlNode& child : paragraph->children) {
            // The paragraph's properties are kept on either side of the cut, so the first block of
            // the document has the formatting of the original paragraph.
            if (child.is(Ns::W, QStringLiteral("pPr"))) {
                first.children.push_back(child);
                continue;
            }
            // The mark itself is not copied. Its id is remembered so that the matching bookmarkEnd
            // is dropped too and no end without a start is left in the document.
            if (!cut && isDocumentMark(child)) {
                cut = true;
                markId = child.attribute(Ns::W, QStringLiteral("id"));
                continue;
            }
            if (cut && !markId.isEmpty() && child.is(Ns::W, QStringLiteral("bookmarkEnd"))
                && child.attribute(Ns::W, QStringLiteral("id")) == markId)
                continue;
            // Without a mark the first picture or formula makes the cut. For "3. 求", a formula and
            // "的值", leading becomes "3. 求" and the document gets the formula and "的值".
            cut = cut || (!marked && child.isElement() && isRich(child));
            if (cut)
                first.children.push_back(child);
            else
                collectText(child, leading);
        }
        const QRegularExpressionMatch numbered = QuestionNumber.match(leading.trimmed());
        m_bodyLines.append(numbered.hasMatch() ? numbered.captured(2) : QString());
        m_rich = true;
        if (!kindHasDocument())
            addProblem(RichProblem);
    } else {
        // The first block gets the paragraph's properties but not its text. The text is 题目, and if
        // a later table or picture calls for a document, that document holds only what comes after
        // it.
        if (paragraph) {
            if (const XmlNode* properties = paragraph->child(Ns::W, QStringLiteral("pPr")))
                first.children.push_back(*properties);
        }
        m_bodyLines.append(text);
    }
    m_bodyBlocks.push_back(std::move(first));
}

void QuestionDocumentReader::addBodyBlock(const XmlNode& block)
{
    // The blank paragraphs held back are now known to lie inside the body, so they go in before
    // the new block to keep the document's order.
    for (XmlNode& pending : m_pendingBlocks)
        m_bodyBlocks.push_back(std::move(pending));
    // The loop has moved the contents out but left the nodes in the vector, so it must be emptied.
    m_pendingBlocks.clear();
    m_pendingEmptyLines = 0;
    m_bodyBlocks.push_back(block);
}

// Cuts a line into its options, of which it may hold several. The line must not be empty and must
// begin with an option letter, which both callers see to.
void QuestionDocumentReader::readOptions(const QString& line)
{
    m_state = State::Options;
    QList<QRegularExpressionMatch> marks;
    QChar expected = line.at(0);
    for (const QRegularExpressionMatch& mark : OptionMark.globalMatch(line)) {
        // Letters count only in sequence from the first. In "A. 见 C. 项 B. 乙" the C comes when B is
        // expected, so it stays in the text of A, which becomes "见 C. 项".
        if (mark.captured(1).at(0) != expected)
            continue;
        marks.append(mark);
        expected = QChar(expected.unicode() + 1);
    }
    for (qsizetype i = 0; i < marks.size(); ++i) {
        // An option's text ends where the next accepted mark begins, or at the end of the line.
        const qsizetype end = i + 1 < marks.size() ? marks.at(i + 1).capturedStart() : line.size();
        const QString letter = marks.at(i).captured(1);
        if (m_question.values.contains(letter))
            addProblem(QStringLiteral("选项 %1 写了两次").arg(letter));
        m_question.values.insert(letter,
                                 line.mid(marks.at(i).capturedEnd(), end - marks.at(i).capturedEnd()).trimmed());
    }
}

void QuestionDocumentReader::readField(const QString& caption, const QString& value)
{
    const QString column = QuestionTemplate::FieldColumn(caption);
    // Blank lines counted before the caption belong to no part. Left standing, they would be put
    // into the answer in front of its second line.
    m_pendingEmptyLines = 0;
    if (column == QStringLiteral("答案")) {
        m_state = State::Answer;
        m_answered = true;
        // The text after the colon is the first entry even when it is empty; finishQuestion drops
        // an empty one if more lines came after it.
        m_answerLines = QStringList{value};
        m_blankAfterAnswer = false;
        return;
    }
    // In this state a line without a mark of its own is a problem, as these fields have one line
    // each.
    m_state = State::Fields;
    if (column == QStringLiteral("答案文档名") && m_question.kind != QStringLiteral("设计题"))
        addProblem(QStringLiteral("只有设计题有答案文档名"));
    m_question.values.insert(column, value);
}

void QuestionDocumentReader::addProblem(const QString& problem)
{
    // Keeps each message once, so several pictures in the wrong places of a question give one
    // problem.
    if (!m_question.problems.contains(problem))
        m_question.problems.append(problem);
}

bool QuestionDocumentReader::isHeading(const QString& line) const
{
    if (QuestionTemplate::KindOfHeading(line).isEmpty())
        return false;
    // In a body or an answer, a bare "填空题" may be part of the text, so a numeral is required
    // there. After options or other fields the bare name is enough.
    const bool midQuestion = m_inQuestion && (m_state == State::Body || m_state == State::Answer);
    return !midQuestion || NumberedHeading.match(line).hasMatch();
}

// Follows the word processor's chain of references: the paragraph names a list and a level, the
// list (num) names an abstract list, and that one's level gives the format. A link that is not
// found leaves the format empty.
QString QuestionDocumentReader::listFormat(const XmlNode& paragraph)
{
    const XmlNode* properties = paragraph.child(Ns::W, QStringLiteral("pPr"));
    const XmlNode* numbering = properties ? properties->child(Ns::W, QStringLiteral("numPr")) : nullptr;
    const XmlNode* numId = numbering ? numbering->child(Ns::W, QStringLiteral("numId")) : nullptr;
    if (!numId)
        return {};
    const XmlNode* level = numbering->child(Ns::W, QStringLiteral("ilvl"));
    const QString list = numId->attribute(Ns::W, QStringLiteral("val"));
    // A list item without a level is on the first one, level 0.
    const QString ilvl = level ? level->attribute(Ns::W, QStringLiteral("val")) : QStringLiteral("0");
    const QString key = list + QLatin1Char('/') + ilvl;
    const auto known = m_listFormats.constFind(key);
    if (known != m_listFormats.constEnd())
        return known.value();

    QString format;
    const QString part = m_package.relatedPart(m_package.mainPart(), QStringLiteral("/numbering"));
    if (!part.isEmpty()) {
        const XmlNode& definitions = m_package.xml(part);
        QString abstractId;
        for (const XmlNode& num : definitions.children) {
            if (num.is(Ns::W, QStringLiteral("num")) && num.attribute(Ns::W, QStringLiteral("numId")) == list) {
                if (const XmlNode* abstract = num.child(Ns::W, QStringLiteral("abstractNumId")))
                    abstractId = abstract->attribute(Ns::W, QStringLiteral("val"));
            }
        }
        for (const XmlNode& abstract : definitions.children) {
            if (!abstract.is(Ns::W, QStringLiteral("abstractNum"))
                || abstract.attribute(Ns::W, QStringLiteral("abstractNumId")) != abstractId)
                continue;
            for (const XmlNode& lvl : abstract.children) {
                if (!lvl.is(Ns::W, QStringLiteral("lvl")) || lvl.attribute(Ns::W, QStringLiteral("ilvl")) != ilvl)
                    continue;
                if (const XmlNode* numFmt = lvl.child(Ns::W, QStringLiteral("numFmt")))
                    format = numFmt->attribute(Ns::W, QStringLiteral("val"));
            }
        }
    }
    // Empty results are stored as well, so a list without a format is not searched for again at
    // each of its paragraphs.
    m_listFormats.insert(key, format);
    return format;
}

bool QuestionDocumentReader::kindHasDocument() const
{
    return !QuestionTemplate::DocumentColumn(m_question.kind).isEmpty();
}

void QuestionDocumentReader::finishQuestion()
{
    // Lets startQuestion, a heading and the end of the document call this without asking whether a
    // question is open.
    if (!m_inQuestion)
        return;
    ImportedQuestion& question = m_question;
    const QString& kind = question.kind;
    // In a question with a document the later body lines are already in its blocks; joining them
    // here would show them twice.
    const QString text = m_rich ? m_bodyLines.value(0) : m_bodyLines.join(QLatin1Char('\n'));
    question.values.insert(QStringLiteral("题目"), text);
    if (kind.isEmpty())
        addProblem(QStringLiteral("前面没有标明题型的标题(例如“一、选择题”)"));
    // A kind without a document column already has its problem from where the picture was met, so
    // no document is built for it.
    if (m_rich && kindHasDocument()) {
        // The blocks are gathered under one body element, the form in which insertBlocks is given
        // them.
        XmlNode blocks = element(QStringLiteral("body"));
        blocks.children = std::move(m_bodyBlocks);
        DocxDocument document;
        document.insertBlocks(m_package, blocks);
        question.document = document.toByteArray();
    }

    if (!m_answered)
        addProblem(QStringLiteral("缺少“答案:”一行"));
    // When the answer starts on the line after "答案:", the empty entry of the caption line goes. A
    // lone empty entry stays and gives an empty answer.
    if (m_answerLines.size() > 1 && m_answerLines.first().isEmpty())
        m_answerLines.removeFirst();
    const QString answer = m_answerLines.join(QLatin1Char('\n'));
    if (kind == Choice) {
        for (const QString& letter : QuestionTemplate::OptionColumns()) {
            if (!question.values.contains(letter))
                addProblem(QStringLiteral("缺少选项 %1").arg(letter));
        }
        question.values.insert(QStringLiteral("答案"), answer);
    } else if (kind == FillIn) {
        static const QRegularExpression separator(QStringLiteral("[;；]"));
        // Inner empty pieces count as blanks: "甲;;丙" gives three, the second of them empty.
        QStringList blanks = answer.split(separator);
        for (QString& blank : blanks)
            blank = blank.trimmed();
        // Splitting an empty text gives one empty piece, which would be counted as one blank
        // instead of none.
        if (answer.trimmed().isEmpty())
            blanks.clear();
        const QStringList& columns = QuestionTemplate::BlankColumns();
        if (blanks.size() > columns.size())
            addProblem(QStringLiteral("填空题最多 %1 个空,答案写了 %2 个").arg(columns.size()).arg(blanks.size()));
        // Blanks beyond the table's columns have no place to go; the problem added above keeps
        // such a question from being stored.
        for (qsizetype i = 0; i < std::min(blanks.size(), columns.size()); ++i)
            question.values.insert(columns.at(i), blanks.at(i));
        question.values.insert(QuestionTemplate::BlankCountColumn, QString::number(blanks.size()));
    } else {
        question.values.insert(QStringLiteral("答案"), answer);
    }

    // question and kind refer to m_question, so neither may be used after this move.
    m_questions.append(std::move(question));
    // A moved-from question has no defined content, so a fresh one takes its place. m_kind and
    // m_listedQuestions are not reset here, because they belong to the section and not to the
    // question.
    m_question = ImportedQuestion();
    m_inQuestion = false;
    m_state = State::Body;
    m_bodyLines.clear();
    m_bodyBlocks.clear();
    m_pendingBlocks.clear();
    m_pendingEmptyLines = 0;
    m_rich = false;
    m_answered = false;
    m_answerLines.clear();
    m_blankAfterAnswer = false;
}
