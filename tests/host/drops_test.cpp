#include "conversion/drops.h"

#include <gmock/gmock.h>

#include <map>
#include <utility>

namespace tests {
namespace {

using testing::AllOf;
using testing::Each;
using testing::IsEmpty;
using testing::Not;

// A command kept as text, or one in a comment, changes no rows of the table that it names.
TEST(DropsModel, ATableNamedInATextIsNotOneWhoseRowsTheStatementChanges) {
  std::vector<std::string> changed;
  host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& how) {
    if (kind == 'd') changed.push_back(table + " " + how);
  });
  host::drops::recordStatement("insert into JOBCOMANDO (CODIGO, TEXTO) values (1, 'delete from OPERACAOFIS')");
  host::drops::recordStatement("update JOBCOMANDO set TEXTO = 'update EMPRESA set NOME = null' where CODIGO = 1");
  host::drops::recordStatement(
      "delete from JOBCOMANDO /* update EMPRESA set NOME = null */ where TEXTO = 'it''s delete from EMPRESA' -- "
      "delete from OPERACAOFIS\nand CODIGO = 2");
  host::drops::onPartLost({});

  EXPECT_THAT(changed, testing::ElementsAre("JOBCOMANDO u", "JOBCOMANDO *"));
}

// What the model records of a delete's or an update's condition and of the columns that an update sets: a condition
// only where the whole statement is one plain delete or update, on one line and without its comments; the columns of
// every assignment, past a CASE and in each branch of a merge.
TEST(DropsModel, TheConditionsAndColumnsOfDeletesAndUpdatesAreReadOutsideTextsAndComments) {
  struct Case {
    std::string sql;
    std::vector<std::string> recorded;  ///< Kind and name of each 'c', 'e' and 'p' line, in order.
  };
  const std::vector<Case> cases{
      {"delete from JOBCADASTRO where CODIGOJOB = 999;", {"c CODIGOJOB = 999"}},
      {"DELETE FROM \"JOBCADASTRO\"\n  WHERE CODIGOJOB = 999 -- job de teste\n  and NOMEJOB = 'a  b'",
       {"c CODIGOJOB = 999 and NOMEJOB = 'a  b'"}},
      {"delete from JOBCADASTRO J where J.CODIGOJOB = 999", {"c "}},
      {"delete from JOBCADASTRO where CODIGOJOB = 1; delete from JOBCADASTRO where CODIGOJOB = 2", {"c ", "c "}},
      {"delete from JOBCADASTRO where NOMEJOB = 'a\nb'", {"c "}},
      {"update ECFOPERACAOFIS set CODIGOLANCAMENTO = case when TIPOLINHA = 'A' then 'X' else 'Y' end, FORMULA = "
       "null where CODIGOOPERACAOFIS = 93375",
       {"e CODIGOLANCAMENTO,FORMULA", "p CODIGOOPERACAOFIS = 93375"}},
      {"update ECFOPERACAOFIS E set E.FORMULA = (select max(FORMULA) from ECFOPERACAOFIS) where E.TIPOLINHA = 'A'",
       {"e FORMULA", "p "}},
      {"update ECFOPERACAOFIS set (FORMULA, TIPOLINHA) = (select 1, 2 from RDB$DATABASE)", {"e *", "p "}},
      {"merge into JOBOBJETO O using JOBCADASTRO J on O.CODIGOJOB = J.CODIGOJOB when matched and J.CODIGOJOB = 1 "
       "then update set O.DESCRICAO = 'a' when matched then update set ORDEM = 2 when not matched then insert "
       "(CODIGOJOB) values (J.CODIGOJOB)",
       {"e DESCRICAO,ORDEM", "p "}},
      {"update or insert into JOBCADASTRO (CODIGOJOB, NOMEJOB) values (1, 'x, y') matching (CODIGOJOB)",
       {"e CODIGOJOB,NOMEJOB", "p "}},
  };
  for (const Case& one : cases) {
    std::vector<std::string> recorded;
    host::drops::onPartLost([&](const host::Name&, char kind, const std::string& name) {
      if (kind == 'c' || kind == 'e' || kind == 'p') recorded.push_back(std::string(1, kind) + " " + name);
    });
    host::drops::recordStatement(one.sql);
    host::drops::onPartLost({});
    EXPECT_EQ(recorded, one.recorded) << one.sql;
  }
}

// A merge changes the rows that are there as its branches do: an update where one updates them, a delete, under no
// condition that can be asked, where one deletes them; a merge that only inserts changes none.
TEST(DropsModel, AMergesBranchesAreReadAsTheUpdatesAndDeletesThatTheyAre) {
  struct Case {
    std::string sql;
    std::vector<std::string> recorded;  ///< Kind and name of each 'd', 'c', 'e' and 'p' line of JOBOBJETO, in order.
  };
  const std::string merge = "merge into JOBOBJETO O using JOBCADASTRO J on O.CODIGOJOB = J.CODIGOJOB ";
  const std::vector<Case> cases{
      {merge + "when matched then delete", {"d *", "c "}},
      {merge + "when not matched by source then delete", {"d *", "c "}},
      {merge + "when matched and J.NOMEJOB is null then delete when matched then update set ORDEM = 2 when not "
               "matched then insert (CODIGOJOB) values (J.CODIGOJOB)",
       {"d u", "e ORDEM", "p ", "d *", "c "}},
      {merge + "when matched then update set ORDEM = 2", {"d u", "e ORDEM", "p "}},
      {merge + "when not matched then insert (CODIGOJOB) values (J.CODIGOJOB)", {}},
      {"execute block as begin " + merge + "when matched then delete; end", {"d *", "c "}},
  };
  for (const Case& one : cases) {
    std::vector<std::string> recorded;
    host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& name) {
      if (table == "JOBOBJETO" && (kind == 'd' || kind == 'c' || kind == 'e' || kind == 'p'))
        recorded.push_back(std::string(1, kind) + " " + name);
    });
    host::drops::recordStatement(one.sql);
    host::drops::onPartLost({});
    EXPECT_EQ(recorded, one.recorded) << one.sql;
  }
}

// A look for the key of a row that a step inserts: the column compared with the value as a term of its own.
TEST(DropsModel, ALookForARowsKeyComparesTheColumnItselfWithTheWholeValue) {
  struct Case {
    std::string sql;
    bool looks;
  };
  const std::vector<Case> cases{
      {"select 1 from CBO where CBO = '999999'", true},
      {"select 1 from CBO where\n  CBO='999999' fetch first 1 rows only", true},
      {"select 1 from CBO C where C.cbo = '999999'", true},
      {"select 1 from CBO where (CBO = '999999')", true},
      {"select 1 from CBO where SUBCBO = '999999'", false},
      {"select 1 from CBO where CBO = '9999990'", false},
      {"select 1 from CBO where CBO_ANTIGO = '999999'", false},
  };
  for (const Case& one : cases) EXPECT_EQ(host::drops::comparesWith(one.sql, "CBO", "'999999'"), one.looks) << one.sql;
  EXPECT_TRUE(host::drops::comparesWith("select 1 from EVENTO where CODIGOEVENTO = 79", "CODIGOEVENTO", "79"));
  EXPECT_FALSE(host::drops::comparesWith("select 1 from EVENTO where CODIGOEVENTO = 790", "CODIGOEVENTO", "79"));
  EXPECT_FALSE(host::drops::comparesWith("select 1 from EVENTO where CODIGOEVENTO = 79.5", "CODIGOEVENTO", "79"));
}

// What a collation that takes texts that differ for equal changes: a column compared with a text, by a pattern or a
// search. A column that an update, a merge or a block of code only gives a text is written, and compared with nothing.
TEST(DropsModel, AColumnGivenATextIsNotOneThatTheStatementCompares) {
  struct Case {
    std::string sql;
    std::vector<std::string> compared;  ///< The lines of the table CARGO.
  };
  const std::vector<Case> cases{
      {"update CARGO set DESCRCARGO = 'Gerente' where CODIGOCARGO = 1", {}},
      {"update CARGO set DESCRCARGO = 'Gerente', SIGLA = 'G' where CODIGOCARGO = 1 and SIGLA <> 'X'",
       {"SIGLA by equality with a text ('X')"}},
      {"update CARGO set DESCRCARGO = (select max(D.TEXTO) from DESCRICAO D where D.TIPO = 'Cargo') where SIGLA = 'G'",
       {"SIGLA by equality with a text ('G')", "TIPO by equality with a text ('Cargo')"}},
      {"merge into CARGO C using (select 1 as K from RDB$DATABASE) S on (C.CODIGOCARGO = S.K) when matched then "
       "update set C.DESCRCARGO = 'Gerente' when not matched then insert (CODIGOCARGO, DESCRCARGO) values (1, 'x')",
       {}},
      {"insert into CARGO (CODIGOCARGO, DESCRCARGO) select 1, 'Gerente' from RDB$DATABASE where not exists "
       "(select 1 from CARGO where DESCRCARGO = 'Gerente')",
       {"DESCRCARGO by equality with a text ('Gerente')"}},
      {"update CARGO set TIPO = CASE WHEN UPPER(SIGLA) LIKE '%G%' THEN 1 ELSE 0 END where TIPO is null",
       {"SIGLA with a pattern (LIKE)"}},
      {"execute block as begin update CARGO set SIGLA = 'G' where DESCRCARGO = 'Gerente'; end",
       {"DESCRCARGO by equality with a text ('Gerente')"}},
      // A body runs at the application's later writes, not in the release.
      {"create trigger CARGOBI for CARGO before insert as begin if (NEW.SIGLA = 'G') then NEW.TIPO = 1; end", {}},
      {"create or alter procedure CARGOS as begin update CARGO set TIPO = 1 where DESCRCARGO = 'Gerente'; end", {}},
  };
  for (const Case& one : cases) {
    std::vector<std::string> compared;
    host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& how) {
      if (kind == '~' && table == "CARGO") compared.push_back(how);
    });
    host::drops::recordStatement(one.sql);
    host::drops::onPartLost({});
    EXPECT_EQ(compared, one.compared) << one.sql;
  }
}

// The model is made on Firebird: what a release compares and writes by a statement that it sends there alone is marked
// so, and a database on another server does not meet it.
TEST(DropsModel, WhatAReleaseSendsOnFirebirdAloneIsMarkedSo) {
  const std::string sql =
      "update JOBCADASTRO set NOMEJOB = 'Importação' where CODIGOJOB = 8 and NOMEJOB <> 'Importação'";
  for (const auto& [release, alone] : {std::pair{"21.7.0", true}, std::pair{"21.8.0", false}}) {
    std::map<char, std::vector<bool>> marked;
    host::drops::onPartLost([&](const host::Name& table, char kind, const std::string& name) {
      if (table == "JOBCADASTRO" && (kind == '~' || kind == '"' || kind == '='))
        marked[kind].push_back(name.starts_with(host::drops::firebirdAlone));
    });
    host::drops::setRunning(release);
    host::drops::recordStatement(sql);
    host::drops::setRunning("");
    host::drops::onPartLost({});
    for (const char kind : {'~', '"', '='}) {
      EXPECT_THAT(marked[kind], AllOf(Not(IsEmpty()), Each(alone))) << release << " " << kind;
    }
  }
}

// A copy is asked before the release as it is where it reads nothing that the release wrote before it, and over the
// rows that were there where the release only added rows to what it reads; after an update of those, only at its step.
TEST(DropsModel, ACopyOfRowsThatTheReleaseOnlyAddedToIsAskedOverTheRowsThatWereThere) {
  const std::string copy =
      "insert into EVENTOANTECIPFERIAS (CODIGOEVENTOANTECIP, CODIGOEVENTO) select 3, CODIGOEVENTO "
      "from EVENTO where TIPOEVENTO = 1";
  struct Case {
    std::vector<std::string> before;  ///< What the release sends before the copy.
    char how;
  };
  const std::vector<Case> cases{
      {{}, 'a'},
      {{"insert into EVENTO (CODIGOEVENTO, TIPOEVENTO) values (3, 1)"}, 'o'},
      {{"insert into EVENTO (CODIGOEVENTO, TIPOEVENTO) values (3, 1)",
        "update EVENTO set TIPOEVENTO = 1 where "
        "CODIGOEVENTO = 4"},
       'w'},
      {{"delete from EVENTO where CODIGOEVENTO = 4"}, 'w'},
  };
  int release = 0;
  for (const Case& one : cases) {
    host::drops::setRunning("9.9." + std::to_string(++release));
    std::vector<std::string> copies;
    host::drops::onPartLost([&](const host::Name&, char kind, const std::string& name) {
      if (kind == '!') copies.push_back(name);
    });
    for (const std::string& sql : one.before) host::drops::recordStatement(sql);
    host::drops::recordStatement(copy);
    host::drops::onPartLost({});
    host::drops::setRunning({});
    EXPECT_THAT(copies, testing::ElementsAre(std::string(1, one.how) + " " + copy))
        << testing::PrintToString(one.before);
  }
}

}  // namespace
}  // namespace tests
