// Stopping the month's package: the build asks between reports and between
// the pieces of a cut file, and a stopped build writes nothing; tcecv package
// stopped by SIGINT leaves its folder as it was.
#include "annexctx.h"
#include "fixturedb.h"
#include "installation.h"
#include "monthly/package.h"
#include "tools.h"
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <signal.h>

namespace {
QStringList listing(const QString &dir) { return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

const QByteArray kOld = "%PDF-1.4\n% o pacote anterior\n";
}

TEST(PackageStop, AskedBetweenReportsAndPiecesAndAStoppedBuildWritesNothing)
{
    ReportContext ctx = annexctx::onFixture(3);
    reports::package::Options options;
    options.maxMb = 0.15; // the combined file is cut, so its pieces are asked about too
    int lastStarted = -1, asked = 0;
    QList<int> startedAtAsk;
    const auto progress = [&](int done, int) { lastStarted = done; };
    options.stop = [&] {
        ++asked;
        startedAtAsk << lastStarted;
        return false;
    };
    QTemporaryDir whole;
    const reports::package::Result all = reports::package::build(ctx, whole.path(), QString(), options, progress);
    ASSERT_TRUE(all.ok());
    ASSERT_GE(all.combinedParts.size(), 2);
    const int n = int(reports::package::monthlyParts().size());
    for (int i = 0; i < n; ++i)
        EXPECT_TRUE(startedAtAsk.contains(i)) << "not asked as report " << i << " starts";
    ASSERT_GT(asked, n + 2) << "not asked while the combined file is cut";
    const int total = asked;

    // Stopped as the fourth report starts, while the file is cut, and at the
    // last question before the files go in place: the old file stays, nothing else.
    QTemporaryDir dir;
    put(dir.filePath("ANEXO_III.pdf"), kOld);
    for (const int stopAt : {4, n + 2, total}) {
        SCOPED_TRACE(stopAt);
        asked = 0;
        options.stop = [&] { return ++asked >= stopAt; };
        const reports::package::Result r = reports::package::build(ctx, dir.path(), QString(), options, progress);
        EXPECT_TRUE(r.cancelled);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.combinedPath.isEmpty());
        EXPECT_EQ(asked, stopAt) << "went on after being told to stop";
        EXPECT_EQ(listing(dir.path()), QStringList{"ANEXO_III.pdf"});
        EXPECT_EQ(read(dir.filePath("ANEXO_III.pdf")), kOld);
        if (stopAt == 4) {
            // The three reports before it were built, the rest not.
            EXPECT_GT(r.parts[2].pages + r.parts[1].pages + r.parts[0].pages, 0);
            for (int i = 3; i < n; ++i)
                EXPECT_EQ(r.parts[i].pages, 0) << i;
        }
    }
}

// As PDF/A the files go through Qt's writer, which asks between pages too:
// the first report asked a second time is stopped within its pages.
TEST(PackageStop, PdfAIsAskedBetweenPagesAndStopsWithinAReport)
{
    ReportContext ctx = annexctx::onFixture(3);
    QTemporaryDir dir;
    put(dir.filePath("ANEXO_III.pdf"), kOld);
    reports::package::Options options;
    options.pdfA = true;
    int lastStarted = -1, startedAtStop = -1;
    QMap<int, int> asks; // per report under way; the first is as it starts
    options.stop = [&] {
        if (++asks[lastStarted] < 2)
            return false;
        startedAtStop = lastStarted;
        return true;
    };
    const reports::package::Result r =
        reports::package::build(ctx, dir.path(), QString(), options, [&](int done, int) { lastStarted = done; });
    EXPECT_TRUE(r.cancelled);
    ASSERT_GE(startedAtStop, 0);
    EXPECT_GE(r.parts[startedAtStop].pages, 2) << "asked twice within a report of one page";
    for (int i = startedAtStop + 1; i < r.parts.size(); ++i)
        EXPECT_EQ(r.parts[i].pages, 0) << i;
    EXPECT_EQ(listing(dir.path()), QStringList{"ANEXO_III.pdf"});
    EXPECT_EQ(read(dir.filePath("ANEXO_III.pdf")), kOld);
}

TEST(PackageStop, SigintMidPackageLeavesTheFolderAsItWas)
{
    TestInstallation inst(QString::number(fixturedb::kYear));
    ASSERT_TRUE(QFile::copy(fixturedb::path(), inst.databasePath()));
    QTemporaryDir out;
    put(out.filePath("ANEXO_III.pdf"), kOld); // replaced only by a finished package (--force)
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TCECV_BINARY, {"package", "--ini", inst.iniPath(), "--month", "03", "--out", out.path(), "--force"});
    ASSERT_TRUE(p.waitForStarted());
    // "[5/n]": four reports are behind it, their files written beside their names.
    QByteArray err;
    QElapsedTimer t;
    t.start();
    while (!err.contains("[5/") && p.state() == QProcess::Running && t.elapsed() < 120000) {
        p.waitForReadyRead(100);
        err += p.readAllStandardError();
    }
    ASSERT_EQ(p.state(), QProcess::Running) << err.toStdString();
    const QStringList during = listing(out.path());
    ::kill(pid_t(p.processId()), SIGINT); // our own child
    const bool ended = p.waitForFinished(10000);
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(p.exitCode(), 130);
    EXPECT_GT(during.filter(QRegularExpression("\\.pdf\\.\\w{6}$")).size(), 0) << during.join(' ').toStdString();
    EXPECT_EQ(listing(out.path()), QStringList{"ANEXO_III.pdf"});
    EXPECT_EQ(read(out.filePath("ANEXO_III.pdf")), kOld);
}
