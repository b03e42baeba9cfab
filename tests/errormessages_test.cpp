/*
 * Runs every row of a message table through messageFor(class, text) and checks whether a box is
 * shown and, if it is, its exact text, caption and icon. The rows cover the database-layer
 * messages in order, then conversion and memory access, then the table for any other error, and
 * last the cases where a search position falls outside the message. A second test checks that
 * classOf maps each AppError kind to its handler class, and that the exception overloads of
 * messageFor reach the same tables.
 */
#include "errormessages.h"
#include <gtest/gtest.h>

using namespace ErrorMessages;
using Icon = ErrorBox::Icon;

namespace {

// One expected outcome: the error class and raw message go in, and the four ErrorBox fields are
// expected out.
struct Case {
    // Becomes the generated test name, so it must be unique and use only letters, digits and
    // underscores, or the suite fails to instantiate.
    const char *name;
    ErrorClass cls;
    QString message;
    // When false, only the show flag is compared, so text, caption and icon in that row are not
    // checked.
    bool show;
    QString text;
    QString caption;
    Icon icon;
};

// Caption of most boxes; Estrutura is the caption used only by the rows about missing tables,
// columns or fields.
const QString Atencao = QStringLiteral("Atenção");
const QString Estrutura = QStringLiteral("ERRO DE ESTRUTURA");
const QString Site = QStringLiteral("www.quendaro.com.br");

// Appended right after the table name in the field-not-found message, as in "...na tabela
// CdsCargos" + TailA.
const QString TailA = QStringLiteral("!! \rAtualize a estrutura dos arquivos!!!\rComo: \"Módulo Principal\"- Menu "
                                     "\"Utilitarios\"-\"Atualização da Base de Dados\" !!!\r\rCaso a atualização não "
                                     "resolver o problema, atualize a \"Definição das tabelas\"-\"GULMIR\" pelo "
                                     "\"ATUALIZADOR AUTOMÁTICO\" ou pela internet no site \"www.quendaro.com.br\" - "
                                     "\"Downloads\".");
// Begins with the closing quote of the field name, so the expected text is "O Tipo do Campo
// \"MEXER" + TailB.
const QString TailB = QStringLiteral("\" foi modificado !!  \rAtualize a estrutura dos arquivos!!!\rEntre no \"Módulo "
                                     "Principal\"- Menu \"Utilitarios\"-\"Correção da Base de Dados\" - \"Correção da "
                                     "Estrutura\"!!!\r\rCaso a atualização não resolver o problema, atualize a "
                                     "\"Definição das tabelas\" pela internet no site \"www.quendaro.com.br\" - "
                                     "\"Downloads\".");
// Follows the table name pulled out of an Other-class message; unlike the other tails, it ends
// with a space.
const QString TailC = QStringLiteral("\" não foi encontrada no banco de dados !! \rAtualize a estrutura dos arquivos!!!"
                                     "\rComo: \"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de "
                                     "Dados\" !!!\r\rCaso a atualização não resolver o problema, atualize a "
                                     "\"Definição das tabelas\"-\"GULMIR\" pelo atualizador automático ou pela "
                                     "internet no site \"www.quendaro.com.br\" - \"Downloads\". ");
// Follows the column name pulled out of an Other-class message, for example "A.NOME_FINAN" from
// FirebirdColumn.
const QString TailD = QStringLiteral("\" não foi encontrado na tabela !! \rAtualize a estrutura dos arquivos!!!\rComo: "
                                     "\"Módulo Principal\"- Menu \"Utilitarios\"-\"Atualização da Base de Dados\" "
                                     "!!!\r\rCaso a atualização não resolver o problema, atualize a \"Definição das "
                                     "tabelas\"-\"GULMIR\" através do módulo \"atualizador automático via internet\" "
                                     "ou pelo site \"www.quendaro.com.br\" - \"Downloads\".");

// Multi-line server text: the expected table name is the whole line after "Table unknown", so the
// parser must stop at the next line feed.
const QString FirebirdTable = QStringLiteral("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nORDENPER\n"
                                             "At line 1, column 15");
// The column name kept with its qualifier, "A.NOME_FINAN", is the line after "Column unknown".
const QString FirebirdColumn = QStringLiteral("Dynamic SQL Error\nSQL error code = -206\nColumn unknown\nA.NOME_FINAN\n"
                                              "At line 1, column 8");

// Short aliases keep each row of the table on few lines.
constexpr auto Db = ErrorClass::DatabaseLayer;
constexpr auto Oth = ErrorClass::Other;

// A few rows show rules that hold across the table. An empty message shows no box in the database
// class but is still shown in the Other class. "Key violation" alone gives a Warning, while the
// same words inside a longer text give an Information box that echoes the original. Range messages
// always add "%" after the typed value and the upper bound; PercConsumo and PercPerda are renamed,
// and any other field name is kept as it is. Other-class names are upper-cased ("cpf_cont" becomes
// "CPF_CONT").
const Case cases[] = {
    // Database-layer table, one row each, in order.
    {"db1_field_not_found", Db, "CdsCargos: Field 'NOME_TESOU' not found", true,
     "O Campo \"NOME_TESOU\" não foi encontrado na tabela CdsCargos" + TailA, Estrutura, Icon::Information},
    {"db2_field_wrong_type", Db, "qrCli: Field 'MEXER' is not of the expected type", true,
     "O Tipo do Campo \"MEXER" + TailB, Estrutura, Icon::Information},
    {"db3_key_violation_whole", Db, "Key violation", true,
     "Não foi possível inserir este Registro. Violação de Chave!!", Atencao, Icon::Warning},
    {"db4_master_detail", Db, "Master has detail records. Cannot delete or modify.", true,
     "Não é possivel deletar este registro.\rEstá sendo utilizado em outro(s) cadastro(s).\r\rVerifique e tente "
     "novamente...",
     Atencao, Icon::Information},
    {"db5_valid_date", Db, "'31/02/2017' is not a valid date", true, "Data inválida, favor redigitá-la.", Atencao,
     Icon::Information},
    {"db6_must_have_value", Db, "Field 'NOME' must have a value", true, "O Campo 'NOME' deve ser preenchido!!", Atencao,
     Icon::Information},
    {"db7_record_locked", Db, "Record locked by another user. Table: X", true,
     "Acesso ao registro foi negado.\r\rO mesmo esta em uso por outro usuário.\r\rVerifique, ou tente mais tarde.",
     Atencao, Icon::Information},
    {"db8_record_deleted", Db, "Record/Key deleted", true, "Este registro foi excluído por outro usuário!!", Atencao,
     Icon::Information},
    // "Field:" at 29: from the 36th character, at most 56 characters.
    {"db9_value_required", Db, "Field value required. Table Field: NOME_DO_CAMPO", true,
     "O Campo NOME_DO_CAMPO deve ser preenchido!!", Atencao, Icon::Information},
    {"db10_closed_dataset", Db, "Cannot perform this operation on a closed dataset", true,
     "Um Arquivo utilizado por esta janela não está Aberto!!", Atencao, Icon::Information},
    {"db11_no_printer", Db, "There is no default printer currently selected", true,
     "ATENÇÃO! Não existe impressora instala ou definida como padrão.", Atencao, Icon::Information},
    {"db12_table_missing", Db, "Table does not exist. File: C:\\VAXO\\X.DB", true,
     "O Arquivo não existe. -> C:\\VAXO\\X.DB", Atencao, Icon::Information},
    {"db13_not_in_edit", Db, "Dataset not in edit or insert mode", true,
     "O Arquivo não está em modo edição ou inserção!!", Atencao, Icon::Information},
    {"db14_focus", Db, "Cannot focus a disabled or invisible window", true,
     "Não é possível focar uma janela invisível ou inexistente!!", Atencao, Icon::Information},
    {"db15_empty_dataset", Db, "Cannot perform this operation on an empty dataset", true,
     "Operação inválida em uma tabela vazia!!", Atencao, Icon::Information},
    {"db16_circular", Db, "Circular datalinks are not allowed", true, "Ocorreu um Circular Datalink!!", Atencao,
     Icon::Information},
    {"db17_float", Db, "'1,2,3' is not a valid floating point value", true, "Número inválido favor redigitá-lo!",
     Atencao, Icon::Information},
    {"db18_key_violation_inside", Db, "Key violation.\nProblem: duplicate key", true,
     "Violação de chave primária! Código já existe! Verifique! \rKey violation.\nProblem: duplicate key", Atencao,
     Icon::Information},
    {"db19_invalid_input", Db, "Invalid input value.  Use escape key to abandon changes", true,
     "Conteúdo do campo informado Inválido!! Após [Ok], Pressione [Esc] para retornar o conteúdo anterior", Atencao,
     Icon::Information},
    {"db20_range", Db, "150 is not a valid value for field 'PercConsumo'. The allowed range is 0 to 100", true,
     "O Valor Informado de: <150%> é Inválido!!  O Valor do Campo  <Percentual de Consumo>  deve estar entre  <0>  e  "
     "<100%>",
     Atencao, Icon::Information},
    {"db20_range_perda", Db, "7,5 is not a valid value for field 'PercPerda'. The allowed range is 1 to 5", true,
     "O Valor Informado de: <7,5%> é Inválido!!  O Valor do Campo  <Percentual da Perda>  deve estar entre  <1>  e  "
     "<5%>",
     Atencao, Icon::Information},
    {"db20_range_other_field", Db, "9 is not a valid value for field 'Qtd'. The allowed range is 1 to 5", true,
     "O Valor Informado de: <9%> é Inválido!!  O Valor do Campo  <Qtd>  deve estar entre  <1>  e  <5%>", Atencao,
     Icon::Information},
    {"db21_unable_to_complete", Db, "Unable to complete network request to host \"srv\".", true,
     "FALHA DE CONEXÃO. TENTE NOVAMENTE!!Unable to complete network request to host \"srv\".", Atencao,
     Icon::Information},
    {"db22_anything_else", Db, "Something odd", true, "Something odd", Atencao, Icon::Information},
    {"db22_empty_message_shows_nothing", Db, "", false, "", Atencao, Icon::Information},

    // Conversion and memory access.
    {"conversion", ErrorClass::Conversion, "'abc' is not a valid integer value", true,
     "Data ou Número Inválido.\r Verifique se os dados digitados estão dentro da faixa permitida! O seguinte Erro "
     "Ocorreu:'abc' is not a valid integer value",
     Atencao, Icon::Information},
    {"memory_access_shows_nothing", ErrorClass::MemoryAccess, "Access violation at address 0", false, "", Atencao,
     Icon::Information},

    // Any other error.
    {"other1_table_unknown_driver_form", Oth, "Table unknown\nORDENPER\nAt line 1, column 15", true,
     "A Tabela \"ORDENPER" + TailC, Estrutura, Icon::Information},
    {"other1_table_unknown_server_text", Oth, FirebirdTable, true, "A Tabela \"ORDENPER" + TailC, Estrutura,
     Icon::Information},
    {"other1_table_unknown_no_line_feed", Oth, "TABLE UNKNOWN TABAUTORIZADOR", true, "A Tabela \"TABAUTORIZADOR" + TailC,
     Estrutura, Icon::Information},
    {"other1_table_unknown_nothing_after", Oth, "Table unknown", true, "A Tabela \"" + TailC, Estrutura,
     Icon::Information},
    {"other2_column_unknown", Oth, FirebirdColumn, true, "O Campo \"A.NOME_FINAN" + TailD, Estrutura,
     Icon::Information},
    {"other2_column_unknown_no_line_feed", Oth, "column unknown cpf_cont", true, "O Campo \"CPF_CONT" + TailD,
     Estrutura, Icon::Information},
    {"other2_column_unknown_nothing_after", Oth, "Column unknown", true, "O Campo \"" + TailD, Estrutura,
     Icon::Information},
    {"other3_unable_to_complete", Oth, "unable to complete network request to host \"x\".\nFailed", true,
     "FALHA DE CONEXÃO. TENTE NOVAMENTE!!unable to complete network request to host \"x\".\nFailed", Atencao,
     Icon::Information},
    {"other4_otherwise", Oth, "arithmetic exception, numeric overflow", true,
     "O seguinte erro ocorreu...\rErro:arithmetic exception, numeric overflow", Atencao, Icon::Information},
    {"other4_empty_message_still_shown", Oth, "", true, "O seguinte erro ocorreu...\rErro:", Atencao,
     Icon::Information},
    // "Key violation" means nothing outside the database class.
    {"other4_key_violation", Oth, "Key violation", true, "O seguinte erro ocorreu...\rErro:Key violation", Atencao,
     Icon::Information},

    // Positions outside the message give empty parts, never an error.
    {"pos_must_have_value_at_start", Db, "must have a value", true, "O Campo  deve ser preenchido!!", Atencao,
     Icon::Information},
    {"pos_value_required_without_field_colon", Db, "Field value required", true,
     "O Campo value required deve ser preenchido!!", Atencao, Icon::Information},
    {"pos_table_missing_without_file", Db, "Table does not exist", true, "O Arquivo não existe. ->  does not exist",
     Atencao, Icon::Information},
    {"pos_field_not_found_without_name", Db, "Field not found", true,
     "O Campo \"not found\" não foi encontrado na tabela " + TailA, Estrutura, Icon::Information},
    {"pos_range_without_allowed_range", Db, "x is not a valid value for field 'F'", true,
     "O Valor Informado de: <x%> é Inválido!!  O Valor do Campo  <>  deve estar entre  <>  e  <%>", Atencao,
     Icon::Information},
};

// Empty fixture; each instance gets one Case through GetParam.
class ErrorTable : public ::testing::TestWithParam<Case> {};

TEST_P(ErrorTable, Box)
{
    const Case &c = GetParam();
    // The class in the row, not the message text, picks which table is searched.
    const ErrorBox b = messageFor(c.cls, c.message);
    EXPECT_EQ(b.show, c.show);
    // Rows that show nothing stop here, so their text and caption are never compared.
    if (!c.show)
        return;
    EXPECT_EQ(b.text, c.text);
    EXPECT_EQ(b.caption, c.caption);
    EXPECT_EQ(b.icon, c.icon);
}

// Uses each row's name as the test name, so a failure reports for example
// Rows/ErrorTable.Box/db9_value_required rather than an index.
INSTANTIATE_TEST_SUITE_P(Rows, ErrorTable, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case> &i) { return std::string(i.param.name); });

} // namespace

// Checks the bridge from the program's own exception kinds to the handler classes used by the
// table above.
TEST(ErrorMessages, OurErrorClassesMapToTheHandlersClasses)
{
    // Each of the four kinds maps one to one onto an ErrorClass with a matching role.
    EXPECT_EQ(classOf(AppError::Kind::Database), ErrorClass::DatabaseLayer);
    EXPECT_EQ(classOf(AppError::Kind::Conversion), ErrorClass::Conversion);
    EXPECT_EQ(classOf(AppError::Kind::MemoryAccess), ErrorClass::MemoryAccess);
    EXPECT_EQ(classOf(AppError::Kind::Other), ErrorClass::Other);
    // The server's errors go through the table of any other error.
    const FirebirdError fb(FirebirdTable, -204, {335544569});
    // A FirebirdError built from the server text gets the Estrutura caption, which comes from the
    // other1 rows, so server errors are handled as Other and not as database layer.
    EXPECT_EQ(messageFor(fb).caption, Estrutura);
    const DatasetError ds("Key violation");
    // A Warning icon comes only from the db3 row, so a DatasetError with "Key violation" must be
    // treated as database layer.
    EXPECT_EQ(messageFor(ds).icon, Icon::Warning);
    // toIntStrict must throw for "12a"; FAIL() catches the case where it returns normally.
    try {
        toIntStrict("12a");
        FAIL();
    } catch (const AppError &e) {
        // The prefix and suffix match the conversion row, with the original message placed at the
        // end.
        EXPECT_TRUE(messageFor(e).text.startsWith("Data ou Número Inválido.\r"));
        EXPECT_TRUE(messageFor(e).text.endsWith("'12a' is not a valid integer value"));
    }
}
