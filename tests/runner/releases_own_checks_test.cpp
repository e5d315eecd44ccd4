// A release's own check of the customer's rows, made at its step after the release has changed other tables, stops it
// before its first change instead, with the same words; a carried row keeps its own values; and the tries before a
// release leave the application's sequences as they found them.

#include <csignal>
#include <regex>

#include "runner/own_checks_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class ReleasesOwnChecks : public OwnChecksFixture {
 protected:
  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }
  std::string query(const std::string& sql) const { return session()->Query(sql).First().Fields().front().AsString(); }
  /// The values of the first row that `sql` reads, joined by '|'.
  std::string rowOf(const std::string& sql) const {
    const auto link = session();
    const auto rows = link->Query(sql);
    std::vector<std::string> values;
    for (const auto& field : rows.First().Fields()) values.push_back(field.AsString());
    return Join(values, "|");
  }
  /// The sample at `release`, on a database of its own where the one it had is there or past it already.
  void sampleAt(const std::string& release) {
    if (sampled_ && host::parseRelease(this->release()) >= host::parseRelease(release)) {
      database = std::make_unique<ScratchDatabase>(GetParam());
      password = database->params().password;
      sampled_ = false;
    }
    if (!sampled_) succeeds("init", "--sample");
    sampled_ = true;
    if (this->release() != release) succeeds("upgrade", Format("--to %s --without-tables", release));
  }

  /// A trigger of the customer's that draws from the application's sequence of the job schedule before each job
  /// inserted, and then refuses the job or lets it go in.
  void drawsOnEachJob(bool refuses = false) {
    if (onFirebird()) {
      if (refuses) execute("create or alter exception CLI_RECUSA 'recusado'");
      execute(
          Format("create or alter trigger CLI_SORTEIO for JOBCADASTRO before insert as declare N "
                 "bigint; begin N = gen_id(GENJOBAGENDA, 1); %s end",
                 refuses ? "exception CLI_RECUSA;" : ""));
    } else {
      execute(
          Format("create or replace function CLI_SORTEIO_F() returns trigger language plpgsql as $$ begin perform "
                 "nextval('genjobagenda'); %s return new; end $$",
                 refuses ? "raise exception 'recusado';" : ""));
      execute(
          "create or replace trigger CLI_SORTEIO before insert on JOBCADASTRO for each row execute "
          "function CLI_SORTEIO_F()");
    }
  }

 private:
  bool sampled_ = false;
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
      // 37 values for one version, then 2 for the next after them: each group fits alone, not both.
      {"21.9.0", "21.9.1", "CAMPOVALORESISS", "CODIGOVALOR",
       "(CODIGOVALOR, TIPOVALOR, DESCRISAO, VALOR) values (2147483609, 'T', 'Valor do cliente', 'X')", "2147483609"},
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
    stopsThenGoesThrough(c.before, c.release, {Format("Give the rows of %s %s free codes", c.key, c.named)},
                         {Format("update %s set %s = 31000 where %s = %s", c.table, c.key, c.key, c.named)});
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
    stopsThenGoesThrough(c.before, c.release, {c.words}, c.mend);
  }
}

/// A release's own refusal of rows that a step before it has changed other tables by the time it is met, the rows that
/// it refuses, and a mend that leaves them just inside what the release takes.
struct MidwayCase {
  const char* before;
  const char* release;
  std::vector<std::string> rows;
  std::vector<std::string> firebird;  ///< Rows, or code, of the customer's that only one server takes as written.
  std::vector<std::string> postgresql;
  std::vector<std::string> words;
  std::vector<std::string> inside;
  const char* read;  ///< What the release then made of the rows.
  const char* made;
};

// Each stops before its first change, in the release's own words naming the rows, with every row of the application
// as it was; mended to just inside what the release takes, the release goes through with the rows as they were.
TEST_P(ReleasesOwnChecks, RefusalsOfRowsThatTheStepsBeforeThemLeaveAloneStopBeforeTheFirstChange) {
  const std::string situations =
      "insert into FUNCCATSST (CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, "
      "DATAAFAST, HORAAFAST, HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID, SITGERADORADOEN) values (1, 1, "
      "'2020-07-05', 3, 1, 1, 1, '2020-07-05', 800, 100, '2020-07-04', %s, %s)";
  // Code of the customer's on the councils, which 21.5.1 fills, may write the work environments as the release goes.
  const std::string touch = "update AMBIENTETRAB set NOMEAMBIENTETRAB = NOMEAMBIENTETRAB where CODIGOEMPRESA = -1";
  const std::string exposed =
      "insert into LAUDOMEDICOSSTFUNC (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFUNCCONTR, "
      "CODIGOCARGO) values (1, 1, 901, '2021-08-02', 1, %d)";
  const MidwayCase cases[]{
      // Four accounting tables after the highest code, which the occupational-safety steps reach first.
      {"21.5.0",
       "21.5.1",
       {"insert into TABELACONTABIL (CODIGOTABCTB, CODIGOGRUPOTABELACONTABIL, CODIGOHIST) values (32765, 0, 5)"},
       {},
       {},
       {"Renumere para códigos livres os de código 32765"},
       {"update TABELACONTABIL set CODIGOTABCTB = 32763 where CODIGOTABCTB = 32765"},
       "select count(*) from TABELACONTABIL where CODIGOTABCTB > 32763",
       "4"},
      {"21.5.0",
       "21.5.1",
       {Format("insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, DESCRAMBIENTETRAB) values (1, 901, '%s')",
               std::string(201, 'x'))},
       {Format("create trigger CLI_CONSELHO for CONSELHOPROFIS after update as begin %s; end", touch)},
       {Format("create function CLI_CONSELHO_F() returns trigger language plpgsql as $$ begin %s; return new; end $$",
               touch),
        "create trigger CLI_CONSELHO after update on CONSELHOPROFIS for each row execute function CLI_CONSELHO_F()"},
       {"A descrição (DESCRAMBIENTETRAB) destes ambientes de trabalho passa de 200 caracteres", "(1, 901)"},
       {Format("update AMBIENTETRAB set DESCRAMBIENTETRAB = '%s' where CODIGOAMBIENTETRAB = 901",
               std::string(200, 'y'))},
       "select char_length(DESCRAMBIENTETRAB) from AMBIENTETRAB where CODIGOAMBIENTETRAB = 901",
       "200"},
      // The situations are carried after the jobs and the reports' equipment have changed.
      {"21.9.0",
       "21.9.1",
       {"insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL) values (900004, 'Repetido, "
        "doença', '2017-01-01')",
        "insert into CATSITUACAOGERADACIDTRAB (CODIGOSITUACAO, DESCRICAO, DATAINICIAL) values (900004, 'Repetido, "
        "acidente', '2016-05-05')",
        Format(situations, "900004", "900004")},
       {},
       {},
       {"900004 (\"Repetido, doença\" em CATSITGERADORADOENCA, \"Repetido, acidente\" em CATSITUACAOGERADACIDTRAB)"},
       {"update CATSITUACAOGERADACIDTRAB set DESCRICAO = 'Repetido, doença' where CODIGOSITUACAO = 900004"},
       "select DESCRICAO from CATSITGERADORA where CODIGOSITUACAO = 900004",
       "Repetido, doença"},
      // A text that the customer widened past the thousand characters that keep it whole.
      {"21.9.0",
       "21.9.1",
       {"alter table CATSITGERADORADOENCA alter DESCRICAO type varchar(1100)",
        Format("insert into CATSITGERADORADOENCA (CODIGOSITUACAO, DESCRICAO, DATAINICIAL) values (900005, '%s', "
               "'2017-01-01')",
               std::string(1001, 'z')),
        Format(situations, "null", "900005")},
       {},
       {},
       {"A descrição destas situações geradoras de CATSITGERADORADOENCA passa de 1000 caracteres", "900005"},
       {Format("update CATSITGERADORADOENCA set DESCRICAO = '%s' where CODIGOSITUACAO = 900005",
               std::string(1000, 'z'))},
       "select char_length(DESCRICAO), char_length(APLICACAO) from CATSITGERADORA where CODIGOSITUACAO = 900005",
       "200|1000"},
      // A column of the customer's under the name of one that the release fills from a column that goes.
      {"21.9.0",
       "21.9.1",
       {"insert into CADASTROEPI (CODIGOEMPRESA, CODIGOEPI, DESCRICAOEPI) values (1, 1, 'Protetor auricular')",
        "insert into LAUDOMEDICOSST (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, TIPOAVALIACAO, "
        "UTILIZAEPI, MEDIDAPROTECAOEPC) values (1, '2021-03-01', 1, '01.01.018', 1, 1, 2, 1)",
        "insert into LAUDOMEDICOSSTEPI (CODIGOEMPRESA, DATALAUDO, CODIGOESTAB, CODIGOFATORRISCO, SEQ, SEQEPI, "
        "CODIGOEPI, EPIEFICAZ) values (1, '2021-03-01', 1, '01.01.018', 1, 1, 1, '1')",
        "alter table LAUDOMEDICOSST add EPIEFICAZ char(1)",
        "update LAUDOMEDICOSST set EPIEFICAZ = '0' where DATALAUDO = '2021-03-01'"},
       {},
       {},
       {"the column LAUDOMEDICOSST.EPIEFICAZ of the customer's"},
       {"update LAUDOMEDICOSST set EPIEFICAZ = '1' where DATALAUDO = '2021-03-01'"},
       "select EPIEFICAZ from LAUDOMEDICOSST where DATALAUDO = '2021-03-01'",
       "1"},
      // One value of version 86 is there already, without its version (left by a removal of it), under a code that
      // leaves room for the 36 other values of 86 and the 2 of 87 but one.
      {"21.9.0",
       "21.9.1",
       {"insert into CAMPOVERSAOISS (CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, "
        "LANCAENTRADARETIDA) values (68, 86, 3, 1, '1', '0', '1')",
        "insert into CAMPOVALORESISS (CODIGOVALOR, CODIGOCAMPO, CODIGOVERSAO, TIPOVALOR, DESCRISAO, VALOR) values "
        "(2147483610, 68, 86, 'T', 'Anulada', '3')"},
       {},
       {},
       {"CAMPOVALORESISS: 38 valor(es) de campo do ISS", "Renumere para códigos livres os de código 2147483610"},
       {"update CAMPOVALORESISS set CODIGOVALOR = 2147483609 where CODIGOVALOR = 2147483610"},
       "select count(*), count(distinct CODIGOVALOR), max(CODIGOVALOR) from CAMPOVALORESISS where CODIGOVERSAO in "
       "(86, 87)",
       "39|39|2147483647"},
      {"21.9.1",
       "21.10.0",
       {"alter table CALCAUTOARQEDOC add TIPOGUIA smallint", "update CALCAUTOARQEDOC set TIPOGUIA = 3 where ETAPA = 2"},
       {},
       {},
       {"the column CALCAUTOARQEDOC.TIPOGUIA of the customer's"},
       {"update CALCAUTOARQEDOC set TIPOGUIA = 1 where ETAPA = 2"},
       "select TIPOGUIA from CALCAUTOARQEDOC where ETAPA = 2",
       "1"},
      // An exposure whose start would stay empty: the company's phase-in has no date of the health and safety events.
      {"21.11.1",
       "21.12.0",
       {"insert into CARGO (CODIGOCARGO) values (901)",
        "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 901, 'Forno')",
        "insert into LAUDOMEDICOSSTAMBIENTE (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO) values (1, 1, "
        "901, '2021-08-02')",
        Format(exposed, 901), "delete from ESOCIALFASEAMENTO where TIPOEVENTO = 4"},
       {},
       {},
       {"LAUDOMEDICOSSTFUNC: registro(s) ficariam sem o início da condição", ": (1, 1, 901, "},
       {"insert into ESOCIALFASEAMENTO (TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATA) select TIPOAMBIENTE, "
        "FASEAMENTO, 4, '2021-01-04' from ESOCIALCFG where CODIGOEMPRESA = 1"},
       "select DATAINICIOCONDICAO from LAUDOMEDICOSSTFUNC where CODIGOAMBIENTETRAB = 901",
       "2021-01-04"},
      // An exposure of an employee without a workplace, whose classification the new column takes.
      {"21.11.1",
       "21.12.0",
       {"insert into FUNCCONTRATO (CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOFUNCPESSOA, DATAADM) values (1, 903, 1, "
        "'2021-03-10')",
        "insert into CARGO (CODIGOCARGO) values (901)",
        "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 901, 'Forno')",
        "insert into LAUDOMEDICOSSTAMBIENTE (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO) values (1, 1, "
        "901, '2021-08-02')",
        "insert into LAUDOMEDICOSSTFUNC (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO, CODIGOFUNCCONTR, "
        "CODIGOCARGO) values (1, 1, 901, '2021-08-02', 903, 901)"},
       {},
       {},
       {"LAUDOMEDICOSSTFUNC: registro(s) de empregados sem um local de trabalho", "CODIGOFUNCCONTR: (1, 903))"},
       {"insert into FUNCLOCAL (CODIGOEMPRESA, CODIGOFUNCCONTR, DATATRANSF, CODIGOESTAB, CLASSIFORGAN) values (1, 903, "
        "'2021-03-10', 1, '3.01')"},
       "select CLASSIFORGAN from LAUDOMEDICOSSTFUNC where CODIGOFUNCCONTR = 903",
       "3.01"},
      // Employee 1's two positions in one report, which the start of the condition, the same for both, would join.
      {"21.11.1",
       "21.12.0",
       {"insert into ESOCIALFASEAMENTO (TIPOAMBIENTE, CODIGOFASEAMENTO, TIPOEVENTO, DATA) values (9, 1, 4, "
        "'2021-01-04')",
        "insert into ESOCIALCFG (CODIGOEMPRESA, DATAINICIAL, TIPOAMBIENTE, FASEAMENTO) values (1, '2021-08-01', 9, 1)",
        "insert into CARGO (CODIGOCARGO) values (901)", "insert into CARGO (CODIGOCARGO) values (902)",
        "insert into AMBIENTETRAB (CODIGOEMPRESA, CODIGOAMBIENTETRAB, NOMEAMBIENTETRAB) values (1, 901, 'Forno')",
        "insert into LAUDOMEDICOSSTAMBIENTE (CODIGOEMPRESA, CODIGOESTAB, CODIGOAMBIENTETRAB, DATALAUDO) values (1, 1, "
        "901, '2021-08-02')",
        Format(exposed, 901), Format(exposed, 902)},
       {},
       {},
       {"A tabela LAUDOMEDICOSSTFUNC tem mais de um registro com a mesma chave", "2021-01-04"},
       {"delete from LAUDOMEDICOSSTFUNC where CODIGOCARGO = 902"},
       "select CODIGOCARGO, DATAINICIOCONDICAO from LAUDOMEDICOSSTFUNC where CODIGOAMBIENTETRAB = 901",
       "901|2021-01-04"},
  };
  for (const MidwayCase& c : cases) {
    SCOPED_TRACE(c.words.front());
    sampleAt(c.before);
    for (const std::string& row : c.rows) execute(row);
    for (const std::string& row : onFirebird() ? c.firebird : c.postgresql) execute(row);
    stopsThenGoesThrough(c.before, c.release, c.words, c.inside);
    EXPECT_EQ(rowOf(c.read), c.made);
  }
}

// A situation of a work-accident report that the customer gave a text longer than the new table's description, and a
// period of its own, comes into the new table with its period; its description is cut to what the new table holds,
// the whole text kept beside it, and the cut told.
TEST_P(ReleasesOwnChecks, ACarriedSituationKeepsItsOwnPeriodAndItsWholeText) {
  sampleAt("21.9.0");
  const std::string text = "Exposição a agente químico " + std::string(248, 'y');
  execute("alter table CATSITUACAOGERADACIDTRAB alter DESCRICAO type varchar(300)");
  execute(
      Format("insert into CATSITUACAOGERADACIDTRAB (CODIGOSITUACAO, DESCRICAO, DATAINICIAL, DATAFINAL) values "
             "(900007, '%s', '2019-03-01', '2020-12-31')",
             text));
  execute(
      "insert into FUNCCATSST (CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, "
      "DATAAFAST, HORAAFAST, HORAATEACIDTRAB, ULTIMODIATRAB, SITGERADORAACID) values (1, 1, '2020-05-04', 1, 1, 1, 1, "
      "'2020-05-04', 0, 0, '2020-05-04', 900007)");

  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(rowOf("select DATAINICIAL, DATAFINAL, char_length(DESCRICAO), APLICACAO from CATSITGERADORA where "
                  "CODIGOSITUACAO = 900007"),
            "2019-03-01|2020-12-31|200|" + text);
  EXPECT_THAT(output, HasSubstr("situação(ões) geradora(s) 900007 de CATSITUACAOGERADACIDTRAB tem mais de 200 "
                                "caracteres; DESCRICAO ficou com os primeiros 200 e a descrição inteira foi guardada "
                                "em APLICACAO"))
      << output;
}

// 21.3.0 renames two NFS-e configurations and 21.5.1 a stability by their text: a row of the customer's under a key of
// its own that holds the same text is renamed too, and each renamed row is told by its key.
TEST_P(ReleasesOwnChecks, ARowOfTheCustomersRenamedWithTheApplicationsTextIsToldByItsKey) {
  const struct {
    const char *before, *release, *table, *column, *old, *renamed, *told;
  } cases[]{
      {"21.2.1", "21.3.0", "CFGNFSE", "DESCRICAO", "API de terceiros - Ambiente de Produção",
       "API Padrão - Ambiente de Produção", "CFGNFSE: 2 configuração(ões) de NFS-e com a descrição"},
      {"21.5.0", "21.5.1", "ESTABILIDADE", "DESCRESTABIL", "Estabilidade MP 936", "Estabilidade MPV 1.046",
       "ESTABILIDADE: 2 estabilidade(s) com a descrição"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.release);
    sampleAt(c.before);
    std::optional<host::Key> key;
    std::vector<std::string> names;
    std::vector<std::string> values;
    {
      const auto link = session();
      const host::Catalog catalog(*link);
      key = catalog.primaryKey(c.table);
      ASSERT_TRUE(key && key->fields.size() == 1);
      for (const host::Column& column : catalog.columns(c.table)) {
        names.push_back(column.name);
        values.push_back(column.name == key->fields.front() ? "708" : column.name);
      }
    }
    execute(Format("insert into %s (%s) select %s from %s where %s = '%s'", c.table, Join(names, ", "),
                   Join(values, ", "), c.table, c.column, c.old));

    const std::string output = succeeds("upgrade", Format("--to %s --without-tables", c.release));
    EXPECT_THAT(output, HasSubstr(Format("%s \"%s\" passaram a \"%s\"", c.told, c.old, c.renamed))) << output;
    EXPECT_THAT(output, HasSubstr("708)")) << output;
    EXPECT_EQ(query(Format("select %s from %s where %s = 708", c.column, c.table, key->fields.front())), c.renamed);
  }
}

// A customer's trigger on a table that the release inserts into draws from the application's sequence of the job
// schedule: the tries of the release's rows before its first change, rolled back, leave the sequence where it was,
// whether a check stops the release after them or the trigger itself refuses the row.
TEST_P(ReleasesOwnChecks, TheTriesLeaveTheApplicationsSequencesWhereTheyWere) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.7.0 --without-tables");
  const auto drawn = [&] {
    return onFirebird() ? query("select gen_id(GENJOBAGENDA, 0) from rdb$database")
                        : query("select case when is_called then last_value + 1 else last_value end from genjobagenda");
  };
  query(onFirebird() ? "select gen_id(GENJOBAGENDA, 7) from rdb$database" : "select setval('genjobagenda', 8)");
  const std::string before = drawn();

  // Tried, the trigger draws; the codes of the new reasons then stop the release.
  drawsOnEachJob();
  execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
  const std::string codes = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(codes, HasSubstr("release 21.7.1 stopped before its first change")) << codes;
  EXPECT_EQ(drawn(), before) << codes;

  // The trigger draws and refuses the row tried.
  execute("update MOTIVO set CODIGOMOTIVO = 31000 where CODIGOMOTIVO = 32765");
  drawsOnEachJob(/*refuses=*/true);
  const std::string refused = fails("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_THAT(refused, AllOf(HasSubstr("release 21.7.1 stopped before its first change"), HasSubstr("CLI_SORTEIO")))
      << refused;
  EXPECT_EQ(drawn(), before) << refused;
  EXPECT_EQ(release(), "21.7.0");
}

// The same draws while another session is connected, which may draw from the sequence too: it is left where the tries
// moved it, and the stop says that it changed nothing but that sequence, in its heading and in its words.
TEST_P(ReleasesOwnChecks, AStopBeforeTheFirstChangeNamesTheSequencesThatTheTriesLeftMoved) {
  std::string output;
  untilTheSessionComesInTime([&](bool& late) {
    freshOverServerAt("21.6.2");
    drawsOnEachJob();
    execute("insert into MOTIVO (CODIGOMOTIVO, TIPOALTERACAO, DESCRMOTIVO) values (32765, 1, 'Motivo do cliente')");
    std::unique_ptr<TnSQLConnection> other;
    output.clear();
    upgradeWatching("--to 21.7.1 --without-tables", [&](std::string_view line, pid_t runner) {
      output += line;
      if (other || !line.starts_with("21.7.0: ")) return;
      heldStill(runner);
      other = session();
      late = recorded("21.7.0");
      kill(runner, SIGCONT);
    });
    ASSERT_TRUE(other) << output;
    // Connected after 21.7.1's tries, the session is no trial of this.
    late = late && output.find("another session is connected") == std::string::npos;
  });
  if (HasFailure()) return;
  EXPECT_EQ(release(), "21.7.0");
  ASSERT_THAT(output, HasSubstr("which are left where they are now: another session is connected")) << output;
  const std::regex left(R"(drew from the sequences ([^ ]*GENJOBAGENDA \([0-9]+, now [0-9]+\)), which are left)",
                        std::regex::icase);
  std::smatch named;
  ASSERT_TRUE(std::regex_search(output, named, left)) << output;
  EXPECT_THAT(output, HasSubstr(Format("release 21.7.1 stopped before its first change, and changed nothing but the "
                                       "sequences %s, which the tries of the release's rows drew from: once",
                                       named[1].str())))
      << output;
  EXPECT_THAT(output, HasSubstr(Format("Nothing was changed by release 21.7.1 but the sequences %s, which the tries "
                                       "of the release's rows drew from: ",
                                       named[1].str())))
      << output;
  EXPECT_THAT(output, Not(HasSubstr("and changed nothing:"))) << output;
}

}  // namespace
}  // namespace tests
