#include "support/chain.h"
#include "support/database_test.h"

namespace tests {
namespace {

using NewCodes = DatabaseTest;
ON_BOTH_SERVERS(NewCodes);

/// A release that adds rows under the codes after the highest one of a column, and the customer's rows that leave
/// those codes no room in the column's type.
struct NewCodeCase {
  const char* release;
  const char* table;
  const char* key;
  const char* fields;  ///< The customer's rows: the key first.
  std::vector<std::vector<Variant>> customers;
  std::int64_t named;  ///< The one of them that the stop names: the others fit below it.
  const char* added;   ///< Picks the release's new rows.
};

// The release stops before it writes the new rows, naming the codes to renumber, not with the server's overflow; once
// they are renumbered it goes through and the customer's rows keep everything but their code.
TEST_P(NewCodes, ANewCodePastWhatItsColumnHoldsStopsNamingTheCodesToRenumber) {
  const NewCodeCase cases[]{
      {"22.7.0",
       "CAUSADEMISSAO",
       "CODIGOCAUSA",
       "CODIGOCAUSA, DESCRCAUSA",
       {{32000, "Causa do cliente"}, {32767, "Causa do cliente no último código"}},
       32767,
       "CODIGOMOTIVODESLIG = 43"},
      {"22.10.0",
       "CAUSADEMISSAO",
       "CODIGOCAUSA",
       "CODIGOCAUSA, DESCRCAUSA",
       {{32767, "Causa do cliente no último código"}},
       32767,
       "CODIGOMOTIVODESLIG = 44"},
      {"22.2.0",
       "CARGO",
       "CODIGOCARGO",
       "CODIGOCARGO, DESCRCARGO",
       {{2147483647, "Cargo no último código"}},
       2147483647,
       "DESCRCARGO = 'IMPORTAÇÃO'"},
      {"22.2.0",
       "ESCALA",
       "CODIGOESCALA",
       "CODIGOESCALA, DESCRESCALA",
       {{2147483647, "Escala no último código"}},
       2147483647,
       "DESCRESCALA = 'IMPORTAÇÃO'"},
      // Four new reasons: 32764 leaves them room, 32765 does not.
      {"21.7.1",
       "MOTIVO",
       "CODIGOMOTIVO",
       "CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO",
       {{32763, 1, "Motivo do cliente"}, {32765, 1, "Motivo do cliente perto do último código"}},
       32765,
       "TIPOALTERACAO = 7"},
      // The values of a field of the ISS systems are drawn from a sequence that follows the highest code.
      {"21.9.1",
       "CAMPOVALORESISS",
       "CODIGOVALOR",
       "CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR",
       {{2147483647, "T", "Valor do cliente no último código", "X"}},
       2147483647,
       "CODIGOVERSAO = 86"},
  };
  for (const NewCodeCase& c : cases) {
    SCOPED_TRACE(Format("%s %s", c.release, c.table));
    const host::Plugin& plugin = pluginOf(c.release);
    use(databaseBefore(GetParam(), Sample::With, plugin));
    insert(c.table, c.fields, c.customers);
    const std::string customers = Format("select %s from %s where %s >= 32000 order by 1", c.fields, c.table, c.key);
    const Rows before = rows(customers);

    const std::string failure = failureOf([&] { convert(plugin, dm); });
    EXPECT_THAT(failure, HasSubstr(Format("Renumere para códigos livres os de código %d e", c.named)));
    EXPECT_EQ(count(c.table, c.added), 0);
    EXPECT_EQ(rows(customers), before);

    execute(Format("update %s set %s = 31000 where %s = %d", c.table, c.key, c.key, c.named));
    convert(plugin, dm);
    EXPECT_GE(count(c.table, c.added), 1);
    EXPECT_EQ(rows(Format("select %s from %s where %s = 31000", c.fields, c.table, c.key)).size(), 1U);
  }
}

}  // namespace
}  // namespace tests
