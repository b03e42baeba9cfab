/*
 * Builds a model letter presenting the annual accounts to the court. Each letter is a list of Line
 * values that toRtf turns into a small RTF document, which letterHtml reads into a QTextDocument
 * so its HTML can fill a stretching rich-text band under the demonstrative header. opening() and
 * closing() hold the parts both variants share; dmt01 and dmt1a differ only in their body
 * paragraphs and in how many blank lines come before the closing.
 */
#include "dmt01.h"
#include "framework/headers.h"
#include "rtf/rtf.h"
#include <QTextDocument>

namespace {
// A line of the letter: indented or not, an optional bold opening, the text,
// and a text tabbed to the right of the same line.
struct Line {
    bool indent = false;
    QString bold, text, right;
};

QByteArray escape(const QString &s)
{
    QByteArray out;
    for (const QChar c : s) {
        if (c == u'\\' || c == u'{' || c == u'}')
            out += '\\' + QByteArray(1, char(c.unicode()));
        else if (c.unicode() < 128)
            out += char(c.unicode());
        else
            out += "\\u" + QByteArray::number(c.unicode()) + '?';
    }
    return out;
}

// Helvetica 12 pt, one paragraph per line; indented lines start 2 cm in.
QByteArray toRtf(const QList<Line> &lines)
{
    // The font table holds one font, f0; \fs counts half-points, so 24 gives the 12 pt body.
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs24\n";
    for (const Line &l : lines) {
        // \pard\plain resets paragraph and character formatting, so the indent of one line never
        // carries into the next.
        rtf += "\\pard\\plain\\f0\\fs24";
        if (l.indent)
            rtf += "\\fi1134";
        rtf += ' ';
        if (!l.bold.isEmpty())
            rtf += "{\\b " + escape(l.bold) + "}";
        rtf += escape(l.text);
        if (!l.right.isEmpty())
            rtf += "\\tab\\tab\\tab\\tab\\tab\\tab\\tab " + escape(l.right);
        rtf += "\\par\n";
    }
    return rtf + "}";
}

// Default-constructed Lines are all empty, so each becomes an empty paragraph.
QList<Line> blank(int n) { return QList<Line>(n); }
Line text(const char *s, bool indent = false) { return {indent, {}, QString::fromUtf8(s), {}}; }

QList<Line> opening()
{
    // The first line puts the message number on the left and the place and date on the right.
    return QList<Line>{{false, {}, QStringLiteral("Mensagem n.º"), QStringLiteral("Local e Data")},
                       text("A Sua Excelência o Senhor"),
                       text("Conselheiro......................................................................"),
                       text("Presidente do Tribunal de Contas do Estado"),
                       text("Porto Alvarim (CV)")} +
           blank(2) +
           QList<Line>{{false, QStringLiteral("Assunto"), QStringLiteral(": prestação de contas anual de governo"), {}},
                       text("exercício financeiro:", true), text("Município:", true), text("responsável:", true)} +
           blank(1);
}

QList<Line> closing(int blanksBefore)
{
    // The five blank lines after "Atenciosamente" leave room for the signature.
    return blank(blanksBefore) + QList<Line>{text("Atenciosamente", true)} + blank(5) +
           QList<Line>{{true, QStringLiteral("Responsável"), {}, {}},
                       text("(nome, nacionalidade, estado civil, cargo, CPF, RG, endereço", true), text("residencial)")};
}

QString letterHtml(const QByteArray &rtf)
{
    // The HTML from this document is the form the rich-text element takes.
    QTextDocument doc;
    rtf::read(rtf, &doc);
    return doc.toHtml();
}
}

namespace dmt01 {
using namespace reports;

QByteArray Module::letterRtf() const
{
    return toRtf(opening() +
                 QList<Line>{text("Apresento, perante Vossa Excelência, para apreciação e julgamento,", true),
                             text("na forma constitucional, minha prestação de contas de governo, relativa ao exercício de"),
                             text("200X, Município de XXX.")} +
                 blank(1) + QList<Line>{text("Declaro, para todos os efeitos legais, que:", true)} + blank(1) +
                 QList<Line>{text("a) a forma e o conteúdo da prestação de contas encontram-se de", true),
                             text("acordo com o estabelecido na Instrução Normativa TCE-CV n° 09,"), text("de 2 de fevereiro de 2005;")} +
                 blank(1) +
                 QList<Line>{text("b) em face do art. 49 da Lei Complementar n° 101, de 4 de maio de", true),
                             text("2000, uma cópia da prestação de contas está disponível no órgão"),
                             text("responsável pela sua elaboração, e outra foi destinada à Câmara"), text("de Vereadores.")} +
                 closing(3));
}

rpt::Report Module::builtInLayout(int) const
{
    rpt::Report r(QStringLiteral("relatorio"));
    const double w = bodyWidth(r);
    // The header band ends 2 below the last header text, whose bottom addDemonstrativeHeader
    // returns.
    const double y = addDemonstrativeHeader(r.pageHeader, w);
    r.pageHeader.height = y + 2;
    // The frame stands a little outside the texts it holds.
    r.pageHeader.box(QStringLiteral("shpCabecalho"), {-1.5, -0.5, w + 3, y + 1}, 0.75);
    r.detail.height = 20;
    // Inset by 4 on each side and starting 2 down; stretching lets the band grow past its height
    // of 20 to fit the whole letter.
    r.detail.richText(QStringLiteral("ppRichText1"), {4, 2, w - 8, 16}, letterHtml(letterRtf()))
        .setFont(QStringLiteral("Helvetica"), 12)
        .stretching();
    return r;
}

void Module::build(ReportContext &ctx, ReportJob &job)
{
    rpt::Report &r = job.add();
    // The new report gets the demonstrative header with this letter's title and the module's
    // number label.
    setDemonstrativeHeader(r, ctx, QStringLiteral("Modelo de Mensagem de Apresentação de Prestação de Contas"), numberLabel());
}

}

namespace dmt1a {

QByteArray Module::letterRtf() const
{
    return toRtf(opening() +
                 QList<Line>{text("Apresento, perante Vossa Excelência, para apreciação e julgamento,", true),
                             text("na forma constitucional, minha prestação de contas de governo, relativa ao exercício de"),
                             text("200X, Município de XXX, de conformidade com o disposto no art. 24 da Instrução Normativa"),
                             text("TCE-CV nº 009, de 2 de fevereiro de 2005.")} +
                 blank(1) +
                 QList<Line>{text("Declaro, para todos os efeitos legais, que, em razão do que se dispõe o", true),
                             text("art. 49 da Lei Complementar nº 101, de 4 de maio de 2000, uma via da prestação de contas"),
                             text("está disponível no órgão responsável pela sua elaboração, e outra destinada à Câmara de"),
                             text("Vereadores.")} +
                 closing(5));
}

}
