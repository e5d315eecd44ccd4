// What the customer derived from a column that a release retypes or widens, and a column of the customer's that a
// release takes for its own. 21.9.0 makes SOCIO.QUANTCOTAS a decimal with places, and 22.2.0 widens
// LCTOFISSAI.COMPLHIST from 300 to 2000 characters, both in place: a column computed from them and a view's expression
// over them are typed again from the new column (Firebird types them once, as they are made), and an index over an
// expression of them stays (PostgreSQL). 22.1.1 adds ESOCIALTRANSACAO.NOMEARQIMPORTACAO varchar(100): a narrower text
// of the customer's under that name keeps its values and takes the release's width.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDerived : public CustomerObjectsFixture {
 protected:
  void at(const std::string& release) {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to " + release + " --without-tables");
  }
};

ON_BOTH_SERVERS(CustomerDerived);

TEST_P(CustomerDerived, WhatIsDerivedFromARetypedColumnTakesItsNewType) {
  at("21.8.3");
  const std::string partners = query("select count(*) from SOCIO");
  const std::string entries = query("select count(*) from LCTOFISSAI");
  ASSERT_NE(partners, "0");
  ASSERT_NE(entries, "0");
  // A view of a view's expression, with a right on it: made again in place, it keeps the right.
  execute(
      "create view CLI_VCOTAS (DOBRO, HIST) as select SOCIO.QUANTCOTAS * 2, upper(LCTOFISSAI.COMPLHIST) from "
      "SOCIO, LCTOFISSAI");
  execute("create view CLI_VVCOTAS (METADE) as select DOBRO / 4 from CLI_VCOTAS");
  execute("grant select on CLI_VVCOTAS to public");
  if (onFirebird()) {
    execute("alter table SOCIO add CLI_DOBRO computed by (QUANTCOTAS * 2)");
    execute("alter table LCTOFISSAI add CLI_HIST computed by (upper(COMPLHIST))");
  } else {
    execute("create index CLI_IXDOBRO on SOCIO ((QUANTCOTAS * 2))");
    // Over the start of the history: a key of the whole could not take one of the new width.
    execute("create index CLI_IXHIST on LCTOFISSAI (upper(substring(COMPLHIST from 1 for 100)))");
  }

  const std::string output = succeeds("upgrade", "--to 22.2.0 --without-tables");
  EXPECT_EQ(release(), "22.2.0");
  if (onFirebird()) {
    EXPECT_THAT(output, HasSubstr("CLI_DOBRO")) << ending(output);
  }

  execute("update SOCIO set QUANTCOTAS = 2.75");
  execute(Format("update LCTOFISSAI set COMPLHIST = '%s'", std::string(1000, 'b')));
  const std::string each = query("select count(*) from SOCIO, LCTOFISSAI");
  EXPECT_EQ(query("select count(*) from CLI_VCOTAS where DOBRO = 5.5 and char_length(HIST) = 1000"), each);
  EXPECT_EQ(query("select count(*) from CLI_VVCOTAS where METADE = 1.375"), each);
  if (onFirebird()) {
    EXPECT_EQ(query("select count(*) from SOCIO where CLI_DOBRO = 5.5"), partners);
    EXPECT_EQ(query(Format("select count(*) from LCTOFISSAI where CLI_HIST = '%s'", std::string(1000, 'B'))), entries);
    EXPECT_EQ(query("select count(*) from RDB$USER_PRIVILEGES where RDB$RELATION_NAME = 'CLI_VVCOTAS' and "
                    "RDB$USER = 'PUBLIC'"),
              "1");
  } else {
    EXPECT_EQ(query("select count(*) from pg_indexes where indexname in ('cli_ixdobro', 'cli_ixhist')"), "2");
  }
}

TEST_P(CustomerDerived, AColumnOfTheCustomersTakenForTheReleasesKeepsItsValuesAtTheLargerWidth) {
  at("22.1.0");
  execute("alter table ESOCIALTRANSACAO add NOMEARQIMPORTACAO varchar(10)");
  execute("update ESOCIALTRANSACAO set NOMEARQIMPORTACAO = 'arq.xml'");
  execute("create index CLI_IXARQ on ESOCIALTRANSACAO (NOMEARQIMPORTACAO)");
  const std::string transactions = query("select count(*) from ESOCIALTRANSACAO");
  ASSERT_NE(transactions, "0");

  const std::string output = succeeds("upgrade", "--to 22.1.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("passa de varchar(10) a varchar(100)")) << ending(output);
  EXPECT_EQ(typeOf("ESOCIALTRANSACAO", "NOMEARQIMPORTACAO"), Varchar(100));
  EXPECT_EQ(query("select count(*) from ESOCIALTRANSACAO where NOMEARQIMPORTACAO = 'arq.xml'"), transactions);
  execute(Format("update ESOCIALTRANSACAO set NOMEARQIMPORTACAO = '%s'", std::string(100, 'n')));
}

}  // namespace
}  // namespace tests
