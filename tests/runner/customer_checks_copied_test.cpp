// A check of the customer's on a table that a release empties and fills again from another's rows, where the rows there
// cannot be deleted for a try before the release (a key of the customer's refers to them): the check is asked of the
// rows that the copy writes. A check that takes them lets the release through; one that refuses them stops it before
// its first change, naming the check and the rows. And a row that a release writes under the first free code of its
// column, where this database leaves it none, is named for want of a code alone: not asked of the customer's keys
// under a code that it would never take here.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerChecksCopied : public CustomersTriggersFixture {
 protected:
  /// At 21.5.0 with a pay item of the advance's structure, which 21.5.1 copies into EVENTOANTECIPFERIAS, a table of the
  /// customer's referring to the rows there, and the customer's check CLI_CKTIPO of `condition` on them.
  void advanceItemUnderTheCustomersCheck(const std::string& condition) {
    startAt("21.5.0");
    execute("delete from EVENTO where CODIGOEVENTO = 9001");
    execute(
        "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT) values (9001, 'Adiantamento', '03.01.50.02')");
    const std::vector<std::string> types = rows(
        onFirebird() ? "select trim(f.rdb$field_name) || ' ' || case s.rdb$field_type when 7 then 'smallint' when 8 "
                       "then 'integer' when 16 then 'bigint' else 'date' end from rdb$relation_fields f join "
                       "rdb$fields s on s.rdb$field_name = f.rdb$field_source where f.rdb$relation_name = "
                       "'EVENTOANTECIPFERIAS' and f.rdb$field_name in ('CODIGOEVENTOANTECIP', 'CODIGOEVENTO', "
                       "'DATAINICIAL') order by f.rdb$field_position"
                     : "select upper(column_name) || ' ' || data_type from information_schema.columns where "
                       "table_name = 'eventoantecipferias' and column_name in ('codigoeventoantecip', "
                       "'codigoevento', 'datainicial') order by ordinal_position");
    execute(Format("create table CLI_ANTECIPNOTA (N integer not null primary key, %s)", Join(types, ", ")));
    execute(
        "alter table CLI_ANTECIPNOTA add constraint CLI_FKANTECIPNOTA foreign key (CODIGOEVENTOANTECIP, "
        "CODIGOEVENTO, DATAINICIAL) references EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO, DATAINICIAL)");
    // Over the rows to come alone, as Firebird makes every check: PostgreSQL keeps such a check, and one that the
    // tables inheriting the table do not take, with words after its condition.
    execute(Format("alter table EVENTOANTECIPFERIAS add constraint CLI_CKTIPO check (%s)%s", condition,
                   onFirebird() ? "" : " no inherit not valid"));
  }
};
ON_BOTH_SERVERS(CustomerChecksCopied);

// 21.5.0 writes ten pay items under the first free codes below 5000, where the customer left nine: the tenth is named
// for want of a code, and the customer's unique index over the code, which the nine meet under their free codes, is
// not.
TEST_P(CustomerChecksCopied, APayItemThatFindsNoFreeCodeIsNotAskedOfTheCustomersUniqueUnderAnotherCode) {
  startAt("21.4.1");
  const std::string free = "4991, 4992, 4993, 4994, 4995, 4996, 4997, 4998, 4999";
  execute(onFirebird() ? Format("execute block as declare c integer = 1; begin while (c < 5000) do begin if (c not in "
                                "(%s) and not exists (select 1 from EVENTO where CODIGOEVENTO = :c)) then insert "
                                "into EVENTO (CODIGOEVENTO, DESCREVENTO) values (:c, 'Verba ' || :c); c = c + 1; "
                                "end end",
                                free)
                       : Format("insert into EVENTO (CODIGOEVENTO, DESCREVENTO) select g, 'Verba ' || g from "
                                "generate_series(1, 4999) g where g not in (%s) and g not in (select CODIGOEVENTO "
                                "from EVENTO)",
                                free));
  execute(onFirebird() ? "create unique index CLI_UQCODIGO on EVENTO computed by (CODIGOEVENTO + 0)"
                       : "create unique index CLI_UQCODIGO on EVENTO ((CODIGOEVENTO + 0))");
  const std::string output = stopsBeforeItsFirstChange("21.5.0", {});
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_UQCODIGO"))) << ending(output);
}

TEST_P(CustomerChecksCopied, ACheckThatTakesTheRowsCopiedLetsTheReleaseThrough) {
  advanceItemUnderTheCustomersCheck("TIPOEVENTO in (1, 2)");
  const std::string output = succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_EQ(query("select TIPOEVENTO from EVENTOANTECIPFERIAS where CODIGOEVENTO = 9001 and CODIGOEVENTOANTECIP = 4"),
            "2")
      << ending(output);
}

TEST_P(CustomerChecksCopied, ACheckThatRefusesTheRowsCopiedStopsTheReleaseFirstNamingThem) {
  advanceItemUnderTheCustomersCheck("TIPOEVENTO <> 2");
  const std::string output = stopsBeforeItsFirstChange("21.5.1", {});
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CKTIPO")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CODIGOEVENTO = 9001")) << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("could not be asked"))) << ending(output);
}

}  // namespace
}  // namespace tests
