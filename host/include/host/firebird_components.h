#pragma once

// Working on a Firebird server beside the host's connection: its users, and new databases. What the server refuses
// leaves as `EDatabaseError`.

#include <string>
#include <string_view>
#include <vector>

#include "host/string_list.h"

struct TUserInfo {
  std::string UserName;
  std::string FirstName;
  std::string MiddleName;
  std::string LastName;
};

/// An attachment to a server's services manager, for the users of its security database.
class TIBSecurityService {
 public:
  /// Reaches `serverName` over TCP, or this machine by the local protocol when it is empty. `params` holds the lines
  /// "USER_NAME=" and "PASSWORD=".
  TIBSecurityService(std::string_view serverName, const TStringList& params);
  TIBSecurityService(const TIBSecurityService&) = delete;
  TIBSecurityService& operator=(const TIBSecurityService&) = delete;
  ~TIBSecurityService();

  void AddUser(const TUserInfo& user, std::string_view password);
  /// An empty password leaves the one that the user has.
  void ModifyUser(const TUserInfo& user, std::string_view password);
  void DeleteUser(std::string_view userName);
  std::vector<TUserInfo> DisplayUsers();

 private:
  std::string Run(const std::string& request, char answerItem);

  unsigned handle_ = 0;
};

/// A database to create, in SQL dialect 3.
class TIBDatabase {
 public:
  TIBDatabase() = default;
  TIBDatabase(const TIBDatabase&) = delete;
  TIBDatabase& operator=(const TIBDatabase&) = delete;
  ~TIBDatabase();

  /// Leaves the new database connected. Raises when the file exists.
  void CreateDatabase();

  std::string DatabaseName;
  TStringList Params;  ///< Clauses that are appended to CREATE DATABASE as they are.

 private:
  friend class TIBTransaction;

  unsigned handle_ = 0;
};

/// A transaction that starts with this object, and ends with it by rolling back what is not committed.
class TIBTransaction {
 public:
  explicit TIBTransaction(TIBDatabase& database);
  TIBTransaction(const TIBTransaction&) = delete;
  TIBTransaction& operator=(const TIBTransaction&) = delete;
  ~TIBTransaction();

  void Execute(const std::string& sql);
  /// Commits, and goes on.
  void CommitRetaining();

 private:
  TIBDatabase& database_;
  unsigned handle_ = 0;
};

/// What a server finds under a database's name. It only attaches, and detaches at once.
enum class TnArquivoDoServidor {
  Ausente,       ///< No file there.
  Banco,         ///< A database, of any version.
  OutroArquivo,  ///< A file that is no database.
  Desconhecido,  ///< The server did not say: a refused login, an unreachable server, a folder it may not open.
};
TnArquivoDoServidor ExaminarArquivoDoServidor(std::string_view databaseName, std::string_view user,
                                              std::string_view password);

/// Drops a database, and with it its file. Raises what the server says, and then nothing is dropped.
void DropDatabase(std::string_view databaseName, std::string_view user, std::string_view password);

class TIBScript {
 public:
  explicit TIBScript(TIBTransaction& transaction) : transaction_(transaction) {}

  /// Runs statements that are separated by semicolons, and commits when all have run. It stops at the first failure.
  void ExecuteScript(std::string_view script);

 private:
  TIBTransaction& transaction_;
};
