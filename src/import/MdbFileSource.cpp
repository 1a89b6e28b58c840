#include "MdbFileSource.h"

#include "core/AccessFileFormat.h"
#include "core/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTime>

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

// mdbtools.h includes glib.h inside extern "C", which C++ refuses: glib first.
#include <glib.h>
#include <iconv.h>
#include <mdbtools.h>

namespace {

// Every bound column gets a buffer of this size; a longer memo would be cut
// by the library, which is noticed and refused rather than imported short.
constexpr size_t BindSize = 1 << 20;
// Row starts in a data page carry flags in their top bits.
constexpr int RowOffsetMask = 0x1fff;

DbError readFailure(const QString& what)
{
    return DbError(DbError::OpenFailed, what);
}

QString nativePath(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// Sets an environment variable for one scope and puts the old value back:
// libmdb takes its text conversions from the environment when it opens a file.
class ScopedEnvironment final
{
    Q_DISABLE_COPY(ScopedEnvironment)

public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = QByteArray(old);
        setenv(name, value.constData(), 1);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->constData(), 1);
        else
            unsetenv(m_name);
    }

private:
    const char* m_name;
    std::optional<QByteArray> m_old;
};

bool isKnownCodePage(const QByteArray& name)
{
    const iconv_t converter = iconv_open("UTF-8", name.constData());
    if (converter == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(converter);
    return true;
}

AccessType accessType(int columnType)
{
    switch (columnType) {
    case MDB_BOOL:
        return AccessType::Boolean;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return AccessType::Integer;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return AccessType::Real;
    case MDB_DATETIME:
        return AccessType::DateTime;
    case MDB_TEXT:
    case MDB_MEMO:
    case MDB_REPID:
        return AccessType::Text;
    case MDB_BINARY:
        return AccessType::Binary;
    default:
        return AccessType::Unsupported;
    }
}

// Access counts days from 1899-12-30; the whole part is the day (negative
// before that date), the fraction's size the time of day. Times are kept to
// the second, as Access shows them.
QDateTime fromAccessDate(double value)
{
    const double days = std::trunc(value);
    qint64 seconds = std::llround(std::fabs(value - days) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(days));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

// A single-precision value as the shortest decimal that reads back as it,
// so that 0.1 stored as single does not become 0.100000001490116.
double fromSingle(float value)
{
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    double result = value;
    std::from_chars(text, written.ptr, result);
    return result;
}

class MdbTable final : public AccessTable
{
    Q_DISABLE_COPY(MdbTable)

public:
    MdbTable(MdbHandle* mdb, MdbCatalogEntry* entry) : m_mdb(mdb), m_name(QString::fromUtf8(entry->object_name))
    {
        m_table = mdb_read_table(entry);
        if (!m_table)
            throw readFailure(QStringLiteral("The definition of table %1 cannot be read.").arg(m_name));
        if (!mdb_read_columns(m_table)) {
            mdb_free_tabledef(m_table);
            throw readFailure(QStringLiteral("The columns of table %1 cannot be read.").arg(m_name));
        }
        bool hasAutoNumber = false;
        m_buffers.resize(m_table->num_cols);
        m_lengths.resize(m_table->num_cols);
        for (unsigned int i = 0; i < m_table->num_cols; ++i) {
            MdbColumn* column = static_cast<MdbColumn*>(g_ptr_array_index(m_table->columns, i));
            m_columns.append({QString::fromUtf8(column->name), accessType(column->col_type)});
            hasAutoNumber = hasAutoNumber || column->is_long_auto;
            m_buffers[i].resize(BindSize);
            mdb_bind_column(m_table, static_cast<int>(i + 1), m_buffers[i].data(), &m_lengths[i]);
        }
        // The last AutoNumber value given follows the row count in the
        // table's definition page, in Jet 3 and Jet 4 alike.
        if (hasAutoNumber && mdb_read_pg(m_mdb, entry->table_pg) > 0)
            m_lastAutoNumber = mdb_get_int32(m_mdb->pg_buf, m_mdb->fmt->tab_num_rows_offset + 4);
        mdb_rewind_table(m_table);
    }

    ~MdbTable() override { mdb_free_tabledef(m_table); }

    const QList<AccessColumn>& columns() const override { return m_columns; }
    qint64 rowCount() const override { return m_table->num_rows; }
    qint64 lastAutoNumber() const override { return m_lastAutoNumber; }

    bool next(QVariantList& values) override
    {
        // libmdb passes over rows and pages it cannot read without a word;
        // a count short of the table's own is how a damaged table shows.
        if (!mdb_fetch_row(m_table)) {
            if (m_read != rowCount()) {
                throw readFailure(QStringLiteral("Table %1 is damaged: %2 of its %3 rows could be read. Compact and"
                                                 " repair the file in Access, then import again.")
                                      .arg(m_name)
                                      .arg(m_read)
                                      .arg(rowCount()));
            }
            return false;
        }
        ++m_read;
        const QByteArray nullMask = currentNullMask();
        values.clear();
        for (unsigned int i = 0; i < m_table->num_cols; ++i)
            values.append(value(i, nullMask));
        return true;
    }

private:
    // The null mask of the row just fetched (one bit per column, set when the
    // column holds a value). libmdb binds a null and an empty text alike; the
    // mask tells them apart.
    QByteArray currentNullMask() const
    {
        int start = 0;
        size_t length = 0;
        if (mdb_find_row(m_mdb, static_cast<int>(m_table->cur_row) - 1, &start, &length) != 0 || length == 0)
            throw readFailure(QStringLiteral("Row %1 of table %2 cannot be read.").arg(m_read).arg(m_name));
        start &= RowOffsetMask;
        const unsigned char* page = m_mdb->pg_buf;
        const int columnCount = IS_JET3(m_mdb) ? page[start] : mdb_get_int16(m_mdb->pg_buf, start);
        const int maskSize = (columnCount + 7) / 8;
        const int rowEnd = start + static_cast<int>(length) - 1;
        if (maskSize >= static_cast<int>(length))
            throw readFailure(QStringLiteral("Row %1 of table %2 cannot be read.").arg(m_read).arg(m_name));
        return QByteArray(reinterpret_cast<const char*>(page + rowEnd - maskSize + 1), maskSize);
    }

    static bool isNull(const QByteArray& mask, int columnNumber)
    {
        if (columnNumber / 8 >= mask.size())
            return true; // a column added after the row was written
        return !(static_cast<unsigned char>(mask.at(columnNumber / 8)) & (1 << (columnNumber % 8)));
    }

    QVariant value(unsigned int index, const QByteArray& nullMask) const
    {
        const MdbColumn* column = static_cast<const MdbColumn*>(g_ptr_array_index(m_table->columns, index));
        const QByteArray text(m_buffers[index].data(), m_lengths[index]);
        // A boolean keeps its value in the null mask and is never null.
        if (column->col_type == MDB_BOOL)
            return text == "1";
        if (isNull(nullMask, column->col_num))
            return {};
        // Fixed-size values are read from the row itself, which stays in the
        // page buffer after the fetch, so that no locale shapes a number.
        const unsigned char* field = m_mdb->pg_buf + column->cur_value_start;
        switch (column->col_type) {
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
            return text.toLongLong();
        case MDB_FLOAT:
            return fromSingle(mdb_get_single(const_cast<unsigned char*>(field), 0));
        case MDB_DOUBLE:
            return mdb_get_double(const_cast<unsigned char*>(field), 0);
        case MDB_DATETIME:
            return fromAccessDate(mdb_get_double(const_cast<unsigned char*>(field), 0));
        case MDB_MONEY:
        case MDB_NUMERIC:
            return text.toDouble(); // the library writes these digit by digit
        case MDB_TEXT:
        case MDB_MEMO:
        case MDB_REPID:
            if (static_cast<size_t>(text.size()) >= BindSize - 1) {
                throw readFailure(QStringLiteral("Column %1 of table %2 holds a text longer than %3 bytes in row %4.")
                                      .arg(m_columns.at(index).name, m_name)
                                      .arg(BindSize - 1)
                                      .arg(m_read));
            }
            // An empty text, unlike a null, must not bind as NULL.
            return text.isEmpty() ? QStringLiteral("") : QString::fromUtf8(text);
        case MDB_BINARY:
            return QByteArray(reinterpret_cast<const char*>(field), column->cur_value_len);
        default:
            return {};
        }
    }

    MdbHandle* m_mdb;
    QString m_name;
    MdbTableDef* m_table = nullptr;
    QList<AccessColumn> m_columns;
    std::vector<std::vector<char>> m_buffers;
    std::vector<int> m_lengths;
    qint64 m_lastAutoNumber = 0;
    qint64 m_read = 0;
};

}

const QString MdbFileSource::DefaultCodePage = QStringLiteral("GBK");

struct MdbFileSource::File
{
    explicit File(MdbHandle* handle) : mdb(handle) {}
    ~File() { mdb_close(mdb); }
    MdbHandle* const mdb;
};

MdbFileSource::MdbFileSource(const QString& path, const QString& jet3CodePage) : m_path(path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw readFailure(QStringLiteral("Cannot read %1: %2").arg(nativePath(path), file.errorString()));
    if (!AccessFileFormat::IsAccessHeader(file.read(20)))
        throw readFailure(QStringLiteral("%1 is not an Access database.").arg(nativePath(path)));
    const QByteArray codePage = jet3CodePage.toLatin1();
    if (!isKnownCodePage(codePage))
        throw readFailure(QStringLiteral("Unknown code page %1.").arg(jet3CodePage));
    MdbHandle* mdb = nullptr;
    {
        // Text arrives as UTF-8; Jet 3 text is read in the given code page.
        const ScopedEnvironment output("MDBICONV", QByteArrayLiteral("UTF-8"));
        const ScopedEnvironment jet3("MDB_JET3_CHARSET", codePage);
        mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    }
    if (!mdb)
        throw readFailure(QStringLiteral("%1 cannot be opened as an Access database.").arg(nativePath(path)));
    m_file = std::make_unique<File>(mdb);
    // A file cut short ends inside a page.
    if (file.size() % mdb->fmt->pg_size != 0)
        throw readFailure(QStringLiteral("%1 is truncated: it ends inside a page.").arg(nativePath(path)));
    mdb_set_bind_size(mdb, BindSize);
    mdb_set_boolean_fmt_numbers(mdb);
    GPtrArray* catalog = mdb_read_catalog(mdb, MDB_ANY);
    if (!catalog) {
        throw readFailure(
            QStringLiteral("The list of tables of %1 cannot be read: the file is damaged.").arg(nativePath(path)));
    }
    for (guint i = 0; i < catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalog, i));
        if (entry->object_type == MDB_TABLE && mdb_is_user_table(entry))
            m_tables.append(QString::fromUtf8(entry->object_name));
        else if (entry->object_type == MDB_QUERY)
            m_queries.append(QString::fromUtf8(entry->object_name));
    }
}

MdbFileSource::~MdbFileSource() = default;

bool MdbFileSource::isJet3() const
{
    return IS_JET3(m_file->mdb);
}

QStringList MdbFileSource::tableNames() const
{
    return m_tables;
}

QStringList MdbFileSource::queryNames() const
{
    return m_queries;
}

std::unique_ptr<AccessTable> MdbFileSource::openTable(const QString& name)
{
    MdbHandle* mdb = m_file->mdb;
    for (guint i = 0; i < mdb->catalog->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && QString::fromUtf8(entry->object_name) == name)
            return std::make_unique<MdbTable>(mdb, entry);
    }
    throw readFailure(QStringLiteral("%1 holds no table %2.").arg(nativePath(m_path), name));
}
