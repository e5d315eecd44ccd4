#include "host/query.h"
#include "support/release_test.h"

namespace tests {
namespace {

class CustomerRows_21_8_2 : public ReleaseTest {};
ON_BOTH_SERVERS(CustomerRows_21_8_2);

// The origin of the entries of the new accounting import is written by its columns: a column of the customer's own on
// the table stays, with its values, and the release goes on.
TEST_P(CustomerRows_21_8_2, TheNewOriginOfEntriesLeavesTheCustomersOwnColumnAlone) {
  ExecutarSQLDireto("alter table ORIGEMLCTOCTB add ANOTACAO varchar(40)");
  insert("ORIGEMLCTOCTB", "CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB, ANOTACAO", {{"ZZ", "Origem do cliente", "Própria"}});

  upgrade();

  EXPECT_EQ(rows("select CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB, ANOTACAO from ORIGEMLCTOCTB "
                 "where CODIGOORIGLCTOCTB in ('TJ', 'ZZ') order by 1"),
            (Rows{"TJ|Tarveni Jyx|NULL", "ZZ|Origem do cliente|Própria"}));
}

}  // namespace
}  // namespace tests
