#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <random>
#include <vector>

class Database;

// The demo municipality's financial year, built in memory and then loaded.
// Amounts are integer cents. Every money event is written as a balanced
// journal entry (db/CHART.md) and, when it moves money, as cash-book rows.
namespace demodata {

using Cents = int64_t;

struct Account { // DESCON
    QString conta, banco, agencia, recur, balco, vg, vc;
    int emp = 1;
    QDate opened, closed;
    Cents opening = 0;
    QString finBalco() const; // journal account of the money it holds (2511..)
};

struct JLine {
    QDate date;
    int lanca = 0;
    QString balco;
    Cents debit = 0, credit = 0;
    int ie = 0;
    QString histo, conta;
    int emp = 1;
    QString vg, vc;
};

struct CashRow {
    QString conta;
    QDate date;
    Cents credi = 0, debit = 0;
    QString histo, cheqn;
    QDate cleared;
    int pkemp = 0;
    int emp = 1;
};

struct Ficha { // DESDIS
    int ficha = 0, emp = 1, kind = 0;
    QString poder, orgao, unidade, codlo, cfpro, projativ, acao, catec, credito, extra, balco, vg, vc;
    Cents dotac = 0;
    Cents planned = 0; // what the year's commitments add up to
    QString conta;     // account its payments leave from
};

// What the generator decided, kept beside the rows it loads so that tests can
// work out report figures without reading the database.
struct RevenueNode { // TABRECEITA
    QString code, name;
};

struct Collection { // RECEIT
    QDate date;
    Cents value = 0; // negative for a deduction
};

struct RevenueRecord { // RECDIS and its collections
    int ficha = 0, emp = 1;
    QString code, name, balco, vg, vc, conta;
    Cents forecast = 0;
    std::vector<Collection> collections;
};

struct Agreement { // CADCONV: tied to its revenue records by the fund link
    int convenio = 0, emp = 1;
    QString nome, tipo, agente, tpem, vg, vc; // TIPO: CO agreement, AL asset sale, OC credit operation
    int prazo = 0;                            // 0 when none
    Cents valor = 0;
};

struct Alteration { // DESALD
    int id = 0, ficha = 0, decreto = 0, ie = 0;
    QDate date;
    Cents value = 0; // positive supplement, negative reduction
};

struct Commitment { // DESPES: a commitment, reinforcement or annulment row
    int pkemp = 0, pkempa = 0, pkempp = 0, nempg = 0, ficha = 0;
    QDate date;
    QString tpem, vg, vc;
    Cents value = 0; // negative for an annulment
    bool reforco = false;
};

struct Liquidation { // DESLIQ
    int pkemp = 0, numliq = 0, pkempp = 0, emp = 1;
    QDate date;
    Cents value = 0;
};

struct PaymentRow { // RATEIO_PAGAMENTO, one payment order of a commitment or parcel
    int pkemp = 0, pkempp = 0, numsub = 0, ordpg = 0, emp = 1;
    QDate date;
    Cents value = 0; // withheld parts included
};

struct BudgetNames { // the name tables of the budget
    QHash<QString, QString> poder;     // PODER
    QHash<QString, QString> orgao;     // PODER + ORGAO
    QHash<QString, QString> unidade;   // CODLO
    QHash<QString, QString> projativ;  // PROJATIV
    QHash<QString, QString> acao;      // PROJATIV + ACAO
    QHash<QString, QString> categoria; // CATEC
};

struct Table {
    QString name;
    QStringList columns;
    std::vector<QVariantList> rows;
};

class Generator {
public:
    Generator(const QString &size, int year, quint32 seed);
    void build();
    void load(Database &db) const;

    // Figures the tests compare with the reports.
    const std::vector<JLine> &journal() const { return m_journal; }
    const std::vector<CashRow> &cash() const { return m_cash; }
    const std::vector<RevenueNode> &revenueTree() const { return m_revenueTree; }
    const std::vector<RevenueRecord> &revenues() const { return m_revenues; }
    const QList<Ficha> &fichas() const { return m_fichas; }
    const std::vector<Alteration> &alterations() const { return m_alterations; }
    const std::vector<Commitment> &commitmentRows() const { return m_despes; }
    const std::vector<Liquidation> &liquidations() const { return m_desliq; }
    const std::vector<PaymentRow> &payments() const { return m_payments; }
    const BudgetNames &budgetNames() const { return m_names; }
    const std::vector<Agreement> &agreements() const { return m_agreements; }
    // A column of a row as loaded: the budget law (PARAMORC, one row) and
    // the DESPES row of a commitment (null when absent).
    QVariant budgetLaw(const QString &column) const;
    QVariant commitmentColumn(int pkemp, const QString &column) const;
    // The rows of a table as loaded (none when the year has none).
    const Table &tableRows(const QString &name) const;
    // The same rows by column name (CADEST, DESFOR, ...).
    QList<QVariantMap> rowsOf(const QString &table) const;

private:
    // random helpers
    int rnd(int n); // 0..n-1
    bool chance(int percent);
    Cents amount(Cents lo, Cents hi); // whole reais between lo and hi
    QDate day(int month, int from = 3, int to = 28);
    QDate clampYear(const QDate &d) const;

    Table &table(const QString &name, const QString &columns);
    void add(const QString &name, const QVariantList &row);

    // a balanced journal entry; lines touching 2511.. also write the cash book
    struct Line {
        QString balco;
        Cents debit = 0, credit = 0;
        QString conta;
    };
    void entry(const QDate &d, int ie, int emp, const QString &vg, const QString &vc, const QString &histo,
               const QList<Line> &lines, const QString &cheqn = QString(), const QDate &cleared = QDate(), int pkemp = 0);
    const Account &account(const QString &conta) const;
    // The account an entity's money of a fund link moves through: its main
    // account when that is of the link, else its first account of the link.
    QString accountFor(int emp, const QString &vg, const QString &vc) const;
    QString titco(const QString &balco) const;

    void settings();
    void fundLinks();
    void chart();
    void banks();
    void revenue();
    void budget();
    void creditors();
    void commitments();
    void restos();
    void deposits();
    void transfers();
    void advanceReturns();   // demodata_extra.cpp
    void depositsPaidLate(); // demodata_extra.cpp
    void liquidity();
    void closing();
    void procurement();
    void assets();
    void stock();
    void agreements(); // demodata_agreements.cpp
    // Additional credits of every month (demodata_credits.cpp): records of
    // each credit type and their decrees, drawn from their own engine so that
    // the rows above stay as they were.
    void credits();
    // Investment commitments in the months that have none, left to pay,
    // with their closing entry (demodata_credits.cpp).
    void investments();
    // An autarchy's record among the commitments (demodata_annual.cpp).
    void autarchies();
    // Procurements with their contracts and bidders where the year's own
    // commitments bring none (demodata_procurement.cpp).
    void largeProcurements();

    struct Payment {
        QDate date;
        Cents value = 0;
    };
    int newCommitment(const Ficha &f, const QDate &d, const QString &tpem, Cents v, int codif, int pkempa, int pkempp,
                      int nempg, const QString &produ, bool reforco);
    void liquidateAndPay(const Ficha &f, int pkemp, int pkempp, int nempg, const QDate &liq, Cents v, int numliq,
                         const QDate &pay, bool direct, int codif);

    QString m_size;
    int m_year;
    quint32 m_seed = 0; // parts added later draw from engines of their own
    std::mt19937 m_rng;
    std::mt19937 m_creditsRng; // credits() only
    int m_scale = 1;        // multiplies amounts
    int m_commitments = 60; // principal commitments of the year (besides payroll)
    int m_collections = 1;  // collections per revenue record and month
    int m_replicas = 1;     // allocation records per template

    QMap<QString, Table> m_tables;
    QStringList m_tableOrder;
    QHash<QString, QString> m_titles; // chart: balco -> title
    QList<Account> m_accounts;
    QList<Ficha> m_fichas;
    QHash<int, QString> m_mainAccount; // entity -> its free-resources account
    std::vector<JLine> m_journal;
    std::vector<CashRow> m_cash;
    std::vector<RevenueNode> m_revenueTree;
    std::vector<RevenueRecord> m_revenues;
    std::vector<Alteration> m_alterations;
    std::vector<Commitment> m_despes;
    std::vector<Liquidation> m_desliq;
    std::vector<PaymentRow> m_payments;
    QHash<int, size_t> m_despesAt; // pkemp -> index in m_despes
    BudgetNames m_names;
    std::vector<Agreement> m_agreements;
    QHash<QString, Cents> m_withheld; // "emp/month/balco" -> amount withheld
    int m_lanca = 0, m_pkemp = 0, m_nempg = 0, m_ordpg = 0, m_decreto = 100, m_rateio = 0;
    QHash<QString, int> m_cheque;
    QList<int> m_servants, m_suppliers, m_people;
    QList<int> m_liqIds;
    QHash<int, Cents> m_vapag, m_anula; // principal pkemp -> paid, annulled (DESPES totals)
    QHash<int, int> m_rowOf;            // pkemp -> row in DESPES
    struct Invest {
        int pkemp;
        Cents value;
        QDate date;
        QString catec, codlo;
    };
    QList<Invest> m_investments; // liquidated purchases of assets to incorporate
};

}
