/*
 * Builds the SQL text of the report statements, each as an identifier plus a function of the
 * period and the selection filters. Period::month turns a month number into the bounds and label
 * the statements use. The file-local helpers format dates, turn Filters into AND or WHERE tails,
 * and assemble the larger annex and demonstrative statements. build() appends everything in a
 * fixed order, and statements() builds that list once and returns the same list on every call.
 * Dates are written as MM/dd/yyyy or dd.MM.yyyy text depending on the statement, and filter values
 * are spliced into the text between quotes.
 */
#include "quotedstatements.h"
#include <QStringList>

namespace quoted {

Period Period::month(int year, int m)
{
    // The array is indexed by m - 1, so m must lie in 1..12; the names are UTF-8 text decoded with
    // fromUtf8 below.
    static const char *const names[] = {"Janeiro", "Fevereiro", "Março", "Abril", "Maio", "Junho", "Julho",
                                        "Agosto", "Setembro", "Outubro", "Novembro", "Dezembro"};
    Period p;
    p.year = year;
    // January's period begins on the 2nd; every other month's begins on the 1st.
    p.ini = QDate(year, m, m == 1 ? 2 : 1);
    // The last day is the first of the month plus one month minus one day, so February 2016 gives
    // 29 February.
    p.fim = QDate(year, m, 1).addMonths(1).addDays(-1);
    // The label is the zero-padded month number and its name, e.g. month 3 gives "03 - Março".
    // mm() below relies on the first two characters being that number.
    p.monthText = QStringLiteral("%1 - %2").arg(m, 2, 10, QChar('0')).arg(QString::fromUtf8(names[m - 1]));
    return p;
}

namespace {
// Month/day/year text, e.g. 31 March 2017 becomes 03/31/2017, while dots gives 31.03.2017.
QString mdy(const QDate &d) { return d.toString(QStringLiteral("MM/dd/yyyy")); }
QString dots(const QDate &d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }
// The month number as two digits taken from monthText, e.g. "03".
QString mm(const Period &p) { return p.monthText.left(2); }

// Conditions in the order entity, group, code, each with its closing quote and blank.
QStringList conds(const Filters &f, const QString &emp, const QString &grp, const QString &cod)
{
    // An empty prefix drops that condition even when the filter is set, so each caller picks which
    // filters a statement honours. The entity is tested as given, while group and code are tested
    // trimmed but inserted untrimmed.
    QStringList c;
    if (!f.empresa.isEmpty() && !emp.isEmpty())
        c << emp + "'" + f.empresa + "' ";
    if (!f.grupo.trimmed().isEmpty() && !grp.isEmpty())
        c << grp + "'" + f.grupo + "' ";
    if (!f.codigo.trimmed().isEmpty() && !cod.isEmpty())
        c << cod + "'" + f.codigo + "' ";
    return c;
}
QString andTail(const QStringList &c)
{
    // Every condition gets a leading AND, for statements whose WHERE clause is already written; no
    // conditions give an empty string.
    QString s;
    for (const QString &x : c)
        s += " AND " + x;
    return s;
}
QString whereTail(const QStringList &c)
{
    // The first condition opens the WHERE clause, so two conditions give WHERE a AND b; none give
    // an empty string, leaving the statement without a WHERE.
    QString s;
    for (int i = 0; i < c.size(); ++i)
        s += (i == 0 ? " WHERE " : " AND ") + c[i];
    return s;
}
QString std3(const Filters &f, const QString &alias)
{
    // The common case takes entity, group and code from one alias, e.g. std3(f, "CONDIA") filters
    // CONDIA.EMPRESA, CONDIA.VINGRUPO and CONDIA.VINCODIGO.
    return andTail(conds(f, alias + ".EMPRESA =", alias + ".VINGRUPO = ", alias + ".VINCODIGO = "));
}

QString anexoIII(const Period &p, const Filters &f, bool totals)
{
    // Both tails come from one condition list: W for parts that have no WHERE of their own, and A
    // for parts that already have one.
    const QStringList c = conds(f, "RECDIS.EMPRESA =", "RECDIS.VINGRUPO = ", "RECDIS.VINCODIGO = ");
    const QString W = whereTail(c), A = andTail(c), I = mdy(p.ini), F = mdy(p.fim);
    // The totals variant is a single sum over the whole period.
    if (totals)
        return "Select SUM(ORCADA_ATUAL),SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('" + I + "', '" + F + "')"
               "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + W;
    QStringList parts;
    // Seven level queries, one per N1..N7 and NOME1..NOME7 pair, are joined by UNION. Only the
    // first names its columns, and the union takes its column names from it.
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        QString s = k == 1 ? QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(ORCADA_ATUAL) PREVISTO, SUM(MES) MES, SUM(ATUAL) ATUAL, "
                                            "SUM(DIF_MAIS) DIFMAIS, SUM(DIF_MENOS) DIFMENOS FROM RECEITA_NIVEL('")
                           : "SELECT N" + n + ",NOME" + n + ", SUM(ORCADA_ATUAL), SUM(MES), SUM(ATUAL), SUM(DIF_MAIS), SUM(DIF_MENOS) FROM RECEITA_NIVEL('";
        s += I + "', '" + F + "') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA ";
        // Levels 3 to 5 drop rows whose level column is null, so their filters must follow with
        // AND; the other levels take the WHERE tail directly.
        s += (k >= 3 && k <= 5) ? "WHERE NOT N" + n + " IS NULL " + A : W;
        // Every part but the last ends in a blank, so join("UNION ") gives GROUP BY N1,NOME1 UNION
        // SELECT N2 and so on; the last part ends without a blank.
        s += "GROUP BY N" + n + ",NOME" + n + (k < 7 ? " " : "");
        parts << s;
    }
    return parts.join("UNION ");
}

QString anexoIV(const Period &p, const Filters &f, bool totals)
{
    const QString A = andTail(conds(f, "RECDIS.EMPRESA =", "RECDIS.VINGRUPO = ", "RECDIS.VINCODIGO = "));
    const QString I = mdy(p.ini), F = mdy(p.fim);
    // The condition on n2 always opens a WHERE, so the selection filters can only follow as an AND
    // tail; the embedded newlines are part of the statement text.
    const QString likes = "where (n2 like '11%' \n   or n2 like '12%' \n   or n2 like '13%' \n   or n2 like '14%' \n"
                          "   or n2 like '15%' \n   or n2 like '16%') \n";
    if (totals)
        return "Select SUM(MES), SUM(ATUAL) From RECEITA_NIVEL('" + I + "','" + F + "')\n"
               "LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA\n" + likes + A;
    QStringList parts;
    // The same seven-part UNION as anexoIII, with only the month and accumulated sums.
    for (int k = 1; k <= 7; ++k) {
        const QString n = QString::number(k);
        QString s = k == 1 ? QStringLiteral("SELECT N1 NIVEL, NOME1 NOME, SUM(MES) MES, SUM(ATUAL) ATUAL FROM RECEITA_NIVEL('")
                           : "SELECT N" + n + ",NOME" + n + ", SUM(MES), SUM(ATUAL) FROM RECEITA_NIVEL('";
        s += I + "','" + F + "') LEFT JOIN RECDIS ON RECDIS.FICHA = RECEITA_NIVEL.FICHA " + likes + A;
        s += "GROUP BY N" + n + ",NOME" + n + (k < 7 ? " " : "");
        parts << s;
    }
    return parts.join("UNION ");
}

QString anexoV(const Period &p, const Filters &f, const QString &kind)
{
    // The link filters use the agreement's own group and code, not those of the revenue ficha.
    const QString W = std3(f, "CADCONV"), I = mdy(p.ini), F = mdy(p.fim);
    // Kind V reads agreements of type CO, with the filters after the date range. Kind VI reads
    // type AL, with the filters before it.
    if (kind == "V")
        return "select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, cast(0 as Float) ACUMULADO "
               "from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo and cadconv.vincodigo=recdis.vincodigo "
               "left join receit on recdis.ficha=receit.ficha where cadconv.tipo='CO' and receit.dtlan is not null and "
               "receit.dtlan between '" + I + "' and '" + F + "' " + W + " " + "order by cadconv.nome, receit.dtlan ";
    if (kind == "VI")
        return "select cadconv.nome, cadconv.valor, recdis.ficha, receit.dtlan, receit.varec, Cast(0 as Float) as Acumulado "
               "from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo and cadconv.vincodigo=recdis.vincodigo "
               "left join receit on recdis.ficha=receit.ficha where cadconv.tipo='AL' and receit.dtlan is not null " + W + " " +
               "and dtlan between '" + I + "' and '" + F + "' " + "order by cadconv.nome, receit.dtlan ";
    // Every kind other than V and VI, which build() registers as VII, ends here and returns agent,
    // term and type columns besides those of VI.
    return "select cadconv.nome, cadconv.valor, cadconv.agente, cadconv.prazo, cadconv.tpem, recdis.ficha, receit.dtlan, "
           "receit.varec, Cast(0 as Float) as Acumulado from cadconv left join recdis on cadconv.vingrupo=recdis.vingrupo "
           "and cadconv.vincodigo=recdis.vincodigo left join receit on recdis.ficha=receit.ficha where cadconv.tipo='AL' "
           "and receit.dtlan is not null " + W + " " + "and receit.dtlan between '" + I + "' and '" + F + "' " +
           "order by cadconv.nome, receit.dtlan ";
}

QString anexoVIII(const Period &p, const Filters &f, int which)
{
    // t1 takes the entity from DESDIS but group and code from DESPES; t2 takes all three from
    // DESDIS.
    const QString t1 = andTail(conds(f, "DESDIS.EMPRESA =", "DESPES.VINGRUPO = ", "DESPES.VINCODIGO = "));
    const QString t2 = std3(f, "DESDIS");
    const QString D = mdy(p.fim);
    // %1 names the sum column, %2 picks ordinary or extra fichas and %3 the sign of the
    // alteration. QString::arg with three strings fills all three markers in one pass.
    const QString alt = "select desdis.ficha, sum(valor) As Alt_%1 from desald INNER join desdis On desald.ficha = desdis.ficha where %2 "
                        "And desald.valor %3 0 And desald.dtlan <= '" + D + "'" + t2 + "group by desdis.ficha";
    // A ficha is ordinary when it has an appropriation or its credit is OR. ext is the opposite
    // case, and it counts a null credit as extra.
    const QString ord = "(desdis.dotac <> 0 or desdis.credito='OR')";
    const QString ext = "desdis.dotac = 0 AND (desdis.credito <>'OR' OR desdis.credito IS NULL)";
    // which 0 is the realised expense, 1 to 4 the increases and decreases of ordinary and extra
    // fichas, and any other value the analytic listing, in the order of the six names build()
    // registers.
    switch (which) {
    case 0:
        return "select DESPES.FICHA, CAST(Sum(v.VADEM) AS DOUBLE PRECISION) as Realizada from DESPES INNER JOIN DESDIS ON "
               "DESDIS.FICHA = DESPES.FICHA inner join viewliq v on v.pkemp = despes.pkemp  where v.DATAE <= '" + D + "'" + t1 +
               "group by DESPES.FICHA";
    case 1: return alt.arg("Mais", ord, ">");
    case 2: return alt.arg("Menos", ord, "<");
    case 3: return alt.arg("Mais", ext, ">");
    case 4: return alt.arg("Menos", ext, "<");
    default:
        return "select desdis.Poder org, x.nome As Orgao, desdis.Poder||desdis.Orgao unid, o.nome As Unidade, desdis.codlo, "
               "l.nome As Local, desdis.cfpro, p.nome As ProjAtiv, desdis.catec, c.nome As Categoria, desdis.ficha, desdis.dotac, "
               "a.nome As Acao from desdis  left join tabcatec c On desdis.catec = c.catec left join tabprojativ p On "
               "desdis.projativ = p.projativ left join tabunidade l On desdis.codlo = l.codlo left join taborgao o On "
               "desdis.orgao = o.orgao And desdis.poder = o.poder left join tabpoder x On desdis.poder = x.poder left join "
               "tabacao a On desdis.acao = a.acao And a.projativ = desdis.projativ where ((Not cfpro Is null) Or (Not cfpro = '')) " +
               t2 + "order by desdis.codlo, desdis.cfpro, desdis.catec";
    }
}

QString anexoIX(const Period &p, const Filters &f, bool mes)
{
    QString W = whereTail(conds(f, "SUMARIO_INVESTIMENTOS.EMPRESA =", "SUMARIO_INVESTIMENTOS.VINGRUPO = ",
                                "SUMARIO_INVESTIMENTOS.VINCODIGO = "));
    // The procedure takes the end date as dd.MM.yyyy, and mid(3, 2) of that text is the month,
    // e.g. 31.03.2017 gives 03.
    const QString D = dots(p.fim);
    // The month condition opens with WHERE or AND depending on whether any filter already produced
    // a WHERE.
    if (mes)
        W += W.isEmpty() ? " WHERE EXTRACT(MONTH FROM DATAE) = '" + D.mid(3, 2) + "'"
                         : " AND EXTRACT(MONTH FROM DATAE) = '" + D.mid(3, 2) + "'";
    return "Select CATEC, CFPRO, CODLO, NEMPG, DATAE,\r\nINCORPORAVEL, USOCOMUM, VADEM, APAGAR, PRODU\r\nfrom SUMARIO_INVESTIMENTOS('" +
           D + "') " + W;
}

QString incluirConta(const Period &p, const Filters &f, const QString &filtro, int variant)
{
    // filtro is placed inside balco like '...', so a caller can pass several patterns by closing
    // and reopening the quotes. For example, "251102' or balco like '251103" yields (balco like
    // '251102' or balco like '251103').
    const QString W = std3(f, "CONDIA"), Fim = mdy(p.fim);
    const QString head = "select Cast(sum(debit) as numeric(12,2)) as Deb, Cast(sum(credi) as numeric(12,2)) as Cre from CONDIA where ";
    // Variant 0 sums up to the period end but leaves out IE 36. Variant 1 sums IE 1 to 3 with no
    // date limit. Any other variant sums everything up to the period end.
    if (variant == 0)
        return head + "datae<='" + Fim + "' and (balco like '" + filtro + "') and (ie<>'36')" + W;
    if (variant == 1)
        return head + "IE IN (1,2,3)  and (balco like '" + filtro + "')" + W;
    return head + "datae<='" + Fim + "' and (balco like '" + filtro + "')" + W;
}

QString anexoXIII(const Period &p, const Filters &f, int which)
{
    const QString F = std3(f, "CONDIA"), S = mdy(p.ini), E = mdy(p.fim);
    // Every part leaves out accounts whose balco starts with 3211.
    const QString x = "substring(balco from 1 for 4) not like '3211%' and ";
    // Case 0 sums before the period and case 1 within it. Case 2 lists accounts of the listed
    // prefixes that have credits. The default lists all accounts of those prefixes except 313.
    switch (which) {
    case 0: return "select balco, titco, sum(credi) Credito, sum(debit) Debito from condia where " + x + "datae < '" + S + "' " + F + "group by balco, titco";
    case 1: return "select balco, titco, sum(credi) as Inscricao, sum(debit) as Baixa from condia where " + x + "datae between '" + S + "' and '" + E + "' " + F + "group by balco, titco";
    case 2: return "select distinct condia.balco, condia.titco from condia where " + x + "(condia.credi>0) and (condia.balco like '313%' or condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')" + F;
    default: return "select distinct condia.balco, condia.titco from condia where " + x + "(condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')" + F;
    }
}

QString anexoXIV(const Period &p, const Filters &f, int which)
{
    // The same four parts as anexoXIII, but with no 3211 exclusion, with sums cast to DOUBLE
    // PRECISION, and with part 2 keyed on debits instead of credits.
    const QString F = std3(f, "CONDIA"), S = mdy(p.ini), E = mdy(p.fim);
    const QString likes = "(condia.balco like '313%' or condia.balco like '321%' or condia.balco like '322%' or condia.balco like '323%' or condia.balco like '324%')";
    switch (which) {
    case 0: return "select condia.balco, condia.titco, cast(sum(debit) as DOUBLE PRECISION) as Debito, Cast(sum(credi) as DOUBLE PRECISION) as Credito from condia where condia.datae < '" + S + "' " + F + "group by condia.balco, condia.titco";
    case 1: return "select condia.balco, condia.titco, CAST(sum(credi) AS DOUBLE PRECISION)  as Inscricao, CAST(sum(debit) AS DOUBLE PRECISION) as Baixa from condia where condia.datae >= '" + S + "' and condia.datae <= '" + E + "' " + F + "group by condia.balco, condia.titco";
    case 2: return "select distinct condia.balco, condia.titco  from condia where (condia.debit>0) and " + likes + F;
    default: return "select distinct condia.balco, condia.titco  from condia where  " + likes + F;
    }
}

QString anexoXV(const Period &p, const Filters &f, int which)
{
    const QString K = "  (DD.EXTRA='N'  OR (DD.BALCO LIKE '3211%' AND DD.EXTRA='S' )  OR (DD.BALCO NOT LIKE '3211%' AND DD.EXTRA='S' ) )";
    const QString W1 = " WHERE " + K;
    QString W2;
    // The entity is left out of conds and added by N instead, where it is compared with DD.EMPRESA
    // without quotes.
    const QStringList c = conds(f, QString(), "DP.VINGRUPO = ", "DP.VINCODIGO = ");
    for (const QString &x : c)
        W2 += " AND " + x;
    const QString N = f.empresa.isEmpty() ? QString() : " and DD.empresa = " + f.empresa;
    // Every part already has a WHERE from W1, so the date condition follows through the plain and
    // held in C.
    const QString C = " and ";
    const QString S = mdy(p.ini), E = mdy(p.fim);
    // Case 0 is the amount to pay before the period, computed as at its first day. Case 1 is what
    // was committed and paid within the period. Case 2 is the amount to pay at the period end, and
    // any other value gives the commitment detail ordered by number.
    switch (which) {
    case 0: return " select DP.pkemp, sum(DP.vadem) -sum(DP.vapag) ApagarAnterior from calcula_situacao('" + S + "') DP  LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA " + W1 + W2 + N + C + "DP.datae<'" + S + "' " + " group by DP.pkemp";
    case 1: return " select DP.pkemp, sum(DP.vadem)vadem, sum(DP.vapag)vapag  from calcula_situacao('" + E + "') DP  LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA " + W1 + W2 + N + C + " DP.datae >= '" + S + "' And DP.datae <= '" + E + "' " + " group by DP.pkemp";
    case 2: return " select DP.pkemp, sum(DP.vadem) - sum(DP.vapag)apagar  from calcula_situacao('" + E + "') DP  LEFT JOIN DESDIS DD ON DD.FICHA = DP.FICHA " + W1 + W2 + N + C + "DP.DATAE<='" + E + "' " + " group by DP.pkemp";
    default: return "select dp.pkemp, dd.codlo, dd.cfpro, dd.catec, dp.nempg,  dp.codif, df.nome  from despes dp  inner join desdis dd On dd.ficha = dp.ficha  inner join desfor df On df.codif = dp.codif" + W1 + W2 + N + C + "DP.DATAE<='" + E + "' " + "order by dp.nempg";
    }
}

QString anexoXVIII(const Period &p, const Filters &f, bool total)
{
    const QString F = std3(f, "dc"), S = mdy(p.ini), E = mdy(p.fim);
    // Keeps accounts opened by the period's first day that were either closed within the period or
    // are still open.
    const QString dates = " and dc.dtlan <= '" + S + "' " + " and ( ( dc.data_encerra >= '" + S + "' " + " and dc.data_encerra <= '" + E + "' " + " ) or dc.data_encerra is null ) ";
    // total sums every such account into one value; otherwise balances are grouped per bank,
    // account and resource.
    if (total)
        return "select (sum(ordcai.credi)-sum(ordcai.debit)) Total from ordcai inner join descon dc on dc.conta = ordcai.conta where ordcai.dtlan <= '" + E + "' " + dates + F;
    return "select bc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) Total from ordcai oc inner join descon dc on oc.conta = dc.conta inner join bancos bc on bc.banco = dc.banco where oc.dtlan <= '" + E + "' " + dates + F + "group by bc.banco, bc.sigla, oc.conta, dc.recur";
}

QString anexoXIX(const Period &p, const Filters &f, bool abertura)
{
    const QString F = std3(f, "DC"), E = mdy(p.fim);
    // abertura keeps accounts opened by the period's end; otherwise any row with a known account
    // is kept. Both exclude accounts closed before the end date.
    return "SELECT OC.*,BC.NOME NOMEBANCO,CP.TITCO FROM  CONCILIA('" + E + "') OC LEFT JOIN DESCON DC ON DC.CONTA=OC.CONTA "
           "LEFT JOIN BANCOS BC ON BC.BANCO=DC.BANCO LEFT JOIN CONPLA_VAXO CP ON CP.BALCO=DC.BALCO AND CP.EMPRESA = DC.EMPRESA WHERE " +
           (abertura ? "DC.DTLAN<='" + E + "' " : QStringLiteral("DC.CONTA IS NOT NULL ")) + F + " " +
           "AND (DC.DATA_ENCERRA >= '" + E + "' OR DC.DATA_ENCERRA IS NULL) ";
}

QString modlicit()
{
    // The first LIKE that matches wins, in the same order as procurementmodel's modalidade, so
    // both give CP for a text containing CONCORRENCIA and PREGAO.
    return "CASE WHEN upper(B.licit) LIKE '%CONCORRENCIA%' THEN 'CP' WHEN upper(B.licit) LIKE '%TOMADA%' THEN 'TP' "
           "WHEN upper(B.licit) LIKE '%CONVITE%' THEN 'CC' WHEN upper(B.licit) LIKE '%CONCURSO%' THEN 'CO' "
           "WHEN upper(B.licit) LIKE '%LEILAO%' THEN 'LL' WHEN upper(B.licit) LIKE '%PREGAO%' THEN 'PR' ELSE 'NA' END";
}

QString dmt25(const Period &p, const Filters &f)
{
    // Unlike most statements here, this one takes dd.MM.yyyy dates; the period bounds on the
    // liquidation date follow the selection filters.
    const QString F = andTail(conds(f, "F.EMPRESA =", "B.VINGRUPO = ", "B.VINCODIGO = ")) + " AND (A.datae >= '" +
                      p.ini.toString("dd.MM.yyyy") + "' AND A.datae <= '" + p.fim.toString("dd.MM.yyyy") + "')";
    // The CASE appears in the select list and again, verbatim, in GROUP BY.
    const QString tipodoc = "CASE WHEN E.NOTA <> '' THEN 'NF' ELSE '' END";
    // Payments are summed per liquidation, order and invoice, and ordered only by commitment
    // number; procurementmodel::dmt25 sorts its own lines fully.
    return "SELECT A.datae, B.nempg, A.numsub, " + modlicit() + " \"MODLICIT\", B.licit, B.proc, G.insmf, G.Nome \"NomeCredor\", " +
           tipodoc + " \"TIPODOC\", E.nota, Z.ordpg, SUM(COALESCE(Z.valor,0)) \"VALOR\", b.numlic "
           "FROM rateio_pagamento Z INNER JOIN DESPES B ON B.pkemp = Z.pkemp INNER JOIN desdis F ON F.ficha = B.ficha "
           "INNER JOIN DESFOR G ON G.codif = B.codif INNER JOIN DESSUB C ON C.pkemp = Z.pkemp AND C.numsub = Z.numsub "
           "INNER JOIN viewliq A ON A.pkemp = C.pkemp AND A.numsub = C.numliq LEFT JOIN NOTA E ON E.pkemp = A.pkemp AND E.numsub = A.numsub"
           " WHERE EXTRACT(YEAR FROM A.datae) = " + QString::number(p.year) + "AND F.EXTRA = 'N' " + F +
           "GROUP BY A.datae, B.nempg, A.numsub, " + tipodoc + ", B.licit, B.proc, G.insmf, G.Nome, 'NF', E.nota, Z.ordpg, b.numlic "
           "ORDER BY B.NEMPG";
}

QString quadroI(const Period &p, const Filters &f, bool earlier)
{
    // Only the entity filter applies to the procurement statements.
    const QString F = andTail(conds(f, "L.EMPRESA =", QString(), QString()));
    // The LEFT JOIN on PROLIC repeats each contract once per participant, or keeps it once with a
    // null participant when there is none. earlier switches between ANO before and ANO equal to
    // the year of DATAE.
    return "SELECT L.licit, L.proclic, L.processo, L.datae, R.insmf, F.insmf, L.discr, C.valcon, L.dthom, C.dtassi, C.dtpubl "
           "FROM cadlic L INNER JOIN cadlicitacao I ON I.numlic = L.numlic INNER JOIN contratos C ON C.numlic = I.nlicitacao "
           "INNER JOIN desfor F ON F.codif = C.codif LEFT JOIN prolic P ON p.numlic = L.numlic LEFT JOIN desfor R ON r.codif = p.codif "
           "WHERE L.datae >= '" + mdy(p.ini) + "' and L.datae <= '" + mdy(p.fim) + "' " + "AND L.comp = 3 " +
           (earlier ? "AND L.ano < EXTRACT(YEAR FROM L.datae) " : "AND L.ano = EXTRACT(YEAR FROM L.datae) ") + F +
           "ORDER BY L.licit, L.proclic ";
}

QString quadroIII(const Period &p, const Filters &f)
{
    const QString D = mdy(p.fim);
    const QString F = andTail(conds(f, "B.EMPRESA =", "A.VINGRUPO = ", "A.VINCODIGO = "));
    // R sums the reinforcements and N the annulments, negated to a positive amount, that point at
    // the principal, both up to the period end.
    const QString R = "(SELECT COALESCE (SUM (Z.VADEM), 0) FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP AND Z.REFORCO = 'S' AND Z.DATAE <= '" + D + "')";
    const QString N = "(SELECT COALESCE (SUM (Z.VADEM), 0) * -1 FROM DESPES Z WHERE Z.PKEMPA = A.PKEMP AND Z.VADEM <0 AND Z.DATAE <= '" + D + "')";
    // L1 sums the commitment's own liquidations. L2, made by text replacement, sums those of rows
    // pointing at it. The replace needs the exact text (Y.PKEMP = A.PKEMP) in L1, so any edit of
    // L1 must keep it.
    const QString L1 = "(SELECT COALESCE(SUM(Z.VADEM), 0) FROM VIEWLIQ Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMP = A.PKEMP) AND Z.DATAE <= '" + D + "')";
    QString L2 = L1;
    L2.replace("(Y.PKEMP = A.PKEMP)", "(Y.PKEMPA = A.PKEMP)");
    // P1 and P2 do the same for payments, limited to the ficha's entity.
    const QString P1 = "(SELECT COALESCE (SUM (Z.VALOR), 0) FROM RATEIO_PAGAMENTO Z INNER JOIN DESPES Y ON Y.PKEMP = Z.PKEMP WHERE (Y.PKEMP = A.PKEMP) AND Z.EMPRESA=B.EMPRESA AND Z.DTLAN <= '" + D + "')";
    QString P2 = P1;
    P2.replace("(Y.PKEMP = A.PKEMP)", "(Y.PKEMPA = A.PKEMP)");
    // LP takes a column from the row's own payment with the highest cheque text, leaving out
    // DESCON cheques, as at the period end.
    auto LP = [&](const QString &col) {
        return "(SELECT FIRST 1 Z." + col + " FROM RATEIO_PAGAMENTO Z WHERE Z.PKEMP = A.PKEMP AND Z.CHEQN NOT LIKE 'DESCON%' AND Z.EMPRESA=B.EMPRESA AND Z.DTLAN <= '" + D + "' ORDER BY Z.CHEQN DESC )";
    };
    // ALIQUIDAR subtracts liquidations, and APAGAR payments, from committed plus reinforced minus
    // annulled. Only principal rows are listed: REFORCO null, positive value and EXTRA N.
    return "SELECT A.PKEMP PKEMP, A.PROC PROC, B.EMPRESA EMPRESA, A.NEMPG NEMPG, A.TPEM TPEM, A.DATAE DATAE, C.NOME NOME, "
           "A.VINGRUPO || '.' || A.VINCODIGO VINCULO, "
           "COALESCE(COALESCE (A.FRI, B.FONINDUSO), '_') || '.' ||COALESCE(COALESCE (A.FRG, B.FONGRUPO), '__') || '.' || COALESCE(COALESCE(a.frc, B.FONCODIGO), '__') FONTE, "
           "A.FICHA FICHA, A.CONTRATO CONTRATO, A.CONVENIO CONVENIO, A.CODOBRA CODOBRA, A.RESERVA RESERVA, A.NUMPED NUMPED, "
           "COALESCE (A.CFPRO_ANT, B.CFPRO) CFPRO, COALESCE (A.CODLO_ANT, B.CODLO) CODLO, E.NOME NOME_ORGAO, "
           "COALESCE (A.CATEC_ANT, A.CATEC) CATEC, A.LICIT LICIT, A.PROCLIC NUMLIC, A.NUMLICMOD NUMLICMOD, "
           "CAST(SUBSTRING(A.PRODU FROM 1 FOR 255) AS VARCHAR (255)) HISTORICO, A.PRODU HISTORICO_COMPLETO, " +
           LP("ORDPGSEQ") + " ORDEMPAGAMENTO, " + LP("CHEQN") + " CHEQUE, COALESCE (A.VADEM, 0) VADEM, " + R + " REFORCO, " +
           N + " VADEMANULADO, (" + L1 + " + " + L2 + ") VALIQ, CAST((COALESCE (A.VADEM, 0) + " + R + ") - " + N + " - (" + L1 +
           " + " + L2 + ") AS NUMERIC (18,2)) ALIQUIDAR, (" + P1 + " + " + P2 + ") VAPAG, CAST((COALESCE (A.VADEM, 0) + " + R +
           ") - " + N + " - (" + P1 + " + " + P2 + ") AS NUMERIC (18,2)) APAGAR, A.EVGRUPO || '-' || A.EVCODIGO CENTRO_CUSTO "
           "FROM DESPES A INNER JOIN DESDIS B ON B.FICHA = A.FICHA INNER JOIN Desfor C ON C.CODIF = A.CODIF LEFT JOIN CADCONV D ON "
           "D.CONVENIO = A.CONVENIO LEFT JOIN TABUNIDADE E ON E.CODLO = COALESCE (A.CODLO_ANT, B.CODLO) WHERE A.REFORCO IS NULL "
           "AND B.EXTRA = 'N' AND A.VADEM> 0 " + F + "ORDER BY COALESCE(A.CODLO_ANT, B.CODLO), A.NEMPG, A.DATAE, A.PKEMP, A.TPEM ";
}

QString dmt03(const Period &p, const Filters &f, bool banks)
{
    // Fy rewrites the DC-aliased filters for the subqueries, whose DESCON alias is Y; the replace
    // changes every DC. in F.
    const QString F = std3(f, "DC");
    QString Fy = F;
    Fy.replace("DC.", "Y.");
    const QString date = mdy(p.fim);
    // With banks, the statement gives, per bank, the group 1 balances plus subqueries for the
    // group 2 and 3 debits and the group 6 balances. Otherwise it lists the group 2 and 3 cheques
    // per bank.
    if (banks)
        return "SELECT DC.BANCO||' - '||BC.NOME NBANCO, sum(CC.SALDO) SALDOBCO, (SELECT SUM(X.DEBIT) FROM CONCILIACAO('" + date +
               "') X INNER JOIN DESCON Y ON Y.CONTA = X.CONTA WHERE X.GRUPO IN (2,3) AND Y.BANCO = DC.BANCO" + Fy +
               ") CHEQUEN, (SELECT sum(X.SALDO) FROM CONCILIACAO('" + date + "') X INNER JOIN DESCON Y ON  Y.CONTA = X.CONTA "
               "WHERE X.GRUPO = 6 AND Y.BANCO = DC.BANCO" + Fy + ") SALDOCNT FROM CONCILIACAO('" + date + "') CC "
               "INNER JOIN DESCON DC ON DC.CONTA = CC.CONTA INNER JOIN BANCOS BC ON DC.BANCO = BC.BANCO WHERE CC.GRUPO = 1 " + F +
               " GROUP BY DC.BANCO, BC.NOME ";
    return "SELECT DC.BANCO, CONCILIACAO.CHEQUE, CONCILIACAO.CREDIT, CONCILIACAO.DEBIT FROM CONCILIACAO('" + date + "') "
           "INNER JOIN DESCON DC ON DC.CONTA = CONCILIACAO.CONTA WHERE CONCILIACAO.GRUPO IN (2,3)" + F + "ORDER BY DC.BANCO, CONCILIACAO.CHEQUE";
}

QString dmt06(const Period &p)
{
    // Only movements from the period's first day on are read.
    const QString d = mdy(p.ini);
    const QString from = "FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON M.CODIGO_PAT_MOV = P.CODIGO_PAT INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT ";
    // Each part labels its rows with a group text and a one-letter type for movement type A or B.
    auto part = [&](const QString &grupo, const QString &tipo, const QString &mov, const QString &balco) {
        return "SELECT CAST('" + grupo + "' AS VARCHAR(15)) GRUPO, P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV, CAST('" + tipo +
               "' AS VARCHAR(1)) TIPO " + from + "WHERE M.TIPO_MOV = '" + mov + "' AND M.DATA_MOV >= '" + d + "' AND M.BALCO_MOV LIKE '" + balco + "%' ";
    };
    // Four parts cover movement types A and B under each of the two account prefixes. They are
    // ordered by column 1, the group, and column 3, the description.
    return part("MÓVEIS", "I", "A", "3311") + "UNION ALL " + part("MÓVEIS", "B", "B", "3311") + "UNION ALL " +
           part("IMÓVEIS", "I", "A", "3312") + "UNION ALL " + part("IMÓVEIS", "B", "B", "3312") + "ORDER BY 1,3";
}

QString dmt08(const Period &p, const Filters &f, int which)
{
    const QString F = andTail(conds(f, "DESDIS.EMPRESA =", "DESPES.VINGRUPO = ", "DESPES.VINCODIGO = "));
    // Y and N hold the same year text: Y goes into the procedures' date arguments, and N into the
    // year comparisons.
    const QString Y = QString::number(p.year), N = Y, D = mdy(p.fim);
    const QString joins = "INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP INNER JOIN DESFOR ON DESFOR.CODIF=DESPES.CODIF INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA ";
    // A.DATAE: the unqualified DATAE of the written statement is ambiguous (CALCULA_APAGAR and DESPES).
    const QString sel2 = "SELECT a.PKEMP, a.NEMPG, EXTRACT(YEAR FROM A.DATAE) ANO, DESFOR.NOME, cast('0' AS NUMERIC(15,2)) SALDOANT, a.PROCESSADO, a.NPROCESSADO ";
    const QString pagoJoinsEmp = "INNER JOIN DESPES  ON DESPES.PKEMP  = A.PKEMP     INNER JOIN VIEWLIQ ON VIEWLIQ.PKEMP = DESPES.PKEMP     INNER JOIN DESDIS  ON DESDIS.FICHA  = DESPES.FICHA ";
    const QString pagoJoinsSub = "INNER JOIN DESPES  ON DESPES.PKEMP = A.PKEMP     INNER JOIN DESSUB  ON DESSUB.PKEMP = A.PKEMP AND DESSUB.NUMSUB = A.NUMSUB     INNER JOIN VIEWLIQ ON VIEWLIQ.PKEMP = DESSUB.PKEMP AND VIEWLIQ.NUMSUB = DESSUB.NUMLIQ     INNER JOIN DESDIS  ON DESDIS.FICHA=DESPES.FICHA ";
    // which 0 is the three-part data set and 1 the paid and annulled sums. Values 2 to 5 are
    // payments on extra fichas, split by the commitment or sub-commitment path and by liquidation
    // from the year start or before it. They follow the order of the names build() registers.
    switch (which) {
    case 0:
        // The first part takes the balance to pay on 1 January of commitments from earlier years.
        // The other two take current-year commitments with a zero opening balance, once as at 1
        // January and once as at 31 December.
        return "SELECT a.PKEMP, a.NEMPG, EXTRACT(YEAR FROM A.DATAE) ANO, DESFOR.NOME, a.APAGAR SALDOANT, cast('0' AS NUMERIC(15,2)) PROCESSADO, "
               "cast('0' AS NUMERIC(15,2)) NPROCESSADO FROM CALCULA_APAGAR('01.01." + Y + "') A " + joins +
               "WHERE DESDIS.BALCO LIKE '3211%'" + F + "  AND EXTRACT(YEAR FROM DESPES.DATAE) < " + N + " UNION ALL " + sel2 +
               "FROM CALCULA_APAGAR('01.01." + Y + "') A " + joins + "WHERE DESDIS.BALCO LIKE '3211%'" + F +
               "  AND EXTRACT(YEAR FROM DESPES.DATAE) = " + N + " UNION ALL " + sel2 + "FROM CALCULA_APAGAR('31.12." + Y + "') A " +
               joins + "WHERE   EXTRACT(YEAR FROM DESPES.DATAE) =" + N + " AND DESDIS.EXTRA = 'N' " + F + " ORDER BY 3,4";
    case 1:
        return "SELECT A.PKEMP, SUM(A.VAPAG + A.VAPAGANULA + VALIQANULA) VAPAG, SUM(A.VADEMANULA) ANULA FROM CALCULA_SITUACAO_COM_ANULACAO('" + D +
               "') A INNER JOIN DESPES ON DESPES.PKEMP=A.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA=DESPES.FICHA WHERE DESDIS.BALCO LIKE '3211%' " + F + "GROUP BY A.PKEMP ";
    case 2:
        // The year start comes from CADCLI.MEXER when the statement runs, so these parts need the
        // settings row. The pagoJoinsEmp parts require SUBEM 0, while the pagoJoinsSub parts reach
        // the liquidation through DESSUB.
        return "SELECT A.PKEMP, SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A     " + pagoJoinsEmp + "  WHERE     A.DTLAN<='" + D +
               "' AND     DESDIS.EXTRA='S' AND     DESPES.SUBEM = 0 AND     VIEWLIQ.DATAE >= '01.01.'||(SELECT MEXER FROM CADCLI) AND DESDIS.BALCO LIKE '3211%' " + F + "  GROUP BY A.PKEMP ";
    case 3:
        return "SELECT A.PKEMP, SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A     " + pagoJoinsSub + " WHERE     A.DTLAN<='" + D +
               "' AND     DESDIS.EXTRA='S' AND     VIEWLIQ.DATAE >= '01.01.'||(SELECT MEXER FROM CADCLI) AND DESDIS.BALCO LIKE '3211%' " + F + " GROUP BY A.PKEMP";
    case 4:
        return "SELECT  A.PKEMP,  SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A    " + pagoJoinsEmp + " WHERE    A.DTLAN<='" + D +
               "' AND    DESDIS.EXTRA='S' AND    DESPES.SUBEM = 0 AND    VIEWLIQ.DATAE < '01.01.'||(SELECT MEXER FROM CADCLI) AND DESDIS.BALCO LIKE '3211%' " + F + " GROUP BY A.PKEMP";
    default:
        return "SELECT  A.PKEMP,  SUM(A.VALOR)VAPAG FROM RATEIO_PAGAMENTO A    " + pagoJoinsSub + " WHERE    A.DTLAN<='" + D +
               "' AND    DESDIS.EXTRA='S' AND    VIEWLIQ.DATAE < '01.01.'||(SELECT MEXER FROM CADCLI) AND DESDIS.BALCO LIKE '3211%' " + F + "GROUP BY A.PKEMP";
    }
}

QString dmt09(const Period &p, const Filters &f)
{
    // All selection filters read the ficha alias F.
    const QString F = std3(f, "F"), a = mdy(p.ini), b = mdy(p.fim);
    auto part = [&](const QString &id, const QString &sup, const QString &esp, const QString &cond) {
        return "SELECT CAST(" + id + " AS SMALLINT) ID, D.DECRETO, D.FICHA, D.DTLAN, F.CODLO, O.NOME AS NORGAO, U.NOME AS UNIDADE, "
               "F.CFPRO, F.CATEC, T.NOME, " + sup + " AS SUPLEMENTACAO, " + esp + " AS ESPECIAL, CAST(0 AS DOUBLE PRECISION) AS CANCELAMENTO, D.IE "
               "FROM DESALD D INNER JOIN DESDIS F ON F.FICHA=D.FICHA INNER JOIN TABCATEC T ON T.CATEC=F.CATEC "
               "INNER JOIN TABORGAO O ON O.PODER=F.PODER AND O.ORGAO=F.ORGAO INNER JOIN TABUNIDADE U ON U.PODER=F.PODER AND U.ORGAO=F.ORGAO AND U.UNIDADE=F.UNIDADE "
               "WHERE D.VALOR>0 " + F + "  AND D.DTLAN >= '" + a + "' AND       D.DTLAN <= '" + b + "' AND       " + cond;
    };
    // ID 2 rows carry the value as supplementary credit on ordinary fichas, and ID 3 rows carry it
    // as special credit on the rest. UNION, unlike UNION ALL, also removes duplicate rows.
    return part("2", "D.VALOR", "CAST(0 AS DOUBLE PRECISION)", "(F.DOTAC<>0 OR  F.credito='OR') ") + " UNION  " +
           part("3", "CAST(0 AS DOUBLE PRECISION)", "D.VALOR", "F.DOTAC=0 AND (F.credito <>'OR' OR F.credito IS NULL) ");
}

QString dmt04(const Period &p, const Filters &f, int which)
{
    const QString date = mdy(p.fim);
    // which 0 is the total, with header fields from CADCLI. 1 lists the banks with movements, and
    // any other value gives the positive balances per account of bank 001. Only the total applies
    // the selection filters.
    if (which == 0)
        return "SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME, (SELECT CADCLI.TESN FROM CADCLI) TESO, "
               "(SELECT CADCLI.SECN FROM CADCLI) SEC1, (SELECT CADCLI.MEXER FROM CADCLI) ANO, SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) SALDO "
               "FROM ORDCAI INNER JOIN DESCON ON DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO NOT LIKE '3111%' " + std3(f, "DESCON") +
               "  AND ORDCAI.DTLAN<='" + date + "'";
    if (which == 1)
        return "SELECT DISTINCT C.NOME, B.BANCO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA INNER JOIN BANCOS C ON C.BANCO = B.BANCO "
               "WHERE A.DTLAN <= '" + date + "' AND B.BALCO NOT LIKE '3111%' ORDER BY C.NOME";
    return "SELECT C.BANCO, A.CONTA, SUM((A.CREDI - A.DEBIT)) AS SALDO FROM ORDCAI A INNER JOIN DESCON B ON B.CONTA = A.CONTA "
           "INNER JOIN BANCOS C ON C.BANCO = B.BANCO WHERE A.DTLAN <= '" + date + "' AND B.BALCO NOT LIKE '3111%' AND B.BANCO = '001' "
           "GROUP BY C.BANCO, A.CONTA HAVING SUM((A.CREDI - A.DEBIT)) > 0 ORDER BY C.BANCO";
}

QList<Statement> build()
{
    QList<Statement> s;
    // fixed wraps constant text that ignores period and filters, while add stores any function of
    // both; the list keeps insertion order.
    auto fixed = [&](const QString &id, const QString &sql) { s.append({id, [sql](const Period &, const Filters &) { return sql; }}); };
    auto add = [&](const QString &id, std::function<QString(const Period &, const Filters &)> fn) { s.append({id, std::move(fn)}); };

    // Signatories and entities.
    add("1.4 ORDENPER", [](const Period &p, const Filters &f) {
        // dd/MM/yyyy with the slashes turned into dots gives dd.MM.yyyy.
        const QString d = p.fim.toString("dd/MM/yyyy").replace('/', '.');
        // Without an entity filter, entity 1 is used.
        return "SELECT * FROM ORDENPER WHERE PERINICI <= '" + d + "' AND PERFINAL >= '" + d + "' AND EMPRESA = '" +
               (f.empresa.isEmpty() ? "1" : f.empresa) + "'";
    });
    fixed("1.4 TABAUTORIZADOR", "SELECT * FROM TABAUTORIZADOR WHERE CODLO = '011001'");
    add("1.4 TABEMPRESA", [](const Period &, const Filters &f) {
        return "SELECT * FROM TABEMPRESA WHERE EMPRESA = '" + (f.empresa.isEmpty() ? "1" : f.empresa) + "'";
    });
    fixed("1.4 CADCLI", "SELECT * FROM CADCLI");
    fixed("1.4 entidades", "select * from TABEMPRESA");
    const char *const cargos[][2] = {
        {" TABEMPRESA.NOME_TESOU AS NOME, TABEMPRESA.CARGO_TESOU AS CARGO, TABEMPRESA.CPF_TESOU AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '", " CADCLI.TESN AS NOME, CADCLI.TES AS CARGO, NULL AS CPF FROM CADCLI"},
        {" TABEMPRESA.NOME_AUTORID AS NOME, TABEMPRESA.CARGO_AUTORID AS CARGO, TABEMPRESA.CPF_AUTORID AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '", " CADCLI.PREN AS NOME, CADCLI.PRE AS CARGO, CADCLI.CPFPRE AS CPF FROM CADCLI"},
        {" TABEMPRESA.NOME_CONT AS NOME, 'CONTADOR - '||TABEMPRESA.CRC_CONT||'/'||TABEMPRESA.UF_CRC_CONT AS CARGO, TABEMPRESA.CPF_CONT AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '", " CADCLI.CONN AS NOME, CADCLI.CON AS CARGO, CADCLI.CPFCON AS CPF FROM CADCLI"},
        {" TABEMPRESA.NOME_FINAN AS NOME, TABEMPRESA.CARGO_FINAN AS CARGO, TABEMPRESA.CPF_FINAN AS CPF FROM TABEMPRESA WHERE TABEMPRESA.EMPRESA = '", " CADCLI.DFIN AS NOME, CADCLI.DFI AS CARGO, NULL AS CPF FROM CADCLI"}};
    const char *const names[] = {"TESOUREIRO", "AUTORIDADE", "CONTADOR", "FINANCAS"};
    // For each of the four roles, one statement reads the entity's signatory from TABEMPRESA and
    // one reads the general signatory from CADCLI. The entity text ends just before the entity
    // value, which the lambda supplies and closes with a quote.
    for (int i = 0; i < 4; ++i) {
        const QString a = QString::fromUtf8(cargos[i][0]), b = QString::fromUtf8(cargos[i][1]);
        add(QStringLiteral("1.4 Retorna_Cargo %1 entidade").arg(names[i]), [a](const Period &, const Filters &f) {
            return "SELECT " + a + (f.empresa.isEmpty() ? "1" : f.empresa) + "'" + " ";
        });
        fixed(QStringLiteral("1.4 Retorna_Cargo %1 geral").arg(names[i]), "SELECT " + b + " ");
    }
    // Fund links.
    fixed("1.5 busca", "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO WHERE "
                       " (Upper(VINCODIGO.VINCODIGONOME) like 'CONV%') AND  (Upper(VINCODIGO.VINCODIGONOME) like '%PAVIMENT%') "
                       "ORDER BY VINGRUPO.VINGRUPONOME,VINCODIGO.VINCODIGONOME");
    fixed("1.5 com ficha ou conta", "SELECT A. * , VINGRUPO.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = A.VINGRUPO "
                                    "WHERE EXISTS (SELECT 1 FROM RECDIS WHERE RECDIS.VINGRUPO = A.VINGRUPO AND RECDIS.VINCODIGO = A.VINCODIGO) "
                                    "OR EXISTS (SELECT 1 FROM DESDIS WHERE DESDIS.VINGRUPO = A.VINGRUPO AND DESDIS.VINCODIGO = A.VINCODIGO) "
                                    "OR EXISTS (SELECT 1 FROM DESCON WHERE DESCON.VINGRUPO = A.VINGRUPO AND DESCON.VINCODIGO = A.VINCODIGO) "
                                    "ORDER BY A.VINGRUPO, A.VINCODIGO");
    fixed("1.5 todos", "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO "
                       "ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO");
    fixed("1.5 grupo", "SELECT * FROM VINGRUPO WHERE VINGRUPO = '002'");
    fixed("1.5 codigo", "SELECT * FROM VINCODIGO WHERE VINGRUPO = '002' AND VINCODIGO = '002' ");
    fixed("2.1 logo", "select * from logo");
    fixed("2.1 cadcli", "select * from cadcli");
    // Monthly annexes.
    add("3.2 Anexo III totais", [](const Period &p, const Filters &f) { return anexoIII(p, f, true); });
    add("3.2 Anexo III niveis", [](const Period &p, const Filters &f) { return anexoIII(p, f, false); });
    add("3.3 Anexo IV totais", [](const Period &p, const Filters &f) { return anexoIV(p, f, true); });
    add("3.3 Anexo IV niveis", [](const Period &p, const Filters &f) { return anexoIV(p, f, false); });
    // k points at a string literal, which has static storage, so capturing the pointer by value
    // keeps it valid for later calls.
    for (const char *k : {"V", "VI", "VII"})
        add(QStringLiteral("3.4 Anexo %1").arg(k), [k](const Period &p, const Filters &f) { return anexoV(p, f, k); });
    // The names follow anexoVIII's which values 0 to 5.
    const char *const viii[] = {"Realizada", "OrcaMais", "OrcaMenos", "ExtraMais", "ExtraMenos", "Analitico"};
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("3.5 Anexo VIII %1").arg(viii[i]), [i](const Period &p, const Filters &f) { return anexoVIII(p, f, i); });
    add("3.6 Anexo IX acumulado", [](const Period &p, const Filters &f) { return anexoIX(p, f, false); });
    add("3.6 Anexo IX mes", [](const Period &p, const Filters &f) { return anexoIX(p, f, true); });
    add("3.6 Anexo X", [](const Period &p, const Filters &f) {
        return "select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, desald.ie, desald.valor, "
               "desald.ficha, desdis.dotac, desald.dtlan,desdis.credito from paramorc, desald left join desdis on desald.ficha=desdis.ficha "
               "where extract(month from desald.dtlan)<=" + mm(p) + " and desald.valor>0 " + std3(f, "DESDIS") + "order by desald.dtlan, desald.decreto";
    });
    add("3.6 Anexo XI", [](const Period &p, const Filters &f) {
        const QString A = andTail(conds(f, "DD.EMPRESA =", "DP.VINGRUPO = ", "DP.VINCODIGO = "));
        return "SELECT DD.CODLO, TU.NOME LOCAL, DD.CFPRO, TP.NOME, TP.PROJATIV, SUM(DP.VADEM) VADEM FROM DESPES DP LEFT JOIN DESDIS DD ON "
               "DP.FICHA = DD.FICHA LEFT JOIN TABUNIDADE TU ON TU.CODLO = DD.CODLO LEFT JOIN TABPROJATIV TP ON TP.PROJATIV = DD.PROJATIV "
               "WHERE EXTRACT(MONTH FROM DP.DATAE)<=" + mm(p) + "AND DD.EXTRA<>'S' " + A + "GROUP BY DD.CODLO, TU.NOME, DD.CFPRO, TP.NOME, TP.PROJATIV";
    });
    add("3.7 Anexo XII grupo", [](const Period &, const Filters &f) { return "SELECT * FROM VINGRUPO WHERE VINGRUPO = '" + f.grupo + "'"; });
    add("3.7 Anexo XII codigo", [](const Period &, const Filters &f) {
        return "SELECT * FROM VINCODIGO WHERE VINGRUPO = '" + f.grupo + "' and VINCODIGO = '" + f.codigo + "'";
    });
    add("3.7 Anexo XII receita", [](const Period &p, const Filters &f) { return incluirConta(p, f, "221%", 0); });
    add("3.7 Anexo XII extra", [](const Period &p, const Filters &f) {
        // The filter text opens and closes quotes itself, so incluirConta builds one OR'd
        // condition; the 243 and 233 prefixes also require no credit.
        return incluirConta(p, f, "241%' or balco like '242%' or ((balco like '243%' or balco like '233%') and (credi is null or credi=0)) or balco like '244%' or balco like '234%", 0);
    });
    add("3.7 Anexo XII saldo anterior", [](const Period &p, const Filters &f) { return incluirConta(p, f, "25%", 1); });
    add("3.7 Anexo XII saldo seguinte", [](const Period &p, const Filters &f) {
        return incluirConta(p, f, "251102' or balco like '251103' or balco like '251104", 2);
    });
    add("3.7 Anexo XII legenda", [](const Period &p, const Filters &f) { return incluirConta(p, f, "", 0); });
    // The XIII, XIV and XV parts are registered interleaved, one index at a time.
    for (int i = 0; i < 4; ++i) {
        add(QStringLiteral("3.8 Anexo XIII %1").arg(i), [i](const Period &p, const Filters &f) { return anexoXIII(p, f, i); });
        add(QStringLiteral("3.8 Anexo XIV %1").arg(i), [i](const Period &p, const Filters &f) { return anexoXIV(p, f, i); });
        add(QStringLiteral("3.9 Anexo XV %1").arg(i), [i](const Period &p, const Filters &f) { return anexoXV(p, f, i); });
    }
    add("3.9 Anexo XVI", [](const Period &p, const Filters &f) {
        const QString F = andTail(conds(f, "DESDIS.EMPRESA =", "DP.VINGRUPO = ", "DP.VINCODIGO = "));
        return "SELECT DP.NEMPG, DF.NOME, VW.DTPAG CONCESSAO, DA2.DTPRESTACAO COMPROVACAO, COALESCE(SUB.ORDPG,EMP.ORDPG) ORDEM_AD, "
               "DA.ORDCRE ORDEM_DA, (DP.VADEM+DP.ANULA) VALOR, DP.TPEM TPEM_AD, DA.TPEM TPEM_DA FROM VIEWVAPAG VW INNER JOIN DESPES DP "
               "ON DP.PKEMP = VW.PKEMP INNER JOIN DESDIS ON DESDIS.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF LEFT JOIN "
               "DESPES DA ON DA .NEMPG = DP.NEMPG AND DA.TPEM='DA' LEFT JOIN DESPESAD DA2 ON DA2.PKEMP = VW.PKEMP LEFT JOIN SUBORD SUB ON "
               "SUB.PKEMP = VW.PKEMP LEFT JOIN empord EMP ON EMP.PKEMP = VW.PKEMP WHERE DP.TPEM='AD' AND EXTRACT(MONTH FROM VW.DTPAG)='" +
               mm(p) + "' " + F + " ORDER BY VW.DTPAG, DP.NEMPG ";
    });
    add("3.10 Anexo XVIII", [](const Period &p, const Filters &f) { return anexoXVIII(p, f, false); });
    add("3.10 Anexo XVIII total", [](const Period &p, const Filters &f) { return anexoXVIII(p, f, true); });
    fixed("3.10 autorizador", "select nome,cargo from tabautorizador");
    add("3.11 Anexo XIX todas", [](const Period &p, const Filters &f) { return anexoXIX(p, f, false); });
    add("3.11 Anexo XIX abertura", [](const Period &p, const Filters &f) { return anexoXIX(p, f, true); });
    // quoted::dmt25 and quadroIII already take (Period, Filters) and are stored directly.
    add("3.12 Demonst. XXV", dmt25);
    add("3.12 Quadro I", [](const Period &p, const Filters &f) { return quadroI(p, f, false); });
    add("3.12 Quadro II", [](const Period &p, const Filters &f) { return quadroI(p, f, true); });
    add("3.12 Quadro III", quadroIII);
    // Annual annexes.
    fixed("4.1 Anual I", "select paramorc.lei, paramorc.dtlei, desald.decreto, extract(month from desald.dtlan) as Mes, desald.ie, desald.valor, "
                         "desald.ficha, desdis.dotac, desald.dtlan from paramorc, desald left join desdis on desald.ficha=desdis.ficha "
                         "where desald.valor>0 order by desald.dtlan, desald.decreto");
    // The annual statements are fixed text and take no period or filter.
    fixed("4.1 Anual II", "select cadest.grupo, cadgrupo.nome, cadest.disc1, cadest.unid1, cadest.quan3, cadest.vato4, cadest.vato3 from cadest "
                          "left join cadgrupo on cadgrupo.grupo = cadest.grupo where quan3>0 order by cadest.grupo, cadest.disc1");
    fixed("4.1 Anual III", "select dc.banco, bc.sigla, oc.conta, dc.recur, (sum(oc.credi)-sum(oc.debit)) valor from ordcai oc left join descon dc "
                           "on oc.conta = dc.conta left join bancos bc on dc.banco = bc.banco group by dc.banco, bc.sigla, oc.conta, dc.recur");
    fixed("4.1 Anual IV", "SELECT DP.FICHA, DD.CODLO, DD.CFPRO, DD.CATEC, DP.NEMPG, DF.NOME, (DP.VADEM-DP.ANULA-DP.VAPAG) VALOR FROM DESPES DP "
                          "INNER JOIN DESDIS DD ON DD.FICHA = DP.FICHA INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE (DP.VADEM-DP.ANULA-DP.VAPAG)>0 ORDER BY DP.FICHA");
    fixed("4.1 Anual V", "SELECT DP.NEMPG, DF.NOME, DP.VADEM FROM DESPES DP INNER JOIN DESFOR DF ON DF.CODIF = DP.CODIF WHERE DP.CATEC LIKE '_._.__.92.__' ORDER BY DP.NEMPG");
    // bens is the shared head; each statement appends only its conditions and order.
    const QString bens = "select dp.catec, dd.cfpro, dd.codlo, dp.nempg, dp.produ, dp.vadem from despes dp inner join desdis dd on dd.ficha = dp.ficha where ";
    fixed("4.2 Anual VI", bens + "(dp.catec like '4._.__.52.__' ) and (incorpa='S') order by dp.nempg");
    fixed("4.2 Anual VII", bens + "(dp.catec like '4._.__.51.__'  or dp.catec like '4._.__.61.__') and (dp.incorpa='S') order by dp.nempg");
    fixed("4.2 Anual VIII", bens + "(dp.catec like '4._.__.51.__' or dp.catec like '4._.__.52.__' or dp.catec like '4._.__.61.__') and (incorpa<>'S' or incorpa is null) order by dp.nempg");
    fixed("4.2 Anual IX", "select * from condia where balco like '3313%' order by seq");
    fixed("4.2 Anual X", "select oc.conta, bc.nome, cp.titco, (oc.credi-oc.debit) Saldo from ordcai oc left join descon dc on dc.conta = oc.conta "
                         "left join bancos bc on bc.banco = dc.banco left join conpla cp on cp.balco = dc.balco order by oc.conta");
    fixed("4.2 Anual XI", "select * from despes where nempg is null");
    // Demonstratives.
    add("5.2 Demonst. II", [](const Period &p, const Filters &f) {
        // This is the same total as Demonst. IV 0, but over accounts whose balco is LIKE '3111%'
        // instead of NOT LIKE, and without the year column.
        return "SELECT (SELECT CADCLI.CID FROM CADCLI) CIDADE, (SELECT CADCLI.CLNT1 FROM CADCLI) NOME,(SELECT CADCLI.TESN FROM CADCLI) TESO,"
               "(SELECT CADCLI.SECN FROM CADCLI) SEC1,SUM(ORDCAI.CREDI)-SUM(ORDCAI.DEBIT) SALDO FROM ORDCAI INNER JOIN DESCON ON "
               "DESCON.CONTA=ORDCAI.CONTA WHERE DESCON.BALCO LIKE '3111%'   AND ORDCAI.DTLAN<='" + mdy(p.fim) + "'" + std3(f, "DESCON");
    });
    add("5.2 Demonst. III bancos", [](const Period &p, const Filters &f) { return dmt03(p, f, true); });
    add("5.2 Demonst. III cheques", [](const Period &p, const Filters &f) { return dmt03(p, f, false); });
    for (int i = 0; i < 3; ++i)
        add(QStringLiteral("5.2 Demonst. IV %1").arg(i), [i](const Period &p, const Filters &f) { return dmt04(p, f, i); });
    add("5.3 Demonst. V", [](const Period &p, const Filters &) {
        return "SELECT  P.LEI_PAT, P.DISCR_PAT, S.NOSET_SET, M.VALOR_MOV FROM PT_MOVBEM M INNER JOIN PT_CADPAT P ON M.CODIGO_PAT_MOV = P.CODIGO_PAT "
               "INNER JOIN PT_CADPATS S ON S.CODIGO_SET = P.CODIGO_SET_ATU_PAT WHERE M.TIPO_MOV = 'A' AND M.DATA_MOV <= '31.12." + QString::number(p.year - 1) + "'";
    });
    add("5.3 Demonst. VI", [](const Period &p, const Filters &) { return dmt06(p); });
    // The upper bound is always 31 December of the year, whatever the month.
    add("5.3 Demonst. VII", [](const Period &p, const Filters &) {
        return "SELECT  CADEST.QUAN1, CADEST.DISC1, DESTINO.DESTI, CADEST.VATO1  FROM CADEST  LEFT JOIN ICADREQ     ON ICADREQ.CADPRO = CADEST.CADPRO "
               " LEFT JOIN REQUI       ON REQUI.REQUI = ICADREQ.REQUI  LEFT JOIN CENTROCUSTO ON CENTROCUSTO.CODCCUSTO = ICADREQ.CODCCUSTO "
               " LEFT JOIN DESTINO     ON DESTINO.COD = CENTROCUSTO.DESTINO  WHERE REQUI.DATAE >= '" + mdy(p.ini) + "' AND REQUI.DATAE <= '" +
               mdy(QDate(p.year, 12, 31)) + "' ORDER BY CADEST.DISC1";
    });
    // The names follow dmt08's which values 0 to 5.
    const char *const viiiNames[] = {"dados", "QLOOKPAGO", "QEMPLOOKPAGONP", "QSUBLOOKPAGONP", "QEMPLOOKPAGOP", "QSUBLOOKPAGOP"};
    for (int i = 0; i < 6; ++i)
        add(QStringLiteral("5.3 Demonst. VIII %1").arg(viiiNames[i]), [i](const Period &p, const Filters &f) { return dmt08(p, f, i); });
    add("5.3 Demonst. IX", dmt09);
    return s;
}
}

const QList<Statement> &statements()
{
    // Built on the first call only; C++ makes this static initialisation thread-safe, and every
    // call returns the same list.
    static const QList<Statement> s = build();
    return s;
}

}
