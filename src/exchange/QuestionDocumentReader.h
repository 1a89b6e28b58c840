#pragma once

#include "ImportedQuestion.h"
#include "docx/XmlTree.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

class DocxPackage;

// Reads the questions of a word-processing document typed in the template
// (QuestionTemplate.h), paragraph by paragraph. What a question lacks or
// holds in the wrong place becomes a problem of that question; text before
// the first question (a title, notes) is left alone.
class QuestionDocumentReader final
{
public:
    // The questions of the document in their order. A document that cannot
    // be read is a DocxError naming it.
    static QList<ImportedQuestion> Read(const DocxPackage& package);

private:
    enum class State { Body, Options, Answer, Fields };

    explicit QuestionDocumentReader(const DocxPackage& package);
    void readBlock(const XmlNode& block);
    void readParagraph(const XmlNode& paragraph);
    // One line of text; paragraph is the whole paragraph when the line is
    // all of it, nullptr for a line cut from a paragraph with line breaks.
    void readLine(const QString& line, const XmlNode* paragraph);
    void startQuestion(const QString& number, const QString& text, const XmlNode* paragraph);
    void finishQuestion();
    void addBodyBlock(const XmlNode& block);
    void readOptions(const QString& line);
    void readField(const QString& caption, const QString& value);
    void addProblem(const QString& problem);
    // Whether a heading is taken here: in the middle of a question only a
    // numbered one ("二、填空题").
    bool isHeading(const QString& line) const;
    bool kindHasDocument() const;
    // How a paragraph is numbered by the word processor's own lists: "decimal"
    // for 1. 2. 3., "upperLetter" for A. B. C...; empty when it is not.
    QString listFormat(const XmlNode& paragraph);

    const DocxPackage& m_package;
    // The list formats by list and level ("3/0"), read from the numbering part once.
    QHash<QString, QString> m_listFormats;
    // The questions numbered by a list so far, for their places.
    int m_listedQuestions = 0;
    QList<ImportedQuestion> m_questions;
    QString m_kind;

    // The question being read.
    bool m_inQuestion = false;
    ImportedQuestion m_question;
    State m_state = State::Body;
    QStringList m_bodyLines;
    // The blocks of the question's document: the first paragraph from its
    // first picture or formula on, then the paragraphs and tables after it.
    std::vector<XmlNode> m_bodyBlocks;
    // Empty paragraphs not yet known to stand inside the body.
    std::vector<XmlNode> m_pendingBlocks;
    int m_pendingEmptyLines = 0;
    bool m_rich = false;
    bool m_answered = false;
    QStringList m_answerLines;
    bool m_blankAfterAnswer = false;
};
