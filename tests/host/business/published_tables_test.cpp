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

  for (const Variant& code : {Variant("0111-3/01"), Variant("0111301"), Variant(111301)}) {
    EXPECT_EQ(TextoPublicado(SubclassesCNAE, code), "Cultivo de nuvens");
  }
  EXPECT_EQ(TextoPublicado(SubclassesCNAE, 111302), std::nullopt);
}

TEST(PublishedTablesTest, AMalformedFileIsRefusedWithItsNameAndLine) {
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

TEST(PublishedTablesTest, OnlyATableThatWasAskedForIsReportedAsLackingAndOnlyOnce) {
  const PublishedTables tables({{SituacaoGeradora, "code\tdescription\tapplication\n7\tSusto\tÀ noite\n"}});

  EXPECT_EQ(TnAgenteCausadorEnum::GetAplicacaoAgenteCausador(0), "À noite");
  EXPECT_FALSE(TnTreinamentoEnum::Contains(TnTreinamento{0}));
  EXPECT_THROW(TnTreinamentoEnum::EnumToValue(TnTreinamento{0}), Exception);

  EXPECT_THAT(host::published::lacking(), ElementsAre("esocial-28-treinamentos.tsv"));
}

}  // namespace
}  // namespace tests
