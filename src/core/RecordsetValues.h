#pragma once

#include <QString>
#include <QStringView>
#include <QVariant>
#include <QVariantList>

#include <vector>

// The values of a record set's rows, row after row, kept compactly: a large
// table is mostly short texts, and a QVariant per cell with a text allocation
// of its own costs three to four times the text itself. Texts as read sit side
// by side in large shared blocks, whole numbers are kept unboxed, NULL as a
// mark; any other value, and a text set after the rows were read, is kept as
// the QVariant it is. Reading a value gives back exactly the value stored: the
// same type, an empty text apart from NULL.
class RecordsetValues final
{
public:
    explicit RecordsetValues(int columns = 0) : m_columns(columns) {}

    // Adds a value to the row being read, which begins after the last full
    // row; a null value is kept as NULL (an invalid variant).
    void append(const QVariant& value);
    // Once every row is read: gives back the room left in the last block of text.
    void squeeze();
    // Adds a row of NULLs.
    void appendNullRow();

    QVariant value(int row, int column) const;
    void setValue(int row, int column, const QVariant& value);
    QVariantList rowValues(int row) const;
    // Sets every column of a row (values holds one per column).
    void setRowValues(int row, const QVariantList& values);
    // Whether the value is not NULL and reads as text (QVariant::toString) as
    // text does; a stored text is compared without a copy.
    bool readsAs(int row, int column, QStringView text) const;

private:
    enum class Kind : quint8 { Null, Text, LongLong, Int, Boxed };
    struct Cell
    {
        Kind kind = Kind::Null;
        // Text: its length in UTF-16 code units.
        quint32 length = 0;
        // LongLong and Int: the number. Text: the block in the upper half,
        // the offset of the text in it in the lower. Boxed: index into m_boxed.
        qint64 payload = 0;
    };

    const Cell& cell(int row, int column) const;
    Cell& cell(int row, int column);
    void appendCell(const Cell& cell);
    // The cell for value, its text copied into a block; the value boxed when
    // it has no compact form.
    Cell compact(const QVariant& value);
    void box(Cell& cell, const QVariant& value);
    // Gives back the room left at the end of the block being filled.
    void closeBlock();
    QStringView textOf(const Cell& cell) const;

    int m_columns;
    // The cells row after row, in pages of a fixed number of cells: a page
    // never moves, so that reading many rows copies no cells to grow.
    std::vector<std::vector<Cell>> m_pages;
    // Implicitly shared, so that a copy of the values shares the texts; a
    // block is only ever added to while the rows are read.
    std::vector<QString> m_blocks;
    // The last block is still being filled (only while the rows are read).
    bool m_blockOpen = false;
    std::vector<QVariant> m_boxed;
};
