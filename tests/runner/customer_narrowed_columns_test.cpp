// A column of the application's that the customer narrowed, or made NOT NULL (by itself or by a domain) where a
// release's insert leaves it out, stops the release before its first change, naming the column, what the customer
// changed, the rows and the statement that undoes it; the rows are as they were, and the release goes through once
// it is undone. A default that the customer gave such a column fills the release's rows, and a notice says so.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <regex>
#include <set>

#include "conversion/codes_taken.h"
#include "conversion/drops.h"
#include "runner/customer_objects_fixture.h"
#include "support/chain.h"

namespace tests {
namespace {

class CustomersNarrowedColumns : public CustomerObjectsFixture {
 protected:
  static constexpr const char* widen = "alter table [^;()]*? type (?:var)?char\\(\\d+\\)";
  static constexpr const char* dropNotNull = "alter [^();]*? drop not null";
  static constexpr const char* reasons =
      "select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)";
  static constexpr const char* job999 = "select count(*) from JOBCADASTRO where CODIGOJOB = 999";
  static constexpr const char* nature9932 =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932";
  static constexpr const char* nature1810 =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 1810";

  /// Narrows the column to `type`, its values kept. Firebird narrows none in place: the customer makes it anew, in
  /// the same place among the table's columns.
  void narrow(const std::string& table, const std::string& column, const std::string& type) const {
    if (!onFirebird()) {
      execute(Format("alter table %s alter column %s type %s", table, column, type));
      return;
    }
    const std::string position =
        query(Format("select rdb$field_position from rdb$relation_fields where rdb$relation_name = '%s' and "
                     "rdb$field_name = '%s'",
                     table, column));
    execute(Format("alter table %s add DBT_NARROWED %s", table, type));
    try {
      execute(Format("update %s set DBT_NARROWED = %s", table, column));
      execute(Format("alter table %s drop %s", table, column));
    } catch (const std::exception&) {
      execute(Format("alter table %s drop DBT_NARROWED", table));
      throw;
    }
    execute(Format("alter table %s alter DBT_NARROWED to %s", table, column));
    execute(Format("alter table %s alter %s position %d", table, column, std::stoi(position) + 1));
  }

  struct Tally {
    int passes = 0;
    int stops = 0;
    int findings = 0;
    int midway = 0;   ///< Of the findings, those that failed without a stop before the first change.
    int changed = 0;  ///< Of the findings, those that went through with a value other than the release writes.
  };
  /// The statements that a stop gives after `opening` within its parentheses, which may hold parentheses of their own.
  static std::vector<std::string> givenAfter(const std::string& output, const std::string& opening) {
    std::vector<std::string> given;
    for (auto from = output.find(opening); from != std::string::npos; from = output.find(opening, from + 1)) {
      const std::size_t begin = from + opening.size();
      int depth = 1;
      std::size_t to = begin;
      for (; to < output.size() && depth > 0; ++to) depth += output[to] == '(' ? 1 : output[to] == ')' ? -1 : 0;
      if (depth == 0) given.push_back(output.substr(begin, to - 1 - begin));
    }
    return given;
  }
  /// Upgrades a walk's copy to `release` with `changed` as the customer changed them: it must go through, or stop
  /// before its first change naming one of them, and go through once what each stop gives is run. Where it goes
  /// through, `valuesChanged` tells the values that differ from those the release writes, if any.
  void judge(const std::string& release, const std::vector<std::string>& changed, const std::string& how, Tally& tally,
             const std::function<std::string()>& valuesChanged = {}) const {
    // DBMIG_WALK_RUNNER: another build's runner, which the walk judges with this one's columns.
    const auto upgrade = [&] {
      std::string line = commandLine("upgrade", "--to " + release + " --without-tables");
      if (const char* runner = std::getenv("DBMIG_WALK_RUNNER"); runner != nullptr) {
        const std::string ours = shellQuoted((folder / "dbmig").string());
        line.replace(line.find(ours), ours.size(), shellQuoted(runner));
      }
      return runShell(line);
    };
    for (int stop = 0; stop < 5; ++stop) {
      const auto [exitCode, output] = upgrade();
      if (exitCode == 0) {
        if (const std::string differ = valuesChanged ? valuesChanged() : std::string(); !differ.empty()) {
          ++tally.findings;
          ++tally.changed;
          std::cout << "FINDING " << release << " (exit 0, values changed): " << Join(changed, ", ") << "\n"
                    << differ << "\n";
          return;
        }
        ++(stop == 0 ? tally.passes : tally.stops);
        std::cout << (stop == 0 ? "PASSED " : "STOPPED ") << release << ", " << changed.size() << " " << how
                  << (stop == 0 ? std::string() : Format(", through after %d stop(s)", stop)) << "\n";
        return;
      }
      const bool named = std::ranges::any_of(changed, [&](const std::string& column) {
        return UpperCase(output).find(UpperCase(column)) != std::string::npos;
      });
      if (output.find("stopped before its first change") == std::string::npos) {
        ++tally.midway;
        break;
      }
      if (!named) break;
      // What each stop gives to widen a column back or drop a NOT NULL.
      std::set<std::string> undone;
      for (const char* undo : {widen, dropNotNull}) {
        const std::regex given(std::string("\\((") + undo + ")\\)");
        for (auto found = std::sregex_iterator(output.begin(), output.end(), given); found != std::sregex_iterator();
             ++found)
          undone.insert((*found)[1].str());
      }
      for (const std::string& statement : givenAfter(output, "Widen it back (")) undone.insert(statement);
      for (const std::string& statement : undone) {
        try {
          execute(statement);
        } catch (const std::exception& refusal) {
          std::cout << "  " << release << ": " << statement << ": " << refusal.what() << "\n";
        }
      }
    }
    ++tally.findings;
    const auto [exitCode, output] = upgrade();
    std::cout << "FINDING " << release << " (exit " << exitCode << "): " << Join(changed, ", ") << "\n"
              << ending(output) << "\n";
  }

  /// The model that a walk reads its columns from.
  void loadModel() const { host::drops::load(folder / "dbmig-drops.tsv"); }

  /// Walks the chain from the sample: at each release, with the model set to it, `atRelease` runs on the database as
  /// the release finds it, which then goes to that release; the walk's tally is printed at its end.
  void walkTheChain(const std::function<void(const std::string& release, Tally& tally)>& atRelease) {
    loadModel();
    succeeds("init", "--sample");
    Tally tally;
    for (const host::Plugin& plugin : plugins()) {
      const std::string release = host::releaseText(plugin.release());
      host::drops::setRunning(release);
      atRelease(release, tally);
      succeeds("upgrade", "--to " + release + " --without-tables");
    }
    std::cout << "passed " << tally.passes << ", stopped then passed " << tally.stops << ", findings " << tally.findings
              << " (midway " << tally.midway << ", values changed " << tally.changed << ")\n";
  }

  /// Makes the column NOT NULL as a customer does, the rows that hold null given a value of its type first.
  void makeNotNull(const std::string& table, const std::string& column, TFieldType type) const {
    const std::string value =
        type == TFieldType::Varchar || type == TFieldType::Char || type == TFieldType::Blob || type == TFieldType::Clob
            ? "'X'"
        : type == TFieldType::Date      ? "date '2000-01-01'"
        : type == TFieldType::Timestamp ? "timestamp '2000-01-01 00:00:00'"
        : type == TFieldType::Time      ? "time '00:00:00'"
                                        : "0";
    execute(Format("update %s set %s = %s where %s is null", table, column, value, column));
    execute(
        Format(onFirebird() ? "alter table %s alter %s set not null" : "alter table %s alter column %s set not null",
               table, column));
  }

  /// The first statement that a stop gives within parentheses and that matches `statement`; empty where none.
  static std::string commandOf(const std::string& output, const std::string& statement) {
    std::smatch found;
    return std::regex_search(output, found, std::regex("\\((" + statement + ")\\)")) ? found[1].str() : std::string();
  }

  /// Upgrades to `target`, which must stop before its first change naming each of `names` in any case; then runs the
  /// statement that the stop gives matching `undo`.
  void stopsThenUndo(const std::string& target, const std::vector<std::string>& names, const std::string& undo) const {
    const std::string at = release();
    const std::string output = fails("upgrade", "--to " + target + " --without-tables");
    EXPECT_EQ(release(), at);
    EXPECT_THAT(output, HasSubstr("stopped before its first change")) << ending(output);
    for (const std::string& name : names) EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(name))) << ending(output);
    const std::string command = commandOf(output, undo);
    ASSERT_FALSE(command.empty()) << ending(output);
    execute(command);
  }
};

ON_BOTH_SERVERS(CustomersNarrowedColumns);

// 21.9.1 deletes job 999 and replaces the text of nature 9932 before it inserts the leave reasons 39 and 40, whose
// texts are 66 and 63 characters long.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatAnInsertOverflowsStopsTheReleaseBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird narrows no text column";
  at("21.9.0");
  execute("alter table ESOCIALMOTIVOAFASTAMENTO alter column DESCRICAOMOTIVOAFASTAMENTO type varchar(60)");
  stopsThenUndo("21.9.1",
                {"ESOCIALMOTIVOAFASTAMENTO.DESCRICAOMOTIVOAFASTAMENTO is varchar(60)", "application's varchar(1000)",
                 "up to 66 characters", "(CODIGOMOTIVOAFASTAMENTO = 39), (CODIGOMOTIVOAFASTAMENTO = 40)"},
                widen);
  EXPECT_EQ(query(job999), "1");
  EXPECT_EQ(query(nature9932), "FGTS");
  EXPECT_EQ(query(reasons), "0");
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query(reasons), "2");
  EXPECT_EQ(typeOf("ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO").size, 1000);
}

// 21.7.1 gives natures 1619 and 1810 their official texts, of 79 and 37 characters; the sample's texts fit ten. The
// server refuses the text of 1619 as it reads the update, though no row is under that code.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatAnUpdateOverflowsStopsTheRelease) {
  if (onFirebird()) GTEST_SKIP() << "Firebird narrows no text column";
  at("21.7.0");
  execute("alter table ESOCIALEVENTODOMESTMEI alter column DESCRICAODOMESTMEI type varchar(10)");
  stopsThenUndo("21.7.1",
                {"ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI is varchar(10)", "application's varchar(255)",
                 "rows that it updates where CODIGOEVENTOESOCIALDOMESTMEI = '1619'"},
                widen);
  EXPECT_EQ(query(nature1810), "Transporte");
  EXPECT_EQ(query(nature9932), "FGTS");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(query(nature1810), "Auxílio-transporte ou vale-transporte");
}

// Narrowed to 40 characters, the column holds 1810's new text but not those of 1619 and 6119: PostgreSQL refuses the
// updates as it reads them, Firebird refuses a text only in the rows that an update picks, and none is under either.
TEST_P(CustomersNarrowedColumns, AnUpdateOfNoRowStopsTheReleaseOnlyWhereTheServerRefusesItsText) {
  at("21.7.0");
  narrow("ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI", "varchar(40)");
  if (onFirebird()) {
    succeeds("upgrade", "--to 21.7.1 --without-tables");
  } else {
    stopsThenUndo("21.7.1",
                  {"ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI is varchar(40)", "up to 81 characters",
                   "rows that it updates where CODIGOEVENTOESOCIALDOMESTMEI = '1619'"},
                  widen);
    succeeds("upgrade", "--to 21.7.1 --without-tables");
  }
  EXPECT_EQ(query(nature1810), "Auxílio-transporte ou vale-transporte");
}

// 21.9.1's leave reasons give no end date; the application's DATATERMINO takes null.
TEST_P(CustomersNarrowedColumns, ANotNullOfTheCustomersWhereTheReleasesInsertLeavesTheColumnOutStopsTheRelease) {
  struct Case {
    const char* how;
    std::vector<std::string> postgresql;
    std::vector<std::string> firebird;
    const char* told;
    const char* notGiven;  ///< A statement that would leave the NOT NULL as it is.
  };
  const std::vector<Case> cases{
      {"on the column",
       {"alter table ESOCIALMOTIVOAFASTAMENTO alter column DATATERMINO set not null"},
       {"alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO set not null"},
       "takes no null on this database, where the application's takes null: the customer made it NOT NULL, and",
       "alter domain"},
      // Firebird's catalogue gives the column the domain's NOT NULL, which dropping the column's own leaves.
      {"by a domain",
       {"create domain cli_fim as date not null",
        "alter table ESOCIALMOTIVOAFASTAMENTO alter column DATATERMINO type cli_fim"},
       {"create domain CLI_FIM as date not null",
        "alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO type CLI_FIM"},
       "domain cli_fim",
       "alter column DATATERMINO drop not null"},
  };
  at("21.9.0");
  for (const Case& each : cases) {
    SCOPED_TRACE(each.how);
    onACopy([&] {
      execute("update ESOCIALMOTIVOAFASTAMENTO set DATATERMINO = date '2099-12-31' where DATATERMINO is null");
      for (const std::string& sql : onFirebird() ? each.firebird : each.postgresql) execute(sql);
      const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_THAT(output, testing::Not(HasSubstr(each.notGiven))) << ending(output);
      stopsThenUndo("21.9.1", {"ESOCIALMOTIVOAFASTAMENTO.DATATERMINO", each.told, "(CODIGOMOTIVOAFASTAMENTO = 39)"},
                    dropNotNull);
      EXPECT_EQ(query(job999), "1");
      EXPECT_EQ(query(nature9932), "FGTS");
      EXPECT_EQ(query(reasons), "0");
      succeeds("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40) and "
                      "DATATERMINO is null"),
                "2");
    });
  }
}

// 22.7.0 inserts the leave reasons 41 and 42 letting a row under their codes refuse them, after it ends reason 37:
// the customer's NOT NULL refuses them whatever is under the key.
TEST_P(CustomersNarrowedColumns, ANotNullOfTheCustomersStopsAnInsertThatLetsItsKeyRefuseTheRow) {
  at("22.6.1");
  execute("update ESOCIALMOTIVOAFASTAMENTO set DATATERMINO = date '2099-12-31' where DATATERMINO is null");
  execute(onFirebird() ? "alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO set not null"
                       : "alter table ESOCIALMOTIVOAFASTAMENTO alter column DATATERMINO set not null");
  const std::string ended = "select DATATERMINO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 37";
  const std::string before = query(ended);
  stopsThenUndo("22.7.0",
                {"ESOCIALMOTIVOAFASTAMENTO.DATATERMINO takes no null",
                 "(CODIGOMOTIVOAFASTAMENTO = 41), (CODIGOMOTIVOAFASTAMENTO = 42)"},
                dropNotNull);
  EXPECT_EQ(query(ended), before);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (41, 42)"), "0");
  succeeds("upgrade", "--to 22.7.0 --without-tables");
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (41, 42) and "
                  "DATATERMINO is null"),
            "2");
}

// Updates whose condition reads rows that the release wrote before them, stopped before its first change all the
// same: 22.4.0 inserts the operation 74779 and then gives it a reference of 30 characters by an update under its code;
// 21.10.0 inserts services 9070 and 9011 to 9013 and then takes the incidences off the sample's service 9062 by an
// update writing null there; 22.1.0 updates other columns of the same rows before; 22.8.2 deletes a row before; and
// 22.7.0 writes null into every row, by an update with no condition.
TEST_P(CustomersNarrowedColumns, AnUpdateOfRowsThatTheReleaseWroteBeforeStopsItBeforeItsFirstChange) {
  struct Case {
    const char* from;
    const char* to;
    std::function<void()> change;
    std::vector<std::string> told;
    const char* undo;
    const char* after;  ///< What a select reads after the stop (where given), and once the release went through.
    const char* stopped;
    const char* held;
  };
  const std::vector<Case> cases{
      {"21.9.1",
       "21.10.0",
       [&] {
         execute("update SERVICOTERC set INCIDESOCIALIRRF = 0 where INCIDESOCIALIRRF is null");
         execute(onFirebird() ? "alter table SERVICOTERC alter INCIDESOCIALIRRF set not null"
                              : "alter table SERVICOTERC alter column INCIDESOCIALIRRF set not null");
       },
       {"SERVICOTERC.INCIDESOCIALIRRF takes no null", "updates rows of SERVICOTERC", "(CODIGOSERVICO = 9062"},
       dropNotNull,
       "select coalesce(cast(INCIDESOCIALIRRF as varchar(10)), 'null') from SERVICOTERC where CODIGOSERVICO = 9062",
       "11",
       "null"},
      // 22.1.0 writes the official texts of the socket errors back, each column by an update of its own under the
      // code: the description of 10049 has 54 characters, and the customer's a shorter one.
      {"21.12.1",
       "22.1.0",
       [&] {
         execute("update DAVOERROSOQUETE set DESCRICAO = 'Endereço indisponível' where CODIGOERRO = 10049");
         narrow("DAVOERROSOQUETE", "DESCRICAO", "varchar(53)");
       },
       {"DAVOERROSOQUETE.DESCRICAO is varchar(53)", "up to 54 characters",
        "in the rows that it updates (CODIGOERRO = 10049"},
       widen,
       "select DESCRICAO from DAVOERROSOQUETE where CODIGOERRO = 10049",
       "Endereço indisponível",
       "O endereço pedido não pode ser usado neste computador."},
      {"22.3.1",
       "22.4.0",
       [&] { narrow("OPERACAOFIS", "CLASSIFOPERACAOFIS", "varchar(29)"); },
       {"OPERACAOFIS.CLASSIFOPERACAOFIS is varchar(29)", "up to 30 characters",
        "in the rows that it updates (CODIGOOPERACAOFIS = 74779)"},
       widen,
       "select coalesce(max(CLASSIFOPERACAOFIS), 'none') from OPERACAOFIS where CODIGOOPERACAOFIS = 74779",
       "none",
       "Débitos por Transf. Saldo Cred"},
      // 22.7.0 sets the order of the pay items back to the application's in every row, with no user.
      {"22.6.1",
       "22.7.0",
       [&] {
         execute("update OPCAOSISTEMA set NOMEUSUARIOORDEMEVENTO = 'ana' where NOMEUSUARIOORDEMEVENTO is null");
         execute(onFirebird() ? "alter table OPCAOSISTEMA alter NOMEUSUARIOORDEMEVENTO set not null"
                              : "alter table OPCAOSISTEMA alter column NOMEUSUARIOORDEMEVENTO set not null");
       },
       {"OPCAOSISTEMA.NOMEUSUARIOORDEMEVENTO takes no null", "updates rows of OPCAOSISTEMA", "(CODIGOOPCAOSISTEMA = "},
       dropNotNull,
       "select coalesce(max(NOMEUSUARIOORDEMEVENTO), 'null') from OPCAOSISTEMA",
       "ana",
       "null"},
      // 22.8.2 deletes the operation 120021 and then gives 57305 its new text of 162 characters; the customer cut
      // the longer texts of its own to 161.
      {"22.8.1",
       "22.8.2",
       [&] {
         execute(
             "update OPERACAOFIS set DESCROPERACAOFIS = substring(DESCROPERACAOFIS from 1 for 161) where "
             "char_length(DESCROPERACAOFIS) > 161");
         narrow("OPERACAOFIS", "DESCROPERACAOFIS", "varchar(161)");
       },
       {"OPERACAOFIS.DESCROPERACAOFIS is varchar(161)", "up to 162 characters",
        "in the rows that it updates (CODIGOOPERACAOFIS = 57305"},
       widen,
       "select char_length(DESCROPERACAOFIS) from OPERACAOFIS where CODIGOOPERACAOFIS = 57305",
       nullptr,
       "162"},
  };
  // One database walked up the chain, each case on a copy of it at the release before.
  succeeds("init", "--sample");
  for (const Case& each : cases) {
    SCOPED_TRACE(each.to);
    succeeds("upgrade", Format("--to %s --without-tables", each.from));
    onACopy([&] {
      each.change();
      stopsThenUndo(each.to, each.told, each.undo);
      if (each.stopped != nullptr) {
        EXPECT_EQ(query(each.after), each.stopped);
      }
      succeeds("upgrade", Format("--to %s --without-tables", each.to));
      EXPECT_EQ(query(each.after), each.held);
    });
  }
}

// 21.8.2 inserts eleven fiscal operations, each where no operation is under its code, by a select of its values: the
// references of 31307 and 31461 have 17 characters, those of the others 15. One that the customer has already is not
// inserted, and its reference meets no width.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatAnInsertFromASelectOverflowsStopsTheRelease) {
  at("21.8.1");
  const std::string inserted = "select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS in (31307, 31461, 31629)";
  ASSERT_EQ(query(inserted), "0");
  narrow("OPERACAOFIS", "CLASSIFOPERACAOFIS", "varchar(16)");
  onACopy([&] {
    execute(
        "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS) "
        "values (31307, 'Operação do escritório', 41, 'ESCRITORIO')");
    const std::string output = fails("upgrade", "--to 21.8.2 --without-tables");
    EXPECT_THAT(output, HasSubstr("in the rows that it inserts (CODIGOOPERACAOFIS = 31461), which it writes from"))
        << ending(output);
  });
  stopsThenUndo("21.8.2",
                {"OPERACAOFIS.CLASSIFOPERACAOFIS is varchar(16)", "application's varchar(50)", "up to 17 characters",
                 "(CODIGOOPERACAOFIS = 31307), (CODIGOOPERACAOFIS = 31461), which it writes from what this database "
                 "holds, by insert into OPERACAOFIS"},
                widen);
  EXPECT_EQ(query(inserted), "0");
  succeeds("upgrade", "--to 21.8.2 --without-tables");
  EXPECT_EQ(query(inserted), "3");
  EXPECT_EQ(query("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 31307"), "Estorno de Débito");
}

// 21.8.1 inserts the fiscal operation 15216 with no reference where no operation is under its code. The customer's NOT
// NULL stops it; where the customer has an operation 15216 already, the insert writes nothing, and nothing stops.
TEST_P(CustomersNarrowedColumns, ANotNullOfTheCustomersStopsAnInsertFromASelectOnlyWhereItInserts) {
  at("21.8.0");
  execute("update OPERACAOFIS set CLASSIFOPERACAOFIS = 'CLIENTE' where CLASSIFOPERACAOFIS is null");
  execute(onFirebird() ? "alter table OPERACAOFIS alter CLASSIFOPERACAOFIS set not null"
                       : "alter table OPERACAOFIS alter column CLASSIFOPERACAOFIS set not null");
  const std::string operation = "select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 15216";
  onACopy([&] {
    execute(
        "insert into OPERACAOFIS (CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, CLASSIFOPERACAOFIS) "
        "values (15216, 'SC50000004 - Estorno do crédito efetivo quando o contribuinte optar pelo crédito "
        "presumido', 41, 'SC50000004')");
    const std::string output = succeeds("upgrade", "--to 21.8.1 --without-tables");
    EXPECT_THAT(output, testing::Not(HasSubstr("CLASSIFOPERACAOFIS takes no null"))) << ending(output);
    EXPECT_EQ(query("select CLASSIFOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 15216"), "SC50000004");
  });
  stopsThenUndo("21.8.1", {"OPERACAOFIS.CLASSIFOPERACAOFIS takes no null", "(CODIGOOPERACAOFIS = 15216)"}, dropNotNull);
  EXPECT_EQ(query(operation), "0");
  succeeds("upgrade", "--to 21.8.1 --without-tables");
  EXPECT_EQ(query("select count(*) from OPERACAOFIS where CODIGOOPERACAOFIS = 15216 and CLASSIFOPERACAOFIS is null"),
            "1");
}

// 22.6.1 gives the banks an electronic transfer's value of 5000 where they have none: PostgreSQL refuses four digits
// before the point in a numeric(5,2); Firebird holds a decimal to its storage alone, and stores it.
TEST_P(CustomersNarrowedColumns, ANarrowedDecimalThatAnUpdateOverflowsStopsTheReleaseOnPostgreSQL) {
  at("22.6.0");
  narrow("BANCO", "VALORTRANSFELETRONICA", "numeric(5,2)");
  const std::string set = "select count(*) from BANCO where VALORTRANSFELETRONICA = 5000";
  if (onFirebird()) {
    succeeds("upgrade", "--to 22.6.1 --without-tables");
    EXPECT_NE(query(set), "0");
    return;
  }
  stopsThenUndo(
      "22.6.1",
      {"BANCO.VALORTRANSFELETRONICA is numeric(5,2)", "up to 4 digits before the point", "in the rows that it updates"},
      "alter table [^;]*? using cast\\([^;]*?numeric\\(\\d+,\\d+\\)\\)");
  succeeds("upgrade", "--to 22.6.1 --without-tables");
  EXPECT_NE(query(set), "0");
}

// 21.7.1 copies the fixed pay items of recent periods into HISTEVENTOFIXO on Firebird: an item of 10.5 meets a
// VALOREVENTO that the customer made numeric(14,0), which would hold 11 where the release writes 10.5.
TEST_P(CustomersNarrowedColumns, ADecimalWithFewerPlacesThatACopyWouldRoundStopsTheRelease) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL's chain copies no pay items at 21.7.1";
  at("21.7.0");
  for (const std::string& row : aFixedPayItemOfThisMonth()) execute(row);
  narrow("HISTEVENTOFIXO", "VALOREVENTO", "numeric(14,0)");
  const std::string item = "select VALOREVENTO from HISTEVENTOFIXO where CODIGOPERCALCULO = 9003 and SEQ = 91";
  const std::string output = fails("upgrade", "--to 21.7.1 --without-tables");
  for (const char* told : {"stopped before its first change", "HISTEVENTOFIXO.VALOREVENTO is numeric(14,0)",
                           "more than 0 digits after the point", "would round without a word",
                           "(CODIGOEMPRESA = 1, CODIGOPERCALCULO = 9003, CODIGOFUNCCONTR = 1, SEQ = 91)"})
    EXPECT_THAT(output, HasSubstr(told)) << ending(output);
  // Told once: not again as a copy whose values the release's column would round.
  EXPECT_THAT(output, testing::Not(HasSubstr("would round to"))) << ending(output);
  // Firebird gives a column no more places in place: the stop gives its values a new column of the application's type.
  const auto given = givenAfter(output, "Widen it back (");
  ASSERT_EQ(given.size(), 1U) << ending(output);
  for (const std::string& statement : Split(given.front(), ';')) execute(Trim(statement));
  EXPECT_EQ(typeOf("HISTEVENTOFIXO", "VALOREVENTO").scale, 2);
  EXPECT_EQ(query("select count(*) from HISTEVENTOFIXO where CODIGOPERCALCULO = 9003"), "0");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(std::stod(query(item)), 10.5);
}

// 21.6.2 copies the contract number of the sample's account at bank 237, '5520', into its number for pay slips, which
// the customer narrowed to three characters, where that number is null: a number of the customer's there is left as
// it is, which the stop offers beside the width.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatAnUpdateCopiesAnotherColumnIntoStopsTheRelease) {
  at("21.6.1");
  const std::string slips = "select NUMCONTRHOLERIT from ESTABAGENCIA where CODIGOBANCO = 237";
  ASSERT_EQ(query("select NUMEROCONTRATO from ESTABAGENCIA where CODIGOBANCO = 237"), "5520");
  narrow("ESTABAGENCIA", "NUMCONTRHOLERIT", "varchar(3)");
  onACopy([&] {
    execute("update ESTABAGENCIA set NUMCONTRHOLERIT = '552' where CODIGOBANCO = 237");
    succeeds("upgrade", "--to 21.6.2 --without-tables");
    EXPECT_EQ(query(slips), "552");
  });
  stopsThenUndo("21.6.2",
                {"ESTABAGENCIA.NUMCONTRHOLERIT is varchar(3)", "application's varchar(20)", "up to 4 characters",
                 "in the rows that it updates (CODIGOEMPRESA = 1, CODIGOESTAB = 1, CODIGOBANCO = 237, NUMEROAGENCIA = "
                 "77, NUMEROCONTA = 1020), which it writes from what this database holds, by UPDATE ESTABAGENCIA SET "
                 "NUMCONTRHOLERIT = NUMEROCONTRATO",
                 "or give those rows a NUMCONTRHOLERIT of yours, which the release then leaves as it is"},
                widen);
  EXPECT_EQ(query("select count(*) from ESTABAGENCIA where NUMCONTRHOLERIT is not null"), "0");
  succeeds("upgrade", "--to 21.6.2 --without-tables");
  EXPECT_EQ(query(slips), "5520");
}

// 21.4.1 gives the annex 502.152 of Rio Grande do Sul its text of 68 characters, 69 bytes in UTF-8 ('CARVÃO'): a
// Firebird column in the character set NONE takes the bytes, and counts them.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatCountsBytesStopsTheReleaseByTheBytesOfItsTexts) {
  if (!onFirebird()) GTEST_SKIP() << "only Firebird has a character set of bytes for a text";
  at("21.4.0");
  narrow("ANEXORS", "DESCRANEXO", "varchar(68) character set none");
  stopsThenUndo(
      "21.4.1",
      {"ANEXORS.DESCRANEXO is varchar(68) in a character set that counts bytes", "up to 69 bytes", "CODIGOANEXO"},
      widen);
  succeeds("upgrade", "--to 21.4.1 --without-tables");
  EXPECT_EQ(query("select count(*) from ANEXORS where DESCRANEXO = 'Anexo V.B - Lei 8820 -APII - C - CARVÃO MINERAL P/ "
                  "POLO CARBOQUIMICO'"),
            "1");
}

// 21.7.1 gives natures 1619 and 6119 their official texts, of 78 and 81 characters, one update after the other: the
// second meets a width of 80 as the first does not.
TEST_P(CustomersNarrowedColumns, ANarrowedColumnThatALaterUpdateOfItsTableOverflowsStopsTheRelease) {
  at("21.7.0");
  execute(
      "insert into ESOCIALEVENTODOMESTMEI (CODIGOEVENTOESOCIALDOMESTMEI, DESCRICAODOMESTMEI) values (1619, 'Ajuda "
      "compensatória')");
  execute(
      "insert into ESOCIALEVENTODOMESTMEI (CODIGOEVENTOESOCIALDOMESTMEI, DESCRICAODOMESTMEI) values (6119, "
      "'Indenização rescisória')");
  narrow("ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI", "varchar(80)");
  stopsThenUndo("21.7.1",
                {"ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI is varchar(80)", "up to 81 characters",
                 "in the rows that it updates (CODIGOEVENTOESOCIALDOMESTMEI = 6119)"},
                widen);
  EXPECT_EQ(query("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 6119"),
            "Indenização rescisória");
  succeeds("upgrade", "--to 21.7.1 --without-tables");
  EXPECT_EQ(query("select char_length(DESCRICAODOMESTMEI) from ESOCIALEVENTODOMESTMEI where "
                  "CODIGOEVENTOESOCIALDOMESTMEI = 6119"),
            "81");
}

// A value that a release writes out, met by a column that the customer changed: 21.3.0 writes null into the formula
// of the ECF operation 42902, 21.9.1 the ISS values of field 2475 under a generator's next code, one of 72
// characters, and 22.2.0 the job title 1 with its CBO written as the number 999999. Where the update picks no row,
// nothing is refused, and nothing stops.
TEST_P(CustomersNarrowedColumns, AValueWrittenOutThatTheCustomersColumnRefusesStopsTheRelease) {
  struct Case {
    const char* how;
    const char* at;
    const char* target;
    std::vector<std::string> changes;   ///< Each with "alter column" where Firebird writes "alter".
    std::vector<std::string> narrowed;  ///< The table, the column and its narrower type.
    std::vector<std::string> told;
    const char* undo;
    const char* written;  ///< What counts the release's rows, "1" once it has written them.
  };
  const std::vector<Case> cases{
      {"an update that writes null into a NOT NULL",
       "21.2.1",
       "21.3.0",
       {"update ECFOPERACAOFIS set FORMULA = 'Fórmula do escritório' where FORMULA is null",
        "alter table ECFOPERACAOFIS alter column FORMULA set not null"},
       {},
       {"ECFOPERACAOFIS.FORMULA takes no null", "updates rows of ECFOPERACAOFIS", "CODIGOOPERACAOFIS = 42902"},
       dropNotNull,
       "select count(*) from ECFOPERACAOFIS where CODIGOOPERACAOFIS = 42902 and FORMULA is null"},
      {"a text beside a generator's value",
       "21.9.0",
       "21.9.1",
       {},
       {"CAMPOVALORESISS", "DESCRISAO", "varchar(71)"},
       {"CAMPOVALORESISS.DESCRISAO is varchar(71)", "up to 72 characters",
        "in the rows that it inserts (CODIGOCAMPO = 2475, CODIGOVERSAO = 86)"},
       widen,
       "select count(*) from CAMPOVALORESISS where DESCRISAO = 'Serviço Tomado de Prestador Residente no País Com "
       "Nota Fiscal – Sem Obra'"},
      {"a number into a narrowed text",
       "22.1.1",
       "22.2.0",
       {},
       {"CARGO", "CBO", "varchar(5)"},
       {"CARGO.CBO is varchar(5)", "up to 6 characters", "in the rows that it inserts (CODIGOCARGO = 1"},
       widen,
       "select count(*) from CARGO where CODIGOCARGO = 1 and CBO = '999999'"},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.how);
    // The cases follow the chain, on one database.
    if (&each == &cases.front()) {
      at(each.at);
    } else {
      succeeds("upgrade", "--to " + std::string(each.at) + " --without-tables");
    }
    for (std::string change : each.changes) {
      if (onFirebird()) change = std::regex_replace(change, std::regex(" alter column "), " alter ");
      execute(change);
    }
    if (!each.narrowed.empty()) narrow(each.narrowed[0], each.narrowed[1], each.narrowed[2]);
    if (!each.changes.empty()) {
      // Without the operation's row the update picks none.
      onACopy([&] {
        execute("delete from ECFOPERACAOFIS where CODIGOOPERACAOFIS = 42902");
        succeeds("upgrade", "--to " + std::string(each.target) + " --without-tables");
      });
    }
    stopsThenUndo(each.target, each.told, each.undo);
    EXPECT_EQ(query(each.written), "0");
    succeeds("upgrade", "--to " + std::string(each.target) + " --without-tables");
    EXPECT_EQ(query(each.written), "1");
  }
}

// The customer's default fills the end date that 21.9.1's rows leave out: the rows go in with it, and a notice says
// which rows got which value.
TEST_P(CustomersNarrowedColumns, ACustomersDefaultThatFillsTheReleasesRowsIsTold) {
  at("21.9.0");
  execute(onFirebird() ? "alter table ESOCIALMOTIVOAFASTAMENTO alter DATATERMINO set default '2099-12-31'"
                       : "alter table ESOCIALMOTIVOAFASTAMENTO alter column DATATERMINO set default date '2099-12-31'");
  const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(output, HasSubstr("ESOCIALMOTIVOAFASTAMENTO.DATATERMINO: 2 linha(s)")) << ending(output);
  EXPECT_THAT(output, HasSubstr("2099-12-31")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOMOTIVOAFASTAMENTO = 39), (CODIGOMOTIVOAFASTAMENTO = 40)")) << ending(output);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40) and "
                  "DATATERMINO = date '2099-12-31'"),
            "2");
}

// The same for a default that the customer gave the end date of 21.3.2's eSocial event 6108 through a domain.
TEST_P(CustomersNarrowedColumns, ACustomersDefaultGivenThroughADomainIsTold) {
  at("21.3.1");
  execute("create domain CLI_FIM as date default '2099-12-31'");
  execute(onFirebird() ? "alter table ESOCIALEVENTO alter DATAFINAL type CLI_FIM"
                       : "alter table ESOCIALEVENTO alter column DATAFINAL type CLI_FIM");
  const std::string output = succeeds("upgrade", "--to 21.3.2 --without-tables");
  EXPECT_THAT(output, HasSubstr("ESOCIALEVENTO.DATAFINAL: 1 linha(s)")) << ending(output);
  EXPECT_THAT(UpperCase(output), HasSubstr("DO DOMÍNIO CLI_FIM")) << ending(output);
  EXPECT_THAT(output, HasSubstr("(CODIGOEVENTOESOCIAL = 6108)")) << ending(output);
  EXPECT_EQ(query("select count(*) from ESOCIALEVENTO where CODIGOEVENTOESOCIAL = 6108 and DATAFINAL = date "
                  "'2099-12-31'"),
            "1");
}

/// Each row that the model says the running release inserts with its values written out, by its table, its columns
/// and its values: the inserts of one row, and the selects of values alone, which insert where no row is under their
/// key.
void forEachRowWrittenOutByRunning(
    const std::function<void(const host::Name&, const host::Names&, const std::vector<std::string>&)>& take) {
  for (const auto& rows : {host::drops::rowsInsertedByRunning(), host::drops::insertsWrittenOutByRunning(),
                           host::drops::rowsInsertedUnlessFoundByRunning()}) {
    for (const host::drops::RowInserted& row : rows) take(row.table, row.columns, row.values);
  }
  static const std::regex values(R"re(^select\s+(.*)\s+from\s+rdb\$database\s+where\s)re", std::regex::icase);
  for (const host::drops::WrittenFromReads& copy : host::drops::writtenFromReadsByRunning()) {
    std::smatch found;
    if (copy.values.empty() && std::regex_search(copy.select, found, values))
      take(copy.table, copy.columns, host::literalsOf(found[1].str()));
  }
}

/// The texts written out that the running release writes into each column of each table, by the longest.
std::map<std::pair<host::Name, host::Name>, std::size_t> longestTextsOfRunning() {
  std::map<std::pair<host::Name, host::Name>, std::size_t> longest;
  const auto take = [&](const host::Name& table, const host::Name& column, const std::string& value) {
    if (value.size() < 2 || value.front() != '\'' || value.back() != '\'') return;
    std::size_t characters = 0;
    for (std::size_t at = 1; at + 1 < value.size(); ++at) {
      if (value[at] == '\'' && value[at + 1] == '\'') ++at;
      if ((static_cast<unsigned char>(value[at]) & 0xC0) != 0x80) ++characters;
    }
    auto& most = longest[{UpperCase(table), UpperCase(column)}];
    most = std::max(most, characters);
  };
  forEachRowWrittenOutByRunning(
      [&](const host::Name& table, const host::Names& columns, const std::vector<std::string>& values) {
        for (std::size_t i = 0; i < columns.size() && i < values.size(); ++i) take(table, columns[i], values[i]);
      });
  for (const auto& [table, updates] : host::drops::literalUpdatesOfRunning()) {
    for (const std::string& update : updates) {
      for (const auto& [column, text] : host::drops::textsSetBy(update)) take(table, column, "'" + text + "'");
    }
  }
  return longest;
}

// Not a check of one fault but a walk of the chain, run where DBMIG_WALK_NARROWED is set: before each release, on a
// copy of the database, every text column that the release writes texts into is narrowed to one character fewer than
// the longest of them, where the rows there fit. Each release must go through or stop before its first change naming
// a column; the walk prints each release that does otherwise.
TEST_P(CustomersNarrowedColumns, WalkOfTheChainWithTheColumnsThatItWritesNarrowed) {
  if (std::getenv("DBMIG_WALK_NARROWED") == nullptr) GTEST_SKIP() << "DBMIG_WALK_NARROWED is not set";
  walkTheChain([&](const std::string& release, Tally& tally) {
    const auto longest = longestTextsOfRunning();
    onACopy([&] {
      std::vector<std::string> narrowed;
      for (const auto& [at, characters] : longest) {
        const auto& [table, column] = at;
        if (characters < 2) continue;
        const auto columns = host::Catalog(*session()).columns(table);
        const auto found = host::findNamed(columns, column);
        if (!found || !host::isText(found->type) || found->type.type == TFieldType::Blob ||
            found->type.type == TFieldType::Clob ||
            (found->type.size > 0 && found->type.size < static_cast<int>(characters)))
          continue;
        try {
          const std::string held = query(Format("select coalesce(max(char_length(%s)), 0) from %s", column, table));
          if (std::stoul(held) >= characters) continue;
          narrow(table, column, Format("varchar(%d)", static_cast<int>(characters) - 1));
          narrowed.push_back(table + "." + column);
        } catch (const std::exception& refusal) {
          std::cout << "  " << release << ": " << table << "." << column << " not narrowed: " << refusal.what() << "\n";
        }
      }
      if (narrowed.empty()) return;
      judge(release, narrowed, "narrowed", tally);
    });
  });
}

/// The columns of each table that the running release leaves null in a row that it inserts: left out, or written null.
std::set<std::pair<host::Name, host::Name>> leftNullByRunning() {
  std::set<std::pair<host::Name, host::Name>> left;
  const auto take = [&](const host::Name& table, const host::Names& columns, const std::vector<std::string>& values) {
    const auto atStart = host::drops::columnsAtStartOfRunning(table);
    if (!atStart) return;
    for (const auto& [column, has] : *atStart) {
      if (has.notNull || has.hasDefault) continue;
      const auto at = std::ranges::find(columns, column);
      if (at == columns.end() || UpperCase(Trim(values[static_cast<std::size_t>(at - columns.begin())])) == "NULL")
        left.emplace(UpperCase(table), column);
    }
  };
  forEachRowWrittenOutByRunning(
      [&](const host::Name& table, const host::Names& columns, const std::vector<std::string>& values) {
        if (columns.size() == values.size()) take(table, columns, values);
      });
  return left;
}

// A walk as the one above, where DBMIG_WALK_NOT_NULL is set: before each release, on a copy, every column of the
// application's that the release leaves null in a row that it inserts is made NOT NULL, its nulls given a value first
// (a column where that value is refused, by a foreign key or a check, is left).
TEST_P(CustomersNarrowedColumns, WalkOfTheChainWithTheColumnsThatItLeavesNullMadeNotNull) {
  if (std::getenv("DBMIG_WALK_NOT_NULL") == nullptr) GTEST_SKIP() << "DBMIG_WALK_NOT_NULL is not set";
  walkTheChain([&](const std::string& release, Tally& tally) {
    const auto left = leftNullByRunning();
    onACopy([&] {
      std::vector<std::string> made;
      for (const auto& [table, column] : left) {
        try {
          const auto found = host::findNamed(host::Catalog(*session()).columns(table), column);
          if (!found) continue;
          makeNotNull(table, column, found->type.type);
          made.push_back(table + "." + column);
        } catch (const std::exception& refusal) {
          std::cout << "  " << release << ": " << table << "." << column << " not made NOT NULL: " << refusal.what()
                    << "\n";
        }
      }
      if (made.empty()) return;
      judge(release, made, "made NOT NULL", tally);
    });
  });
}

/// What a column holds, as a walk measures it: its values written as texts, the longest, the most digits before and
/// after the point, the greatest number and the nulls.
struct Held {
  std::vector<std::string> values;  ///< Each without trailing blanks, a number without trailing zeros; sorted.
  std::size_t longest = 0;
  int whole = 0;
  int places = 0;
  long double greatest = 0;
  std::size_t nulls = 0;
};

/// A number as a text without its sign, leading zeros and zeros after the point: "-012.50" is "12.5".
std::string normalNumber(std::string text) {
  text = Trim(text);
  if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.erase(0, 1);
  if (text.find('.') != std::string::npos) {
    while (text.ends_with('0')) text.pop_back();
    if (text.ends_with('.')) text.pop_back();
  }
  while (text.size() > 1 && text[0] == '0' && text[1] != '.') text.erase(0, 1);
  return text;
}

// A walk as the ones above, run where DBMIG_WALK_MEASURED is "texts", "numbers" or "nulls": before each release it is
// run on a copy as the application has it, and what each column of the tables that it writes holds is measured before
// and after. On another copy, each text column that it writes a longer text into than the rows hold is narrowed to one
// character fewer than that; each decimal it writes more digits into, before or after the point, to one digit fewer
// there, and an integer that it writes beyond a smallint's range made smallint; each column that it leaves more
// nulls in made NOT NULL. The release must stop before its first change naming one of them, and go through once the
// stop's statements are run; where it goes through at once, the values must be those it wrote on the first copy.
TEST_P(CustomersNarrowedColumns, WalkOfTheChainWithWhatItWritesMeasured) {
  const char* walked = std::getenv("DBMIG_WALK_MEASURED");
  if (walked == nullptr) GTEST_SKIP() << "DBMIG_WALK_MEASURED is not set";
  const std::string kind = walked;
  ASSERT_TRUE(kind == "texts" || kind == "numbers" || kind == "nulls") << kind;
  // What each column of interest of the table holds.
  const auto measure = [&](const host::Name& table, const std::vector<host::Column>& columns) {
    std::map<host::Name, Held> held;
    std::vector<std::string> selected;
    for (const host::Column& column : columns) held[column.name] = {};
    for (const host::Column& column : columns)
      selected.push_back(host::isText(column.type) ? column.name : Format("cast(%s as varchar(60))", column.name));
    CurrentConnection connection(host::serverOf(GetParam()), params());
    for (const auto& row : connection.Query(Format("select %s from %s", Join(selected, ", "), table))) {
      for (std::size_t i = 0; i < columns.size(); ++i) {
        Held& each = held[columns[i].name];
        const Variant& value = row.Fields()[i];
        if (value.IsNull()) {
          ++each.nulls;
          each.values.emplace_back("null");
          continue;
        }
        std::string text = value.AsString();
        while (text.ends_with(' ')) text.pop_back();
        if (host::isText(columns[i].type)) {
          each.longest = std::max(each.longest, CharLength(text));
          each.values.push_back(text);
          continue;
        }
        const std::string number = normalNumber(text);
        const auto point = number.find('.');
        const std::string whole = number.substr(0, point);
        each.whole = std::max(each.whole, whole == "0" ? 0 : static_cast<int>(whole.size()));
        if (point != std::string::npos)
          each.places = std::max(each.places, static_cast<int>(number.size() - point - 1));
        each.greatest = std::max(each.greatest, std::stold(number));
        each.values.push_back(text.starts_with('-') && number != "0" ? "-" + number : number);
      }
    }
    for (auto& [name, each] : held) std::ranges::sort(each.values);
    return held;
  };
  walkTheChain([&](const std::string& release, Tally& tally) {
    const auto dropped = host::drops::droppedByRunning();
    const auto parts = host::drops::partsDroppedByRunning();
    // The columns of interest of each table that the release writes, with what they hold before and after it.
    struct Measured {
      std::vector<host::Column> columns;
      std::map<host::Name, Held> before;
      std::map<host::Name, Held> after;
    };
    std::map<host::Name, Measured> tables;
    for (const auto& [table, has] : host::drops::writtenByRunning()) {
      if (dropped.contains(table) || !host::Catalog(*session()).exists(host::ObjectKind::Table, table)) continue;
      const auto atStart = host::drops::columnsAtStartOfRunning(table);
      const auto part = parts.find(table);
      Measured measured;
      for (const host::Column& column : host::Catalog(*session()).columns(table)) {
        const host::Name name = UpperCase(column.name);
        if (part != parts.end() && (part->second.retyped.contains(name) || part->second.added.contains(name) ||
                                    part->second.renamed.contains(name) || part->second.columns.contains(name)))
          continue;
        const TFieldType type = column.type.type;
        const bool text = host::isText(column.type) && type != TFieldType::Blob && type != TFieldType::Clob;
        if (kind == "texts"     ? text
            : kind == "numbers" ? host::isExact(column.type) && (type != TFieldType::Numeric || column.type.size > 0)
                                : !column.notNull && type != TFieldType::Blob && type != TFieldType::Clob &&
                                      (!atStart || !atStart->contains(name) || !atStart->at(name).hasDefault))
          measured.columns.push_back(column);
      }
      if (measured.columns.empty()) continue;
      tables[table] = std::move(measured);
    }
    onACopy([&] {
      for (auto& [table, measured] : tables) measured.before = measure(table, measured.columns);
      succeeds("upgrade", "--to " + release + " --without-tables");
      for (auto& [table, measured] : tables) measured.after = measure(table, measured.columns);
    });
    onACopy([&] {
      std::vector<std::string> narrowed;
      std::vector<std::pair<host::Name, host::Column>> compared;
      for (const auto& [table, measured] : tables) {
        for (const host::Column& column : measured.columns) {
          const Held& before = measured.before.at(column.name);
          const Held& after = measured.after.at(column.name);
          std::string type;
          if (kind == "texts" && after.longest > before.longest && after.longest >= 2) {
            type = Format("varchar(%d)", static_cast<int>(after.longest) - 1);
          } else if (kind == "numbers" && column.type.type == TFieldType::Numeric) {
            const int whole = after.whole > before.whole ? after.whole - 1 : column.type.size - column.type.scale;
            const int places = after.places > before.places ? after.places - 1 : column.type.scale;
            if ((after.whole > before.whole || after.places > before.places) && whole + places >= 1)
              type = Format("numeric(%d,%d)", whole + places, places);
          } else if (kind == "numbers" && column.type.type != TFieldType::Smallint && after.greatest > 32767 &&
                     before.greatest <= 32767) {
            type = "smallint";
          }
          try {
            if (kind == "nulls" && after.nulls > before.nulls) {
              makeNotNull(table, column.name, column.type.type);
              narrowed.push_back(table + "." + column.name);
            } else if (!type.empty()) {
              narrow(table, column.name, type);
              narrowed.push_back(table + "." + column.name);
              compared.emplace_back(table, column);
            }
          } catch (const std::exception& refusal) {
            std::cout << "  " << release << ": " << table << "." << column.name << " not changed: " << refusal.what()
                      << "\n";
          }
        }
      }
      if (narrowed.empty()) return;
      judge(release, narrowed, kind + " narrowed", tally, [&] {
        std::string differ;
        for (const auto& [table, column] : compared) {
          const std::vector<std::string>& wrote = tables.at(table).after.at(column.name).values;
          const std::vector<std::string> holds = measure(table, {column}).at(column.name).values;
          if (holds == wrote) continue;
          std::vector<std::string> lost;
          std::ranges::set_difference(wrote, holds, std::back_inserter(lost));
          std::vector<std::string> got;
          std::ranges::set_difference(holds, wrote, std::back_inserter(got));
          differ +=
              Format("  %s.%s: the release wrote %s, the column holds %s\n", table, column.name,
                     lost.empty() ? std::string("-") : lost.front(), got.empty() ? std::string("-") : got.front());
        }
        return differ;
      });
    });
  });
}

}  // namespace
}  // namespace tests
