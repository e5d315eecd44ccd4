#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runner/runner_fixture.h"

namespace tests {

/// The first day of this month, as a date written out: the releases look at the payroll periods of the last months
/// (21.7.1 copies the pay items of the last 36).
inline std::string thisMonth() {
  const std::chrono::year_month_day today{std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now())};
  const auto month = static_cast<unsigned>(today.month());
  return Format("date '%d-%s%d-01'", static_cast<int>(today.year()), month < 10 ? "0" : "", static_cast<int>(month));
}

/// A database at a release, on either server, over which the customer makes objects of their own that a later release
/// must keep or name in a stop before its first change.
class CustomerObjectsFixture : public Runner {
 protected:
  /// The end of the runner's output, where it says how the run ended.
  static std::string ending(const std::string& output) {
    return output.size() > 1500 ? output.substr(output.size() - 1500) : output;
  }

  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  /// The test's database at `release`, from the sample.
  void at(const std::string& release) {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to " + release + " --without-tables");
  }

  /// Runs `test` on a copy of the database as it is now, which it may change; the database itself stays as it is.
  void onACopy(const std::function<void()>& test) {
    std::unique_ptr<ScratchDatabase> copy = database->copy();
    std::swap(database, copy);
    test();
    std::swap(database, copy);
  }

  /// The first value of the first row that `sql` reads.
  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  /// Wage agreements 901 and 902, each listed for company 1 in SINDDISSIDIOEMPRESA, as they are before 22.4.0.
  void agreementsOfCompanyOne() const {
    for (const int agreement : {901, 902}) {
      execute(
          Format("insert into SINDDISSIDIO (CODIGOSINDDISSIDIO, CODIGOSINDICATO, DATAHOMOLOGACAO, OBSERVACAO, "
                 "COMPETINI, COMPETFIM, PERCAJUSTESAL) values (%d, 1, '2021-06-15', 'Acordo', '2021-05-01', "
                 "'2021-05-01', 5)",
                 agreement));
      execute(Format("insert into SINDDISSIDIOEMPRESA (CODIGOSINDDISSIDIO, CODIGOEMPRESA) values (%d, 1)", agreement));
    }
  }

  /// The column's type as the catalogue reads it.
  TipoCampo typeOf(const std::string& table, const std::string& column) const {
    const auto found = host::findNamed(host::Catalog(*session()).columns(table), column);
    EXPECT_TRUE(found) << table << "." << column;
    return found ? found->type : TipoCampo{};
  }

  /// A role of the customer's. PostgreSQL's roles are the server's, not the database's: one that an earlier test
  /// made is taken as it is.
  void role(const std::string& name) const {
    if (onFirebird()) {
      execute("create role " + name);
    } else {
      execute(Format(
          "do $$ begin if not exists (select 1 from pg_roles where rolname = lower('%s')) then create role %s; end if; "
          "end $$",
          name, name));
    }
  }

  /// A database reached through a server at 21.9.0, the release before the one that retypes NFSELAYOUT.ATIVO and
  /// EDITADO, with the customer's layout 1 there, active and edited.
  void atACustomersLayoutBeforeItsRetype() {
    succeeds("init", "--sample");
    overServer();
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    addLayout(1, "S");
  }

  /// A database at 22.7.1, the release before the one that adds the ICMS taxes of Acre (group 2.24, 1610 "ICMS
  /// Importação" among them), with the customer's group 2.24 and a tax 9610 of that text in it.
  void atACustomersTaxOfTheTextOf1610() {
    at("22.7.1");
    execute("insert into IMPOSTOGRUPO (CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO) values ('2.24', 'ICMS - AC')");
    execute(
        "insert into IMPOSTO (CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, "
        "CODIGOMOEDA, DEDUCAOCARNE, TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, VCTOSABDOMFER) "
        "values (9610, 0, 1, '2.24', 'ICMS Importação', 1, '0', 2, 1, '0', 1, 2)");
  }

  /// What gives contract 1 a pay period 9003 of this month, whose fixed pay items 21.7.1 copies into HISTEVENTOFIXO on
  /// Firebird (PostgreSQL's chain copies none there).
  static std::vector<std::string> aPayPeriodOfThisMonth() {
    return {
        "insert into PERIODOCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOTIPOCALC, COMPET) values (1, 9003, 1, " +
            thisMonth() + ")",
        "insert into FUNCPERCALCULO (CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR, SEQFUNCSALARIO) values (1, "
        "9003, 1, 1)"};
  }

  /// That period, and contract 1's fixed pay item 91 of `value`, which the copy carries as the row (CODIGOEMPRESA = 1,
  /// CODIGOPERCALCULO = 9003, CODIGOFUNCCONTR = 1, SEQ = 91).
  static std::vector<std::string> aFixedPayItemOfThisMonth(const std::string& value = "10.5") {
    std::vector<std::string> rows = aPayPeriodOfThisMonth();
    rows.push_back(
        "insert into EVENTOFIXO (CODIGOEMPRESA, CODIGOFUNCCONTR, SEQ, CODIGOEVENTO, VALOREVENTO) values (1, 1, 91, 1, " +
        value + ")");
    return rows;
  }

  /// A layout of the customer's in NFSELAYOUT, active, and edited as `edited` says or, where it is empty, as the
  /// column's default has it.
  void addLayout(int code, const std::string& edited = {}) const {
    execute(Format(
        "insert into NFSELAYOUT (CODIGONFSELAYOUT, DESCRNFSELAYOUT, TIPOARQUIVO, EHTARVENI, ATIVO, CONVERSAO, "
        "FORMATODATA, SEPARADORCASASDEC, FORMATOPERCENTUAL%s) values (%d, 'Layout do escritório', 1, 'N', 'S', 1, "
        "'dd/mm/yyyy', ',', 1%s)",
        edited.empty() ? "" : ", EDITADO", code, edited.empty() ? "" : ", '" + edited + "'"));
  }

  /// How a stop must write the names of what it names.
  enum class Spelling {
    AsGiven,    ///< As the catalogue holds them, which is what the customer's tools show.
    InAnyCase,  ///< In capitals or in small letters, as for a name made without quotes.
  };

  /// Upgrades to `target`. The run must stop before its first change, the database still at the release it was,
  /// naming each of `names`; the stop's commands, run as given, must then let the next run through.
  void stopsNamingEachThenGoesThrough(const std::string& target, const std::vector<std::string>& names,
                                      Spelling spelling = Spelling::AsGiven) const {
    const std::string at = release();
    const std::string options = "--to " + target + " --without-tables";
    const auto [exitCode, output] = runShell(commandLine("upgrade", options));
    ASSERT_GT(exitCode, 0) << ending(output);
    EXPECT_EQ(release(), at);
    const auto spelt = [&](const std::string& text) {
      return spelling == Spelling::InAnyCase ? UpperCase(text) : text;
    };
    for (const std::string& name : names) EXPECT_THAT(spelt(output), HasSubstr(spelt(name))) << ending(output);
    runCommandsOf(output);
    const auto [exitAfter, outputAfter] = runShell(commandLine("upgrade", options));
    EXPECT_EQ(exitAfter, 0) << ending(outputAfter);
    EXPECT_EQ(release(), target);
  }

  /// Runs the commands that a stop gives, as the customer would paste them.
  void runCommandsOf(const std::string& output) const {
    const std::vector<std::string> commands = commandsOf(output);
    EXPECT_FALSE(commands.empty()) << "a stop that says not what to do:\n" << ending(output);
    for (const std::string& command : commands) EXPECT_NO_THROW(execute(command)) << command;
  }

  /// The commands that a stop's message gives to drop what it names, in their order: those within the parentheses
  /// after its first "drop them", or the first at `after` or later.
  static std::vector<std::string> commandsOf(const std::string& output, std::size_t after = 0) {
    const std::string opening = "drop them (";
    const auto from = output.find(opening, after);
    if (from == std::string::npos) return {};
    int depth = 1;
    std::size_t to = from + opening.size();
    for (; to < output.size() && depth > 0; ++to) depth += output[to] == '(' ? 1 : output[to] == ')' ? -1 : 0;
    if (depth > 0) return {};
    std::vector<std::string> commands;
    for (std::string command : Split(output.substr(from + opening.size(), to - 1 - from - opening.size()), ';')) {
      if (command.starts_with(' ')) command.erase(0, 1);
      commands.push_back(command);
    }
    return commands;
  }

  /// The commands of every cause that a stop names, each once, in their order.
  static std::vector<std::string> everyCommandOf(const std::string& output) {
    std::vector<std::string> every;
    for (auto at = output.find("drop them ("); at != std::string::npos; at = output.find("drop them (", at + 1)) {
      for (std::string& command : commandsOf(output, at)) {
        if (std::ranges::find(every, command) == every.end()) every.push_back(std::move(command));
      }
    }
    return every;
  }
};

}  // namespace tests
