// Time and peak memory of the bank reports (Demonstrativos II to IV, Anexos
// XVIII/XVII and XIX), build and render to PDF, on a demo database.
//   bank_bench [FDB path | small|medium|large] [month]
// With a size, the database is generated first in a temporary folder.
#include "db/generator/demodb.h"
#include "demonstratives/dmt04.h"
#include "errors.h"
#include "firebird.h"
#include "framework/reportmodule.h"
#include "render.h"
#include "rtf/defaultmodel.h"
#include "session.h"
#include "signatories.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Peak resident memory since the last reset, in MB.
double peakMb()
{
    QFile f("/proc/self/status");
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}
void resetPeak()
{
    QFile f("/proc/self/clear_refs");
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen"); // no window is shown
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString arg = args.value(0, "large");
    const int month = args.value(1, "12").toInt();
    QTemporaryDir tmp;
    ConnectionParams c;
    c.user = "SYSDBA";
    if (!QFileInfo::exists(arg)) {
        DemoOptions o;
        o.size = arg;
        o.overwrite = true;
        c.database = QDir(tmp.path()).filePath("VAXO2017.FDB");
        QElapsedTimer t;
        t.start();
        std::printf("generating %s database...\n", qPrintable(arg));
        std::fflush(stdout);
        try {
            createDemoDatabase(c.database, o, c);
        } catch (const AppError &e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        std::printf("generated in %.1f s\n", t.elapsed() / 1000.0);
    } else {
        c.database = arg;
    }
    Database db;
    db.open(c);
    ReportContext ctx;
    ctx.db = &db;
    ctx.ANO = "2017";
    Session::setMonth(ctx, month, ctx.ANO);
    Session::openSettings(ctx);
    reopenCdsCargos(ctx);
    installDefaultModel(tmp.path());
    std::printf("ORDCAI rows: %d, month %02d\n", db.query("SELECT COUNT(*) FROM ORDCAI").value(0, 0).toInt(), month);
    std::printf("%-16s %10s %10s %7s %12s\n", "report", "build ms", "render ms", "pages", "peak MB");

    const char *ids[] = {"TFDMT02", "TFDMT03", "TFDMT04", "TFrmAnexo_XVIII", "TFrmAnexo_XIX"};
    for (const char *id : ids) {
        for (const char *tipo : {"1", "2"}) {
            if (QString(id) != "TFrmAnexo_XIX" && QString(tipo) == "2")
                continue;
            ctx.options["TipoImpressao"] = tipo;
            auto m = reports::Registry::create(id);
            if (auto *d = dynamic_cast<dmt04::Module *>(m.get()))
                d->tdFolder = tmp.path();
            const double before = peakMb();
            resetPeak();
            QElapsedTimer t;
            t.start();
            reports::ReportJob job(*m, ctx, QString());
            std::vector<rpt::Document> docs = reports::buildDocuments(*m, ctx, job);
            const double build = t.nsecsElapsed() / 1e6;
            t.restart();
            int pages = 0;
            qint64 bytes = 0;
            for (const rpt::Document &d : docs) {
                bytes += rpt::pdfBytes(d).size();
                pages += d.pageCount();
            }
            const double render = t.nsecsElapsed() / 1e6;
            QString name = id;
            if (name == "TFrmAnexo_XIX")
                name += QString(" (%1)").arg(tipo);
            std::printf("%-16s %10.1f %10.1f %7d %12.1f   (pdf %.0f kB, before %.1f MB)\n", qPrintable(name), build, render, pages,
                        peakMb(), bytes / 1024.0, before);
            std::fflush(stdout);
        }
    }
    return 0;
}
