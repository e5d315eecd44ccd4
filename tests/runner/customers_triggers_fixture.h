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
