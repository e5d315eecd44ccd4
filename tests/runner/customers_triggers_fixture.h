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
