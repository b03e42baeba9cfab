/*
 * Builds the statements and the client-side tree behind the fund-link search dialog. carregaSql
 * picks one of three statements, carrega runs it through a LookupQuery and sorts it by group and
 * code, and buildTree turns consecutive rows into root and code nodes. The node-text helpers and
 * locate map a chosen node back to a row of that dataset. The typed-code functions store the
 * trimmed edit text in the caller's selection and look up its name.
 */
#include "fundlink.h"
#include "reportcontext.h"

QString Monta_Filtro_Like(const QString &Column, const QString &Words)
{
    const QStringList pieces = Words.split(u';');
    QStringList conditions;
    for (int i = 0; i < pieces.size(); ++i) {
        // Every word but the last is trimmed, and the last is kept as typed. For "ab; cd" the
        // pieces are "ab" and " cd", which give 'AB%' and '% CD%' joined with AND.
        QString p = i + 1 < pieces.size() ? pieces.at(i).trimmed() : pieces.at(i);
        p = sql::quote(p.toUpper());
        // The first word is anchored at the start of the column, and each later word may match
        // anywhere.
        p = i == 0 ? p + "%" : "%" + p + "%";
        conditions << " (Upper(" + Column + ") like " + "'" + p + "'" + ")";
    }
    return conditions.join(QStringLiteral(" AND "));
}

namespace fundlink {

QString carregaSql(const QString &searchText, bool onlyUsed)
{
    // A non-empty search text takes precedence over onlyUsed. Its server-side order by names is
    // replaced by the client-side sort in carrega.
    if (!searchText.isEmpty())
        return "SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
               "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO WHERE " +
               Monta_Filtro_Like(QStringLiteral("VINCODIGO.VINCODIGONOME"), searchText) +
               " ORDER BY VINGRUPO.VINGRUPONOME,VINCODIGO.VINCODIGONOME";
    // The inner join drops codes whose group row is missing. A code is kept when any of RECDIS,
    // DESDIS or DESCON references its group and code.
    if (onlyUsed)
        return QStringLiteral(
            "SELECT A. * , VINGRUPO.VINGRUPONOME FROM VINCODIGO A INNER JOIN VINGRUPO ON VINGRUPO.VINGRUPO = "
            "A.VINGRUPO WHERE EXISTS (SELECT 1 FROM RECDIS WHERE RECDIS.VINGRUPO = A.VINGRUPO AND RECDIS.VINCODIGO = "
            "A.VINCODIGO) OR EXISTS (SELECT 1 FROM DESDIS WHERE DESDIS.VINGRUPO = A.VINGRUPO AND DESDIS.VINCODIGO = "
            "A.VINCODIGO) OR EXISTS (SELECT 1 FROM DESCON WHERE DESCON.VINGRUPO = A.VINGRUPO AND DESCON.VINCODIGO = "
            "A.VINCODIGO) ORDER BY A.VINGRUPO, A.VINCODIGO");
    return QStringLiteral("SELECT VINCODIGO.*,VINGRUPO.VINGRUPONOME FROM VINCODIGO LEFT JOIN VINGRUPO ON "
                          "VINGRUPO.VINGRUPO=VINCODIGO.VINGRUPO ORDER BY VINCODIGO.VINGRUPO,VINCODIGO.VINCODIGO");
}

Dataset carrega(const LookupQuery &query, const QString &searchText, bool onlyUsed)
{
    Dataset ds = query(carregaSql(searchText, onlyUsed));
    ds.setName(QStringLiteral("cdsLocVinculo"));
    ds.sortBy(QStringLiteral("VINGRUPO;VINCODIGO")); // the index "INDICE"
    return ds;
}

QString groupNodeText(const Dataset &ds, int row)
{
    return ds.text(row, "VINGRUPO") + "   " + ds.text(row, "VINGRUPONOME");
}

QString codeNodeText(const Dataset &ds, int row)
{
    return ds.text(row, "VINGRUPO") + " " + ds.text(row, "VINCODIGO") + "   " + ds.text(row, "VINCODIGONOME");
}

QList<TreeGroup> buildTree(const Dataset &ds)
{
    QList<TreeGroup> tree;
    QString previous;
    for (int r = 0; r < ds.rowCount(); ++r) {
        const QString group = groupNodeText(ds, r);
        // A new root starts only when the group text differs from the previous row's, so rows must
        // arrive sorted by group; otherwise one group would yield several roots.
        if (tree.isEmpty() || group != previous)
            tree.append(TreeGroup{group, {}, {}});
        previous = group;
        // codes and rows grow together, so codes[i] is the node text of dataset row rows[i].
        tree.last().codes.append(codeNodeText(ds, r));
        tree.last().rows.append(r);
    }
    return tree;
}

// Node texts are "GGG   name" and "GGG CCC   name", so "001 002   Salaries" gives group "001" and
// code "002". This holds only while both codes are three characters long.
QString groupOfCodeNode(const QString &nodeAbove) { return nodeAbove.left(3); }
QString codeOfCodeNode(const QString &nodeText) { return nodeText.mid(4, 3); }

int locate(const Dataset &ds, const QString &group, const QString &code)
{
    // Fixed-length columns come back padded; compare the codes themselves.
    for (int r = 0; r < ds.rowCount(); ++r)
        if (ds.text(r, "VINGRUPO").trimmed() == group.trimmed() && ds.text(r, "VINCODIGO").trimmed() == code.trimmed())
            return r;
    return -1;
}

QString grupoSql(const QString &VinGrupoSel)
{
    return "SELECT * FROM VINGRUPO WHERE VINGRUPO = '" + sql::quote(VinGrupoSel) + "'";
}

QString codigoSql(const QString &VinGrupoSel, const QString &VinCodigoSel)
{
    return "SELECT * FROM VINCODIGO WHERE VINGRUPO = '" + sql::quote(VinGrupoSel) + "' AND VINCODIGO = '" +
           sql::quote(VinCodigoSel) + "' ";
}

QString applyTypedGroup(const LookupQuery &query, const QString &editText, QString &VinGrupoSel)
{
    const QString typed = editText.trimmed();
    // An empty edit clears the selection and skips the query.
    if (typed.isEmpty()) {
        VinGrupoSel.clear();
        return QString();
    }
    // The selection is set even when no such group exists; only the returned name is empty.
    VinGrupoSel = typed;
    const Dataset ds = query(grupoSql(VinGrupoSel));
    return ds.isEmpty() ? QString() : ds.text(0, "VINGRUPONOME");
}

QString applyTypedCode(const LookupQuery &query, const QString &editText, const QString &VinGrupoSel,
                       QString &VinCodigoSel)
{
    const QString typed = editText.trimmed();
    if (typed.isEmpty()) {
        VinCodigoSel.clear();
        return QString();
    }
    VinCodigoSel = typed;
    // The code is looked up under the current VinGrupoSel, so the group must be applied first.
    const Dataset ds = query(codigoSql(VinGrupoSel, VinCodigoSel));
    return ds.isEmpty() ? QString() : ds.text(0, "VINCODIGONOME");
}

} // namespace fundlink
