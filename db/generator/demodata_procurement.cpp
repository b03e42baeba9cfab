// Procurements of the large year. Its many small commitments all fall under
// the waiver threshold, so the year would have no procurement at all; this
// adds processes of every modality, of the year and of earlier years, each
// with its contracts and participants, without touching the commitments.
// Drawn from an engine of its own so that every other row stays as it was.
#include "decimal.h"
#include "demodata.h"
#include <QDateTime>
#include <utility>

namespace demodata {

namespace {
QVariant money(Cents c) { return QVariant::fromValue(Decimal(c, 2)); }

const char *const kModalities[] = {"CONCORRENCIA PUBLICA", "TOMADA DE PRECOS", "CONVITE",          "PREGAO PRESENCIAL",
                                   "PREGAO ELETRONICO",    "CONCURSO",         "LEILAO",           "TOMADA DE PRECOS - PREGAO"};
const char *const kObjects[] = {"Aquisição de material de expediente", "Aquisição de medicamentos", "Serviços de manutenção predial",
                                "Execução de obra de pavimentação", "Aquisição de gêneros alimentícios", "Locação de veículos",
                                "Serviços de limpeza urbana", "Aquisição de equipamentos de informática"};
}

void Generator::largeProcurements()
{
    if (m_size != QLatin1String("large"))
        return;
    std::mt19937 own(m_seed ^ 0x11C17u);
    std::swap(m_rng, own); // rnd() and the helpers draw from `own` meanwhile
    table("CADLIC", "NUMLIC,LICIT,PROCLIC,PROCESSO,DATAE,DISCR,DTHOM,COMP,ANO,EMPRESA");
    table("CADLICITACAO", "NUMLIC,NLICITACAO");
    table("CONTRATOS", "ID,NUMLIC,CONTRATO,CODIF,VALCON,DTASSI,DTPUBL");
    table("PROLIC", "NUMLIC,CODIF");
    const int perMonth = 120;
    for (int month = 1; month <= 12; ++month) {
        for (int i = 0; i < perMonth; ++i) {
            const int numlic = static_cast<int>(m_tables["CADLIC"].rows.size()) + 1;
            const QString licit = QString::fromUtf8(kModalities[rnd(int(std::size(kModalities)))]);
            const int ano = chance(20) ? m_year - 1 - rnd(2) : m_year;
            const QDate d = day(month, 1, 28);
            const int emp = chance(70) ? 1 : 2 + rnd(2);
            add("CADLIC", {numlic, licit, QStringLiteral("%1/%2").arg(numlic % 1000, 3, 10, QChar('0')).arg(ano),
                           QStringLiteral("%1/%2").arg(numlic + 5000).arg(ano), QDateTime(d, QTime(0, 0)),
                           QString::fromUtf8(kObjects[rnd(int(std::size(kObjects)))]), QDateTime(d.addDays(rnd(3)), QTime(0, 0)),
                           chance(90) ? 3 : 1, ano, emp});
            add("CADLICITACAO", {numlic, numlic});
            const int contracts = 1 + (chance(25) ? 1 : 0);
            const int winner = m_suppliers.at(rnd(m_suppliers.size()));
            for (int k = 0; k < contracts; ++k) {
                const int cid = static_cast<int>(m_tables["CONTRATOS"].rows.size()) + 1;
                const QDate signedOn = d.addDays(2 + rnd(5)).year() == m_year ? d.addDays(2 + rnd(5)) : d;
                add("CONTRATOS", {cid, numlic, QStringLiteral("%1/%2").arg(cid % 10000, 4, 10, QChar('0')).arg(m_year % 100, 2, 10, QChar('0')),
                                  winner, money(amount(8000, 900000) * m_scale / 10), signedOn,
                                  signedOn.addDays(1).year() == m_year ? signedOn.addDays(1) : signedOn});
            }
            QList<int> bidders{winner};
            for (int k = rnd(3); k > 0; --k) {
                const int other = m_suppliers.at(rnd(m_suppliers.size()));
                if (!bidders.contains(other))
                    bidders << other;
            }
            for (int b : bidders)
                add("PROLIC", {numlic, b});
        }
    }
    std::swap(m_rng, own);
}

}
