/*
 * Defines the fixed lists of reports the main window offers, as four lists of CatalogueEntry built
 * once and kept for the life of the process. Each entry pairs a label and description either with
 * a window class to open, adjusted by tag and needsCalcWindow, or with a message shown instead of
 * a report (Action::Message). The annual reports and calendars are marked BuildDirectly. entries()
 * returns a list by its enum value, listName() gives its heading, and allWindows() flattens all
 * four lists, in order, into the entries that name a window class.
 */
#include "catalogue.h"

namespace {
using A = CatalogueEntry::Action;

// Leaves action at CatalogueEntry's default and sets only the fields given, with tag defaulting to
// 0.
CatalogueEntry win(const char *anexo, const char *desc, const char *cls, int tag = 0)
{
    CatalogueEntry e;
    e.anexo = QString::fromUtf8(anexo);
    e.descricao = QString::fromUtf8(desc);
    e.windowClass = QString::fromUtf8(cls);
    e.tag = tag;
    return e;
}

// A message entry has no window class, so allWindows() leaves it out. Its texts use \r for line
// breaks.
CatalogueEntry msg(const char *anexo, const char *desc, const QString &text, const char *caption)
{
    CatalogueEntry e;
    e.anexo = QString::fromUtf8(anexo);
    e.descricao = QString::fromUtf8(desc);
    e.action = A::Message;
    e.message = text;
    e.caption = QString::fromUtf8(caption);
    return e;
}

// Takes the entry by value and returns the changed copy, so it can wrap a win() call inline.
CatalogueEntry with(CatalogueEntry e, A action)
{
    e.action = action;
    return e;
}

QList<CatalogueEntry> mensais()
{
    // Built apart so needsCalcWindow can be set before the entry goes into the list.
    CatalogueEntry xii = win("ANEXO XII", "Balancete Financeiro de Receita e Despesa", "TFrmAnexo_XII");
    xii.needsCalcWindow = true;
    return {
        win("ANEXO I", "Ofício de Encaminhamento", "TFrmAnexo_I"),
        msg("ANEXO II", "Cópia de Atos Ocorridos no Mês",
            QString::fromUtf8("Para emitir esse Anexo, vá ao Módulo <Contas> \rMenu <Despesa> - <Manutenção de Dotação> - "
                              "<Suplementação> \re clique no botão <Imprimir>. "),
            "Atenção"),
        win("ANEXO III", "Balancete Orçamentário da Receita", "TFrmAnexo_III"),
        win("ANEXO IV", "Quadro de Rendas Locais", "TFrmAnexo_IV"),
        win("ANEXO V", "Quadro de Detalhamento de Convênios e Contratos", "TFrmAnexo_V"),
        win("ANEXO VI", "Quadro de Detalhamento de Alienações de Bens", "TFrmAnexo_VI"),
        win("ANEXO VII", "Quadro de Operações de Crédito", "TFrmAnexo_VII"),
        win("ANEXO VIII", "Balancete Orçamentário de Despesa", "TFrmAnexo_VIII"),
        win("ANEXO IX", "Sumário de Investimentos por Unidade Orçamentária", "TFrmAnexo_IX"),
        win("ANEXO X", "Quadro de Detalhamento de Créditos Adicionais", "TFrmAnexo_X"),
        win("ANEXO XI", "Quadro de Detalhamento de Despesas por Unidade Orçamentária", "TFrmAnexo_XI"),
        xii,
        win("ANEXO XIII", "Relação Analítica de Receita Extra-Orçamentária", "TFrmAnexo_XIII"),
        win("ANEXO XIV", "Relação Analítica de Despesa Extra-Orçamentária", "TFrmAnexo_XIV"),
        win("ANEXO XV", "Relação Analítica de Empenhos à Pagar", "TFrmAnexo_XV"),
        win("ANEXO XVI", "Quadro de Adiantamentos", "TFrmAnexo_XVI"),
        msg("ANEXO XVII", "Termo de Conferência de Saldos",
            QString::fromUtf8("Este Anexo é Emitido junto com o Anexo Seguinte"), "Anexo XVII"),
        win("ANEXO XVIII", "Quadro de Detalhamento por Conta Bancária", "TFrmAnexo_XVIII"),
        win("ANEXO XIX", "Reconciliação Bancária", "TFrmAnexo_XIX"),
        win("Demonst. XXV", "Quadro Sintético da Despesa Pública", "TFDMT25", 1),
        win("Quadro I", "Licitações do Exercício por Unidade Orçamentária e Modalidade", "TFDMT25Q1", 1),
        win("Quadro II",
            "Licitações de Exercícios Anteriores com Execução no Exercício por Unidade Orçamentária e Modalidade",
            "TFDMT25Q2", 1),
        win("Quadro III", "Empenhos por Unidade Orçamentária", "TFDMT25Q3", 1),
    };
}

QList<CatalogueEntry> anuais()
{
    // roman and desc are parallel arrays of 11 that the loop bound must match. For i = 3 the entry
    // gets label "ANEXO IV", class "TFrmAnexo_Anual_IV" and desc[3].
    const char *roman[] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX", "X", "XI"};
    const char *desc[] = {"Quadro de detalhamento de Créditos Adicionais",
                          "Relação de Material Existente no Almoxarifado",
                          "Relação analítica do Ativo Financeiro",
                          "Relação de Restos à Pagar",
                          "Relação Analítica de Despesas do Exercício Anterior",
                          "Relação Analítica de Bens Móveis",
                          "Relação Analítica de Bens Imóveis",
                          "Relação Analítica de Bens de Uso Comum",
                          "Relação Analítica de Bens de Natureza Industrial",
                          "Reconciliação Bancária",
                          "Cópia do Balanço das Entidades Autarquicas"};
    QList<CatalogueEntry> list;
    for (int i = 0; i < 11; ++i) {
        // The pieces are joined as bytes because win() takes const char*. anexo and cls live until
        // win() has copied them into QStrings.
        const QByteArray anexo = QByteArray("ANEXO ") + roman[i];
        const QByteArray cls = QByteArray("TFrmAnexo_Anual_") + roman[i];
        list << with(win(anexo.constData(), desc[i], cls.constData()), A::BuildDirectly);
    }
    return list;
}

QList<CatalogueEntry> demonstrativos()
{
    // Built apart as a message entry with an empty caption.
    CatalogueEntry x = msg("Demonst. X", "Relação dos Servidores Municipais e seus Vencimentos",
                           QStringLiteral("Emitir pelo KARUN."), "");
    // Demonst. XXIV and XXIV A share the class TFDMT24 and differ only by tag, 0 and 1.
    return {
        win("Demonst. I", "Modelo de Mensagem de Apresentação de Prestação de Contas", "TFDMT01"),
        win("Demonst. IA", "Modelo de Mensagem de Apresentação de Prestação de Contas", "TFDMT1A"),
        win("Demonst. II", "Termo de Verificação de Saldo em Caixa", "TFDMT02"),
        win("Demonst. III", "Conciliação Bancária", "TFDMT03"),
        win("Demonst. IV", "Termo de Verificação de Saldos Bancários", "TFDMT04"),
        win("Demonst. V", "Bens Móveis e Imóveis Incorporados até o Final do Exercício Anterior", "TFDMT05"),
        win("Demonst. VI", "Bens Móveis e Imóveis Incorporados e Desincorporados no Exercício", "TFDMT06"),
        win("Demonst. VII",
            "Inventário dos Bens de Consumo existentes em almoxarifado no Início e no Final do Exercício", "TFDMT07"),
        win("Demonst. VIII", "Restos a Pagar Inscritos e Pagos no Exercício", "TFDMT08"),
        win("Demonst. IX", "Créditos Adicionais Abertos no Exercício", "TFDMT09"),
        x,
        win("Demonst. XI", "Contribuições Previdenciárias - Parte Patronal", "TFDMT11"),
        win("Demonst. XII", "Contribuíções Previdenciárias - Retenção em Folha", "TFDMT12"),
        win("Demonst. XIII", "Relação dos Povoados Existentes no Município", "TFDMT13"),
        win("Demonst. XIV", "Demonstrativo das Escolas por Nível de Ensino Existentes no Início do Mandato", "TFDMT14"),
        win("Demonst. XV", "Demonstrativo das Escolas Construídas ou Reformadas no Exercício", "TFDMT15"),
        win("Demonst. XVI", "Demonstrativo do Número de Alunos Matriculados por Nível de Ensino", "TFDMT16"),
        win("Demonst. XVII", "Demonstrativo dos Veículos Próprios Vinculados a Educação", "TFDMT17_2"),
        win("Demonst. XVII A", "Demonstrativo dos Veículos Locados Vinculados À Educação", "TFDMT17A_2"),
        win("Demonst. XVIII", "Relação das Unidades de Atendimento À Saúde até o Exercício", "TFDMT18"),
        win("Demonst. XIX", "Demonstrativo de Hospitais e Postos de Saúde Construídos ou Reformados no Exercício",
            "TFDMT19"),
        win("Demonst. XX", "Demonstrativos de Contratos e Convênios com Instituíções Privadas", "TFDMT20"),
        win("Demonst. XXI", "Demonstrativos dos Veículos Próprios Vinculados à Saúde", "TFDMT21_2"),
        win("Demonst. XXI A", "Demonstrativo dos Veículos Locados Vinculados À Saúde", "TFDMT21A_2"),
        win("Demonst. XXII", "Relação de Emprestimos Contratados por Antecipação da Receita e Não Liquidados", "TFDMT22"),
        win("Demonst. XXIII", "Demonstração da Dívida Fundada Interna", "TFDMT23"),
        win("Demonst. XXIV", "Despesa Total do Poder Legislativo", "TFDMT24", 0),
        win("Demonst. XXIV A", "Despesa Total do Poder Legislativo", "TFDMT24", 1),
    };
}

QList<CatalogueEntry> calendarios()
{
    // All three calendars are marked BuildDirectly.
    return {
        with(win("ANEXO II", "Documentos que Compõem a Prestação de Contas do Presidente da Câmara de Vereadores",
                 "TFCANX2"),
             A::BuildDirectly),
        with(win("ANEXO III", "Calendário de Compromissos Municipais - Poder Executivo", "TFCANX3"), A::BuildDirectly),
        with(win("ANEXO IV", "Calendário de Compromissos Municipais - Poder Legislativo", "TFCANX4"), A::BuildDirectly),
    };
}
} // namespace

namespace Catalogue {
const QList<CatalogueEntry> &entries(List list)
{
    // Function-local statics: all four lists are built together on the first call, and references
    // to them stay valid for the life of the process.
    static const QList<CatalogueEntry> m = mensais(), a = anuais(), d = demonstrativos(), c = calendarios();
    switch (list) {
    case List::Mensais:
        return m;
    case List::Anuais:
        return a;
    case List::Demonstrativos:
        return d;
    case List::Calendarios:
        // Calendarios breaks out to the return after the switch, so any other value of List also
        // gets the calendars rather than falling off the end of the function.
        break;
    }
    return c;
}

QString listName(List list)
{
    switch (list) {
    case List::Mensais:
        return QStringLiteral("Mensais");
    case List::Anuais:
        return QStringLiteral("Anuais");
    case List::Demonstrativos:
        return QStringLiteral("Demonstrativos");
    case List::Calendarios:
        // Same pattern as entries(): any value not matched above gets the calendars' name.
        break;
    }
    return QStringLiteral("Calendários");
}

QList<CatalogueEntry> allWindows()
{
    QList<CatalogueEntry> out;
    // Entries without a window class, the message entries, are skipped. A class listed twice, like
    // TFDMT24, appears twice, and labels such as "ANEXO III" repeat across lists.
    for (List l : {List::Mensais, List::Anuais, List::Demonstrativos, List::Calendarios})
        for (const CatalogueEntry &e : entries(l))
            if (!e.windowClass.isEmpty())
                out << e;
    return out;
}
}
