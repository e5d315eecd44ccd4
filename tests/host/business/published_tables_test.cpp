/*
 * Publishes small tab-separated tables and checks what the lookups read from them and which faults
 * stop the loading. The lookups are given a table's name and not the object that published it, so
 * a test that asks keeps that object in scope meanwhile. A malformed file fails in the
 * constructor, with an Exception that names file and line; an absent one shows only once it is
 * asked for.
 */
#include "support/published_tables.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/safety.h"

namespace tests {
namespace {

using enum TabelaPublicada;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(PublishedTablesTest, ReadsASpreadsheetsFileAndFindsACodeHoweverItIsWritten) {
  const PublishedTables tables({{SubclassesCNAE,
                                 "\xEF\xBB\xBF"
                                 "code\tdescription\r\n0111-3/01\tCultivo de nuvens\r\n\r\n"}});

  // The code is matched as the number that its digits make: 0111-3/01 without punctuation is
  // 0111301, and without the leading zero 111301.
  for (const Variant& code : {Variant("0111-3/01"), Variant("0111301"), Variant(111301)}) {
    EXPECT_EQ(TextoPublicado(SubclassesCNAE, code), "Cultivo de nuvens");
  }
  EXPECT_EQ(TextoPublicado(SubclassesCNAE, 111302), std::nullopt);
}

TEST(PublishedTablesTest, AMalformedFileIsRefusedWithItsNameAndLine) {
  // Lines count from the header as 1, and a header with no row under it is reported there. The
  // last two cases hold a number beyond 32 bits and the byte E3 followed by a plain letter, which
  // is not valid UTF-8.
  const std::pair<const char*, const char*> cases[]{
      {"", "line 1"},
      {"code,description\n1,Um\n", "line 1"},
      {"code\tdescription\n", "line 1"},
      {"code\tdescription\n1\tUm\n2\n", "line 3"},
      {"code\tdescription\n1\tUm\tDois\n", "line 2"},
      {"code\tdescription\n1\t \n", "line 2"},
      {"code\tdescription\n1a\tUm\n", "line 2"},
      {"code\tdescription\n9999999999\tUm\n", "line 2"},
      {"code\tdescription\n1\tLes\xE3o\n", "line 2"},
  };
  for (const auto& [content, line] : cases) {
    const auto load = [text = content] { const PublishedTables tables({{Treinamentos, text}}); };
    EXPECT_THAT(load, ThrowsMessage<Exception>(HasSubstr(Format("esocial-28-treinamentos.tsv, %s:", line)))) << content;
  }
}

TEST(PublishedTablesTest, TheCustomersMappingHasItsOwnHeaderAndEveryColumnFilled) {
  const std::string header =
      "person_code\tperson_name\tevent_group_code\tevent_group_name\tevent_code\tevent_name\taccount_code\t"
      "account_name\tlocation_code\tlocation_name\n";
  const std::pair<std::string, const char*> cases[]{
      {"code\tdescription\n1\tUm\n", "line 1: the header must be the columns person_code, person_name"},
      {header + "7\tAna\t1\tProventos\t101\tSalário\t3\tConta\t1\t\n", "line 2: the location_name is empty"},
      {header + "7\tAna\t1\tProventos\tS101\tSalário\t3\tConta\t1\tMatriz\n", "line 2: the event_code is not a number"},
      {header + "7\tAna\t1\tProventos\t101\tSalário\t3\tConta\t1\tMatriz\n\n"
                "07\tAna Maria\t1\tProventos\t101\tSalário\t3\tCaixa\t01\tMatriz\n",
       "line 4: the codes of this row are those of line 2"},
  };
  for (const auto& [content, fault] : cases) {
    const auto load = [&] { const PublishedTables tables({{IntegracaoFinanceira, content}}); };
    EXPECT_THAT(load, ThrowsMessage<Exception>(HasSubstr(Format("integracao-financeira.tsv, %s", fault)))) << content;
  }

  // As a spreadsheet saves it: a text in quotes when it holds one.
  const PublishedTables tables(
      {{IntegracaoFinanceira, header + "7\tAna\t1\tProventos\t101\tSalário\t3\tConta\t1\tMatriz\n"
                                       "7\t\"Ana \"\"A\"\"\"\t1\tProventos\t102\tHoras\t3\tConta \"B\"\t1\tMatriz\n"
                                       "8\tBia\t1\tProventos\t102\tHoras\t3\tConta\t1\tMatriz\n"}});
  const auto rows = LinhasSeHouver(IntegracaoFinanceira);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_THAT(rows[0].fields, ElementsAre("7", "Ana", "1", "Proventos", "101", "Salário", "3", "Conta", "1", "Matriz"));
  // Doubled quotes inside a quoted field become one; quotes within an unquoted field, as in the
  // account name below, stay as they are.
  EXPECT_EQ(rows[1].fields[1], "Ana \"A\"");
  EXPECT_EQ(rows[1].fields[7], "Conta \"B\"");

  // The failed row is the one whose values the statement holds, not the first that shares a text with it.
  const std::string file = (tables.folder() / "integracao-financeira.tsv").string();
  EXPECT_EQ(host::published::originOf("insert into T values (7, 'Ana', 'Proventos')"), file + ", line 2");
  EXPECT_EQ(host::published::originOf("insert into T values (8, 'Bia', 1, 'Proventos', 102, 'Horas', 3, 'Conta', 1)"),
            file + ", line 4");
  EXPECT_EQ(host::published::originOf("insert into T values (7, 1, 102)"), "");
}

TEST(PublishedTablesTest, OnlyATableThatWasAskedForIsReportedAsLackingAndOnlyOnce) {
  const PublishedTables tables({{SituacaoGeradora, "code\tdescription\tapplication\n7\tSusto\tÀ noite\n"}});

  // The 0 reaches the row whose code is 7, so the argument is not the code.
  EXPECT_EQ(TnAgenteCausadorEnum::GetAplicacaoAgenteCausador(0), "À noite");
  EXPECT_FALSE(TnTreinamentoEnum::Contains(TnTreinamento{0}));
  EXPECT_THROW(TnTreinamentoEnum::EnumToValue(TnTreinamento{0}), Exception);

  EXPECT_THAT(host::published::lacking(), ElementsAre("esocial-28-treinamentos.tsv"));
}

}  // namespace
}  // namespace tests
