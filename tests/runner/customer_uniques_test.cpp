// The customer's unique indices and keys, and the keys and triggers that a stop describes, named as the server holds
// them and over what the customer wrote: a release that one of them refuses stops, at its step or before its first
// change, with a drop that reaches it as given, after which the release writes its rows beside the customer's.

#include "runner/customer_objects_fixture.h"
#include "support/dump.h"

namespace tests {
namespace {

class CustomerUniques : public CustomerObjectsFixture {
 protected:
  /// Runs the drop that a stop gives for what refused the release: "Drop it (STATEMENT; STATEMENT) or ...".
  void runDropOf(const std::string& output) const {
    const std::string opening = "Drop it (";
    const auto from = output.find(opening);
    ASSERT_NE(from, std::string::npos) << ending(output);
    const auto to = std::min(output.find(") or make it not unique", from), output.find("), or change it", from));
    ASSERT_NE(to, std::string::npos) << ending(output);
    for (const std::string& command : Split(output.substr(from + opening.size(), to - from - opening.size()), ';'))
      EXPECT_NO_THROW(execute(Trim(command))) << command;
  }

  /// How a stop names an index of the customer's, and what makes it on each server.
  struct Unique {
    std::string named;  ///< As the stop must give it, whole: its name as held, its table and what it is over.
    std::string postgresql;
    std::string firebird;  ///< None where Firebird has no such index.
  };

  /// Makes each index on this server; gives those that it made.
  std::vector<Unique> made(const std::vector<Unique>& uniques) const {
    std::vector<Unique> made;
    for (const Unique& unique : uniques) {
      const std::string& sql = onFirebird() ? unique.firebird : unique.postgresql;
      if (sql.empty()) continue;
      execute(sql);
      made.push_back(unique);
    }
    return made;
  }

  /// Upgrades to `target` until it goes through: each run stops naming one of `uniques` with `words`, as `kept` holds
  /// of the output and of the rows as they were before the run, and that one's drop is run as the stop gives it.
  void stopsForEachThenGoesThrough(
      const std::string& target, std::vector<Unique> uniques, const std::string& words,
      const std::function<void(const std::string&, const std::vector<std::string>&)>& kept) const {
    const std::string options = "--to " + target + " --without-tables";
    while (!uniques.empty()) {
      const auto before = contents();
      const auto [exitCode, output] = runShell(commandLine("upgrade", options));
      ASSERT_GT(exitCode, 0) << ending(output);
      const auto named = std::ranges::find_if(
          uniques, [&](const Unique& unique) { return output.find(unique.named) != std::string::npos; });
      ASSERT_NE(named, uniques.end()) << ending(output);
      SCOPED_TRACE(named->named);
      EXPECT_THAT(output, HasSubstr(named->named + " is the customer's, not this release's, and " + words))
          << ending(output);
      kept(output, before);
      runDropOf(output);
      uniques.erase(named);
    }
    succeeds("upgrade", options);
    EXPECT_EQ(release(), target);
  }

  std::string count(const std::string& where) const { return query("select count(*) from " + where); }
};

ON_BOTH_SERVERS(CustomerUniques);

// 22.8.0 adds 36 taxes to the group 2.24 (ICMS - AC), 1610 "ICMS Importação" among them. The customer has the group
// already, with a tax 9610 of the same text, and unique indices over the group and the text: each refuses 1610 as it
// is tried before the release's first change, which stops the release naming the index as the customer made it and
// the tax. Its drop, run as given, lets the release go on; once none is left, the group holds the release's 36 taxes
// beside the customer's.
TEST_P(CustomerUniques, AUniqueIndexThatRefusesATaxOfTheReleaseStopsItNamingWhatTheIndexIsOver) {
  atACustomersTaxOfTheTextOf1610();
  const std::vector<Unique> uniques = made({
      {"the unique index Único Imposto of IMPOSTO (CODIGOGRUPOIMPOSTO, DESCRIMPOSTO)",
       "create unique index \"Único Imposto\" on IMPOSTO (CODIGOGRUPOIMPOSTO, DESCRIMPOSTO)",
       "create unique index \"Único Imposto\" on IMPOSTO (CODIGOGRUPOIMPOSTO, DESCRIMPOSTO)"},
      {"the unique index UQIMPOSTOTEXTOUP of IMPOSTO (CODIGOGRUPOIMPOSTO, upper(descrimposto::text))",
       "create unique index UQIMPOSTOTEXTOUP on IMPOSTO (CODIGOGRUPOIMPOSTO, upper(DESCRIMPOSTO))", ""},
      {"the unique index UQIMPOSTOTEXTOUP of IMPOSTO (CODIGOGRUPOIMPOSTO || '|' || upper(DESCRIMPOSTO))", "",
       "create unique index UQIMPOSTOTEXTOUP on IMPOSTO computed by (CODIGOGRUPOIMPOSTO || '|' || "
       "upper(DESCRIMPOSTO))"},
  });
  stopsForEachThenGoesThrough("22.8.0", uniques,
                              "would refuse a row that this release writes to IMPOSTO: (CODIGOIMPOSTO = 1610, "
                              "VARIACAOIMPOSTO = 0)",
                              [&](const std::string& output, const std::vector<std::string>& /*before*/) {
                                EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
                                EXPECT_EQ(release(), "22.7.1");
                                EXPECT_EQ(count("IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'"), "1");
                              });
  EXPECT_EQ(count("IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'"), "37");
  EXPECT_EQ(count("IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24' and DESCRIMPOSTO = 'ICMS Importação'"), "2");
  EXPECT_EQ(query("select DESCRIMPOSTO from IMPOSTO where CODIGOIMPOSTO = 9610"), "ICMS Importação");
  EXPECT_EQ(count("IMPOSTO where CODIGOIMPOSTO = 1610 and CODIGOGRUPOIMPOSTO = '2.24'"), "1");
}

// 21.9.1 inserts the ISS field "PlanoConta" and the leave reason 39 with their values written out. The customer's
// field 9479 of that name under a unique index named beyond ASCII and with a blank, and (PostgreSQL) the customer's
// reason 93 with 39's text in capitals under an index over an expression, stop the release before its first change,
// each named as the customer made it; the drops given let it through, beside the customer's rows.
TEST_P(CustomerUniques, AUniqueIndexThatWouldRefuseARowOfTheReleaseIsNamedBeforeItsFirstChangeAsTheCustomerMadeIt) {
  at("21.9.0");
  execute(
      "insert into CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) values (9479, 'PlanoConta', 'Plano do "
      "cliente', 'x', 0)");
  execute(
      "insert into ESOCIALMOTIVOAFASTAMENTO (CODIGOMOTIVOAFASTAMENTO, DESCRICAOMOTIVOAFASTAMENTO, DATAINICIO) values "
      "(93, upper('Suspensão de pagamento de servidor público por não recadastramento'), date '2020-01-01')");
  const std::vector<Unique> uniques = made({
      {"the unique index Único Nome of CAMPOISS (NOME)", "create unique index \"Único Nome\" on CAMPOISS (NOME)",
       "create unique index \"Único Nome\" on CAMPOISS (NOME)"},
      {"the unique index UQMOTIVOTEXTO of ESOCIALMOTIVOAFASTAMENTO (upper(descricaomotivoafastamento::text))",
       "create unique index UQMOTIVOTEXTO on ESOCIALMOTIVOAFASTAMENTO (upper(DESCRICAOMOTIVOAFASTAMENTO))", ""},
  });
  stopsForEachThenGoesThrough("21.9.1", uniques, "would refuse a row that this release writes to",
                              [&](const std::string& /*output*/, const std::vector<std::string>& before) {
                                EXPECT_EQ(release(), "21.9.0");
                                EXPECT_EQ(difference(before, contents()), "") << "the stop came after a change";
                              });
  EXPECT_EQ(count("CAMPOISS where NOME = 'PlanoConta'"), "2");
  EXPECT_EQ(query("select DESCRISAO from CAMPOISS where CODIGOCAMPO = 9479"), "Plano do cliente");
  EXPECT_EQ(count("ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 93)"), "2");
}

// The tries of 21.9.1's rows before its first change go on past one that is refused: a unique index of the customer's
// that refuses the ISS field "PlanoConta" and a check that refuses the leave reason 39 are named in the same stop, and
// nothing changes.
TEST_P(CustomerUniques, EachOfTheReleasesRowsThatTheCustomersObjectsRefuseIsNamedInTheSameStop) {
  at("21.9.0");
  execute(
      "insert into CAMPOISS (CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO) values (9479, 'PlanoConta', 'Plano do "
      "cliente', 'x', 0)");
  execute("create unique index UQCAMPOISSNOME on CAMPOISS (NOME)");
  execute("alter table ESOCIALMOTIVOAFASTAMENTO add constraint CKMOTIVOCLIENTE check (CODIGOMOTIVOAFASTAMENTO <> 39)");
  const auto before = contents();
  const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  for (const std::string table : {"CAMPOISS", "ESOCIALMOTIVOAFASTAMENTO"}) {
    EXPECT_THAT(output, HasSubstr("is the customer's, not this release's, and would refuse a row that this release "
                                  "writes to " +
                                  table))
        << ending(output);
  }
  EXPECT_THAT(UpperCase(output), HasSubstr("UQCAMPOISSNOME")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("CKMOTIVOCLIENTE")) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_EQ(difference(before, contents()), "") << "the stop came after a change";
}

// 21.9.1 deletes job 999. A customer's key to it named beyond ASCII and with a blank, which sets its rows' job null,
// is told for what it does, not as one that would refuse the delete; dropped as given, the release goes through.
TEST_P(CustomerUniques, ACustomersKeyNamedBeyondAsciiIsToldByItsOwnRules) {
  at("21.9.0");
  execute(
      "create table CLI_TAREFA (CODIGO integer not null primary key, CODIGOJOB integer, constraint \"Chave Ações\" "
      "foreign key (CODIGOJOB) references JOBCADASTRO (CODIGOJOB) on delete set null)");
  execute("insert into CLI_TAREFA values (1, 999)");
  const auto [exitCode, output] = runShell(commandLine("upgrade", "--to 21.9.1 --without-tables"));
  ASSERT_GT(exitCode, 0) << ending(output);
  EXPECT_THAT(output, HasSubstr("the key Chave Ações of the table CLI_TAREFA")) << ending(output);
  EXPECT_THAT(output, HasSubstr("would leave their CODIGOJOB null")) << ending(output);
  EXPECT_THAT(output, Not(HasSubstr("midway"))) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  runCommandsOf(output);
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query("select CODIGOJOB from CLI_TAREFA where CODIGO = 1"), "999");
}

// A trigger whose function's name PostgreSQL holds more than once, for other arguments, refuses 21.9.1's reason 39;
// the function serves a trigger on a table of the customer's too. The stop before the first change names the trigger
// on the table that the release writes, with a drop that reaches it; the other trigger stays.
TEST_P(CustomerUniques, ATriggerWhoseFunctionsNameIsOverloadedIsNamedWhereItRefusesARow) {
  if (onFirebird()) GTEST_SKIP() << "Firebird holds a name once";
  at("21.9.0");
  execute(
      "create function \"Recusa Motivo\"() returns trigger language plpgsql as $$ begin raise exception 'motivos só "
      "pelo departamento pessoal'; end $$");
  execute("create function \"Recusa Motivo\"(integer) returns integer language sql as 'select $1'");
  execute(
      "create trigger CLI_RECUSA before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function \"Recusa "
      "Motivo\"()");
  execute("create table CLI_AVISO (CODIGO integer)");
  execute(
      "create trigger CLI_AVISO_RECUSA before insert on CLI_AVISO for each row execute function \"Recusa Motivo\"()");
  const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_RECUSA OF ESOCIALMOTIVOAFASTAMENTO")) << ending(output);
  EXPECT_EQ(release(), "21.9.0");
  runDropOf(output);
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query("select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"),
            "Suspensão de pagamento de servidor público por não recadastramento");
  EXPECT_EQ(query("select count(*) from pg_trigger where tgname = 'cli_aviso_recusa'"), "1");
}

}  // namespace
}  // namespace tests
