/*
 * Talks to a Firebird server through its C client library, which is loaded at run time. loadApi
 * resolves every entry point into an Api table cached per library file, and raise turns a failed
 * status vector into a thrown FirebirdError. Database owns one Impl holding the attachment, the
 * single write transaction and a pool of spare attachments. Reads go through Impl::run, which
 * prepares, binds and fetches each statement in its own read-only transaction and commits it at
 * the end; queryAll spreads several reads over extra attachments on threads. Writes share the
 * transaction opened by beginWrite and ended by commitWrite or rollbackWrite, and execute and
 * prepareWrite open it when none is open.
 */
#include "firebird.h"
#include "cp1252.h"
#include "errors.h"
#include <QHash>
#include <QLibrary>
#include <QMutex>
#include <QThread>
#include <atomic>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <string>
#include <vector>
#include <ibase.h>

namespace {

// Lists every client entry point the code calls. DECL and RESOLVE both expand this one list, so a
// new call only needs a name here. That name must be declared by ibase.h, because each pointer
// type comes from decltype of its declaration.
#define FB_FUNCS(X)                                                                                            \
    X(isc_attach_database) X(isc_detach_database) X(isc_start_transaction) X(isc_commit_transaction)           \
    X(isc_rollback_transaction) X(isc_dsql_allocate_statement) X(isc_dsql_prepare) X(isc_dsql_describe)      \
    X(isc_dsql_describe_bind) X(isc_dsql_execute) X(isc_dsql_execute_immediate) X(isc_dsql_fetch)            \
    X(isc_dsql_free_statement) X(isc_open_blob2) X(isc_get_segment) X(isc_close_blob) X(isc_create_blob2)    \
    X(isc_put_segment) X(fb_interpret) X(isc_sqlcode) X(isc_decode_sql_date) X(isc_decode_sql_time)          \
    X(isc_decode_timestamp) X(isc_encode_sql_date) X(isc_encode_sql_time) X(isc_encode_timestamp)            \
    X(isc_dsql_sql_info)

struct Api {
#define DECL(f) decltype(&::f) f = nullptr;
    FB_FUNCS(DECL)
#undef DECL
    QLibrary lib;
};

// Keyed by the file name from platformLibraryName. Nothing here erases an entry, so an Api pointer
// handed out keeps pointing at a loaded library for the rest of the run.
QMutex g_apiMutex;
std::map<QString, std::unique_ptr<Api>> g_apis;

// Returns the cached table for the library, or loads it and resolves every entry point under
// g_apiMutex, so concurrent first calls load it only once. A failed load or a missing symbol
// returns nullptr with the reason in error and caches nothing, so a later call tries again.
Api *loadApi(const QString &library, QString *error)
{
    QMutexLocker lock(&g_apiMutex);
    const QString file = FbClient::platformLibraryName(library);
    auto it = g_apis.find(file);
    if (it != g_apis.end())
        return it->second.get();
    auto api = std::make_unique<Api>();
    api->lib.setFileName(file);
    if (!api->lib.load()) {
        if (error)
            *error = api->lib.errorString();
        return nullptr;
    }
// A single missing entry point rejects the whole library.
#define RESOLVE(f)                                                                                             \
    api->f = reinterpret_cast<decltype(&::f)>(api->lib.resolve(#f));                                            \
    if (!api->f) {                                                                                             \
        if (error)                                                                                             \
            *error = QStringLiteral("missing entry point " #f);                                                \
        return nullptr;                                                                                        \
    }
    FB_FUNCS(RESOLVE)
#undef RESOLVE
    Api *raw = api.get();
    g_apis.emplace(file, std::move(api));
    return raw;
}

Api &requireApi(const QString &library)
{
    QString err;
    Api *api = loadApi(library, &err);
    if (!api)
        throw AppError(QStringLiteral("Firebird client library not available: ") + err);
    return *api;
}

// Each status vector entry is a type followed by one value, except isc_arg_cstring, which carries
// a length and a pointer and so skips two. Every isc_arg_gds value is kept as an error code. The
// text comes from fb_interpret, one line per message decoded through cp1252, and the result is
// always thrown.
[[noreturn]] void raise(Api &api, const ISC_STATUS *status)
{
    QStringList lines;
    QList<long> codes;
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS arg = *p++;
        if (arg == isc_arg_gds)
            codes.append(static_cast<long>(*p));
        if (arg == isc_arg_cstring)
            p += 2;
        else
            ++p;
    }
    const int sqlCode = static_cast<int>(api.isc_sqlcode(status));
    char buf[1024];
    const ISC_STATUS *pv = status;
    // fb_interpret moves pv past each message it formats and stops returning a positive length
    // once none is left. A message longer than buf is cut to its 1024 bytes.
    while (api.fb_interpret(buf, sizeof buf, &pv) > 0)
        lines.append(cp1252::decode(QByteArray(buf)));
    throw FirebirdError(lines.join(u'\n'), sqlCode, codes);
}

// Only the exact name UTF8, in any letter case, selects UTF-8; every other character set goes
// through cp1252.
bool isUtf8(const QString &charset) { return charset.compare("UTF8", Qt::CaseInsensitive) == 0; }

// An XSQLDA kept in a zeroed byte vector sized for n variables, with sqln telling the client that
// capacity; n is at least 1. resize wipes every variable, so sqldata and sqlind must be set after
// the last resize.
struct Sqlda {
    std::vector<char> mem;
    XSQLDA *da() { return reinterpret_cast<XSQLDA *>(mem.data()); }
    explicit Sqlda(int n = 1)
    {
        resize(n);
    }
    void resize(int n)
    {
        n = std::max(n, 1);
        mem.assign(XSQLDA_LENGTH(n), 0);
        da()->version = SQLDA_VERSION1;
        da()->sqln = static_cast<ISC_SHORT>(n);
    }
};

// Reserves output storage for each described column: sqllen bytes, two more for a VARYING length
// prefix, at least 8, plus 2 spare. Every column is switched to its nullable type and given an
// indicator, so readers only need to test sqlind. Call it once, after the final describe, because
// the XSQLVARs point into these vectors.
struct Buffers {
    std::vector<std::vector<char>> data;
    std::vector<short> nulls;
    void bind(XSQLDA *da)
    {
        data.resize(da->sqld);
        nulls.assign(da->sqld, 0);
        for (int i = 0; i < da->sqld; ++i) {
            XSQLVAR &v = da->sqlvar[i];
            const int t = v.sqltype & ~1;
            size_t len = v.sqllen;
            if (t == SQL_VARYING)
                len += 2;
            data[i].assign(std::max<size_t>(len, 8) + 2, 0);
            v.sqldata = data[i].data();
            v.sqlind = &nulls[i];
            v.sqltype |= 1; // always accept nulls
        }
    }
};

// Computes 10 to the power n by repeated multiplication; n of 0 or less gives 1.
int64_t pow10(int n)
{
    int64_t p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

// On Windows an empty setting means fbclient.dll. Elsewhere, an empty setting or fbclient.dll in
// any case becomes libfbclient.so.2, and any other name passes through trimmed.
QString FbClient::platformLibraryName(const QString &configured)
{
    QString name = configured.trimmed();
#ifdef Q_OS_WIN
    return name.isEmpty() ? QStringLiteral("fbclient.dll") : name;
#else
    if (name.isEmpty() || name.compare("fbclient.dll", Qt::CaseInsensitive) == 0)
        return QStringLiteral("libfbclient.so.2");
    return name;
#endif
}

// Loads and caches the library as a side effect, so a later open reuses it.
bool FbClient::available(const QString &library, QString *error)
{
    return loadApi(library, error) != nullptr;
}

// Holds one attachment with its client table and connection settings. The Database's own Impl also
// holds the write transaction and the spare attachments; each spare is an Impl of its own sharing
// api and params.
struct Database::Impl {
    Api *api = nullptr;
    isc_db_handle db = 0;
    isc_tr_handle writeTr = 0;
    ConnectionParams params;
    bool lost = false; // the server went away; attach again before the next statement
    // Attachments of queryAll's other threads, idle between calls.
    QMutex spareMutex;
    // Guarded by spareMutex. Destroying an entry detaches it through ~Impl.
    std::vector<std::unique_ptr<Impl>> spare;

    Impl() = default;
    Impl(Api *a, const ConnectionParams &p) : api(a), params(p) {}
    ~Impl() { detach(); }

    // Spare attachments are cleared first, and each is detached by its destructor. Any open write
    // transaction is rolled back. Errors from rollback and detach are ignored and both handles end
    // as 0, so closing does not throw from here.
    void detach()
    {
        {
            QMutexLocker lock(&spareMutex);
            spare.clear();
        }
        lost = false;
        if (!db)
            return;
        ISC_STATUS_ARRAY st;
        if (writeTr)
            api->isc_rollback_transaction(st, &writeTr);
        writeTr = 0;
        api->isc_detach_database(st, &db);
        db = 0;
    }

    Dataset run(const QString &sql, const QVariantList &params, const QString &name, qint64 *countOnly);

    // Statement text, parameters and results travel as UTF-8 on a UTF8 connection and through
    // cp1252 otherwise.
    QByteArray encode(const QString &s) const { return isUtf8(params.charset) ? s.toUtf8() : cp1252::encode(s); }
    QString decode(const char *p, int len) const
    {
        return isUtf8(params.charset) ? QString::fromUtf8(p, len) : cp1252::decode(p, len);
    }

    // Builds the database parameter buffer: a version byte, then entries of tag, one-byte length
    // and value. Empty settings are left out and values are cut to 255 bytes, the most a one-byte
    // length can state; a 5-byte user name becomes tag, 5, then the five bytes. The dialect always
    // goes last as a one-byte value.
    QByteArray dpb() const
    {
        QByteArray b;
        b.append(char(isc_dpb_version1));
        auto add = [&](char tag, const QByteArray &v) {
            if (v.isEmpty())
                return;
            b.append(tag);
            b.append(char(std::min<qsizetype>(v.size(), 255)));
            b.append(v.left(255));
        };
        add(isc_dpb_user_name, params.user.toUtf8());
        add(isc_dpb_password, params.password.toUtf8());
        add(isc_dpb_sql_role_name, params.role.toUtf8());
        add(isc_dpb_lc_ctype, params.charset.toUtf8());
        b.append(char(isc_dpb_sql_dialect));
        b.append(char(1));
        b.append(char(params.dialect));
        return b;
    }

    // Uses read committed with record versions and waits on locks. Reads get a read-only
    // transaction and writes a read-write one; a failure raises a FirebirdError.
    isc_tr_handle startTransaction(bool readOnly)
    {
        ISC_STATUS_ARRAY st;
        isc_tr_handle tr = 0;
        const char ro[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        const char rw[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_wait};
        const char *tpb = readOnly ? ro : rw;
        if (api->isc_start_transaction(st, &tr, 1, &db, static_cast<unsigned short>(readOnly ? sizeof ro : sizeof rw), tpb))
            raise(*api, st);
        return tr;
    }

    // Attaches to params.database; the handle stays 0 when that fails.
    void attach()
    {
        // The path is sent as UTF-8 whatever the connection's character set.
        const QByteArray path = params.database.toUtf8();
        const QByteArray b = dpb();
        ISC_STATUS_ARRAY st;
        if (api->isc_attach_database(st, static_cast<short>(path.size()), path.constData(), &db,
                                     static_cast<short>(b.size()), b.constData())) {
            db = 0;
            raise(*api, st);
        }
    }

    // A statement after a lost connection tries a fresh attachment instead
    // of failing until the program restarts; `lost` stays set until one works.
    void attachAgain()
    {
        // The old handle is detached with its status ignored. The write transaction is then
        // forgotten without a rollback call before the fresh attach.
        ISC_STATUS_ARRAY gone;
        if (db)
            api->isc_detach_database(gone, &db);
        db = 0;
        writeTr = 0;
        attach();
        lost = false;
    }

    void requireOpen() const
    {
        if (!db)
            throw AppError(QStringLiteral("Cannot perform this operation on a closed database connection"));
    }

    // Reads the whole blob in 16 KB segments within transaction tr. A status of isc_segment means
    // the buffer held only part of a segment, and its bytes still count. Any other nonzero result,
    // end of blob included, ends the loop. The close status is ignored.
    QByteArray readBlobBytes(isc_tr_handle *tr, ISC_QUAD id)
    {
        ISC_STATUS_ARRAY st;
        isc_blob_handle bh = 0;
        if (api->isc_open_blob2(st, &db, tr, &bh, &id, 0, nullptr))
            raise(*api, st);
        QByteArray out;
        char seg[16384];
        for (;;) {
            unsigned short got = 0;
            const ISC_STATUS r = api->isc_get_segment(st, &bh, &got, sizeof seg, seg);
            if (r != 0 && st[1] != isc_segment)
                break;
            out.append(seg, got);
        }
        api->isc_close_blob(st, &bh);
        return out;
    }

    // Decodes one fetched column into a QVariant. A set null indicator gives a null QVariant, and
    // so does any type not listed below.
    QVariant readValue(isc_tr_handle *tr, const XSQLVAR &v)
    {
        if ((v.sqltype & 1) && *v.sqlind < 0)
            return QVariant();
        const int t = v.sqltype & ~1;
        const char *p = v.sqldata;
        // A negative scale means an exact decimal. For example, NUMERIC(15,2) holding 12.34
        // arrives as raw 1234 with scale -2 and becomes Decimal(1234, 2).
        auto scaled = [&](int64_t raw) -> QVariant {
            if (v.sqlscale < 0)
                return QVariant::fromValue(Decimal(raw, -v.sqlscale));
            return QVariant::fromValue(static_cast<qlonglong>(raw * pow10(v.sqlscale)));
        };
        switch (t) {
        case SQL_TEXT:
            // CHAR is fixed length, so the padding up to sqllen is decoded along with the text.
            return decode(p, v.sqllen);
        case SQL_VARYING: {
            short len;
            std::memcpy(&len, p, 2);
            return decode(p + 2, len);
        }
        case SQL_SHORT: {
            short x;
            std::memcpy(&x, p, 2);
            return v.sqlscale < 0 ? scaled(x) : QVariant(int(x));
        }
        case SQL_LONG: {
            ISC_LONG x;
            std::memcpy(&x, p, 4);
            return v.sqlscale < 0 ? scaled(x) : QVariant(int(x));
        }
        case SQL_INT64: {
            ISC_INT64 x;
            std::memcpy(&x, p, 8);
            return v.sqlscale < 0 ? scaled(x) : QVariant(qlonglong(x));
        }
        case SQL_FLOAT: {
            float x;
            std::memcpy(&x, p, 4);
            return double(x);
        }
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            double x;
            std::memcpy(&x, p, 8);
            return x;
        }
        case SQL_TYPE_DATE: {
            ISC_DATE x;
            std::memcpy(&x, p, sizeof x);
            struct tm tmv {};
            // struct tm counts years from 1900 and months from 0.
            api->isc_decode_sql_date(&x, &tmv);
            return QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday);
        }
        case SQL_TYPE_TIME: {
            ISC_TIME x;
            std::memcpy(&x, p, sizeof x);
            // ISC_TIME counts ten-thousandths of a second, so dividing by 10 gives milliseconds:
            // noon, 432000000, becomes 43200000 ms.
            return QTime::fromMSecsSinceStartOfDay(static_cast<int>(x / 10));
        }
        case SQL_TIMESTAMP: {
            ISC_TIMESTAMP x;
            std::memcpy(&x, p, sizeof x);
            struct tm tmv {};
            api->isc_decode_sql_date(&x.timestamp_date, &tmv);
            return QDateTime(QDate(tmv.tm_year + 1900, tmv.tm_mon + 1, tmv.tm_mday),
                             QTime::fromMSecsSinceStartOfDay(static_cast<int>(x.timestamp_time / 10)));
        }
        case SQL_BOOLEAN:
            return bool(*p);
        case SQL_BLOB: {
            ISC_QUAD id;
            std::memcpy(&id, p, sizeof id);
            const QByteArray bytes = readBlobBytes(tr, id);
            // Subtype 1 is text and is decoded with the connection's character set; any other
            // subtype comes back as raw bytes.
            if (v.sqlsubtype == 1)
                return decode(bytes.constData(), static_cast<int>(bytes.size()));
            return bytes;
        }
        default:
            return QVariant();
        }
    }

    // Maps a described column to a Dataset field. Text size is in characters: a UTF8 column
    // reports bytes at four per character, so VARCHAR(50) with sqllen 200 gets size 50. A negative
    // scale turns an integer type into Decimal and becomes a positive digit count.
    static Field describe(const XSQLVAR &v, bool utf8)
    {
        Field f;
        f.name = QString::fromUtf8(v.aliasname, v.aliasname_length);
        const int t = v.sqltype & ~1;
        switch (t) {
        case SQL_TEXT:
        case SQL_VARYING:
            f.type = FieldType::String;
            f.size = utf8 ? v.sqllen / 4 : v.sqllen;
            break;
        case SQL_SHORT:
        case SQL_LONG:
            f.type = v.sqlscale < 0 ? FieldType::Decimal : FieldType::Integer;
            break;
        case SQL_INT64:
            f.type = v.sqlscale < 0 ? FieldType::Decimal : FieldType::BigInt;
            break;
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT:
            f.type = FieldType::Double;
            break;
        case SQL_TYPE_DATE:
            f.type = FieldType::Date;
            break;
        case SQL_TYPE_TIME:
            f.type = FieldType::Time;
            break;
        case SQL_TIMESTAMP:
            f.type = FieldType::DateTime;
            break;
        case SQL_BLOB:
            f.type = v.sqlsubtype == 1 ? FieldType::Memo : FieldType::Blob;
            break;
        default:
            f.type = FieldType::String;
        }
        f.scale = v.sqlscale < 0 ? -v.sqlscale : 0;
        return f;
    }

    // Writes a value into an input parameter of the type the server asked for.
    void bindValue(isc_tr_handle *tr, XSQLVAR &v, std::vector<char> &buf, const QVariant &val)
    {
        // The variable's type is replaced by the type this code writes, and the server converts
        // from it. sqlind must already point at storage, as both callers arrange. A null value
        // only sets the indicator to -1.
        const int t = v.sqltype & ~1;
        v.sqltype = static_cast<short>(t | 1);
        if (val.isNull()) {
            *v.sqlind = -1;
            return;
        }
        *v.sqlind = 0;
        // Grows buf only when it is too small, and repoints sqldata every time because assign may
        // move the storage.
        auto need = [&](size_t n) {
            if (buf.size() < n)
                buf.assign(n, 0);
            v.sqldata = buf.data();
        };
        // Returns the value in units of 10^-scale. A Decimal is rescaled, a double goes through
        // Decimal::fromDouble, text that parses as a Decimal is rescaled, and anything else
        // becomes an integer times 10^scale. With scale 2, "12.5" gives 1250 and 3 gives 300.
        auto asUnits = [&](int scale) -> int64_t {
            if (val.metaType() == QMetaType::fromType<Decimal>())
                return val.value<Decimal>().rescaled(scale).units();
            if (val.metaType().id() == QMetaType::Double)
                return Decimal::fromDouble(val.toDouble(), scale).units();
            bool ok = false;
            const Decimal d = Decimal::fromString(val.toString(), &ok);
            if (ok)
                return d.rescaled(scale).units();
            return val.toLongLong() * pow10(scale);
        };
        switch (t) {
        case SQL_TEXT:
        case SQL_VARYING: {
            QByteArray bytes;
            if (val.metaType().id() == QMetaType::QDate)
                bytes = val.toDate().toString("yyyy-MM-dd").toLatin1();
            else if (val.metaType() == QMetaType::fromType<Decimal>())
                bytes = val.value<Decimal>().toString().toLatin1();
            else
                bytes = encode(val.toString());
            // Always sent as VARYING, whatever the column type: a two-byte length, then the bytes.
            // Dates go as yyyy-MM-dd and Decimals as their text; neither passes through the
            // character set.
            need(bytes.size() + 2);
            v.sqltype = SQL_VARYING | 1;
            const short len = static_cast<short>(bytes.size());
            std::memcpy(buf.data(), &len, 2);
            std::memcpy(buf.data() + 2, bytes.constData(), bytes.size());
            v.sqllen = len;
            break;
        }
        case SQL_SHORT:
        case SQL_LONG:
        case SQL_INT64: {
            // Send every integer as INT64 with the column's scale.
            need(8);
            const ISC_INT64 x = asUnits(-v.sqlscale);
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = 8;
            std::memcpy(buf.data(), &x, 8);
            break;
        }
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_D_FLOAT: {
            need(8);
            const double x = values::toDouble(val);
            v.sqltype = SQL_DOUBLE | 1;
            v.sqllen = 8;
            std::memcpy(buf.data(), &x, 8);
            break;
        }
        case SQL_TYPE_DATE:
        case SQL_TIMESTAMP: {
            // A QDate becomes midnight. A QString is read only as dd/MM/yyyy at midnight,
            // replacing the toDateTime reading. A DATE column keeps only the day, while a
            // TIMESTAMP adds the milliseconds times 10 in ISC_TIME units.
            QDateTime dt = val.metaType().id() == QMetaType::QDate ? QDateTime(val.toDate(), QTime(0, 0))
                                                                     : val.toDateTime();
            if (val.metaType().id() == QMetaType::QString)
                dt = QDateTime(QDate::fromString(val.toString(), "dd/MM/yyyy"), QTime(0, 0));
            struct tm tmv {};
            tmv.tm_year = dt.date().year() - 1900;
            tmv.tm_mon = dt.date().month() - 1;
            tmv.tm_mday = dt.date().day();
            if (t == SQL_TYPE_DATE) {
                need(sizeof(ISC_DATE));
                ISC_DATE x;
                api->isc_encode_sql_date(&tmv, &x);
                std::memcpy(buf.data(), &x, sizeof x);
            } else {
                need(sizeof(ISC_TIMESTAMP));
                ISC_TIMESTAMP x;
                api->isc_encode_sql_date(&tmv, &x.timestamp_date);
                x.timestamp_time = static_cast<ISC_TIME>(dt.time().msecsSinceStartOfDay()) * 10;
                std::memcpy(buf.data(), &x, sizeof x);
            }
            break;
        }
        case SQL_BOOLEAN:
            need(1);
            buf[0] = val.toBool() ? 1 : 0;
            break;
        // The blob is created and filled in transaction tr in 32000-byte segments, which fit the
        // unsigned short segment length; only the blob id is bound. Byte arrays are sent as they
        // are, and anything else as encoded text.
        case SQL_BLOB: {
            const QByteArray bytes = val.metaType().id() == QMetaType::QByteArray ? val.toByteArray()
                                                                                  : encode(val.toString());
            ISC_STATUS_ARRAY st;
            isc_blob_handle bh = 0;
            ISC_QUAD id;
            if (api->isc_create_blob2(st, &db, tr, &bh, &id, 0, nullptr))
                raise(*api, st);
            for (qsizetype off = 0; off < bytes.size(); off += 32000) {
                const auto n = static_cast<unsigned short>(std::min<qsizetype>(32000, bytes.size() - off));
                if (api->isc_put_segment(st, &bh, n, bytes.constData() + off))
                    raise(*api, st);
            }
            if (api->isc_close_blob(st, &bh))
                raise(*api, st);
            need(sizeof id);
            std::memcpy(buf.data(), &id, sizeof id);
            break;
        }
        default:
            // TIME parameters also end up here.
            throw AppError(QStringLiteral("Unsupported parameter type %1").arg(t));
        }
    }
};

// A statement prepared on one attachment. db points at that Database's Impl, which must outlive
// the statement because the destructor frees the handle through db's api. nulls holds the
// indicators that sqlind points at, and bufs holds each parameter's data, grown by bindValue.
struct PreparedStatement::Impl {
    Database::Impl *db = nullptr;
    isc_stmt_handle stmt = 0;
    Sqlda in;
    std::vector<std::vector<char>> bufs;
    std::vector<short> nulls;
};

PreparedStatement::PreparedStatement() : d(std::make_unique<Impl>()) {}

PreparedStatement::~PreparedStatement()
{
    if (d->stmt) {
        ISC_STATUS_ARRAY st;
        d->db->api->isc_dsql_free_statement(st, &d->stmt, DSQL_drop);
    }
}

// Runs in whatever write transaction is open at this call, and blob parameters are created in that
// transaction too.
void PreparedStatement::execute(const QVariantList &params)
{
    Api &api = *d->db->api;
    XSQLDA *in = d->in.da();
    // The parameter count must match exactly the sqld described when the statement was prepared.
    if (params.size() != in->sqld)
        throw AppError(QStringLiteral("Statement expects %1 parameters, got %2").arg(in->sqld).arg(params.size()));
    for (int i = 0; i < in->sqld; ++i)
        d->db->bindValue(&d->db->writeTr, in->sqlvar[i], d->bufs[i], params.at(i));
    ISC_STATUS_ARRAY st;
    if (api.isc_dsql_execute(st, &d->db->writeTr, &d->stmt, SQL_DIALECT_V6, in->sqld ? in : nullptr))
        raise(api, st);
}

Database::Database() : d(std::make_unique<Impl>()) {}

// close() runs inside a catch-all so the destructor never lets an exception escape.
Database::~Database()
{
    try {
        close();
    } catch (...) {
    }
}

// Any earlier attachment is closed first. The library is loaded before attaching. A failed load or
// attach throws with params already replaced and no attachment open.
void Database::open(const ConnectionParams &params)
{
    close();
    d->params = params;
    d->api = &requireApi(params.clientLibrary);
    d->attach();
}

void Database::create(const ConnectionParams &params, int pageSize)
{
    close();
    d->params = params;
    d->api = &requireApi(params.clientLibrary);
    // Single quotes in the path, user and password are doubled so they stay inside their literals.
    // An empty character set becomes NONE.
    QString sql = QStringLiteral("CREATE DATABASE '%1' USER '%2' PASSWORD '%3' PAGE_SIZE %4 DEFAULT CHARACTER SET %5")
                      .arg(QString(params.database).replace("'", "''"), QString(params.user).replace("'", "''"),
                           QString(params.password).replace("'", "''"))
                      .arg(pageSize)
                      .arg(params.charset.isEmpty() ? QStringLiteral("NONE") : params.charset);
    const QByteArray bytes = sql.toUtf8();
    ISC_STATUS_ARRAY st;
    isc_tr_handle tr = 0;
    // CREATE DATABASE runs through execute_immediate on a zero database handle with no
    // transaction. When it succeeds, d->db holds an attachment to the new database, so isOpen is
    // then true.
    if (d->api->isc_dsql_execute_immediate(st, &d->db, &tr, 0, bytes.constData(), static_cast<unsigned short>(params.dialect), nullptr))
        raise(*d->api, st);
}

void Database::close() { d->detach(); }

bool Database::isOpen() const { return d->db != 0; }
const ConnectionParams &Database::params() const { return d->params; }

namespace {
// The text of a column as it came in the previous row. Sorted and grouped
// results repeat their codes and names row after row: the repeated value
// shares the previous row's string instead of decoding a new one.
// Dates and timestamps repeat the same way (a day's entries, a
// commitment's date), and building a local QDateTime is costly.
struct LastValue {
    // The bytes as fetched, compared before decoding; value holds what they decoded to.
    std::string raw;
    QVariant value;
    bool set = false;
    // The previous row's value when the bytes are the same.
    const QVariant *same(const char *p, size_t len) const
    {
        return set && raw.size() == len && std::memcmp(raw.data(), p, len) == 0 ? &value : nullptr;
    }
    const QVariant &keep(const char *p, size_t len, QVariant v)
    {
        raw.assign(p, len);
        value = std::move(v);
        set = true;
        return value;
    }
};
}

Dataset Database::query(const QString &sql, const QVariantList &params, const QString &name) const
{
    return run(sql, params, name, nullptr);
}

// Counts rows without decoding any of them. The empty dataset that run returns is discarded.
qint64 Database::scan(const QString &sql) const
{
    qint64 rows = 0;
    run(sql, {}, QString(), &rows);
    return rows;
}

// The SQL is logged before it runs, so a failing statement is logged too. queryAll's parallel
// branch logs its own statements, because it calls Impl::run directly.
Dataset Database::run(const QString &sql, const QVariantList &params, const QString &name, qint64 *countOnly) const
{
    if (m_queryLog)
        m_queryLog->append(sql);
    return d->run(sql, params, name, countOnly);
}

Dataset Database::Impl::run(const QString &sql, const QVariantList &params, const QString &name, qint64 *countOnly)
{
    Impl *const d = this;
    if (d->lost)
        d->attachAgain();
    d->requireOpen();
    Api &api = *d->api;
    isc_tr_handle tr = 0;
    try {
        // Starting the transaction is the first call made on the attachment, so a dropped
        // connection can surface here and is recorded in lost.
        tr = d->startTransaction(true);
    } catch (const FirebirdError &e) {
        d->lost = e.connectionLost();
        throw;
    }
    ISC_STATUS_ARRAY st;
    isc_stmt_handle stmt = 0;
    // Frees the statement and commits the read-only transaction, ignoring their status. It runs on
    // success and on every failure path, so neither handle is left behind.
    auto cleanup = [&] {
        ISC_STATUS_ARRAY s2;
        if (stmt)
            api.isc_dsql_free_statement(s2, &stmt, DSQL_drop);
        if (tr)
            api.isc_commit_transaction(s2, &tr);
    };
    try {
        if (api.isc_dsql_allocate_statement(st, &d->db, &stmt))
            raise(api, st);
        // Room for 32 columns is allocated first. A wider result reports its real count in sqld,
        // and the descriptor is then grown and described again.
        Sqlda out(32);
        const QByteArray text = d->encode(sql);
        if (api.isc_dsql_prepare(st, &tr, &stmt, 0, text.constData(), static_cast<unsigned short>(d->params.dialect), out.da()))
            raise(api, st);
        if (out.da()->sqld > out.da()->sqln) {
            const int n = out.da()->sqld;
            out.resize(n);
            if (api.isc_dsql_describe(st, &stmt, SQL_DIALECT_V6, out.da()))
                raise(api, st);
        }
        // The input descriptor is described only when parameters are passed. Passing 2 values to a
        // statement with 3 markers makes sqld 3 and raises "expects 3 parameters, got 2".
        Sqlda in(std::max<int>(1, static_cast<int>(params.size())));
        std::vector<std::vector<char>> inBufs(params.size());
        std::vector<short> inNulls(params.size());
        if (!params.isEmpty()) {
            if (api.isc_dsql_describe_bind(st, &stmt, SQL_DIALECT_V6, in.da()))
                raise(api, st);
            if (in.da()->sqld != params.size())
                throw AppError(QStringLiteral("Statement expects %1 parameters, got %2").arg(in.da()->sqld).arg(params.size()));
            for (int i = 0; i < in.da()->sqld; ++i) {
                // sqlind is set before bindValue, which writes the null indicator through it.
                in.da()->sqlvar[i].sqlind = &inNulls[i];
                d->bindValue(&tr, in.da()->sqlvar[i], inBufs[i], params.at(i));
            }
        }
        Dataset ds(name.isEmpty() ? QStringLiteral("Query") : name);
        XSQLDA *o = out.da();
        const bool utf8 = isUtf8(d->params.charset);
        for (int i = 0; i < o->sqld; ++i) {
            const Field f = Impl::describe(o->sqlvar[i], utf8);
            ds.addField(f.name, f.type, f.size, f.scale);
        }
        Buffers bufs;
        // Bound after the final describe, since bind points the descriptor at its own buffers.
        bufs.bind(o);
        if (api.isc_dsql_execute(st, &tr, &stmt, SQL_DIALECT_V6, params.isEmpty() ? nullptr : in.da()))
            raise(api, st);
        if (o->sqld > 0) {
            const int n = o->sqld;
            std::vector<LastValue> last(static_cast<size_t>(n));
            // Per statement, so that statements run in parallel share nothing.
            constexpr qsizetype kMaxStamps = 1 << 16;
            QHash<quint64, QVariant> stamps;
            for (;;) {
                const ISC_STATUS r = api.isc_dsql_fetch(st, &stmt, SQL_DIALECT_V6, o);
                // 100 is the fetch result that means no more rows.
                if (r == 100)
                    break;
                if (r != 0)
                    raise(api, st);
                if (countOnly) {
                    ++*countOnly;
                    continue;
                }
                // Sized once and filled in place: a null stays the default
                // QVariant and costs nothing.
                Dataset::Row row(n);
                QVariant *cell = row.data();
                for (int i = 0; i < n; ++i) {
                    const XSQLVAR &v = o->sqlvar[i];
                    if (*v.sqlind < 0) // every column accepts nulls (Buffers::bind)
                        continue;
                    const int t = v.sqltype & ~1;
                    const char *p = v.sqldata;
                    size_t len;
                    // Only text, dates, times and timestamps go through the previous-row cache;
                    // other types are decoded directly for every row.
                    switch (t) {
                    case SQL_TEXT:
                        len = size_t(v.sqllen);
                        break;
                    case SQL_VARYING: {
                        short k;
                        std::memcpy(&k, p, 2);
                        p += 2;
                        len = size_t(k);
                        break;
                    }
                    case SQL_TYPE_DATE:
                    case SQL_TYPE_TIME:
                    case SQL_TIMESTAMP:
                        len = size_t(v.sqllen);
                        break;
                    default:
                        cell[i] = d->readValue(&tr, v);
                        continue;
                    }
                    LastValue &l = last[static_cast<size_t>(i)];
                    // Equal bytes reuse the previous row's QVariant, so a run of one name is
                    // decoded once and its QString is shared.
                    if (const QVariant *same = l.same(p, len)) {
                        cell[i] = *same;
                        continue;
                    }
                    if (t == SQL_TEXT || t == SQL_VARYING) {
                        cell[i] = l.keep(p, len, utf8 ? QString::fromUtf8(p, qsizetype(len)) : cp1252::decode(p, qsizetype(len)));
                    } else if (t == SQL_TIMESTAMP) {
                        // A local QDateTime asks the time zone on every build;
                        // a year has few distinct stamps, so each is built once.
                        quint64 key;
                        // The 8 raw bytes of the timestamp are the key. After 65536 distinct
                        // stamps, new ones are still decoded but no longer stored.
                        std::memcpy(&key, p, sizeof key);
                        if (const auto at = stamps.constFind(key); at != stamps.cend()) {
                            cell[i] = l.keep(p, len, *at);
                        } else {
                            cell[i] = l.keep(p, len, d->readValue(&tr, v));
                            if (stamps.size() < kMaxStamps)
                                stamps.insert(key, cell[i]);
                        }
                    } else {
                        cell[i] = l.keep(p, len, d->readValue(&tr, v));
                    }
                }
                ds.appendRow(std::move(row));
            }
        }
        cleanup();
        return ds;
    } catch (const FirebirdError &e) {
        d->lost = e.connectionLost();
        cleanup();
        throw;
    } catch (...) {
        cleanup();
        throw;
    }
}

// Values below 1 become 1.
void Database::setParallelism(int statements) { m_parallelism = std::max(statements, 1); }

// A value that is not above 0 means the ideal thread count, with a minimum of 1.
int Database::parallelism() const { return m_parallelism > 0 ? m_parallelism : std::max(QThread::idealThreadCount(), 1); }

// Runs every request and returns the datasets in request order, or throws the error of the
// lowest-numbered failing request.
std::vector<Dataset> Database::queryAll(const std::vector<QueryRequest> &requests) const
{
    const int count = static_cast<int>(requests.size());
    const int width = std::min(count, parallelism());
    std::vector<Dataset> out;
    out.reserve(requests.size());
    // With a single request or a parallelism of 1, the requests run in turn through query, which
    // logs each one and stops at the first failure.
    if (width <= 1) {
        for (const QueryRequest &r : requests)
            out.push_back(query(r.sql, r.params, r.name));
        return out;
    }
    if (m_queryLog)
        for (const QueryRequest &r : requests)
            m_queryLog->append(r.sql);
    if (d->lost)
        d->attachAgain();
    d->requireOpen();

    // The other threads' attachments: idle ones from earlier calls first,
    // the rest opened in their own thread, so that attaching (the embedded
    // engine reads the header and metadata) overlaps this thread's first
    // statements.
    std::vector<std::unique_ptr<Impl>> helpers;
    {
        QMutexLocker lock(&d->spareMutex);
        // width - 1 helpers are needed, since the calling thread is the last worker: 5 requests at
        // parallelism 4 use three helpers.
        while (!d->spare.empty() && static_cast<int>(helpers.size()) < width - 1) {
            helpers.push_back(std::move(d->spare.back()));
            d->spare.pop_back();
        }
    }
    // New helpers share api and params but attach later, in their own thread.
    while (static_cast<int>(helpers.size()) < width - 1)
        helpers.push_back(std::make_unique<Impl>(d->api, d->params));

    std::vector<std::optional<Dataset>> results(requests.size());
    std::vector<std::exception_ptr> errors(requests.size());
    std::atomic<int> next{0};
    // The lowest failing index so far; a value of count means no failure.
    std::atomic<int> firstError{count};
    auto work = [&](Impl &conn, bool idle) {
        // next hands out indices in order, each to exactly one worker. Once index 2 fails, a
        // worker that draws 3 or 4 stops while 0 and 1 still run, so every result below the
        // reported error is complete.
        for (int i = next++; i < count; i = next++) {
            // Nothing after a failed statement is returned: leave it unsent.
            if (i > firstError.load())
                return;
            const QueryRequest &r = requests[static_cast<size_t>(i)];
            try {
                try {
                    results[static_cast<size_t>(i)] = conn.run(r.sql, r.params, r.name, nullptr);
                } catch (const FirebirdError &e) {
                    // A pooled attachment cut while it sat idle is nobody's
                    // concern: the statement goes to a fresh one (run attaches
                    // again once lost). Reads only, so running it again is safe.
                    if (!idle || !e.connectionLost())
                        throw;
                    results[static_cast<size_t>(i)] = conn.run(r.sql, r.params, r.name, nullptr);
                }
            } catch (...) {
                errors[static_cast<size_t>(i)] = std::current_exception();
                int seen = firstError.load();
                // Lowers firstError to i only if i is smaller. A failed compare_exchange_weak
                // reloads seen, and the loop tests again.
                while (i < seen && !firstError.compare_exchange_weak(seen, i)) {
                }
            }
            // Only the first statement on a pooled attachment gets the retry.
            idle = false;
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(helpers.size());
    for (const std::unique_ptr<Impl> &h : helpers) {
        Impl *conn = h.get();
        // Without a thread to spare, the statements run on the threads there are.
        try {
            threads.emplace_back([conn, &work] {
                // An attached helper came from the spare pool; a new one attaches here. If it
                // cannot attach, the thread ends before taking any index, so no request is left
                // behind.
                const bool idle = conn->db != 0;
                if (!idle) {
                    try {
                        conn->attach();
                    } catch (...) {
                        return; // no attachment of its own: the others do its share
                    }
                }
                work(*conn, idle);
            });
        } catch (const std::system_error &) {
            // Threads already started keep working. Helpers that never got a thread are handled
            // after the join: new ones are dropped because their db is 0, and pooled ones return
            // to the pool.
            break;
        }
    }
    // This attachment answers as query() does: a cut is told, then attached again.
    work(*d, false);
    for (std::thread &t : threads)
        t.join();

    {
        // A lost attachment is dropped; the next call opens a fresh one.
        QMutexLocker lock(&d->spareMutex);
        // Only attached helpers whose connection held go back to the pool. The rest are destroyed
        // by helpers.clear(), which detaches them.
        for (std::unique_ptr<Impl> &h : helpers)
            if (h->db && !h->lost)
                d->spare.push_back(std::move(h));
    }
    helpers.clear();
    if (firstError.load() < count)
        std::rethrow_exception(errors[static_cast<size_t>(firstError.load())]);
    // With no error, every index ran, so each optional holds a dataset.
    for (std::optional<Dataset> &r : results)
        out.push_back(std::move(*r));
    return out;
}

void Database::beginWrite()
{
    d->requireOpen();
    // Nested calls reuse the open transaction.
    if (!d->writeTr)
        d->writeTr = d->startTransaction(false);
}

void Database::commitWrite()
{
    if (!d->writeTr)
        return;
    ISC_STATUS_ARRAY st;
    // A failed commit raises before writeTr is cleared, so the transaction stays open for
    // rollbackWrite.
    if (d->api->isc_commit_transaction(st, &d->writeTr))
        raise(*d->api, st);
    d->writeTr = 0;
}

void Database::rollbackWrite()
{
    if (!d->writeTr)
        return;
    ISC_STATUS_ARRAY st;
    // The status is ignored, and the handle is cleared whatever the outcome.
    d->api->isc_rollback_transaction(st, &d->writeTr);
    d->writeTr = 0;
}

std::unique_ptr<PreparedStatement> Database::prepareWrite(const QString &sql)
{
    // Opens the write transaction if none is open, and the statement is prepared in it.
    beginWrite();
    Api &api = *d->api;
    std::unique_ptr<PreparedStatement> ps(new PreparedStatement);
    ps->d->db = d.get();
    ISC_STATUS_ARRAY st;
    if (api.isc_dsql_allocate_statement(st, &d->db, &ps->d->stmt))
        raise(api, st);
    const QByteArray text = d->encode(sql);
    if (api.isc_dsql_prepare(st, &d->writeTr, &ps->d->stmt, 0, text.constData(), static_cast<unsigned short>(d->params.dialect), nullptr))
        raise(api, st);
    // Up to 64 parameters are described at once; more grows the descriptor and describes it again.
    // The indicators are pointed at nulls only after that, because resize wipes the variables.
    ps->d->in.resize(64);
    if (api.isc_dsql_describe_bind(st, &ps->d->stmt, SQL_DIALECT_V6, ps->d->in.da()))
        raise(api, st);
    const int n = ps->d->in.da()->sqld;
    if (n > 64) {
        ps->d->in.resize(n);
        if (api.isc_dsql_describe_bind(st, &ps->d->stmt, SQL_DIALECT_V6, ps->d->in.da()))
            raise(api, st);
    }
    ps->d->bufs.resize(n);
    ps->d->nulls.assign(n, 0);
    for (int i = 0; i < n; ++i)
        ps->d->in.da()->sqlvar[i].sqlind = &ps->d->nulls[i];
    return ps;
}

void Database::execute(const QString &sql, const QVariantList &params)
{
    // own is true only when no write transaction was open. In that case this call commits on
    // success and rolls back on failure; inside a caller's transaction, both are left to the
    // caller.
    const bool own = d->writeTr == 0;
    beginWrite();
    try {
        if (params.isEmpty()) {
            Api &api = *d->api;
            ISC_STATUS_ARRAY st;
            const QByteArray text = d->encode(sql);
            if (api.isc_dsql_execute_immediate(st, &d->db, &d->writeTr, 0, text.constData(),
                                               static_cast<unsigned short>(d->params.dialect), nullptr))
                raise(api, st);
        } else {
            // The prepared statement is freed as soon as this line ends.
            prepareWrite(sql)->execute(params);
        }
        if (own)
            commitWrite();
    } catch (...) {
        if (own)
            rollbackWrite();
        throw;
    }
}
