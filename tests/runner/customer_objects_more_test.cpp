// Objects of a customer's that a user of the application makes as they see fit: names that only quotes make, with
// accents and spaces, in a schema of their own, rights with the grant option and to roles, and several kinds at once
// over the same column. Each survives the release that renames, retypes or makes anew what they hang on, or the release
// stops before its first change, naming each with a command that, run as given, lets the release through.

#include <algorithm>
#include <map>
#include <set>

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MoreCustomerObjects : public CustomerObjectsFixture {
 protected:
  struct Made {
    std::string name;     ///< As a stop would print it.
    std::string counted;  ///< Counts it: "1" while it is there as made.
  };

  /// Upgrades to `release` until it finishes, each stop checked to come before any change and to name something of
  /// `made` not named before, its commands run as given. Gives the names that stopped it.
  std::set<std::string> upgradeThroughStops(const std::string& release, const std::vector<Made>& made) {
    std::set<std::string> stoppedAt;
    for (std::size_t run = 0; run <= made.size(); ++run) {
      const auto before = contents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
      if (exitCode == 0) break;
      std::vector<std::string> named;
      for (const Made& object : made) {
        if (!stoppedAt.contains(object.name) && output.find(object.name) != std::string::npos)
          named.push_back(object.name);
      }
      if (named.empty()) {
        ADD_FAILURE() << "a stop that names no object of the customer's:\n" << ending(output);
        break;
      }
      stoppedAt.insert(named.begin(), named.end());
      // Named as the catalogue holds it, as the customer's tools show it, and never folded to capitals.
      const auto occurrences = [](const std::string& text, const std::string& part) {
        int count = 0;
        for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++count;
        return count;
      };
      for (const std::string& name : named) {
        if (UpperCase(name) == name) continue;
        EXPECT_EQ(occurrences(UpperCase(output), UpperCase(name)), occurrences(output, name))
            << name << " is named otherwise than the catalogue holds it:\n"
            << ending(output);
      }
      EXPECT_EQ(difference(before, contents()), "") << named[0] << " stopped the release after its first change";
      const std::vector<std::string> commands = everyCommandOf(output);
      EXPECT_FALSE(commands.empty()) << "a stop that says not how to take " << named[0] << " away:\n" << ending(output);
      for (const std::string& command : commands) {
        try {
          execute(command);
        } catch (const std::exception& error) {
          ADD_FAILURE() << "the stop's command fails: " << command << "\n" << error.what();
        }
      }
      if (commands.empty()) break;
    }
    EXPECT_EQ(this->release(), release);
    for (const Made& object : made) {
      if (stoppedAt.contains(object.name)) continue;
      EXPECT_EQ(query(object.counted), "1") << object.name << " went";
    }
    return stoppedAt;
  }

  /// At `before`, the customer makes `table`.`column` of `type` and gives every row `value`; the upgrade to `target`,
  /// which widens the column to less than that, keeps it a decimal of `size` digits and `scale` places where the server
  /// has one, and otherwise stops before its first change, naming the column.
  void keepsAWiderNumber(const std::string& before, const std::string& target, const std::string& table,
                         const std::string& column, const std::string& type, const std::string& value, int size,
                         int scale) {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to " + before + " --without-tables");
    execute(Format("alter table %s alter %s type %s", table, column, type));
    execute(Format("update %s set %s = %s", table, column, value));
    const std::string rows = query("select count(*) from " + table);
    ASSERT_NE(rows, "0");
    const auto contentsBefore = contents();
    const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + target + " --without-tables"));
    if (size > 18 && onFirebird()) {
      ASSERT_GT(exitCode, 0) << ending(output);
      EXPECT_THAT(output, HasSubstr(table + "." + column + " is ")) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(difference(contentsBefore, contents()), "") << "the stop came after the release's first change";
      return;
    }
    ASSERT_EQ(exitCode, 0) << ending(output);
    const auto kept = host::findNamed(host::Catalog(*session()).columns(table), column);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->type.size, size);
    EXPECT_EQ(kept->type.scale, scale);
    EXPECT_EQ(query(Format("select count(*) from %s where %s = %s", table, column, value)), rows);
  }
};
ON_BOTH_SERVERS(MoreCustomerObjects);

// 22.1.1 widens EXCECAOISS.ALIQISS from numeric(5,2) to numeric(7,4), and 21.9.0 makes SOCIO.QUANTCOTAS, an integer, a
// numeric(17,3). A customer's numeric(18,2) and bigint keep their digits with the release's places: numeric(20,4)
// and numeric(22,3) on PostgreSQL; Firebird holds no exact number of more than 18 digits, and the release stops
// before its first change instead of narrowing them.
TEST_P(MoreCustomerObjects, ADecimalThatTheCustomerMadeWiderKeepsItsDigitsOrStopsTheRelease) {
  keepsAWiderNumber("22.1.0", "22.1.1", "EXCECAOISS", "ALIQISS", "numeric(18,2)", "1234567890123456.12", 20, 4);
}

TEST_P(MoreCustomerObjects, AnIntegerThatTheCustomerMadeWiderKeepsItsDigitsOrStopsTheRelease) {
  keepsAWiderNumber("21.8.3", "21.9.0", "SOCIO", "QUANTCOTAS", "bigint", "123456789012345678", 22, 3);
}

// 21.4.0 retypes CFGEMPRESAFIS.CODIGOCNES from a number to a text. A customer's key that refers to it from a column
// that stays a number could not be made again over a text: the release stops before its first change, naming the
// key and its table, and once the customer drops it the next run goes through with the customer's rows.
TEST_P(MoreCustomerObjects, ACustomersKeyThatARetypeWouldLeaveAcrossTwoKindsOfTypeStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.3 --without-tables");
  execute("update CFGEMPRESAFIS set CODIGOCNES = 1234567");
  execute("alter table CFGEMPRESAFIS add constraint CLI_UQCNES unique (CODIGOEMPRESA, CODIGOCNES)");
  execute(
      "create table CLI_CNES (ID integer not null primary key, CODIGOEMPRESA smallint, CODIGOCNES integer, constraint "
      "FK_CLI_CNES foreign key (CODIGOEMPRESA, CODIGOCNES) references CFGEMPRESAFIS (CODIGOEMPRESA, CODIGOCNES) on "
      "update cascade)");
  execute("insert into CLI_CNES values (1, 1, 1234567)");
  const auto before = contents();

  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.4.0 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("THE KEY FK_CLI_CNES OF THE TABLE CLI_CNES")) << ending(output);
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after the release's first change";

  runCommandsOf(output);
  succeeds("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_EQ(query("select count(*) from CLI_CNES where ID = 1 and CODIGOEMPRESA = 1 and CODIGOCNES = 1234567"), "1");
  EXPECT_EQ(query("select count(*) from CFGEMPRESAFIS where CODIGOCNES = '1234567'"),
            query("select count(*) from CFGEMPRESAFIS"));
}

// 21.7.0 adds FUNCCATSST.ULTIMODIATRAB, NOT NULL, from DATAAFAST, which was there before it and which it does not
// change first. The customer let DATAAFAST take null: an accident without a date of leave stops the release before
// its first change.
TEST_P(MoreCustomerObjects, ANotNullFilledFromColumnsThatWereThereIsAskedBeforeTheRelease) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  execute("alter table FUNCCATSST alter DATAAFAST drop not null");
  execute(
      "insert into FUNCCATSST (CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, "
      "HORAAFAST, HORAATEACIDTRAB) values (1, 1, date '2021-04-12', 901, 1, 1, 1, 830, 200)");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");

  EXPECT_THAT(output, testing::AllOf(HasSubstr("FUNCCATSST.ULTIMODIATRAB cannot be made NOT NULL"), HasSubstr("901"),
                                     HasSubstr("Nothing was changed")))
      << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
  execute("update FUNCCATSST set DATAAFAST = date '2021-04-09' where NUMEROACIDENTE = 901");
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_EQ(query("select ULTIMODIATRAB from FUNCCATSST where NUMEROACIDENTE = 901"), "2021-04-09");
}

// 21.5.1 narrows AMBIENTETRAB.DESCRAMBIENTETRAB to 200 characters, after it has dropped keys of the table, and writes
// no description first: a longer one stops the release before its first change, named by its row's key and cut, with
// the statement that would cut it left to the customer. So does one that only blanks at its end make longer, which
// Firebird's comparisons pass over.
TEST_P(MoreCustomerObjects, AValueThatANarrowingWouldNotHoldIsAskedBeforeTheRelease) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.5.0 --without-tables");
  execute(
      Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB) values (1, 901, '%s')",
             std::string(201, 'x')));
  execute(
      Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB) values (1, 902, '%s')",
             std::string(199, 'y') + std::string(5, ' ')));
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.5.1 --without-tables");

  EXPECT_THAT(output, testing::AllOf(HasSubstr("AMBIENTETRAB.DESCRAMBIENTETRAB"),
                                     HasSubstr("...\" in the row CODIGOEMPRESA = 1, CODIGOAMBIENTETRAB = 901"),
                                     HasSubstr("in the row CODIGOEMPRESA = 1, CODIGOAMBIENTETRAB = 902"),
                                     HasSubstr("substring(DESCRAMBIENTETRAB from 1 for 200)"),
                                     HasSubstr("Nothing was changed")))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr(std::string(60, 'x'))));
  EXPECT_EQ(difference(before, contents()), "");
  execute(
      "update AMBIENTETRAB set DESCRAMBIENTETRAB = substring(DESCRAMBIENTETRAB from 1 for 200) "
      "where char_length(DESCRAMBIENTETRAB) > 200");
  succeeds("upgrade", "--to 21.5.1 --without-tables");
  EXPECT_EQ(query("select char_length(DESCRAMBIENTETRAB) from AMBIENTETRAB where CODIGOAMBIENTETRAB = 901"), "200");
}

// 21.7.0 makes TOTALEFDCREDDET.QUANTBC, a double, an exact decimal of three places: a quantity with more places stops
// it saying why, and a sum that only floating point makes inexact fits.
TEST_P(MoreCustomerObjects, ANumberWithMorePlacesThanTheReleaseGivesItStopsTheReleaseSayingSo) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  execute(
      "insert into TOTALEFDCREDDET (CODIGOEMPRESA, COMPETENCIA, SEQ, QUANTBC) values (1, date '2021-05-01', 901, "
      "1234.56789)");
  execute(
      "insert into TOTALEFDCREDDET (CODIGOEMPRESA, COMPETENCIA, SEQ, QUANTBC) values (1, date '2021-05-01', 902, "
      "0.1e0 + 0.2e0)");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.7.0 --without-tables");

  EXPECT_THAT(output, testing::AllOf(HasSubstr("TOTALEFDCREDDET.QUANTBC"), HasSubstr("SEQ = 901"),
                                     HasSubstr("3 decimal places: round it to 3 places")))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("SEQ = 902"))) << ending(output);
  EXPECT_EQ(difference(before, contents()), "");
  execute("update TOTALEFDCREDDET set QUANTBC = 1234.568 where SEQ = 901");
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  EXPECT_EQ(query("select QUANTBC from TOTALEFDCREDDET where SEQ = 902"), "0.300");
}

// 21.12.1 fills a column that it adds to JOBCONFIGSERVICO, then makes a foreign key of SINDDISSIDIOEMPRESA to EMPRESA.
// A trigger of the customer's on JOBCONFIGSERVICO that clears the agreements of companies gone before the release
// would delete a row that the release leaves as it is, at the fill's step: the release stops naming the trigger, with
// the agreement kept.
TEST_P(MoreCustomerObjects, ATriggerDeletingRowsAsTheReleaseFillsAColumnStopsItWithTheRowsKept) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.12.0 --without-tables");
  execute(
      "insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DATAHOMOLOGACAO, OBSERVACAO, COMPETINI, "
      "COMPETFIM, PERCAJUSTESAL) select 71, min(CODIGOSIND), date '2021-05-01', 'Dissídio', date '2021-05-01', "
      "date '2022-04-01', 5 from SINDICATO");
  execute("insert into SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA) select 71, CODIGOEMPRESA from EMPRESA");
  execute("insert into SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA) values (71, 999)");
  const std::string clear =
      "delete from SINDDISSIDIOEMPRESA where CODIGOEMPRESA not in (select CODIGOEMPRESA from EMPRESA);";
  if (onFirebird()) {
    execute("create trigger CLI_LIMPA for JOBCONFIGSERVICO after update as begin " + clear + " end");
  } else {
    execute("create function CLI_LIMPA() returns trigger language plpgsql as $$ begin " + clear +
            " return null; end $$");
    execute("create trigger CLI_LIMPA after update on JOBCONFIGSERVICO for each row execute function CLI_LIMPA()");
  }
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.12.1 --without-tables");

  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_LIMPA")) << ending(output);
  EXPECT_EQ(query("select count(*) from SINDDISSIDIOEMPRESA where CODIGOEMPRESA = 999"), "1");
  if (output.find("Nothing was changed") != std::string::npos) {
    EXPECT_EQ(difference(before, contents()), "");
  }
}

// 21.12.0 renames TABSSIMPLES.DESCRICAO. Rights on the column alone, given to a role and to a user, with the grant
// option, go to the new name with the option; a check over it and an index over an expression of it, named with
// quotes, accents and spaces, survive or stop the release with commands that reach them.
TEST_P(MoreCustomerObjects, RightsWithTheGrantOptionAndQuotedObjectsFollowARenamedColumnOrStopIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.11.1 --without-tables");
  role("CLI_PAPEL");
  if (!onFirebird()) role("CLI_LEITOR");
  execute("grant update (DESCRICAO) on TABSSIMPLES to CLI_PAPEL with grant option");
  execute(std::string("grant references (DESCRICAO) on TABSSIMPLES to ") + (onFirebird() ? "user " : "") +
          "CLI_LEITOR with grant option");
  execute("alter table TABSSIMPLES add constraint \"Verificação Descr\" check (DESCRICAO <> '')");
  execute(onFirebird() ? "create index \"Índice descr\" on TABSSIMPLES computed by (upper(DESCRICAO))"
                       : "create index \"Índice descr\" on TABSSIMPLES (upper(DESCRICAO))");
  const std::vector<Made> made{
      {"Verificação Descr", onFirebird() ? "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = "
                                           "'Verificação Descr'"
                                         : "select count(*) from pg_constraint where conname = 'Verificação Descr'"},
      {"Índice descr", onFirebird() ? "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'Índice descr'"
                                    : "select count(*) from pg_indexes where indexname = 'Índice descr'"},
  };

  upgradeThroughStops("21.12.0", made);
  for (const char* grantee : {"CLI_PAPEL", "CLI_LEITOR"}) {
    EXPECT_EQ(query(onFirebird() ? Format("select count(*) from RDB$USER_PRIVILEGES where RDB$USER = '%s' and "
                                          "RDB$RELATION_NAME = 'TABSSIMPLES' and RDB$FIELD_NAME = 'DESCRICAOTAB' and "
                                          "RDB$GRANT_OPTION = 1",
                                          grantee)
                                 : Format("select count(*) from information_schema.column_privileges where grantee = "
                                          "lower('%s') and table_name = 'tabssimples' and column_name = "
                                          "'descricaotab' and is_grantable = 'YES'",
                                          grantee)),
              "1")
        << grantee;
  }
}

// 21.12.0 renames TABSSIMPLES.DESCRICAO: a trigger and a view of the customer's over it, named with quotes.
TEST_P(MoreCustomerObjects, QuotedCodeOverARenamedColumnStopsTheReleaseWithCommandsThatReachIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.11.1 --without-tables");
  if (onFirebird()) {
    execute(
        "create trigger \"Maiúsculas\" for TABSSIMPLES before insert or update as begin new.DESCRICAO = "
        "upper(new.DESCRICAO); end");
  } else {
    execute(
        "create function \"Maiúsculas\"() returns trigger language plpgsql as $$ begin new.DESCRICAO = "
        "upper(new.DESCRICAO); return new; end $$");
    execute(
        "create trigger \"Maiúsculas\" before insert or update on TABSSIMPLES for each row execute function "
        "\"Maiúsculas\"()");
  }
  execute("create view \"Visão tabs\" as select DESCRICAO from TABSSIMPLES");
  upgradeThroughStops(
      "21.12.0",
      {{"Maiúsculas", onFirebird() ? "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'Maiúsculas'"
                                   : "select count(*) from pg_trigger where tgname = 'Maiúsculas'"},
       {"Visão tabs", onFirebird() ? "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'Visão tabs'"
                                   : "select count(*) from pg_views where viewname = 'Visão tabs'"}});
}

// 21.9.1 retypes NFSELAYOUT.EDITADO, on Firebird through a copy of the column. Rights on it alone, to a role with the
// grant option, stay with that option.
TEST_P(MoreCustomerObjects, RightsWithTheGrantOptionOnARetypedColumnKeepIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  role("CLI_PAPEL");
  execute("grant update (EDITADO) on NFSELAYOUT to CLI_PAPEL with grant option");
  const std::string granted =
      onFirebird() ? "select count(*) from RDB$USER_PRIVILEGES where RDB$USER = 'CLI_PAPEL' and RDB$RELATION_NAME = "
                     "'NFSELAYOUT' and RDB$FIELD_NAME = 'EDITADO' and RDB$PRIVILEGE = 'U' and RDB$GRANT_OPTION = 1"
                   : "select count(*) from information_schema.column_privileges where grantee = 'cli_papel' and "
                     "table_name = 'nfselayout' and column_name = 'editado' and is_grantable = 'YES'";
  ASSERT_EQ(query(granted), "1");
  upgradeThroughStops("21.9.1", {{"CLI_PAPEL", granted}});
}

// 21.9.1 retypes NFSELAYOUT.ATIVO. What the customer made over it, several kinds at once and each named with quotes,
// survives or stops the release before its first change with commands that, run as given, let it through.
TEST_P(MoreCustomerObjects, QuotedObjectsOfSeveralKindsOverARetypedColumnSurviveOrStopIt) {
  atACustomersLayoutBeforeItsRetype();
  std::vector<Made> made;
  if (onFirebird()) {
    execute("create index \"Índice ativo\" on NFSELAYOUT computed by (upper(ATIVO))");
    execute("alter table NFSELAYOUT add constraint \"Só S ou N\" check (ATIVO in ('S', 'N'))");
    execute("alter table NFSELAYOUT add \"Ativo x\" computed by (ATIVO || 'x')");
    execute(
        "create procedure \"Layouts ativos\" returns (N integer) as begin select count(*) from NFSELAYOUT where "
        "ATIVO = 'S' into :N; suspend; end");
    execute("create table CLI_NOTAS (ATIVO char(1))");
    execute(
        "create trigger \"Nota do layout\" for CLI_NOTAS after insert as begin update NFSELAYOUT set ATIVO = "
        "new.ATIVO where CODIGONFSELAYOUT = 1; end");
    made = {{"Índice ativo", "select count(*) from RDB$INDICES where RDB$INDEX_NAME = 'Índice ativo'"},
            {"Só S ou N", "select count(*) from RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_NAME = 'Só S ou N'"},
            {"Ativo x", "select count(*) from NFSELAYOUT where \"Ativo x\" = 'Sx'"},
            {"Layouts ativos", "select N from \"Layouts ativos\""},
            {"Nota do layout", "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'Nota do layout'"}};
  } else {
    execute("create schema cli");
    execute("alter table NFSELAYOUT enable row level security");
    execute("create policy \"Política ativa\" on NFSELAYOUT using (ATIVO = 'S')");
    execute("create table cli.\"Notas\" (ATIVO varchar(5))");
    execute("alter table cli.\"Notas\" enable row level security");
    execute(
        "create policy \"Só dos ativos\" on cli.\"Notas\" using (exists (select 1 from NFSELAYOUT l where l.ATIVO = "
        "\"Notas\".ATIVO))");
    execute(
        "create rule \"Regra das notas\" as on insert to cli.\"Notas\" do also update NFSELAYOUT set ATIVO = "
        "new.ATIVO where CODIGONFSELAYOUT = 1");
    execute("create function cli.\"Gatilho\"() returns trigger language plpgsql as $$ begin return new; end $$");
    execute(
        "create trigger \"Quando ativo\" before update on NFSELAYOUT for each row when (new.ATIVO = 'S') execute "
        "function cli.\"Gatilho\"()");
    // In capitals: the catalogue's dump reads a column by its name in capitals, and misses one in small letters.
    execute("alter table NFSELAYOUT add \"ATIVO X\" text generated always as (ATIVO || 'x') stored");
    made = {
        {"Política ativa", "select count(*) from pg_policy where polname = 'Política ativa'"},
        {"Só dos ativos", "select count(*) from pg_policy where polname = 'Só dos ativos'"},
        {"Regra das notas", "select count(*) from pg_rules where rulename = 'Regra das notas'"},
        {"Quando ativo", "select count(*) from pg_trigger where tgname = 'Quando ativo'"},
        {"ATIVO X", "select count(*) from NFSELAYOUT where \"ATIVO X\" = 'Sx'"},
    };
  }
  upgradeThroughStops("21.9.1", made);
}

// 22.12.0 makes FUNCPROCESSOTRABTRIB anew. A column of the customer's named with an accent and small letters, and an
// index of theirs over it, stop the release before its first change with commands that reach them.
TEST_P(MoreCustomerObjects, AQuotedColumnOnATableThatAReleaseMakesAnewStopsItWithCommandsThatReachIt) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("alter table FUNCPROCESSOTRABTRIB add \"Responsável\" varchar(40)");
  execute("create index \"Índice resp\" on FUNCPROCESSOTRABTRIB (\"Responsável\")");
  stopsNamingEachThenGoesThrough("22.12.0", {"Responsável"});
}

// On Firebird a check of a customer's table may read NFSELAYOUT.ATIVO, which 21.9.1 retypes through a copy.
TEST_P(MoreCustomerObjects, ACheckOfAnotherTableOverARetypedColumnSurvivesOrStopsIt) {
  if (!onFirebird()) GTEST_SKIP() << "a check reads no other table on PostgreSQL";
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.9.0 --without-tables");
  execute(
      "create table CLI_USO (ATIVO char(1), constraint CLI_CKUSO check (exists (select 1 from NFSELAYOUT l where "
      "l.ATIVO = CLI_USO.ATIVO)))");
  upgradeThroughStops("21.9.1", {{"CLI_CKUSO",
                                  "select count(*) from RDB$RELATION_CONSTRAINTS where "
                                  "RDB$CONSTRAINT_NAME = 'CLI_CKUSO'"}});
}

// On PostgreSQL a view over LCTOFISSAI.COMPLHIST, which 22.2.0 widens, is made again around the change. A view of the
// customer's in a schema of their own, named with quotes, keeps the rights given on its columns alone and those with
// the grant option, and a view of theirs over it comes back too.
TEST_P(MoreCustomerObjects, AQuotedViewInASchemaOfItsOwnMadeAgainForARetypeKeepsItsColumnRights) {
  if (onFirebird()) GTEST_SKIP() << "Firebird keeps the view over the change";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.1.1 --without-tables");
  role("CLI_CONTADOR");
  execute("create schema \"Escritório\"");
  execute(
      "create view \"Escritório\".\"Históricos\" as select CHAVELCTOFISSAI, COMPLHIST as \"Complemento\" from "
      "LCTOFISSAI");
  execute("create view \"Escritório\".\"Quantos\" as select count(*) as N from \"Escritório\".\"Históricos\"");
  execute("grant update (\"Complemento\") on \"Escritório\".\"Históricos\" to CLI_CONTADOR");
  execute("grant select on \"Escritório\".\"Históricos\" to CLI_CONTADOR with grant option");
  const std::vector<std::pair<std::string, std::string>> kept{
      {"column right",
       "select count(*) from information_schema.column_privileges where grantee = 'cli_contador' and table_schema = "
       "'Escritório' and table_name = 'Históricos' and column_name = 'Complemento' and privilege_type = 'UPDATE'"},
      {"grant option",
       "select has_table_privilege('cli_contador', '\"Escritório\".\"Históricos\"', 'select with grant option')::int"},
      {"view over it", "select (N = (select count(*) from LCTOFISSAI))::int from \"Escritório\".\"Quantos\""},
  };
  for (const auto& [what, read] : kept) ASSERT_EQ(query(read), "1") << what;

  succeeds("upgrade", "--to 22.2.0 --without-tables");
  for (const auto& [what, read] : kept) EXPECT_EQ(query(read), "1") << what;
}

// On PostgreSQL what reads LCTOFISSAI.COMPLHIST, which 22.2.0 widens, besides a view: a rule of another table of the
// customer's, or a function whose body the server keeps parsed. Each keeps the server from retyping the column.
class MoreCustomerObjectsOverWidened : public MoreCustomerObjects {
 protected:
  void SetUp() override {
    if (onFirebird()) GTEST_SKIP() << "Firebird widens the column in place";
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 22.1.1 --without-tables");
  }
};
ON_BOTH_SERVERS(MoreCustomerObjectsOverWidened);

TEST_P(MoreCustomerObjectsOverWidened, ARuleOfAnotherTableSurvivesOrStopsIt) {
  execute("create table CLI_PEDIDOS (N integer)");
  execute("create table CLI_COPIAS (TEXTO varchar(3000))");
  execute(
      "create rule CLI_RCOPIA as on insert to CLI_PEDIDOS do also insert into CLI_COPIAS select COMPLHIST from "
      "LCTOFISSAI where CHAVELCTOFISSAI = new.N");
  upgradeThroughStops("22.2.0", {{"CLI_RCOPIA", "select count(*) from pg_rules where rulename = 'cli_rcopia'"}});
}

TEST_P(MoreCustomerObjectsOverWidened, AFunctionWithAParsedBodySurvivesOrStopsIt) {
  execute(
      "create function CLI_FHIST(K integer) returns text language sql begin atomic select COMPLHIST from LCTOFISSAI "
      "where CHAVELCTOFISSAI = K; end");
  upgradeThroughStops("22.2.0", {{"CLI_FHIST", "select count(*) from pg_proc where proname = 'cli_fhist'"}});
}

// On PostgreSQL a body that the server keeps parsed holds on to what it reads: 21.9.0 drops
// JOBCONFIGSERVICO.EHXMLANTIGO and 21.10.0 the table ESTABHISTORICOSOC.
TEST_P(MoreCustomerObjects, FunctionsWithAParsedBodyOverADroppedColumnOrTableStopTheReleaseWithCommandsThatWork) {
  if (onFirebird()) GTEST_SKIP() << "Firebird keeps no parsed body";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.8.3 --without-tables");
  execute(
      "create function CLI_FJOB() returns bigint language sql begin atomic select count(EHXMLANTIGO) from "
      "JOBCONFIGSERVICO; end");
  execute(
      "create function CLI_FESTAB() returns bigint language sql begin atomic select count(*) from ESTABHISTORICOSOC; "
      "end");
  upgradeThroughStops("21.9.0", {{"CLI_FJOB", "select count(*) from pg_proc where proname = 'cli_fjob'"}});
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  upgradeThroughStops("21.10.0", {{"CLI_FESTAB", "select count(*) from pg_proc where proname = 'cli_festab'"}});
}

// 21.7.0 drops the application's view FUNCIONARIO to make it again. What of the customer's reads it, of several kinds
// at once, named with quotes and (on PostgreSQL) in a schema of its own, stops the release before its first change,
// with commands that, run as given, let it through.
TEST_P(MoreCustomerObjects, QuotedObjectsOfSeveralKindsOverAViewMadeAgainStopTheReleaseWithCommandsThatWork) {
  succeeds("init", "--sample");
  overServer();
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  std::vector<Made> made;
  if (onFirebird()) {
    execute("create view \"Funcionários ativos\" as select CODIGOEMPRESA, CODIGOFUNCCONTR from FUNCIONARIO");
    execute("create view \"Quantos\" (N) as select count(*) from \"Funcionários ativos\"");
    execute("create trigger \"Não grava\" for \"Funcionários ativos\" before insert as begin end");
    execute("create table CLI_CONTAGEM (N integer)");
    execute(
        "create trigger \"Conta func\" for CLI_CONTAGEM before insert as begin select count(*) from FUNCIONARIO into "
        "new.N; end");
    execute(
        "create procedure \"Cli func\" returns (N integer) as begin select count(*) from FUNCIONARIO into :N; "
        "suspend; end");
    made = {
        {"Funcionários ativos", "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'Funcionários ativos'"},
        {"Quantos", "select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = 'Quantos'"},
        {"Não grava", "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'Não grava'"},
        {"Conta func", "select count(*) from RDB$TRIGGERS where RDB$TRIGGER_NAME = 'Conta func'"},
        {"Cli func", "select count(*) from RDB$PROCEDURES where RDB$PROCEDURE_NAME = 'Cli func'"}};
  } else {
    execute("create schema cli");
    execute("create view cli.\"Funcionários ativos\" as select CODIGOEMPRESA, CODIGOFUNCCONTR from public.FUNCIONARIO");
    execute("create view cli.\"Quantos\" as select count(*) as N from cli.\"Funcionários ativos\"");
    execute("create table cli.\"Contagem\" (N bigint)");
    execute(
        "create function cli.\"Conta\"() returns trigger language plpgsql as $$ begin new.N = (select count(*) from "
        "public.FUNCIONARIO); return new; end $$");
    execute(
        "create trigger \"Conta func\" before insert on cli.\"Contagem\" for each row execute function cli.\"Conta\"()");
    execute(
        "create function cli.\"Cli func\"() returns bigint language sql as $$ select count(*) from public.FUNCIONARIO "
        "$$");
    made = {{"Funcionários ativos", "select count(*) from pg_views where viewname = 'Funcionários ativos'"},
            {"Quantos", "select count(*) from pg_views where viewname = 'Quantos'"},
            {"Conta func", "select count(*) from pg_trigger where tgname = 'Conta func'"},
            {"Cli func", "select count(*) from pg_proc where proname = 'Cli func'"}};
  }
  upgradeThroughStops("21.7.0", made);
}

}  // namespace
}  // namespace tests
