/*
 * Creates, examines and drops databases and runs scripts in a transaction, through the client
 * library's C calls. Each call reports into a `Status`, whose `check` turns a failure into an
 * exception. `ExaminarArquivoDoServidor` and `DropDatabase` share `attach`, which leaves that
 * check to its caller, so that a failed attach can be sorted instead of raised. Cleanup calls get
 * a throwaway `Status`, which leaves an earlier error intact.
 */
#include <ibase.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>

#include "data/statement.h"
#include "host/error.h"
#include "host/firebird_components.h"
#include "host/text.h"
#include "servers/firebird/client.h"

using host::firebird::Status;

TIBDatabase::~TIBDatabase() {
  // A handle of 0 means that no database was created, so there is nothing to detach.
  if (handle_ != 0) isc_detach_database(Status().get(), &handle_);
}

void TIBDatabase::CreateDatabase() {
  host::firebird::prepareClient();
  // Doubling the quotes keeps the name one SQL literal: `/d/o'x.fdb` goes out as `'/d/o''x.fdb'`.
  // The parameters are joined as they stand, so each must already be valid SQL.
  const std::string sql = Format("CREATE DATABASE '%s' %s", StringReplace(DatabaseName, "'", "''"), Join(Params, " "));
  isc_tr_handle none = 0;
  Status status;
  isc_dsql_execute_immediate(status.get(), &handle_, &none, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
  // The statement holds the password, so the error goes without it.
  status.check();
}

namespace {

// Answers the handle, or none with `status` saying why.
isc_db_handle attach(std::string_view databaseName, std::string_view user, std::string_view password, Status& status) {
  // The length takes a single byte, hence the limit of 255: `ab` becomes the tag, 2, `a`, `b`.
  const auto item = [](char tag, std::string_view text) {
    if (text.size() > 255) throw Exception("a user's name or password is longer than 255 bytes");
    return std::string{tag, static_cast<char>(text.size())}.append(text);
  };
  const std::string parameters = std::string{isc_dpb_version1} + item(isc_dpb_utf8_filename, "") +
                                 item(isc_dpb_user_name, user) + item(isc_dpb_password, password);
  host::firebird::prepareClient();
  // The length of 0 passed to the attach means that the name ends at a null, which a view does not
  // promise; hence the copy.
  const std::string name(databaseName);
  isc_db_handle handle = 0;
  isc_attach_database(status.get(), 0, name.c_str(), &handle, static_cast<short>(parameters.size()), parameters.data());
  return handle;
}

// The system's error comes as its number from the engine in this process, and as its text from a server.
bool saysNoSuchFile(const Status& status) {
  constexpr std::array texts{std::string_view("No such file or directory"),
                             std::string_view("The system cannot find the file specified."),
                             std::string_view("The system cannot find the path specified.")};
  // An entry takes two slots, a tag and its value, except `isc_arg_cstring`, which takes three:
  // tag, length and pointer. Stepping wrongly would read a value as a tag.
  for (const ISC_STATUS* item = status.vector(); *item != isc_arg_end; item += *item == isc_arg_cstring ? 3 : 2) {
    if (item[0] == isc_arg_unix && item[1] == ENOENT) return true;
    if (item[0] == isc_arg_interpreted || item[0] == isc_arg_string) {
      const std::string text = Trim(std::bit_cast<const char*>(item[1]));
      if (std::ranges::find(texts, text) != texts.end()) return true;
    }
  }
  return false;
}

}  // namespace

TnArquivoDoServidor ExaminarArquivoDoServidor(std::string_view databaseName, std::string_view user,
                                              std::string_view password) {
  Status status;
  isc_db_handle handle = attach(databaseName, user, password, status);
  if (!status.failed()) {
    isc_detach_database(Status().get(), &handle);
    return TnArquivoDoServidor::Banco;
  }
  // A database that this server cannot open is one all the same: of another version, or shut down.
  if (status.has(isc_wrong_ods) || status.has(isc_shutdown) || status.has(isc_shutinprog)) {
    return TnArquivoDoServidor::Banco;
  }
  if (status.has(isc_bad_db_format)) return TnArquivoDoServidor::OutroArquivo;
  // `isc_io_open_err` alone also covers a file that exists but cannot be opened, so the system's
  // own reason must confirm the absence.
  if (status.has(isc_io_open_err) && saysNoSuchFile(status)) return TnArquivoDoServidor::Ausente;
  return TnArquivoDoServidor::Desconhecido;
}

void DropDatabase(std::string_view databaseName, std::string_view user, std::string_view password) {
  Status status;
  isc_db_handle handle = attach(databaseName, user, password, status);
  status.check();
  isc_drop_database(status.get(), &handle);
  // A failed drop leaves the attachment open. Detaching with another `Status` keeps the drop's
  // error for the check below.
  if (status.failed()) isc_detach_database(Status().get(), &handle);
  status.check();
}

TIBTransaction::TIBTransaction(TIBDatabase& database) : database_(database) {
  Status status;
  isc_start_transaction(status.get(), &handle_, 1, &database.handle_, 0, nullptr);
  status.check();
}

// Undoes whatever was executed since the last `CommitRetaining`, which keeps the handle usable.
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

// The statements share one transaction and are committed once, at the end: if the third of five
// raises, the commit is not reached and the first two stay uncommitted.
void TIBScript::ExecuteScript(std::string_view script) {
  for (const std::string& text : host::StatementScan(script).statements()) {
    const std::string statement = Trim(text);
    // Choosing the dialect is the script runner's business, and this one knows no other.
    if (!statement.empty() && !SameText(statement, "SET SQL DIALECT 3")) transaction_.Execute(statement);
  }
  transaction_.CommitRetaining();
}
