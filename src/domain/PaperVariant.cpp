#include "PaperVariant.h"

#include "AutoMarking.h"

#include <QByteArray>
#include <QRegularExpression>

#include <algorithm>
#include <numeric>
#include <optional>
#include <random>

namespace {

// 64-bit FNV-1a: a fixed hash, the same on every platform (qHash is not).
quint64 stableHash(const QByteArray& bytes)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : bytes) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return hash;
}

// The generator of one thing ordered in one variant of the seed.
std::mt19937_64 generatorFor(quint64 seed, int index, const QString& what)
{
    const QByteArray key = QByteArray::number(seed) + '\n' + QByteArray::number(index) + '\n' + what.toUtf8();
    return std::mt19937_64(stableHash(key));
}

// A number from 0 to bound - 1, each equally likely: the draws below
// 2^64 mod bound are refused so that every remainder is reached as often.
quint64 drawBelow(std::mt19937_64& generator, quint64 bound)
{
    const quint64 refused = (0 - bound) % bound;
    quint64 value = generator();
    while (value < refused)
        value = generator();
    return value % bound;
}

// Shuffles the places in order (Fisher-Yates) that movable allows to move,
// among themselves.
void shuffle(QList<int>& order, const QList<bool>& movable, std::mt19937_64 generator)
{
    QList<int> places;
    for (int place = 0; place < order.size(); ++place) {
        if (movable.at(place))
            places << place;
    }
    for (qsizetype last = places.size() - 1; last > 0; --last) {
        const auto other = qsizetype(drawBelow(generator, quint64(last) + 1));
        std::swap(order[places.at(last)], order[places.at(other)]);
    }
}

QList<int> storedOrder(qsizetype count)
{
    QList<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    return order;
}

bool isStoredOrder(const QList<int>& order)
{
    return order == storedOrder(order.size());
}

// The letters of an answer of option letters only, each as the place it
// names (0 for A); nullopt for any other text.
std::optional<QList<int>> answerLetters(const QString& answer, qsizetype optionCount)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,、]"));
    const QString letters = AutoMarking::NormalisedAnswer(answer).remove(separators).toUpper();
    if (letters.isEmpty())
        return std::nullopt;
    QList<int> places;
    for (const QChar letter : letters) {
        const int place = letter.unicode() - u'A';
        if (place < 0 || place >= optionCount)
            return std::nullopt;
        places << place;
    }
    return places;
}

// The answer's letters, each moved to the place that `to` gives it, as
// upper-case letters in alphabetical order; the answer as it is when it is
// not of letters only.
QString mapLetters(const QString& answer, const QList<int>& to)
{
    if (isStoredOrder(to))
        return answer;
    const std::optional<QList<int>> places = answerLetters(answer, to.size());
    if (!places)
        return answer;
    QList<int> mapped;
    for (const int place : *places)
        mapped << to.at(place);
    std::sort(mapped.begin(), mapped.end());
    mapped.erase(std::unique(mapped.begin(), mapped.end()), mapped.end());
    QString letters;
    for (const int place : std::as_const(mapped))
        letters += QChar(char16_t(u'A' + place));
    return letters;
}

}

const QStringList& PaperVariant::OptionLetters()
{
    static const QStringList letters{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                     QStringLiteral("D")};
    return letters;
}

PaperVariant::PaperVariant(quint64 seed, int index) : m_seed(seed), m_index(std::clamp(index, 0, MostVariants - 1))
{
}

int PaperVariant::IndexFor(const QString& examNumber, quint64 seed, int count)
{
    if (count <= 1)
        return 0;
    const auto variants = quint64(std::min(count, MostVariants));
    qsizetype digitsFrom = examNumber.size();
    while (digitsFrom > 0 && examNumber.at(digitsFrom - 1) >= u'0' && examNumber.at(digitsFrom - 1) <= u'9')
        --digitsFrom;
    // The last 18 digits fit in 64 bits.
    const QString digits = examNumber.mid(digitsFrom).right(18);
    const quint64 number =
        digits.isEmpty() ? stableHash(QByteArray::number(seed) + '\n' + examNumber.toUtf8()) : digits.toULongLong();
    return int((number % variants + seed % variants) % variants);
}

QString PaperVariant::Letter(int index)
{
    return QString(QChar(char16_t(u'A' + std::clamp(index, 0, MostVariants - 1))));
}

int PaperVariant::IndexOfLetter(const QString& letter)
{
    const QString upper = letter.trimmed().toUpper();
    if (upper.size() != 1 || upper.at(0) < u'A' || upper.at(0) > u'Z')
        return -1;
    return upper.at(0).unicode() - u'A';
}

bool PaperVariant::IsPinnedOption(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    static const QRegularExpression closing(QStringLiteral("[。.!！;；,，、]+$"));
    static const QRegularExpression speaksOfOthers(
        QStringLiteral("^(以上|上述|上面|前面)?(所有|全部)?(的)?(选项|答案|说法|各项)?(都|均|皆|全|全都)"
                       "(对|正确|是|不对|不正确|错|错误|不是|非|没有|无)$|^(all|none|both|neither)oftheabove$"),
        QRegularExpression::CaseInsensitiveOption);
    const QString compared = text.normalized(QString::NormalizationForm_KC).remove(spaces).remove(closing);
    return compared.isEmpty() || speaksOfOthers.match(compared).hasMatch();
}

QList<int> PaperVariant::questionOrder(const QString& kind, int count) const
{
    QList<int> order = storedOrder(std::max(count, 0));
    if (!isOriginal())
        shuffle(order, QList<bool>(order.size(), true), generatorFor(m_seed, m_index, QStringLiteral("题目\n") + kind));
    return order;
}

QList<int> PaperVariant::optionOrder(const QString& questionId, const QStringList& options) const
{
    QList<int> order = storedOrder(options.size());
    if (isOriginal())
        return order;
    QList<bool> movable;
    for (const QString& option : options)
        movable << !IsPinnedOption(option);
    shuffle(order, movable, generatorFor(m_seed, m_index, QStringLiteral("选项\n") + questionId));
    return order;
}

QString PaperVariant::StoredAnswer(const QString& shownAnswer, const QList<int>& optionOrder)
{
    return mapLetters(shownAnswer, optionOrder);
}

QString PaperVariant::ShownAnswer(const QString& storedAnswer, const QList<int>& optionOrder)
{
    QList<int> shownPlace(optionOrder.size());
    for (int shown = 0; shown < optionOrder.size(); ++shown)
        shownPlace[optionOrder.at(shown)] = shown;
    return mapLetters(storedAnswer, shownPlace);
}
