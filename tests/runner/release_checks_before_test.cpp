// A release's own check of the customer's rows, made at its step after the release has changed other tables, stops it
// before its first change instead, with the same words; and the tries before a release leave the application's
// sequences as they found them.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class ReleasesOwnChecks : public Runner {};
ON_BOTH_SERVERS(ReleasesOwnChecks);

/// A release whose new rows take the codes after the highest of a column, and a customer's row that leaves them no
/// room.
struct CodesCase {
  const char* before;
  const char* release;
  const char* table;
  const char* key;
  const char* row;  ///< Its columns, then its values.
  const char* named;
};

// Each stops before its first change, the database as it was; renumbered, the release goes through.
TEST_P(ReleasesOwnChecks, NewCodesWithoutRoomStopBeforeTheFirstChange) {
  const CodesCase cases[]{
      // Four new reasons after the highest: 32765 leaves them no room in a smallint.
      {"21.7.0", "21.7.1", "MOTIVO", "CODIGOMOTIVO",
       "(CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')", "32765"},
      {"21.9.0", "21.9.1", "CAMPOVALORESISS", "CODIGOVALOR",
       "(CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR) values (2147483647, 'T', 'Valor do cliente', 'X')", "2147483647"},
      {"22.1.1", "22.2.0", "CARGO", "CODIGOCARGO", "(CODIGOCARGO, DESCRCARGO) values (2147483647, 'Cargo do cliente')",
       "2147483647"},
      {"22.6.1", "22.7.0", "CAUSADEMISSAO", "CODIGOCAUSA",
       "(CODIGOCAUSA, DESCRCAUSA) values (32767, 'Causa do cliente')", "32767"},
  };
  succeeds("init", "--sample");
  for (const CodesCase& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    execute(Format("insert into %s %s", c.table, c.row));
    const std::vector<std::string> before = contents();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_THAT(output, AllOf(HasSubstr(Format("Renumere para códigos livres os de código %s", c.named)),
                              HasSubstr(Format("release %s stopped before its first change", c.release))))
        << output;
    EXPECT_EQ(release(), c.before);
    EXPECT_EQ(difference(before, contents()), "");

    execute(Format("update %s set %s = 31000 where %s = %s", c.table, c.key, c.key, c.named));
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(release(), c.release);
  }
}

}  // namespace
}  // namespace tests
