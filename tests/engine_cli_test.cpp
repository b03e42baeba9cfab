// "tcecv render": a report built as its window builds it, to PDF, headless.
#include "fixturedb.h"
#include "installation.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct Outcome {
    int code = -1;
    QString out, err;
};

Outcome tcecv(const QStringList &args)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TCECV_BINARY, args);
    p.waitForFinished(120000);
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}
}

TEST(RenderCommand, WrongArgumentsAndUnknownReports)
{
    const Outcome noArgs = tcecv({"render"});
    EXPECT_EQ(noArgs.code, 2);
    EXPECT_TRUE(noArgs.err.contains("uso: tcecv render")) << noArgs.err.toStdString();
    const Outcome badMonth = tcecv({"render", "--report", "TFrmAnexo_III", "--month", "13", "--pdf", "/tmp/x.pdf"});
    EXPECT_EQ(badMonth.code, 2);
    const Outcome unknown = tcecv({"render", "--report", "TFrmNada", "--month", "03", "--pdf", "/tmp/x.pdf"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QString::fromUtf8("Relatório desconhecido: TFrmNada"))) << unknown.err.toStdString();
}

TEST(RenderCommand, WritesThePdfAndPrintsThePageCount)
{
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext missing";
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    const QString pdf = out.filePath("anexo3.pdf");
    const Outcome r = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    bool ok = false;
    const int pages = r.out.trimmed().toInt(&ok);
    EXPECT_TRUE(ok && pages >= 1) << r.out.toStdString();
    QProcess text;
    text.start("pdftotext", {pdf, "-"});
    ASSERT_TRUE(text.waitForFinished());
    const QString t = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(t.contains("ANEXO III"));
    EXPECT_TRUE(t.contains(QString::fromUtf8("BALANCETE ORÇAMENTÁRIO DAS RECEITAS - MARçO DE %1").arg(fixturedb::kYear)))
        << t.left(400).toStdString();
    EXPECT_TRUE(t.contains("Quendaro S/C Ltda. Software"));
    EXPECT_EQ(t.count(QChar(0x0c)), pages);

    // A folder that cannot be written: a message, a non-zero exit, no file.
    const Outcome bad = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf",
                           "/nonexistent-folder/x.pdf"});
    EXPECT_NE(bad.code, 0);
    EXPECT_FALSE(bad.err.isEmpty());
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/x.pdf"));
}
