/*
 * Answers the bank reports' tests from the demo generator's cash book and a fixed list of
 * accounts, and builds the report contexts those tests run in. The generator is built once, for
 * the small size and the fixture's year, and its cash rows feed both the balance up to a day and
 * the cheques still outstanding on it. selected filters accounts by the same company, group and
 * code a context carries. onFixture extends offline with the database, the settings record, the
 * company name and the signatories.
 */
#include "bankdata.h"
#include "db/generator/demodata.h"
#include "fixturedb.h"
#include "session.h"
#include "signatories.h"
#include <stdexcept>

namespace bankdata {

namespace {
const demodata::Generator &generator()
{
    // Built and filled on first use only; every later call reuses it.
    static const demodata::Generator g = [] {
        demodata::Generator gen(QStringLiteral("small"), fixturedb::kYear, 20170101);
        gen.build();
        return gen;
    }();
    return g;
}
}

const std::vector<Conta> &contas()
{
    const int y = fixturedb::kYear;
    const QDate old(y - 6, 3, 1);
    // Only the first call builds the list, so its dates are fixed then; an account still open has
    // no closing date.
    static const std::vector<Conta> c = {
        {"CX-PREF", "000", "TESOURARIA", "311101", "001", "001", 1, old, {}},
        {"12345-6", "001", "FPM/LIVRE", "311201", "001", "001", 1, old, {}},
        {"23456-7", "104", "ARRECADAÇÃO", "311301", "001", "001", 1, old, {}},
        {"56789-0", "001", "APLICAÇÃO", "311401", "001", "001", 1, old, {}},
        {"34567-8", "001", "FUNDEB", "311501", "002", "002", 1, old, {}},
        {"45678-9", "104", "CONV.PAVIMENT.", "311502", "004", "002", 1, QDate(y, 5, 1), {}},
        {"67890-1", "237", "CONTA ANTIGA", "311202", "001", "001", 1, old, QDate(y, 6, 30)},
        {"CX-CAM", "000", "TESOURARIA", "311102", "001", "001", 2, old, {}},
        {"11111-1", "001", "CÂMARA MOV.", "311203", "001", "001", 2, old, {}},
        {"22222-2", "104", "FMS - SUS", "311503", "003", "002", 3, old, {}},
        {"33333-3", "001", "FMS PRÓPRIOS", "311204", "003", "001", 3, old, {}},
        {"44444-4", "104", "CONV.SAÚDE FAM.", "311504", "004", "003", 3, old, {}},
        {"55555-5", "001", "CONV.MERENDA", "311505", "004", "001", 1, old, {}},
        {"55566-1", "001", "CONV.QUADRA", "311506", "004", "004", 1, old, {}},
        {"66666-6", "001", "ALIEN.VEÍCULOS", "311507", "005", "001", 1, old, {}},
        {"66677-2", "001", "ALIEN.TERRENOS", "311508", "005", "002", 1, old, {}},
        {"77777-7", "001", "FIN.PROVIAS", "311509", "006", "001", 1, old, {}},
        {"77788-3", "104", "FIN.EQUIP.HOSP.", "311510", "006", "002", 1, old, {}},
        {"77799-9", "001", "FIN.ILUMINAÇÃO", "311511", "006", "003", 1, old, {}},
    };
    return c;
}

const Conta &conta(const QString &codigo)
{
    for (const Conta &c : contas())
        if (c.conta == codigo)
            return c;
    // An unknown code throws rather than yielding a default account.
    throw std::runtime_error("unknown account");
}

// Rows dated on ate itself count, so the balance stands at the end of that day.
qint64 saldo(const QString &conta, const QDate &ate)
{
    qint64 s = 0;
    for (const demodata::CashRow &r : generator().cash())
        if (r.conta == conta && r.date <= ate)
            s += r.credi - r.debit;
    return s;
}

// A cheque cleared on ate itself is no longer pending; one cleared the next day still is.
std::vector<Cheque> chequesPendentes(const QDate &ate)
{
    std::vector<Cheque> out;
    for (const demodata::CashRow &r : generator().cash())
        if (!r.cheqn.isEmpty() && r.debit > 0 && r.date <= ate && (!r.cleared.isValid() || r.cleared > ate))
            out.push_back({r.conta, r.cheqn, r.date, r.debit});
    return out;
}

// A blank selection field matches every account. Group and code are checked for blankness after
// trimming but compared untrimmed.
bool selected(const Conta &c, const Selection &s)
{
    return (s.empresa.isEmpty() || QString::number(c.emp) == s.empresa) && (s.grupo.trimmed().isEmpty() || c.vg == s.grupo) &&
           (s.codigo.trimmed().isEmpty() || c.vc == s.codigo);
}

ReportContext offline(int month, const Selection &s)
{
    ReportContext ctx;
    ctx.ANO = QString::number(fixturedb::kYear);
    Session::setMonth(ctx, month, ctx.ANO);
    ctx.EmpresaSel = s.empresa;
    ctx.VinGrupoSel = s.grupo;
    ctx.VinCodigoSel = s.codigo;
    return ctx;
}

ReportContext onFixture(int month, const Selection &s)
{
    ReportContext ctx = offline(month, s);
    ctx.db = &fixturedb::database();
    // The settings are read only once the database is attached; a company number absent from
    // TABEMPRESA leaves the name empty.
    Session::openSettings(ctx);
    if (!s.empresa.isEmpty()) {
        const Dataset e = ctx.db->query(QStringLiteral("select NOME from TABEMPRESA where EMPRESA = ") + s.empresa);
        ctx.NomeEmpresaSel = e.isEmpty() ? QString() : e.text(0, QStringLiteral("NOME"));
    }
    // The signatories are loaded last, on the otherwise finished context.
    reopenCdsCargos(ctx);
    return ctx;
}

}
