// A customer's foreign keys met by the rows that a release writes: a key to a table of the customer's or of the
// application's over a row that the release inserts with its values written out stops the release before its first
// change, naming the key and the row; a key to a table that the release fills itself before it writes the row is left
// to the step, which meets the release's rows there.

#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerKeysMet : public CustomersTriggersFixture {
 protected:
  /// At 23.2.0, with each order of an operation in the ECF matched by the operation's line there and the other way
  /// round: the sample holds some of either alone, which a key between them would not take.
  void atTheOrdersAndLinesOfTheECF() {
    startAt("23.2.0");
    const std::string same =
        "E.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and E.COMPETENCIA = O.COMPETENCIA and E.VERSAOVALIDADOR = "
        "O.VERSAOVALIDADOR";
    execute("delete from OPERACAOFISORDEM O where not exists (select 1 from ECFOPERACAOFIS E where " + same + ")");
    execute("delete from ECFOPERACAOFIS E where not exists (select 1 from OPERACAOFISORDEM O where " + same + ")");
  }

  static constexpr const char* ordersAndLines =
      "select O.CODIGOOPERACAOFIS, O.ORDEM, E.CODIGOLANCAMENTO from OPERACAOFISORDEM O join ECFOPERACAOFIS E on "
      "E.CODIGOOPERACAOFIS = O.CODIGOOPERACAOFIS and E.COMPETENCIA = O.COMPETENCIA and E.VERSAOVALIDADOR = "
      "O.VERSAOVALIDADOR where O.CODIGOOPERACAOFIS between 170035 and 170038 order by 1";
};
ON_BOTH_SERVERS(CustomerKeysMet);

// 21.3.0 inserts bank 85 with its STR code 85. The customer's keys have a bank's STR code be one of a list of its own,
// or a document of the application's accounting entries; neither holds 85, while both hold the STR codes of the
// sample's banks. 21.6.2 copies the contract of the Bradesco agencies into their payslip contract, which a key of the
// customer's has be one of the application's SPED tables, 5520 not among them. 21.3.3 inserts fiscal operation 74683,
// where it is not there yet, classified under a text that the customer's list of classifications lacks. Each release
// stops before its first change naming the key and the row, not another; with the value added where the key refers, it
// goes through with the row as it writes it. Where the row to add where the key refers can be written, the stop gives
// it.
TEST_P(CustomerKeysMet, AValueWrittenThatTheCustomersKeyRefusesStopsTheRelease) {
  struct Key {
    const char* name;
    const char* from;
    std::vector<std::string> made;
    PastTheEdge edge;
  };
  const std::vector<Key> keys{
      {"to a table of the customer's",
       "21.2.1",
       {"create table CLI_STR (CODIGO integer not null primary key)",
        "insert into CLI_STR select distinct CODIGOSTR from BANCO where CODIGOSTR is not null",
        "alter table BANCO add constraint CLI_FKSTR foreign key (CODIGOSTR) references CLI_STR (CODIGO)"},
       {"21.3.0",
        {"CLI_FKSTR", "BANCO.CODIGOSTR = 85 in the row CODIGOBANCO = 85", "insert into CLI_STR (CODIGO) values (85)"},
        {"CODIGOBANCO = 1,", "CODIGOBANCO = 237"},
        {"insert into CLI_STR values (85)"},
        "select CODIGOBANCO, CODIGOSTR, NOMEBANCO from BANCO where CODIGOBANCO = 85",
        {"85|85|Coop De Credito Vale Do Itajai"}}},
      {"to a table of the application's",
       "21.2.1",
       {"insert into LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL) select distinct CODIGOSTR from BANCO where "
        "CODIGOSTR is not null and not exists (select 1 from LCTODOCUMENTOFISCAL D where D.CODIGODOCUMENTOFISCAL = "
        "BANCO.CODIGOSTR)",
        "alter table BANCO add constraint CLI_FKSTRDOC foreign key (CODIGOSTR) references LCTODOCUMENTOFISCAL "
        "(CODIGODOCUMENTOFISCAL)"},
       {"21.3.0",
        {"CLI_FKSTRDOC", "BANCO.CODIGOSTR = 85 in the row CODIGOBANCO = 85", "LCTODOCUMENTOFISCAL"},
        {"CODIGOBANCO = 1,"},
        {"insert into LCTODOCUMENTOFISCAL (CODIGODOCUMENTOFISCAL) values (85)"},
        "select CODIGOBANCO, CODIGOSTR from BANCO where CODIGOBANCO = 85",
        {"85|85"}}},
      {"to a table of the application's, over a copy",
       "21.6.1",
       {"insert into TABELASPED (CODIGOTABSPED) select distinct NUMCONTRHOLERIT from ESTABAGENCIA where "
        "NUMCONTRHOLERIT is not null and not exists (select 1 from TABELASPED T where T.CODIGOTABSPED = "
        "ESTABAGENCIA.NUMCONTRHOLERIT)",
        "alter table ESTABAGENCIA add constraint CLI_FKHOLERIT foreign key (NUMCONTRHOLERIT) references TABELASPED "
        "(CODIGOTABSPED)"},
       {"21.6.2",
        {"CLI_FKHOLERIT", "ESTABAGENCIA.NUMCONTRHOLERIT (from NUMEROCONTRATO)", "CODIGOBANCO = 237", "TABELASPED"},
        {"CODIGOBANCO = 1,"},
        {"insert into TABELASPED (CODIGOTABSPED) values ('5520')"},
        "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1",
        {"1|4410|NULL", "237|5520|5520"}}},
      {"over a row inserted unless it is there",
       "21.3.2",
       {"create table CLI_CLASSIF (CODIGO varchar(50) not null primary key)",
        "insert into CLI_CLASSIF select distinct CLASSIFOPERACAOFIS from OPERACAOFIS where CLASSIFOPERACAOFIS is not "
        "null",
        "alter table OPERACAOFIS add constraint CLI_FKCLASSIF foreign key (CLASSIFOPERACAOFIS) references CLI_CLASSIF "
        "(CODIGO)"},
       {"21.3.3",
        {"CLI_FKCLASSIF", "OPERACAOFIS.CLASSIFOPERACAOFIS = 'ANEXO 502 158' in the row CODIGOOPERACAOFIS = 74683"},
        {},
        {"insert into CLI_CLASSIF values ('ANEXO 502 158')"},
        "select CODIGOOPERACAOFIS, CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 74683",
        {"74683|ANEXO 502 158"}}},
  };
  for (const Key& key : keys) {
    SCOPED_TRACE(key.name);
    startAt(key.from);
    for (const std::string& sql : key.made) execute(sql);
    stopsThenGoesThroughMended(key.edge);
  }
}

// 22.6.1 inserts Amazonas' taxes into group 2.23, each under its code and the first variation free: where the customer
// holds tax 1303 in another group, the release's 1303 goes in under variation 1. A key of the customer's over the
// taxes' texts, to a list of its own, meets that row too, and the stop names it with the others; with the key dropped,
// the release goes through and keeps the customer's tax.
TEST_P(CustomerKeysMet, ARowThatTheReleaseInsertsUnderAnotherCodeThanTheModelsIsMetToo) {
  startAt("22.6.0");
  execute(
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
      "CODIGOMOEDA) values (1303, 0, 1, '2.01', 'ICMS do cliente', 1)");
  execute("create table CLI_TEXTOS (D varchar(255) not null primary key)");
  execute("insert into CLI_TEXTOS (D) select distinct DESCRIMPOSTO from IMPOSTO where DESCRIMPOSTO is not null");
  execute("alter table IMPOSTO add constraint CLI_FKTEXTO foreign key (DESCRIMPOSTO) references CLI_TEXTOS (D)");
  stopsThenGoesThroughMended(
      {"22.6.1",
       {"CLI_FKTEXTO",
        "IMPOSTO.DESCRIMPOSTO = 'ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO' in the row that it writes for "
        "CODIGOIMPOSTO = 1303, VARIACAOIMPOSTO = 0, a code that a row here holds"},
       {},
       {"alter table IMPOSTO drop constraint CLI_FKTEXTO"},
       "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 1303 "
       "order by 2",
       {"1303|0|2.01|ICMS do cliente", "1303|1|2.23|ICMS - INSUMO IND. ESTRANG. C/REDUÇÃO"}});
}

// 22.6.1 inserts Amazonas' taxes, each tolerating a key's refusal, and raises the banks' transfer limits. A key of
// the customer's from the taxes' codes to the banks, which hold a bank for each code that the customer's taxes have but
// none for the new ones, would refuse every tax of the release: the release stops before its first change naming the
// key and the taxes, though it writes the banks too, for it adds none of those codes there. With the key dropped, it
// goes through with its taxes.
TEST_P(CustomerKeysMet, AKeyToATableThatTheReleaseUpdatesIsMetBeforeTheRelease) {
  startAt("22.6.0");
  execute(
      "insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) select distinct CODIGOIMPOSTO, 'Banco do imposto', "
      "'0' from IMPOSTO where CODIGOIMPOSTO not in (select CODIGOBANCO from BANCO)");
  execute("alter table IMPOSTO add constraint CLI_FKIMPOSTO foreign key (CODIGOIMPOSTO) references BANCO");
  execute("update BANCO set VALORTRANSFELETRONICA = 0 where CODIGOBANCO = (select min(CODIGOBANCO) from BANCO)");
  stopsThenGoesThroughMended(
      {"22.6.1",
       {"CLI_FKIMPOSTO", "IMPOSTO.CODIGOIMPOSTO = 1303 in the row CODIGOIMPOSTO = 1303, VARIACAOIMPOSTO = 0"},
       {},
       {"alter table IMPOSTO drop constraint CLI_FKIMPOSTO"},
       "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23' and CODIGOIMPOSTO in (1303, 1499, 9883)",
       {"3"}});
}

// A key of the customer's over a column of its own that a default fills, to a bank that is not there, refuses each
// tax that 22.6.1 inserts, though the release tolerates a key's refusal there: the release stops at the step naming
// the key, its taxes undone, and never ends as if it had written them. With the bank added, it goes through.
TEST_P(CustomerKeysMet, ARefusalOfTheCustomersKeyIsNeverToleratedAtTheStep) {
  startAt("22.6.0");
  execute("alter table IMPOSTO add CLI_BANCO integer");
  execute("alter table IMPOSTO alter column CLI_BANCO set default 999");
  execute("alter table IMPOSTO add constraint CLI_FKBANCO foreign key (CLI_BANCO) references BANCO");
  const std::string taxes = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'";
  const std::string stop = fails("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_THAT(stop, HasSubstr("CLI_FKBANCO")) << ending(stop);
  EXPECT_NE(release(), "22.6.1");
  EXPECT_EQ(query(taxes), "0");
  execute("insert into BANCO (CODIGOBANCO, NOMEBANCO, POSTOBENEFICIARIO) values (999, 'Banco do cliente', '0')");
  const std::string through = succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_EQ(release(), "22.6.1") << ending(through);
  EXPECT_EQ(query(taxes), "144");
}

// The same row under its next variation meets a width of the customer's: where the customer narrowed the taxes' texts
// below the longest of the release's (tax 6406) and holds tax 6406 in another group, the release stops before its first
// change naming that row, not midway at the step; with the column as wide as the application's, it goes through.
TEST_P(CustomerKeysMet, ARowThatTheReleaseInsertsUnderAnotherCodeMeetsTheCustomersWidth) {
  if (GetParam() == TTipoCon::Firebird) GTEST_SKIP() << "Firebird narrows no text column in place";
  startAt("22.6.0");
  execute(
      "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
      "CODIGOMOEDA) values (6406, 0, 1, '2.01', 'Contribuição do cliente', 1)");
  const std::string width = query(
      "select character_maximum_length from information_schema.columns where table_name = 'imposto' and column_name "
      "= 'descrimposto'");
  execute("alter table IMPOSTO alter column DESCRIMPOSTO type varchar(70)");
  stopsThenGoesThroughMended(
      {"22.6.1",
       {"IMPOSTO.DESCRIMPOSTO", "6406"},
       {},
       {Format("alter table IMPOSTO alter column DESCRIMPOSTO type varchar(%s)", width)},
       "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 6406 order by 2",
       {"6406|0|2.01", "6406|1|2.23"}});
}

// 21.3.3 inserts annex 502/158 and then its fiscal operation 74683 under it. A key of the customer's over the same
// columns as the application's, to the annexes, is the application's over again: the release goes through with both
// rows.
TEST_P(CustomerKeysMet, AKeyToRowsThatTheReleaseInsertsFirstLetsItThrough) {
  startAt("21.3.2");
  execute(
      "alter table ANEXORSOPERACAOFIS add constraint CLI_FKANEXO foreign key (TIPOANEXO, CODIGOANEXO) references "
      "ANEXORS (TIPOANEXO, CODIGOANEXO)");
  const std::string output = succeeds("upgrade", "--to 21.3.3 --without-tables");
  EXPECT_EQ(release(), "21.3.3") << ending(output);
  EXPECT_EQ(rows("select TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS from ANEXORSOPERACAOFIS where TIPOANEXO = 502 and "
                 "CODIGOANEXO = 158"),
            std::vector<std::string>{"502|158|74683"});
}

// 23.2.1 inserts each new operation's order in the ECF before the operation's line there. A key of the customer's from
// the orders to the lines would refuse the first order, with no line yet, after the release's first changes: the
// release stops before them naming the key and the orders, and has the key dropped rather than the lines added (the
// release's own lines would then be left out). With the key dropped, it goes through with both. A key the other way,
// from the lines to the orders, meets the orders that the release inserted first, and lets it through.
TEST_P(CustomerKeysMet, AKeyToARowThatTheReleaseInsertsOnlyAfterStopsItBeforeItsFirstChange) {
  atTheOrdersAndLinesOfTheECF();
  onACopy([&] {
    execute(
        "alter table OPERACAOFISORDEM add constraint CLI_FKORDEMECF foreign key (CODIGOOPERACAOFIS, COMPETENCIA, "
        "VERSAOVALIDADOR) references ECFOPERACAOFIS (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR)");
    const std::string stop = stopsBeforeItsFirstChange(
        "23.2.1", {"CLI_FKORDEMECF", "OPERACAOFISORDEM.CODIGOOPERACAOFIS = 170035", "only after them",
                   "alter table OPERACAOFISORDEM drop constraint CLI_FKORDEMECF"});
    EXPECT_THAT(stop, testing::Not(HasSubstr("Add those values"))) << ending(stop);
    execute("alter table OPERACAOFISORDEM drop constraint CLI_FKORDEMECF");
    const std::string through = succeeds("upgrade", "--to 23.2.1 --without-tables");
    EXPECT_EQ(release(), "23.2.1") << ending(through);
    EXPECT_EQ(rows(ordersAndLines).size(), 4U) << ending(through);
  });
  execute(
      "alter table ECFOPERACAOFIS add constraint CLI_FKECFORDEM foreign key (CODIGOOPERACAOFIS, COMPETENCIA, "
      "VERSAOVALIDADOR) references OPERACAOFISORDEM (CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR)");
  const std::string other = succeeds("upgrade", "--to 23.2.1 --without-tables");
  EXPECT_EQ(release(), "23.2.1") << ending(other);
  EXPECT_EQ(rows(ordersAndLines).size(), 4U) << ending(other);
}

// 21.9.1 inserts version 86 of ISS system 7 tolerating the refusal of the application's key to the systems: a
// database without system 7 goes on without the version. A copy of that key of the customer's refuses the same rows
// and no more; the release goes through as without it, version 86 left out and version 87 of its own system 47 in.
TEST_P(CustomerKeysMet, ACopyOfTheApplicationsKeyLeavesOutWhatTheApplicationsKeyDoes) {
  startAt("21.9.0");
  execute("delete from SISTEMAISS where CODIGOSISTEMA = 7");
  execute(
      "alter table VERSAOISS add constraint CLI_FKSISTEMA foreign key (CODIGOSISTEMA) references SISTEMAISS "
      "(CODIGOSISTEMA)");
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.1") << ending(output);
  EXPECT_EQ(rows("select CODIGOVERSAO, CODIGOSISTEMA from VERSAOISS order by 1"), std::vector<std::string>{"87|47"})
      << ending(output);
}

}  // namespace
}  // namespace tests
