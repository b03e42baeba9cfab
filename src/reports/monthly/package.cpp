/*
 * Builds the monthly or annual package of annex PDFs. It takes the catalogue entries that have a
 * registered report module, builds each into its own file, and gathers them into one combined file
 * with a bookmark per annex; the monthly set opens with the month's consistency-check page.
 * buildSet chooses between two paths. The streamed path writes pages as they are laid out. The
 * held path keeps every laid-out document in memory and serves PDF/A, size splitting, rich text
 * and any streamed attempt that returns nothing. Output is staged and committed together, so a
 * cancelled run puts no file in place. An exception in one annex is recorded on its Part and the
 * run goes on; ctx.tag is switched to each part's tag and restored afterwards.
 */
#include "package.h"
#include "catalogue.h"
#include "errormessages.h"
#include "errors.h"
#include "atomicfile.h"
#include "render.h"
#include "framework/reportmodule.h"
#include "check/conferencia.h"
#include "pdfsplit.h"
#include "fastpdf.h"
#include "layout.h"
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <deque>
#include <exception>
#include <optional>

namespace reports::package {

namespace {

// With no arguments, it gives the monthly title and no author.
rpt::PdfOptions combinedOptions(const QString &title = QStringLiteral("Anexos mensais"), const QString &author = QString())
{
    rpt::PdfOptions o;
    o.title = title;
    o.author = author;
    return o;
}

// Worded as the error handler's box would word it.
QString worded(const std::exception &e)
{
    // An AppError takes its ErrorMessages box text, or its own message when that text is empty.
    // Any other exception gives what() decoded as UTF-8.
    if (const auto *app = dynamic_cast<const AppError *>(&e)) {
        const ErrorMessages::ErrorBox box = ErrorMessages::messageFor(*app);
        return box.text.isEmpty() ? app->message() : box.text;
    }
    return QString::fromUtf8(e.what());
}

}

// True only when no part recorded an error and a combined file was produced; a set in which
// nothing was built has no combined path and so is not ok.
bool Result::ok() const
{
    for (const Part &p : parts)
        if (!p.error.isEmpty())
            return false;
    return !combinedPath.isEmpty();
}

namespace {
// Walks the lists in the order given. It skips entries with no registered module and repeats of
// the same class and tag (key such as "TFrmAnexo_XVI#0"), so the first list's entry wins. For
// annual entries only the file name gains "ANUAL": caption "ANEXO XVI" gives file
// "ANEXO_ANUAL_XVI.pdf", while the caption stays unchanged.
QList<Part> partsOf(const QList<Catalogue::List> &lists)
{
    QList<Part> out;
    QStringList seen;
    for (Catalogue::List list : lists) {
        for (const CatalogueEntry &e : Catalogue::entries(list)) {
            if (e.windowClass.isEmpty() || !Registry::has(e.windowClass))
                continue;
            const QString key = e.windowClass + u'#' + QString::number(e.tag);
            if (seen.contains(key))
                continue;
            seen << key;
            Part p;
            p.id = e.windowClass;
            p.caption = e.anexo;
            p.tag = e.tag;
            // The annual annexes share their captions with the monthly ones.
            p.fileName = fileNameFor(list == Catalogue::List::Anuais ? QString(e.anexo).replace(QStringLiteral("ANEXO "), QStringLiteral("ANEXO ANUAL "))
                                                                     : e.anexo);
            out << p;
        }
    }
    return out;
}
}

QList<Part> monthlyParts() { return partsOf({Catalogue::List::Mensais}); }

QList<Part> annualParts() { return partsOf({Catalogue::List::Anuais, Catalogue::List::Demonstrativos}); }

// The caption is decomposed (NFD) and its combining marks are dropped, so accented letters keep
// their base letter. Any other character that is not an ASCII letter or digit becomes "_". Runs of
// underscores collapse and edge underscores are trimmed. "ANEXO XVI - Conferência" becomes
// "ANEXO_XVI_Conferencia.pdf", and a caption that leaves nothing gives "RELATORIO.pdf".
QString fileNameFor(const QString &caption)
{
    QString s;
    for (QChar c : caption.normalized(QString::NormalizationForm_D)) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        s += (c.isLetterOrNumber() && c.unicode() < 128) ? c : QChar(u'_');
    }
    static const QRegularExpression runs(QStringLiteral("_+"));
    s.replace(runs, QStringLiteral("_"));
    while (s.endsWith(u'_'))
        s.chop(1);
    while (s.startsWith(u'_'))
        s.remove(0, 1);
    return (s.isEmpty() ? QStringLiteral("RELATORIO") : s) + QStringLiteral(".pdf");
}

// Month number and trimmed year field, e.g. "ANEXOS_MENSAIS_<month>_<year>.pdf".
QString combinedFileName(const ReportContext &ctx)
{
    return QStringLiteral("ANEXOS_MENSAIS_%1_%2.pdf").arg(ctx.monthNumber(), ctx.MEXER().trimmed());
}

QString annualCombinedFileName(const ReportContext &ctx)
{
    return QStringLiteral("ANEXOS_ANUAIS_%1.pdf").arg(ctx.MEXER().trimmed());
}

QByteArray combinedPdf(const std::vector<const rpt::Document *> &docs) { return rpt::pdfBytes(docs, combinedOptions()); }

namespace {
// Everything buildSet needs to know about one set, filled in aggregate order by the build entry
// points.
struct SetOf {
    QList<Part> parts;
    QString combinedName, title;
    bool check = false; // the month's consistency check in front
    Options options = {};
    // Each report written as it is laid out. Not for the annual set: its
    // demonstratives print rich text, which only Qt's writer draws, and
    // meeting it late would build the annexes before it twice.
    bool streams = false;
};
Result buildSet(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, SetOf set,
                const std::function<void(int, int)> &progress);
}

// The monthly set, with the check page first and streaming allowed.
Result build(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const Options &options,
             const std::function<void(int, int)> &progress)
{
    return buildSet(ctx, outDir, rtmFolder, {monthlyParts(), combinedFileName(ctx), QStringLiteral("Anexos mensais"), true, options, true}, progress);
}

// Strips a trailing ".pdf" in any case and appends a two-digit number: ("ANEXOS.pdf", 3) gives
// "ANEXOS_03.pdf".
QString partFileName(const QString &combinedName, int number)
{
    QString base = combinedName;
    if (base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    return base + QStringLiteral("_%1.pdf").arg(number, 2, 10, QChar(u'0'));
}

Result build(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const std::function<void(int, int)> &progress)
{
    return buildSet(ctx, outDir, rtmFolder, {monthlyParts(), combinedFileName(ctx), QStringLiteral("Anexos mensais"), true, Options(), true}, progress);
}

Result buildAnnual(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const std::function<void(int, int)> &progress)
{
    return buildAnnual(ctx, outDir, rtmFolder, Options(), progress);
}

// Sets the period to the whole year named by MEXER and throws ConversionError when that text does
// not make valid dates. ctx keeps the new dates after the call returns. The annual set has no
// check page and leaves streams false.
Result buildAnnual(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, const Options &options,
                   const std::function<void(int, int)> &progress)
{
    const QString y = ctx.MEXER().trimmed();
    const QDate ini = QDate::fromString(QStringLiteral("01/01/") + y, QStringLiteral("dd/MM/yyyy"));
    const QDate fim = QDate::fromString(QStringLiteral("31/12/") + y, QStringLiteral("dd/MM/yyyy"));
    if (!ini.isValid() || !fim.isValid())
        throw ConversionError(QStringLiteral("'01/01/%1' is not a valid date").arg(y));
    ctx.dtIni = ini;
    ctx.DtFim = fim;
    return buildSet(ctx, outDir, rtmFolder, {annualParts(), annualCombinedFileName(ctx), QStringLiteral("Anexos anuais"), false, options}, progress);
}

namespace {
// Every output file goes through here, so the target check precedes each staged write.
void stage(StagedFiles &staged, const QString &path, const QByteArray &bytes)
{
    refuseIrregularTarget(path);
    staged.write(path, bytes);
}

// The month's consistency check, whose page opens the combined file.
std::vector<rpt::Document> checkFor(ReportContext &ctx, Result &res)
{
    std::vector<rpt::Document> checkPage;
    try {
        const conferencia::Resultado check = conferencia::conferir(ctx);
        res.checked = true;
        for (const conferencia::Verificacao &v : check.itens)
            if (!v.passou())
                res.divergent << v.titulo;
        checkPage.push_back(conferencia::pagina(ctx, check));
    } catch (const std::exception &e) {
        res.checkError = worded(e);
    }
    return checkPage;
}

// Each report laid out once, its pages written as they are finished into
// its own file and into the combined one together. Nothing when the set
// needs Qt's writer after all (rich text, a character no face has): the
// caller builds it the held way then.
std::optional<Result> buildStreamed(ReportContext &ctx, const QDir &dir, const QString &rtmFolder, const SetOf &set, Result res,
                                    const std::vector<rpt::Document> &checkPage, const std::function<void(int, int)> &progress)
{
    // Latches: once stop returns true, later calls answer true without asking again.
    bool stopRequested = false;
    const std::function<bool()> stopped = [&] {
        stopRequested = stopRequested || (set.options.stop && set.options.stop());
        return stopRequested;
    };
    // The combined file is written while the reports' own files wait in
    // memory one at a time; all are put in place together at the end.
    StagedFiles partFiles, combinedFile;
    // Part files and the combined file are staged separately so the combined one can be discarded
    // alone.
    const int tag = ctx.tag;
    // Restores ctx.tag on every return, including the nullopt fallbacks, so the held build starts
    // from the original tag.
    struct TagBack {
        ReportContext &ctx;
        int tag;
        ~TagBack() { ctx.tag = tag; }
    } tagBack{ctx, tag};
    // Discards both stagings and returns res marked cancelled.
    const auto giveUp = [&] {
        partFiles.discard();
        combinedFile.discard();
        res.cancelled = true;
        return res;
    };
    const QString combinedPath = dir.filePath(set.combinedName);
    refuseIrregularTarget(combinedPath);
    rpt::fastpdf::Stream stream(combinedFile.open(combinedPath), rpt::PdfOptions().creator);
    // The documents as laid out (their pages' items already dropped), for
    // the file's title and author.
    std::deque<rpt::Document> laid;
    // laid is a deque, so appending keeps the addresses stored in inCombined valid.
    std::vector<const rpt::Document *> inCombined;
    QList<rpt::fastpdf::Mark> marks;
    int page = 0;
    // The check page is written first. An unsupported page or a failed write returns nullopt, and
    // the caller then rebuilds the whole set the held way.
    if (!checkPage.empty()) {
        const rpt::Document &check = checkPage.front();
        if (!rpt::fastpdf::supports(check))
            return std::nullopt;
        stream.beginDocument(true);
        for (int p = 0; p < check.pageCount(); ++p)
            if (!stream.page(check, p))
                return std::nullopt;
        if (!stream.endDocument(check))
            return std::nullopt;
        marks << rpt::fastpdf::Mark{QStringLiteral("CONFERÊNCIA"), 0, 0};
        inCombined.push_back(&check);
        page += check.pageCount();
    }
    // Records how many documents were present before the annexes, to tell later whether any annex
    // was added.
    const size_t checkDocs = inCombined.size();
    for (int i = 0; i < res.parts.size(); ++i) {
        Part &part = res.parts[i];
        if (progress)
            progress(i, int(res.parts.size()));
        if (stopped())
            return giveUp();
        try {
            // A fresh module for each part. The template folder is passed only when the module
            // declares templates.
            std::unique_ptr<ReportModule> module = Registry::create(part.id);
            ctx.tag = part.tag;
            ReportJob job(*module, ctx, module->templateFiles().isEmpty() ? QString() : rtmFolder);
            module->build(ctx, job);
            // Rich text is looked for before any of this part's pages are laid out, so the
            // fallback is decided early.
            for (auto &r : job.reports())
                if (rpt::hasRichText(*r))
                    return std::nullopt;
            stream.openCopy();
            std::vector<rpt::Document> docs;
            bool written = true;
            for (auto &r : job.reports()) {
                stream.beginDocument();
                rpt::LayoutOptions lo;
                // Each finished page goes straight to the stream; written latches false after the
                // first failure.
                lo.pageDone = [&](const rpt::Document &doc, int p) { written = written && stream.page(doc, p); };
                docs.push_back(rpt::layout(*r, lo));
                written = written && stream.endDocument(docs.back());
                if (!written)
                    return std::nullopt;
            }
            part.notices = job.notices();
            std::vector<const rpt::Document *> ptrs;
            int pages = 0;
            for (const rpt::Document &d : docs) {
                ptrs.push_back(&d);
                pages += d.pageCount();
            }
            QString title, author;
            rpt::documentInfo(ptrs, rpt::PdfOptions(), title, author);
            // The part's own copy of its pages is finished with the title and author drawn from
            // its documents; empty bytes mean the stream could not produce it.
            const QByteArray bytes = stream.finishCopy(title, author);
            if (bytes.isEmpty())
                return std::nullopt;
            stage(partFiles, dir.filePath(part.fileName), bytes);
            stream.keepCopy();
            part.pages = pages;
            bool marked = false;
            // The bookmark points at the part's first document that has pages, by its index in
            // inCombined.
            for (rpt::Document &d : docs) {
                if (!marked && d.pageCount() > 0) {
                    marks << rpt::fastpdf::Mark{part.caption, int(inCombined.size()), 0};
                    marked = true;
                }
                laid.push_back(std::move(d));
                inCombined.push_back(&laid.back());
            }
            page += pages;
        } catch (const std::exception &e) {
            // A throwing part drops its copy, so it gets no file of its own and only its error is
            // recorded.
            stream.dropCopy();
            part.error = worded(e);
        }
    }
    ctx.tag = tag;
    if (stopped())
        return giveUp();
    // The combined file is kept only when at least one annex was added after the check page;
    // otherwise it is discarded, but the part files are still committed.
    if (inCombined.size() > checkDocs) {
        QString title, author;
        rpt::documentInfo(inCombined, combinedOptions(set.title, ctx.headerEntityName().trimmed()), title, author);
        const bool written = stream.finish(title, marks, author);
        combinedFile.close(); // a refused write (a full disk) is reported here
        // A failed write throws rather than returning nullopt; the stream has already been
        // consumed, so there is nothing to fall back to.
        if (!written)
            throw AppError(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(QFileInfo(combinedPath).absoluteFilePath()));
        if (stopped())
            return giveUp();
        partFiles.commit();
        combinedFile.commit();
        res.combinedPath = combinedPath;
        res.outline = true;
        res.combinedPages = page;
    } else {
        combinedFile.discard();
        partFiles.commit();
    }
    if (progress)
        progress(int(res.parts.size()), int(res.parts.size()));
    return res;
}

Result buildHeld(ReportContext &ctx, const QDir &dir, const QString &rtmFolder, const SetOf &set, Result res,
                 const std::vector<rpt::Document> &checkPage, const std::function<void(int, int)> &progress)
{
    // Asked until it first says stop.
    bool stopRequested = false;
    // Same latch as on the streamed path; it is also handed to the PDF writers so they can stop
    // partway through.
    const std::function<bool()> stopped = [&] {
        stopRequested = stopRequested || (set.options.stop && set.options.stop());
        return stopRequested;
    };
    // Nothing reaches its name before the whole set is built.
    StagedFiles staged;
    // giveUp restores the tag itself, since this path has no guard object.
    const int tag = ctx.tag;
    const auto giveUp = [&] {
        staged.discard();
        ctx.tag = tag;
        res.cancelled = true;
        return res;
    };
    // Each annex's pages, kept for the combined file.
    std::vector<std::vector<rpt::Document>> built(size_t(res.parts.size()));
    // built is indexed like res.parts; a part that throws leaves its slot empty, and the combined
    // file skips it.
    for (int i = 0; i < res.parts.size(); ++i) {
        Part &part = res.parts[i];
        if (progress)
            progress(i, int(res.parts.size()));
        if (stopped())
            return giveUp();
        try {
            std::unique_ptr<ReportModule> module = Registry::create(part.id);
            ctx.tag = part.tag;
            ReportJob job(*module, ctx, module->templateFiles().isEmpty() ? QString() : rtmFolder);
            std::vector<rpt::Document> docs = buildDocuments(*module, ctx, job);
            part.notices = job.notices();
            std::vector<const rpt::Document *> ptrs;
            for (const rpt::Document &d : docs) {
                ptrs.push_back(&d);
                part.pages += d.pageCount();
            }
            rpt::PdfOptions partOptions;
            partOptions.pdfA = set.options.pdfA;
            partOptions.stop = stopped;
            // A single document goes through its own overload, several through the pointer list.
            const QByteArray bytes = docs.size() == 1 ? rpt::pdfBytes(docs.front(), partOptions) : rpt::pdfBytes(ptrs, partOptions);
            if (stopRequested) // while its pages were written
                return giveUp();
            stage(staged, dir.filePath(part.fileName), bytes);
            // Documents move into built only after their file is staged, so a part that throws
            // contributes no pages.
            built[size_t(i)] = std::move(docs);
        } catch (const std::exception &e) {
            part.error = worded(e);
        }
    }
    ctx.tag = tag;
    if (stopped())
        return giveUp();

    // One bookmark per annex, on its first page.
    std::vector<const rpt::Document *> all;
    QList<rpt::Bookmark> marks;
    int page = 0;
    if (!checkPage.empty()) {
        marks << rpt::Bookmark{QStringLiteral("CONFERÊNCIA"), 0, 0};
        all.push_back(&checkPage.front());
        page += checkPage.front().pageCount();
    }
    for (int i = 0; i < res.parts.size(); ++i) {
        if (built[size_t(i)].empty())
            continue;
        bool marked = false;
        for (const rpt::Document &d : built[size_t(i)]) {
            if (!marked && d.pageCount() > 0) {
                marks << rpt::Bookmark{res.parts[i].caption, int(all.size()), 0};
                marked = true;
            }
            all.push_back(&d);
            page += d.pageCount();
        }
    }
    // A combined file is made only if some annex was added after the check page.
    if (all.size() > checkPage.size()) {
        QString combinedPath = dir.filePath(set.combinedName);
        rpt::PdfOptions options = combinedOptions(set.title, ctx.headerEntityName().trimmed());
        options.pdfA = set.options.pdfA;
        options.stop = stopped;
        std::vector<rpt::SplitFile> files;
        // maxMb counts decimal megabytes: 9.5 gives a limit of 9,500,000 bytes.
        if (set.options.maxMb > 0) {
            // The units the file may be cut between: the check's page, then each report.
            std::vector<rpt::SplitUnit> units;
            if (!checkPage.empty())
                units.push_back({{&checkPage.front()}, QStringLiteral("CONFERÊNCIA")});
            for (int i = 0; i < res.parts.size(); ++i) {
                rpt::SplitUnit u{{}, res.parts[i].caption};
                for (const rpt::Document &d : built[size_t(i)])
                    u.docs.push_back(&d);
                if (!u.docs.empty())
                    units.push_back(std::move(u));
            }
            files = rpt::splitBySize(units, qint64(set.options.maxMb * 1e6), options, stopped);
            if (stopRequested)
                return giveUp();
        }
        QList<QPair<QString, int>> parts;
        bool outline = false;
        // When the split yields several files, each is staged under a numbered name, combinedPath
        // points to the first, and parts lists each path with its page count.
        if (files.size() > 1) {
            for (size_t i = 0; i < files.size(); ++i) {
                const QString path = dir.filePath(partFileName(set.combinedName, int(i) + 1));
                stage(staged, path, files[i].bytes);
                parts << qMakePair(path, files[i].pages);
            }
            combinedPath = parts.front().first;
            outline = true;
        } else {
            // One file holds the whole set with its bookmarks; pdfBytes reports through outline
            // whether an outline was written.
            const QByteArray bytes = rpt::pdfBytes(all, options, marks, &outline);
            if (stopRequested)
                return giveUp();
            stage(staged, combinedPath, bytes);
        }
        if (stopped())
            return giveUp();
        staged.commit();
        res.combinedPath = combinedPath;
        res.combinedParts = parts;
        res.outline = outline;
        res.combinedPages = page;
    } else {
        staged.commit();
    }
    if (progress)
        progress(int(res.parts.size()), int(res.parts.size()));
    return res;
}

// Creates outDir, throwing if that fails. The check runs before either path, so both share one
// check page and the same starting res. Streaming is tried only when the set allows it, there is
// no PDF/A and no size limit, and TCECV_QT_PDF is unset; a nullopt from it falls through to
// buildHeld.
Result buildSet(ReportContext &ctx, const QString &outDir, const QString &rtmFolder, SetOf set,
                const std::function<void(int, int)> &progress)
{
    if (!QDir().mkpath(outDir))
        throw AppError(QStringLiteral("Não foi possível criar a pasta \"%1\".").arg(QDir(outDir).absolutePath()));
    const QDir dir(outDir);
    Result res;
    res.parts = set.parts;
    std::vector<rpt::Document> checkPage;
    if (set.check)
        checkPage = checkFor(ctx, res);
    // PDF/A goes through Qt's writer; a file cut by size is measured from the held documents.
    if (set.streams && !set.options.pdfA && set.options.maxMb <= 0 && !qEnvironmentVariableIsSet("TCECV_QT_PDF"))
        if (std::optional<Result> streamed = buildStreamed(ctx, dir, rtmFolder, set, res, checkPage, progress))
            return *streamed;
    return buildHeld(ctx, dir, rtmFolder, set, res, checkPage, progress);
}
}

}
