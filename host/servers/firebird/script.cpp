#include <ibase.h>

#include "host/error.h"
#include "host/firebird_components.h"
#include "host/text.h"
#include "servers/firebird/client.h"

using host::firebird::Status;

namespace {

// Without their comments. A semicolon or a comment mark between quotes is text.
std::vector<std::string> statementsOf(std::string_view script) {
  std::vector<std::string> statements(1);
  while (!script.empty()) {
    std::size_t length = 1;
    if (script.starts_with("/*")) {
      length = std::min(script.find("*/", 2), script.size() - 2) + 2;
      statements.back() += ' ';
    } else if (script.front() == ';') {
      statements.emplace_back();
    } else {
      if (script.front() == '\'' || script.front() == '"') {
        length = std::min(script.find(script.front(), 1), script.size() - 1) + 1;
      }
      statements.back() += script.substr(0, length);
    }
    script.remove_prefix(length);
  }
  return statements;
}

}  // namespace

TIBDatabase::~TIBDatabase() {
  if (handle_ != 0) isc_detach_database(Status().get(), &handle_);
}

void TIBDatabase::CreateDatabase() {
  host::firebird::prepareClient();
  const std::string sql = Format("CREATE DATABASE '%s' %s", StringReplace(DatabaseName, "'", "''"), Join(Params, " "));
  isc_tr_handle none = 0;
  Status status;
  isc_dsql_execute_immediate(status.get(), &handle_, &none, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
  // The statement holds the password, so the error goes without it.
  status.check();
}

TIBTransaction::TIBTransaction(TIBDatabase& database) : database_(database) {
  Status status;
  isc_start_transaction(status.get(), &handle_, 1, &database.handle_, 0, nullptr);
  status.check();
}

TIBTransaction::~TIBTransaction() { isc_rollback_transaction(Status().get(), &handle_); }

void TIBTransaction::Execute(const std::string& sql) {
  Status status;
  isc_dsql_execute_immediate(status.get(), &database_.handle_, &handle_, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
  status.check(sql);
}

void TIBTransaction::CommitRetaining() {
  Status status;
  isc_commit_retaining(status.get(), &handle_);
  status.check();
}

void TIBScript::ExecuteScript(std::string_view script) {
  for (const std::string& text : statementsOf(script)) {
    const std::string statement = Trim(text);
    // Choosing the dialect is the script runner's business, and this one knows no other.
    if (!statement.empty() && !SameText(statement, "SET SQL DIALECT 3")) transaction_.Execute(statement);
  }
  transaction_.CommitRetaining();
}
