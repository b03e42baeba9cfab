#pragma once
// Demonstrativo IV: the bank balances term (TFDMT04). A rich-text model in
// the table-definitions folder is copied to a working copy, its
// placeholders filled from the database, and the result opened in the
// editor, from which it prints under the demonstrative header.
#include "extenso.h"
#include "framework/reportmodule.h"

class QTextDocument;

namespace dmt04 {

class Module : public reports::ReportModule {
public:
    QString id() const override { return QStringLiteral("TFDMT04"); }
    QString windowTitle() const override { return QStringLiteral("   DMT 04 - Termo de Verificação de Saldos Bancários"); }
    reports::ReportKind kind() const override { return reports::ReportKind::Demonstrative; }
    // The document printed by the editor: header and the rich text.
    rpt::Report builtInLayout(int templateIndex = 0) const override;
    // Headless print: fills the working copy as the window does and lays it
    // out as the editor prints it. Throws AppError with the missing-model
    // message when the master model is absent.
    void build(ReportContext &ctx, reports::ReportJob &job) override;
    QList<reports::Statement> statements(const ReportContext &ctx) const override;

    static inline const QString kModel = QStringLiteral("Quadro4TCECVanual.RTF");
    static inline const QString kWorkingCopy = QStringLiteral("Quadro4TCECVanual_IMPRIMIR.RTF");
    // Offered for insertion in the editor, in this order.
    static QStringList placeholders();

    // Folder of the models: tdFolder when set, else Retorna_Diretorio("TD").
    QString tdFolder;
    QString folder() const;
    QString masterPath() const;
    QString workingPath() const;
    // "Arquivo não Encontrado:\r<folder>Quadro4TCECVanual.RTF\r\rFaça uma Atualização do Módulo GULMIR"
    QString missingModelMessage() const;

    static QString mainSql(const ReportContext &ctx);              // cdsDados
    static QString banksSql(const ReportContext &ctx);             // qrAux1
    static QString accountsSql(const ReportContext &ctx, const QString &banco); // qrAux2

    // What a build sends instead: the settings record's texts, the bank
    // accounts' cash book read once (grouped by account) and the bank names;
    // total, banks and accounts are then worked out in memory.
    static QString cadcliSql();
    static QString contasSql(const ReportContext &ctx);
    static QString bancosSql();

    // The term's figures: the total (null when no entry), the banks in name
    // order with their accounts of a positive balance (by account code).
    struct Conta {
        QString conta;
        Decimal saldo;
    };
    struct Banco {
        QString banco, nome;
        std::vector<Conta> contas;
    };
    struct Saldos {
        QString ANO, CIDADE, NOME, SEC1, TESO;
        QVariant saldo;
        std::vector<Banco> bancos; // every bank with an entry, positive accounts or not
    };
    static Saldos readSaldos(ReportContext &ctx);        // the statements a build sends
    static Saldos readWrittenSaldos(ReportContext &ctx); // cdsDados, qrAux1 and qrAux2 per bank

    // The values that replace the placeholders.
    struct Values {
        QString ANO, CIDADE, NOME, SALDO, SEC1, TESO, EXTENSO, SALDOS_CONTAS;
        double saldo = 0;
    };
    Values loadValues(ReportContext &ctx);
    // The paragraph of bank accounts with a positive balance.
    QString CARREGASALDOCONTAS(ReportContext &ctx);
    QString saldosContasText(const Saldos &s);
    // Amount in words of the total for "<EXTENSO>" (negatives say so).
    QString extensoText(double saldo);
    // "<ANO>", "<CIDADE>", "<NOME>", "<SALDO>", "<EXTENSO>", "<SEC1>",
    // "<TESO>", "<SALDOS_CONTAS>" replaced in this order.
    static void fillDocument(QTextDocument *doc, const Values &v);

    // Deletes the working copy and copies the master model over it; throws
    // AppError when that fails.
    void prepareWorkingCopy() const;

    // The editor's printed page for a document: the demonstrative header
    // ("Termo de Verificação de Saldos Bancários", "Demonstrativo Nº 04")
    // and the document.
    static rpt::Report printReport(ReportContext &ctx, const QTextDocument *doc);

    Extenso valor_Ext;
};

}
