// A release's own check of the customer's rows, made at its step after the release has changed other tables, stops it
// before its first change instead, with the same words; and the tries before a release leave the application's
// sequences as they found them.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class ReleasesOwnChecks : public Runner {
 protected:
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }
  /// What the database holds but the runner's own tables, which a stop before the first change may make.
  std::vector<std::string> applications() const {
    std::vector<std::string> lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
    return lines;
  }
  std::string query(const std::string& sql) const { return session()->Query(sql).First().Fields().front().AsString(); }
};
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
    const std::vector<std::string> before = applications();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_THAT(output, AllOf(HasSubstr(Format("Renumere para códigos livres os de código %s", c.named)),
                              HasSubstr(Format("release %s stopped before its first change", c.release))))
        << output;
    EXPECT_EQ(release(), c.before);
    EXPECT_EQ(difference(before, applications()), "");

    execute(Format("update %s set %s = 31000 where %s = %s", c.table, c.key, c.key, c.named));
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(release(), c.release);
  }
}

/// A release's own check of rows that no step before it writes, the customer's rows that it refuses, and their mend.
struct OwnCheckCase {
  const char* before;
  const char* release;
  std::vector<std::string> rows;
  const char* words;
  std::vector<std::string> mend;
};

// The check runs before the release's first change: the stop says so, in the release's words, and the database is as
// it was; mended, the release goes through.
TEST_P(ReleasesOwnChecks, ChecksOfRowsThatNoStepBeforeThemWritesStopBeforeTheFirstChange) {
  succeeds("init", "--sample");
  // A vacation discount of the sample again, but for its type of lesson, which leaves the key of 21.3.0.
  std::vector<std::string> names;
  std::vector<std::string> values;
  for (const host::Column& column : host::Catalog(*session()).columns("FERIASEVDCTO")) {
    names.push_back(column.name);
    values.push_back(column.name == "CODIGOPROFTIPOAULA" ? "7" : column.name);
  }
  const std::string twin = Format("insert into FERIASEVDCTO (%s) select %s from FERIASEVDCTO where CODIGOEVENTO = 1",
                                  Join(names, ", "), Join(values, ", "));
  const OwnCheckCase cases[]{
      {"21.2.1",
       "21.3.0",
       {twin},
       "grupo(s) de descontos de férias diferem só pelo tipo de aula",
       {"delete from FERIASEVDCTO where CODIGOPROFTIPOAULA = 7"}},
      {"21.5.1",
       "21.6.0",
       {"insert into ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, DATA, VERSAOLEIAUTEESOCIAL) values (1, "
        "90001, null, 6)",
        "insert into ESOCIALDADOSS2206 (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOFUNCCONTR) values (1, 90001, 1)"},
       "1 alteração(ões) não têm uma transação com data",
       {"update ESOCIALDADOSS2206 set DATAINICIAL = '2021-02-01' where CODIGOESOCIALTRANSACAO = 90001"}},
      {"22.1.1",
       "22.2.0",
       {"update FERIASEVDCTO set SEQRECIBOFERIAS = 99 where CODIGOEVENTO = 1"},
       "FERIASEVDCTO: há descontos de 1 recibo(s) de férias que não existem mais em RECIBOFERIAS",
       {"update FERIASEVDCTO set SEQRECIBOFERIAS = 1 where SEQRECIBOFERIAS = 99"}},
      {"22.6.0",
       "22.6.1",
       {"update MOEDA set NOMEMOEDA = 'Dólar' where CODIGOMOEDA = 1"},
       "A tabela MOEDA não tem a moeda REAL, de que precisam os impostos do grupo 2.23",
       {"update MOEDA set NOMEMOEDA = 'Real' where CODIGOMOEDA = 1"}},
      {"22.8.1",
       "22.8.2",
       {"update MOEDA set NOMEMOEDA = 'Dólar' where CODIGOMOEDA = 1"},
       "A tabela MOEDA não tem a moeda REAL, de que precisam os impostos do grupo 2.26",
       {"update MOEDA set NOMEMOEDA = 'Real' where CODIGOMOEDA = 1"}},
  };
  for (const OwnCheckCase& c : cases) {
    SCOPED_TRACE(c.release);
    succeeds("upgrade", Format("--to %s --without-tables", c.before));
    for (const std::string& row : c.rows) execute(row);
    const std::vector<std::string> before = applications();

    const std::string output = fails("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_THAT(output,
                AllOf(HasSubstr(c.words), HasSubstr(Format("release %s stopped before its first change", c.release))))
        << output;
    EXPECT_EQ(release(), c.before);
    EXPECT_EQ(difference(before, applications()), "");

    for (const std::string& mend : c.mend) execute(mend);
    succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_EQ(release(), c.release);
  }
}

// A customer's trigger on a table that the release inserts into draws from the application's sequence of the job
// schedule: the tries of the release's rows before its first change, rolled back, leave the sequence where it was,
// whether a check stops the release after them or the trigger itself refuses the row.
TEST_P(ReleasesOwnChecks, TheTriesLeaveTheApplicationsSequencesWhereTheyWere) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  const auto trigger = [&](const std::string& refusal) {
    if (onFirebird()) {
      if (!refusal.empty()) execute("create or alter exception CLI_RECUSA 'recusado'");
      execute(
          Format("create or alter trigger CLI_SORTEIO for JOBCADASTRO before insert as declare N "
                 "bigint; begin N = gen_id(GENJOBAGENDA, 1); %s end",
                 refusal.empty() ? "" : "exception CLI_RECUSA;"));
    } else {
      execute(
          Format("create or replace function CLI_SORTEIO_F() returns trigger language plpgsql as $$ begin perform "
                 "nextval('genjobagenda'); %s return new; end $$",
                 refusal.empty() ? "" : "raise exception 'recusado';"));
      execute(
          "create or replace trigger CLI_SORTEIO before insert on JOBCADASTRO for each row execute "
          "function CLI_SORTEIO_F()");
    }
  };
  const auto drawn = [&] {
    return onFirebird() ? query("select gen_id(GENJOBAGENDA, 0) from rdb$database")
                        : query("select case when is_called then last_value + 1 else last_value end from genjobagenda");
  };
  query(onFirebird() ? "select gen_id(GENJOBAGENDA, 7) from rdb$database" : "select setval('genjobagenda', 8)");
  const std::string before = drawn();

  // Tried, the trigger draws; the codes of the new reasons then stop the release.
  trigger("");
  execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
  const std::string codes = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(codes, HasSubstr("release 21.7.1 stopped before its first change")) << codes;
  EXPECT_EQ(drawn(), before) << codes;

  // The trigger draws and refuses the row tried.
  execute("update MOTIVO set CODIGOMOTIVO = 31000 where CODIGOMOTIVO = 32765");
  trigger("refuses");
  const std::string refused = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(refused, AllOf(HasSubstr("release 21.7.1 stopped before its first change"), HasSubstr("CLI_SORTEIO")))
      << refused;
  EXPECT_EQ(drawn(), before) << refused;
  EXPECT_EQ(release(), "21.7.0");
}

}  // namespace
}  // namespace tests
