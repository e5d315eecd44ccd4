#include "host/code_texts.h"

#include "host/notices.h"
#include "platform/notices.h"
#include "support/database_test.h"

namespace tests {
namespace {

using testing::ElementsAre;

class CodeTexts : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    // As a release's run makes it before its steps: Firebird makes no table inside a transaction that uses it.
    CriarGuardaDosTextosDoCliente();
  }

  /// What the keep of the customer's texts holds, by table, column and row.
  static Rows kept() { return rows("select TABELA, COLUNA, CHAVE, TEXTO from DBMIG_TEXTOCLIENTE order by SEQ"); }
};
ON_BOTH_SERVERS(CodeTexts);

// What each kind of row holds before, and what it holds after a text of each authorship.
TEST_P(CodeTexts, AnOfficialTextGoesOverTheCustomersAndTellsItTheApplicationsKeepsTheCustomersAndTellsThat) {
  struct Case {
    int code;
    Variant before;
    const char* official;     ///< After an official text.
    const char* application;  ///< After the application's own wording.
  };
  const Case cases[]{
      {1, "Antiga", "Nova", "Nova"},            // the text that the application shipped before
      {2, "Antiga   ", "Nova", "Nova"},         // the same, padded
      {3, Null, "Nova", "Nova"},                // none
      {4, "   ", "Nova", "Nova"},               // blanks
      {5, "Do cliente", "Nova", "Do cliente"},  // the customer's own
      {6, "Nova  ", "Nova  ", "Nova  "},        // the new text already, left as it is
      {7, "Outra antiga", "Nova", "Nova"},      // another text shipped before
      {8, "Meu texto, é meu", "Nova", "Meu texto, é meu"},
  };
  for (const AutoriaTexto autoria : {AutoriaTexto::Oficial, AutoriaTexto::Aplicacao}) {
    execute("create table LISTA (CODIGO integer not null primary key, TEXTO varchar(100))");
    std::vector<TextoDoCodigo> textos;
    for (const Case& row : cases) {
      insert("LISTA", "CODIGO, TEXTO", {{row.code, row.before}});
      textos.push_back({row.code, "Nova", {"Antiga", "Outra antiga  "}});
    }
    textos.push_back({9, "Sem linha"});
    host::notices::take();

    AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, textos, autoria);

    Rows expected;
    for (const Case& row : cases) {
      expected.push_back(Format("%d|%s", row.code, autoria == AutoriaTexto::Oficial ? row.official : row.application));
    }
    EXPECT_EQ(rows("select CODIGO, TEXTO from LISTA order by CODIGO"), expected);
    if (autoria == AutoriaTexto::Oficial) {
      EXPECT_THAT(
          host::notices::take(),
          ElementsAre(
              "LISTA.TEXTO: 2 código(s) receberam o texto oficial em lugar do que tinham: 5 (era \"Do cliente\"); 8 (era \"Meu texto, é meu\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
    } else {
      EXPECT_THAT(host::notices::take(),
                  ElementsAre("LISTA.TEXTO: 2 código(s) mantiveram o texto do cliente, em lugar do novo texto da "
                              "aplicação: 5, 8."));
    }
    // Run again, as after a kill: nothing left to write. An official text has nothing left to tell; the customer's
    // text is still kept, and the runner tells that once.
    AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, textos, autoria);
    EXPECT_EQ(rows("select CODIGO, TEXTO from LISTA order by CODIGO"), expected);
    EXPECT_EQ(host::notices::take().size(), autoria == AutoriaTexto::Oficial ? 0U : 1U);
    execute("drop table LISTA");
  }
}

// Codes of text in a padded column, many customer's texts, and a long one: the first ten are named, the count is all.
TEST_P(CodeTexts, ManyTextsOfTheCustomersAreCountedAndTheFirstNamed) {
  execute("create table ATIVIDADE (CODIGO char(12) not null primary key, DESCR varchar(300))");
  std::vector<std::string> codes;
  std::vector<TextoDoCodigo> textos;
  for (int i = 1; i <= 12; ++i) codes.push_back(Format("6201-5/%s%d", i < 10 ? "0" : "", i));
  for (const std::string& code : codes) {
    insert("ATIVIDADE", "CODIGO, DESCR", {{code, code == codes[0] ? std::string(100, 'x') : "Cliente " + code}});
    textos.push_back({code, "Publicada"});
  }
  AtualizarTextosDosCodigos(dm, {"ATIVIDADE", "CODIGO", "DESCR"}, textos);

  EXPECT_EQ(row("select count(*) from ATIVIDADE where DESCR = 'Publicada'"), "12");
  const std::vector<std::string> notices = host::notices::take();
  ASSERT_EQ(notices.size(), 1U);
  EXPECT_THAT(notices[0], testing::StartsWith("ATIVIDADE.DESCR: 12 código(s) receberam o texto oficial em lugar do "
                                              "que tinham: 6201-5/01 (era \"" +
                                              std::string(57, 'x') + "...\"); 6201-5/02 (era \"Cliente 6201-5/02\")"));
  EXPECT_THAT(notices[0], HasSubstr("6201-5/10 (era \"Cliente 6201-5/10\"); ...."));
  EXPECT_THAT(notices[0], testing::Not(HasSubstr("6201-5/11")));
  // Each text is kept whole, also those that the notice cuts or only counts.
  const Rows all = kept();
  ASSERT_EQ(all.size(), 12U);
  EXPECT_EQ(all[0], "ATIVIDADE|DESCR|6201-5/01|" + std::string(100, 'x'));
  EXPECT_EQ(all[11], "ATIVIDADE|DESCR|6201-5/12|Cliente 6201-5/12");
}

// A list whose codes take two columns: only the row of both values takes the text, never a row that shares one of
// them, and the notice names the codes by both.
TEST_P(CodeTexts, ACodeOfTwoColumnsWritesOnlyItsOwnRowAndIsToldByBoth) {
  for (const AutoriaTexto autoria : {AutoriaTexto::Oficial, AutoriaTexto::Aplicacao}) {
    execute(
        "create table ANEXO (TIPO smallint not null, CODIGO smallint not null, DESCR varchar(60), "
        "primary key (TIPO, CODIGO))");
    insert("ANEXO", "TIPO, CODIGO, DESCR",
           {{3, 160, "Meu anexo"}, {3, 161, Null}, {4, 160, "Outro tipo"}, {3, 162, "Antiga"}, {160, 3, "Trocado"}});
    const std::vector<TextoDoCodigo> textos{
        {{3, 160}, "Nova"}, {{3, 161}, "Nova"}, {{3, 162}, "Nova", {"Antiga"}}, {{3, 999}, "Sem linha"}};
    host::notices::take();

    AtualizarTextosDosCodigos(dm, {"ANEXO", {"TIPO", "CODIGO"}, "DESCR"}, textos, autoria);

    const bool oficial = autoria == AutoriaTexto::Oficial;
    EXPECT_EQ(rows("select TIPO, CODIGO, DESCR from ANEXO order by TIPO, CODIGO"),
              (Rows{oficial ? "3|160|Nova" : "3|160|Meu anexo", "3|161|Nova", "3|162|Nova", "4|160|Outro tipo",
                    "160|3|Trocado"}));
    EXPECT_THAT(
        host::notices::take(),
        ElementsAre(
            oficial
                ? "ANEXO.DESCR: 1 código(s) (TIPO/CODIGO) receberam o texto oficial em lugar do "
                  "que tinham: 3/160 (era \"Meu anexo\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."
                : "ANEXO.DESCR: 1 código(s) (TIPO/CODIGO) mantiveram o texto do cliente, em lugar "
                  "do novo texto da aplicação: 3/160."));
    execute("drop table ANEXO");
  }
}

// A code that is not the table's key may stand in several rows, as a town's official code does under the customer's
// codes of its own: each row that held another text is told by its key, with the text it had.
TEST_P(CodeTexts, ACodeThatIsNotTheKeyTellsEachRowThatHoldsItByTheRowsKey) {
  for (const AutoriaTexto autoria : {AutoriaTexto::Oficial, AutoriaTexto::Aplicacao}) {
    execute(
        "create table CIDADE (UF char(2) not null, CODIGO integer not null, OFICIAL integer, NOME varchar(60), "
        "primary key (UF, CODIGO))");
    insert("CIDADE", "UF, CODIGO, OFICIAL, NOME",
           {{"SP", 4, 3515004, "Embu"},
            {"SP", 1004, 3515004, "Embu velho"},
            {"SP", 1005, 3515004, "Meu Embu"},
            {"RJ", 4, 3300100, "Outra"}});
    host::notices::take();

    AtualizarTextosDosCodigos(dm, {"CIDADE", "OFICIAL", "NOME"},
                              std::vector<TextoDoCodigo>{{3515004, "Embu das Artes", {"Embu"}}}, autoria);

    const bool oficial = autoria == AutoriaTexto::Oficial;
    EXPECT_EQ(rows("select UF, CODIGO, NOME from CIDADE order by UF, CODIGO"),
              (Rows{"RJ|4|Outra", "SP|4|Embu das Artes", oficial ? "SP|1004|Embu das Artes" : "SP|1004|Embu velho",
                    oficial ? "SP|1005|Embu das Artes" : "SP|1005|Meu Embu"}));
    EXPECT_THAT(
        host::notices::take(),
        ElementsAre(oficial
                        ? "CIDADE.NOME: 2 código(s) receberam o texto oficial em lugar do que tinham: "
                          "3515004 em UF, CODIGO (SP, 1004) (era \"Embu velho\"); 3515004 em UF, CODIGO "
                          "(SP, 1005) (era \"Meu Embu\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."
                        : "CIDADE.NOME: 2 código(s) mantiveram o texto do cliente, em lugar do novo texto "
                          "da aplicação: 3515004 em UF, CODIGO (SP, 1004), 3515004 em UF, CODIGO (SP, "
                          "1005)."));
    // Each row is kept under the key that the notice names it by; the application's wording keeps nothing more.
    EXPECT_EQ(kept(), (Rows{"CIDADE|NOME|3515004 em UF, CODIGO (SP, 1004)|Embu velho",
                            "CIDADE|NOME|3515004 em UF, CODIGO (SP, 1005)|Meu Embu"}));
    execute("drop table CIDADE");
  }
}

// A release that gives its texts one by one in a transaction tells them once, as it commits; a rollback tells nothing.
TEST_P(CodeTexts, TheTextsOfATransactionAreToldOnceAsItCommits) {
  execute("create table LISTA (CODIGO integer not null primary key, TEXTO varchar(100))");
  insert("LISTA", "CODIGO, TEXTO", {{1, "Meu um"}, {2, "Meu dois"}, {3, "Antiga"}});
  const ListaDeCodigos lista{"LISTA", "CODIGO", "TEXTO"};
  const auto one = [&](int code, AutoriaTexto autoria) {
    const TextoDoCodigo texto{code, "Nova", {"Antiga"}};
    AtualizarTextosDosCodigos(dm, lista, std::span(&texto, 1), autoria);
  };
  host::notices::take();

  dm.StartTransaction();
  for (int code : {1, 2, 3}) one(code, AutoriaTexto::Oficial);
  EXPECT_THAT(host::notices::take(), IsEmpty()) << "told before the commit";
  dm.RollBack();
  EXPECT_THAT(host::notices::take(), IsEmpty()) << "told what was rolled back";
  EXPECT_EQ(rows("select TEXTO from LISTA order by CODIGO"), (Rows{"Meu um", "Meu dois", "Antiga"}));
  EXPECT_THAT(kept(), IsEmpty()) << "kept what was rolled back";

  dm.StartTransaction();
  for (int code : {1, 2, 3}) one(code, AutoriaTexto::Oficial);
  dm.Commit();
  EXPECT_THAT(host::notices::take(),
              ElementsAre("LISTA.TEXTO: 2 código(s) receberam o texto oficial em lugar do que tinham: 1 (era \"Meu "
                          "um\"); 2 (era \"Meu dois\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_EQ(rows("select TEXTO from LISTA order by CODIGO"), (Rows{"Nova", "Nova", "Nova"}));
  EXPECT_EQ(kept(), (Rows{"LISTA|TEXTO|1|Meu um", "LISTA|TEXTO|2|Meu dois"}));
}

// More codes than one statement reads at once: a customer's text at the last of them is told as the first is.
TEST_P(CodeTexts, EveryCodeOfALongListIsToldWhateverItsPlace) {
  execute("create table LISTA (CODIGO integer not null primary key, TEXTO varchar(100))");
  std::vector<TextoDoCodigo> textos;
  for (int code = 1; code <= 450; ++code) {
    const bool customers = code == 1 || code == 450;
    insert("LISTA", "CODIGO, TEXTO", {{code, customers ? Format("Meu %d", code) : "Antiga"}});
    textos.push_back({code, "Nova", {"Antiga"}});
  }
  host::notices::take();

  AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, textos, AutoriaTexto::Aplicacao);
  EXPECT_THAT(host::notices::take(),
              ElementsAre("LISTA.TEXTO: 2 código(s) mantiveram o texto do cliente, em lugar do novo texto da "
                          "aplicação: 1, 450."));
  AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, textos);
  EXPECT_THAT(host::notices::take(),
              ElementsAre("LISTA.TEXTO: 2 código(s) receberam o texto oficial em lugar do que tinham: 1 (era \"Meu "
                          "1\"); 450 (era \"Meu 450\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_EQ(count("LISTA", "TEXTO = 'Nova'"), 450);
}

// Two columns of one table given their texts in one transaction: each notice names its own column and codes.
TEST_P(CodeTexts, TheTextsOfTwoColumnsOfATableAreToldApart) {
  execute("create table LISTA (CODIGO integer not null primary key, TEXTO varchar(100), SIGLA varchar(10))");
  insert("LISTA", "CODIGO, TEXTO, SIGLA", {{1, "Meu texto", "NOV"}, {2, "Nova", "MS"}});
  const std::vector<TextoDoCodigo> textos{{1, "Nova"}, {2, "Nova"}};
  const std::vector<TextoDoCodigo> siglas{{1, "NOV"}, {2, "NOV"}};
  host::notices::take();

  dm.StartTransaction();
  AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "TEXTO"}, textos);
  AtualizarTextosDosCodigos(dm, {"LISTA", "CODIGO", "SIGLA"}, siglas);
  dm.Commit();
  EXPECT_THAT(
      host::notices::take(),
      testing::UnorderedElementsAre(
          "LISTA.TEXTO: 1 código(s) receberam o texto oficial em lugar do que tinham: 1 (era \"Meu texto\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE.",
          "LISTA.SIGLA: 1 código(s) receberam o texto oficial em lugar do que tinham: 2 (era \"MS\"). Os textos que tinham estão inteiros em DBMIG_TEXTOCLIENTE."));
  EXPECT_EQ(rows("select TEXTO, SIGLA from LISTA order by CODIGO"), (Rows{"Nova|NOV", "Nova|NOV"}));
}

TEST(Nomeados, NamesTheFirstAndCountsAll) {
  Nomeados poucos;
  EXPECT_TRUE(poucos.Vazio());
  EXPECT_EQ(poucos.Texto(), "");
  for (const char* nome : {"a", "b"}) poucos.Incluir(nome);
  EXPECT_EQ(poucos.Texto(), "a, b");
  EXPECT_EQ(poucos.Quantidade(), 2);

  Nomeados muitos(3);
  for (const char* nome : {"a", "b", "c", "d"}) muitos.Incluir(nome);
  muitos.Contar(5);
  EXPECT_FALSE(muitos.Nomeia());
  EXPECT_EQ(muitos.Texto("; "), "a; b; c; ...");
  EXPECT_EQ(muitos.Quantidade(), 9);
}

}  // namespace
}  // namespace tests
