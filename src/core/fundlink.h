#pragma once
#include "dataset.h"
#include "signatories.h"
#include <QList>
#include <QString>
#include <QStringList>

// Fund links (vínculos): a group code and a code within the group, each of
// three characters, by which reports may be restricted.

// The search condition over Column for the words of Words separated by ";":
// the first word must begin the name, the others may stand anywhere in it.
QString Monta_Filtro_Like(const QString &Column, const QString &Words);

namespace fundlink {

// The statement of the search dialog's list: the search text wins over the
// check box "only links with a record or an account".
QString carregaSql(const QString &searchText, bool onlyUsed);

// The rows listed (cdsLocVinculo), in the client-side order "VINGRUPO;VINCODIGO".
Dataset carrega(const LookupQuery &query, const QString &searchText, bool onlyUsed);

QString groupNodeText(const Dataset &ds, int row);
QString codeNodeText(const Dataset &ds, int row);

struct TreeGroup {
    QString text;
    QStringList codes;
    QList<int> rows; // row of cdsLocVinculo of each code node
};
// Root nodes and their code nodes, a new root whenever the group text changes.
QList<TreeGroup> buildTree(const Dataset &cdsLocVinculo);

// Group and code of a code node: the first three characters of the node just
// above it and characters 5 to 7 of its own text.
QString groupOfCodeNode(const QString &nodeAbove);
QString codeOfCodeNode(const QString &nodeText);
// Row of cdsLocVinculo with this group and code; -1 when none.
int locate(const Dataset &cdsLocVinculo, const QString &group, const QString &code);

// Look-ups of typed codes.
QString grupoSql(const QString &VinGrupoSel);
QString codigoSql(const QString &VinGrupoSel, const QString &VinCodigoSel);

// Group edit left: sets VinGrupoSel and returns the group's name for LGRUPO
// (empty when the group does not exist or the edit is empty).
QString applyTypedGroup(const LookupQuery &query, const QString &editText, QString &VinGrupoSel);
// Code edit left: sets VinCodigoSel and returns the code's name for LCODIGO.
QString applyTypedCode(const LookupQuery &query, const QString &editText, const QString &VinGrupoSel,
                       QString &VinCodigoSel);
}
