#pragma once
// Annual Anexos VI, VII and VIII - commitments for assets, by economic
// category and incorporation: movable (52, incorporated), immovable (51 and
// 61, incorporated) and of common use (51, 52 and 61, not incorporated).
// One shape: three text lines per commitment and its description beside them.
#include "anexo_anual.h"

namespace anexo_anual_vi_viii {

// The shared layout; the description prints as rich text or as plain text.
rpt::Report assetLayout(const QString &roman, bool richDescription);

class Base : public anexo_anual::Module {
public:
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    void prepare(rpt::Report &r, std::shared_ptr<Dataset> data) const override;
protected:
    virtual bool richDescription() const { return true; }
};

}

namespace anexo_anual_vi {
class Module : public anexo_anual_vi_viii::Base {
public:
    QString roman() const override { return QStringLiteral("VI"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO ANALÍTICA DE BENS MÓVEIS - Exercício "); }
    QString analiticoSql() const override;
protected:
    bool richDescription() const override { return false; }
};
}

namespace anexo_anual_vii {
class Module : public anexo_anual_vi_viii::Base {
public:
    QString roman() const override { return QStringLiteral("VII"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO ANALÍTICA DE BENS IMÓVEIS - Exercício "); }
    QString analiticoSql() const override;
};
}

namespace anexo_anual_viii {
class Module : public anexo_anual_vi_viii::Base {
public:
    QString roman() const override { return QStringLiteral("VIII"); }
    QString titleText() const override { return QStringLiteral("RELAÇÃO ANALÍTICA DE BENS DE USO COMUM - Exercício "); }
    QString analiticoSql() const override;
};
}
