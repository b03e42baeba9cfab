// XML data packets: files in the platform's shape read with their types and
// change log, accents in each encoding, round trip, and bad files or disks.
#include "datapacket.h"
#include "decimal.h"
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>

using DF = datapacket::Field;
using datapacket::Packet;

namespace {
QString fixture(const QString &name) { return QStringLiteral(TCECV_SOURCE_DIR "/tests/fixtures/datapacket/") + name; }

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A one-field packet around a row's attribute text.
QByteArray povoado(const QByteArray &declaration, const QByteArray &value)
{
    return declaration + "  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"POVOADO\" fieldtype=\"string\" WIDTH=\"256\"/>"
                         "</FIELDS><PARAMS/></METADATA><ROWDATA><ROW POVOADO=\"" +
           value + "\"/></ROWDATA></DATAPACKET>";
}

const QByteArray kPlainDecl = "<?xml version=\"1.0\" standalone=\"yes\"?>";

Packet villages(int rows)
{
    Packet p;
    p.fields = {DF::fixedText("POVOADO", 256), DF::integer("DISTANCIA"), DF::text("ACESSO", 256)};
    p.params = {{"LCID", "1046"}};
    for (int i = 0; i < rows; ++i)
        p.rows.append({QStringLiteral("Povoado nº %1").arg(i + 1), i * 3, QStringLiteral("Estrada vicinal")});
    return p;
}

QStringList filesIn(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System); }
} // namespace

// Every value format of the platform, with the types the fields declare; the
// file we write again is the same, byte for byte.
TEST(DataPacket, PlatformFormatsReadTypedAndRoundTripByteForByte)
{
    const QByteArray bytes = readAll(fixture("formatos.xml"));
    const Packet p = datapacket::parse(bytes);
    ASSERT_EQ(p.fields.size(), 10);
    EXPECT_EQ(p.fields[0], (DF{"CODIGO", "i4", 0, "Autoinc", 0, false, true}));
    EXPECT_EQ(p.fields[3], DF::money("VALOR"));
    EXPECT_TRUE(p.fields[4].required);
    EXPECT_EQ(p.fields[9], DF::make("OBS", "bin.hex", 30, "Text"));
    EXPECT_EQ(p.params, (QList<QPair<QString, QString>>{{"DEFAULT_ORDER", "1"}, {"PRIMARY_KEY", "1"}, {"LCID", "1046"}}));
    ASSERT_EQ(p.rows.size(), 3);

    const datapacket::Row &a = p.rows[0];
    EXPECT_EQ(a[0], QVariant(1));
    EXPECT_EQ(a[1].metaType().id(), QMetaType::Int);
    EXPECT_EQ(a[2], QVariant(QStringLiteral("Auto & Cia")));
    EXPECT_EQ(a[3], QVariant(1250.0));
    EXPECT_EQ(a[4], QVariant(4.5));
    EXPECT_EQ(a[5], QVariant(QDate(1996, 11, 30)));
    EXPECT_EQ(a[6], QVariant(QDateTime(QDate(1988, 4, 12), QTime(0, 0))));
    EXPECT_EQ(a[7], QVariant(QTime(10, 0)));
    EXPECT_EQ(a[8], QVariant(true));
    EXPECT_EQ(a[9], QVariant(QStringLiteral("primeira entrega")));

    const datapacket::Row &b = p.rows[1];
    EXPECT_EQ(b[1], QVariant(-15));
    EXPECT_EQ(b[2], QVariant(QStringLiteral("Frank's    "))); // plain strings keep their blanks
    EXPECT_EQ(b[3], QVariant(2679.85));
    EXPECT_EQ(b[4], QVariant(8.800000000000001));
    EXPECT_FALSE(b[5].isValid()); // absent attribute: no value
    EXPECT_EQ(b[6], QVariant(QDateTime(QDate(1988, 5, 3), QTime(12, 0))));
    EXPECT_EQ(b[8], QVariant(false));
    EXPECT_EQ(p.rows[2][2], QVariant(QStringLiteral("    NYSE")));

    EXPECT_EQ(datapacket::serialize(p), bytes);
}

// A file left with its change log: the deleted row goes, the modified one
// takes its original's place, the inserted one stays where it is.
TEST(DataPacket, ChangeLogIsApplied)
{
    const Packet p = datapacket::readFile(fixture("povoados_changelog.xml"));
    QStringList names;
    QList<int> km;
    for (const auto &r : p.rows) {
        names << r[0].toString();
        km << r[1].toInt();
    }
    EXPECT_EQ(names, (QStringList{"Santa Rita", QString::fromUtf8("São José do Ribamar"), "Lagoa Seca", "Cajazeiras"}));
    EXPECT_EQ(km, (QList<int>{12, 9, 5, 21}));
    EXPECT_EQ(p.rows[1][3], QVariant(QString::fromUtf8("Igreja, escola & poço")));
    // Merged on reading: what we write has no log left.
    EXPECT_EQ(p.params, (QList<QPair<QString, QString>>{{"LCID", "1046"}}));
    EXPECT_FALSE(datapacket::serialize(p).contains("RowState"));

    // Without CHANGE_LOG a modified image pairs with the original before it.
    const QByteArray noLog = kPlainDecl +
                             "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS><FIELD attrname=\"N\" fieldtype=\"i4\"/></FIELDS></METADATA>"
                             "<ROWDATA><ROW N=\"1\"/><ROW RowState=\"1\" N=\"2\"/><ROW RowState=\"8\" N=\"20\"/><ROW RowState=\"4\" N=\"3\"/>"
                             "<ROW RowState=\"2\" N=\"4\"/></ROWDATA></DATAPACKET>";
    QList<int> ns;
    for (const auto &r : datapacket::parse(noLog).rows)
        ns << r[0].toInt();
    EXPECT_EQ(ns, (QList<int>{1, 20, 3}));
}

// Accented text in every form the suite's writers leave it.
TEST(DataPacket, AccentsInEachEncoding)
{
    const QString want = QString::fromUtf8("São José – 13º");
    struct Case {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"numeric references, no declared encoding", povoado(kPlainDecl, "S&#227;o Jos&#233; &#8211; 13&#186;")},
        {"a Windows-1252 byte escaped by number", povoado(kPlainDecl, "S&#227;o Jos&#233; &#150; 13&#186;")},
        {"declared UTF-8", povoado("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>", want.toUtf8())},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + povoado(kPlainDecl, want.toUtf8())},
        {"declared ISO-8859-1", povoado("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", "S\xE3o Jos\xE9 \x96 13\xBA")},
        {"raw Windows-1252 bytes, undeclared", povoado(kPlainDecl, "S\xE3o Jos\xE9 \x96 13\xBA")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Packet p = datapacket::parse(c.bytes);
        ASSERT_EQ(p.rows.size(), 1);
        EXPECT_EQ(p.rows[0][0].toString(), want);
    }
}

// What we write is ASCII with references (the platform's own escapes) and
// reads back to the same values; line breaks typed in a cell survive.
TEST(DataPacket, WrittenPacketReadsBack)
{
    Packet p = villages(2);
    p.rows[0][2] = QString::fromUtf8("Estrada \"velha\" <BR-135>\nbalsa & ponte 😀");
    p.rows[1][1] = QVariant(); // null stays null
    const QByteArray bytes = datapacket::serialize(p);
    for (char c : bytes)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_TRUE(bytes.contains("POVOADO=\"Povoado n&#186; 1\""));
    EXPECT_TRUE(bytes.startsWith("<?xml version=\"1.0\" standalone=\"yes\"?>  <DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
                                 "<FIELD attrname=\"POVOADO\" fieldtype=\"string\" SUBTYPE=\"FixedChar\" WIDTH=\"256\"/>"));
    const Packet back = datapacket::parse(bytes);
    EXPECT_EQ(back.fields, p.fields);
    EXPECT_EQ(back.rows, p.rows);

    // Through a dataset and back, as the window does.
    const Dataset ds = datapacket::toDataset(back);
    EXPECT_EQ(ds.field(1).type, FieldType::Integer);
    EXPECT_EQ(ds.field(0).size, 256);
    EXPECT_EQ(datapacket::fromDataset(ds, p.fields, p.params).rows, p.rows);
}

TEST(DataPacket, EmptyFileAndEmptyRowData)
{
    const Packet blank = datapacket::readFile(fixture("vazio.xml"));
    EXPECT_TRUE(blank.isBlank());
    const Packet none = datapacket::parse(datapacket::serialize(villages(0)));
    EXPECT_EQ(none.fields.size(), 3);
    EXPECT_TRUE(none.rows.isEmpty());
}

// Damaged or foreign text: a message that names the file and why, and the
// file stays as it was.
TEST(DataPacket, BadFilesAreReportedAndKept)
{
    const QByteArray good = datapacket::serialize(villages(2));
    struct Case {
        const char *what;
        QByteArray bytes;
        QString why;
    } cases[] = {
        {"cut short", good.left(good.size() - 30), QStringLiteral("XML danificado")},
        {"not XML", "PK\x03\x04\x14\x00 planilha", QStringLiteral("XML danificado")},
        {"another program's XML", "<?xml version=\"1.0\"?><html><body>oi</body></html>", QStringLiteral("elemento raiz <html>")},
        {"no field definitions", "<DATAPACKET Version=\"2.0\"><ROWDATA/></DATAPACKET>",
         QStringLiteral("sem definição dos campos")},
        {"a row with an undefined field",
         QByteArray(good).replace("DISTANCIA=\"0\"", "DISTANCIA=\"0\" DONO=\"x\""), QStringLiteral("o campo DONO, que não está definido")},
        {"text in a whole-number field", QByteArray(good).replace("DISTANCIA=\"3\"", "DISTANCIA=\"3,5\""),
         QStringLiteral("valor \"3,5\" inválido para o campo DISTANCIA")},
        {"an encoding we do not know", "<?xml version=\"1.0\" encoding=\"EBCDIC-US\"?><DATAPACKET/>",
         QStringLiteral("codificação de caracteres não suportada")},
        {"a field defined twice", QByteArray(good).replace("attrname=\"ACESSO\"", "attrname=\"povoado\""),
         QStringLiteral("aparece duas vezes")},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath("TCECVPOVOADOS.XML");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, c.bytes);
        try {
            datapacket::readFile(path);
            ADD_FAILURE() << "read without complaint";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.message().contains(path)) << e.what();
            EXPECT_TRUE(e.message().contains(c.why)) << e.what();
            EXPECT_TRUE(e.message().contains(QStringLiteral("O arquivo foi mantido como está."))) << e.what();
        }
        EXPECT_EQ(readAll(path), c.bytes);
    }
}

TEST(DataPacket, FieldMismatchNamesMissingExtraAndRetypedFields)
{
    const QList<DF> want = villages(0).fields;
    Packet p = villages(1);
    EXPECT_EQ(datapacket::fieldMismatch(p, want), QString());
    p.fields[0].name = "povoado"; // names compare without regard to case
    EXPECT_EQ(datapacket::fieldMismatch(p, want), QString());
    p.fields.removeAt(2);
    p.fields.append(DF::text("DONO", 40));
    p.fields[1].type = "string";
    EXPECT_EQ(datapacket::fieldMismatch(p, want),
              QStringLiteral("faltam os campos ACESSO; sobram os campos DONO; tipo diferente: DISTANCIA (string em vez de i4)"));
}

// A file marked read-only is not replaced, even by a user who could.
TEST(DataPacket, ReadOnlyFileIsNotReplaced)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TCECVPOVOADOS.XML");
    datapacket::writeFile(path, villages(2));
    const QByteArray before = readAll(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    try {
        datapacket::writeFile(path, villages(5));
        ADD_FAILURE() << "wrote over a read-only file";
    } catch (const AppError &e) {
        EXPECT_TRUE(e.message().contains(path)) << e.what();
        EXPECT_TRUE(e.message().contains(QStringLiteral("somente leitura"))) << e.what();
    }
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"TCECVPOVOADOS.XML"});
}

// A folder mounted read-only (needs mount rights; skipped without them).
TEST(DataPacket, ReadOnlyFolderReportsTheFile)
{
    QTemporaryDir mnt;
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mnt.path()}) != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    const QString path = mnt.filePath("TCECVPOVOADOS.XML");
    datapacket::writeFile(path, villages(2));
    const QByteArray before = readAll(path);
    QProcess::execute("mount", {"-o", "remount,ro", mnt.path()});
    QString message;
    try {
        datapacket::writeFile(path, villages(3));
    } catch (const AppError &e) {
        message = e.message();
    }
    const QByteArray after = readAll(path);
    QProcess::execute("umount", {mnt.path()});
    EXPECT_TRUE(message.contains(path)) << message.toStdString();
    EXPECT_EQ(after, before);
}

// A write that fails half-way (the file-size limit stands in for a full
// disk): the message names the file, the old file is whole, nothing is left
// beside it.
TEST(DataPacket, FailedWriteKeepsTheOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("TCECVPOVOADOS.XML");
    datapacket::writeFile(path, villages(2));
    const QByteArray before = readAll(path);

    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 2048;
    setrlimit(RLIMIT_FSIZE, &small);
    QString message;
    try {
        datapacket::writeFile(path, villages(200));
    } catch (const AppError &e) {
        message = e.message();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_TRUE(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"") + path)) << message.toStdString();
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(filesIn(dir.path()), QStringList{"TCECVPOVOADOS.XML"});
}
