/*
 * Builds Anexo XII, the accumulated financial trial balance. Two fixed line lists, receipts and
 * expenditure, each pair a LIKE filter on the journal's account code balco with a code and a
 * title, and are priced from the journal CONDIA and printed side by side. calcular gets each
 * line's debit and credit sums, either from one JournalSums read or from one statement per line.
 * It turns them into an amount and a column with valorDaConta and keeps or drops the line in
 * incluirConta. It then fills the extra-budget headings with extraTotal and sums Valor3 for the
 * totals. build adds the fund-link captions and the formatted totals to the report from
 * builtInLayout.
 */
#include "anexo_xii.h"
#include "framework/columntable.h"
#include "displayformat.h"
#include "errors.h"
#include "firebird.h"
#include "framework/headers.h"
#include "numutil.h"
#include <functional>

namespace anexo_xii {

namespace {
const QString kAmountMask = QStringLiteral("#,0.00;-#,0.00");
// The side totals' mask as the layout has always had it (same output as "#,0.00;-#,0.00").
const QString kTotalMask = QStringLiteral("#,0.00;-#0,0.00");
// The three amount fields, in the order newSide creates them; builtInLayout makes one column of
// each on both sides.
const char *const kValores[] = {"Valor1", "Valor2", "Valor3"};

// The suite also runs its sum query for a few caption-only lines with an
// empty account code ("(Contrapartida)", "Exatores"...). They can only be
// zero, and the zero rule drops them, while "balco like ''" reads the whole
// journal: they are left out.
std::vector<Linha> receita()
{
    // Each filter goes between the quotes of one "balco like" condition, so several patterns are
    // joined by "' or balco like '". The code's length, not the filter, picks the amount column,
    // so "22197", with five characters, prints in Valor2 like the other sub-lines.
    std::vector<Linha> l = {
        {"221%", "22", "ORÇAMENTÁRIO"},
        {"2211%", "2211", " Receitas Correntes"},
        {"221101", "221101", "  Receita Tributária"},
        {"221102", "221102", "  Receita de Contribuições"},
        {"221103", "221103", "  Receita Patrimonial"},
        {"221104", "221104", "  Receita Agropecuária"},
        {"221105", "221105", "  Receita Industrial"},
        {"221106", "221106", "  Receita de Serviços"},
        {"221107", "221107", "  Transferências Correntes"},
        {"221109", "221109", "  Outras Receitas Correntes"},
        {"2212%", "2212", " Receita de Capital"},
        {"2213%", "2213", " Transf. Financ Recebidas"},
        {"2214%", "2214", " Transf. Contr. Patronal"},
        {"2219%", "2219", " Deduções da Receita Bruta"},
        {"2217%", "22197", " Receita Correntes(INTRA-ORÇ)"},
        {"2218%", "22198", " Receita de Capital(INTRA-ORÇ)"},
        {"241%' or balco like '242%' or ((balco like '243%' or balco like '233%') and (credi is null or credi=0)) or balco "
         "like '244%' or balco like '234%",
         "24", "EXTRA-ORÇAMENTÁRIA"},
        {"241%", "241", " Restos a Pagar"},
        {"242%", "242", " Empenhos a Pagar"},
        {"243%' or balco like '233%", "243", " Depósitos"},
        {"244%' or balco like '234%", "244", " Outras Operações"},
        {"25%", "25", "SALDO DO EXERCICIO ANTERIOR"},
        {"251%", "251", " Disponível"},
        {"251101", "251101", "  Caixa"},
        {"251102' or balco like '251103' or balco like '251104", "251102", "  Bancos e Correspondentes"},
        {"251105", "251105", "  Vinculado do C/C Bancárias"},
    };
    return l;
}

std::vector<Linha> despesa()
{
    std::vector<Linha> l = {{"211%", "21", "ORÇAMENTÁRIO"}};
    const char *const funcoes[] = {" Legislativa",        " Judiciária",        " Essencial à Justiça",   " Administração",
                                   " Defesa Nacional",    " Segurança Pública", " Relações Exteriores",   " Assistência Social",
                                   " Previdência Social", " Saúde",             " Trabalho",              " Educação",
                                   " Cultura",            " Direitos da Cidadania", " Urbanismo",         " Habitação",
                                   " Saneamento",         " Gestão Ambiental",  " Ciência e Tecnologia",  " Agricultura",
                                   " Organização Agrária", " Indústria",        " Comércio e Serviços",   " Comunicações",
                                   " Energia",            " Transporte",        " Desporto e Lazer",      " Encargos Especiais"};
    // Adds the 28 function lines in the order of funcoes; each filter equals its code, so it
    // matches that one account.
    for (int i = 0; i < 28; ++i) {
        // Example: i 0 gives "211101", and i 27 gives "211128".
        const QString code = QStringLiteral("2111%1").arg(i + 1, 2, 10, QChar(u'0'));
        l.push_back({code, code, QString::fromUtf8(funcoes[i])});
    }
    // The lines after the functions; those whose codes start with 23 are kept by incluirConta even
    // when zero.
    const std::vector<Linha> rest = {
        {"2113%", "2113", "Transf. Financ. Concedidas"},
        {"2114%", "2112", "Transf. Contribuição Patronal"},
        {"23%", "23", "EXTRA-ORÇAMENTÁRIA"},
        {"231%", "231", " Restos a Pagar"},
        {"232%", "232", " Empenhos a Pagar"},
        {"233%' or balco like '243%", "233", " Depósitos"},
        {"234%' or balco like '244%", "234", " Outras Operações"},
        {"25%", "25", "SALDO PARA O EXERCICIO SEGUINTE"},
        {"251%", "251", " Disponível"},
        {"251101", "251101", "  Caixa"},
        {"251102' or balco like '251103' or balco like '251104", "251102", "  Bancos e Correspondentes"},
        {"251105", "251105", "  Vinculado em C/C Bancárias"},
    };
    l.insert(l.end(), rest.begin(), rest.end());
    return l;
}

std::shared_ptr<Dataset> newSide(const QString &name)
{
    auto ds = std::make_shared<Dataset>(name);
    // incluirConta fills the row by index and relies on this order: 0 balco, 1 Nome_Conta, 2 to 4
    // Valor1 to Valor3.
    ds->addField(QStringLiteral("balco"), FieldType::String, 6);
    ds->addField(QStringLiteral("Nome_Conta"), FieldType::String, 40);
    ds->addField(QStringLiteral("Valor1"), FieldType::Decimal, 0, 4);
    ds->addField(QStringLiteral("Valor2"), FieldType::Decimal, 0, 4);
    ds->addField(QStringLiteral("Valor3"), FieldType::Decimal, 0, 4);
    return ds;
}

// Rounds to cents before the test, so an amount of 0.004 counts as zero.
bool zeroAt2(const QVariant &v) { return Arredonda(values::toDouble(v), 2) == 0.0; }

// `Incluir_Conta`: one line from its journal sums; lines that are zero in the
// three columns are left out, except the extra-budget headings.
void incluirConta(const Linha &l, const Decimal &deb, const Decimal &cre, Dataset &atualiza)
{
    // Only the cell chosen by v.column is set; the other two amount cells stay null.
    const Valor v = valorDaConta(l.codigo, deb, cre);
    Dataset::Row row(5);
    row[0] = l.codigo;
    row[1] = l.titulo;
    // Example: code "221101", with column 1, goes to row[2] (Valor1); "24", with column 3, goes to
    // row[4] (Valor3).
    row[1 + v.column] = QVariant::fromValue(v.amount.rescaled(4));
    // Every code beginning with 23 or 24 is kept, sub-lines too, so extraTotal finds the
    // extra-budget heading and its sub-lines even when they are zero.
    const bool heading = l.codigo.startsWith(QLatin1String("24")) || l.codigo.startsWith(QLatin1String("23"));
    if (!heading && zeroAt2(row[2]) && zeroAt2(row[3]) && zeroAt2(row[4]))
        return;
    atualiza.appendRow(std::move(row));
}

// One pattern of a line's filter, as LIKE reads it here: a prefix before a
// final '%', or the whole code.
bool matches(const QString &balco, const QString &pattern)
{
    // Example: "221%" matches "221101" and "2215", while "251102" matches only itself; a '_' or an
    // inner '%' is compared as a plain character.
    return pattern.endsWith(u'%') ? balco.startsWith(pattern.chopped(1)) : balco == pattern;
}

// The heading's `Valor3` takes the sum of its printed sub-lines' `Valor2`.
void extraTotal(Dataset &ds, const QString &heading, const QStringList &subs)
{
    // Example: Valor2 of 100 on 241, 50 on 242 and 30 on 243, with 244 absent, gives 180, which
    // replaces the heading's own Valor3. A missing heading leaves the dataset unchanged.
    Decimal sum(0, 4);
    for (const QString &code : subs) {
        const int row = ds.locate({QStringLiteral("balco")}, {code});
        if (row >= 0)
            sum += ds.decimal(row, QStringLiteral("Valor2"));
    }
    const int row = ds.locate({QStringLiteral("balco")}, {heading});
    if (row >= 0)
        ds.setValue(row, QStringLiteral("Valor3"), QVariant::fromValue(sum));
}

Decimal sumValor3(const Dataset &ds)
{
    Decimal sum(0, 4);
    for (int row = 0; row < ds.rowCount(); ++row)
        sum += ds.decimal(row, QStringLiteral("Valor3"));
    return sum;
}
}

const std::vector<Linha> &linhasReceita()
{
    // Built once, on the first call, and shared by every later call.
    static const std::vector<Linha> l = receita();
    return l;
}

const std::vector<Linha> &linhasDespesa()
{
    static const std::vector<Linha> l = despesa();
    return l;
}

QString filterTail(const ReportContext &ctx) { return ctx.filterConditions(QStringLiteral("CONDIA"), true); }

QString incluirContaSql(const ReportContext &ctx, const QString &filtro, const QString &codigo, const QDate &fim, Lado lado)
{
    // Both sums are cast to two decimals. An aggregate without GROUP BY returns one row, with
    // nulls when no entry matches.
    const QString head = QStringLiteral("select Cast(sum(debit) as numeric(12,2)) as Deb, Cast(sum(credi) as numeric(12,2)) as Cre from CONDIA where ");
    const QString f = sql::dateMDY(fim);
    // The parentheses make a multi-pattern filter one condition, so the ie test and filterTail's
    // conditions apply to each of its patterns.
    if (!codigo.startsWith(QLatin1String("25")))
        return head + QStringLiteral("datae<='") + f + QStringLiteral("' and (balco like '") + filtro + QStringLiteral("') and (ie<>'36')") +
               filterTail(ctx);
    // Opening balance: the opening entries only, whatever the month.
    if (lado == Lado::Receita)
        return head + QStringLiteral("IE IN (1,2,3)  and (balco like '") + filtro + QStringLiteral("')") + filterTail(ctx);
    // Closing balance: everything up to the end of the month.
    return head + QStringLiteral("datae<='") + f + QStringLiteral("' and (balco like '") + filtro + QStringLiteral("')") + filterTail(ctx);
}

QString vinGrupoSql(const QString &grupo)
{
    return QStringLiteral("SELECT * FROM VINGRUPO WHERE VINGRUPO = '") + sql::quote(grupo) + QStringLiteral("'");
}

QString vinCodigoSql(const QString &grupo, const QString &codigo)
{
    return QStringLiteral("SELECT * FROM VINCODIGO WHERE VINGRUPO = '") + sql::quote(grupo) + QStringLiteral("' and VINCODIGO = '") +
           sql::quote(codigo) + QStringLiteral("'");
}

QDate fimDoMes(const ReportContext &ctx)
{
    // Example: month "03" and year "2023" with a last day of 31 give "31/03/2023". A text that
    // dd/MM/yyyy can't read throws ConversionError instead of returning an invalid date.
    const QString mes = ctx.monthNumber();
    const QString ano = ctx.MEXER().trimmed();
    const int m = toIntStrict(mes), y = toIntStrict(ano);
    const QString text = QStringLiteral("%1/").arg(Ultimo_Dia_Mes(m, y), 2, 10, QChar(u'0')) + mes + u'/' + ano;
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid())
        throw ConversionError(QStringLiteral("'%1' is not a valid date").arg(text));
    return d;
}

Valor valorDaConta(const QString &codigo, const Decimal &deb, const Decimal &cre)
{
    Valor v;
    // The second character decides the account's nature: an even digit (22, 24, 2211...) takes
    // credits minus debits, and any other takes debits minus credits. For example, "221101" with
    // 10 debited and 500 credited gives 490.
    const QChar second = codigo.size() > 1 ? codigo.at(1) : QChar();
    const bool credit = second == u'2' || second == u'4' || second == u'6' || second == u'8';
    v.amount = credit ? cre - deb : deb - cre;
    // The deposit and other-operation lines take one side of the journal only: 233 and 234 their
    // debits, 243 and 244 their credits.
    if (codigo == QLatin1String("233") || codigo == QLatin1String("234"))
        v.amount = deb;
    else if (codigo == QLatin1String("243") || codigo == QLatin1String("244"))
        v.amount = cre;
    const qsizetype n = codigo.size();
    // The code's length picks the column: "25" gives 3 (Valor3), "251" or "22197" gives 2, and
    // "251101" gives 1.
    v.column = n == 2 ? 3 : (n >= 3 && n <= 5 ? 2 : 1);
    return v;
}

QString journalSumsSql(const ReportContext &ctx, const QDate &fim)
{
    // Raw columns group cheaper than expressions, and the date bound lets
    // the early months read their part of the journal only. The bound is a
    // typed date: a text is converted again on every row the index gives.
    // Every line of the annex is an account of group 2, so the other groups
    // are neither fetched nor sorted.
    const QString w = filterTail(ctx);
    // Part 1 holds group-2 entries up to the month's end, summed per account and kind, with
    // DEBSEMCREDITO the debits of entries that credit nothing. Part 2 holds the opening entries
    // (IE 1, 2 or 3) of any date and any group, for the receipts' opening balance.
    return QStringLiteral("select 1 as PARTE, balco, ie, sum(debit) as DEB, sum(credi) as CRE, "
                          "sum(iif(credi is null or credi=0, debit, 0)) as DEBSEMCREDITO from CONDIA where datae <= date '") +
           fim.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("' and balco starting with '2'") + w +
           QStringLiteral(" group by balco, ie union all select 2, balco, ie, sum(debit), sum(credi), 0 from CONDIA "
                          "where ie in (1,2,3)") +
           w + QStringLiteral(" group by balco, ie");
}

JournalSums::JournalSums(const ReportContext &ctx, const QDate &fim)
{
    // Columns are read by position: 0 PARTE, 1 balco, 2 ie, 3 DEB, 4 CRE, 5 DEBSEMCREDITO.
    const Dataset ds = ctx.db->query(journalSumsSql(ctx, fim), {}, QStringLiteral("Query1"));
    m_rows.reserve(size_t(ds.rowCount()));
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QVariant ie = ds.value(r, 2);
        // A null kind is stored as -1, the marker that sums tests for.
        m_rows.push_back({ds.value(r, 1).toString(), ds.value(r, 0).toInt() == 2, ie.isNull() ? -1 : ie.toInt(),
                          values::toDecimal(ds.value(r, 3)), values::toDecimal(ds.value(r, 4)), values::toDecimal(ds.value(r, 5))});
    }
}

std::pair<Decimal, Decimal> JournalSums::sums(const QString &filtro, const QString &codigo, Lado lado) const
{
    // The receipts' extra-budget heading tests deposits only where nothing was credited.
    static const QString kDeposits = QStringLiteral("((balco like '243%' or balco like '233%') and (credi is null or credi=0))");
    // Example: the receipts' "24" filter loses its bracketed deposits clause and splits into 241%,
    // 242%, 244% and 234%, with heading24 set. Other filters split unchanged, so the Bancos line
    // gives three exact codes.
    QString f = filtro;
    const bool heading24 = f.contains(kDeposits);
    f.remove(QStringLiteral(" or ") + kDeposits);
    const QStringList patterns = f.split(QStringLiteral("' or balco like '"));
    const bool saldo = codigo.startsWith(QLatin1String("25"));
    // The conditions of the line's own statement (see incluirContaSql):
    // ie<>'36' leaves out a null kind too; the opening balance takes the
    // opening entries of any date; the closing one every entry to the month's end.
    const bool abertura = saldo && lado == Lado::Receita;
    Decimal deb(0, 2), cre(0, 2);
    for (const Row &r : m_rows) {
        // Rows of the opening part serve only the receipts' 25 lines; part-1 rows serve all the
        // other lines.
        if (r.abertura != abertura)
            continue;
        if (!saldo && (r.ie < 0 || r.ie == 36))
            continue;
        bool hit = false;
        for (const QString &p : patterns)
            hit = hit || matches(r.balco, p);
        if (hit) {
            deb += r.deb;
            cre += r.cre;
        } else if (heading24 && (matches(r.balco, QStringLiteral("243%")) || matches(r.balco, QStringLiteral("233%")))) {
            deb += r.debSemCredito; // those entries credit nothing
        }
    }
    return {deb, cre};
}

Lados calcular(const ReportContext &ctx, Leitura leitura)
{
    const QDate fim = fimDoMes(ctx);
    // Both ways of reading give a line's debit and credit for one side; the steps after the two
    // loops are the same whichever one ran.
    std::function<std::pair<Decimal, Decimal>(const Linha &, Lado)> somas;
    std::unique_ptr<JournalSums> journal;
    if (leitura == Leitura::UmaPassagem) {
        // One read of the journal for every line: the line statements each
        // read their part of it, which on a year of a large municipality
        // costs seconds per side.
        journal = std::make_unique<JournalSums>(ctx, fim);
        // Captures journal, ctx and fim by reference, which holds because somas is used only
        // inside calcular.
        somas = [&](const Linha &l, Lado lado) { return journal->sums(l.filtro, l.codigo, lado); };
    } else {
        somas = [&](const Linha &l, Lado lado) {
            // One statement per line; an empty result counts as zero on both sides.
            const Dataset q = ctx.db->query(incluirContaSql(ctx, l.filtro, l.codigo, fim, lado), {}, QStringLiteral("Query1"));
            const Decimal deb = q.isEmpty() ? Decimal(0, 2) : values::toDecimal(q.value(0, 0));
            const Decimal cre = q.isEmpty() ? Decimal(0, 2) : values::toDecimal(q.value(0, 1));
            return std::pair{deb, cre};
        };
    }
    Lados out;
    out.receita = newSide(QStringLiteral("qrReceita"));
    // Receipts come first, then expenditure; each side's rows keep the order of its line list.
    for (const Linha &l : linhasReceita()) {
        const auto [deb, cre] = somas(l, Lado::Receita);
        incluirConta(l, deb, cre, *out.receita);
    }
    out.despesa = newSide(QStringLiteral("qrDespesa"));
    for (const Linha &l : linhasDespesa()) {
        const auto [deb, cre] = somas(l, Lado::Despesa);
        incluirConta(l, deb, cre, *out.despesa);
    }
    // Must run after both sides are filled and before the totals, since it replaces the Valor3 of
    // 24 and 23 that sumValor3 adds.
    extraTotal(*out.receita, QStringLiteral("24"), {"241", "242", "243", "244"});
    extraTotal(*out.despesa, QStringLiteral("23"), {"231", "232", "233", "234"});
    // Only the two-character lines carry a Valor3: the side's totals.
    out.totalReceita = sumValor3(*out.receita);
    out.totalDespesa = sumValor3(*out.despesa);
    return out;
}

rpt::Report Module::builtInLayout(int) const
{
    // The main report holds the heads of both sides in its page header, one child report per side
    // in its detail band, and the two totals in its summary.
    rpt::Report r(QStringLiteral("relatorio"));
    r.font = {reports::kBodyFont, 7};
    const double width = reports::bodyWidth(r);
    const double half = width / 2;
    // Títulos and three R$ columns on each half.
    auto side = [&](const QString &pipe, const QString &caption, double x0) {
        reports::AnnexTable t;
        t.columns = {{44.6, QStringLiteral("Nome_Conta"), {}, rpt::Align::Left, true}};
        for (const char *f : kValores)
            t.columns.push_back({19, QString::fromLatin1(f), kAmountMask, rpt::Align::Right, false, true});
        t.heads = {{0, 0, {caption}, 4}, {1, 0, {QStringLiteral("Títulos")}}};
        for (int i = 1; i <= 3; ++i)
            t.heads.push_back({1, i, {QStringLiteral("R$")}});
        t.id = pipe;
        t.x0 = x0;
        t.headLine = 3.4;
        t.headFontSize = t.fontSize = 7;
        t.detailHeight = 3.4;
        return t;
    };
    const reports::AnnexTable left = side(QStringLiteral("qrReceita"), QStringLiteral("RECEITA"), 0);
    const reports::AnnexTable right = side(QStringLiteral("qrDespesa"), QStringLiteral("DESPESA"), half);

    rpt::Band &h = r.pageHeader;
    // The fund-link labels follow the titles after a 0.5 gap, on two lines of 4.5; the heads start
    // 10 below that point.
    double y = reports::addAnnexTitles(h, width, QStringLiteral("ANEXO XII"), 0);
    y += 0.5;
    h.label(QStringLiteral("titvinculo"), {0, y, 18, 4.5}, QStringLiteral("Vinculo:")).setFont(QStringLiteral("Draft 10cpi"), 10, true);
    // Left without text here; build fills these labels and shows them only when a fund link is
    // selected.
    h.label(QStringLiteral("titvingrupo"), {18, y, width - 18, 4.5}, QString()).setFont(QStringLiteral("Draft 10cpi"), 10, true);
    h.label(QStringLiteral("titvincodigo"), {18, y + 4.5, width - 18, 4.5}, QString()).setFont(QStringLiteral("Draft 10cpi"), 10, true);
    y += 10;
    reports::addTableHead(h, left, y);
    reports::addTableHead(h, right, y);

    // One side: a line per row, caption and the three amounts.
    auto sub = [&](reports::AnnexTable t) {
        const QString pipe = t.id;
        auto s = std::make_shared<rpt::Report>(pipe);
        s->font = {reports::kBodyFont, 7};
        s->pipeline = pipe;
        // The child band is placed at the side's left edge, so its own columns restart at 0.
        t.x0 = 0;
        reports::addTableDetail(s->detail, t);
        return s;
    };
    const reports::Columns lc = left.geometry(), rc = right.geometry();
    r.detail.height = 3.4;
    r.detail.child(QStringLiteral("subReceita"), {lc.left(), 0, lc.width(), 3.4}, sub(left));
    r.detail.child(QStringLiteral("subDespesa"), {rc.left(), 0, rc.width(), 3.4}, sub(right));

    rpt::Band &s = r.summary;
    s.height = 5;
    s.box(QStringLiteral("shpTotal"), {0, 0, width, 4.5}, 0.75);
    s.vline(QStringLiteral("lnTotalMeio"), half, 0, 4.5, 0.75);
    s.label(QStringLiteral("lblTotalReceita"), lc.cell(0, 0.7, 3.4), QStringLiteral("TOTAL")).bold();
    // Its text, the formatted receipts total, is set in build; ppLabel15 does the same for
    // expenditure.
    s.label(QStringLiteral("ppLabel14"), lc.span(1, 3, 0.7, 3.4), QString()).bold().right();
    s.label(QStringLiteral("lblTotalDespesa"), rc.cell(0, 0.7, 3.4), QStringLiteral("TOTAL")).bold();
    s.label(QStringLiteral("ppLabel15"), rc.span(1, 3, 0.7, 3.4), QString()).bold().right();

    reports::addQuendaroFooter(r);
    r.setVisible(QStringLiteral("lnRodape"), false);
    return r;
}

void Module::build(ReportContext &ctx, reports::ReportJob &job)
{
    // Fund-link lines of the header (`BtnImprimirClick`).
    const QString grupo = ctx.VinGrupoSel.trimmed(), codigo = ctx.VinCodigoSel.trimmed();
    // The Vinculo caption shows when either selection is set; each of its two lines shows only
    // when its own selection is set.
    const bool vinculo = !grupo.isEmpty() || !codigo.isEmpty();
    QString grupoCaption, codigoCaption;
    if (!grupo.isEmpty()) {
        const Dataset g = ctx.db->query(vinGrupoSql(grupo), {}, QStringLiteral("qraux"));
        // Example: group "02" gives "02 - " followed by its name, or just "02 - " when VINGRUPO
        // has no such group.
        grupoCaption = grupo + QStringLiteral(" - ") + (g.isEmpty() ? QString() : g.text(0, QStringLiteral("VINGRUPONOME")));
    }
    if (!codigo.isEmpty()) {
        // The code is looked up together with the group, which may be empty when only the code is
        // selected.
        const Dataset c = ctx.db->query(vinCodigoSql(grupo, codigo), {}, QStringLiteral("qraux"));
        codigoCaption = codigo + QStringLiteral(" - ") + (c.isEmpty() ? QString() : c.text(0, QStringLiteral("VINCODIGONOME")));
    }

    Lados lados = calcular(ctx);

    rpt::Report &r = job.add();
    r.bind(QStringLiteral("qrReceita"), lados.receita);
    r.bind(QStringLiteral("qrDespesa"), lados.despesa);
    r.setVisible(QStringLiteral("titvinculo"), vinculo);
    r.setVisible(QStringLiteral("titvingrupo"), vinculo && !grupo.isEmpty());
    r.setText(QStringLiteral("titvingrupo"), grupoCaption);
    r.setVisible(QStringLiteral("titvincodigo"), vinculo && !codigo.isEmpty());
    r.setText(QStringLiteral("titvincodigo"), codigoCaption);
    // The totals reach the report as label text formatted with kTotalMask; the layout does not sum
    // them.
    r.setText(QStringLiteral("ppLabel14"), DisplayFormat::formatDecimal(lados.totalReceita, kTotalMask));
    r.setText(QStringLiteral("ppLabel15"), DisplayFormat::formatDecimal(lados.totalDespesa, kTotalMask));
    r.setText(reports::names::Tit, QStringLiteral("ANEXO XII"));
    reports::setAnnexHeader(r, ctx, QStringLiteral("BALANCETE DO SISTEMA FINANCEIRO ACUMULADO - "));
}

QList<reports::Statement> Module::statements(const ReportContext &ctx) const
{
    // What a build sends: the one reading of the journal (the line
    // statements are the other reading, held equal by the tests).
    QList<reports::Statement> out{{QStringLiteral("journal"), journalSumsSql(ctx, fimDoMes(ctx))}};
    const QString grupo = ctx.VinGrupoSel.trimmed(), codigo = ctx.VinCodigoSel.trimmed();
    if (!grupo.isEmpty())
        out.append({QStringLiteral("qraux grupo"), vinGrupoSql(grupo)});
    if (!codigo.isEmpty())
        out.append({QStringLiteral("qraux codigo"), vinCodigoSql(grupo, codigo)});
    return out;
}

}
