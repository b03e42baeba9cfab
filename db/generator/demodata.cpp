/*
 * Builds a synthetic accounting year for three entities in memory and then writes it to a
 * database. Generator keeps each table as a column list plus rows, found by name and remembered in
 * creation order. build() runs the steps in a fixed order because later steps read what earlier
 * ones leave behind: bank accounts from banks(), budget records from budget(), the journal and
 * cash book filled by entry(), the withheld amounts read by deposits(), and the cash rows that
 * transfers() and liquidity() balance. Every entry is a balanced set of debit and credit lines,
 * and each line on a financial account also becomes a cash-book row. load() inserts the tables,
 * the journal, the cash book and the bank accounts inside one write transaction.
 */
#include "demodata.h"
#include "decimal.h"
#include "errors.h"
#include "firebird.h"
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <algorithm>

namespace demodata {

namespace {
// Amounts are kept as integer cents and only become a Decimal with two decimal places when stored,
// so 12345 cents is written as 123.45.
QVariant money(Cents c) { return QVariant::fromValue(Decimal(c, 2)); }
// An invalid date or a null string becomes an empty QVariant, so the column receives no value. An
// empty but non-null string is still stored as text.
QVariant dateOrNull(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
QVariant textOrNull(const QString &s) { return s.isNull() ? QVariant() : QVariant(s); }
// The rate is given in tenths of a percent, so pct(v, 110) is 11% and pct(v, 50) is 5%. The
// division truncates: pct(1001, 110) is 110110 / 1000 = 110 cents.
Cents pct(Cents v, int percentTimes10) { return v * percentTimes10 / 1000; }

// One revenue record template. forecast is in reais for the small size; revenue() multiplies it by
// 100 and by m_scale. vg and vc are the fund-link group and code, and conta is the account that
// receives the collections.
struct RevenueDef {
    const char *code;
    const char *name;
    int emp;
    qint64 forecast; // reais, small scale
    const char *vg;
    const char *vc;
    const char *conta;
    int pattern; // 0 monthly, 1 concentrated (Feb-Apr), 2 once (convenios, sales, loans)
};

// Level names of the revenue classification (codes of 1, 2, 3, 4, 6, 8, 10 digits).
const char *const kRevenueTree[][2] = {
    {"1", "RECEITAS CORRENTES"},
    {"11", "RECEITA TRIBUTÁRIA"},
    {"111", "IMPOSTOS"},
    {"1112", "IMPOSTOS SOBRE O PATRIMÔNIO E A RENDA"},
    {"111202", "IMPOSTO SOBRE A PROPRIEDADE PREDIAL E TERRITORIAL URBANA"},
    {"11120200", "IPTU"},
    {"1112020001", "IPTU - EXERCÍCIO"},
    {"111208", "IMPOSTO SOBRE TRANSMISSÃO INTER VIVOS"},
    {"11120800", "ITBI"},
    {"1112080001", "ITBI - EXERCÍCIO"},
    {"1113", "IMPOSTOS SOBRE A PRODUÇÃO E A CIRCULAÇÃO"},
    {"111305", "IMPOSTO SOBRE SERVIÇOS DE QUALQUER NATUREZA"},
    {"11130500", "ISSQN"},
    {"1113050001", "ISSQN - EXERCÍCIO"},
    {"112", "TAXAS"},
    {"1121", "TAXAS PELO EXERCÍCIO DO PODER DE POLÍCIA"},
    {"112125", "TAXA DE LICENÇA PARA FUNCIONAMENTO"},
    {"11212500", "TAXA DE LICENÇA PARA FUNCIONAMENTO"},
    {"1121250001", "TAXA DE LICENÇA - EXERCÍCIO"},
    {"12", "RECEITA DE CONTRIBUIÇÕES"},
    {"122", "CONTRIBUIÇÕES ECONÔMICAS"},
    {"1220", "CONTRIBUIÇÕES ECONÔMICAS"},
    {"122029", "CONTRIBUIÇÃO PARA CUSTEIO DA ILUMINAÇÃO PÚBLICA"},
    {"12202900", "COSIP"},
    {"1220290001", "COSIP - EXERCÍCIO"},
    {"13", "RECEITA PATRIMONIAL"},
    {"132", "RECEITAS DE VALORES MOBILIÁRIOS"},
    {"1325", "REMUNERAÇÃO DE DEPÓSITOS BANCÁRIOS"},
    {"132501", "REMUNERAÇÃO DE DEPÓSITOS DE RECURSOS NÃO VINCULADOS"},
    {"13250100", "RENDIMENTOS DE APLICAÇÕES FINANCEIRAS"},
    {"1325010001", "RENDIMENTOS - RECURSOS PRÓPRIOS"},
    {"16", "RECEITA DE SERVIÇOS"},
    {"160", "RECEITA DE SERVIÇOS"},
    {"1600", "RECEITA DE SERVIÇOS"},
    {"160013", "SERVIÇOS ADMINISTRATIVOS"},
    {"16001300", "SERVIÇOS ADMINISTRATIVOS"},
    {"1600130001", "EMISSÃO DE CERTIDÕES"},
    {"17", "TRANSFERÊNCIAS CORRENTES"},
    {"172", "TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"1721", "TRANSFERÊNCIAS DA UNIÃO"},
    {"172101", "PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"17210102", "COTA-PARTE DO FUNDO DE PARTICIPAÇÃO DOS MUNICÍPIOS"},
    {"1721010201", "FPM - COTA MENSAL"},
    {"172133", "TRANSFERÊNCIAS DO SUS"},
    {"17213300", "SUS - BLOCO DE ATENÇÃO BÁSICA"},
    {"1721330001", "PISO DE ATENÇÃO BÁSICA FIXO"},
    {"1722", "TRANSFERÊNCIAS DO ESTADO"},
    {"172201", "PARTICIPAÇÃO NA RECEITA DO ESTADO"},
    {"17220101", "COTA-PARTE DO ICMS"},
    {"1722010101", "ICMS - COTA MENSAL"},
    {"1724", "TRANSFERÊNCIAS MULTIGOVERNAMENTAIS"},
    {"172401", "TRANSFERÊNCIAS DO FUNDEB"},
    {"17240100", "TRANSFERÊNCIAS DO FUNDEB"},
    {"1724010001", "FUNDEB - COTA MENSAL"},
    {"176", "TRANSFERÊNCIAS DE CONVÊNIOS"},
    {"1761", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
    {"176199", "OUTROS CONVÊNIOS DA UNIÃO"},
    {"17619900", "OUTROS CONVÊNIOS DA UNIÃO"},
    {"1761990001", "CONVÊNIO MERENDA ESCOLAR"},
    {"19", "OUTRAS RECEITAS CORRENTES"},
    {"193", "DÍVIDA ATIVA"},
    {"1931", "RECEITA DA DÍVIDA ATIVA TRIBUTÁRIA"},
    {"193111", "DÍVIDA ATIVA DO IPTU"},
    {"19311100", "DÍVIDA ATIVA DO IPTU"},
    {"1931110001", "DÍVIDA ATIVA DO IPTU - PRINCIPAL"},
    {"2", "RECEITAS DE CAPITAL"},
    {"21", "OPERAÇÕES DE CRÉDITO"},
    {"211", "OPERAÇÕES DE CRÉDITO INTERNAS"},
    {"2112", "OPERAÇÕES DE CRÉDITO INTERNAS - CONTRATUAIS"},
    {"211201", "FINANCIAMENTOS"},
    {"21120100", "FINANCIAMENTO DE MÁQUINAS"},
    {"2112010001", "FINANCIAMENTO PROVIAS"},
    {"22", "ALIENAÇÃO DE BENS"},
    {"221", "ALIENAÇÃO DE BENS MÓVEIS"},
    {"2210", "ALIENAÇÃO DE BENS MÓVEIS"},
    {"221001", "ALIENAÇÃO DE VEÍCULOS"},
    {"22100100", "ALIENAÇÃO DE VEÍCULOS"},
    {"2210010001", "LEILÃO DE VEÍCULOS"},
    {"24", "TRANSFERÊNCIAS DE CAPITAL"},
    {"247", "TRANSFERÊNCIAS DE CONVÊNIOS"},
    {"2471", "TRANSFERÊNCIAS DE CONVÊNIOS DA UNIÃO"},
    {"247101", "CONVÊNIOS PARA OBRAS"},
    {"24710100", "CONVÊNIOS PARA OBRAS"},
    {"2471010001", "CONVÊNIO PAVIMENTAÇÃO URBANA"},
    {"7", "RECEITAS CORRENTES INTRA-ORÇAMENTÁRIAS"},
    {"72", "CONTRIBUIÇÕES INTRA-ORÇAMENTÁRIAS"},
    {"721", "CONTRIBUIÇÕES SOCIAIS"},
    {"7210", "CONTRIBUIÇÕES SOCIAIS"},
    {"721029", "CONTRIBUIÇÃO PATRONAL"},
    {"72102900", "CONTRIBUIÇÃO PATRONAL AO RPPS"},
    {"7210290001", "CONTRIBUIÇÃO PATRONAL - ATIVOS"},
    {"9", "DEDUÇÕES DA RECEITA"},
    {"97", "DEDUÇÕES DE TRANSFERÊNCIAS CORRENTES"},
    {"972", "DEDUÇÕES DE TRANSFERÊNCIAS INTERGOVERNAMENTAIS"},
    {"9721", "DEDUÇÕES DE TRANSFERÊNCIAS DA UNIÃO"},
    {"972101", "DEDUÇÃO DA PARTICIPAÇÃO NA RECEITA DA UNIÃO"},
    {"97210102", "DEDUÇÃO DO FPM PARA O FUNDEB"},
    {"9721010201", "DEDUÇÃO FUNDEB - FPM"},
};

// Revenue records. Forecasts are in reais for the small size.
const RevenueDef kRevenues[] = {
    {"1112020001", "IPTU - EXERCÍCIO", 1, 480000, "001", "001", "23456-7", 1},
    {"1112080001", "ITBI - EXERCÍCIO", 1, 120000, "001", "001", "23456-7", 0},
    {"1113050001", "ISSQN - EXERCÍCIO", 1, 360000, "001", "001", "23456-7", 0},
    {"1121250001", "TAXA DE LICENÇA - EXERCÍCIO", 1, 60000, "001", "001", "23456-7", 1},
    {"1220290001", "COSIP - EXERCÍCIO", 1, 240000, "001", "001", "23456-7", 0},
    {"1325010001", "RENDIMENTOS - RECURSOS PRÓPRIOS", 1, 36000, "001", "001", "56789-0", 0},
    {"1600130001", "EMISSÃO DE CERTIDÕES", 1, 12000, "001", "001", "CX-PREF", 0},
    {"1721010201", "FPM - COTA MENSAL", 1, 7200000, "001", "001", "12345-6", 0},
    {"1722010101", "ICMS - COTA MENSAL", 1, 3600000, "001", "001", "12345-6", 0},
    {"1724010001", "FUNDEB - COTA MENSAL", 1, 3000000, "002", "002", "34567-8", 0},
    {"1761990001", "CONVÊNIO MERENDA ESCOLAR", 1, 180000, "004", "001", "55555-5", 2},
    {"1931110001", "DÍVIDA ATIVA DO IPTU - PRINCIPAL", 1, 48000, "001", "001", "23456-7", 0},
    {"2112010001", "FINANCIAMENTO PROVIAS", 1, 600000, "006", "001", "77777-7", 2},
    {"2210010001", "LEILÃO DE VEÍCULOS", 1, 90000, "005", "001", "66666-6", 2},
    {"2471010001", "CONVÊNIO PAVIMENTAÇÃO URBANA", 1, 900000, "004", "002", "45678-9", 2},
    {"7210290001", "CONTRIBUIÇÃO PATRONAL - ATIVOS", 1, 24000, "001", "001", "12345-6", 0},
    {"9721010201", "DEDUÇÃO FUNDEB - FPM", 1, -1440000, "001", "001", "12345-6", 0},
    {"1721330001", "PISO DE ATENÇÃO BÁSICA FIXO", 3, 1200000, "003", "002", "22222-2", 0},
};

// A budget unit. poder, orgao and unidade are joined into the six-character codlo, for example
// "01" + "4" + "001" gives "014001". emp is the entity that owns the unit.
struct UnitDef {
    const char *poder, *orgao, *unidade, *nome;
    int emp;
};
const UnitDef kUnits[] = {
    {"01", "1", "001", "GABINETE DO PREFEITO", 1},
    {"01", "2", "001", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", 1},
    {"01", "2", "002", "ENCARGOS GERAIS DO MUNICÍPIO", 1},
    {"01", "3", "001", "FUNDO MUNICIPAL DE SAÚDE", 3},
    {"01", "4", "001", "SECRETARIA DE EDUCAÇÃO - ENSINO FUNDAMENTAL", 1},
    {"01", "4", "002", "FUNDEB", 1},
    {"01", "5", "001", "SECRETARIA DE OBRAS E SERVIÇOS URBANOS", 1},
    {"02", "1", "001", "CÂMARA MUNICIPAL", 2},
};

// Budget allocation templates: unit (index above), functional code, category,
// credit type, planned share (per mille of the entity's spending), fund link.
struct FichaDef {
    // Index into kUnits, so the template takes its entity and unit codes from that entry.
    int unit;
    const char *cfpro, *projativ, *acao, *catec;
    // The shares work as weights: budget() divides each one by the sum over the entity's
    // templates. They need not add to 1000; the executive's templates add to 1040.
    int share;
    const char *vg, *vc;
    int kind; // 0 ordinary, 1 payroll, 2 investment, 3 advance fund, 4 special credit
};
const FichaDef kFichas[] = {
    {0, "04.122.0002.2002.0000", "2002", "0000", "3.3.90.39.00", 40, "001", "001", 0},
    {0, "04.122.0002.2002.0000", "2002", "0000", "3.1.90.11.00", 60, "001", "001", 1},
    {1, "04.123.0003.2003.0000", "2003", "0000", "3.1.90.11.00", 120, "001", "001", 1},
    {1, "04.123.0003.2003.0000", "2003", "0000", "3.3.90.30.00", 60, "001", "001", 3},
    {1, "04.123.0003.2003.0000", "2003", "0000", "3.3.90.36.00", 30, "001", "001", 0},
    {1, "04.126.0003.1003.0000", "1003", "0000", "4.4.90.52.00", 40, "006", "001", 2},
    {2, "28.843.0000.0001.0000", "0001", "0000", "4.6.90.71.00", 30, "001", "001", 0},
    {2, "04.122.0003.2003.0000", "2003", "0000", "3.3.90.92.00", 10, "001", "001", 0},
    {3, "10.301.0005.2006.0000", "2006", "0000", "3.1.90.11.00", 300, "003", "002", 1},
    {3, "10.301.0005.2006.0000", "2006", "0000", "3.3.90.30.00", 200, "003", "002", 0},
    {3, "10.301.0005.2006.0000", "2006", "0000", "3.3.90.39.00", 250, "003", "001", 0},
    {4, "12.361.0004.2004.0000", "2004", "0000", "3.3.90.39.00", 80, "001", "001", 0},
    {4, "12.361.0004.2004.0001", "2004", "0001", "3.3.90.39.00", 50, "001", "001", 0},
    {4, "12.361.0004.1001.0000", "1001", "0000", "4.4.90.51.00", 40, "001", "001", 2},
    {5, "12.361.0004.2005.0000", "2005", "0000", "3.1.90.11.00", 260, "002", "002", 1},
    {5, "12.361.0004.2005.0000", "2005", "0000", "3.3.90.30.00", 40, "002", "002", 0},
    {6, "15.451.0006.2007.0000", "2007", "0000", "3.3.90.39.00", 60, "001", "001", 0},
    {6, "15.451.0006.1002.0000", "1002", "0000", "4.4.90.51.00", 70, "004", "002", 2},
    {6, "15.451.0006.1004.0000", "1004", "0000", "4.4.90.61.00", 20, "001", "001", 4},
    {6, "26.782.0006.2007.0000", "2007", "0000", "3.3.90.30.00", 30, "001", "001", 0},
    {7, "01.031.0001.2001.0000", "2001", "0000", "3.1.90.11.00", 600, "001", "001", 1},
    {7, "01.031.0001.2001.0000", "2001", "0000", "3.3.90.39.00", 250, "001", "001", 0},
    {7, "01.031.0001.2001.0000", "2001", "0000", "3.3.90.14.00", 50, "001", "001", 3},
};

// The same list also gives the names of the "0000" actions in TABACAO.
const char *const kProjAtiv[][2] = {
    {"0001", "AMORTIZAÇÃO E ENCARGOS DA DÍVIDA"},
    {"1001", "CONSTRUÇÃO E AMPLIAÇÃO DE ESCOLAS"},
    {"1002", "PAVIMENTAÇÃO DE VIAS URBANAS"},
    {"1003", "AQUISIÇÃO DE EQUIPAMENTOS E MÁQUINAS"},
    {"1004", "AQUISIÇÃO DE IMÓVEIS PARA PRAÇAS"},
    {"2001", "MANUTENÇÃO DA CÂMARA MUNICIPAL"},
    {"2002", "MANUTENÇÃO DO GABINETE DO PREFEITO"},
    {"2003", "MANUTENÇÃO DA ADMINISTRAÇÃO GERAL"},
    {"2004", "MANUTENÇÃO DO ENSINO FUNDAMENTAL"},
    {"2005", "MANUTENÇÃO DO FUNDEB - MAGISTÉRIO"},
    {"2006", "MANUTENÇÃO DA ATENÇÃO BÁSICA DE SAÚDE"},
    {"2007", "MANUTENÇÃO DE VIAS E SERVIÇOS URBANOS"},
};

const char *const kCategories[][2] = {
    {"3.1.90.11.00", "VENCIMENTOS E VANTAGENS FIXAS - PESSOAL CIVIL"},
    {"3.1.90.13.00", "OBRIGAÇÕES PATRONAIS"},
    {"3.3.90.14.00", "DIÁRIAS - CIVIL"},
    {"3.3.90.30.00", "MATERIAL DE CONSUMO"},
    {"3.3.90.36.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA FÍSICA"},
    {"3.3.90.39.00", "OUTROS SERVIÇOS DE TERCEIROS - PESSOA JURÍDICA"},
    {"3.3.90.92.00", "DESPESAS DE EXERCÍCIOS ANTERIORES"},
    {"4.4.90.51.00", "OBRAS E INSTALAÇÕES"},
    {"4.4.90.52.00", "EQUIPAMENTOS E MATERIAL PERMANENTE"},
    {"4.4.90.61.00", "AQUISIÇÃO DE IMÓVEIS"},
    {"4.6.90.71.00", "PRINCIPAL DA DÍVIDA CONTRATUAL RESGATADO"},
    {"3.3.90.47.00", "OBRIGAÇÕES TRIBUTÁRIAS E CONTRIBUTIVAS"},
    {"3.3.90.93.00", "INDENIZAÇÕES E RESTITUIÇÕES"},
};

// chart() copies each title into m_titles cut to 30 characters for the journal, while CONPLA gets
// the full title. The second digit of a code decides its nature there.
const char *const kChart[][2] = {
    {"211101", "DESPESA - LEGISLATIVA"},         {"211104", "DESPESA - ADMINISTRAÇÃO"},
    {"211110", "DESPESA - SAÚDE"},               {"211112", "DESPESA - EDUCAÇÃO"},
    {"211115", "DESPESA - URBANISMO"},           {"211126", "DESPESA - TRANSPORTE"},
    {"211128", "DESPESA - ENCARGOS ESPECIAIS"},  {"211301", "TRANSF. FINANCEIRAS CONCEDIDAS"},
    {"221101", "RECEITA TRIBUTÁRIA"},            {"221102", "RECEITA DE CONTRIBUIÇÕES"},
    {"221103", "RECEITA PATRIMONIAL"},           {"221106", "RECEITA DE SERVIÇOS"},
    {"221107", "TRANSFERÊNCIAS CORRENTES"},      {"221109", "OUTRAS RECEITAS CORRENTES"},
    {"221201", "OPERAÇÕES DE CRÉDITO"},          {"221202", "ALIENAÇÃO DE BENS"},
    {"221204", "TRANSFERÊNCIAS DE CAPITAL"},     {"221301", "TRANSF. FINANCEIRAS RECEBIDAS"},
    {"221701", "RECEITA CORRENTE INTRA-ORÇ."},   {"221901", "DEDUÇÕES DA RECEITA"},
    {"231101", "RESTOS A PAGAR - PAGAMENTO"},    {"232101", "EMPENHOS A PAGAR - PAGAMENTO"},
    {"233101", "CONSIGNAÇÕES INSS - PAGAMENTO"}, {"233102", "CONSIGNAÇÕES ISS - PAGAMENTO"},
    {"242101", "EMPENHOS A PAGAR - CONTRAPART."}, {"243101", "CONSIGNAÇÕES INSS - RETENÇÃO"},
    {"243102", "CONSIGNAÇÕES ISS - RETENÇÃO"},   {"251101", "CAIXA"},
    {"251102", "BANCOS CONTA MOVIMENTO"},        {"251103", "BANCOS CONTA ARRECADAÇÃO"},
    {"251104", "APLICAÇÕES FINANCEIRAS"},        {"251105", "BANCOS CONTAS VINCULADAS"},
    {"291101", "SALDO FINANC. EXERC. ANTERIOR"}, {"291201", "RESULTADO FINANC. DO EXERCÍCIO"},
    {"313101", "RESPONSÁVEIS POR ADIANTAMENTOS"}, {"321101", "RESTOS A PAGAR PROCESSADOS"},
    {"321102", "RESTOS A PAGAR NÃO PROCESSADOS"}, {"322101", "INSS A RECOLHER"},
    {"322102", "ISS RETIDO A RECOLHER"},          {"331101", "BENS MÓVEIS"},
    {"331201", "BENS IMÓVEIS"},                  {"331301", "BENS DE NATUREZA INDUSTRIAL"},
    {"391101", "VARIAÇÕES PATRIMONIAIS"},        {"392101", "CANCELAMENTO DE RESTOS A PAGAR"},
    {"311101", "CAIXA - PREFEITURA"},            {"311102", "CAIXA - CÂMARA"},
    {"311201", "BB C/C 12345-6 MOVIMENTO"},      {"311202", "BRADESCO C/C 67890-1"},
    {"311203", "BB C/C 11111-1 CÂMARA"},         {"311204", "BB C/C 33333-3 FMS PRÓPRIOS"},
    {"311301", "CEF C/C 23456-7 ARRECADAÇÃO"},   {"311401", "BB APLICAÇÃO 56789-0"},
    {"311501", "BB C/C 34567-8 FUNDEB"},         {"311502", "CEF C/C 45678-9 CONVÊNIO"},
    {"311503", "CEF C/C 22222-2 FMS SUS"},
    {"311504", "CEF C/C 44444-4 FMS SAÚDE FAMÍLIA"}, {"311505", "BB C/C 55555-5 MERENDA ESCOLAR"},
    {"311506", "BB C/C 55566-1 QUADRA ESPORTIVA"}, {"311507", "BB C/C 66666-6 ALIEN. VEÍCULOS"},
    {"311508", "BB C/C 66677-2 ALIEN. TERRENOS"}, {"311509", "BB C/C 77777-7 FIN. PROVIAS"},
    {"311510", "CEF C/C 77788-3 FIN. EQUIP. HOSP."}, {"311511", "BB C/C 77799-9 FIN. ILUMINAÇÃO"},
};
} // namespace

// Maps a bank account's ledger code to its financial code by the fourth digit. "311201" has '2' at
// index 3 and becomes "251102", the current-account code. "311101" gives "251101" (cash) and
// "311501" gives "251105" (linked). entry() sends every line on a 2511 code to the cash book.
QString Account::finBalco() const
{
    // 3111 cash, 3112 current, 3113 collection, 3114 investment, 3115 linked
    return QStringLiteral("25110") + balco.mid(3, 1);
}

// Both generators start from the same seed; the credit generator is seeded from a fixed XOR of it,
// so draws from it do not shift the sequence of m_rng.
Generator::Generator(const QString &size, int year, quint32 seed)
    : m_size(size), m_year(year), m_seed(seed), m_rng(seed), m_creditsRng(seed ^ 0x0C4ED175u)
{
    // Any size other than "small" or "medium" gets the large settings. m_scale multiplies the
    // money figures, while the other three settings set the commitment target, the collections per
    // month and the budget-record replicas.
    if (size == QLatin1String("small")) {
        m_scale = 1;
        m_commitments = 60;
        m_collections = 1;
        m_replicas = 1;
    } else if (size == QLatin1String("medium")) {
        m_scale = 3;
        m_commitments = 2500;
        m_collections = 6;
        m_replicas = 3;
    } else {
        m_scale = 40;
        m_commitments = 230000;
        m_collections = 120;
        m_replicas = 12;
    }
}

// Returns a value in 0..n-1 by taking a draw modulo n. For n of 0 or 1 it returns 0 without
// drawing, so those calls do not move the sequence.
int Generator::rnd(int n) { return n <= 1 ? 0 : static_cast<int>(m_rng() % static_cast<quint32>(n)); }
// True for about percent out of 100 draws; 0 never and 100 always.
bool Generator::chance(int percent) { return rnd(100) < percent; }
// The bounds are whole reais, inclusive, and the result is in cents. amount(2000, 40000) gives
// (2000 + rnd(38001)) * 100. When hi is not above lo it returns lo * 100 without drawing.
Cents Generator::amount(Cents lo, Cents hi) { return (lo + (hi > lo ? rnd(static_cast<int>(hi - lo + 1)) : 0)) * 100; }

// The range's upper end is cut to the month's length before drawing. In a 28-day February, day(2,
// 3, 31) draws from the 3rd to the 28th. from must not exceed the cut end.
QDate Generator::day(int month, int from, int to)
{
    const QDate first(m_year, month, 1);
    to = std::min(to, first.daysInMonth());
    return QDate(m_year, month, from + rnd(to - from + 1));
}

// A date in a later year comes back invalid, and callers test isValid() to drop or shorten what
// would fall after the year. Days 1 and 2 move to the 3rd of the same month, so the 2nd of March
// becomes the 3rd. Earlier years are left as they are.
QDate Generator::clampYear(const QDate &d) const
{
    // Entries never fall on the first two days of a month (January's period
    // starts on the 2nd) nor after the year.
    if (d.year() > m_year)
        return QDate();
    QDate r = d;
    if (r.day() < 3)
        r = QDate(r.year(), r.month(), 3);
    return r;
}

// The first call creates the table with trimmed column names and records its place in
// m_tableOrder, which sets the insertion order in load(). Later calls return the existing table
// and ignore the columns given.
Table &Generator::table(const QString &name, const QString &columns)
{
    auto it = m_tables.find(name);
    if (it == m_tables.end()) {
        it = m_tables.insert(name, Table{name, columns.split(',', Qt::SkipEmptyParts), {}});
        for (QString &c : it->columns)
            c = c.trimmed();
        m_tableOrder.append(name);
    }
    return *it;
}

// The table must already exist through table(). The row's length must equal the column count,
// which only Q_ASSERT checks.
void Generator::add(const QString &name, const QVariantList &row)
{
    Table &t = m_tables[name];
    Q_ASSERT(row.size() == t.columns.size());
    t.rows.push_back(row);
}

// Linear search by account number. An unknown number throws AppError, so every account code in the
// templates must be created in banks() first.
const Account &Generator::account(const QString &conta) const
{
    for (const Account &a : m_accounts)
        if (a.conta == conta)
            return a;
    throw AppError(QStringLiteral("demo: unknown account %1").arg(conta));
}

// Prefers the entity's main account when its fund link matches. Otherwise it takes the first
// account of that entity with the same group and code, and falls back to the main account. For
// entity 1 and link 006/001 this gives "77777-7".
QString Generator::accountFor(int emp, const QString &vg, const QString &vc) const
{
    const QString main = m_mainAccount.value(emp);
    const Account &m = account(main);
    if (m.vg == vg && m.vc == vc)
        return main;
    for (const Account &a : m_accounts)
        if (a.emp == emp && a.vg == vg && a.vc == vc)
            return a.conta;
    return main;
}

// Title for the journal's TITCO column; a code missing from the chart is written as its own title.
QString Generator::titco(const QString &balco) const { return m_titles.value(balco, balco); }

// Each call is one journal entry with the next entry number; the number is taken even when every
// line is zero. Lines with neither debit nor credit are skipped, so callers can pass withholding
// lines that may be zero. The debit and credit totals must match, or AppError is thrown after the
// lines have been recorded.
void Generator::entry(const QDate &d, int ie, int emp, const QString &vg, const QString &vc, const QString &histo,
                      const QList<Line> &lines, const QString &cheqn, const QDate &cleared, int pkemp)
{
    ++m_lanca;
    Cents deb = 0, cre = 0;
    for (const Line &l : lines) {
        if (l.debit == 0 && l.credit == 0)
            continue;
        deb += l.debit;
        cre += l.credit;
        JLine j;
        j.date = d;
        j.lanca = m_lanca;
        j.balco = l.balco;
        j.debit = l.debit;
        j.credit = l.credit;
        j.ie = ie;
        j.histo = histo;
        j.conta = l.conta;
        j.emp = emp;
        j.vg = vg;
        j.vc = vc;
        m_journal.push_back(j);
        // Only financial codes from finBalco() start with 2511, so these are the lines that move
        // money in a bank or cash account.
        if (l.balco.startsWith(QLatin1String("2511"))) {
            CashRow c;
            c.conta = l.conta;
            c.date = d;
            c.credi = l.debit; // the cash book counts money in as credit
            c.debit = l.credit;
            c.histo = histo.left(100);
            // A cheque number is kept only on money leaving the account; money coming in never
            // carries one.
            if (l.credit > 0 && !cheqn.isEmpty()) {
                c.cheqn = cheqn;
                c.cleared = cleared;
            }
            c.pkemp = pkemp;
            c.emp = emp;
            m_cash.push_back(c);
        }
    }
    if (deb != cre)
        throw AppError(QStringLiteral("demo: unbalanced entry %1 (%2)").arg(m_lanca).arg(histo));
}

// The order matters. banks() must precede budget(), which calls accountFor() and account().
// budget() fills m_fichas for revenue(), restos() and commitments(). commitments() and restos()
// fill m_withheld for deposits(). transfers() and liquidity() sum cash rows already written, and
// closing() nets the journal as it stands at that point.
void Generator::build()
{
    settings();
    fundLinks();
    chart();
    banks();
    creditors();
    budget();
    revenue();
    restos();
    commitments();
    deposits();
    transfers();
    advanceReturns();
    depositsPaidLate();
    liquidity();
    agreements();
    closing();
    procurement();
    assets();
    stock();
    credits();
    investments();
    autarchies();
    largeProcurements();
}

// Writes the one-row settings table, the entities, the periods of the officers who authorise
// spending, an authoriser, a generated logo and the budget law. The year is stored as text in the
// settings row.
void Generator::settings()
{
    const QString y = QString::number(m_year);
    table("CADCLI", "CGC,CLNT1,CLNT2,CLNT3,CID,ENDERE,MEXER,PRE,PREN,DFI,DFIN,TES,TESN,CON,CONN,SEC,SECN,"
                    "AUTORIZN,AUTORIZC,CONTABN,CONTABC,EST,ESTADO,CPFPRE,CPFCON,EMPRESA,RODAPE");
    add("CADCLI", {"12.345.678/0001-90", "PREFEITURA MUNICIPAL DE SANTA LUZIA", "PREFEITURA MUNICIPAL DE SANTA LUZIA DO ALVARIM",
                   "PODER EXECUTIVO", "Santa Luzia do Alvarim", "PRAÇA DA MATRIZ, 100", y, "PREFEITO MUNICIPAL",
                   "JOSÉ CARLOS DA SILVA", "SECRETÁRIA DE FINANÇAS", "MARIA APARECIDA SOUZA", "TESOUREIRO",
                   "ANTÔNIO PEREIRA LIMA", "CONTADORA", "ANA PAULA FERREIRA", "1º SECRETÁRIO", "PAULO ROBERTO ALVES",
                   "JOSÉ CARLOS DA SILVA", "ORDENADOR DE DESPESA", "ANA PAULA FERREIRA", "CONTADORA CRC 012345/O-8",
                   "CV", "CABO VERDE SUL", "123.456.789-00", "234.567.890-11", 1,
                   "Quendaro S/C Ltda. Software"});

    table("TABEMPRESA", "EMPRESA,NOME,ENDERECO,FONE,BANCO,AGENCIA,CONTA,CONTATO,BAIRRO,TIPO,MNOME,CODIF,"
                        "NOME_ORDENA,CARGO_ORDENA,CPF_ORDENA,NOME_TESOU,CARGO_TESOU,CPF_TESOU,"
                        "NOME_AUTORID,CARGO_AUTORID,CPF_AUTORID,NOME_CONT,CPF_CONT,CRC_CONT,UF_CRC_CONT,"
                        "NOME_FINAN,CARGO_FINAN,CPF_FINAN");
    add("TABEMPRESA", {1, "PREFEITURA MUNICIPAL DE SANTA LUZIA DO ALVARIM", "PRAÇA DA MATRIZ, 100", "(99) 3333-1000",
                       "001", "1234-5", "12345-6", "GABINETE", "CENTRO", 1, "S", QVariant(),
                       "JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "123.456.789-00",
                       "ANTÔNIO PEREIRA LIMA", "TESOUREIRO", "345.678.901-22",
                       "JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "123.456.789-00",
                       "ANA PAULA FERREIRA", "234.567.890-11", "012345/O-8", "CV",
                       "MARIA APARECIDA SOUZA", "SECRETÁRIA DE FINANÇAS", "456.789.012-33"});
    // The chamber keeps no treasurer's name: signatures fall back to the settings record.
    add("TABEMPRESA", {2, "CÂMARA MUNICIPAL DE SANTA LUZIA DO ALVARIM", "RUA DAS FLORES, 20", "(99) 3333-2000",
                       "001", "1234-5", "11111-1", "SECRETARIA", "CENTRO", 2, "S", QVariant(),
                       "LUIZ FERNANDO COSTA", "PRESIDENTE DA CÂMARA", "567.890.123-44",
                       QVariant(), "TESOUREIRA DA CÂMARA", QVariant(),
                       "LUIZ FERNANDO COSTA", "PRESIDENTE DA CÂMARA", "567.890.123-44",
                       "RICARDO MENDES", "678.901.234-55", "023456/O-1", "CV",
                       QVariant(), QVariant(), QVariant()});
    add("TABEMPRESA", {3, "FUNDO MUNICIPAL DE SAÚDE DE SANTA LUZIA DO ALVARIM", "AV. BRASIL, 500", "(99) 3333-3000",
                       "104", "0456-1", "22222-2", "SECRETARIA DE SAÚDE", "CENTRO", 3, "S", QVariant(),
                       "CLÁUDIA REGINA MOURA", "SECRETÁRIA DE SAÚDE", "789.012.345-66",
                       "SÉRGIO AUGUSTO NUNES", "TESOUREIRO DO FMS", "890.123.456-77",
                       "CLÁUDIA REGINA MOURA", "GESTORA DO FUNDO", "789.012.345-66",
                       QVariant(), QVariant(), QVariant(), QVariant(),
                       QVariant(), QVariant(), QVariant()});

    table("ORDENPER", "ID,EMPRESA,PERINICI,PERFINAL,AUTORIZADOR_NOME,AUTORIZADOR_CARGO,CPF");
    add("ORDENPER", {1, 1, QDate(m_year, 1, 1), QDate(m_year, 6, 30), "JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "123.456.789-00"});
    add("ORDENPER", {2, 1, QDate(m_year, 7, 1), QDate(m_year, 12, 31), "MARIA APARECIDA SOUZA",
                     "SECRETÁRIA DE FINANÇAS - ORDENADORA", "456.789.012-33"});
    add("ORDENPER", {3, 3, QDate(m_year, 1, 1), QDate(m_year, 12, 31), "CLÁUDIA REGINA MOURA", "SECRETÁRIA DE SAÚDE", "789.012.345-66"});

    table("TABAUTORIZADOR", "CODLO,NOME,CARGO,CPF");
    add("TABAUTORIZADOR", {"011001", "JOSÉ CARLOS DA SILVA", "PREFEITO MUNICIPAL", "123.456.789-00"});

    // A small crest for the headers.
    QImage img(96, 96, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0x33, 0x62, 0x73));
        p.setPen(Qt::NoPen);
        p.drawEllipse(8, 8, 80, 80);
        p.setBrush(QColor(0xF7, 0xDE, 0x9C));
        p.drawRect(34, 30, 28, 36);
        p.setPen(QPen(Qt::white, 3));
        p.drawLine(48, 20, 48, 76);
    }
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    table("LOGO", "LOGO,MOSTRA");
    add("LOGO", {png, "S"});

    table("PARAMORC", "LEI,DTLEI,EXERCICIO");
    // The law number is 1234 plus the last two digits of the year, followed by the previous year,
    // and is capped at eight characters. The law is dated 15 December of the previous year.
    add("PARAMORC", {QStringLiteral("%1/%2").arg(1234 + m_year % 100).arg(m_year - 1).left(8),
                     QDateTime(QDate(m_year - 1, 12, 15), QTime(0, 0)), m_year});
}

// Fund-link groups and the codes within them. Every code row names one of the groups added just
// before.
void Generator::fundLinks()
{
    table("VINGRUPO", "VINGRUPO,VINGRUPONOME");
    table("VINCODIGO", "VINGRUPO,VINCODIGO,VINCODIGONOME");
    const char *const groups[][2] = {{"001", "RECURSOS ORDINÁRIOS"}, {"002", "EDUCAÇÃO"}, {"003", "SAÚDE"},
                                     {"004", "CONVÊNIOS"}, {"005", "ALIENAÇÃO DE BENS"},
                                     {"006", "OPERAÇÕES DE CRÉDITO"}, {"009", "OUTRAS VINCULAÇÕES"}};
    for (const auto &g : groups)
        add("VINGRUPO", {g[0], g[1]});
    const char *const codes[][3] = {
        {"001", "001", "RECURSOS LIVRES"},         {"002", "001", "MDE - 25% IMPOSTOS"},
        {"002", "002", "FUNDEB"},                  {"003", "001", "ASPS - 15% RECURSOS PRÓPRIOS"},
        {"003", "002", "SUS - FUNDO A FUNDO"},      {"004", "001", "CONVÊNIO MERENDA ESCOLAR"},
        {"004", "002", "CONVÊNIO PAVIMENTAÇÃO URBANA"}, {"005", "001", "ALIENAÇÃO DE VEÍCULOS"},
        {"006", "001", "FINANCIAMENTO PROVIAS"},   {"009", "001", "VÍNCULO SEM MOVIMENTO"}};
    for (const auto &c : codes)
        add("VINCODIGO", {c[0], c[1], c[2]});
}

// Fills m_titles before the tables so that load() can look up titles. Each chart code is repeated
// for entities 1 to 3 in CONPLA_VAXO.
void Generator::chart()
{
    for (const auto &c : kChart)
        m_titles.insert(QString::fromUtf8(c[0]), QString::fromUtf8(c[1]).left(30));
    table("CONPLA", "BALCO,TITCO,NATUREZA");
    table("CONPLA_VAXO", "BALCO,EMPRESA,TITCO");
    for (const auto &c : kChart) {
        const QString b = QString::fromUtf8(c[0]);
        const QChar second = b.at(1);
        // The nature is "C" when the second digit is even and "D" otherwise: "221101" is C and
        // "311201" is D.
        add("CONPLA", {b, QString::fromUtf8(c[1]), QString((second == '2' || second == '4' || second == '6' || second == '8') ? "C" : "D")});
        for (int e = 1; e <= 3; ++e)
            add("CONPLA_VAXO", {b, e, QString::fromUtf8(c[1])});
    }
    table("TABRECEITA", "CODIGO,NIVEL,NOME");
    for (const auto &r : kRevenueTree) {
        const int len = static_cast<int>(strlen(r[0]));
        // Codes of up to four digits have their length as their level. Longer ones step by two
        // digits: 6 digits give level 4, 8 give 5 and 10 give 6.
        const int level = len <= 4 ? len : len / 2 + 1;
        add("TABRECEITA", {r[0], level, r[1]});
        m_revenueTree.push_back({QString::fromUtf8(r[0]), QString::fromUtf8(r[1])});
    }
}

void Generator::banks()
{
    table("BANCOS", "BANCO,NOME,SIGLA");
    add("BANCOS", {"001", "BANCO DO BRASIL S.A.", "BB"});
    add("BANCOS", {"104", "CAIXA ECONÔMICA FEDERAL", "CEF"});
    add("BANCOS", {"237", "BANCO BRADESCO S.A.", "BRADESCO"});
    // The treasury's cash is listed with the bank accounts under its own code.
    add("BANCOS", {"000", "TESOURARIA MUNICIPAL", "CAIXA"});
    // Every account opened before the year is dated the 1st of March six years earlier.
    const QDate old(m_year - 6, 3, 1);
    auto acct = [&](const char *conta, const char *banco, const char *ag, const char *recur, const char *balco, int emp,
                    const char *vg, const char *vc, QDate opened, QDate closed, Cents opening) {
        Account a;
        a.conta = conta;
        a.banco = banco ? QString(banco) : QString();
        a.agencia = ag;
        a.recur = recur;
        a.balco = balco;
        a.emp = emp;
        a.vg = vg;
        a.vc = vc;
        a.opened = opened;
        a.closed = closed;
        // Opening balances are given in reais and stored in cents times m_scale. liquidity() can
        // later raise the main accounts' balances.
        a.opening = opening * 100 * m_scale;
        m_accounts.append(a);
    };
    acct("CX-PREF", "000", "", "TESOURARIA", "311101", 1, "001", "001", old, QDate(), 2500);
    acct("12345-6", "001", "1234-5", "FPM/LIVRE", "311201", 1, "001", "001", old, QDate(), 850000);
    acct("23456-7", "104", "0456-1", "ARRECADAÇÃO", "311301", 1, "001", "001", old, QDate(), 120000);
    acct("56789-0", "001", "1234-5", "APLICAÇÃO", "311401", 1, "001", "001", old, QDate(), 400000);
    acct("34567-8", "001", "1234-5", "FUNDEB", "311501", 1, "002", "002", old, QDate(), 180000);
    // Opened on the first of May for the paving agreement.
    acct("45678-9", "104", "0456-1", "CONV.PAVIMENT.", "311502", 1, "004", "002", QDate(m_year, 5, 1), QDate(), 0);
    // Holds money from March to June and is closed at the end of June.
    acct("67890-1", "237", "3210-9", "CONTA ANTIGA", "311202", 1, "001", "001", old, QDate(m_year, 6, 30), 0);
    acct("CX-CAM", "000", "", "TESOURARIA", "311102", 2, "001", "001", old, QDate(), 800);
    acct("11111-1", "001", "1234-5", "CÂMARA MOV.", "311203", 2, "001", "001", old, QDate(), 60000);
    acct("22222-2", "104", "0456-1", "FMS - SUS", "311503", 3, "003", "002", old, QDate(), 150000);
    acct("33333-3", "001", "1234-5", "FMS PRÓPRIOS", "311204", 3, "003", "001", old, QDate(), 50000);
    // Money tied to an agreement, an asset sale or a credit operation is kept
    // in an account of its own fund link.
    acct("44444-4", "104", "0456-1", "CONV.SAÚDE FAM.", "311504", 3, "004", "003", old, QDate(), 0);
    acct("55555-5", "001", "1234-5", "CONV.MERENDA", "311505", 1, "004", "001", old, QDate(), 0);
    acct("55566-1", "001", "1234-5", "CONV.QUADRA", "311506", 1, "004", "004", old, QDate(), 0);
    acct("66666-6", "001", "1234-5", "ALIEN.VEÍCULOS", "311507", 1, "005", "001", old, QDate(), 0);
    acct("66677-2", "001", "1234-5", "ALIEN.TERRENOS", "311508", 1, "005", "002", old, QDate(), 0);
    acct("77777-7", "001", "1234-5", "FIN.PROVIAS", "311509", 1, "006", "001", old, QDate(), 0);
    acct("77788-3", "104", "0456-1", "FIN.EQUIP.HOSP.", "311510", 1, "006", "002", old, QDate(), 0);
    acct("77799-9", "001", "1234-5", "FIN.ILUMINAÇÃO", "311511", 1, "006", "003", old, QDate(), 0);
    // One main account per entity. accountFor(), the extra-budget records and liquidity() all fall
    // back to it.
    m_mainAccount = {{1, "12345-6"}, {2, "11111-1"}, {3, "33333-3"}};
}

// Creditor codes are numbered in a fixed order: suppliers first, then six private persons, the
// payroll, the social-security institute and the municipal ISS. deposits() finds the last two as
// the payroll code plus 1 and plus 2, so this order must hold.
void Generator::creditors()
{
    table("DESFOR", "CODIF,NOME,INSMF,ENDERECO");
    const char *const firms[] = {"CONSTRUTORA VALE VERDE LTDA", "COMERCIAL SANTA LUZIA LTDA", "PAPELARIA CENTRAL ME",
                                 "POSTO ALVARIM COMBUSTÍVEIS LTDA", "DISTRIBUIDORA MÉDICA DO SUL LTDA",
                                 "INFORMÁTICA E SISTEMAS ALFA LTDA", "TRANSPORTES ESCOLARES BETA LTDA",
                                 "ENGENHARIA E PAVIMENTAÇÃO GAMA S/A", "MÁQUINAS AGRÍCOLAS DELTA LTDA",
                                 "FARMÁCIA POPULAR DO POVO LTDA", "ALIMENTOS BOA MESA LTDA", "GRÁFICA E EDITORA ÔMEGA LTDA",
                                 "COMPANHIA DE ENERGIA DO ESTADO", "TELECOMUNICAÇÕES DO SUL S/A", "BANCO DO BRASIL S.A."};
    const char *const persons[] = {"JOÃO BATISTA RIBEIRO", "FRANCISCA DAS CHAGAS", "PEDRO HENRIQUE ANDRADE",
                                   "LÚCIA HELENA CAMPOS", "MARCOS VINÍCIUS ROCHA", "SANDRA REGINA DIAS"};
    int codif = 0;
    const int firmsWanted = m_size == QLatin1String("small") ? 15 : (m_size == QLatin1String("medium") ? 60 : 600);
    for (int i = 0; i < firmsWanted; ++i) {
        ++codif;
        const QString base = QString::fromUtf8(firms[i % 15]);
        // Past the fifteenth firm the names repeat as branches. i = 20 gives firm 5 with " -
        // FILIAL 1", and the base name is cut to 38 characters so the whole fits in 50.
        const QString nome = i < 15 ? base : QStringLiteral("%1 - FILIAL %2").arg(base.left(38)).arg(i / 15);
        add("DESFOR", {codif, nome.left(50),
                       QStringLiteral("%1.%2.%3/0001-%4").arg(10 + i % 80, 2, 10, QChar('0')).arg(100 + i % 900)
                           .arg(200 + i % 700).arg(10 + i % 89, 2, 10, QChar('0')),
                       "RUA DO COMÉRCIO, " + QString::number(10 + i)});
        m_suppliers.append(codif);
    }
    for (int i = 0; i < 6; ++i) {
        ++codif;
        add("DESFOR", {codif, QString::fromUtf8(persons[i]),
                       QStringLiteral("%1.%2.%3-%4").arg(100 + i * 37).arg(200 + i * 11).arg(300 + i * 7).arg(10 + i), "ZONA URBANA"});
        m_people.append(codif);
    }
    ++codif;
    add("DESFOR", {codif, "FOLHA DE PAGAMENTO - SERVIDORES", "", "PREFEITURA"});
    m_servants.append(codif);
    ++codif;
    add("DESFOR", {codif, "INSTITUTO NACIONAL DO SEGURO SOCIAL", "29.979.036/0001-40", "BRASÍLIA"});
    ++codif;
    add("DESFOR", {codif, "MUNICÍPIO DE SANTA LUZIA - ISS RETIDO", "12.345.678/0001-90", "PRAÇA DA MATRIZ, 100"});
}

namespace {
// Column list of the commitment table. newCommitment() fills rows by the DespesCol indices, so
// this list and the enum must stay in the same order.
const char *const kDespesCols =
    "PKEMP,PKEMPA,PKEMPP,NEMPG,FICHA,DATAE,TPEM,CODIF,VADEM,ANULA,VAPAG,REFORCO,SUBEM,ORDCRE,VINGRUPO,VINCODIGO,"
    "CATEC,CATEC_ANT,CFPRO_ANT,CODLO_ANT,INCORPA,PRODU,PROC,LICIT,NUMLIC,PROCLIC,NUMLICMOD,CONTRATO,CONVENIO,"
    "CODOBRA,RESERVA,NUMPED,FRI,FRG,FRC,EVGRUPO,EVCODIGO";
// Position of each kDespesCols column. dCount is 37, the column count, and sizes every row
// newCommitment() creates.
enum DespesCol { dPkemp, dPkempa, dPkempp, dNempg, dFicha, dDatae, dTpem, dCodif, dVadem, dAnula, dVapag, dReforco,
                 dSubem, dOrdcre, dVingrupo, dVincodigo, dCatec, dCatecAnt, dCfproAnt, dCodloAnt, dIncorpa, dProdu,
                 dProc, dLicit, dNumlic, dProclic, dNumlicmod, dContrato, dConvenio, dCodobra, dReserva, dNumped,
                 dFri, dFrg, dFrc, dEvgrupo, dEvcodigo, dCount };
}

// Writes the budget structure tables and copies their names into m_names. It then expands the
// templates into budget records, adds four extra-budget records per entity and writes the decrees
// that alter credits.
void Generator::budget()
{
    table("TABPODER", "PODER,NOME");
    add("TABPODER", {"01", "PODER EXECUTIVO"});
    add("TABPODER", {"02", "PODER LEGISLATIVO"});
    table("TABORGAO", "PODER,ORGAO,NOME");
    add("TABORGAO", {"01", "1", "GABINETE DO PREFEITO"});
    add("TABORGAO", {"01", "2", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS"});
    add("TABORGAO", {"01", "3", "SECRETARIA DE SAÚDE"});
    add("TABORGAO", {"01", "4", "SECRETARIA DE EDUCAÇÃO"});
    add("TABORGAO", {"01", "5", "SECRETARIA DE OBRAS E SERVIÇOS URBANOS"});
    add("TABORGAO", {"02", "1", "CÂMARA MUNICIPAL"});
    table("TABUNIDADE", "CODLO,PODER,ORGAO,UNIDADE,NOME");
    for (const UnitDef &u : kUnits)
        add("TABUNIDADE", {QString(u.poder) + u.orgao + u.unidade, u.poder, u.orgao, u.unidade, QString::fromUtf8(u.nome)});
    table("TABPROJATIV", "PROJATIV,NOME");
    for (const auto &p : kProjAtiv)
        add("TABPROJATIV", {p[0], QString::fromUtf8(p[1])});
    table("TABACAO", "PROJATIV,ACAO,NOME");
    for (const auto &p : kProjAtiv)
        add("TABACAO", {p[0], "0000", QString::fromUtf8(p[1])});
    add("TABACAO", {"2004", "0001", "TRANSPORTE ESCOLAR"});
    table("TABCATEC", "CATEC,NOME");
    for (const auto &c : kCategories)
        add("TABCATEC", {c[0], QString::fromUtf8(c[1])});
    // The same names, by key, for the tests' model of the year.
    for (const QVariantList &r : m_tables["TABPODER"].rows)
        m_names.poder.insert(r[0].toString(), r[1].toString());
    for (const QVariantList &r : m_tables["TABORGAO"].rows)
        m_names.orgao.insert(r[0].toString() + r[1].toString(), r[2].toString());
    for (const QVariantList &r : m_tables["TABUNIDADE"].rows)
        m_names.unidade.insert(r[0].toString(), r[4].toString());
    for (const QVariantList &r : m_tables["TABPROJATIV"].rows)
        m_names.projativ.insert(r[0].toString(), r[1].toString());
    for (const QVariantList &r : m_tables["TABACAO"].rows)
        m_names.acao.insert(r[0].toString() + r[1].toString(), r[2].toString());
    for (const QVariantList &r : m_tables["TABCATEC"].rows)
        m_names.categoria.insert(r[0].toString(), r[1].toString());

    // What each entity spends in the year (reais, small size), split by the
    // templates' shares.
    const Cents spend[4] = {0, 12500000, 680000, 2250000};
    int shareSum[4] = {0, 0, 0, 0};
    for (const FichaDef &d : kFichas)
        shareSum[kUnits[d.unit].emp] += d.share;
    const char *const elements[] = {"30", "39", "36", "47", "93"};
    int ficha = 0;
    table("DESDIS", "FICHA,EMPRESA,PODER,ORGAO,UNIDADE,CODLO,CFPRO,PROJATIV,ACAO,CATEC,DOTAC,CREDITO,EXTRA,BALCO,"
                    "VINGRUPO,VINCODIGO,FONINDUSO,FONGRUPO,FONCODIGO");
    for (const FichaDef &d : kFichas) {
        const UnitDef &u = kUnits[d.unit];
        // Ordinary and payroll templates are repeated m_replicas times to make larger years. Each
        // replica after the first gets a different category.
        const int replicas = (d.kind == 0 || d.kind == 1) ? m_replicas : 1;
        for (int r = 0; r < replicas; ++r) {
            Ficha f;
            f.ficha = ++ficha;
            f.kind = d.kind;
            f.emp = u.emp;
            f.poder = u.poder;
            f.orgao = u.orgao;
            f.unidade = u.unidade;
            f.codlo = f.poder + f.orgao + f.unidade;
            f.cfpro = d.cfpro;
            f.projativ = d.projativ;
            f.acao = d.acao;
            f.catec = d.catec;
            if (r > 0 && d.kind == 0)
                f.catec = QStringLiteral("3.3.90.%1.00").arg(elements[r % 5]);
            else if (r > 0)
                f.catec = QStringLiteral("3.1.90.%1.00").arg(r % 2 ? "13" : "11");
            f.vg = d.vg;
            f.vc = d.vc;
            f.extra = "N";
            f.credito = d.kind == 4 ? "ES" : "OR";
            // The entity's spending is divided by its share sum and by the replicas. For the first
            // executive template at the small size: 12 500 000 * 100 * 40 / 1040 gives 48 076 923
            // cents. dotac adds 5% and rounds down to 100 reais, giving 50 480 000 cents.
            f.planned = spend[u.emp] * 100 * m_scale * d.share / shareSum[u.emp] / replicas;
            // A special credit gets no initial allocation; its money comes from the decree written
            // for it further down.
            f.dotac = d.kind == 4 ? 0 : (f.planned * 105 / 100) / 10000 * 10000;
            f.balco = QString();
            // Payments leave from the account of the fund link.
            if (f.vg == "002")
                f.conta = "34567-8";
            else if (f.vg == "003" && f.vc == "002")
                f.conta = "22222-2";
            else if (f.vg == "004" && f.vc == "002")
                f.conta = "45678-9";
            else
                f.conta = accountFor(f.emp, f.vg, f.vc);
            m_fichas.append(f);
            // FONGRUPO is "00" for free resources and "01" for any other group, and FONCODIGO is
            // the last two characters of the fund-link code.
            add("DESDIS", {f.ficha, f.emp, f.poder, f.orgao, f.unidade, f.codlo, f.cfpro, f.projativ, f.acao, f.catec,
                           money(f.dotac), f.credito, f.extra, QVariant(), f.vg, f.vc, "1",
                           f.vg == "001" ? "00" : "01", f.vc.right(2)});
        }
    }
    // Extra-budget records: unpaid commitments of earlier years and deposits.
    const char *const extras[] = {"321101", "321102", "322101", "322102"};
    for (int emp = 1; emp <= 3; ++emp) {
        const UnitDef *unit = nullptr;
        for (const UnitDef &u : kUnits)
            if (u.emp == emp && !unit)
                unit = &u;
        for (const auto &x : extras) {
            Ficha f;
            f.ficha = 900 + emp * 10 + static_cast<int>(&x - extras);
            f.emp = emp;
            f.poder = unit->poder;
            f.orgao = unit->orgao;
            f.unidade = unit->unidade;
            f.codlo = f.poder + f.orgao + f.unidade;
            f.extra = "S";
            f.balco = x;
            f.conta = m_mainAccount.value(emp);
            // Paid from the entity's main account, so under that account's
            // fund link (the health fund's is 003/001).
            f.vg = account(f.conta).vg;
            f.vc = account(f.conta).vc;
            m_fichas.append(f);
            add("DESDIS", {f.ficha, f.emp, f.poder, f.orgao, f.unidade, f.codlo, QVariant(), QVariant(), QVariant(),
                           QVariant(), money(0), QVariant(), "S", f.balco, f.vg, f.vc, QVariant(), QVariant(), QVariant()});
        }
    }

    // Decrees: supplements financed by reductions (source 1), by revenue
    // excess (2), by last year's surplus (3), and the special credit.
    table("DESALD", "ID,FICHA,DECRETO,DTLAN,IE,VALOR");
    // Decree months spread from February to November. With 5 decrees, i * 10 / 5 gives months 2,
    // 4, 6, 8 and 10.
    int id = 0;
    QList<const Ficha *> ordinary;
    for (const Ficha &f : m_fichas)
        if (f.extra == "N" && f.credito == "OR")
            ordinary.append(&f);
    const int decrees = m_size == QLatin1String("small") ? 5 : (m_size == QLatin1String("medium") ? 16 : 120);
    for (int i = 0; i < decrees; ++i) {
        const int month = 2 + (i * 10) / decrees;
        const QDate d = day(month, 3, 25);
        const int decreto = ++m_decreto;
        // Both records are drawn at random and may be the same one. A reduction is written only
        // for source 1, which every fifth decree has, and only when the two records differ.
        const Ficha *a = ordinary.at(rnd(ordinary.size()));
        const Ficha *b = ordinary.at(rnd(ordinary.size()));
        const int ie = 1 + i % 5;
        // The supplement is 5% of the planned amount, rounded down to 100 reais, and at least 1
        // 000 reais.
        const Cents v = std::max<Cents>(100000, (a->planned / 20) / 10000 * 10000);
        add("DESALD", {++id, a->ficha, decreto, QDateTime(d, QTime(0, 0)), ie, money(v)});
        m_alterations.push_back({id, a->ficha, decreto, ie, d, v});
        if (ie == 1 && b != a) {
            add("DESALD", {++id, b->ficha, decreto, QDateTime(d, QTime(0, 0)), 1, money(-v)});
            m_alterations.push_back({id, b->ficha, decreto, 1, d, -v});
        }
    }
    // Each special credit opens on 10 April at 110% of its planned amount, rounded down to 100
    // reais, with source 3. A tenth is given back on 20 November under a new decree number.
    for (const Ficha &f : m_fichas) {
        if (f.credito != "ES")
            continue;
        const int decreto = ++m_decreto;
        const QDate d(m_year, 4, 10);
        const Cents opened = f.planned * 110 / 100 / 10000 * 10000;
        add("DESALD", {++id, f.ficha, decreto, QDateTime(d, QTime(0, 0)), 3, money(opened)});
        m_alterations.push_back({id, f.ficha, decreto, 3, d, opened});
        // Part of the special credit given back later in the year.
        const QDate back(m_year, 11, 20);
        const Cents given = -(f.planned / 10 / 10000 * 10000);
        add("DESALD", {++id, f.ficha, ++m_decreto, QDateTime(back, QTime(0, 0)), 1, money(given)});
        m_alterations.push_back({id, f.ficha, m_decreto, 1, back, given});
    }
}

// Writes one revenue record per template, spreads its forecast over collection dates, and posts
// each collection as a journal entry into the account named in the template. It also writes the
// agreements.
void Generator::revenue()
{
    table("RECDIS", "FICHA,EMPRESA,CODREC,NOME,ORCADA,BALCO,VINGRUPO,VINCODIGO,CONTA");
    table("RECEIT", "ID,FICHA,DTLAN,VAREC,CONTA,HISTO,EMPRESA");
    table("CADCONV", "CONVENIO,NOME,VALOR,AGENTE,PRAZO,TPEM,TIPO,VINGRUPO,VINCODIGO,EMPRESA,LEI,DTLEI");
    int ficha = 0, id = 0;
    for (const RevenueDef &r : kRevenues) {
        ++ficha;
        const QString code = r.code;
        QString balco;
        // The revenue code picks the closing account: "1112020001" gives "221101", "2112010001"
        // gives "221201", codes starting with 7 use "221701", and the deductions use "221901".
        if (code.at(0) == '1')
            balco = QStringLiteral("22110") + code.at(1);
        else if (code.at(0) == '2')
            balco = QStringLiteral("22120") + code.at(1);
        else if (code.at(0) == '7')
            balco = QStringLiteral("221701");
        else
            balco = QStringLiteral("221901");
        const Cents forecast = r.forecast * 100 * m_scale;
        add("RECDIS", {ficha, r.emp, code, QString::fromUtf8(r.name), money(forecast), balco, r.vg, r.vc, r.conta});
        RevenueRecord rec;
        rec.ficha = ficha;
        rec.emp = r.emp;
        rec.code = code;
        rec.name = QString::fromUtf8(r.name);
        rec.balco = balco;
        rec.vg = r.vg;
        rec.vc = r.vc;
        rec.conta = r.conta;
        rec.forecast = forecast;
        m_revenues.push_back(rec);
        const Account &acct = account(r.conta);
        QList<int> months;
        QList<int> weights;
        // Monthly revenues weigh every month equally. Concentrated ones give February to April 600
        // and the other months 40, so February receives 600 / 2160 of the forecast.
        if (r.pattern == 0) {
            for (int m = 1; m <= 12; ++m) {
                months << m;
                weights << 100;
            }
        } else if (r.pattern == 1) {
            for (int m = 1; m <= 12; ++m) {
                months << m;
                weights << ((m >= 2 && m <= 4) ? 600 : 40);
            }
        } else {
            if (code.startsWith("2471")) // paving agreement: account opened in May
                months << 5 << 9;
            else if (code.startsWith("1761"))
                months << 3 << 8;
            else if (code.startsWith("2112"))
                months << 3;
            else
                months << 9;
            for (int i = 0; i < months.size(); ++i)
                weights << 100;
        }
        int wsum = 0;
        for (int w : weights)
            wsum += w;
        // Revenue received once gets a single collection per month listed; the others get
        // m_collections.
        const int per = r.pattern == 2 ? 1 : m_collections;
        for (int i = 0; i < months.size(); ++i) {
            // Integer arithmetic from left to right: the weight share of the forecast, then 90% to
            // 110% of it. For a monthly forecast of 720 000 000 cents, month i gets 60 000 000
            // before that factor.
            const Cents monthTotal = forecast * weights[i] / wsum * (90 + rnd(21)) / 100;
            for (int k = 0; k < per; ++k) {
                Cents v = monthTotal / per;
                // Collections are rounded down to whole reais; only investment yields, codes
                // starting with 1325, get random cents.
                v = v / 100 * 100 + (code.startsWith("1325") ? rnd(100) : 0);
                // A collection that rounds to zero is skipped. The negative values of the
                // deduction revenue are kept.
                if (v == 0)
                    continue;
                const QDate d = day(months[i], 3, 27);
                add("RECEIT", {++id, ficha, QDateTime(d, QTime(0, 0)), money(v), r.conta,
                               QStringLiteral("ARRECADAÇÃO %1").arg(QString::fromUtf8(r.name)).left(100), r.emp});
                m_revenues.back().collections.push_back({d, v});
                // A positive collection debits the account's financial code and credits the
                // revenue code. A deduction reverses the sides with the value negated and uses
                // type 11.
                if (v > 0)
                    entry(d, 10, r.emp, r.vg, r.vc, QStringLiteral("Receita: %1").arg(QString::fromUtf8(r.name)),
                          {{acct.finBalco(), v, 0, r.conta}, {balco, 0, v, {}}});
                else
                    entry(d, 11, r.emp, r.vg, r.vc, QStringLiteral("Dedução: %1").arg(QString::fromUtf8(r.name)),
                          {{balco, -v, 0, {}}, {acct.finBalco(), 0, -v, r.conta}});
            }
        }
    }
    // Agreement rows take their value in reais at the small size and scale it. The law number is
    // 40 + n over the previous year, dated 5 + n October of that year. The same data is kept in
    // m_agreements.
    auto conv = [&](int n, const char *nome, qint64 valor, const char *agente, QVariant prazo, QVariant tpem,
                    const char *tipo, const char *vg, const char *vc) {
        add("CADCONV", {n, QString::fromUtf8(nome), money(valor * 100 * m_scale), agente ? QVariant(QString::fromUtf8(agente)) : QVariant(),
                        prazo, tpem, tipo, vg, vc, 1, QStringLiteral("%1/%2").arg(40 + n).arg(m_year - 1),
                        QDate(m_year - 1, 10, 5 + n)});
        m_agreements.push_back({n, 1, QString::fromUtf8(nome), QString::fromLatin1(tipo),
                                agente ? QString::fromUtf8(agente) : QString(), tpem.toString(), QString::fromLatin1(vg),
                                QString::fromLatin1(vc), prazo.toInt(), valor * 100 * m_scale});
    };
    conv(1, "CONVÊNIO MERENDA ESCOLAR - FNDE", 180000, nullptr, QVariant(), QVariant(), "CO", "004", "001");
    conv(2, "CONVÊNIO PAVIMENTAÇÃO URBANA - MCIDADES", 900000, nullptr, QVariant(), QVariant(), "CO", "004", "002");
    conv(3, "LEILÃO DE VEÍCULOS INSERVÍVEIS", 90000, nullptr, QVariant(), QVariant(), "AL", "005", "001");
    conv(4, "FINANCIAMENTO PROVIAS - BNDES", 600000, "BANCO NACIONAL DE DESENVOLVIMENTO ECONÔMICO", 96, "Mes", "OC", "006", "001");
    conv(5, "CONVÊNIO TRANSPORTE ESCOLAR - ESTADO", 120000, nullptr, QVariant(), QVariant(), "CO", "009", "001");
}

// Appends one commitment row and its matching record in m_despes. m_rowOf maps the new key to its
// row in the table and m_despesAt maps it to its place in m_despes. An original commitment passes
// pkempp 0 and becomes its own parent. Annulments, cancellations and reinforcements pass the
// parent's key.
int Generator::newCommitment(const Ficha &f, const QDate &d, const QString &tpem, Cents v, int codif, int pkempa,
                             int pkempp, int nempg, const QString &produ, bool reforco)
{
    Table &t = table("DESPES", kDespesCols);
    const int pkemp = ++m_pkemp;
    QVariantList row(dCount);
    row[dPkemp] = pkemp;
    // The parent-commitment column is left empty when pkempa is 0.
    row[dPkempa] = pkempa ? QVariant(pkempa) : QVariant();
    row[dPkempp] = pkempp ? pkempp : pkemp;
    row[dNempg] = nempg;
    row[dFicha] = f.ficha;
    row[dDatae] = QDateTime(d, QTime(0, 0));
    row[dTpem] = tpem;
    row[dCodif] = codif;
    row[dVadem] = money(v);
    row[dAnula] = money(0);
    row[dVapag] = money(0);
    row[dReforco] = reforco ? QVariant("S") : QVariant();
    row[dSubem] = 0;
    row[dVingrupo] = f.vg;
    row[dVincodigo] = f.vc;
    row[dCatec] = f.catec.isEmpty() ? QVariant() : QVariant(f.catec);
    row[dProdu] = produ;
    // The process number pads nempg to five digits, so 42 becomes "00042/" followed by the year.
    row[dProc] = QStringLiteral("%1/%2").arg(nempg, 5, 10, QChar('0')).arg(m_year);
    row[dFri] = f.vg == "001" ? "1" : "2";
    row[dFrg] = f.vg.right(2);
    row[dFrc] = f.vc.right(2);
    // EVGRUPO and EVCODIGO split the unit code, so "011001" gives "011" and "001".
    row[dEvgrupo] = f.codlo.left(3);
    row[dEvcodigo] = f.codlo.right(3);
    // The index is taken before push_back, so it is the new row's position.
    m_rowOf.insert(pkemp, static_cast<int>(t.rows.size()));
    t.rows.push_back(row);
    m_despesAt.insert(pkemp, m_despes.size());
    m_despes.push_back({pkemp, pkempa, pkempp ? pkempp : pkemp, nempg, f.ficha, d, tpem, f.vg, f.vc, v, reforco});
    return pkemp;
}

// Writes the liquidation and, for non-payroll budget records, usually an invoice. Without a valid
// payment date it stops there. Otherwise it writes the payment order, its cash and withholding
// splits, and a journal entry whose shape depends on the kind of record. The cheque, when there is
// one, goes onto the account's cash row.
void Generator::liquidateAndPay(const Ficha &f, int pkemp, int pkempp, int nempg, const QDate &liq, Cents v, int numliq,
                                const QDate &pay, bool direct, int codif)
{
    Q_UNUSED(nempg)
    Q_UNUSED(codif)
    table("DESLIQ", "PKEMP,NUMLIQ,PKEMPP,DATALIQ,VALOR,EMPRESA");
    add("DESLIQ", {pkemp, numliq, pkempp, QDateTime(liq, QTime(0, 0)), money(v), f.emp});
    m_desliq.push_back({pkemp, numliq, pkempp, f.emp, liq, v});
    table("NOTA", "PKEMP,NUMSUB,NOTA,DATAN");
    // No commitment rows are added in this method, so this reference into the table stays valid
    // until the end.
    QVariantList &row = m_tables["DESPES"].rows[m_rowOf.value(pkemp)];
    const QString tpem = row[dTpem].toString();
    if (tpem != "ES" && f.extra == "N" && chance(85))
        add("NOTA", {pkemp, numliq, QString::number(1000 + rnd(90000)), liq});
    if (!pay.isValid())
        return;

    // Withheld amounts become deposits (extra-budget receipts).
    Cents inss = 0, iss = 0;
    // Only budget records withhold. Salaries and services from individuals withhold 11% INSS, and
    // services from firms 5% ISS. A payment of 100 000 cents on a salary pays 89 000 and withholds
    // 11 000.
    if (f.extra == "N") {
        if (f.catec.startsWith("3.1.90.11") || f.catec.startsWith("3.3.90.36"))
            inss = pct(v, 110);
        else if (f.catec.startsWith("3.3.90.39"))
            iss = pct(v, 50);
    }
    const Cents cashPart = v - inss - iss;
    const int ordpg = ++m_ordpg;
    // A direct payment has no sub-commitment and records sub-number 0; otherwise the liquidation
    // number serves as the sub-number.
    const int numsub = direct ? 0 : numliq;
    if (direct) {
        table("EMPORD", "PKEMP,ORDPG,DTLAN");
        add("EMPORD", {pkemp, ordpg, pay});
    } else {
        table("DESSUB", "PKEMP,NUMSUB,NUMLIQ,DATAS,VALOR");
        add("DESSUB", {pkemp, numsub, numliq, QDateTime(pay, QTime(0, 0)), money(v)});
        table("SUBORD", "PKEMP,NUMSUB,ORDPG,DTLAN");
        add("SUBORD", {pkemp, numsub, ordpg, pay});
        row[dSubem] = row[dSubem].toInt() + 1;
    }
    const Account &acct = account(f.conta);
    QString cheqn;
    QDate cleared;
    if (tpem != "ES" && chance(55)) {
        // Cheque numbers are counted per account starting after 850000, so the first cheque on an
        // account is 850001. Clearing comes 1 to 20 days later and is dropped when it would fall
        // after the year.
        cheqn = QString::number(++m_cheque[f.conta] + 850000);
        cleared = pay.addDays(1 + rnd(20));
        if (cleared.year() > m_year)
            cleared = QDate();
    }
    table("RATEIO_PAGAMENTO", "ID,PKEMP,PKEMPP,NUMSUB,ORDPG,ORDPGSEQ,DTLAN,VALOR,CHEQN,CONTA,EMPRESA");
    int seq = 0;
    const QDateTime payTs(pay, QTime(0, 0));
    add("RATEIO_PAGAMENTO", {++m_rateio, pkemp, pkempp, numsub, ordpg, ++seq, payTs, money(cashPart),
                             cheqn.isEmpty() ? QStringLiteral("TRANSF") : cheqn, f.conta, f.emp});
    if (inss)
        add("RATEIO_PAGAMENTO", {++m_rateio, pkemp, pkempp, numsub, ordpg, ++seq, payTs, money(inss), "DESCONTO INSS", QVariant(), f.emp});
    if (iss)
        add("RATEIO_PAGAMENTO", {++m_rateio, pkemp, pkempp, numsub, ordpg, ++seq, payTs, money(iss), "DESCONTO ISS", QVariant(), f.emp});
    // The paid column holds the running total of all payments on this commitment.
    m_vapag[pkemp] += v;
    row[dVapag] = money(m_vapag[pkemp]);
    m_payments.push_back({pkemp, pkempp, numsub, ordpg, f.emp, pay, v});

    QList<Line> lines;
    QString histo;
    int ie = 30;
    // Earlier-year commitments are paid from the accounts payable of previous years. Deposit
    // records pay over the withheld amounts to the INSS or ISS payment accounts.
    if (f.extra == "S" && f.balco.startsWith("3211")) {
        ie = 31;
        histo = QStringLiteral("Pagamento de restos a pagar - empenho %1").arg(row[dNempg].toInt());
        lines = {{"231101", v, 0, {}}, {acct.finBalco(), 0, v, f.conta}, {f.balco, v, 0, {}}, {"391101", 0, v, {}}};
    } else if (f.extra == "S") {
        ie = 33;
        histo = QStringLiteral("Recolhimento de consignações - empenho %1").arg(row[dNempg].toInt());
        const QString fin = f.balco == "322101" ? "233101" : "233102";
        lines = {{fin, v, 0, {}}, {acct.finBalco(), 0, v, f.conta}, {f.balco, v, 0, {}}, {"391101", 0, v, {}}};
    } else {
        histo = QStringLiteral("Pagamento do empenho %1").arg(row[dNempg].toInt());
        // The budget payment balances with the withholdings: debits are v + inss + iss and credits
        // are cashPart + 2 * (inss + iss). For 100 000 with 11 000 INSS: 111 000 on each side.
        // entry() drops the zero lines.
        lines = {{"232101", v, 0, {}}, {acct.finBalco(), 0, cashPart, f.conta}, {"243101", 0, inss, {}},
                 {"243102", 0, iss, {}}, {"391101", inss + iss, 0, {}}, {"322101", 0, inss, {}}, {"322102", 0, iss, {}}};
        // An advance also opens the responsibility of the person who received the money, which the
        // accounting step in commitments() closes.
        if (tpem == "AD")
            lines << Line{"313101", v, 0, {}} << Line{"391101", 0, v, {}};
        // Withholdings are summed under "entity/month/code", for example "1/3/322101", and
        // deposits() pays them over in the following month.
        const QString key = QStringLiteral("%1/%2/").arg(f.emp).arg(pay.month());
        m_withheld[key + "322101"] += inss;
        m_withheld[key + "322102"] += iss;
    }
    entry(pay, ie, f.emp, f.vg, f.vc, histo, lines, cheqn, cleared, pkemp);
}

// Creates the commitments of every budget record. Payroll gets one a month. The other records get
// a number in proportion to their planned spending, with a procurement, possible annulment,
// liquidations, payments and sometimes a reinforcement. Advances get an accounting of how the
// money was spent.
void Generator::commitments()
{
    const QDate yearEnd(m_year, 12, 31);
    // Commitments per record in proportion to what it plans to spend.
    Cents plannedSum = 0;
    for (const Ficha &f : m_fichas)
        if (f.extra == "N")
            plannedSum += f.planned;
    const int payrollCodif = m_servants.first();
    // The expenditure closing code is "2111" plus the function from the first two digits of cfpro,
    // so "10.301…" gives "211110".
    auto fnBalco = [](const Ficha &f) { return QStringLiteral("2111") + f.cfpro.left(2); };
    auto produFor = [&](const Ficha &f, const QString &what) {
        return QStringLiteral("%1 para %2, conforme processo administrativo nº %3/%4.")
            .arg(what, f.codlo == "021001" ? QStringLiteral("a Câmara Municipal") : QStringLiteral("a unidade %1").arg(f.codlo))
            .arg(100 + rnd(800)).arg(m_year);
    };

    for (const Ficha &f : m_fichas) {
        if (f.extra != "N")
            continue;
        const bool payroll = f.kind == 1;
        const bool advance = f.kind == 3;
        const bool invest = f.catec.startsWith("4.4");
        // Commitments cannot start before the money exists. The paving link starts in June, after
        // its account opens in May. Special credits start in May, after their 10 April decree, and
        // credit operations start in April.
        const int firstMonth = (f.vg == "004" && f.vc == "002") ? 6 : (f.credito == "ES" ? 5 : (f.vg == "006" ? 4 : 1));
        if (payroll) {
            for (int m = 1; m <= 12; ++m) {
                // Each month's payroll is a twelfth of the planned amount times 97% to 103%,
                // rounded down to reais. It is committed on the 3rd, liquidated between the 25th
                // and 27th and paid the next day.
                const Cents v = (f.planned / 12) * (97 + rnd(7)) / 100 / 100 * 100;
                const int nempg = ++m_nempg;
                const int pk = newCommitment(f, QDate(m_year, m, 3), "ES", v, payrollCodif, 0, 0, nempg,
                                             QStringLiteral("Folha de pagamento de %1/%2").arg(m, 2, 10, QChar('0')).arg(m_year), false);
                entry(QDate(m_year, m, 3), 20, f.emp, f.vg, f.vc, QStringLiteral("Empenho %1").arg(nempg),
                      {{fnBalco(f), v, 0, {}}, {"242101", 0, v, {}}});
                const QDate liq = day(m, 25, 27);
                liquidateAndPay(f, pk, pk, nempg, liq, v, 1, liq.addDays(1), false, payrollCodif);
            }
            continue;
        }
        // At least 2 commitments per record, or 6 for advances; otherwise the record's part of
        // m_commitments by planned spending.
        const int n = std::max<int>(advance ? 6 : 2, static_cast<int>(m_commitments * f.planned / plannedSum));
        for (int i = 0; i < n; ++i) {
            // The month is drawn from firstMonth to December: rnd(13 - firstMonth) gives 0 to 12 -
            // firstMonth.
            const int month = firstMonth + rnd(13 - firstMonth);
            const QDate d0 = day(month, 3, 26);
            // The value is the record's planned amount per commitment times 50% to 150%, rounded
            // down to reais and at least 50 reais.
            Cents v = f.planned / n * (50 + rnd(101)) / 100;
            v = std::max<Cents>(v / 100 * 100, 5000);
            const int nempg = ++m_nempg;
            if (advance) {
                const int codif = m_people.at(rnd(m_people.size()));
                // Advances are capped at 3 000 reais times the scale. They are paid up to two days
                // after the commitment, and the accounting follows 20 to 49 days after payment.
                // When that date falls after the year, no accounting is written.
                v = std::min<Cents>(v, 300000 * m_scale);
                const int pk = newCommitment(f, d0, "AD", v, codif, 0, 0, nempg,
                                             produFor(f, QStringLiteral("Adiantamento para despesas de pronto pagamento")), false);
                entry(d0, 20, f.emp, f.vg, f.vc, QStringLiteral("Empenho %1 (adiantamento)").arg(nempg),
                      {{fnBalco(f), v, 0, {}}, {"242101", 0, v, {}}});
                const QDate pay = clampYear(d0.addDays(rnd(3)));
                liquidateAndPay(f, pk, pk, nempg, d0, v, 1, pay, false, codif);
                const QDate acc = clampYear(pay.addDays(20 + rnd(30)));
                if (acc.isValid()) {
                    table("DESPESAD", "PKEMP,DTPRESTACAO,VALOR");
                    add("DESPESAD", {pk, QDateTime(acc, QTime(0, 0)), money(v)});
                    const int da = newCommitment(f, acc, "DA", 0, codif, 0, 0, nempg,
                                                 QStringLiteral("Prestação de contas do adiantamento %1").arg(nempg), false);
                    // The zero-value "DA" commitment carries the accounting; its ORDCRE is 5000 +
                    // nempg.
                    m_tables["DESPES"].rows[m_rowOf.value(da)][dOrdcre] = 5000 + nempg;
                    entry(acc, 34, f.emp, f.vg, f.vc, QStringLiteral("Prestação de contas do adiantamento %1").arg(nempg),
                          {{"391101", v, 0, {}}, {"313101", 0, v, {}}});
                }
                continue;
            }
            const int codif = m_suppliers.at(rnd(m_suppliers.size()));
            // Investments are GL or OR with equal odds. Other records are GL 30% of the time, and
            // otherwise ES 15% of the time, about 10.5% in all. The second chance() draws only
            // when the first fails.
            const QString tpem = invest ? (chance(50) ? "GL" : "OR") : (chance(30) ? "GL" : (chance(15) ? "ES" : "OR"));
            const QString what = invest ? (f.catec.startsWith("4.4.90.51") ? QStringLiteral("Execução de obra de engenharia")
                                           : f.catec.startsWith("4.4.90.61") ? QStringLiteral("Aquisição de imóvel")
                                                                              : QStringLiteral("Aquisição de equipamentos"))
                                        : QStringLiteral("Fornecimento de bens e serviços");
            const int pk = newCommitment(f, d0, tpem, v, codif, 0, 0, nempg, produFor(f, what), false);
            QVariantList &row = m_tables["DESPES"].rows[m_rowOf.value(pk)];
            if (invest)
                row[dIncorpa] = (f.catec.startsWith("4.4.90.51") && chance(50)) ? "N" : "S";
            if (f.vg == "004")
                row[dConvenio] = f.vc == "002" ? 2 : 1;
            if (f.catec.startsWith("4.4.90.51"))
                row[dCodobra] = 10 + rnd(5);
            if (chance(30))
                row[dReserva] = 100 + rnd(900);
            entry(d0, 20, f.emp, f.vg, f.vc, QStringLiteral("Empenho %1").arg(nempg),
                  {{fnBalco(f), v, 0, {}}, {"242101", 0, v, {}}});

            // Procurement that supports the commitment.
            QString licit = "DISPENSA";
            // The procurement type follows the value in cents: from 650 000 reais CONCORRENCIA,
            // from 80 000 TOMADA, from 8 000 PREGAO or CONVITE, below that DISPENSA.
            if (v >= 65000000)
                licit = "CONCORRENCIA PUBLICA";
            else if (v >= 8000000)
                licit = "TOMADA DE PRECOS";
            else if (v >= 800000)
                licit = chance(50) ? "PREGAO PRESENCIAL" : "CONVITE";
            if (licit != "DISPENSA") {
                table("CADLIC", "NUMLIC,LICIT,PROCLIC,PROCESSO,DATAE,DISCR,DTHOM,COMP,ANO,EMPRESA");
                Table &lic = m_tables["CADLIC"];
                // Procurement and contract numbers follow the current row counts, so they run 1,
                // 2, 3 in creation order.
                const int numlic = static_cast<int>(lic.rows.size()) + 1;
                const int ano = chance(15) ? m_year - 1 : m_year;
                const QDate ld = d0.addDays(-(3 + rnd(10))).year() == m_year ? d0.addDays(-(3 + rnd(10))) : d0;
                add("CADLIC", {numlic, licit, QStringLiteral("%1/%2").arg(numlic, 3, 10, QChar('0')).arg(ano),
                               QStringLiteral("%1/%2").arg(200 + numlic).arg(ano), QDateTime(clampYear(ld), QTime(0, 0)),
                               what + " - " + f.codlo, QDateTime(clampYear(ld), QTime(0, 0)), chance(90) ? 3 : 1, ano, f.emp});
                table("CADLICITACAO", "NUMLIC,NLICITACAO");
                add("CADLICITACAO", {numlic, numlic});
                table("CONTRATOS", "ID,NUMLIC,CONTRATO,CODIF,VALCON,DTASSI,DTPUBL");
                const int cid = static_cast<int>(m_tables["CONTRATOS"].rows.size()) + 1;
                // The contract number pads the id to three digits and adds the year's last two
                // digits, as in "007/" followed by those digits.
                const QString contrato = QStringLiteral("%1/%2").arg(cid, 3, 10, QChar('0')).arg(m_year % 100, 2, 10, QChar('0'));
                add("CONTRATOS", {cid, numlic, contrato, codif, money(v), clampYear(ld), clampYear(ld.addDays(2))});
                table("PROLIC", "NUMLIC,CODIF");
                add("PROLIC", {numlic, codif});
                const int other = m_suppliers.at(rnd(m_suppliers.size()));
                // A second bidder is added only when the draw picks another supplier.
                if (other != codif)
                    add("PROLIC", {numlic, other});
                row[dLicit] = licit;
                row[dNumlic] = numlic;
                row[dProclic] = QStringLiteral("%1/%2").arg(numlic, 3, 10, QChar('0')).arg(ano);
                row[dNumlicmod] = QStringLiteral("%1/%2").arg(numlic, 2, 10, QChar('0')).arg(ano % 100, 2, 10, QChar('0'));
                row[dContrato] = contrato;
            } else {
                row[dLicit] = "DISPENSA";
            }
            if (chance(20))
                row[dNumped] = QString::number(m_year * 1000 + rnd(999)).right(8);

            // Annulment of part of the commitment, then the liquidations of the rest.
            Cents annulled = 0;
            QDate annulDate;
            // About 8% of commitments lose 10% to 30% of their value, rounded down to reais, 3 to
            // 12 days later. The annulment is a negative commitment pointing at the original. When
            // the date falls after the year, nothing is annulled.
            if (chance(8)) {
                annulled = v * (10 + rnd(21)) / 100 / 100 * 100;
                annulDate = clampYear(d0.addDays(3 + rnd(10)));
                if (annulDate.isValid() && annulled > 0) {
                    const int an = newCommitment(f, annulDate, tpem, -annulled, codif, pk, pk, nempg,
                                                 QStringLiteral("Anulação parcial do empenho %1").arg(nempg), false);
                    Q_UNUSED(an)
                    m_anula[pk] += annulled;
                    m_tables["DESPES"].rows[m_rowOf.value(pk)][dAnula] = money(annulled);
                    entry(annulDate, 22, f.emp, f.vg, f.vc, QStringLiteral("Anulação do empenho %1").arg(nempg),
                          {{"242101", annulled, 0, {}}, {fnBalco(f), 0, annulled, {}}});
                } else {
                    annulled = 0;
                }
            }
            // OR commitments are liquidated in one parcel, the others in 2 to 4. All but the last
            // are rounded down to reais and the last takes the rest. With 100 050 cents in 3
            // parcels that gives 33 300, 33 300 and 33 450.
            const int parcels = tpem == "OR" ? 1 : 2 + rnd(3);
            const Cents toLiq = v - annulled;
            QDate last;
            for (int k = 1; k <= parcels; ++k) {
                const Cents part = k < parcels ? toLiq / parcels / 100 * 100 : toLiq - (toLiq / parcels / 100 * 100) * (parcels - 1);
                QDate liq = d0.addDays(tpem == "OR" ? 2 + rnd(18) : 25 * k + rnd(6));
                // No liquidation comes before the annulment; such a date moves to the day after
                // it.
                if (annulDate.isValid() && liq < annulDate)
                    liq = annulDate.addDays(1);
                liq = clampYear(liq);
                // Once a parcel falls after the year the loop stops, and the remaining parcels
                // stay unliquidated.
                if (!liq.isValid() || liq > yearEnd)
                    break;
                const QDate pay = clampYear(liq.addDays(rnd(16)));
                liquidateAndPay(f, pk, pk, nempg, liq, part, k, pay, false, codif);
                last = liq;
                // Incorporated investments are kept for assets(), one item per liquidated parcel.
                if (invest && row[dIncorpa] == QVariant("S"))
                    m_investments.append({pk, part, liq, f.catec, f.codlo});
            }
            // Reinforcement liquidated and paid with the last parcel.
            if (tpem != "OR" && last.isValid() && chance(12)) {
                const Cents r = v * (10 + rnd(11)) / 100 / 100 * 100;
                const QDate rd = clampYear(last.addDays(-1) > d0 ? last.addDays(-1) : d0);
                const int re = newCommitment(f, rd, tpem, r, codif, pk, pk, nempg,
                                             QStringLiteral("Reforço do empenho %1").arg(nempg), true);
                entry(rd, 21, f.emp, f.vg, f.vc, QStringLiteral("Reforço do empenho %1").arg(nempg),
                      {{fnBalco(f), r, 0, {}}, {"242101", 0, r, {}}});
                const QDate pay = clampYear(last.addDays(rnd(10)));
                liquidateAndPay(f, re, pk, nempg, last, r, 1, pay, false, codif);
            }
        }
    }
}

// Creates the commitments left from the previous year: 4, 1 and 2 per entity times mult. They
// alternate between processed (even i) and unprocessed records. Each one copies the category,
// function, unit and fund link of a random non-payroll budget record, and is entered on 1 January
// before it is cancelled, left unpaid or paid.
void Generator::restos()
{
    const int per[4] = {0, 4, 1, 2};
    const int mult = m_size == QLatin1String("small") ? 1 : (m_size == QLatin1String("medium") ? 10 : 300);
    QHash<QString, const Ficha *> extra;
    QHash<int, QList<const Ficha *>> budgetOf;
    for (const Ficha &f : m_fichas) {
        if (f.extra == "S")
            extra.insert(QStringLiteral("%1/%2").arg(f.emp).arg(f.balco), &f);
        else if (f.kind != 1)
            budgetOf[f.emp].append(&f);
    }
    for (int emp = 1; emp <= 3; ++emp) {
        for (int i = 0; i < per[emp] * mult; ++i) {
            const bool processed = i % 2 == 0;
            const Ficha &f = *extra.value(QStringLiteral("%1/%2").arg(emp).arg(processed ? "321101" : "321102"));
            const Ficha &was = *budgetOf[emp].at(rnd(budgetOf[emp].size()));
            const QDate d(m_year - 1, 6 + rnd(7), 3 + rnd(24));
            const Cents v = amount(2000, 40000) * m_scale;
            // Numbers from 80000 upward keep these apart from the year's own commitments. The
            // process number uses the last four digits and the previous year, so 80123 gives
            // "00123/" followed by that year.
            const int nempg = 80000 + ++m_nempg;
            const int codif = m_suppliers.at(rnd(m_suppliers.size()));
            const int pk = newCommitment(f, d, "OR", v, codif, 0, 0, nempg,
                                         QStringLiteral("Restos a pagar do exercício de %1 - %2").arg(m_year - 1).arg(was.codlo), false);
            QVariantList &row = m_tables["DESPES"].rows[m_rowOf.value(pk)];
            row[dCatec] = was.catec;
            row[dCatecAnt] = was.catec;
            row[dCfproAnt] = was.cfpro;
            row[dCodloAnt] = was.codlo;
            row[dVingrupo] = was.vg;
            row[dVincodigo] = was.vc;
            // The in-memory copy takes the original's fund link too, matching the row just
            // changed.
            m_despes[m_despesAt.value(pk)].vg = was.vg;
            m_despes[m_despesAt.value(pk)].vc = was.vc;
            row[dProc] = QStringLiteral("%1/%2").arg(nempg % 10000, 5, 10, QChar('0')).arg(m_year - 1);
            entry(QDate(m_year, 1, 1), 4, emp, f.vg, f.vc, QStringLiteral("Inscrição de restos a pagar - empenho %1").arg(nempg),
                  {{"391101", v, 0, {}}, {f.balco, 0, v, {}}});
            // 0: cancelled, 1: left unpaid, else paid. The small year has one of
            // each kind of payment on the executive and the other fates on the fund.
            int fate = rnd(10);
            // At the small size, entity 3 has i = 0 cancelled and i = 1 left unpaid, and every
            // other entity's items are paid.
            if (m_size == QLatin1String("small"))
                fate = emp == 3 ? i : 9;
            if (fate == 0) {
                const QDate c = day(3 + rnd(8));
                newCommitment(f, c, "OR", -v, codif, pk, pk, nempg, QStringLiteral("Cancelamento de restos a pagar"), false);
                // newCommitment may have grown the table: find the row again.
                m_tables["DESPES"].rows[m_rowOf.value(pk)][dAnula] = money(v);
                entry(c, 38, emp, f.vg, f.vc, QStringLiteral("Cancelamento de restos a pagar - empenho %1").arg(nempg),
                      {{f.balco, v, 0, {}}, {"392101", 0, v, {}}});
                if (processed)
                    liquidateAndPay(f, pk, pk, nempg, std::min(d.addDays(10), QDate(m_year - 1, 12, 31)), v, 1, QDate(), true, codif);
                continue;
            }
            // Unpaid ones get an invalid payment date; the others are paid between January and
            // May.
            const QDate pay = fate == 1 ? QDate() : day(1 + rnd(5));
            if (processed)
                liquidateAndPay(f, pk, pk, nempg, std::min(d.addDays(10), QDate(m_year - 1, 12, 31)), v, 1, pay, i % 4 == 0, codif);
            else {
                // Unprocessed ones are liquidated in this year, up to two days before payment, or
                // early in the year when unpaid.
                const QDate liq = pay.isValid() ? pay.addDays(-rnd(3)) : day(2 + rnd(3));
                liquidateAndPay(f, pk, pk, nempg, clampYear(liq), v, 1, pay, i % 4 == 1, codif);
            }
        }
    }
}

// Pays over the withheld INSS and ISS month by month. Each amount withheld in one month is
// committed, liquidated and paid between the 10th and 15th of the next. Amounts from the previous
// December are opened on 1 January under month 0. December's withholdings stay owed at the end of
// the year.
void Generator::deposits()
{
    const int inssCodif = m_servants.first() + 1;
    const int issCodif = inssCodif + 1;
    QHash<QString, const Ficha *> extra;
    for (const Ficha &f : m_fichas)
        if (f.extra == "S")
            extra.insert(QStringLiteral("%1/%2").arg(f.emp).arg(f.balco), &f);
    // Withheld in December of the year before, paid over in January.
    for (int emp = 1; emp <= 3; ++emp) {
        // The chamber withholds less INSS, and only the executive has ISS from the previous year.
        const Cents inss = amount(emp == 2 ? 500 : 2000, emp == 2 ? 1500 : 8000) * m_scale;
        const Cents iss = emp == 1 ? amount(500, 2500) * m_scale : 0;
        entry(QDate(m_year, 1, 1), 4, emp, "001", "001", QStringLiteral("Consignações do exercício anterior"),
              {{"391101", inss + iss, 0, {}}, {"322101", 0, inss, {}}, {"322102", 0, iss, {}}});
        m_withheld[QStringLiteral("%1/0/322101").arg(emp)] += inss;
        m_withheld[QStringLiteral("%1/0/322102").arg(emp)] += iss;
    }
    for (int m = 1; m <= 12; ++m) {
        for (int emp = 1; emp <= 3; ++emp) {
            for (const char *balco : {"322101", "322102"}) {
                // These payments are extra-budget, so liquidateAndPay() adds nothing to m_withheld
                // for them while the loop reads it.
                const Cents v = m_withheld.value(QStringLiteral("%1/%2/%3").arg(emp).arg(m - 1).arg(balco));
                if (v <= 0)
                    continue;
                const Ficha &f = *extra.value(QStringLiteral("%1/%2").arg(emp).arg(balco));
                const QDate d = day(m, 10, 15);
                const int nempg = ++m_nempg;
                const int codif = QLatin1String(balco) == QLatin1String("322101") ? inssCodif : issCodif;
                const int pk = newCommitment(f, d, "OR", v, codif, 0, 0, nempg,
                                             QStringLiteral("Recolhimento de consignações retidas em %1/%2")
                                                 .arg(m == 1 ? 12 : m - 1, 2, 10, QChar('0')).arg(m == 1 ? m_year - 1 : m_year), false);
                liquidateAndPay(f, pk, pk, nempg, d, v, 1, d, false, codif);
            }
        }
    }
}

// Posts the monthly transfers to the health fund and the chamber, the sweeps of the treasury cash
// and the collection account into the current account, and a few one-off moves. The sweeps must
// run after revenue() and restos(), whose cash rows they sum.
void Generator::transfers()
{
    // Within one entity a single entry moves the money between the two financial codes. Between
    // entities each side gets its own entry through the transfer codes 211301 and 221301, so each
    // entity's journal balances.
    auto move = [&](const QDate &d, int ie, const QString &from, const QString &to, Cents v, const QString &histo) {
        const Account &a = account(from), &b = account(to);
        if (a.emp == b.emp) {
            entry(d, ie, a.emp, a.vg, a.vc, histo, {{b.finBalco(), v, 0, to}, {a.finBalco(), 0, v, from}});
        } else {
            entry(d, ie, a.emp, a.vg, a.vc, histo, {{"211301", v, 0, {}}, {a.finBalco(), 0, v, from}});
            entry(d, ie, b.emp, b.vg, b.vc, histo, {{b.finBalco(), v, 0, to}, {"221301", 0, v, {}}});
        }
    };
    // A twelfth of the yearly amount, rounded down to reais: 700 000 * 100 / 12 = 5 833 333,
    // stored as 5 833 300 cents at the small size.
    const Cents duo = 700000LL * 100 * m_scale / 12 / 100 * 100;
    const Cents health = 1300000LL * 100 * m_scale / 12 / 100 * 100;
    for (int m = 1; m <= 12; ++m) {
        move(QDate(m_year, m, 15), 37, "12345-6", "33333-3", health, QStringLiteral("Repasse ao Fundo Municipal de Saúde"));
        move(QDate(m_year, m, 20), 37, "12345-6", "11111-1", duo, QStringLiteral("Repasse do duodécimo à Câmara Municipal"));
        // The month's cash goes to the bank.
        Cents cash = 0;
        // The month's treasury cash is net money in minus out on CX-PREF. The deposit of the 28th
        // is itself a row of that month, so it is posted only after the sum.
        for (const CashRow &c : m_cash)
            if (c.conta == "CX-PREF" && c.date.month() == m)
                cash += c.credi - c.debit;
        if (cash > 0)
            move(QDate(m_year, m, 28), 35, "CX-PREF", "12345-6", cash, QStringLiteral("Depósito do numerário do caixa"));
    }
    move(QDate(m_year, 3, 10), 35, "11111-1", "CX-CAM", 500 * 100 * m_scale, QStringLiteral("Suprimento do caixa da Câmara"));
    for (int m : {3, 6, 9})
        move(QDate(m_year, m, 22), 35, "12345-6", "56789-0", 300000LL * 100 * m_scale, QStringLiteral("Aplicação financeira"));
    move(QDate(m_year, 11, 6), 35, "56789-0", "12345-6", 600000LL * 100 * m_scale, QStringLiteral("Resgate de aplicação financeira"));
    move(QDate(m_year, 3, 10), 35, "12345-6", "67890-1", 50000LL * 100 * m_scale, QStringLiteral("Transferência para conta antiga"));
    move(QDate(m_year, 6, 20), 35, "67890-1", "12345-6", 50000LL * 100 * m_scale, QStringLiteral("Retorno do saldo - encerramento da conta"));
    // Collections gathered in the collection account move to the current account monthly.
    for (int m = 1; m <= 12; ++m) {
        Cents in = 0;
        for (const CashRow &c : m_cash)
            if (c.conta == "23456-7" && c.date.month() == m)
                in += c.credi - c.debit;
        if (in > 0)
            move(QDate(m_year, m, 28), 35, "23456-7", "12345-6", in, QStringLiteral("Transferência da conta arrecadação"));
    }
}

// Keeps every account from going below zero. Linked accounts get top-ups from their entity's main
// account on the day of a shortfall. Main accounts then have their opening balance raised to cover
// their lowest point. Finally every positive opening balance is entered on 1 January.
void Generator::liquidity()
{
    auto sorted = [&](const QString &conta) {
        std::vector<const CashRow *> rows;
        for (const CashRow &c : m_cash)
            if (c.conta == conta)
                rows.push_back(&c);
        std::stable_sort(rows.begin(), rows.end(), [](const CashRow *a, const CashRow *b) {
            if (a->date != b->date)
                return a->date < b->date;
            // On the same day money in is counted before money out, so a payment funded by that
            // day's receipt does not show as a shortfall.
            return a->credi > b->credi; // money in before money out on the same day
        });
        return rows;
    };
    QList<const Account *> mains, others;
    for (const Account &a : m_accounts)
        (m_mainAccount.values().contains(a.conta) ? mains : others).append(&a);
    // Linked accounts short of money receive a transfer from the entity's
    // free-resources account on the day they need it.
    for (const Account *a : others) {
        Cents bal = a->opening;
        QList<QPair<QDate, Cents>> topUps;
        for (const CashRow *c : sorted(a->conta)) {
            bal += c->credi - c->debit;
            if (bal < 0) {
                // Top-ups are whole steps of 10 000 reais times the scale, always one more than
                // the shortfall needs. At scale 1 a balance of -2 500 000 cents gets 3 000 000,
                // and an exact -2 000 000 also gets 3 000 000.
                const Cents need = ((-bal) / (1000000 * m_scale) + 1) * 1000000 * m_scale;
                topUps.append({c->date, need});
                bal += need;
            }
        }
        const QString main = m_mainAccount.value(a->emp);
        // The top-ups are entered after the balance loop, so their new cash rows do not change the
        // balances being computed. The main accounts' pass below does see them.
        for (const auto &t : topUps) {
            const Account &m = account(main);
            const QString histo = QStringLiteral("Transferência para cobertura de saldo");
            if (a->vg == m.vg && a->vc == m.vc) {
                entry(t.first, 35, a->emp, m.vg, m.vc, histo, {{a->finBalco(), t.second, 0, a->conta}, {m.finBalco(), 0, t.second, main}});
            } else {
                // Each side under its own account's fund link, through the
                // transfer accounts, so that each link's entries balance.
                entry(t.first, 35, a->emp, m.vg, m.vc, histo, {{"211301", t.second, 0, {}}, {m.finBalco(), 0, t.second, main}});
                entry(t.first, 35, a->emp, a->vg, a->vc, histo, {{a->finBalco(), t.second, 0, a->conta}, {"221301", 0, t.second, {}}});
            }
        }
    }
    // The running balance starts from zero. When the opening balance cannot cover the lowest
    // point, it is replaced by the next multiple of 100 000 reais times the scale above it: a low
    // of -35 000 000 cents at scale 1 gives 40 000 000.
    for (const Account *a : mains) {
        Cents bal = 0, low = 0;
        for (const CashRow *c : sorted(a->conta)) {
            bal += c->credi - c->debit;
            low = std::min(low, bal);
        }
        Account &m = const_cast<Account &>(*a);
        if (m.opening + low < 0)
            m.opening = ((-low) / (10000000 * m_scale) + 1) * 10000000 * m_scale;
    }
    for (const Account &a : m_accounts) {
        if (a.opening <= 0)
            continue;
        // The entry type follows the ledger code: 1 for cash (3111), 3 for linked accounts (3115)
        // and 2 for any other bank account.
        const int ie = a.balco.startsWith("3111") ? 1 : (a.balco.startsWith("3115") ? 3 : 2);
        entry(QDate(m_year, 1, 1), ie, a.emp, a.vg, a.vc, QStringLiteral("Saldo do exercício anterior"),
              {{a.finBalco(), a.opening, 0, a.conta}, {"291101", 0, a.opening, {}}});
    }
}

// Closes the revenue (221) and expenditure (211) codes into the year's result. Each code's balance
// is summed per entity and fund link, and one entry per group on 31 December zeroes the balances
// and posts the difference to 291201.
void Generator::closing()
{
    // Revenue and expenditure accounts close into the year's financial result.
    QMap<QString, Cents> net; // "emp|vg|vc|balco" -> credit - debit
    for (const JLine &j : m_journal)
        if (j.balco.startsWith("211") || j.balco.startsWith("221"))
            net[QStringLiteral("%1|%2|%3|%4").arg(j.emp).arg(j.vg, j.vc, j.balco)] += j.credit - j.debit;
    QMap<QString, QList<Line>> byGroup;
    for (auto it = net.begin(); it != net.end(); ++it) {
        const QStringList k = it.key().split('|');
        // A credit balance is cleared by a debit and a debit balance by a credit; codes that net
        // to zero get no line.
        if (it.value() > 0)
            byGroup[k.mid(0, 3).join('|')].append({k[3], it.value(), 0, {}});
        else if (it.value() < 0)
            byGroup[k.mid(0, 3).join('|')].append({k[3], 0, -it.value(), {}});
    }
    for (auto it = byGroup.begin(); it != byGroup.end(); ++it) {
        const QStringList k = it.key().split('|');
        QList<Line> lines = it.value();
        Cents d = 0, c = 0;
        for (const Line &l : lines) {
            d += l.debit;
            c += l.credit;
        }
        // Example: a revenue code with 1 000 of credit and an expenditure code with 800 of debit
        // give lines debiting 1 000 and crediting 800, and 291201 is credited the 200 difference.
        lines.append(d > c ? Line{"291201", 0, d - c, {}} : Line{"291201", c - d, 0, {}});
        entry(QDate(m_year, 12, 31), 36, k[0].toInt(), k[1], k[2], QStringLiteral("Encerramento do exercício"), lines);
    }
}

// The tables are already created and filled by commitments(). These calls return them unchanged,
// or create them empty when no commitment needed a procurement.
void Generator::procurement()
{
    // Procurement rows are written with the commitments they support.
    table("CADLIC", "NUMLIC,LICIT,PROCLIC,PROCESSO,DATAE,DISCR,DTHOM,COMP,ANO,EMPRESA");
    table("CADLICITACAO", "NUMLIC,NLICITACAO");
    table("CONTRATOS", "ID,NUMLIC,CONTRATO,CODIF,VALCON,DTASSI,DTPUBL");
    table("PROLIC", "NUMLIC,CODIF");
}

// Registers asset sectors, the assets held from earlier years with a few write-offs, the assets
// incorporated from this year's investments, and the asphalt plant's entries.
void Generator::assets()
{
    table("PT_CADPATS", "CODIGO_SET,NOSET_SET");
    const char *const sectors[] = {"GABINETE DO PREFEITO", "SECRETARIA DE ADMINISTRAÇÃO E FINANÇAS", "SECRETARIA DE SAÚDE",
                                   "SECRETARIA DE EDUCAÇÃO", "SECRETARIA DE OBRAS E SERVIÇOS URBANOS", "CÂMARA MUNICIPAL"};
    for (int i = 0; i < 6; ++i)
        add("PT_CADPATS", {i + 1, QString::fromUtf8(sectors[i])});
    table("PT_CADPAT", "CODIGO_PAT,LEI_PAT,DISCR_PAT,CODIGO_SET_ATU_PAT");
    table("PT_MOVBEM", "ID,CODIGO_PAT_MOV,TIPO_MOV,DATA_MOV,VALOR_MOV,BALCO_MOV");
    const char *const movable[] = {"COMPUTADOR DESKTOP", "IMPRESSORA LASER", "MESA DE ESCRITÓRIO", "CADEIRA GIRATÓRIA",
                                   "VEÍCULO UTILITÁRIO", "AR CONDICIONADO 12000 BTUS", "ARMÁRIO DE AÇO", "BEBEDOURO"};
    const char *const immovable[] = {"PRÉDIO DA ESCOLA MUNICIPAL", "TERRENO URBANO", "POSTO DE SAÚDE DO BAIRRO", "GALPÃO DA GARAGEM"};
    int pat = 0, mov = 0;
    const int old = m_size == QLatin1String("small") ? 12 : (m_size == QLatin1String("medium") ? 120 : 3000);
    auto sectorOf = [](const QString &codlo) {
        if (codlo.startsWith("021"))
            return 6;
        // The sector is the unit's body digit, clamped to 1 to 5, so "014001" gives 4. Chamber
        // units starting "021" go to sector 6.
        return std::clamp(codlo.mid(2, 1).toInt(), 1, 5);
    };
    for (int i = 0; i < old; ++i) {
        // Every fourth old asset is a building or land; the rest are movable, and one in ten of
        // those is written off during the year.
        const bool imovel = i % 4 == 3;
        const int y = m_year - 1 - rnd(6);
        const QString lei = QStringLiteral("%1/%2").arg(10 + rnd(90)).arg(y);
        const QString discr = QString::fromUtf8(imovel ? immovable[i % 4] : movable[i % 8]) + QStringLiteral(" - PATRIMÔNIO %1").arg(1000 + i);
        add("PT_CADPAT", {++pat, lei, discr, 1 + rnd(6)});
        const Cents v = (imovel ? amount(50000, 400000) : amount(800, 60000)) * m_scale;
        const QString balco = imovel ? "331201" : "331101";
        add("PT_MOVBEM", {++mov, pat, "A", QDate(y, 1 + rnd(12), 3 + rnd(24)), money(v), balco});
        if (!imovel && i % 10 == 4) {
            const QDate d = day(2 + rnd(10));
            add("PT_MOVBEM", {++mov, pat, "B", d, money(v), balco});
            entry(d, 41, 1, "001", "001", QStringLiteral("Baixa do bem %1").arg(discr),
                  {{"391101", v, 0, {}}, {balco, 0, v, {}}});
        }
    }
    for (const Invest &inv : m_investments) {
        const bool imovel = !inv.catec.startsWith("4.4.90.52");
        const QString discr = (imovel ? QStringLiteral("OBRA/IMÓVEL INCORPORADO - EMPENHO ") : QStringLiteral("EQUIPAMENTO ADQUIRIDO - EMPENHO "))
                              + QString::number(m_tables["DESPES"].rows[m_rowOf.value(inv.pkemp)][dNempg].toInt());
        add("PT_CADPAT", {++pat, QStringLiteral("%1/%2").arg(50 + rnd(50)).arg(m_year), discr, sectorOf(inv.codlo)});
        const QString balco = imovel ? "331201" : "331101";
        add("PT_MOVBEM", {++mov, pat, "A", inv.date, money(inv.value), balco});
        // The entity is taken from the unit code: "021" is the chamber, "013" the health fund, and
        // any other code the executive.
        entry(inv.date, 40, inv.codlo.startsWith("021") ? 2 : (inv.codlo.startsWith("013") ? 3 : 1), "001", "001",
              QStringLiteral("Incorporação: %1").arg(discr), {{balco, inv.value, 0, {}}, {"391101", 0, inv.value, {}}});
    }
    // Industrial assets: the asphalt plant and its write-off of a worn part.
    const Cents plant = 380000LL * 100 * m_scale;
    entry(QDate(m_year, 4, 12), 40, 1, "001", "001", QStringLiteral("Incorporação da usina de asfalto municipal"),
          {{"331301", plant, 0, {}}, {"391101", 0, plant, {}}});
    // A tenth of the plant's value is written off.
    entry(QDate(m_year, 10, 5), 41, 1, "001", "001", QStringLiteral("Baixa do britador da usina de asfalto"),
          {{"391101", plant / 10, 0, {}}, {"331301", 0, plant / 10, {}}});
}

// Writes stock groups, destinations, cost centres, items and the monthly requisitions. Quantities
// are Decimals with three places and the unit price has four, so 250 cents is stored as 25000 with
// four places.
void Generator::stock()
{
    table("CADGRUPO", "GRUPO,NOME");
    const char *const groups[][2] = {{"001", "MATERIAL DE EXPEDIENTE"}, {"002", "MATERIAL DE LIMPEZA"}, {"003", "GÊNEROS ALIMENTÍCIOS"},
                                     {"004", "MEDICAMENTOS"}, {"005", "COMBUSTÍVEIS E LUBRIFICANTES"}};
    for (const auto &g : groups)
        add("CADGRUPO", {g[0], QString::fromUtf8(g[1])});
    table("DESTINO", "COD,DESTI");
    const char *const dest[] = {"ALMOXARIFADO CENTRAL", "ESCOLAS MUNICIPAIS", "POSTO DE SAÚDE CENTRAL", "GARAGEM MUNICIPAL", "GABINETE DO PREFEITO"};
    for (int i = 0; i < 5; ++i)
        add("DESTINO", {i + 1, QString::fromUtf8(dest[i])});
    table("CENTROCUSTO", "CODCCUSTO,NOME,DESTINO");
    for (int i = 0; i < 5; ++i)
        add("CENTROCUSTO", {i + 1, QStringLiteral("CENTRO DE CUSTO %1").arg(i + 1), i + 1});
    table("CADEST", "CADPRO,GRUPO,DISC1,UNID1,QUAN1,VATO1,QUAN3,VATO3,VATO4");
    const char *const items[][3] = {{"001", "PAPEL A4 RESMA 500 FOLHAS", "RESMA"}, {"001", "CANETA ESFEROGRÁFICA AZUL", "UN"},
                                    {"002", "DETERGENTE LÍQUIDO 500ML", "UN"}, {"002", "ÁGUA SANITÁRIA 1L", "LT"},
                                    {"003", "ARROZ TIPO 1 PACOTE 5KG", "PCT"}, {"003", "FEIJÃO CARIOCA 1KG", "KG"},
                                    {"004", "DIPIRONA 500MG COMPRIMIDO", "CP"}, {"004", "SORO FISIOLÓGICO 500ML", "FR"},
                                    {"005", "ÓLEO DIESEL S10", "LT"}, {"005", "GASOLINA COMUM", "LT"},
                                    {"001", "GRAMPEADOR DE MESA", "UN"}, {"002", "SACO DE LIXO 100L", "PCT"}};
    const int n = m_size == QLatin1String("small") ? 12 : (m_size == QLatin1String("medium") ? 80 : 1500);
    for (int i = 0; i < n; ++i) {
        const auto &it = items[i % 12];
        const int unitCents = 100 + rnd(4900);
        const int q1 = 10 + rnd(500);
        // Every sixth item has no quantity in the third column; the others get a random amount
        // below the first quantity.
        const int q3 = i % 6 == 5 ? 0 : rnd(q1);
        // After the first twelve the item names repeat with a batch number, so i = 25 gives " -
        // LOTE 2".
        const QString disc = i < 12 ? QString::fromUtf8(it[1]) : QStringLiteral("%1 - LOTE %2").arg(QString::fromUtf8(it[1])).arg(i / 12);
        add("CADEST", {i + 1, it[0], disc, it[2], QVariant::fromValue(Decimal(q1 * 1000LL, 3)), money(Cents(q1) * unitCents),
                       QVariant::fromValue(Decimal(q3 * 1000LL, 3)), money(Cents(q3) * unitCents),
                       QVariant::fromValue(Decimal(unitCents * 100LL, 4))});
    }
    table("REQUI", "REQUI,DATAE,EMPRESA");
    table("ICADREQ", "REQUI,ITEM,CADPRO,CODCCUSTO,QUAN,VALOR");
    const int perMonth = m_size == QLatin1String("small") ? 2 : (m_size == QLatin1String("medium") ? 15 : 200);
    int req = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int k = 0; k < perMonth; ++k) {
            ++req;
            add("REQUI", {req, QDateTime(day(m), QTime(0, 0)), 1});
            const int nitems = 1 + rnd(3);
            for (int j = 1; j <= nitems; ++j) {
                const int q = 1 + rnd(20);
                // A requisition line takes a random item and cost centre, and a value of 1 to 20
                // reais per unit drawn apart from the item's own price.
                add("ICADREQ", {req, j, 1 + rnd(n), 1 + rnd(5), QVariant::fromValue(Decimal(q * 1000LL, 3)), money(Cents(q) * (100 + rnd(2000)))});
            }
        }
    }
}

// Everything is written inside one write transaction. The named tables go first, in creation
// order, with one prepared INSERT per table whose placeholders match its columns; empty tables are
// skipped. Then come the journal, the cash book and the accounts, which live outside m_tables.
void Generator::load(Database &db) const
{
    db.beginWrite();
    for (const QString &name : m_tableOrder) {
        const Table &t = m_tables[name];
        if (t.rows.empty())
            continue;
        QStringList marks;
        for (int i = 0; i < t.columns.size(); ++i)
            marks << QStringLiteral("?");
        auto ps = db.prepareWrite(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(name, t.columns.join(','), marks.join(',')));
        for (const QVariantList &row : t.rows)
            ps->execute(row);
    }
    {
        std::vector<const JLine *> lines;
        lines.reserve(m_journal.size());
        for (const JLine &j : m_journal)
            lines.push_back(&j);
        // Journal lines go by date and then entry number. The sort is stable, so an entry's lines
        // keep their order, and SEQ renumbers them from 1.
        std::stable_sort(lines.begin(), lines.end(), [](const JLine *a, const JLine *b) {
            return a->date != b->date ? a->date < b->date : a->lanca < b->lanca;
        });
        auto ps = db.prepareWrite(QStringLiteral("INSERT INTO CONDIA (SEQ,LANCA,DATAE,BALCO,TITCO,DEBIT,CREDI,IE,HISTO,CONTA,EMPRESA,VINGRUPO,VINCODIGO)"
                                                 " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        int seq = 0;
        for (const JLine *j : lines)
            ps->execute({++seq, j->lanca, j->date, j->balco, titco(j->balco), money(j->debit), money(j->credit), j->ie,
                         j->histo.left(120), textOrNull(j->conta), j->emp, j->vg, j->vc});
    }
    {
        std::vector<const CashRow *> rows;
        rows.reserve(m_cash.size());
        for (const CashRow &c : m_cash)
            rows.push_back(&c);
        // Cash rows are sorted only by date; rows of the same day keep the order in which they
        // were generated.
        std::stable_sort(rows.begin(), rows.end(), [](const CashRow *a, const CashRow *b) { return a->date < b->date; });
        auto ps = db.prepareWrite(QStringLiteral("INSERT INTO ORDCAI (SEQ,CONTA,DTLAN,CREDI,DEBIT,HISTO,CHEQN,DTCOMP,PKEMP,EMPRESA)"
                                                 " VALUES (?,?,?,?,?,?,?,?,?,?)"));
        int seq = 0;
        for (const CashRow *c : rows)
            ps->execute({++seq, c->conta, c->date, money(c->credi), money(c->debit), c->histo, textOrNull(c->cheqn),
                         dateOrNull(c->cleared), c->pkemp ? QVariant(c->pkemp) : QVariant(), c->emp});
    }
    {
        auto ps = db.prepareWrite(QStringLiteral("INSERT INTO DESCON (CONTA,BANCO,AGENCIA,RECUR,BALCO,DTLAN,DATA_ENCERRA,EMPRESA,VINGRUPO,VINCODIGO)"
                                                 " VALUES (?,?,?,?,?,?,?,?,?,?)"));
        // Accounts are written with their opening and closing dates; their opening balances reach
        // the database only through the journal and the cash book.
        for (const Account &a : m_accounts)
            ps->execute({a.conta, textOrNull(a.banco), a.agencia, a.recur, a.balco, a.opened, dateOrNull(a.closed), a.emp, a.vg, a.vc});
    }
    db.commitWrite();
}

}
