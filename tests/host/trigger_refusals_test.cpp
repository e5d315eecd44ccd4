// Where a customer's trigger may refuse a change of its table's rows by raising an error of its own, read from its
// code as each server holds it: the conditions that lead to each raise, judged against the change (which columns an
// update sets, which kind of change it is), and written as a question over the rows as they are before it.

#include <gmock/gmock.h>

#include "conversion/trigger_code.h"

namespace tests {
namespace {

using host::TriggerCode;

class TriggerRefusals : public testing::Test {
 protected:
  TriggerCode::Routines routines = {
      {"CONFERE", {"begin if d < date '2030-01-01' then raise exception 'fechado'; end if; end"}},
      {"SO_CONTA", {"begin return (select count(*) from FUNCSALARIO); end"}},
      {"EM_C", {std::nullopt}},
  };
  std::map<std::string, std::vector<std::optional<std::string>>> triggers = {
      {"CLI_LOG", {"as begin if (new.N < 0) then exception CLI_NEGATIVO; end"}},
  };
  TriggerCode code{"FUNCSALARIO", [](const std::string& name) { return name == "funcsalario"; },
                   [this]() -> const TriggerCode::Routines& { return routines; },
                   [this](const host::StatementScan::WrittenTable& other) {
                     const auto found = triggers.find(other.name);
                     return found == triggers.end() ? std::vector<std::optional<std::string>>{} : found->second;
                   }};
  const std::set<host::Name> columns{"CODIGOEMPRESA", "DATAINICIAL", "SALARIO", "CODIGOSINDDISSIDIO"};
  /// The fill of a column that the release adds, from another column of the row.
  TriggerCode::RowChange fill{
      'u', {"CODIGOSINDDISSIDIOEMP"}, {{"CODIGOSINDDISSIDIOEMP", "CODIGOSINDDISSIDIO"}}, columns};
  TriggerCode::RowChange deletes{'d', {}, {}, columns};
  TriggerCode::RowChange inserts{'i', {}, {}, columns};

  struct Case {
    const char* code;
    std::optional<std::string> rows;  ///< "-" where it refuses none; none where it refuses rows that cannot be asked.
    bool always = false;
  };
  void expect(const std::vector<Case>& cases, const TriggerCode::RowChange& change) const {
    for (const Case& each : cases) {
      SCOPED_TRACE(each.code);
      const auto refusal = code.mayRefuse(std::string(each.code), change);
      if (each.rows == "-") {
        EXPECT_FALSE(refusal.has_value());
        continue;
      }
      ASSERT_TRUE(refusal.has_value());
      EXPECT_EQ(refusal->rows, each.rows);
      EXPECT_EQ(refusal->always, each.always);
    }
  }
};

TEST_F(TriggerRefusals, AtAnUpdateTheConditionsOfEachRaiseAreAskedOfTheRowsOrLetItThrough) {
  expect(
      {
          // The closed history: every row before a date.
          {"begin if old.DATAINICIAL < date '2030-01-01' then raise exception 'fechado: %', old.DATAINICIAL; end if; "
           "return new; end",
           "(DATAINICIAL < DATE '2030-01-01')"},
          {"as begin if (old.DATAINICIAL < '2030-01-01') then exception CLI_HISTORICO_FECHADO; end",
           "((DATAINICIAL < '2030-01-01'))"},
          {"begin raise 'fechado'; end", std::nullopt, true},
          {"as begin exception CLI_FECHADO 'sempre'; end", std::nullopt, true},
          // A column that the update leaves: its new value is its old.
          {"begin if new.SALARIO <> old.SALARIO then raise exception 'salário fechado'; end if; return new; end", "-"},
          {"begin if old.SALARIO is distinct from new.SALARIO and old.DATAINICIAL < now() then raise exception 'x'; "
           "end if; return new; end",
           "-"},
          {"as begin if (new.SALARIO <> old.SALARIO) then exception CLI_SALARIO; end", "-"},
          {"begin if new.SALARIO < 0 then raise exception 'negativo'; end if; return new; end", "(SALARIO < 0)"},
          // One that the update sets: its new value is the fill's.
          {"begin if new.CODIGOSINDDISSIDIOEMP is distinct from old.CODIGOSINDDISSIDIOEMP then raise exception 'x'; "
           "end if; return new; end",
           "((CODIGOSINDDISSIDIO) IS DISTINCT FROM null)"},
          // Another kind of change, Firebird's and PostgreSQL's, also past an ELSIF and within a block.
          {"begin if TG_OP = 'DELETE' then raise exception 'não se apaga'; end if; return new; end", "-"},
          {"as begin if (deleting) then exception CLI_APAGA; end", "-"},
          {"begin if TG_OP in ('INSERT', 'DELETE') then raise exception 'x'; elsif TG_OP = 'UPDATE' and "
           "old.DATAINICIAL < '2020-01-01' then begin raise exception 'y'; end; end if; return new; end",
           "(('UPDATE' IN ('INSERT', 'DELETE')) is not true) and ('UPDATE' = 'UPDATE' AND DATAINICIAL < '2020-01-01')"},
          // A return that the update always takes before the raise, and one that it may not take.
          {"begin if new.SALARIO is not distinct from old.SALARIO then return new; end if; raise exception 'x'; end",
           "-"},
          {"as begin if (new.SALARIO is not distinct from old.SALARIO) then n = 1; else exception CLI_X; end", "-"},
          {"begin if new.SALARIO = old.SALARIO then return new; end if; raise exception 'x'; end",
           "((SALARIO = SALARIO) is not true)"},
          // Messages refuse nothing; an assertion refuses where it fails.
          {"begin raise notice 'alterado: %', old.DATAINICIAL; raise warning 'x'; return new; end", "-"},
          {"begin assert old.DATAINICIAL >= date '2030-01-01', 'fechado'; return new; end",
           "((DATAINICIAL >= DATE '2030-01-01') is not true)"},
          // A variable of the code's, or a column named bare (one), cannot be asked of the rows as it stands.
          {"declare limite date; begin select max(D) into limite from CLI_FECHAMENTO; if old.DATAINICIAL < limite then "
           "raise exception 'x'; end if; return new; end",
           "(DATAINICIAL < LIMITE)"},
          {"declare SALARIO numeric := 0; begin if old.DATAINICIAL < '2020-01-01' and SALARIO = 0 then raise "
           "exception 'x'; end if; return new; end",
           std::nullopt},
          // What it calls, and the triggers of the tables that it writes; neither is asked.
          {"begin perform confere(old.DATAINICIAL); return new; end", std::nullopt},
          {"begin perform so_conta(); insert into CLI_OUTRO values (1); return new; end", "-"},
          {"begin perform em_c(); return new; end", std::nullopt},
          {"as begin insert into CLI_LOG (N) values (old.SALARIO); end", std::nullopt},
          {"begin if TG_OP = 'DELETE' then perform confere(old.DATAINICIAL); end if; return new; end", "-"},
          // A handler's raise runs only where a statement failed.
          {"begin begin insert into CLI_OUTRO values (1); exception when unique_violation then raise exception 'x'; "
           "end; return new; end",
           std::nullopt},
      },
      fill);
}

TEST_F(TriggerRefusals, AtADeleteOrAnInsertOnlyTheirOwnRaisesCount) {
  expect(
      {
          {"begin if TG_OP = 'DELETE' then raise exception 'não se apaga'; end if; return old; end",
           "('DELETE' = 'DELETE')", true},
          {"as begin if (deleting and old.DATAINICIAL < '2030-01-01') then exception CLI_APAGA; end",
           "(((1 = 1) AND DATAINICIAL < '2030-01-01'))"},
          {"begin if TG_OP = 'UPDATE' then raise exception 'x'; end if; return old; end", "-"},
          {"begin if new.SALARIO <> old.SALARIO then raise exception 'x'; end if; return old; end", "-"},
      },
      deletes);
  expect(
      {
          {"begin if new.SALARIO < 0 then raise exception 'negativo'; end if; return new; end", std::nullopt},
          {"as begin if (inserting) then exception CLI_FECHADA; end", "(((1 = 1)))", true},
          {"begin if old.DATAINICIAL < '2030-01-01' then raise exception 'x'; end if; return new; end",
           "(null < '2030-01-01')"},
      },
      inserts);
}

}  // namespace
}  // namespace tests
