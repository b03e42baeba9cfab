#pragma once
#include <QString>

// The bank-balances term shipped with the program, a resource of the db
// layer (":/db/Quadro4TCECVanual.rtf").
QString defaultModelResource();
inline const QString kNomeModeloQuadro4 = QStringLiteral("Quadro4TCECVanual.RTF");

// Writes the default model as "Quadro4TCECVanual.RTF" into `folder` (the
// table-definitions folder) unless a model is already there. True when the
// folder holds a model afterwards.
bool installDefaultModel(const QString &folder);
