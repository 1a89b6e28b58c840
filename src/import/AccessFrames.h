#pragma once

#include "AccessTable.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QVariantList>

// The framed format in which the Access reader process hands an old file's
// contents to the import over a pipe. A frame is one kind byte, its payload's
// length as four bytes (little-endian) and the payload. Strings are a
// four-byte length and UTF-8; numbers are eight bytes, little-endian.
//
// The reader of the catalogue writes one Catalogue frame; the reader of a
// table writes one Table frame, a Row frame per row and an End frame. A
// failure the reader can explain is a Failure frame holding its description.
// The decoders trust nothing: a payload that does not hold exactly what its
// kind promises is a MalformedFrame.
namespace AccessFrames {

enum class Kind : quint8 { Catalogue = 1, Table = 2, Row = 3, End = 4, Failure = 5 };

constexpr int HeaderSize = 5;
// The largest payload the import accepts: far more than a row of the
// schema's tables can hold (a few memos of at most 1 MiB each).
constexpr quint32 MaxPayload = 64u << 20;

struct MalformedFrame
{};

struct Catalogue
{
    QStringList tables;
    QStringList queries;
};

struct TableHeader
{
    QList<AccessColumn> columns;
    qint64 rowCount = 0;
    qint64 lastAutoNumber = 0;
};

// A whole frame: header and payload.
QByteArray frame(Kind kind, const QByteArray& payload = {});

QByteArray encodeCatalogue(const Catalogue& catalogue);
QByteArray encodeTableHeader(const TableHeader& header);
QByteArray encodeRow(const QVariantList& values);
QByteArray encodeText(const QString& text);

Catalogue decodeCatalogue(const QByteArray& payload);
TableHeader decodeTableHeader(const QByteArray& payload);
// A row must hold one value per column.
QVariantList decodeRow(const QByteArray& payload, qsizetype columnCount);
QString decodeText(const QByteArray& payload);

}
