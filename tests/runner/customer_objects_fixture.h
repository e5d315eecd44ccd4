#pragma once

#include "runner/runner_fixture.h"

namespace tests {

/// A database at a release, on either server, over which the customer makes objects of their own that a later release
/// must keep or name in a stop before its first change.
class CustomerObjectsFixture : public Runner {
 protected:
  /// The end of the runner's output, where it says how the run ended.
  static std::string ending(const std::string& output) {
    return output.size() > 1500 ? output.substr(output.size() - 1500) : output;
  }

  bool onFirebird() const { return GetParam() == TTipoCon::Firebird; }

  /// The first value of the first row that `sql` reads.
  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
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

  /// The commands that a stop's message gives to drop what it names, in their order.
  static std::vector<std::string> commandsOf(const std::string& output) {
    const std::string opening = "drop them (";
    const auto from = output.find(opening);
    const auto to = output.find("), and upgrade again", from);
    if (from == std::string::npos || to == std::string::npos) return {};
    std::vector<std::string> commands;
    for (std::string command : Split(output.substr(from + opening.size(), to - from - opening.size()), ';')) {
      if (command.starts_with(' ')) command.erase(0, 1);
      commands.push_back(command);
    }
    return commands;
  }
};

}  // namespace tests
