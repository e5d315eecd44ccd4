// A text of the customer's that a release replaces with the official one is kept aside whole, blanks before and after
// it included, though the release compares it, and gives it to be kept, without them.

#include <map>
#include <optional>
#include <string>

#include "runner/customer_objects_fixture.h"
#include "support/published_tables.h"

namespace tests {
namespace {

class CustomerTextsKeptWhole : public CustomerObjectsFixture {};
ON_BOTH_SERVERS(CustomerTextsKeptWhole);

// 21.5.1 writes the published risk factors over the customer's texts, 21.8.3 the eSocial's messages, 21.12.1 the
// steps of the Simples Nacional's automatic runs. The customer's text has blanks at both ends: DBMIG_TEXTOCLIENTE
// holds it to its first and last character, as the notice says that it is whole.
TEST_P(CustomerTextsKeptWhole, AReplacedTextWithBlanksAtBothEndsIsKeptWhole) {
  struct Case {
    const char* from;
    const char* to;
    const char* table;
    const char* key;
    const char* column;
    const char* code;
    const char* insert;  ///< The row, where the database lacks it.
    std::optional<TabelaPublicada> published = std::nullopt;
    const char* publishedRows = "";
  };
  const std::string own = "  Conceição d'Ávila, ruído  ";
  const std::string quoted = "'  Conceição d''Ávila, ruído  '";
  for (
      const Case& one :
      {Case{"21.5.0", "21.5.1", "FATORRISCO", "CODIGOFATORRISCO", "DESCRFATORRISCO", "01.01.001",
            "(CODIGOFATORRISCO, DESCRFATORRISCO) values ('01.01.001', %s)", TabelaPublicada::AgentesNocivos,
            "code\tdescription\n01.01.001\tArsênio\n"},
       Case{"21.8.2", "21.8.3", "MENSAGEMSISTEMAESOCIAL", "CODIGOMSGSISTEMAESOCIAL", "DESCRICAO", "18",
            "(CODIGOMSGSISTEMAESOCIAL, DESCRICAO, STATUSTRANSACAOESOCIAL) values (18, %s, 12)"},
       Case{
           "21.12.0", "21.12.1", "CFGAUTOSNACIONAL", "CODIGOCONFIGAUTOSNACIONAL", "ETAPASEXECUCAO", "1",
           "(CODIGOCONFIGAUTOSNACIONAL, ETAPASEXECUCAO, DESCRICAOCFGAUTOSNACIONAL) values (1, %s, 'Do escritório')"}}) {
    SCOPED_TRACE(one.to);
    freshAt(one.from);
    execute(Format("update %s set %s = %s where %s = '%s'", one.table, one.column, quoted, one.key, one.code));
    if (query(Format("select count(*) from %s where %s = '%s'", one.table, one.key, one.code)) == "0")
      execute(Format("insert into %s %s", one.table, Format(one.insert, quoted)));
    std::string options = "--without-tables";
    std::optional<PublishedTables> tables;
    if (one.published) {
      tables.emplace(std::map<TabelaPublicada, std::string>{{*one.published, one.publishedRows}});
      options += " --tables " + tables->folder().string();
    }
    const std::string output = succeeds("upgrade", Format("--to %s %s", one.to, options));
    EXPECT_NE(query(Format("select %s from %s where %s = '%s'", one.column, one.table, one.key, one.code)), own)
        << ending(output);
    EXPECT_EQ(
        query(Format("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = '%s' and COLUNA = '%s' and CHAVE = '%s'",
                     one.table, one.column, one.code)),
        own)
        << ending(output);
  }
}

}  // namespace
}  // namespace tests
