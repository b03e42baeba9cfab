// "tcecv render": a report built as its window builds it, to PDF, headless.
#include "fixturedb.h"
#include "installation.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include "tools.h"
#include <gtest/gtest.h>
#include <signal.h>

namespace {
using tools::Outcome;
using tools::tcecv;
}

TEST(RenderCommand, WrongArgumentsAndUnknownReports)
{
    // With no options the render verb exits 2, the usage-error code these tests expect from every
    // rejected command line, and prints its usage line on standard error.
    const Outcome noArgs = tcecv({"render"});
    EXPECT_EQ(noArgs.code, 2);
    EXPECT_TRUE(noArgs.err.contains("uso: tcecv render")) << noArgs.err.toStdString();
    // Month 13 is outside 1 to 12 and is refused with the same code 2, checked before any report
    // is built.
    const Outcome badMonth = tcecv({"render", "--report", "TFrmAnexo_III", "--month", "13", "--pdf", "/tmp/x.pdf"});
    EXPECT_EQ(badMonth.code, 2);
    // An unrecognised report name is also code 2, and the message must echo the name given so a
    // mistyped report can be spotted.
    const Outcome unknown = tcecv({"render", "--report", "TFrmNada", "--month", "03", "--pdf", "/tmp/x.pdf"});
    EXPECT_EQ(unknown.code, 2);
    EXPECT_TRUE(unknown.err.contains(QString::fromUtf8("Relatório desconhecido: TFrmNada"))) << unknown.err.toStdString();
}

TEST(RenderCommand, WritesThePdfAndPrintsThePageCount)
{
    // QProcess::execute returns a negative value when the program cannot be started, so a machine
    // without pdftotext skips instead of failing.
    if (QProcess::execute("pdftotext", {"-v"}) < 0)
        GTEST_SKIP() << "pdftotext missing";
    // A throwaway installation for the fixture's year, with the fixture database copied to the
    // path its ini points at.
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    const QString pdf = out.filePath("anexo3.pdf");
    const Outcome r = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf", pdf});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    bool ok = false;
    // On success the command's only standard output is the page count, e.g. "2\n"; trimming and
    // toInt must both succeed and give at least one page.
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
    // pdftotext ends each page with a form feed, so the number of 0x0c characters must equal the
    // page count the command printed.
    EXPECT_EQ(t.count(QChar(0x0c)), pages);

    // A folder that cannot be written: a message, a non-zero exit, no file.
    const Outcome bad = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf",
                           "/nonexistent-folder/x.pdf"});
    // An unwritable target must fail with a non-zero exit and a message, and leave no partial file
    // behind.
    EXPECT_NE(bad.code, 0);
    EXPECT_FALSE(bad.err.isEmpty());
    EXPECT_FALSE(QFile::exists("/nonexistent-folder/x.pdf"));
}

// Output targets that must never become PDFs: a device, a pipe, the database,
// a file that is not a PDF (unless --force); render, check and package alike.
TEST(RenderCommand, RefusesTargetsThatAreNotPdfFiles)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    // Gives the owner read and write on the copy, so refusing to write over it can only come from
    // the database check and not from file permissions.
    QFile::setPermissions(inst.databasePath(), QFile::ReadOwner | QFile::WriteOwner);
    QTemporaryDir out;
    const QString fifo = out.filePath("pipe");
    // mkfifo creates a named pipe, a target that exists but is not a regular file, like /dev/null.
    ASSERT_EQ(QProcess::execute("mkfifo", {fifo}), 0);
    const QString notes = out.filePath("notes.txt");
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    QFile db(inst.databasePath());
    const QStringList render{"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf"};
    const QStringList check{"check", "--ini", inst.iniPath(), "--month", "03", "--pdf"};
    struct Case {
        QStringList args;
        QString target;
        QString says;
    };
    // Each case is a command prefix ending in --pdf, the target appended to it, and text its error
    // must contain; every case must exit 2.
    const Case cases[] = {
        {render, "/dev/null", QString::fromUtf8("não é um arquivo comum")},
        {render, fifo, QString::fromUtf8("não é um arquivo comum")},
        {render, inst.databasePath(), QString::fromUtf8("é a base de dados")},
        {check, inst.databasePath(), QString::fromUtf8("é a base de dados")},
        {render, notes, QString::fromUtf8("não é um PDF; use --force")},
        {check, notes, QString::fromUtf8("não é um PDF; use --force")},
    };
    for (const Case &c : cases) {
        const Outcome r = tcecv(c.args + QStringList{c.target});
        EXPECT_EQ(r.code, 2) << c.target.toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // --force replaces a file that is not a PDF, never the database.
    const Outcome forcedDb = tcecv(render + QStringList{inst.databasePath(), "--force"});
    // --force does not lift the database refusal: the run still exits 2 and the database's first
    // bytes are not the PDF header.
    EXPECT_EQ(forcedDb.code, 2);
    ASSERT_TRUE(db.open(QIODevice::ReadOnly));
    EXPECT_FALSE(db.read(5).startsWith("%PDF-"));
    db.close();
    // The refused attempts above left the text file exactly as it was written.
    QFile n(notes);
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    EXPECT_EQ(n.readAll(), QByteArray("keep me\n"));
    n.close();
    // With --force the non-PDF file is overwritten and now begins with the PDF header, so the
    // plain render after it needs no --force.
    const Outcome forced = tcecv(render + QStringList{notes, "--force"});
    EXPECT_EQ(forced.code, 0) << forced.err.toStdString();
    ASSERT_TRUE(n.open(QIODevice::ReadOnly));
    EXPECT_TRUE(n.read(5).startsWith("%PDF-"));
    n.close();
    // An existing PDF is simply replaced.
    EXPECT_EQ(tcecv(render + QStringList{notes}).code, 0);

    // package: one file of the package that is not a PDF stops it before any is written.
    const QString pkg = out.filePath("pkg");
    // The package folder holds one non-PDF file named like a package member; the run must exit 2,
    // name that file, and leave the folder holding only that one file, so no other member was
    // written first.
    ASSERT_TRUE(QDir().mkpath(pkg));
    {
        QFile f(pkg + "/ANEXO_III.pdf");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a pdf");
    }
    const Outcome p = tcecv({"package", "--ini", inst.iniPath(), "--month", "03", "--out", pkg});
    EXPECT_EQ(p.code, 2);
    EXPECT_TRUE(p.err.contains("ANEXO_III.pdf")) << p.err.toStdString();
    EXPECT_EQ(QDir(pkg).entryList(QDir::Files).size(), 1);
}

// An installation's configuration is never replaced without --force, and
// nothing else is created beside it.
TEST(DemoCommand, KeepsAnExistingConfiguration)
{
    QTemporaryDir dir;
    // An existing configuration whose content must survive byte for byte.
    const QByteArray ini = "[VAXO]\nAno=2025\nServidor=dbserver\nSenha_Base_Dados=segredo\n";
    {
        QFile f(dir.filePath("VAXO.INI"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(ini);
    }
    // demo into a folder that already holds the ini, without --force, must fail and point the user
    // at --force.
    const Outcome r = tcecv({"demo", dir.path(), "--size", "small", "--year", "2025"});
    EXPECT_NE(r.code, 0);
    EXPECT_TRUE(r.err.contains("--force")) << r.err.toStdString();
    QFile f(dir.filePath("VAXO.INI"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), ini);
    // Nothing was created beside the ini: the folder lists only that file.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"VAXO.INI"});
}

// A mistyped verb is a usage error at once, never the desktop waiting with
// the database open.
TEST(CommandLine, MistypedVerbsAreUsageErrors)
{
    // Misspelled or wrongly cased verbs, placed first or after options, must each be rejected as
    // an unknown command with exit code 2 and a message mentioning the desktop program.
    const QStringList typed[] = {
        {"rendr", "--ini", "/nonexistent/VAXO.INI", "--report", "TFrmAnexo_III", "--month", "03", "--pdf", "x.pdf"},
        {"--ini", "/nonexistent/VAXO.INI", "pakage", "--month", "03"},
        {"lst"},
        {"Render", "--month", "03"},
    };
    for (const QStringList &args : typed) {
        const Outcome r = tcecv(args, 20000);
        EXPECT_EQ(r.code, 2) << args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("Comando desconhecido:")) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains("the desktop program")) << r.err.toStdString();
    }
}

// Each wrong argument is named in the message, before anything is built.
TEST(CommandLine, MessagesNameTheWrongValue)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    const QString pdf = out.filePath("x.pdf");
    const QString ini = inst.iniPath();
    struct Case {
        QStringList args;
        QString says;
    };
    // Misspelled options for each verb, a month with trailing letters, a month out of range, and
    // an option the named report does not accept; the last message goes on to list the accepted
    // options after "(opções: ".
    const Case cases[] = {
        {{"render", "--ini", ini, "--report", "TFrmAnexo_III", "--month", "03", "--pdf", pdf, "--entitiy", "1"},
         QString::fromUtf8("Opção desconhecida: --entitiy")},
        {{"package", "--ini", ini, "--month", "03", "--out", out.path(), "--bogus"}, QString::fromUtf8("Opção desconhecida: --bogus")},
        {{"check", "--ini", ini, "--month", "03", "--pfd", pdf}, QString::fromUtf8("Opção desconhecida: --pfd")},
        {{"demo", out.filePath("d"), "--sise", "small"}, QString::fromUtf8("Opção desconhecida: --sise")},
        {{"render", "--ini", ini, "--report", "TFrmAnexo_III", "--month", "3x", "--pdf", pdf}, QString::fromUtf8("Mês inválido: \"3x\"")},
        {{"check", "--ini", ini, "--month", "13"}, QString::fromUtf8("Mês inválido: \"13\"")},
        {{"render", "--ini", ini, "--report", "TFrmAnexo_XV", "--month", "03", "--pdf", pdf, "--option", "ChkOrc=1"},
         QString::fromUtf8("Opção desconhecida para TFrmAnexo_XV: ChkOrc (opções: ")},
    };
    for (const Case &c : cases) {
        const Outcome r = tcecv(c.args);
        EXPECT_EQ(r.code, 2) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.says)) << r.err.toStdString();
    }
    // Every case fails while its arguments are checked, so neither the PDF nor the demo folder
    // exists afterwards.
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_FALSE(QFile::exists(out.filePath("d")));
}

// A full disk is told as such and leaves no file behind (needs a small tmpfs).
TEST(RenderCommand, FullDiskIsToldAsSuch)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir mnt;
    // A 16 KiB tmpfs is the full disk here; mounting needs privileges, so the test skips where
    // mount fails.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=16k", "tmpfs", mnt.path()}) != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here";
    const Outcome r = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf",
                             mnt.filePath("x.pdf")});
    // Hidden files are listed too, so a leftover temporary file would be caught.
    const QStringList left = QDir(mnt.path()).entryList(QDir::Files | QDir::Hidden);
    // Unmounts before the checks, so the mount does not outlive the test whatever they find.
    QProcess::execute("umount", {mnt.path()});
    // A full disk is a run-time failure, code 1, not the code 2 of argument errors, and its
    // message must name the cause rather than a generic unknown error.
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains("disco cheio")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Unknown error"));
    EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
}

TEST(RenderCommand, ForeignTemplateFilePrintsTheBuiltInLayoutAndIsNamedOnStandardError)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    // An RTM file in the installation's RTM folder under the report's template name, holding
    // content the program rejects as not its layout format.
    ASSERT_TRUE(QDir().mkpath(inst.root() + "RTM"));
    const QString rtm = inst.root() + "RTM/MANEXO_III.RTM";
    const QByteArray junk("object ppReport1: TppReport\n  Left = 0\nend\n");
    {
        QFile f(rtm);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    QTemporaryDir out;
    const QString pdf = out.filePath("anexo3.pdf");
    const Outcome r = tcecv({"render", "--ini", inst.iniPath(), "--report", "TFrmAnexo_III", "--month", "03", "--pdf", pdf});
    // The run still succeeds with the built-in layout; the warning appears exactly once on
    // standard error and names the file.
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(r.err.count(QString::fromUtf8("não está no formato de layout deste programa")), 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("MANEXO_III.RTM")) << r.err.toStdString();
    QFile f(rtm);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The foreign template is only read, never rewritten.
    EXPECT_EQ(f.readAll(), junk);
}

TEST(CommandLine, SigintAndSigtermStopARunAndRemoveItsPartialOutput)
{
    // The database client installs handlers of its own; ours must win.
    const struct {
        int sig;
        int code;
    } cases[] = {{SIGTERM, 143}, {SIGINT, 130}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.sig);
        QTemporaryDir dir;
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The offscreen platform lets the child start without a display.
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.start(TCECV_BINARY, {"demo", dir.path(), "--size", "medium", "--year", "2025"});
        ASSERT_TRUE(p.waitForStarted());
        // Wait for the first progress figure: the engine is loaded and the build running.
        QByteArray err;
        QElapsedTimer t;
        t.start();
        // Reads standard error in 100 ms slices until a '%' appears, the child exits or 60 seconds
        // pass; the signal goes out only after that, so it lands during the build.
        while (!err.contains('%') && p.state() == QProcess::Running && t.elapsed() < 60000) {
            p.waitForReadyRead(100);
            err += p.readAllStandardError();
        }
        // If the child ended before any progress figure there is nothing to interrupt, and the
        // case fails here.
        ASSERT_EQ(p.state(), QProcess::Running) << err.toStdString();
        ::kill(pid_t(p.processId()), c.sig); // our own child
        t.restart();
        const bool ended = p.waitForFinished(5000);
        // A child that ignores the signal is killed so it is not left running, and the case then
        // fails on ended.
        if (!ended) {
            p.kill();
            p.waitForFinished();
        }
        EXPECT_TRUE(ended);
        // The timer was restarted at the signal, so this bounds the shutdown itself to under five
        // seconds.
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), c.code);
        // The partly built database is removed on interruption.
        EXPECT_FALSE(QFile::exists(dir.filePath("ARQ2025/VAXO2025.FDB")));
    }
}
