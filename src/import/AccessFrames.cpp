/*
 * Turns catalogues, table headers, rows and single texts into payload bytes and back, and puts the
 * header before a payload. The encoders append their fields in a fixed order with no field names,
 * and the decoders take them in that same order through a PayloadReader, so the two sides must
 * change together. Each decoder ends by checking that nothing is left over; what does not fit is
 * thrown as a MalformedFrame.
 */
#include "AccessFrames.h"

#include <QDateTime>
#include <QtEndian>

#include <cstring>

namespace AccessFrames {

namespace {

// The tag before each value of a row.
enum class ValueTag : quint8 {
    // These numbers are written into the payload, so changing one breaks the agreement between
    // writer and reader. A boolean has a tag for each value and no bytes after it.
    Null = 0,
    False = 1,
    True = 2,
    Integer = 3,
    Real = 4,
    DateTime = 5,
    Text = 6,
    Binary = 7
};

// The byte order is fixed whatever the machine's own: 258 is written as 02 01 and six zero bytes.
void appendNumber(QByteArray& bytes, qint64 number)
{
    char little[8];
    qToLittleEndian(number, little);
    bytes.append(little, sizeof little);
}

// The length counts bytes, not characters: a text of one Chinese character such as 中 has length 3
// in UTF-8. With the length in front, the value may hold zero bytes.
void appendBytes(QByteArray& bytes, const QByteArray& value)
{
    char length[4];
    qToLittleEndian(static_cast<quint32>(value.size()), length);
    bytes.append(length, sizeof length);
    bytes.append(value);
}

void appendTag(QByteArray& bytes, ValueTag tag)
{
    bytes.append(static_cast<char>(tag));
}

// Reads a payload front to back; every read beyond its end is a MalformedFrame.
class PayloadReader final
{
public:
    // Only a reference is kept, so the payload must outlive the reader.
    explicit PayloadReader(const QByteArray& payload) : m_payload(payload) {}

    quint8 byte() { return static_cast<quint8>(*take(1)); }
    qint64 number() { return qFromLittleEndian<qint64>(take(8)); }
    QByteArray bytes()
    {
        // take checks the length before anything is copied: a length of 100 with 20 bytes left
        // throws.
        const auto length = static_cast<qsizetype>(qFromLittleEndian<quint32>(take(4)));
        return QByteArray(take(length), length);
    }
    QString text() { return QString::fromUtf8(bytes()); }
    // A count of items that each take at least one byte.
    qsizetype count()
    {
        // The bound stops an absurd count before any loop starts: with 20 bytes left, 21 is
        // refused. A count of 20 texts passes here but fails in take, as each text needs at least
        // its four length bytes.
        const qint64 count = number();
        if (count < 0 || count > m_payload.size() - m_position)
            throw MalformedFrame();
        return static_cast<qsizetype>(count);
    }
    void expectEnd() const
    {
        if (m_position != m_payload.size())
            throw MalformedFrame();
    }

private:
    // Comparing with what is left, rather than adding to the position, cannot overflow. The
    // position moves only on success, and the pointer returned lies inside the payload. A size of
    // 0 is allowed even at the end, as an empty last value needs.
    const char* take(qsizetype size)
    {
        if (size > m_payload.size() - m_position)
            throw MalformedFrame();
        const char* start = m_payload.constData() + m_position;
        m_position += size;
        return start;
    }

    const QByteArray& m_payload;
    qsizetype m_position = 0;
};

void appendTexts(QByteArray& bytes, const QStringList& texts)
{
    // The count tells readTexts where this list ends, as another may follow directly.
    appendNumber(bytes, texts.size());
    for (const QString& text : texts)
        appendBytes(bytes, text.toUtf8());
}

QStringList readTexts(PayloadReader& reader)
{
    QStringList texts;
    const qsizetype count = reader.count();
    for (qsizetype i = 0; i < count; ++i)
        texts.append(reader.text());
    return texts;
}

}

// The kind and the length make up the HeaderSize bytes. An End frame without payload is 04 00 00
// 00 00.
QByteArray frame(Kind kind, const QByteArray& payload)
{
    QByteArray bytes;
    bytes.reserve(HeaderSize + payload.size());
    bytes.append(static_cast<char>(kind));
    char length[4];
    qToLittleEndian(static_cast<quint32>(payload.size()), length);
    bytes.append(length, sizeof length);
    bytes.append(payload);
    return bytes;
}

QByteArray encodeCatalogue(const Catalogue& catalogue)
{
    QByteArray bytes;
    appendTexts(bytes, catalogue.tables);
    appendTexts(bytes, catalogue.queries);
    return bytes;
}

QByteArray encodeTableHeader(const TableHeader& header)
{
    QByteArray bytes;
    appendNumber(bytes, header.rowCount);
    appendNumber(bytes, header.lastAutoNumber);
    appendNumber(bytes, header.columns.size());
    for (const AccessColumn& column : header.columns) {
        // The type travels as its position in AccessType, so reordering that enum changes the
        // format.
        bytes.append(static_cast<char>(column.type));
        appendBytes(bytes, column.name.toUtf8());
    }
    return bytes;
}

QByteArray encodeRow(const QVariantList& values)
{
    QByteArray bytes;
    for (const QVariant& value : values) {
        // This must come before the switch: an invalid QVariant would reach the default branch and
        // go out as an empty text.
        if (value.isNull()) {
            appendTag(bytes, ValueTag::Null);
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Bool:
            appendTag(bytes, value.toBool() ? ValueTag::True : ValueTag::False);
            break;
        // Integers must arrive as qlonglong; an int would take the default branch and go out as
        // text.
        case QMetaType::LongLong:
            appendTag(bytes, ValueTag::Integer);
            appendNumber(bytes, value.toLongLong());
            break;
        case QMetaType::Double: {
            appendTag(bytes, ValueTag::Real);
            const double real = value.toDouble();
            qint64 bits = 0;
            // The bits are copied, not converted, so the double comes back exactly; 1.0 travels as
            // 0x3ff0000000000000.
            std::memcpy(&bits, &real, sizeof bits);
            appendNumber(bytes, bits);
            break;
        }
        case QMetaType::QDateTime:
            appendTag(bytes, ValueTag::DateTime);
            // Counted from 1970 in UTC, so earlier times are negative: one second before it is
            // -1000.
            appendNumber(bytes, value.toDateTime().toMSecsSinceEpoch());
            break;
        case QMetaType::QByteArray:
            appendTag(bytes, ValueTag::Binary);
            appendBytes(bytes, value.toByteArray());
            break;
        default:
            appendTag(bytes, ValueTag::Text);
            appendBytes(bytes, value.toString().toUtf8());
            break;
        }
    }
    return bytes;
}

QByteArray encodeText(const QString& text)
{
    QByteArray bytes;
    appendBytes(bytes, text.toUtf8());
    return bytes;
}

Catalogue decodeCatalogue(const QByteArray& payload)
{
    PayloadReader reader(payload);
    Catalogue catalogue;
    // Tables come first, as encoded. Both lists have the same form, so a swap would raise no
    // error.
    catalogue.tables = readTexts(reader);
    catalogue.queries = readTexts(reader);
    reader.expectEnd();
    return catalogue;
}

TableHeader decodeTableHeader(const QByteArray& payload)
{
    PayloadReader reader(payload);
    TableHeader header;
    header.rowCount = reader.number();
    header.lastAutoNumber = reader.number();
    if (header.rowCount < 0)
        throw MalformedFrame();
    const qsizetype count = reader.count();
    for (qsizetype i = 0; i < count; ++i) {
        const quint8 type = reader.byte();
        // Checked before the cast. Unsupported is the last enumerator, 6, so 7 is refused; a type
        // added after it would be refused too until this bound moves.
        if (type > static_cast<quint8>(AccessType::Unsupported))
            throw MalformedFrame();
        const QString name = reader.text();
        header.columns.append({name, static_cast<AccessType>(type)});
    }
    reader.expectEnd();
    return header;
}

// The payload does not say how many values it holds, so columnCount must come from the table's
// header. For two columns, a row of one value fails at the second tag and a row of three fails in
// expectEnd.
QVariantList decodeRow(const QByteArray& payload, qsizetype columnCount)
{
    PayloadReader reader(payload);
    QVariantList values;
    values.reserve(columnCount);
    for (qsizetype i = 0; i < columnCount; ++i) {
        switch (static_cast<ValueTag>(reader.byte())) {
        case ValueTag::Null:
            values.append(QVariant());
            break;
        case ValueTag::False:
            values.append(false);
            break;
        case ValueTag::True:
            values.append(true);
            break;
        case ValueTag::Integer:
            values.append(static_cast<qlonglong>(reader.number()));
            break;
        case ValueTag::Real: {
            const qint64 bits = reader.number();
            double real = 0;
            // Puts back the bits that encodeRow copied out.
            std::memcpy(&real, &bits, sizeof real);
            values.append(real);
            break;
        }
        case ValueTag::DateTime:
            // Qt::UTC matches the encoder's milliseconds and keeps the local time zone out of the
            // value.
            values.append(QDateTime::fromMSecsSinceEpoch(reader.number(), Qt::UTC));
            break;
        case ValueTag::Text: {
            // An empty text, unlike a null, must not bind as NULL.
            const QString text = reader.text();
            values.append(text.isEmpty() ? QStringLiteral("") : text);
            break;
        }
        case ValueTag::Binary:
            values.append(reader.bytes());
            break;
        default:
            throw MalformedFrame();
        }
    }
    reader.expectEnd();
    return values;
}

// The length inside must fill the payload exactly: in 7 bytes it must be 3, since more fails in
// take and less in expectEnd.
QString decodeText(const QByteArray& payload)
{
    PayloadReader reader(payload);
    const QString text = reader.text();
    reader.expectEnd();
    return text;
}

}
