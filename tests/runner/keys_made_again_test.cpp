// Keys that a release drops and makes again later in it, over other fields or the same: what of the customer's refers
// to the key, copies it or hangs off it meets the time in between. A key of the customer's that refers to the one that
// goes would keep it from going, midway through the release: the release stops before its first change naming it. A
// copy of the old key as a unique index of the customer's holds the rows as the new key does, and the release goes
// through with it.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

class KeysMadeAgain : public CustomersTriggersFixture {
 protected:
  /// A table of the customer's, CLI_<name>, with the fields of `table`'s primary key as they are typed there and the
  /// first rows' values, and a key CLI_FK<name> from it to them; and a key CLI_FKS<name> of `table` to itself, each row
  /// to its own. The statements that drop the two keys.
  std::vector<std::string> referringToThePrimaryKey(const std::string& table, const std::string& name) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(connection);
    const auto key = catalog.primaryKey(table);
    if (!key) throw std::runtime_error(table + " has no primary key here");
    const auto columns = catalog.columns(table);
    std::vector<std::string> made;
    for (const host::Name& field : key->fields) {
      const auto column = host::findNamed(columns, field);
      made.push_back(Format("%s %s not null", field, connection.Dialect().typeName(column->type)));
    }
    const std::string fields = Join(key->fields, ", ");
    execute(Format("create table CLI_%s (%s)", name, Join(made, ", ")));
    execute(
        Format("insert into CLI_%s (%s) %s", name, fields,
               connection.Dialect().limitRows(Format("select %s from %s order by %s", fields, table, fields), "3")));
    execute(Format("alter table CLI_%s add constraint CLI_FK%s foreign key (%s) references %s (%s)", name, name, fields,
                   table, fields));
    execute(Format("alter table %s add constraint CLI_FKS%s foreign key (%s) references %s (%s)", table, name, fields,
                   table, fields));
    return {Format("alter table CLI_%s drop constraint CLI_FK%s", name, name),
            Format("alter table %s drop constraint CLI_FKS%s", table, name)};
  }
};
ON_BOTH_SERVERS(KeysMadeAgain);

// Each release that drops a table's primary key and makes one again, from the release before it: a key of the
// customer's to each of those keys, from a table of theirs holding the first rows' keys, and one of the table to
// itself, stop the release before its first change naming every one of them; with the keys dropped, it goes through,
// and the customer's rows stay.
TEST_P(KeysMadeAgain, ACustomersKeyToAKeyThatTheReleaseMakesAgainStopsIt) {
  struct Release {
    const char* from;
    const char* to;
    std::vector<const char*> tables;
  };
  const std::vector<Release> releases{
      {"21.2.1", "21.3.0", {"FERIASEVDCTO"}},
      {"21.4.0", "21.4.1", {"CLIENTEAPITERCEIROS", "ESOCIALRET5013INFODPSPERANTE", "JOBAGENDA"}},
      {"21.5.1", "21.6.0", {"ESOCIALDADOSS2206"}},
      {"21.6.1", "21.6.2", {"CHEQUE", "ESTABAGENCIA"}},
      {"21.6.2", "21.7.0", {"FUNCSALARIO", "FUNCSALARIOPROF", "REAJUSTESALCONF"}},
      {"21.7.0", "21.7.1", {"ESTABHISTORICOSOC"}},
      {"21.8.3", "21.9.0", {"LAUDOMEDICOSST", "LAUDOMEDICOSSTEPI", "ESOCIALDADOSS2240"}},
      {"21.9.1", "21.10.0", {"CALCAUTOARQEDOC", "PESSOAPRODUTORRURAL"}},
      {"21.11.0", "21.11.1", {"TOTALEFDDIFERIDOPERANT", "TOTALEFDDIFERIDOPERANTESTAB"}},
      {"21.11.1", "21.12.0", {"ESOCIALDADOSS2240"}},
      {"22.1.0", "22.1.1", {"SIMPLESNACIONALFILATRANSMIT"}},
      {"22.3.1", "22.4.0", {"SINDDISSIDIOEMPRESA", "SINDNORMATIVO", "NORMATIVODET"}},
      {"22.5.1", "22.6.0", {"INCENTIVOFATORAM", "FUNCPLANOSAUDEDESPESA"}},
      {"22.6.0", "22.6.1", {"CFGAUTOMGUIAS"}},
      {"22.6.1", "22.7.0", {"MATRINAC"}},
      {"22.9.1", "22.10.0", {"EFDAJUSTEPISCOFINSDET", "EFDAJUSTEPISCOFINS"}},
      {"22.12.1", "23.1.0", {"LCTOFISSAISPEDC191", "LCTOFISENTSPEDC191"}},
  };
  startAt("21.2.1");
  for (const Release& each : releases) {
    SCOPED_TRACE(each.to);
    succeeds("upgrade", Format("--to %s --without-tables", each.from));
    std::vector<std::string> named;
    std::vector<std::string> mend;
    int made = 0;
    for (const char* table : each.tables) {
      // 21.4.1 makes the key of the API's clients again on Firebird alone.
      if (!onFirebird() && std::string_view(table) == "CLIENTEAPITERCEIROS") continue;
      const std::string name = Format("K%d", made++);
      host::append(mend, referringToThePrimaryKey(table, name));
      named.push_back("CLI_FK" + name);
      named.push_back("CLI_FKS" + name);
    }
    const std::string kept = "select count(*) from CLI_K0";
    const std::string held = query(kept);
    stopsBeforeItsFirstChange(each.to, named);
    for (const std::string& sql : mend) execute(sql);
    const std::string through = succeeds("upgrade", Format("--to %s --without-tables", each.to));
    EXPECT_EQ(release(), each.to) << ending(through);
    EXPECT_EQ(query(kept), held);
    for (int i = 0; i < made; ++i) execute(Format("drop table CLI_K%d", i));
  }
}

// 22.4.0 drops the keys of the agreements of each company (SINDDISSIDIOEMPRESA) and of the unions' rules
// (SINDNORMATIVO, NORMATIVODET), and makes them again over the agreement's new code, or with the agreement in front.
// What of the customer's refers to the old keys stops it before its first change, naming it; a unique index of the
// customer's over the rules' old key goes through with them, and holds them after.
TEST_P(KeysMadeAgain, WhatOfTheCustomersMeetsTheAgreementsKeysGoingStopsOrGoesThrough) {
  startAt("22.3.1");
  agreementsOfCompanyOne();
  execute("update FUNCSALARIO set CODIGOSINDDISSIDIO = 901 where CODIGOEMPRESA = 1");
  const std::vector<ObjectsTrial> trials{
      {"a rule that refers to the one it follows",
       false,
       "CLI_FKANTERIOR",
       {"alter table SINDNORMATIVO add CLI_ANTERIOR date", "update SINDNORMATIVO set CLI_ANTERIOR = DATAINICIAL",
        "alter table SINDNORMATIVO add constraint CLI_FKANTERIOR foreign key (CODIGOSIND, CLI_ANTERIOR) references "
        "SINDNORMATIVO (CODIGOSIND, DATAINICIAL)"}},
      {"an agreement of a company that refers to the one it replaces",
       false,
       "CLI_FKSUBSTITUI",
       {"alter table SINDDISSIDIOEMPRESA add CLI_SUBSTITUI integer",
        "update SINDDISSIDIOEMPRESA set CLI_SUBSTITUI = CODIGOSINDDISSIDIO",
        "alter table SINDDISSIDIOEMPRESA add constraint CLI_FKSUBSTITUI foreign key (CLI_SUBSTITUI, CODIGOEMPRESA) "
        "references SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA)"}},
      {"a key of the salaries of the customer's to the agreements of their company",
       false,
       "CLI_FKSALARIOACORDO",
       {"alter table FUNCSALARIO add constraint CLI_FKSALARIOACORDO foreign key (CODIGOSINDDISSIDIO, CODIGOEMPRESA) "
        "references SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA)"}},
      {"a copy of the rules' old key as a unique index",
       true,
       "CLI_IXNORMATIVO",
       {"create unique index CLI_IXNORMATIVO on SINDNORMATIVO (CODIGOSIND, DATAINICIAL)"}},
      {"a copy of the rules' lines' old key as a unique index",
       true,
       "CLI_IXNORMATIVODET",
       {"create unique index CLI_IXNORMATIVODET on NORMATIVODET (CODIGOSIND, DATAINICIAL, SEQ)"}},
      {"a unique index over the agreements' old key",
       false,
       "CLI_IXACORDO",
       {"create unique index CLI_IXACORDO on SINDDISSIDIOEMPRESA (CODIGOEMPRESA, CODIGOSINDDISSIDIO)"}},
  };
  // The customer's own columns are not the application's: the rows are compared without them.
  ObjectsRun run{"22.3.1", "22.4.0", [this] { return withoutTheCustomersTables(); }};
  eachAsWithoutOrStopped(run, trials);
}

}  // namespace
}  // namespace tests
