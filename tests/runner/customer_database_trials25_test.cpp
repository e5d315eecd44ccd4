// A customer's database met by a reader who did not build what it meets, where a release copies or sets values under
// the customer's own rules: foreign keys of the customer's over several columns, cascading, deferred, to a table in
// a schema of its own, not validated or matching NULLs in full, and columns that the server works out from the row's
// others. Each release goes through with the rows as the customer holds them and the values it writes, or stops
// before its first change naming what stopped it; mended as the stop says, it goes through.

#include <csignal>
#include <regex>
#include <string>
#include <vector>

#include "runner/customers_triggers_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

class CustomerDatabaseTrials25 : public CustomersTriggersFixture {
 protected:
  /// The Bradesco agency's contracts as 21.6.2 leaves them: its payslip contract copied from the agency's.
  static constexpr const char* agencies =
      "select CODIGOBANCO, NUMEROCONTRATO, NUMCONTRHOLERIT from ESTABAGENCIA order by 1";

  /// The customer's list of contracts, CLI_CONTRATOS, which holds the other agency's 4410 alone, and then `key`.
  static std::vector<std::string> withContracts(const std::string& key) {
    return {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
            "insert into CLI_CONTRATOS values ('4410')", key};
  }

  /// `characters` characters written with accents, two bytes each in UTF-8 but for the last.
  static std::string accented(int characters) {
    std::string text;
    for (int i = 1; i < characters; ++i) text += i % 2 == 0 ? "ç" : "ã";
    return text + "z";
  }

  /// The notice that holds `words`, or nothing.
  static std::string noticeWith(const std::string& output, const std::string& words) {
    for (const std::string& line : Split(output, '\n')) {
      if (line.find(words) != std::string::npos) return line;
    }
    return {};
  }

  /// Upgrades to `target`, killed with SIGKILL as the runner shows the first line that begins with `at`, and then
  /// again to the end. What both runs printed, one after the other.
  std::string killedAtThenRunAgain(const std::string& target, const std::string& at) {
    const std::string options = "--to " + target + " --without-tables";
    std::string printed;
    runWatching("upgrade", options, [&](std::string_view line, pid_t runner) {
      printed += line;
      if (line.starts_with(target + ": " + at)) kill(runner, SIGKILL);
    });
    EXPECT_NE(release(), target) << "killed after the release was recorded:\n" << ending(printed);
    return printed + "\n----\n" + succeeds("upgrade", options);
  }

  /// A stored column of the customer's, worked out by the server, over what a release writes.
  struct WorkedOut {
    const char* from;
    const char* to;
    /// TABLE.COLUMN.
    std::string column;
    const char* expression;
    /// The server works it out from each value that the release writes.
    bool workedOut;
  };

  /// On PostgreSQL, for each of `cases` on a database of its own at its release before, where the pay items' history
  /// holds no line of 1900-01-01: the column goes through worked out again from the values written, or the release
  /// stops before its first change naming it.
  void workedOutOrNamed(const std::vector<WorkedOut>& cases) {
    if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
    for (const WorkedOut& each : cases) {
      SCOPED_TRACE(each.column);
      startAt(each.from);
      execute("delete from EVENTOHISTORICO where DATAINICIAL = date '1900-01-01'");
      const std::string table = each.column.substr(0, each.column.find('.'));
      const std::string name = each.column.substr(each.column.find('.') + 1);
      execute(
          Format("alter table %s add %s numeric(18, 4) generated always as (%s) stored", table, name, each.expression));
      if (!each.workedOut) {
        stopsBeforeItsFirstChange(each.to, {name});
        continue;
      }
      const std::string output = succeeds("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(release(), each.to);
      EXPECT_EQ(query(Format("select count(*) from %s where %s is distinct from (%s)", table, name, each.expression)),
                "0")
          << ending(output);
    }
  }

  /// At 21.6.1 with `made`: 21.6.2 stops before its first change naming `named` and the Bradesco agency, not the
  /// other; once `mend` is run, it goes through with the contract copied.
  void contractCopiedStopsThenGoesThrough(const std::vector<std::string>& made, const std::string& named,
                                          const std::string& mend) {
    startAt("21.6.1");
    for (const std::string& sql : made) execute(sql);
    stopsThenGoesThroughMended({"21.6.2",
                                {named, "ESTABAGENCIA.NUMCONTRHOLERIT", "CODIGOBANCO = 237"},
                                {"CODIGOBANCO = 1,"},
                                {mend},
                                agencies,
                                {"1|4410|NULL", "237|5520|5520"}});
  }
};
ON_BOTH_SERVERS(CustomerDatabaseTrials25);

// 21.6.2 copies the Bradesco agency's contract, 5520, into its payslip contract, NULL until then. The customer's
// foreign key over the payslip contract finds no 5520 in the customer's list of contracts, written in other ways
// than one column of a plain key: over the payslip contract with the agency's contract beside it, cascading the
// contracts' changes, added without validating the rows there (PostgreSQL), or matching in full a column of the
// customer's that is left NULL (PostgreSQL). Each stops the release before its first change naming the key and the
// rows; with the contract put in the list, or the key dropped, the release goes through with the contract copied.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderTheCustomersForeignKeyWrittenOtherwiseStopsTheRelease) {
  struct Key {
    const char* name;
    std::vector<std::string> made;
    const char* named;
    const char* mend;
    bool postgresqlOnly = false;
  };
  const std::vector<Key> keys{
      {"over the payslip contract and the agency's",
       {"create table CLI_CONTRATOS (HOLERITE varchar(20) not null, NUMERO varchar(20) not null, primary key "
        "(HOLERITE, NUMERO))",
        "insert into CLI_CONTRATOS values ('4410', '4410')",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, NUMEROCONTRATO) "
        "references CLI_CONTRATOS (HOLERITE, NUMERO)"},
       "CLI_FKCONTRATO",
       "insert into CLI_CONTRATOS values ('5520', '5520')"},
      {"cascading the contracts' changes",
       withContracts("alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) "
                     "references CLI_CONTRATOS (NUMERO) on update cascade on delete set null"),
       "CLI_FKCONTRATO", "insert into CLI_CONTRATOS values ('5520')"},
      {"added without validating the rows there",
       {"create table CLI_CONTRATOS (NUMERO varchar(20) not null primary key)",
        "insert into CLI_CONTRATOS values ('1')",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMEROCONTRATO) references "
        "CLI_CONTRATOS (NUMERO) not valid",
        "alter table ESTABAGENCIA add constraint CLI_FKHOLERITE foreign key (NUMCONTRHOLERIT) references "
        "CLI_CONTRATOS (NUMERO) not valid"},
       "CLI_FKHOLERITE",
       "insert into CLI_CONTRATOS values ('5520')",
       true},
      {"matching in full a column of the customer's left NULL",
       {"create table CLI_CONTRATOS (HOLERITE varchar(20) not null, GRUPO integer not null, primary key "
        "(HOLERITE, GRUPO))",
        "alter table ESTABAGENCIA add CLI_GRUPO integer",
        "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, CLI_GRUPO) "
        "references CLI_CONTRATOS (HOLERITE, GRUPO) match full"},
       "CLI_FKCONTRATO",
       "alter table ESTABAGENCIA drop constraint CLI_FKCONTRATO",
       true},
  };
  for (const Key& key : keys) {
    if (key.postgresqlOnly && onFirebird()) continue;
    SCOPED_TRACE(key.name);
    contractCopiedStopsThenGoesThrough(key.made, key.named, key.mend);
  }
}

// The same, where the customer's key is checked only at the end of a transaction: the try before the release, which
// is undone and never commits, checks it all the same, and the release stops before its first change naming the key
// and the row.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderADeferredKeyStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird checks each key at once";
  contractCopiedStopsThenGoesThrough(
      withContracts("alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references "
                    "CLI_CONTRATOS (NUMERO) deferrable initially deferred"),
      "CLI_FKCONTRATO", "insert into CLI_CONTRATOS values ('5520')");
}

// The same, where the customer's list of contracts is a table in a schema of the customer's own, cli.CONTRATOS: the key
// is tried before the release as one to a table of the application's schema is.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAKeyToATableInASchemaOfTheCustomersStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird database has no schemas of its own";
  contractCopiedStopsThenGoesThrough(
      {"create schema cli", "create table cli.CONTRATOS (NUMERO varchar(20) not null primary key)",
       "insert into cli.CONTRATOS values ('4410')",
       "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references cli.CONTRATOS "
       "(NUMERO)"},
      "CLI_FKCONTRATO", "insert into cli.CONTRATOS values ('5520')");
}

// The same copy, where the customer's key over the payslip contract and a column of the customer's, left NULL in
// every row, is matched simply: the server checks no row with a NULL in the key, and the release goes through with
// the contract copied, without a stop.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAKeyThatANullLeavesUncheckedGoesThrough) {
  startAt("21.6.1");
  execute(
      "create table CLI_CONTRATOS (HOLERITE varchar(20) not null, GRUPO integer not null, primary key (HOLERITE, "
      "GRUPO))");
  execute("alter table ESTABAGENCIA add CLI_GRUPO integer");
  execute(
      "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT, CLI_GRUPO) references "
      "CLI_CONTRATOS (HOLERITE, GRUPO)");
  const std::string output = succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(release(), "21.6.2");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"})) << ending(output);
}

// On PostgreSQL the customer gave the agencies a stored column worked out from the payslip contract, its length:
// 21.6.2 copies the agency's contract into it, and the column is worked out again from the contract copied.
TEST_P(CustomerDatabaseTrials25, AColumnWorkedOutFromThePayslipContractIsWorkedOutAgainFromTheCopy) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
  startAt("21.6.1");
  execute("alter table ESTABAGENCIA add CLI_TAMANHO integer generated always as (char_length(NUMCONTRHOLERIT)) stored");
  const std::string output = succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows("select CODIGOBANCO, NUMCONTRHOLERIT, CLI_TAMANHO from ESTABAGENCIA order by 1"),
            (std::vector<std::string>{"1|NULL|NULL", "237|5520|4"}))
      << ending(output);
}

// The same, where the column divides by the contract's length less 4, which the server cannot work out for 5520: the
// copy is tried before the release, which stops before its first change naming CLI_PARTE alone, not CLI_TAMANHO beside
// it, and the Bradesco agency's row; without the column it goes through.
TEST_P(CustomerDatabaseTrials25, AColumnThatCannotBeWorkedOutFromThePayslipContractCopiedStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird computed column is worked out as it is read, and stores nothing";
  startAt("21.6.1");
  execute("alter table ESTABAGENCIA add CLI_TAMANHO integer generated always as (char_length(NUMCONTRHOLERIT)) stored");
  execute(
      "alter table ESTABAGENCIA add CLI_PARTE integer generated always as (100 / (char_length(NUMCONTRHOLERIT) - 4)) "
      "stored");
  const std::string output = stopsBeforeItsFirstChange("21.6.2", {"CLI_PARTE", "CODIGOBANCO = 237"});
  EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr("CLI_TAMANHO"))) << ending(output);
  execute("alter table ESTABAGENCIA drop column CLI_PARTE");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"}));
}

// 21.10.0 writes the pay items' history again, one line per item, and tells the lines that it does not keep: their
// count, the first ten by key, each value that goes kept whole in DBMIG_TEXTOCLIENTE and given in the notice by its
// beginning where long. The customer's item holds 25 lines of earlier years: one whose description takes the column's
// whole width in accented letters, one whose launch moment has four places of a second, and others without a
// description. The run is killed as the history is written again and run again, or goes through at once: either way
// the history is one line for the item, the notice counts every line and names no more than ten, and each value is
// kept once, whole.
TEST_P(CustomerDatabaseTrials25, TheHistoryLinesThat21100DoesNotKeepAreToldWithEachValueWhole) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed and run again" : "at once");
    startAt("21.9.1");
    const std::string item = query("select min(CODIGOEVENTO) from EVENTO");
    const std::string whole = accented(typeOf("EVENTOHISTORICO", "DESCREVENTO").size);
    const std::string moment = "2015-03-02 10:15:30.1234";
    for (int year = 1991; year <= 2015; ++year) {
      const std::string description = year == 1991    ? "'" + whole + "'"
                                      : year % 2 == 0 ? std::string("null")
                                                      : Format("'Descrição de %d'", year);
      execute(Format(
          "insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, TETOREMUN%s) values (%s, "
          "date '%d-01-01', 1, %s, '0'%s)",
          year == 2015 ? ", DATAHORALCTO" : "", item, year, description,
          year == 2015 ? ", timestamp '" + moment + "'" : ""));
    }
    const int lines = std::stoi(query("select count(*) from EVENTOHISTORICO"));
    const int equal =
        std::stoi(query("select count(*) from EVENTOHISTORICO H join EVENTO E on E.CODIGOEVENTO = H.CODIGOEVENTO where "
                        "H.DATAINICIAL = date '1900-01-01' and H.SEQUENCIA = 1"));
    const std::string output = killed ? killedAtThenRunAgain("21.10.0",
                                                             "Criando novos registros na tabela "
                                                             "EVENTOHISTORICO")
                                      : succeeds("upgrade", "--to 21.10.0 --without-tables");
    ASSERT_EQ(release(), "21.10.0") << ending(output);
    EXPECT_EQ(query(Format("select count(*) from EVENTOHISTORICO where CODIGOEVENTO = %s", item)), "1");
    const std::string notice = noticeWith(output, "linha(s) do histórico dos eventos foram descartadas");
    ASSERT_FALSE(notice.empty()) << ending(output);
    // Each line of the item's but one, the release's own, is counted; lines of other items equal to them are not.
    const std::size_t at = notice.find("as ") + 3;
    const int told = std::stoi(notice.substr(at));
    EXPECT_GE(told, 25) << notice;
    EXPECT_LE(told, lines - equal + 1) << notice;
    int named = 0;
    for (auto found = notice.find("(" + item + ", "); found != std::string::npos;
         found = notice.find("(" + item + ", ", found + 1))
      ++named;
    EXPECT_GE(named, 1) << notice;
    EXPECT_LE(named, 10) << notice;
    EXPECT_EQ(notice.find(whole), std::string::npos) << "a long value is given by its beginning: " << notice;
    const auto kept = [&](const std::string& column, const std::string& key) {
      return rows(
          Format("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'EVENTOHISTORICO' and COLUNA = '%s' "
                 "and CHAVE = '%s, %s'",
                 column, item, key));
    };
    EXPECT_EQ(kept("DESCREVENTO", "1991-01-01, 1"), std::vector<std::string>{whole}) << ending(output);
    EXPECT_EQ(kept("DESCREVENTO", "2013-01-01, 1"), std::vector<std::string>{"Descrição de 2013"});
    EXPECT_EQ(kept("DESCREVENTO", "2014-01-01, 1"), std::vector<std::string>{});
    EXPECT_EQ(kept("DATAHORALCTO", "2015-01-01, 1"), std::vector<std::string>{moment}) << ending(output);
  }
}

// 22.2.1 gives this month's version of each pay item of the income-tax group the item's values and incidence 9, and
// tells the versions that held others: their count, the first ten by key, each value kept whole. Fifteen items of
// the customer's each hold a version of this month of their own description: one of the column's whole width in
// accented letters, one without a description. Killed at the step and run again, or at once, each version holds its
// item's values, the notice counts the fifteen and names ten at most, and each value is kept once, whole.
TEST_P(CustomerDatabaseTrials25, TheVersionsThat2221WritesOverAreToldWithEachValueWhole) {
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "killed and run again" : "at once");
    startAt("22.2.0");
    execute("update OPCAOSISTEMA set VERSAOLEIAUTEESOCIAL = null");
    const std::string whole = accented(typeOf("EVENTOHISTORICO", "DESCREVENTO").size);
    for (int item = 9001; item <= 9015; ++item) {
      execute(Format(
          "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, "
          "CODIGOEVENTOESOCIAL, DATAINICIAL, TETOREMUN) values (%d, 'Salário %d', '03.01.01', 11, 12, 1000, %s, '0')",
          item, item, thisMonth()));
      const std::string description = item == 9001   ? "'" + whole + "'"
                                      : item == 9002 ? std::string("null")
                                                     : Format("'Salário do mês %d'", item);
      execute(
          Format("insert into EVENTOHISTORICO (CODIGOEVENTO, DATAINICIAL, SEQUENCIA, DESCREVENTO, INCIDESOCIALIRRF, "
                 "INCIDESOCIALCP, CODIGOEVENTOESOCIAL, TIPOALTERACAOESOCIAL, EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL, "
                 "TETOREMUN) values (%d, %s, 1, %s, 11, 12, 1000, 2, '3', '7', '0')",
                 item, thisMonth(), description));
    }
    const std::string day = query(
        "select cast(min(DATAINICIAL) as varchar(10)) from EVENTOHISTORICO where "
        "CODIGOEVENTO = 9001");
    const std::string output =
        killed ? killedAtThenRunAgain("22.2.1", "Atualizando tabela Evento... (Migração Leiaute Simplificado")
               : succeeds("upgrade", "--to 22.2.1 --without-tables");
    ASSERT_EQ(release(), "22.2.1") << ending(output);
    EXPECT_EQ(query("select count(*) from EVENTOHISTORICO H join EVENTO E on E.CODIGOEVENTO = H.CODIGOEVENTO where "
                    "H.CODIGOEVENTO between 9001 and 9015 and H.DESCREVENTO = E.DESCREVENTO and "
                    "H.INCIDESOCIALIRRF = 9"),
              "15")
        << ending(output);
    const std::string notice = noticeWith(output, "tomaram os valores do seu evento");
    ASSERT_FALSE(notice.empty()) << ending(output);
    EXPECT_THAT(notice, HasSubstr("EVENTOHISTORICO: 15 versão(ões)")) << notice;
    int named = 0;
    for (int item = 9001; item <= 9015; ++item) named += notice.find(Format("(%d, ", item)) != std::string::npos;
    EXPECT_GE(named, 1) << notice;
    EXPECT_LE(named, 10) << notice;
    EXPECT_EQ(notice.find(whole), std::string::npos) << "a long value is given by its beginning: " << notice;
    const auto kept = [&](int item) {
      return rows(
          Format("select TEXTO from DBMIG_TEXTOCLIENTE where TABELA = 'EVENTOHISTORICO' and COLUNA = "
                 "'DESCREVENTO' and CHAVE = '%d, %s, 1'",
                 item, day));
    };
    EXPECT_EQ(kept(9001), std::vector<std::string>{whole}) << ending(output);
    EXPECT_EQ(kept(9002), std::vector<std::string>{});
    EXPECT_EQ(kept(9015), std::vector<std::string>{"Salário do mês 9015"});
  }
}

// 21.5.1 makes every active job service use the old XML, and 21.6.0 the new: each service whose mode goes is told
// with the value it had. The customer's services are active with each value that the column may meet: a letter of
// another tool's, the old mode, the new, and a blank; an inactive one keeps its mode. What each release tells of a
// service is what it held then, and the inactive one is named by neither.
TEST_P(CustomerDatabaseTrials25, TheJobServicesWhoseXmlModeGoesAreToldWithWhatEachHad) {
  startAt("21.5.0");
  // The sample's service, copied under other codes.
  std::vector<std::string> columns;
  std::vector<std::string> copied;
  for (const auto& column : host::Catalog(*session()).columns("JOBCONFIGSERVICO")) {
    columns.push_back(column.name);
    copied.push_back(SameText(column.name, "CODIGOJOBCONFIGSERVICO") ? "%d" : column.name);
  }
  for (int code = 901; code <= 905; ++code) {
    execute(Format(Format("insert into JOBCONFIGSERVICO (%s) select %s from JOBCONFIGSERVICO where "
                          "CODIGOJOBCONFIGSERVICO = (select min(CODIGOJOBCONFIGSERVICO) from JOBCONFIGSERVICO)",
                          Join(columns, ", "), Join(copied, ", ")),
                   code));
  }
  const std::vector<std::string> services = rows("select CODIGOJOBCONFIGSERVICO from JOBCONFIGSERVICO order by 1");
  ASSERT_GE(services.size(), 5U);
  const char* modes[] = {"'S'", "'1'", "'0'", "' '"};
  for (std::size_t i = 0; i < services.size(); ++i) {
    execute(Format("update JOBCONFIGSERVICO set ATIVO = '%s', EHXMLANTIGO = %s where CODIGOJOBCONFIGSERVICO = %s",
                   i + 1 == services.size() ? "0" : "1", modes[i % 4], services[i]));
  }
  const std::string& inactive = services.back();
  const std::vector<std::string> before =
      rows(Format("select EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO = %s", inactive));
  const std::string output = succeeds("upgrade", "--to 21.6.0 --without-tables");
  EXPECT_EQ(rows(Format("select EHXMLANTIGO from JOBCONFIGSERVICO where CODIGOJOBCONFIGSERVICO = %s", inactive)),
            before);
  const std::string first = noticeWith(output, "21.5.1: JOBCONFIGSERVICO:");
  const std::string second = noticeWith(output, "21.6.0: JOBCONFIGSERVICO:");
  const auto told = [](const std::string& notice, const std::string& service, const std::string& had) {
    return notice.find(service + " (era " + had + ")") != std::string::npos;
  };
  for (std::size_t i = 0; i + 1 < services.size() && i < 10; ++i) {
    SCOPED_TRACE(services[i]);
    const std::string mode = modes[i % 4];
    const std::string had = "\"" + mode.substr(1, mode.size() - 2) + "\"";
    EXPECT_EQ(told(first, services[i], had), mode != "'1'") << first << "\n" << ending(output);
    EXPECT_TRUE(told(second, services[i], "\"1\"")) << second << "\n" << ending(output);
  }
  EXPECT_EQ(first.find(inactive + " (era"), std::string::npos) << first;
  EXPECT_EQ(second.find(inactive + " (era"), std::string::npos) << second;
}

// 23.3.0 moves the EFD-Reinf's events after each new one, giving each event its order in every bookkeeping. The
// customer's rows of R-5001 and R-9000 under other bookkeepings, one without an order and one with its own, take the
// order of the EFD-Reinf's, after the new events, and are told with the order each had.
TEST_P(CustomerDatabaseTrials25, TheOrdersOfTheCustomersEventsThat2330MovesAreToldWithWhatEachHad) {
  startAt("23.2.1");
  execute(
      "insert into ESOCIALPRECED (ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS) values (1, 'R-5001', null, "
      "1)");
  execute(
      "insert into ESOCIALPRECED (ESCRITURACAO, EVENTO, ORDEM, UTILIZANOVAESTRUTURADADOS) values (3, 'R-9000', 77, 1)");
  const std::string output = succeeds("upgrade", "--to 23.3.0 --without-tables");
  const std::string reinf = "select ORDEM from ESOCIALPRECED where ESCRITURACAO = 2 and EVENTO = '%s'";
  // The EFD-Reinf holds no R-5001 of its own here: the customer's takes the order after the last new event.
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 1 and EVENTO = 'R-5001'"),
            std::to_string(std::stoi(query(Format(reinf, "R-4099"))) + 1));
  EXPECT_EQ(query("select ORDEM from ESOCIALPRECED where ESCRITURACAO = 3 and EVENTO = 'R-9000'"),
            query(Format(reinf, "R-9000")));
  EXPECT_THAT(output, HasSubstr("(1, R-5001) era nenhuma, passou a")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(3, R-9000) era 77, passou a")) << ending(output);
}

// On PostgreSQL 21.7.1's updates of ESOCIALEVENTO set off the customer's trigger function, whose plain texts its own
// setting reads with backslash escapes, written in each of the ways that the server takes: `to` and a word other
// than off, a number, given after the function by `alter function`, or taken from the session that made it. Read
// so, a count in ESOCIALCFG stands outside its texts: the release stops before its first change naming the function.
// A function whose own setting reads texts as standard, in a database whose sessions read them with escapes, runs as
// standard: a backslash that ends its text as it runs writes the customer's log alone, and the release goes through.
TEST_P(CustomerDatabaseTrials25, ARoutinesOwnSettingWrittenInEachWayIsTheReadingOfItsCode) {
  if (onFirebird()) GTEST_SKIP() << "the setting is PostgreSQL's";
  at("21.7.0");
  const std::string counted =
      "perform 'a\\'; perform '; update ESOCIALCFG set FASEAMENTO = coalesce(FASEAMENTO, 0) + 1; perform ''";
  const auto function = [&](const std::string& setting, const std::string& body) {
    return std::vector<std::string>{
        "create table CLI_LOG (LINHA varchar(60))",
        Format("create function cli_conta() returns trigger language plpgsql %s as $$ begin %s; return null; end $$",
               setting, body),
        "create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()"};
  };
  // Made where texts are read with escapes, as the server checks the function's code as it is made.
  const auto madeWithEscapes = [&](const std::string& then) {
    std::vector<std::string> made = function("", counted);
    made[1] = Format("do $d$ begin set local standard_conforming_strings = off; execute $f$%s$f$; %s; end $d$", made[1],
                     then);
    return made;
  };
  const std::vector<std::string> altered =
      madeWithEscapes("alter function cli_conta() set standard_conforming_strings = 'no'");
  const std::vector<std::string> fromCurrent =
      madeWithEscapes("alter function cli_conta() set standard_conforming_strings from current");
  eachAsWithoutOrStopped(
      {"21.7.0", "21.7.1", [this] { return withoutTheCustomersTables(); }},
      {
          {"to false", false, "cli_conta", function("set standard_conforming_strings to false", counted)},
          {"a number", false, "cli_conta", function("set standard_conforming_strings = 0", counted)},
          {"given after by alter function", false, "cli_conta", altered},
          {"taken from the session that made it", false, "cli_conta", fromCurrent},
          {.name = "its own reading standard in a database that reads with escapes",
           .goesThrough = true,
           .statements = function("set standard_conforming_strings = on",
                                  "insert into CLI_LOG values ('a\\'); insert into CLI_LOG values ('b')"),
           .settings = {"alter database \"%s\" set standard_conforming_strings = off"}},
      });
}

// On PostgreSQL the customer's trigger function of no setting of its own holds texts written for backslash escapes,
// and the role that upgrades reads texts so in this database alone (`alter role ... in database`). 21.7.1 stops
// before its first change naming the function and where the reading is given; given the reading of its own, the
// function lets it through with its text as the customer's sessions read it.
TEST_P(CustomerDatabaseTrials25, TheSettingOfARoleInTheDatabaseIsNamedWhereItIsGiven) {
  if (onFirebird()) GTEST_SKIP() << "the setting is PostgreSQL's";
  at("21.7.0");
  const std::string user = database->params().user;
  const std::string name = database->params().database;
  execute("create table CLI_LOG (LINHA varchar(60))");
  execute(
      "do $d$ begin set local standard_conforming_strings = off; execute $f$create function cli_conta() returns "
      "trigger language plpgsql as $$ begin insert into CLI_LOG values ('evento \\'alterado\\''); return null; "
      "end $$$f$; end $d$");
  execute("create trigger cli_conta after update on ESOCIALEVENTO for each row execute function cli_conta()");
  asSuperuser(Format("alter role %s in database \"%s\" set standard_conforming_strings = off", user, name), "postgres");
  stopsBeforeItsFirstChange("21.7.1", {"cli_conta()", Format("set for the role %s in the database %s", user, name),
                                       "alter function cli_conta() set standard_conforming_strings = off"});
  execute("alter function cli_conta() set standard_conforming_strings = off");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(query("select min(LINHA) || '/' || max(LINHA) from CLI_LOG"), "evento 'alterado'/evento 'alterado'");
}

// 21.9.1 makes the day of each eSocial import's stage a moment. The customer had made it a text, and stage 901 holds
// a moment written in the ways that a text holds one: without seconds, two blanks or a tab between the day and the
// time, the hour 24:00:00 that ends the day, six places of a second, or the year 0. The release carries the stage at
// that moment (24:00:00 as the next day's midnight), tells the row where the moment loses places that the column
// does not keep, or stops before its first change naming the column, with the text as it was; it never fails midway
// nor gives another moment untold.
TEST_P(CustomerDatabaseTrials25, AStagesMomentWrittenAsATextIsCarriedAsItsMomentOrNamed) {
  startAt("21.9.0");
  execute(
      "insert into IMPDADOSESOCIALETAPA (CODIGOEMPRESA, SEQ, CODIGOETAPA, NOMEETAPA, STATUSIMPDADOSESOCIAL, "
      "DATAHORA) values (1, 901, 1, 'Importação S-2200', 2, '2021-09-10')");
  if (onFirebird()) {
    execute("alter table IMPDADOSESOCIALETAPA add CLI_TEXTO varchar(30)");
    execute("update IMPDADOSESOCIALETAPA set CLI_TEXTO = cast(cast(DATAHORA as date) as varchar(30))");
    execute("alter table IMPDADOSESOCIALETAPA drop DATAHORA");
    execute("alter table IMPDADOSESOCIALETAPA alter CLI_TEXTO to DATAHORA");
  } else {
    execute("alter table IMPDADOSESOCIALETAPA alter column DATAHORA type varchar(30)");
  }
  const std::string tab = onFirebird() ? "ascii_char(9)" : "chr(9)";
  struct Moment {
    const char* name;
    std::string written;
    /// As the moment is carried, without the places of a second that are nothing.
    const char* carried;
  };
  const std::vector<Moment> moments{
      {"without seconds", "'2021-09-10 10:15'", "2021-09-10 10:15:00"},
      {"two blanks between", "'2021-09-10  10:15:30'", "2021-09-10 10:15:30"},
      {"a tab between", "'2021-09-10' || " + tab + " || '10:15:30'", "2021-09-10 10:15:30"},
      {"the hour that ends the day", "'2021-09-10 24:00:00'", "2021-09-11 00:00:00"},
      {"six places of a second", "'2021-09-10 10:15:30.123456'", "2021-09-10 10:15:30.123456"},
      {"the year 0", "'0000-09-10 10:15:30'", ""},
  };
  const std::string read = "select cast(DATAHORA as varchar(30)) from IMPDADOSESOCIALETAPA where SEQ = 901";
  for (const Moment& moment : moments) {
    SCOPED_TRACE(moment.name);
    onACopy([&] {
      execute("update IMPDADOSESOCIALETAPA set DATAHORA = " + moment.written + " where SEQ = 901");
      const std::string text = query(read);
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
      if (exitCode != 0) {
        EXPECT_THAT(output, HasSubstr("release 21.9.1 stopped before its first change")) << ending(output);
        EXPECT_THAT(output, HasSubstr("IMPDADOSESOCIALETAPA.DATAHORA")) << ending(output);
        EXPECT_EQ(release(), "21.9.0");
        EXPECT_EQ(query(read), text);
        return;
      }
      std::string carried = query(read);
      if (carried.find('.') != std::string::npos) {
        while (carried.ends_with('0')) carried.pop_back();
        if (carried.ends_with('.')) carried.pop_back();
      }
      if (carried == moment.carried) return;
      // Carried otherwise: only a moment cut to the places that the column keeps, and told.
      EXPECT_TRUE(std::string(moment.carried).starts_with(carried) && carried.size() > 19) << carried << ending(output);
      EXPECT_THAT(noticeWith(output, "IMPDADOSESOCIALETAPA.DATAHORA"), HasSubstr(text)) << carried << ending(output);
    });
  }
}

// On Firebird the customer made an expense's day a text in place, read by three views one over another and by a
// computed column of a table of the customer's own that reads it through a select. 22.6.0 stops before its first
// change with the statements that make the column a day again: once what the stop names is taken away, the last made
// first, they run as printed, the readers are made again after, and the release goes through with the expense's day.
TEST_P(CustomerDatabaseTrials25, AnExpensesDayReadByViewsOverViewsAndAnotherTablesColumnIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  madeADayAgainAsTheStopSays(
      {expensesView(),
       {"CLI_DESPESAS_ANTIGAS",
        "create view CLI_DESPESAS_ANTIGAS as select SEQ, DATA from CLI_DESPESAS where DATA < '2021'",
        "drop view CLI_DESPESAS_ANTIGAS"},
       {"CLI_DESPESAS_MUITO_ANTIGAS",
        "create view CLI_DESPESAS_MUITO_ANTIGAS as select SEQ, DATA from CLI_DESPESAS_ANTIGAS where DATA < '2010'",
        "drop view CLI_DESPESAS_MUITO_ANTIGAS"},
       {"CLI_RESUMO", "create table CLI_RESUMO (N integer)", "drop table CLI_RESUMO"},
       {"CLI_ULTIMA",
        "alter table CLI_RESUMO add CLI_ULTIMA computed by ((select max(DATA) from FUNCPLANOSAUDEDESPESA))",
        "alter table CLI_RESUMO drop CLI_ULTIMA"}});
}

// The same, where a procedure of the customer's reads the view over the day: Firebird drops no view that a procedure
// reads, and the stop names the procedure among what to take away first, before the view.
// (It once named the view alone: Firebird refused its drop, "cannot delete COLUMN CLI_DESPESAS.DATA, there are 1
// dependencies", and the stop's statements could not be run as printed.)
TEST_P(CustomerDatabaseTrials25, AnExpensesDayReadByAProcedureOverAViewIsMadeADayAgainAsTheStopSays) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's stop asks for the day back in words of its own";
  madeADayAgainAsTheStopSays(
      {expensesView(),
       {"CLI_PRIMEIRA_DESPESA",
        "create procedure CLI_PRIMEIRA_DESPESA returns (DIA varchar(10)) as begin select min(DATA) from CLI_DESPESAS "
        "into DIA; suspend; end",
        "drop procedure CLI_PRIMEIRA_DESPESA"}});
}
// 22.6.0 reads each expense's day. The customer made the day a text written day first, as its own tools show a day:
// on PostgreSQL by `alter ... type ... using to_char`, on Firebird by writing each text again, with the day and the
// month apart by a slash, a dot or a dash. Expense 1, on 2020-03-01, reads as the 3rd of January month first. The
// release stops before its first change naming the column, or goes through with each expense on its own day; it never
// gives another day untold.
TEST_P(CustomerDatabaseTrials25, AnExpensesDayWrittenDayFirstIsNamedOrKeptItsDay) {
  startAt("22.5.1");
  execute("update FUNCPLANOSAUDEDESPESA set DATA = date '2020-03-01' where SEQ = 1");
  const std::string days = "select cast(DATA as varchar(10)) from FUNCPLANOSAUDEDESPESA order by 1";
  const std::vector<std::string> before = rows(days);
  for (const char* between : {"/", ".", "-"}) {
    SCOPED_TRACE(between);
    onACopy([&] {
      if (onFirebird()) {
        execute("alter table FUNCPLANOSAUDEDESPESA alter DATA type varchar(10)");
        execute(
            Format("update FUNCPLANOSAUDEDESPESA set DATA = substring(DATA from 9 for 2) || '%s' || "
                   "substring(DATA from 6 for 2) || '%s' || substring(DATA from 1 for 4)",
                   between, between));
      } else {
        execute(
            Format("alter table FUNCPLANOSAUDEDESPESA alter column DATA type varchar(10) using to_char(DATA, "
                   "'DD%sMM%sYYYY')",
                   between, between));
      }
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 22.6.0 --without-tables"));
      if (exitCode != 0) {
        EXPECT_THAT(output, HasSubstr("release 22.6.0 stopped before its first change")) << ending(output);
        EXPECT_THAT(output, HasSubstr("FUNCPLANOSAUDEDESPESA.DATA")) << ending(output);
        EXPECT_EQ(release(), "22.5.1");
        return;
      }
      EXPECT_EQ(rows(days), before) << ending(output);
    });
  }
}

// Elsewhere in the chain a release sets a value written out into a column under a foreign key of the customer's to a
// list of its own that lacks it: 21.7.1 ends eSocial event S-1801 on 2021-06-30, under a key of the events' ends to
// the customer's list of closing days. It stops before its first change naming the key; with the day put in the
// list, it goes through with the end written.
TEST_P(CustomerDatabaseTrials25, AnEndSetUnderTheCustomersForeignKeyToItsClosingDaysStopsTheRelease) {
  startAt("21.7.0");
  execute("create table CLI_FINS (DIA date not null primary key)");
  execute("insert into CLI_FINS select distinct DATAFINAL from ESOCIALEVENTO where DATAFINAL is not null");
  execute("alter table ESOCIALEVENTO add constraint CLI_FKFIM foreign key (DATAFINAL) references CLI_FINS (DIA)");
  stopsBeforeItsFirstChange("21.7.1", {"CLI_FKFIM", "ESOCIALEVENTO.DATAFINAL"});
  execute("insert into CLI_FINS values (date '2021-06-30')");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(query("select cast(DATAFINAL as varchar(10)) from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 1801"),
            "2021-06-30");
}
// On PostgreSQL the customer gave the eSocial events stored columns worked out from their end, which 21.7.1 sets for
// S-1801 at its step, and the pay items' history, which 21.10.0 writes again, one worked out from the description. One
// that the server works out from the values written goes through worked out again; one that it cannot (a division by
// nothing at the value written) stops the release before its first change naming the column.
TEST_P(CustomerDatabaseTrials25, AColumnWorkedOutFromWhatAReleaseWritesAtItsStepIsWorkedOutAgainOrNamed) {
  workedOutOrNamed({
      {"21.7.0", "21.7.1", "ESOCIALEVENTO.CLI_ANO", "extract(year from DATAFINAL)", true},
      {"21.7.0", "21.7.1", "ESOCIALEVENTO.CLI_PARTE", "100 / (DATAFINAL - date '2021-06-30')", false},
      {"21.9.1", "21.10.0", "EVENTOHISTORICO.CLI_TAMANHO", "char_length(DESCREVENTO)", true},
  });
}

// The same, where the history's column divides by the days since 1900-01-01, the start of each line that 21.10.0
// writes again (the customer's history holds none of that day): the release stops before its first change naming
// CLI_PARTE and the lines. (It once failed midway at "Criando novos registros na tabela EVENTOHISTORICO...", with the
// server's "division by zero", after the release's first changes.)
TEST_P(CustomerDatabaseTrials25, AColumnWorkedOutFromTheHistoryThat21100WritesAgainIsNamedBeforeTheRelease) {
  workedOutOrNamed(
      {{"21.9.1", "21.10.0", "EVENTOHISTORICO.CLI_PARTE", "100 / (DATAINICIAL - date '1900-01-01')", false}});
}

// 21.6.2 copies the Bradesco agency's contract, 5520, into its payslip contract, which the customer holds unique
// across the agencies; the other agency already has 5520 for its payslips. The customer's unique key, checked at once
// or at the end of a transaction (PostgreSQL), would refuse the copy: the release stops before its first change
// naming the key, or goes through telling the rows; it never fails midway.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderTheCustomersUniqueKeyIsNamedBeforeTheRelease) {
  for (const bool deferred : {false, true}) {
    if (deferred && onFirebird()) continue;
    SCOPED_TRACE(deferred ? "deferred" : "at once");
    startAt("21.6.1");
    execute("update ESTABAGENCIA set NUMCONTRHOLERIT = '5520' where CODIGOBANCO = 1");
    execute(Format("alter table ESTABAGENCIA add constraint CLI_UNHOLERITE unique (NUMCONTRHOLERIT)%s",
                   deferred ? " deferrable initially deferred" : ""));
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.6.2 --without-tables"));
    if (exitCode == 0) {
      EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNHOLERITE")) << ending(output);
      continue;
    }
    EXPECT_THAT(output, HasSubstr("release 21.6.2 stopped before its first change")) << ending(output);
    EXPECT_THAT(UpperCase(output), HasSubstr("CLI_UNHOLERITE")) << ending(output);
    EXPECT_EQ(release(), "21.6.1");
  }
}

// On PostgreSQL the customer made an expense's day a text, read by a view under another view. 22.6.0 stops before its
// first change with the statement that makes the column a day again: once the views that the stop names are taken
// away, the last made first, it runs as printed, the views are made again after, and the release goes through with
// the expense's day.
TEST_P(CustomerDatabaseTrials25, AnExpensesDayReadByAViewUnderAViewIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "the Firebird stop's statements are tried above";
  madeADayAgainAsTheStopSays(
      {expensesView(),
       {"CLI_DESPESAS_ANTIGAS",
        "create view CLI_DESPESAS_ANTIGAS as select SEQ, DATA from CLI_DESPESAS where DATA < '2021-01-01'",
        "drop view CLI_DESPESAS_ANTIGAS"}});
}

// The same, where a row policy of the table reads the day: PostgreSQL retypes no column that a policy reads, and the
// stop names the policy, with the statement that takes it away, among what to take away first and make again after.
// (It once named none, and its statement that makes the column a day was refused as printed: "cannot alter type of a
// column used in a policy definition".)
TEST_P(CustomerDatabaseTrials25, AnExpensesDayReadByAPolicyIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "row policies are PostgreSQL's";
  madeADayAgainAsTheStopSays(
      {{"cli_recentes",
        "create policy cli_recentes on FUNCPLANOSAUDEDESPESA using (DATA is null or DATA >= '2000-01-01')",
        "drop policy cli_recentes on FUNCPLANOSAUDEDESPESA"}});
}

// The same, where a trigger's condition reads the day: PostgreSQL retypes no column that a trigger's condition reads,
// and the stop names the trigger, with the statement that takes it away, among what to take away first and make
// again after. (It once named none, and its statement that makes the column a day was refused as printed: "cannot
// alter type of a column used in a trigger definition".)
TEST_P(CustomerDatabaseTrials25, AnExpensesDayReadByATriggersConditionIsMadeADayAgainAsThePostgreSQLStopSays) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird trigger has no condition apart from its code";
  madeADayAgainAsTheStopSays(
      {{"cli_nada", "create function cli_nada() returns trigger language plpgsql as $$ begin return new; end $$",
        "drop function cli_nada()"},
       {"cli_despesa_antiga",
        "create trigger cli_despesa_antiga before update on FUNCPLANOSAUDEDESPESA for each row when (new.DATA < "
        "'2010-01-01') execute function cli_nada()",
        "drop trigger cli_despesa_antiga on FUNCPLANOSAUDEDESPESA"}});
}
// The same, where the customer's list of contracts and its column are named with blanks, accents and small letters,
// as the customer's tools quote them.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAKeyToAQuotedTableStopsTheRelease) {
  contractCopiedStopsThenGoesThrough(
      {"create table \"Contratos do Escritório\" (\"Número\" varchar(20) not null primary key)",
       "insert into \"Contratos do Escritório\" values ('4410')",
       "alter table ESTABAGENCIA add constraint CLI_FKCONTRATO foreign key (NUMCONTRHOLERIT) references \"Contratos do "
       "Escritório\" (\"Número\")"},
      "CLI_FKCONTRATO", "insert into \"Contratos do Escritório\" values ('5520')");
}

// The same, where the customer's key itself is so named: the stop names the key as the catalogue holds it, quoted in
// the statement that drops it. (On PostgreSQL 21.6.2 once failed midway at its update of NUMCONTRHOLERIT with the
// server's "violates foreign key constraint "Chave do contrato"".)
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderAQuotedKeyStopsTheRelease) {
  contractCopiedStopsThenGoesThrough(
      withContracts("alter table ESTABAGENCIA add constraint \"Chave do contrato\" foreign key (NUMCONTRHOLERIT) "
                    "references CLI_CONTRATOS (NUMERO)"),
      "Chave do contrato", "insert into CLI_CONTRATOS values ('5520')");
}
// 22.4.1 takes calculation type 5 back from the pay items of structure 01.01.16 that 22.4.0 gave it beside type 7. The
// customer's table of calculations refers by a foreign key to one of those links, 9101's; 9102's is referred to by
// nothing. The release stops before its first change naming the key and the statement that drops it; dropped so, it
// goes through, each link of type 5 taken back and told, the customer's row as it was.
TEST_P(CustomerDatabaseTrials25, ALinkThat2241TakesBackUnderTheCustomersKeyStopsTheReleaseFirst) {
  startAt("22.4.0");
  for (const int item : {9101, 9102}) {
    execute(Format(
        "insert into EVENTO (CODIGOEVENTO, DESCREVENTO, CODIGOESTRUT, INCIDESOCIALIRRF, INCIDESOCIALCP, TETOREMUN) "
        "values (%d, 'Adiantamento %d', '01.01.16', 11, 12, '0')",
        item, item));
    for (const int type : {5, 7})
      execute(Format("insert into EVENTOTIPOCALC (CODIGOEVENTO, CODIGOTIPOCALC) values (%d, %d)", item, type));
  }
  execute(
      "create table CLI_CALCULOS (N integer not null primary key, CODIGOEVENTO integer, CODIGOTIPOCALC integer, "
      "constraint CLI_FKCALCULO foreign key (CODIGOEVENTO, CODIGOTIPOCALC) references EVENTOTIPOCALC (CODIGOEVENTO, "
      "CODIGOTIPOCALC))");
  execute("insert into CLI_CALCULOS values (1, 9101, 5)");
  const std::string links =
      "select CODIGOEVENTO, CODIGOTIPOCALC from EVENTOTIPOCALC where CODIGOEVENTO in (9101, 9102) order by 1, 2";
  stopsBeforeItsFirstChange("22.4.1", {"CLI_FKCALCULO", "alter table CLI_CALCULOS drop constraint CLI_FKCALCULO"});
  EXPECT_EQ(rows(links), (std::vector<std::string>{"9101|5", "9101|7", "9102|5", "9102|7"}));
  execute("alter table CLI_CALCULOS drop constraint CLI_FKCALCULO");
  const std::string output = succeeds("upgrade", "--to 22.4.1 --without-tables");
  EXPECT_EQ(rows(links), (std::vector<std::string>{"9101|7", "9102|7"})) << ending(output);
  const std::string told = noticeWith(output, "o tipo de cálculo 5 foi retirado");
  EXPECT_THAT(told, HasSubstr("9101")) << ending(output);
  EXPECT_THAT(told, HasSubstr("9102")) << ending(output);
  EXPECT_EQ(rows("select N, CODIGOEVENTO, CODIGOTIPOCALC from CLI_CALCULOS"), std::vector<std::string>{"1|9101|5"});
}
// On PostgreSQL the customer's domain over the payslip contract holds a check named with blanks and capitals, which
// refuses the Bradesco agency's contract that 21.6.2 copies there: the stop's statement that drops the check runs as
// printed, and the release then goes through with the contract copied.
TEST_P(CustomerDatabaseTrials25, AContractCopiedUnderADomainsQuotedCheckStopsTheReleaseAndItsStatementRuns) {
  if (onFirebird()) GTEST_SKIP() << "a Firebird domain's check has no name of its own";
  startAt("21.6.1");
  execute("create domain CLI_CONTRATO as varchar(20) constraint \"Contrato Bradesco\" check (value <> '5520')");
  execute(retyped("ESTABAGENCIA", "NUMCONTRHOLERIT", "CLI_CONTRATO"));
  const std::string stop = stopsBeforeItsFirstChange("21.6.2", {"Contrato Bradesco", "CODIGOBANCO = 237"});
  const std::smatch found = [&] {
    std::smatch match;
    std::regex_search(stop, match, std::regex("alter domain [^;()]+ drop constraint \"Contrato Bradesco\""));
    return match;
  }();
  ASSERT_FALSE(found.empty()) << ending(stop);
  EXPECT_NO_THROW(execute(found.str()));
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(rows(agencies), (std::vector<std::string>{"1|4410|NULL", "237|5520|5520"}));
}
}  // namespace
}  // namespace tests
