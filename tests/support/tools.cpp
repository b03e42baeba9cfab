/*
 * Helpers that run external programs and wait for them: the program under test with an offscreen
 * platform and a timeout, other tools for their standard output or mere presence, and a builder of
 * plain text documents for printing tests.
 */
#include "tools.h"
#include "fontmap.h"
#include <QProcess>
#include <QRegularExpression>

namespace tools {

Outcome tcecv(const QStringList &args, int timeoutMs)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(TCECV_BINARY, args);
    // On timeout the child is killed and reaped before returning, so no process outlives the call;
    // whatever it printed is dropped.
    if (!p.waitForFinished(timeoutMs)) {
        p.kill(); // our own child only
        p.waitForFinished();
        return {-1, QString(), QStringLiteral("still running")};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QString output(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

bool have(const QString &tool)
{
    QProcess p;
    p.start(tool, {QStringLiteral("-v")});
    // A tool that cannot start fails waitForFinished, so an absent tool gives false.
    return p.waitForFinished(10000) && p.exitStatus() == QProcess::NormalExit;
}

QString pdfInfo(const QString &pdf, const QString &field)
{
    const QString out = output(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf});
    // The field must begin a line and the capture runs to the line's end, e.g. "Pages:          3"
    // gives "3".
    const QRegularExpression rx("(?:^|\\n)" + field + ":\\s*([^\\n]*)");
    return rx.match(out).captured(1).trimmed();
}

rpt::Document textDocument(const QString &name, int pages, QSizeF paper)
{
    rpt::Document d;
    d.title = name;
    d.pageSize = paper;
    d.landscape = paper.width() > paper.height();
    rpt::FontSpec f;
    f.family = rpt::fonts::resolveFamily("Arial");
    f.size = 10;
    d.fontIndex(f);
    // Page i carries one item at (20, 20), 100 by 5, numbered from 1: name "Report" and two pages
    // give "Report 1" and "Report 2".
    for (int i = 0; i < pages; ++i) {
        rpt::Page p;
        rpt::Item it;
        it.x = 20;
        it.y = 20;
        it.w = 100;
        it.h = 5;
        it.value = QStringLiteral("%1 %2").arg(name).arg(i + 1);
        p.items.push_back(it);
        d.pages.push_back(std::move(p));
    }
    return d;
}

}
