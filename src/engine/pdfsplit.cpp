/*
 * Packs reports into PDF files under a byte limit by rendering each candidate and measuring it.
 * Splitter walks the units once, keeping the open file as chunks in m_current and their rendered
 * bytes in m_last. A unit joins if the whole still fits. Otherwise the open file is flushed and
 * the unit starts a new one, and a unit too big even alone is cut into page ranges by binary
 * search. Page ranges become Document slices held in a deque, so the chunks' pointers into it stay
 * valid.
 */
#include "pdfsplit.h"
#include <deque>

namespace rpt {

namespace {

// The pages [from, to) of a document, numbered as in the whole.
Document slice(const Document &d, int from, int to)
{
    Document s;
    s.title = d.title;
    s.infoTitle = d.infoTitle;
    s.infoAuthor = d.infoAuthor;
    s.pageSize = d.pageSize;
    s.landscape = d.landscape;
    s.printedAt = d.printedAt;
    // The pages are copied by value, so the rewrite below does not touch d.
    s.pages.assign(d.pages.begin() + from, d.pages.begin() + to);
    // Page numbers print as in the whole report.
    for (int p = from; p < to; ++p)
        for (Item &it : s.pages[size_t(p - from)].items)
            if (it.kind == Item::Text && (it.flags & (Item::PageNumber | Item::PageCount | Item::PageNofM))) {
                // The slice has fewer pages than d, so the number is printed from d now and kept
                // as a plain string, which text() returns as is once the flags are cleared; index
                // 2 of a 10-page report still prints 3 and 10.
                it.value = d.text(it, p);
                it.flags &= ~(Item::PageNumber | Item::PageCount | Item::PageNofM);
            }
    s.fonts = d.fonts;
    s.formats = d.formats;
    s.images = d.images;
    s.richTexts = d.richTexts;
    return s;
}

struct Chunk {
    std::vector<const Document *> docs;
    QString title;
};

class Splitter {
public:
    Splitter(qint64 max, const PdfOptions &opt, const std::function<bool()> &stop) : m_max(max), m_opt(opt), m_stop(stop) {}

    std::vector<SplitFile> run(const std::vector<SplitUnit> &units)
    {
        for (const SplitUnit &u : units) {
            if (stopping())
                return {};
            Chunk c{u.docs, u.title};
            if (pages(c) == 0)
                continue;
            std::vector<Chunk> with = m_current;
            with.push_back(c);
            // Each attempt renders the whole candidate file, and only its real size decides
            // whether the unit joins.
            QByteArray b = bytes(with);
            if (b.size() <= m_max) {
                m_current = std::move(with);
                m_last = std::move(b);
                continue;
            }
            flush();
            b = bytes({c});
            if (b.size() <= m_max) {
                m_current = {c};
                m_last = std::move(b);
                continue;
            }
            cut(u);
        }
        if (stopping())
            return {};
        flush();
        return std::move(m_files);
    }

private:
    bool stopping()
    {
        // Once stop has answered true, the answer sticks and stop is no longer called.
        m_stopped = m_stopped || (m_stop && m_stop());
        return m_stopped;
    }

    static int pages(const Chunk &c)
    {
        int n = 0;
        for (const Document *d : c.docs)
            n += d->pageCount();
        return n;
    }

    QByteArray bytes(const std::vector<Chunk> &chunks) const
    {
        std::vector<const Document *> docs;
        QList<Bookmark> marks;
        for (const Chunk &c : chunks) {
            bool marked = false;
            for (const Document *d : c.docs) {
                // The bookmark points at page 0 of the chunk's first document that has pages,
                // indexed in the combined document list.
                if (!marked && d->pageCount() > 0) {
                    marks << Bookmark{c.title, int(docs.size()), 0};
                    marked = true;
                }
                docs.push_back(d);
            }
        }
        return pdfBytes(docs, m_opt, marks);
    }

    void flush()
    {
        if (m_current.empty())
            return;
        int n = 0;
        for (const Chunk &c : m_current)
            n += pages(c);
        // m_last is the rendering of exactly these chunks, measured when they were accepted, so
        // nothing is rendered again here.
        m_files.push_back({m_last, n});
        m_current.clear();
        m_last.clear();
    }

    // The pages [from, to) of the unit's pages taken in order, as slices.
    Chunk pieceOf(const SplitUnit &u, int from, int to, const QString &title)
    {
        Chunk c;
        c.title = title;
        int at = 0;
        for (const Document *d : u.docs) {
            // Maps the unit-wide range onto each document: with documents of 4 and 6 pages and the
            // range [3, 7), the first gives its page 3 and the second its pages 0 to 2.
            const int a = std::max(from, at), b = std::min(to, at + d->pageCount());
            if (a < b) {
                m_slices.push_back(slice(*d, a - at, b - at));
                c.docs.push_back(&m_slices.back());
            }
            at += d->pageCount();
        }
        return c;
    }

    // A report too large for one file: the most pages that fit, again and
    // again; the last piece stays open for the reports after it.
    void cut(const SplitUnit &u)
    {
        int total = 0;
        for (const Document *d : u.docs)
            total += d->pageCount();
        int start = 0;
        while (start < total) {
            if (stopping())
                return;
            const QString title = start == 0 ? u.title : u.title + QStringLiteral(" (continuação)");
            // Largest n with the pages [start, start + n) within the size; at least one page.
            int lo = 1, hi = total - start;
            // When even one page is over the limit, the search is skipped, lo stays 1 and that
            // page becomes a file of its own.
            QByteArray best = bytes({pieceOf(u, start, start + 1, title)});
            if (best.size() <= m_max) {
                while (lo < hi) {
                    // Rounding up keeps mid above lo, so the loop ends: with lo 1 and hi 2, mid is
                    // 2.
                    const int mid = (lo + hi + 1) / 2;
                    QByteArray b = bytes({pieceOf(u, start, start + mid, title)});
                    if (b.size() <= m_max) {
                        lo = mid;
                        best = std::move(b);
                    } else {
                        hi = mid - 1;
                    }
                }
            }
            const Chunk piece = pieceOf(u, start, start + lo, title);
            start += lo;
            m_current = {piece};
            m_last = std::move(best);
            // Every piece but the last is flushed; the last stays open so that the next units may
            // join it.
            if (start < total)
                flush();
        }
    }

    qint64 m_max;
    PdfOptions m_opt;
    std::function<bool()> m_stop;
    bool m_stopped = false;
    std::deque<Document> m_slices; // stable addresses
    std::vector<Chunk> m_current;
    QByteArray m_last;
    std::vector<SplitFile> m_files;
};

}

std::vector<SplitFile> splitBySize(const std::vector<SplitUnit> &units, qint64 maxBytes, const PdfOptions &options,
                                   const std::function<bool()> &stop)
{
    return Splitter(maxBytes, options, stop).run(units);
}

}
