/*
 * Stores cells as small fixed-size records and keeps texts and less common values in separate
 * stores that the records point into. While rows are read, append turns each value into a cell
 * through compact, which fills shared text blocks; squeeze then ends the block being filled. Later
 * edits go through setValue, which leaves the blocks alone and boxes new texts. Reading reverses
 * the encoding according to the cell's kind.
 */
#include "RecordsetValues.h"

#include <limits>

namespace {

// The size of a block of texts in UTF-16 code units (128 KB).
constexpr qsizetype BlockSize = qsizetype(1) << 16;
// A text longer than this keeps the allocation it was read in as a block of
// its own, so that the room left at the end of a block stays small.
constexpr qsizetype LongText = BlockSize / 16;
// The number of cells in a page (64 KB).
constexpr size_t PageCells = size_t(1) << 12;

}

const RecordsetValues::Cell& RecordsetValues::cell(int row, int column) const
{
    // With 10 columns, row 500 and column 3 give index 5003, which is cell 907 of page 1. Widening
    // before the multiplication keeps a large table from overflowing int.
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    return m_pages[index / PageCells][index % PageCells];
}

RecordsetValues::Cell& RecordsetValues::cell(int row, int column)
{
    const size_t index = size_t(row) * size_t(m_columns) + size_t(column);
    return m_pages[index / PageCells][index % PageCells];
}

void RecordsetValues::appendCell(const Cell& cell)
{
    // A page is started only when the last one is full. The lookup in cell relies on this: every
    // page but the last holds exactly PageCells.
    if (m_pages.empty() || m_pages.back().size() == PageCells)
        m_pages.emplace_back().reserve(PageCells);
    m_pages.back().push_back(cell);
}

void RecordsetValues::append(const QVariant& value)
{
    appendCell(compact(value));
}

void RecordsetValues::squeeze()
{
    closeBlock();
}

void RecordsetValues::appendNullRow()
{
    for (int c = 0; c < m_columns; ++c)
        appendCell(Cell());
}

RecordsetValues::Cell RecordsetValues::compact(const QVariant& value)
{
    Cell cell;
    if (!value.isValid() || value.isNull())
        return cell;
    // Only these exact types get a compact form. Others, such as bool or double, are boxed so that
    // they come back with their own type.
    switch (value.typeId()) {
    case QMetaType::LongLong:
        cell.kind = Kind::LongLong;
        cell.payload = value.toLongLong();
        return cell;
    case QMetaType::Int:
        cell.kind = Kind::Int;
        cell.payload = value.toInt();
        return cell;
    case QMetaType::QString:
        break;
    default:
        box(cell, value);
        return cell;
    }
    const QString text = value.toString();
    // A null string inside a valid variant is boxed, as a text cell would return it as empty
    // rather than null. The size limit is what the cell's length can hold.
    if (text.isNull() || text.size() > qsizetype(std::numeric_limits<quint32>::max())) {
        box(cell, value);
        return cell;
    }
    cell.kind = Kind::Text;
    cell.length = quint32(text.size());
    if (text.size() > LongText) {
        // The open block is closed first, since the long text becomes the last block and short
        // texts must not be appended to it.
        closeBlock();
        m_blocks.push_back(text);
        cell.payload = qint64(m_blocks.size() - 1) << 32;
        return cell;
    }
    if (!m_blockOpen || m_blocks.back().capacity() - m_blocks.back().size() < text.size()) {
        closeBlock();
        m_blocks.emplace_back().reserve(BlockSize);
        m_blockOpen = true;
    }
    QString& block = m_blocks.back();
    // A text placed at offset 300 of the third block gets the payload (2 << 32) | 300.
    cell.payload = (qint64(m_blocks.size() - 1) << 32) | qint64(block.size());
    block.append(text.constData(), text.size());
    return cell;
}

void RecordsetValues::closeBlock()
{
    if (m_blockOpen)
        m_blocks.back().squeeze();
    m_blockOpen = false;
}

void RecordsetValues::box(Cell& cell, const QVariant& value)
{
    cell.kind = Kind::Boxed;
    cell.length = 0;
    cell.payload = qint64(m_boxed.size());
    m_boxed.push_back(value);
}

QStringView RecordsetValues::textOf(const Cell& cell) const
{
    const QString& block = m_blocks[size_t(cell.payload >> 32)];
    return QStringView(block.constData() + (cell.payload & 0xffffffff), qsizetype(cell.length));
}

QVariant RecordsetValues::value(int row, int column) const
{
    const Cell& c = cell(row, column);
    switch (c.kind) {
    case Kind::Null:
        return {};
    case Kind::Text: {
        // A text that is a block of its own is handed out shared.
        const QString& block = m_blocks[size_t(c.payload >> 32)];
        if ((c.payload & 0xffffffff) == 0 && block.size() == qsizetype(c.length))
            return block;
        return textOf(c).toString();
    }
    case Kind::LongLong:
        return QVariant(qlonglong(c.payload));
    case Kind::Int:
        return QVariant(int(c.payload));
    case Kind::Boxed:
        break;
    }
    return m_boxed[size_t(c.payload)];
}

void RecordsetValues::setValue(int row, int column, const QVariant& value)
{
    Cell& c = cell(row, column);
    const QVariant stored = value.isNull() ? QVariant() : value;
    // A boxed cell keeps its box, so that editing a cell again and again
    // takes no more room.
    if (c.kind == Kind::Boxed) {
        m_boxed[size_t(c.payload)] = stored;
        return;
    }
    switch (stored.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::LongLong:
    case QMetaType::Int:
        c = compact(stored);
        break;
    default:
        // The cell gets a new entry in m_boxed; a text it held before stays in its block, which
        // other cells may share.
        box(c, stored);
    }
}

QVariantList RecordsetValues::rowValues(int row) const
{
    QVariantList values;
    values.reserve(m_columns);
    for (int c = 0; c < m_columns; ++c)
        values << value(row, c);
    return values;
}

void RecordsetValues::setRowValues(int row, const QVariantList& values)
{
    for (int c = 0; c < m_columns; ++c)
        setValue(row, c, values[c]);
}

bool RecordsetValues::readsAs(int row, int column, QStringView text) const
{
    const Cell& c = cell(row, column);
    if (c.kind == Kind::Text)
        return textOf(c) == text;
    // An Int 7 reads as "7" but not as "07", since the comparison is between texts.
    return c.kind != Kind::Null && value(row, column).toString() == text;
}
