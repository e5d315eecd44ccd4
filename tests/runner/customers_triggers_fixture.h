#pragma once

#include <string>
#include <vector>

#include "runner/customer_objects_fixture.h"

namespace tests {

/// A database at a release over which the customer makes triggers or other objects, written for each server, and
/// whose rows a test reads before and after an upgrade.
class CustomersTriggersFixture : public CustomerObjectsFixture {
 protected:
  /// Runs the statements written for the server of the test.
  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// A trigger of the customer's, CLI_CONTA, that counts each insert and update of `table`'s rows in another table of
  /// the application's: ESOCIALCFG.FASEAMENTO of every row goes up by one.
  void countingEachWriteInTheConfiguration(const std::string& table) const {
    make({"create function cli_conta() returns trigger language plpgsql as $$ begin update ESOCIALCFG set FASEAMENTO = "
          "coalesce(FASEAMENTO, 0) + 1; return null; end $$",
          Format("create trigger cli_conta after insert or update on %s for each row execute function cli_conta()",
                 table)},
         {Format("create trigger CLI_CONTA for %s after insert or update as begin update ESOCIALCFG set FASEAMENTO = "
                 "coalesce(FASEAMENTO, 0) + 1; end",
                 table)});
  }

  /// What a link from within the database to itself is given: a PostgreSQL connection string, or the Firebird
  /// database's name as its server or its engine reaches it.
  std::string itself() const {
    const TnConnectionParams reached = params();
    if (onFirebird()) {
      return reached.host.empty()
                 ? reached.database
                 : Format("%s/%d:%s", reached.host, reached.port == 0 ? 3050 : reached.port, reached.database);
    }
    return Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
                  reached.port, reached.database, reached.user, reached.password);
  }

  /// `sql` with {LINK}, {USER}, {PASSWORD}, {HOST}, {PORT} and {DB} put in as a link of the database to itself takes
  /// them.
  std::string linked(std::string sql) const {
    const TnConnectionParams reached = params();
    for (const auto& [mark, value] :
         {std::pair{std::string("{LINK}"), itself()}, std::pair{std::string("{USER}"), reached.user},
          std::pair{std::string("{PASSWORD}"), reached.password},
          std::pair{std::string("{HOST}"), reached.host.empty() ? std::string("127.0.0.1") : reached.host},
          std::pair{std::string("{PORT}"), std::to_string(reached.port)},
          std::pair{std::string("{DB}"), reached.database}}) {
      for (auto at = sql.find(mark); at != std::string::npos; at = sql.find(mark, at + value.size()))
        sql.replace(at, mark.size(), value);
    }
    return sql;
  }

  /// Every row that `sql` reads, each as its values between bars.
  std::vector<std::string> rows(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> read;
    for (const Registro& row : connection.Query(sql)) read.push_back(rowText(row));
    return read;
  }

  /// Every table's definition and rows but the runner's own, whose records of the runs differ from run to run.
  std::vector<std::string> applicationsContents() const {
    std::vector<std::string> kept;
    for (std::string& line : contents()) {
      if (!UpperCase(line).starts_with("DBMIG_")) kept.push_back(std::move(line));
    }
    return kept;
  }
};

}  // namespace tests
