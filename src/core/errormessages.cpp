/*
 * Maps an error to the message box the user sees. messageFor(const AppError&) first checks for a
 * lost server link. Otherwise classOf picks a class, and messageFor(cls, msg) sends data-layer
 * errors and other errors through ordered chains of text tests. Field, table and value names are
 * cut out of the error's own text with the 1-based pos and copy helpers. An ErrorBox whose show is
 * false means nothing is displayed.
 */
#include "errormessages.h"

namespace ErrorMessages {
namespace {

// Positions below are counted from 1, with 0 for "not found", and copy()
// yields an empty or shortened part for positions outside the message, so a
// message of an unexpected shape never raises here.
int pos(const QString &needle, const QString &hay) { return static_cast<int>(hay.indexOf(needle)) + 1; }

QString copy(const QString &s, int index, int count)
{
    if (index < 1)
        index = 1;
    if (count <= 0 || index > s.size())
        return QString();
    // mid takes count characters from the 0-based position, or fewer if the text ends first.
    return s.mid(index - 1, count);
}

// A count equal to the whole length always reaches the end, whatever the start.
QString copyToEnd(const QString &s, int index) { return copy(s, index, static_cast<int>(s.size())); }

const QString Structure = QStringLiteral("ERRO DE ESTRUTURA");

ErrorBox box(const QString &text, const QString &caption = QStringLiteral("Atenção"),
             ErrorBox::Icon icon = ErrorBox::Icon::Information)
{
    ErrorBox b;
    b.show = true;
    b.text = text;
    b.caption = caption;
    b.icon = icon;
    return b;
}

// The name between "Field '" and the next quote.
QString quotedFieldName(const QString &message)
{
    // start is the 1-based position just after the opening quote, and end is that of the next
    // quote: "Field 'CODIGO' not found" gives start 8, end 14 and the name "CODIGO". Without
    // "Field '", start is 7; without a closing quote, the rest of the message is taken.
    const int start = pos(QStringLiteral("Field '"), message) + 7;
    const int end = static_cast<int>(message.indexOf(u'\'', start - 1)) + 1;
    if (end <= 0)
        return copyToEnd(message, start);
    return copy(message, start, end - start);
}

// From `start` (counted from 1) up to the next line feed, or the end.
QString toLineFeed(const QString &s, int start, int maxCount)
{
    const QString part = copy(s, start, maxCount);
    const qsizetype lf = part.indexOf(u'\n');
    return lf < 0 ? part : part.left(lf);
}

const QString UpdateAdvice = QStringLiteral("Atualize a estrutura dos arquivos!!!");
const QString HowToUpdate =
    QStringLiteral("Como: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" !!!");

// Tests run in order and the first match wins. The exact text "Key violation" gets the warning
// box, while a longer message containing it falls to the later test, which shows it after the
// Portuguese line.
ErrorBox databaseLayer(const QString &m)
{
    const QString up = m.toUpper();
    if (m.contains(QStringLiteral("Field")) && up.contains(QStringLiteral("NOT FOUND")))
        return box(structureMessageA(m), Structure);
    if (m.contains(QStringLiteral("Field")) && up.contains(QStringLiteral("IS NOT OF THE EXPECTED TYPE")))
        return box(structureMessageB(m), Structure);
    if (m == QStringLiteral("Key violation"))
        return box(QStringLiteral("Não foi possível inserir este Registro. Violação de Chave!!"),
                   QStringLiteral("Atenção"), ErrorBox::Icon::Warning);
    if (m == QStringLiteral("Master has detail records. Cannot delete or modify."))
        return box(QStringLiteral("Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) "
                                  "cadastro(s).\r\rVerifique e tente novamente..."));
    if (m.contains(QStringLiteral("a valid date")))
        return box(QStringLiteral("Data inválida, favor redigitá-la."));
    if (m.contains(QStringLiteral("must have a value"))) {
        // The name runs from position 7 to just before "must have a value": for "Field 'Nome' must
        // have a value", pos is 14, so copy(m, 7, 6) gives "'Nome'" with its quotes.
        const QString n = copy(m, 7, pos(QStringLiteral("must have a value"), m) - 8);
        return box(QStringLiteral("O Campo ") + n + QStringLiteral(" deve ser preenchido!!"));
    }
    if (m.contains(QStringLiteral("Record locked by another user")))
        return box(QStringLiteral("Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\r"
                                  "Verifique, ou tente mais tarde."));
    if (m == QStringLiteral("Record/Key deleted"))
        return box(QStringLiteral("Este registro foi excluído por outro usuário!!"));
    if (m.contains(QStringLiteral("Field value required"))) {
        // The name starts seven characters past the start of "Field:", skipping the colon and one
        // more character; without "Field:" it starts at position 7.
        const int p = pos(QStringLiteral("Field:"), m);
        return box(QStringLiteral("O Campo ") + copy(m, p + 7, p + 27) + QStringLiteral(" deve ser preenchido!!"));
    }
    if (m == QStringLiteral("Cannot perform this operation on a closed dataset"))
        return box(QStringLiteral("Um Arquivo utilizado por esta janela não está Aberto!!"));
    if (m.contains(QStringLiteral("There is no default printer currently selected")))
        return box(QStringLiteral("ATENÇÃO! Não existe impressora instala ou definida como padrão."));
    // The table name is the text after "File:" and one more character; without "File:" the copy
    // starts at position 6.
    if (m.contains(QStringLiteral("Table does not exist")))
        return box(QStringLiteral("O Arquivo não existe. -> ") + copyToEnd(m, pos(QStringLiteral("File:"), m) + 6));
    if (m.contains(QStringLiteral("Dataset not in edit or insert mode")))
        return box(QStringLiteral("O Arquivo não está em modo edição ou inserção!!"));
    if (m.contains(QStringLiteral("Cannot focus a disable")))
        return box(QStringLiteral("Não é possível focar uma janela invisível ou inexistente!!"));
    if (m.contains(QStringLiteral("empty dataset")))
        return box(QStringLiteral("Operação inválida em uma tabela vazia!!"));
    if (m.contains(QStringLiteral("Circular datalinks are not")))
        return box(QStringLiteral("Ocorreu um Circular Datalink!!"));
    if (m.contains(QStringLiteral("is not a valid floating point")))
        return box(QStringLiteral("Número inválido favor redigitá-lo!"));
    if (m.contains(QStringLiteral("Key violation")))
        return box(QStringLiteral("Violação de chave primária! Código já existe! Verifique! \r") + m);
    if (m.contains(QStringLiteral("Invalid input value.")))
        return box(QStringLiteral("Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para "
                                  "retornar o conteúdo anterior"));
    if (m.contains(QStringLiteral("is not a valid value for field")))
        return box(rangeMessage(m));
    if (up.contains(QStringLiteral("UNABLE TO COMPLETE")))
        return box(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + m);
    // An empty message matches none of the tests above and gives a box whose show is false.
    if (m.isEmpty())
        return ErrorBox{};
    return box(m);
}

// "TABLE UNKNOWN" is tested before "COLUMN UNKNOWN". Anything else is shown with its own text
// after a fixed prefix.
ErrorBox other(const QString &m)
{
    const QString up = m.toUpper();
    if (up.contains(QStringLiteral("TABLE UNKNOWN")))
        return box(structureMessageC(m), Structure);
    if (up.contains(QStringLiteral("COLUMN UNKNOWN")))
        return box(structureMessageD(m), Structure);
    if (up.contains(QStringLiteral("UNABLE TO COMPLETE")))
        return box(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + m);
    return box(QStringLiteral("O seguinte erro ocorreu...\rErro:") + m);
}

} // namespace

// Other, and any value outside the listed kinds, leave the switch and map to ErrorClass::Other.
ErrorClass classOf(AppError::Kind kind)
{
    switch (kind) {
    case AppError::Kind::Database:
        return ErrorClass::DatabaseLayer;
    case AppError::Kind::Conversion:
        return ErrorClass::Conversion;
    case AppError::Kind::MemoryAccess:
        return ErrorClass::MemoryAccess;
    case AppError::Kind::Other:
        break;
    }
    return ErrorClass::Other;
}

ErrorBox messageFor(ErrorClass cls, const QString &message)
{
    switch (cls) {
    case ErrorClass::DatabaseLayer:
        return databaseLayer(message);
    case ErrorClass::Conversion:
        return box(QStringLiteral("Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da "
                                  "faixa permitida! O seguinte Erro Ocorreu:") + message);
    // A memory-access error gives a default box, whose show is false.
    case ErrorClass::MemoryAccess:
        return ErrorBox{};
    case ErrorClass::Other:
        break;
    }
    return other(message);
}

QString structureMessageA(const QString &m)
{
    // The table name is the text before "Field", less two characters. In "CLIENTES: Field 'X' not
    // found", "Field" is at 11, so copy(m, 1, 8) gives "CLIENTES". A message that starts with
    // "Field" gives an empty name.
    const QString t = copy(m, 1, pos(QStringLiteral("Field"), m) - 3);
    return QStringLiteral("O Campo \"") + quotedFieldName(m) + QStringLiteral("\" não foi encontrado na tabela ") + t +
           QStringLiteral("!! ") + "\r" + UpdateAdvice + "\r" + HowToUpdate + "\r\r" +
           QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"GULMIR\" "
                          "pelo \"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"") +
           MakerWebAddress + QStringLiteral("\" - \"Downloads\".");
}

QString structureMessageB(const QString &m)
{
    return QStringLiteral("O Tipo do Campo \"") + quotedFieldName(m) + QStringLiteral("\" foi modificado !!  ") + "\r" +
           UpdateAdvice + "\r" +
           QStringLiteral("Entre no \"Módulo Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - "
                          "\"Correção da Estrutura\"!!!") +
           "\r\r" +
           QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\" pela "
                          "internet no site \"") +
           MakerWebAddress + QStringLiteral("\" - \"Downloads\".");
}

QString structureMessageC(const QString &m)
{
    // The table's name follows the line "Table unknown": counted from there
    // it is the 15th character, whether the server's text starts with that
    // line or has its "Dynamic SQL Error" lines before it.
    const int at = static_cast<int>(m.indexOf(QStringLiteral("TABLE UNKNOWN"), 0, Qt::CaseInsensitive));
    const QString t = toLineFeed(m, (at < 0 ? 0 : at) + 15, static_cast<int>(m.size()));
    return QStringLiteral("A Tabela \"") + t + QStringLiteral("\" não foi encontrada no banco de dados !! ") + "\r" +
           UpdateAdvice + "\r" + HowToUpdate + "\r\r" +
           QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"GULMIR\" "
                          "pelo atualizador automático ou pela internet no site \"") +
           MakerWebAddress + QStringLiteral("\" - \"Downloads\". ");
}

QString structureMessageD(const QString &m)
{
    const QString up = m.toUpper();
    // The upper-cased text is both searched and cut, so the field name comes out in capitals. It
    // starts one character past "UNKNOWN" and ends at the line feed.
    const QString f = toLineFeed(up, pos(QStringLiteral("UNKNOWN"), up) + 8, 19998);
    return QStringLiteral("O Campo \"") + f + QStringLiteral("\" não foi encontrado na tabela !! ") + "\r" +
           UpdateAdvice + "\r" + HowToUpdate + "\r\r" +
           QStringLiteral("Caso a atualização não resolver o problema, atualize a \"Definição das tabelas\"-\"GULMIR\" "
                          "através do módulo \"atualizador automático via internet\" ou pelo site \"") +
           MakerWebAddress + QStringLiteral("\" - \"Downloads\".");
}

// The positions of the fixed phrases cut out the value, the field and both limits, each trimmed.
// For "150 is not a valid value for field 'PercPerda'. The allowed range is 0 to 100": pv is 5 and
// v is "150". f starts at 37 and runs 9 characters to pr 49, giving "PercPerda". a lies between 69
// and pt 72, giving "0", and b is "100". The box then reads <150%>, <Percentual da Perda>, <0>,
// <100%>.
QString rangeMessage(const QString &m)
{
    const int pv = pos(QStringLiteral("is not a valid value for"), m);
    const int pf = pos(QStringLiteral("is not a valid value for field"), m);
    const int pr = pos(QStringLiteral("The allowed range is"), m);
    const int pt = pos(QStringLiteral("to"), m);
    const QString v = copy(m, 1, pv - 1).trimmed();
    QString f = copy(m, pf + 32, (pr - 3) - (pf + 32)).trimmed();
    const QString a = pr > 0 ? copy(m, pr + 20, pt - (pr + 20)).trimmed() : QString();
    const QString b = pt > 0 ? copyToEnd(m, pt + 2).trimmed() : QString();
    if (f == QStringLiteral("PercConsumo"))
        f = QStringLiteral("Percentual de Consumo");
    else if (f == QStringLiteral("PercPerda"))
        f = QStringLiteral("Percentual da Perda");
    return QStringLiteral("O Valor Informado de: <") + v + QStringLiteral("%> é Inválido!!  O Valor do Campo  <") + f +
           QStringLiteral(">  deve estar entre  <") + a + QStringLiteral(">  e  <") + b + QStringLiteral("%>");
}

ErrorBox messageFor(const AppError &e)
{
    const auto *fb = dynamic_cast<const FirebirdError *>(&e);
    // When the text already holds "UNABLE TO COMPLETE", it is left to the class path and no prefix
    // is added here.
    if (fb && fb->connectionLost() && !e.message().toUpper().contains(QStringLiteral("UNABLE TO COMPLETE")))
        return box(QStringLiteral("FALHA DE CONEXÃO. TENTE NOVAMENTE!!") + e.message());
    return messageFor(classOf(e.kind()), e.message());
}

} // namespace ErrorMessages
