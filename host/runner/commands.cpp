#include "runner/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <span>
#include <thread>

#include "business/published_files.h"
#include "conversion/codes_taken.h"
#include "conversion/dotted_branches.h"
#include "conversion/drops.h"
#include "conversion/journal.h"
#include "conversion/kept_out.h"
#include "conversion/schema_editor.h"
#include "data/catalog.h"
#include "data/current_connection.h"
#include "data/statement.h"
#include "host/connection.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/text.h"
#include "platform/notices.h"
#include "runner/crash_report.h"
#include "runner/preflight.h"
#include "runner/progress.h"
#include "runner/recovery.h"
#include "runner/release_record.h"
#include "runner/sequences_tried.h"
#include "runner/start_checks.h"
#include "servers/firebird/firebird.h"
#include "servers/firebird/recovery.h"
#include "servers/firebird/statistics.h"
#include "servers/server.h"

namespace host {
namespace {

/// The plug-ins that follow a release.
std::span<const Plugin> after(Release release, std::span<const Plugin> chain) {
  const auto next = std::ranges::find(chain, release, &Plugin::previous);
  if (next == chain.end() && (chain.empty() || chain.back().release() != release)) {
    throw Exception(Format("the database is at release %s, and no plug-in upgrades from that", releaseText(release)));
  }
  return {next, chain.end()};
}

std::span<const Plugin> between(Release current, const std::optional<std::string>& targetText,
                                std::span<const Plugin> chain) {
  const auto pending = after(current, chain);
  if (!targetText) return pending;
  const Release target = parseRelease(*targetText);
  if (target < current)
    throw Exception(Format("the database is at release %s, past %s", releaseText(current), *targetText));
  if (target == current) return {};
  const auto last = std::ranges::find(pending, target, &Plugin::release);
  if (last == pending.end()) throw Exception(Format("there is no release %s", *targetText));
  return {pending.begin(), last + 1};
}

/// A Firebird database is made when there is none; the other servers' must exist.
void createIfMissing(const Address& address) {
  if (address.kind != TTipoCon::Firebird) return;
  if (address.params.host.empty() && std::filesystem::exists(address.params.database)) return;
  try {
    firebird::createDatabase(address.params);
  } catch (const EDatabaseError&) {
    // A server may have it already; if that is not the reason, connecting will say what is.
    if (address.params.host.empty()) throw;
  }
}

/// The log reads as a script: statements end with a semicolon, and all else is a comment.
class StatementLog {
 public:
  explicit StatementLog(const std::filesystem::path& file) : name_(file.string()) {
    if (file.empty()) return;
    // It holds the company's rows, which are for its owner alone: it is written only where no one else reads it, and
    // never through a link, which could put the rows where others do.
    // Without O_NONBLOCK a FIFO that no one reads holds the open for ever; with it, that open fails at once (ENXIO,
    // as for a device that is not there), and one that is read opens and is refused below. A plain file ignores it.
    descriptor_ = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor_ < 0 && errno == ELOOP)
      throw Exception(Format("the log %s is a symbolic link: name the file itself", name_));
    if (descriptor_ < 0 && errno == ENXIO)
      throw Exception(Format("cannot write the log %s: it is not a plain file", name_));
    if (descriptor_ < 0) throw Exception(Format("cannot write the log %s: %s", name_, std::strerror(errno)));
    struct stat file_status {};
    if (fstat(descriptor_, &file_status) != 0 || !S_ISREG(file_status.st_mode)) {
      close(descriptor_);
      throw Exception(Format("cannot write the log %s: it is not a plain file", name_));
    }
    // A runner with the rights to write any file would otherwise add the company's rows to another user's.
    if (file_status.st_uid != geteuid()) {
      close(descriptor_);
      throw Exception(
          Format("the log %s belongs to another user, and it would hold the company's rows: it is left as it is; "
                 "name a file of your own",
                 name_));
    }
    if ((file_status.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
      close(descriptor_);
      throw Exception(Format(
          "the log %s can be read or written by others than its owner, and it would hold the company's rows: it is "
          "left as it is; make it the owner's alone (chmod 600) or name a new file",
          name_));
    }
  }
  StatementLog(const StatementLog&) = delete;
  StatementLog& operator=(const StatementLog&) = delete;
  ~StatementLog() {
    if (descriptor_ >= 0) close(descriptor_);
  }

  bool kept() const { return descriptor_ >= 0; }

  // Every statement of the chain comes here, mostly with no log to write: nothing is built for none.
  void statement(std::string_view sql) {
    if (descriptor_ >= 0) write(std::string(sql) + ";\n");
  }
  void comment(std::string_view text) {
    if (descriptor_ >= 0) write("-- " + StringReplace(text, "\n", "\n-- ") + "\n");
  }

 private:
  void write(std::string_view text) const {
    while (!text.empty()) {
      const ssize_t written = ::write(descriptor_, text.data(), text.size());
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) throw Exception(Format("cannot write the log %s: %s", name_, std::strerror(errno)));
      text.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  std::string name_;
  int descriptor_ = -1;
};

/// What a failure says after the beginning of a long text that it shows.
std::string wholeOf(const std::string& text, bool logged) {
  return Format("... (%d characters in all; %s)", static_cast<int>(CharLength(text)),
                logged ? "the whole is in the log" : "upgrade with --log FILE to keep the whole");
}

/// A statement as a failure shows it: a view or a trigger runs to hundreds of lines, of which the first tell which it
/// is.
std::string beginningOf(const std::string& statement, bool logged) {
  constexpr std::size_t shownLines = 5;
  constexpr std::size_t shownCharacters = 600;
  const std::vector<std::string> lines = Split(statement, '\n');
  if (lines.size() <= shownLines && CharLength(statement) <= shownCharacters) return statement;
  const std::vector<std::string> first(lines.begin(),
                                       lines.begin() + static_cast<std::ptrdiff_t>(std::min(lines.size(), shownLines)));
  return Format("%s\n    %s", LeftChars(Join(first, "\n"), shownCharacters), wholeOf(statement, logged));
}

/// The server's text of a failure as a stop shows it: a refused row may be told with all its values, texts of many
/// thousand characters among them, where the first lines tell what was refused and why.
std::string beginningOfTheServersText(const std::string& text, bool logged) {
  constexpr std::size_t shownLines = 8;
  constexpr std::size_t lineCharacters = 300;
  const std::vector<std::string> lines = Split(text, '\n');
  const bool longLine =
      std::ranges::any_of(lines, [&](const std::string& line) { return CharLength(line) > lineCharacters; });
  if (lines.size() <= shownLines && !longLine) return text;
  std::vector<std::string> first;
  for (std::size_t i = 0; i < std::min(lines.size(), shownLines); ++i)
    first.push_back(CharLength(lines[i]) > lineCharacters ? LeftChars(lines[i], lineCharacters) + "..." : lines[i]);
  return Format("%s\n%s", Join(first, "\n"), wholeOf(text, logged));
}

/// A text of many lines as a stop shows it: the customer's values and the server's words that it quotes may hold
/// control characters, which would move the console's cursor or make lines that read like the runner's own; each is
/// shown as an escape, but the breaks between its lines (a carriage return before a break is part of the break).
std::string withLinesShown(const std::string& text) {
  std::vector<std::string> lines;
  for (std::string_view line : Split(text, '\n')) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    lines.push_back(WithControlsShown(line));
  }
  return Join(lines, "\n");
}

/// The statement behind an error, also where a step has wrapped the error in one of its own.
std::string statementOf(const std::exception& error) {
  if (const auto* refusal = dynamic_cast<const EDatabaseError*>(&error)) return refusal->Sql();
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    return statementOf(cause);
  }
  return {};
}

/// The customer's trigger on the schema's changes or on transactions that an error comes from: what it is, and what
/// to do with it.
struct TriggerRefusal {
  std::string what;
  std::string todo;
};

/// The trigger of the database that the error comes from; none where the error names none. PostgreSQL names the event
/// trigger's function among the error's lines; Firebird names the trigger in its stack, or the exception that its code
/// raises.
std::optional<TriggerRefusal> databaseTriggerRefusal(const std::exception& error) {
  const auto* refusal = dynamic_cast<const EDatabaseError*>(&error);
  if (refusal == nullptr) {
    try {
      std::rethrow_if_nested(error);
    } catch (const std::exception& cause) {
      return databaseTriggerRefusal(cause);
    }
    return std::nullopt;
  }
  TnSQLConnection& connection = nDMConexao.Conexao();
  if (connection.InTransaction()) return std::nullopt;
  const std::string text = refusal->what();
  try {
    std::map<std::string, std::string> functions;
    if (connection.TipoCon() == TTipoCon::PostgreSQL) {
      for (const Registro& row : connection.Query("select format('%I', e.evtname) as NAME, p.proname as F from "
                                                  "pg_event_trigger e join pg_proc p on p.oid = e.evtfoid")) {
        functions[row["NAME"].AsString()] = row["F"].AsString();
      }
    }
    // The exception that a Firebird error raised, named on the line after its number.
    std::string raised;
    const std::vector<std::string> lines = Split(text, '\n');
    for (std::size_t line = 0; line + 1 < lines.size(); ++line) {
      if (lines[line].starts_with("exception ")) raised = UpperCase(Trim(lines[line + 1]));
    }
    for (const Dialect::DatabaseTrigger& trigger : connection.Dialect().databaseTriggers(connection)) {
      const auto function = functions.find(trigger.name);
      bool named = function != functions.end() ? text.find(" " + function->second + "(") != std::string::npos
                                               : text.find("'" + trigger.name + "'") != std::string::npos;
      if (!named && !raised.empty() && trigger.code) {
        const std::regex word("(^|[^A-Za-z0-9_$])" + StringReplace(raised, "$", "\\$") + "($|[^A-Za-z0-9_$])",
                              std::regex::icase);
        named = std::regex_search(*trigger.code, word);
      }
      if (!named) continue;
      return TriggerRefusal{
          Format("the %s %s is the customer's: it runs %s, and refused this change of the upgrade's",
                 function != functions.end() ? "event trigger" : "trigger", shownName(trigger.name), trigger.when),
          Format("unless it lets the upgrade's changes through, switch it off for the upgrade (%s) and on again after "
                 "it (%s)",
                 trigger.off, trigger.on)};
    }
  } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the explanation never hides the failure itself
  }
  return std::nullopt;
}

/// A statement as a stop or a notice shows it: its first line, cut where it is long, with dots where anything is left.
std::string firstLineShown(const std::string& sql) {
  constexpr std::size_t shownCharacters = 300;
  const std::vector<std::string> lines = Split(Trim(sql), '\n');
  std::string first = Trim(lines.empty() ? std::string() : lines.front());
  if (CharLength(first) > shownCharacters || lines.size() > 1) first = LeftChars(first, shownCharacters) + " ...";
  return first;
}

/// The foreign key of the customer's, among `keys` (by the table's name in capitals), that refused the insert of
/// `error`; none where the error is another or a key of the application's refused it. It asks the server nothing, so
/// that it may be asked as the answers of statements sent together come.
const Key* refusingForeignKeyOfTheCustomers(const EDatabaseError& error, const std::map<Name, std::vector<Key>>& keys) {
  if (error.Kind() != neForeignKey) return nullptr;
  const StatementScan scan(error.Sql());
  if (scan.firstWord() != "INSERT") return nullptr;
  const auto on = keys.find(UpperCase(scan.changedTable()));
  if (on == keys.end()) return nullptr;
  // The server quotes the key's name as its catalogue holds it.
  const std::string words = UpperCase(error.what());
  const auto key = std::ranges::find_if(on->second, [&](const Key& one) {
    return words.find('"' + UpperCase(shownName(one.name)) + '"') != std::string::npos;
  });
  return key == on->second.end() ? nullptr : &*key;
}

/// The foreign keys of the customer's on each table that the running release inserts into, by the table's name in
/// capitals. One that repeats a key of the application's is left out: the application's refusal is the one that counts.
std::map<Name, std::vector<Key>> customersForeignKeysOnTheTablesInserted(TnSQLConnection& connection) {
  const Catalog catalog(connection);
  std::map<Name, std::vector<Key>> keys;
  for (const Name& table : drops::insertedIntoByRunning()) {
    if (!catalog.exists(ObjectKind::Table, table)) continue;
    const std::vector<Key> onTheTable = catalog.keys(table);
    for (const Key& key : onTheTable) {
      if (key.kind == Key::Kind::Foreign &&
          !drops::theApplicationsOn(key.refTable).referring.contains(UpperCase(key.name)) &&
          !drops::repeatsAKeyOfTheApplications(table, key, onTheTable))
        keys[UpperCase(table)].push_back(key);
    }
  }
  return keys;
}

/// Where the error is a row of the release's that a foreign key of the customer's refused, what the stop says of it.
/// `keys` are those that the guard at the steps held; where it was never set up, they are read now.
std::optional<std::string> customersForeignKeyRefusal(TnSQLConnection& connection, const EDatabaseError& error,
                                                      const std::optional<std::map<Name, std::vector<Key>>>& keys) {
  std::map<Name, std::vector<Key>> read;
  if (!keys) read = customersForeignKeysOnTheTablesInserted(connection);
  const Key* key = refusingForeignKeyOfTheCustomers(error, keys ? *keys : read);
  if (key == nullptr) return std::nullopt;
  const Name table = UpperCase(StatementScan(error.Sql()).changedTable());
  const Dialect& dialect = connection.Dialect();
  const std::string written = dialect.reachableObject(connection, table, key->name);
  std::vector<std::string> over;
  for (const Name& field : key->fields) over.push_back(Format("%s.%s", table, UpperCase(field)));
  const std::string first = firstLineShown(error.Sql());
  return Format(
      "the foreign key %s of %s, over %s, to %s (%s), is the customer's, not this release's, and refused a row that "
      "this release inserts into %s: %s holds none of its values there (%s).\n%s Add that row to %s, or drop the key "
      "(alter table %s drop constraint %s) and make it again after the upgrade if so wished: %s",
      shownName(written), table, Join(over, ", "), UpperCase(key->refTable), Join(key->refFields, ", "), table,
      UpperCase(key->refTable), first, keptOfTheStep(error), UpperCase(key->refTable),
      dialect.reachable(connection, table), written, whatTheReleaseThenDoes("finishes"));
}

/// Where the error is a duplicate that a unique index or key of the customer's refused, a row that a foreign key of the
/// customer's refused, or a row that a check, a domain or a trigger of the customer's refused, what the stop says of
/// it. One that failed unseen and was met as the transaction was undone ran in it.
std::optional<std::string> customersRefusal(const std::exception& error, bool metAtRollBack,
                                            const std::optional<std::map<Name, std::vector<Key>>>& foreignKeys) {
  if (const auto* refusal = dynamic_cast<const EDatabaseError*>(&error)) {
    if (metAtRollBack) noteRefused(*refusal, true);
    // Told only where the catalogue can still be asked: the explanation never hides the failure itself.
    if (nDMConexao.Conexao().InTransaction()) return std::nullopt;
    if (auto concurrent = concurrentChangeRefusal(nDMConexao.Conexao().Dialect(), *refusal)) return concurrent;
    try {
      const SchemaEditor editor(nDMConexao.Conexao());
      if (auto unique = editor.customersUniqueRefusal(*refusal)) return unique;
      if (auto key = customersForeignKeyRefusal(nDMConexao.Conexao(), *refusal, foreignKeys)) return key;
      if (auto nulls = editor.customersNotNullRefusal(*refusal)) return nulls;
      if (auto row = editor.customersRefusalOfARow(*refusal)) return row;
      if (auto fit = editor.rowsNotFittingWhereWritten(*refusal)) return fit;
      return editor.customersWorkedOutColumnRefusal(*refusal);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }
  try {
    std::rethrow_if_nested(error);
  } catch (const std::exception& cause) {
    return customersRefusal(cause, metAtRollBack, foreignKeys);
  }
  return std::nullopt;
}

/// An update of the release's that tolerates a duplicate does so for a key of the application's: the row that it would
/// write is there already. A unique key or index of the customer's that refuses it keeps the rows that it picks as they
/// were, which the release would pass over without a word: each is told at the release's end, naming the index. One
/// that picks several rows is told once, with them, as a statement refused whole.
class UpdatesKeptByTheCustomersUniques {
 public:
  void met(const EDatabaseError& error) {
    if (error.Kind() != neKeyViolation || StatementScan(error.Sql()).firstWord() != "UPDATE") return;
    met_.push_back(error);
  }

  void forget() {
    met_.clear();
    refusing_.reset();
    toldElsewhere_.clear();
  }

  /// The customer's unique key or index that refused `sql`, as a notice names it ("o índice único X (A, B)"); none
  /// where none of the customer's did. Asked once the release's statements have all run: the catalogue is read outside
  /// the answers of what was held.
  std::optional<std::string> refusing(TnSQLConnection& connection, const std::string& sql) {
    if (!refusing_) {
      refusing_.emplace();
      const SchemaEditor editor(connection);
      for (const EDatabaseError& error : met_) {
        if (refusing_->contains(error.Sql())) continue;
        const Name table = StatementScan(error.Sql()).changedTable();
        if (table.empty()) continue;
        const auto unique = editor.customersUniqueRefusing(error, table);
        if (!unique) continue;
        (*refusing_)[error.Sql()] =
            Format("%s %s (%s)", unique->what == "unique key" ? "a chave única" : "o índice único", unique->shown,
                   Join(unique->fields, ", "));
      }
    }
    const auto found = refusing_->find(sql);
    if (found == refusing_->end()) return std::nullopt;
    return found->second;
  }

  /// `sql` was told with the rows that it picks: it is not told again.
  void toldWithItsRows(const std::string& sql) { toldElsewhere_.insert(sql); }

  void tell(TnSQLConnection& connection) {
    if (met_.empty()) return;
    // Asked while the statements met are there to ask of.
    refusing(connection, {});
    const std::vector<EDatabaseError> met = std::exchange(met_, {});
    std::set<std::string> told = std::exchange(toldElsewhere_, {});
    for (const EDatabaseError& error : met) {
      if (!told.insert(error.Sql()).second) continue;
      const auto index = refusing(connection, error.Sql());
      if (!index) continue;
      const Name table = StatementScan(error.Sql()).changedTable();
      const std::string first = firstLineShown(error.Sql());
      Avisar(
          Format("%s: %s, do cliente e não da aplicação, recusou uma alteração da versão, e a versão seguiu sem ela: "
                 "as linhas que ela alteraria ficaram com os valores que tinham. Confira-as; a instrução: %s",
                 table, *index, first));
    }
    refusing_.reset();
  }

 private:
  std::vector<EDatabaseError> met_;
  std::optional<std::map<std::string, std::string>> refusing_;
  std::set<std::string> toldElsewhere_;
};

UpdatesKeptByTheCustomersUniques& updatesKeptByTheCustomersUniques() {
  static UpdatesKeptByTheCustomersUniques kept;
  return kept;
}

/// The statements of a release that the server refused whole while the release tolerated it: one that writes many rows
/// then writes none of them, and the release goes on as if it had. Each is told once the release has ended, with the
/// rows that it picks, which stayed as they were.
class RefusedWhole {
 public:
  /// Keeps the statement where it may write more than one row: an update, a delete, a merge, an insert of what a select
  /// reads or of several rows.
  void met(const EDatabaseError& error) {
    const std::string& sql = error.Sql();
    const StatementScan scan(sql);
    if (scan.changesSchema() || scan.definesCodeOnly() || !scan.changesRowsOnly()) return;
    if (scan.firstWord() == "INSERT" && !scan.reads() && !severalRowsOfValues(sql)) return;
    met_.push_back({sql, error.what()});
  }

  void forget() { met_.clear(); }

  /// One notice each, where the rows that it picks can be asked and are more than one, or cannot be asked at all.
  void tell(bool logged) {
    const std::vector<Refused> met = std::exchange(met_, {});
    std::set<std::string> told;
    for (const auto& [sql, why] : met) {
      if (!told.insert(sql).second) continue;
      const StatementScan scan(sql);
      std::string table;
      std::optional<std::string> condition;
      scan.forEachRowTarget([&](std::string_view verb, const std::string& target) {
        if (!table.empty()) return;
        table = target;
        condition = verb == "DELETE" ? scan.deleteCondition(target) : scan.updateCondition(target);
        if (verb != "DELETE" && verb != "UPDATE") condition.reset();
      });
      if (table.empty()) table = drops::tableInsertedInto(sql).value_or("");
      std::string rows;
      if (!table.empty() && condition) {
        try {
          const RegistrosNomeados named = NomearRegistros(table, *condition);
          if (named.linhas.Quantidade() <= 1) continue;
          rows = Format("; as %d linha(s) que ela escolhe ficaram como estavam%s", named.linhas.Quantidade(),
                        named.Texto());
        } catch (const std::exception&) {
          // A condition over what the release has since dropped: the statement is told without its rows.
        }
      }
      // The server's first lines name the key and the value that it refused; a unique of the customer's that refused
      // it is named here, with the rows, and not again.
      std::vector<std::string> lines = Split(why, '\n');
      lines.resize(std::min<std::size_t>(lines.size(), 2));
      std::string whose;
      if (const auto index = updatesKeptByTheCustomersUniques().refusing(nDMConexao.Conexao(), sql)) {
        updatesKeptByTheCustomersUniques().toldWithItsRows(sql);
        whose = Format(" Quem a recusou foi %s, do cliente e não da aplicação.", *index);
      }
      Avisar(
          Format("%so servidor recusou uma instrução da versão que grava várias linhas (%s), e a versão seguiu sem "
                 "ela: não gravou nenhuma das linhas%s.%s Confira-as; a instrução: %s",
                 table.empty() ? std::string() : table + ": ", Trim(Join(lines, " ")), rows, whose,
                 StringReplace(beginningOf(sql, logged), "\n", " ")));
    }
  }

 private:
  /// An insert of several rows written out: `values (...), (...)`.
  static bool severalRowsOfValues(const std::string& sql) {
    static const std::regex several(R"re(\bvalues\s*\(.*\)\s*,\s*\()re", std::regex::icase);
    return std::regex_search(sql, several);
  }

  struct Refused {
    std::string sql;
    std::string why;
  };
  std::vector<Refused> met_;
};

RefusedWhole& refusedWhole() {
  static RefusedWhole refused;
  return refused;
}

/// Whether `thrown` is the failure `met` of a statement held back, raised again with more words.
bool toldAgain(const std::exception_ptr& met, const std::exception& thrown) {
  const auto* again = dynamic_cast<const EDatabaseError*>(&thrown);
  if (again == nullptr || again->Sql().empty()) return false;
  try {
    std::rethrow_exception(met);
  } catch (const EDatabaseError& failure) {
    return failure.Sql() == again->Sql();
  } catch (...) {
    return false;
  }
}

/// The rows that the open transaction has inserted, updated and deleted so far in the customer's and the
/// application's tables, as the server counts them (the runner's own records left out); none where the server keeps
/// no such count. An insert that a key refused is counted: the row was written, then undone with its statement.
struct RowsWritten {
  std::int64_t inserted = 0;
  std::int64_t updated = 0;
  std::int64_t deleted = 0;
};

std::optional<RowsWritten> rowsWrittenInTheTransaction(TnSQLConnection& connection) {
  std::string counts;
  switch (connection.TipoCon()) {
    case TTipoCon::PostgreSQL:
      // The counts of pg_stat_xact_user_tables, read from pg_class itself: the view groups every relation with its
      // indices and computes all its counts before it filters, which costs the server a millisecond a question.
      counts =
          "select c.relname as TABLE_NAME, pg_stat_get_xact_tuples_inserted(c.oid) as INSERTED, "
          "pg_stat_get_xact_tuples_updated(c.oid) as UPDATED, pg_stat_get_xact_tuples_deleted(c.oid) as DELETED from "
          "pg_class c join pg_namespace n on n.oid = c.relnamespace where c.relkind in ('r', 't', 'm', 'p') and "
          "n.nspname not in ('pg_catalog', 'information_schema') and n.nspname !~ '^pg_toast' and "
          "pg_stat_get_xact_tuples_inserted(c.oid) + pg_stat_get_xact_tuples_updated(c.oid) + "
          "pg_stat_get_xact_tuples_deleted(c.oid) > 0";
      break;
    case TTipoCon::Firebird:
      // What the monitoring tables show is read once in a transaction, at its first read of them, and kept until
      // it ends: the caller reads them only where the transaction has not read them before.
      counts =
          "select trim(s.MON$TABLE_NAME) as TABLE_NAME, r.MON$RECORD_INSERTS as INSERTED, r.MON$RECORD_UPDATES as "
          "UPDATED, r.MON$RECORD_DELETES as DELETED from MON$TRANSACTIONS t join MON$TABLE_STATS s on "
          "s.MON$STAT_GROUP = 2 and s.MON$STAT_ID = t.MON$STAT_ID join MON$RECORD_STATS r on r.MON$STAT_ID = "
          "s.MON$RECORD_STAT_ID where t.MON$TRANSACTION_ID = current_transaction";
      break;
    default: return std::nullopt;
  }
  RowsWritten rows;
  connection.AskUnannounced([&] {
    for (const Registro& table : connection.Query(counts)) {
      if (UpperCase(table["TABLE_NAME"].AsString()).starts_with("DBMIG_")) continue;
      rows.inserted += table["INSERTED"].AsInteger();
      rows.updated += table["UPDATED"].AsInteger();
      rows.deleted += table["DELETED"].AsInteger();
    }
  });
  return rows;
}

/// Whether `sql` inserts one row given by its values: where a key refuses it, the server counts one row inserted.
bool insertsOneRowOfValues(std::string_view sql) {
  const StatementScan scan(sql);
  if (scan.firstWord() != "INSERT" || scan.mayHoldSeveral()) return false;
  std::string plain;
  scan.forEachPiece(
      [&](std::string_view piece, bool isPlain) { plain += isPlain ? UpperCase(std::string(piece)) : " ''"; });
  static const std::regex oneRow(
      R"(^\s*INSERT\s+INTO\s+[^\s(]+\s*(\([^()]*\))?\s*VALUES\s*\(([^()]|\([^()]*\))*\)\s*$)");
  return std::regex_match(plain, oneRow);
}

/// What a run of a release again knows of the rows that the release inserts under its codes, as it begins.
struct RerunsRows {
  /// The rows that the runs of the release noted as they inserted them, by table and key; none where the run that
  /// began it noted none (an earlier build).
  std::optional<std::set<std::pair<Name, std::string>>> inserted;
  /// The places of those whose rows were told as the run began, for holding other values than the release's.
  std::set<std::size_t> told;
};

/// While it lives, the run of `release` notes with each insert of a row that the release inserts under a code of its
/// own that it did, so that a run of it again tells those rows from the customer's; a run of it again where the cut-off
/// run noted none (an earlier build) notes none either. A row is noted only where the server took its insert: one that
/// it refused, as the release tolerates, is not the release's, and the row under its key is the customer's. A first
/// run is marked as begun in the transaction of its first change, so that a run cut off or stopped before that change
/// leaves no mark, and the run after asks all that a first run asks; one cut off after it goes on with the release. A
/// statement that picks the rows of a branch of the dotted structure by the head of its code is told where it reaches
/// codes beside the branch, as it is sent. `changed` turns true once a change of the release's may have been kept: a
/// commit of one was asked for, where a rollback did not take it back first.
class ReleaseWatch {
 public:
  ReleaseWatch(TnSQLConnection& connection, std::string release, bool firstRun, bool notesInserts, RerunsRows rerun,
               bool& changed)
      : connection_(connection),
        release_(std::move(release)),
        firstRun_(firstRun),
        notesInserts_(notesInserts),
        marked_(!firstRun),
        rerun_(std::move(rerun)),
        changed_(changed),
        announced_(connection.OnStatement),
        toleratedBefore_(connection.OnToleratedError),
        sendingBefore_(connection.BeforeSending) {
    connection_.BeforeSending = [this](std::string_view sql) -> std::function<void()> {
      if (sendingBefore_) sendingBefore_(sql);
      checkDottedBranches(connection_, sql);
      checkDecimalsFitWhereWritten(connection_, sql);
      std::function<void()> work;
      // What is held back is answered before the commit, so that a refused insert of the release's rows is known
      // while the transaction can still be undone.
      if (!answeringHeld_ && connection_.InTransaction() && inserts_.placeOf(sql)) {
        answeringHeld_ = true;
        connection_.BeforeCommit([this] {
          connection_.SendHeld();
          answeringHeld_ = false;
        });
      }
      const bool change = (!marked_ || !changed_) && changes(sql);
      if (!marked_ && change) {
        marked_ = true;
        work = [this] {
          writeBegun(release_);
          writeKeepsInserted(release_);
        };
      }
      // Where the transaction only inserted, updated and deleted rows, and the server counts none written that it
      // kept, it changed nothing; anything else may have.
      if (!changed_ && change && StatementScan(sql).changesRowsOnly()) {
        const std::string first = StatementScan(sql).firstWord();
        if (first != "INSERT" && first != "UPDATE" && first != "DELETE" && first != "MERGE") madeOtherThanRows_ = true;
      } else if (!changed_ && change) {
        madeOtherThanRows_ = true;
      }
      // Firebird's monitoring tables, once read in a transaction, show it as it was then.
      if (!changed_ && connection_.InTransaction() && connection_.TipoCon() == TTipoCon::Firebird &&
          UpperCase(std::string(sql)).find("MON$") != std::string::npos)
        madeOtherThanRows_ = true;
      // Known as the commit of the change's transaction is asked for: outside a transaction the statement and its
      // work get one of their own, which a failure of the statement rolls back.
      if (!changed_ && !changeAwaitsCommit_ && change) {
        changeAwaitsCommit_ = true;
        const bool alone = !connection_.InTransaction();
        if (!alone) countedBefore_ = countedBefore();
        work = [this, work, alone] {
          if (alone) countedBefore_ = countedBefore();
          if (work) work();
          // Asked last, after all that the transaction runs: outside a transaction, after the statement.
          connection_.BeforeCommit([this] {
            changeAwaitsCommit_ = false;
            const std::optional<RowsWritten> written =
                madeOtherThanRows_ || !countedBefore_ ? std::nullopt : rowsWritten();
            if (!written || written->inserted - countedBefore_->inserted != refusedInserts_ ||
                written->updated != countedBefore_->updated || written->deleted != countedBefore_->deleted)
              changed_ = true;
            madeOtherThanRows_ = false;
            refusedInserts_ = 0;
          });
        };
      }
      if (!notesInserts_ || !noteWith(sql)) return work;
      // The notes of a transaction's inserts go together as it commits, after all that it runs before.
      return [this, work] {
        if (work) work();
        if (writing_) return;
        writing_ = true;
        connection_.BeforeCommit([this] { writeNotes(); });
      };
    };
    // A rollback takes what was written with the changes, wherever it was: it is written again with the next.
    connection_.OnStatement = [this](std::string_view sql) {
      if (sql == "rollback") {
        answeringHeld_ = false;
        askingRefused_ = false;
        changeAwaitsCommit_ = false;
        madeOtherThanRows_ = false;
        refusedInserts_ = 0;
        refused_.clear();
        marked_ = !firstRun_;
        noted_.clear();
        pending_.clear();
        writing_ = false;
      }
      if (announced_) announced_(sql);
    };
    connection_.OnToleratedError = [this](const EDatabaseError& error) {
      // The server counts the row of an insert that a key refused as written; any other refusal may have written
      // rows that it counts, and undone them, or not.
      if (!changed_) {
        if (insertsOneRowOfValues(error.Sql()) && (error.Kind() == neKeyViolation || error.Kind() == neForeignKey)) {
          ++refusedInserts_;
        } else {
          madeOtherThanRows_ = true;
        }
      }
      forgetRefused(error.Sql());
      refusedInsert(error.Sql());
      updatesKeptByTheCustomersUniques().met(error);
      if (toleratedBefore_) toleratedBefore_(error);
    };
    current = this;
  }
  ReleaseWatch(const ReleaseWatch&) = delete;
  ReleaseWatch& operator=(const ReleaseWatch&) = delete;
  ~ReleaseWatch() {
    current = nullptr;
    connection_.BeforeSending = std::move(sendingBefore_);
    connection_.OnStatement = std::move(announced_);
    connection_.OnToleratedError = std::move(toleratedBefore_);
  }

  /// The watch of the release that runs, if one does.
  static ReleaseWatch* running() { return current; }

  /// The next insert that the release sends writes a row of a step's own, under `key`.
  void stepsOwnNext(std::string table, std::string key) {
    if (notesInserts_) stepsOwn_ = {std::move(table), std::move(key)};
  }

 private:
  /// A row noted with the insert that writes it, whose note waits for the transaction's commit.
  struct Pending {
    std::string sql;
    Name table;
    /// Its place among the rows of the model, or none for a row of a step's own.
    std::optional<std::size_t> place;
    std::string key;
    /// How often the transaction sent the insert, and how often the key refused it: where it refused fewer, one of
    /// them wrote the row.
    int sent = 1;
    int refused = 0;
  };

  /// Whether `sql` writes a row that the run notes: it is kept to be noted.
  bool noteWith(std::string_view sql) {
    if (stepsOwn_ && StatementScan(sql).firstWord() == "INSERT") {
      pending_.push_back({std::string(sql), stepsOwn_->first, std::nullopt, stepsOwn_->second});
      stepsOwn_.reset();
      return true;
    }
    const auto inserted = inserts_.placeOf(sql);
    if (!inserted) return false;
    if (!noted_.insert(inserted->place).second) {
      if (const auto again = std::ranges::find(pending_, sql, &Pending::sql); again != pending_.end()) ++again->sent;
      return false;
    }
    pending_.push_back({std::string(sql), inserted->table, inserted->place, inserted->key});
    return true;
  }

  /// An insert that the server refused wrote no row: its note goes, and a later insert of the same row is noted. The
  /// same insert sent again in the transaction after one that wrote the row keeps the note.
  void forgetRefused(const std::string& sql) {
    const auto refused = std::ranges::find(pending_, sql, &Pending::sql);
    if (refused == pending_.end() || ++refused->refused < refused->sent) return;
    if (refused->place) noted_.erase(*refused->place);
    pending_.erase(refused);
  }

  /// The checks before the release's first change found no row of the customer's under the codes of the release's
  /// rows, but for those that hold the release's values; a run of it again found none but the cut-off run's and those
  /// that it told. An insert of one that the key refuses now met a row that another session wrote since, or the
  /// release's own. Where it holds other values, the release would take it for its own: the step stops before its
  /// transaction commits, as the checks would have stopped the release, but where the row is one that a run of the
  /// release inserted, which keeps the values that it was given since, and a notice names them.
  void refusedInsert(const std::string& sql) {
    const auto inserted = inserts_.placeOf(sql);
    if (!inserted) return;
    // The checks leave those to the release, and so does this.
    if (dealsWithTheRowsItMeets(drops::rowsChangedByRunning(), inserted->table)) return;
    // Told as the run began, and left as it is.
    if (!firstRun_ && rerun_.told.contains(inserted->place)) return;
    refused_.push_back(*inserted);
    if (!connection_.InTransaction()) return askRefused();
    if (!askingRefused_) {
      askingRefused_ = true;
      connection_.BeforeCommit([this] {
        askingRefused_ = false;
        askRefused();
      });
    }
  }

  /// Whether a run of the release inserted the row under `key` of `table` itself; on a first run, this one.
  bool insertedByARun(const InsertsOfTheRelease::Inserted& row) const {
    if (noted_.contains(row.place)) return true;
    return rerun_.inserted && rerun_.inserted->contains({row.table, row.key});
  }

  void askRefused() {
    const std::vector<InsertsOfTheRelease::Inserted> refused = std::exchange(refused_, {});
    if (refused.empty()) return;
    const std::vector<drops::RowInserted> rows = drops::rowsInsertedByRunning();
    const Catalog catalog(connection_);
    std::vector<std::string> met;
    for (const InsertsOfTheRelease::Inserted& place : refused) {
      const drops::RowInserted& row = rows.at(place.place);
      const std::vector<Column> columns = catalog.columns(row.table);
      // Each text compared exactly, the row read once. The columns that the release's own later statements change in
      // its row may differ from what it inserted.
      std::vector<ValueChanged> differ =
          valuesChangedUnderTheKey(connection_, row, columns).value_or(std::vector<ValueChanged>{});
      std::erase_if(differ, [&](const ValueChanged& value) { return row.changedByTheRelease.contains(value.column); });
      // A text that the server takes for the release's (in another case under a collation that ignores it, or with
      // blanks after it) passed the checks so, and passes here: only then is the row asked again, as they asked it.
      if (std::ranges::any_of(differ, [&](const ValueChanged& value) {
            const auto column = findNamed(columns, value.column);
            return column && host::isText(column->type);
          })) {
        const Names asTheChecksCompare = columnsChangedSinceInserted(connection_, row);
        std::erase_if(differ, [&](const ValueChanged& value) { return !contains(asTheChecksCompare, value.column); });
      }
      if (differ.empty()) continue;
      const bool ours = !firstRun_ && insertedByARun(place);
      std::vector<std::string> shown;
      for (const ValueChanged& value : differ) {
        shown.push_back(!ours ? Format("%s %s there, %s in the release's", value.column, value.held, value.written)
                              : Format("%s %s nela, %s na do aplicativo", value.column, value.held, value.written));
      }
      // An earlier build noted none of the rows that its run inserted: one of them is told, as the run's beginning
      // tells them, for this run cannot tell whose it is.
      if (ours || (!firstRun_ && !rerun_.inserted)) {
        Avisar(
            Format("%s (%s): esta versão inclui uma linha do aplicativo sob esse código, e lá está uma com outros "
                   "valores (%s), que fica como está e a versão toma por sua: %s. Se não forem esses os valores que "
                   "a linha deve ter, dê-lhe os do aplicativo.",
                   row.table, shownKeyOf(row), Join(shown, "; "),
                   rerun_.inserted ? "é a que esta versão incluiu, alterada depois"
                                   : "é a que a execução interrompida incluiu, alterada depois, ou uma do cliente "
                                     "incluída depois dela"));
        continue;
      }
      met.push_back(Format("%s (%s) %s", row.table, shownKeyOf(row), Join(shown, "; ")));
    }
    if (met.empty()) return;
    throw Exception(Format(
        "another session wrote rows under codes that this release gives rows of its own while the release ran, after "
        "its checks had found none there: %s. The release would take them for its own and hang its rows under them; "
        "this step's changes were undone. Give the customer's rows other codes, keep other sessions out of the "
        "database until the upgrade is over",
        Join(met, "; ")));
  }

  /// Writes the notes of the inserts that the server took. What is held back is answered first, so that each
  /// insert's refusal is known. A row of a step's own takes a place below those of the model's, one a row.
  void writeNotes() {
    connection_.SendHeld();
    writing_ = false;
    const std::vector<Pending> pending = std::exchange(pending_, {});
    std::vector<InsertedRow> rows;
    std::map<Name, std::pair<std::int64_t, std::set<std::string>>> ownOf;
    for (const Pending& row : pending) {
      if (row.place) {
        rows.push_back({row.table, static_cast<std::int64_t>(*row.place), row.key});
        continue;
      }
      if (!ownOf.contains(row.table)) ownOf[row.table] = notedRowsOf(release_, row.table);
      auto& [lowest, keys] = ownOf[row.table];
      if (!keys.insert(row.key).second) continue;
      lowest = std::min<std::int64_t>(lowest, 0) - 1;
      rows.push_back({row.table, lowest, row.key});
    }
    writeInserted(release_, rows);
  }

  /// What the server counts as written as the transaction's first change is sent: PostgreSQL's counts of a
  /// transaction hold those of the session's earlier ones that it has not yet passed on, and Firebird's start at
  /// none (they are read once in a transaction).
  std::optional<RowsWritten> countedBefore() {
    return connection_.TipoCon() == TTipoCon::PostgreSQL ? rowsWritten() : RowsWritten{};
  }

  /// What the open transaction has written so far; none where that cannot be told, or the asking failed.
  std::optional<RowsWritten> rowsWritten() {
    try {
      connection_.SendHeld();
    } catch (const EDatabaseError&) {
      // Its failure is the commit's.
      return std::nullopt;
    }
    try {
      return rowsWrittenInTheTransaction(connection_);
    } catch (const std::exception&) {
      return std::nullopt;
    }
  }

  /// A read, the end of a transaction or a setting of the session changes nothing, nor does a notice kept for the next
  /// run. Anything else may.
  static bool changes(std::string_view sql) {
    const StatementScan scan(sql);
    if (scan.firstWord().empty() || scan.changesNothing()) return false;
    return !(scan.changesRowsOnly() && isNoticeRecord(scan.changedTable()));
  }

  static inline ReleaseWatch* current = nullptr;
  TnSQLConnection& connection_;
  std::string release_;
  bool firstRun_;
  bool notesInserts_;
  bool marked_;
  const RerunsRows rerun_;
  bool& changed_;
  /// Whether a change waits for the commit of the open transaction to be known as kept.
  bool changeAwaitsCommit_ = false;
  /// Whether the open transaction changed more than rows, or rows that the server's counts cannot tell; and the
  /// inserts of one row in it that a key refused, each counted as one row written.
  bool madeOtherThanRows_ = false;
  std::int64_t refusedInserts_ = 0;
  std::optional<RowsWritten> countedBefore_;
  const InsertsOfTheRelease inserts_;
  /// The places of the rows whose inserts this run noted.
  std::set<std::size_t> noted_;
  /// The rows inserted in the open transaction, whose notes wait for its commit.
  std::vector<Pending> pending_;
  /// Whether the writing of the notes waits for the open transaction's commit.
  bool writing_ = false;
  /// Whether what the open transaction holds back is answered before its commit, on a first run.
  bool answeringHeld_ = false;
  /// The release's rows whose inserts the key refused, and whether they are asked before the open transaction's
  /// commit.
  std::vector<InsertsOfTheRelease::Inserted> refused_;
  bool askingRefused_ = false;
  /// The row of a step's own that the next insert writes.
  std::optional<std::pair<Name, std::string>> stepsOwn_;
  std::function<void(std::string_view)> announced_;
  std::function<void(const EDatabaseError&)> toleratedBefore_;
  std::function<std::function<void()>(std::string_view sql)> sendingBefore_;
};

/// While it lives, a duplicate in a unique key or index of the customer's on a table that the running release inserts
/// into is never tolerated, even where the release's insert tolerates a duplicate: that one means the row is there
/// already, and this one that the customer's index keeps the release's row out, which would be lost without a word.
/// Nor is a refusal by a foreign key of the customer's there, which the release's insert tolerates where a row that its
/// own key needs may be missing: the customer's key would keep out a row that the application needs. Either stops the
/// release at its step, naming the key. An update that such an index refuses leaves the rows as they were, and is told
/// as any update refused whole.
class CustomersKeysRefused {
 public:
  /// `foreignKeys` takes the customer's foreign keys that it reads, for the stop to name the one that refused.
  CustomersKeysRefused(TnSQLConnection& connection, std::optional<std::map<Name, std::vector<Key>>>& foreignKeys)
      : connection_(connection),
        foreignKeys_(foreignKeys.emplace(customersForeignKeysOnTheTablesInserted(connection))) {
    const SchemaEditor editor(connection_);
    for (const Name& table : drops::insertedIntoByRunning()) {
      for (const SchemaEditor::CustomersUnique& unique : editor.customersUniquesOn(table))
        uniques_[UpperCase(table)].push_back(unique.name);
    }
    if (!uniques_.empty() || !foreignKeys_.empty())
      connection_.NeverTolerated = [this](const EDatabaseError& error) {
        return refusedByTheCustomersUnique(error, uniques_) ||
               refusingForeignKeyOfTheCustomers(error, foreignKeys_) != nullptr;
      };
  }
  CustomersKeysRefused(const CustomersKeysRefused&) = delete;
  CustomersKeysRefused& operator=(const CustomersKeysRefused&) = delete;
  ~CustomersKeysRefused() { connection_.NeverTolerated = {}; }

 private:
  TnSQLConnection& connection_;
  std::map<Name, Names> uniques_;
  const std::map<Name, std::vector<Key>>& foreignKeys_;
};

/// Runs the release; `afterEarlier` where the same run did earlier releases first.
void runRelease(const Plugin& plugin, ProgressDisplay& display, StatementLog& log, bool afterEarlier) {
  const std::string release = releaseText(plugin.release());
  std::string lastMessage;
  // Whether a step has begun since the last message: what fails then is that step's, which has not said what it
  // does yet.
  bool inTheStepAfter = false;
  TnDMConvBase dm(
      [&](std::string_view message, int /*done*/, int /*last*/) {
        lastMessage = message;
        inTheStepAfter = false;
        noteCrashMoment(release + ": " + std::string(message));
        display.show(message);
      },
      [&] { inTheStepAfter = !lastMessage.empty(); });
  display.startRelease(release);
  log.comment("release " + release);
  Catalog(nDMConexao.Conexao()).releaseBegins();
  // What a release that failed before had met is its own.
  refusedWhole().forget();
  updatesKeptByTheCustomersUniques().forget();
  beginDottedBranches();
  RunningRelease running(release, afterEarlier);
  // Until the checks before the release's first change have passed, a stop changed nothing, and its heading says so;
  // after them, until a change of the release's may have been kept.
  bool checked = false;
  bool changed = false;
  running.watchChanges(changed);
  // The customer's foreign keys on the tables that the release inserts into, as the guard at the steps read them.
  std::optional<std::map<Name, std::vector<Key>>> customersForeignKeys;
  try {
    const bool firstRun = running.firstRun();
    checkNoOtherTransactionBeforeARelease();
    {
      // What the tries drew from a sequence is put back, whether they pass or stop the release.
      const SequencesBeforeTheTries sequences(nDMConexao.Conexao());
      stopBeforeTheRelease(stopsBeforeTheRelease(firstRun),
                           [&] { SchemaEditor(nDMConexao.Conexao()).checkBeforeTheRelease(firstRun); });
    }
    checked = true;
    if (!firstRun && nDMConexao.Conexao().TipoCon() == TTipoCon::Firebird) {
      Names made;
      for (const drops::NameMade& name : drops::namesMadeByRunning()) {
        if (name.kind == 'T' && Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, name.name))
          made.push_back(name.name);
      }
      const std::vector<std::string> mended =
          firebird::remakeTablesMadeInAnotherCharacterSet(nDMConexao.Conexao(), made);
      if (!mended.empty()) {
        changed = true;
        std::cout << "Mended what an interrupted upgrade left: " << Join(mended, "; ") << ".\n";
      }
    }
    const RowsLeftOut leftOut(nDMConexao.Conexao(), firstRun);
    createKeptRecord();
    RerunsRows rerun;
    if (!firstRun) rerun.inserted = recordedInserted(release);
    const bool notesInserts = firstRun || rerun.inserted.has_value();
    if (!firstRun) {
      // The codes are not asked as they are on a first run, for the rows under them may be the cut-off run's: one
      // that is not is told, and its insert's refusal is not asked again.
      const std::vector<std::string> told = codesTakenSinceACutOffRun(nDMConexao.Conexao(), rerun.inserted);
      const std::vector<drops::RowInserted> rows =
          told.empty() ? std::vector<drops::RowInserted>{} : drops::rowsInsertedByRunning();
      for (std::size_t place = 0; place < rows.size(); ++place) {
        const std::string named = Format("%s (%s): ", rows[place].table, shownKeyOf(rows[place]));
        if (std::ranges::any_of(told, [&](const std::string& notice) { return notice.starts_with(named); }))
          rerun.told.insert(place);
      }
      for (const std::string& notice : told) Avisar(notice);
      // The mark is written anew, with when this run began.
      recordBegun(release);
    }
    const keptout::WhileTheReleaseRuns keptOut(nDMConexao.Conexao(), release, firstRun);
    const CustomersKeysRefused customersKeys(nDMConexao.Conexao(), customersForeignKeys);
    std::optional<ReleaseWatch> watch(std::in_place, nDMConexao.Conexao(), release, firstRun, notesInserts,
                                      std::move(rerun), changed);
    const auto viewOwners = ownersOfTheViewsThatTheReleaseDrops();
    plugin.convert(dm);
    watch.reset();
    // What follows is told as a release that has changed what it changes.
    changed = true;
    if (nDMConexao.Conexao().InTransaction()) throw Exception("the plug-in left a transaction open");
    tellDottedBranchesRowByRow();
    giveTheApplicationsOwnerToWhatTheReleaseMade(viewOwners);
    refusedWhole().tell(log.kept());
    updatesKeptByTheCustomersUniques().tell(nDMConexao.Conexao());
    for (const std::string& notice : leftOut.notices(nDMConexao.Conexao())) Avisar(notice);
    recordRelease(plugin.release());
  } catch (const std::exception& thrown) {
    // A statement held back that failed unseen before the error thrown is the cause: it is the one named, but where
    // the error thrown is that failure itself, told with what the step knew of it.
    std::exception_ptr met = host::takeFailureMetAtRollBack();
    const bool metAny = met != nullptr;
    if (met && toldAgain(met, thrown)) met = nullptr;
    try {
      if (met) std::rethrow_exception(met);
      throw;
    } catch (const std::exception& error) {
      // A first run that stopped before its first change leaves nothing of its own either. Where even that cannot be
      // done, the link is gone, and the error that says so is the one told.
      bool changedNothing = !checked || !changed;
      // A first run is marked as begun with its first change: without the mark, what it asked to commit was not kept.
      if (!changedNothing && running.firstRun()) {
        try {
          if (!nDMConexao.Conexao().InTransaction() && currentRelease() < plugin.release()) {
            const auto begun = unfinishedRelease();
            changedNothing = !begun || begun->release != release;
          }
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): unasked, it may have changed something
        }
      }
      // The words composed from here on, of the refusal that stopped it, say what the heading says.
      if (changedNothing) changed = false;
      if (changedNothing && running.firstRun()) {
        try {
          if (!nDMConexao.Conexao().InTransaction()) {
            forgetKeptForRerun(release);
            // Its first writes changed no row, and were marked as its first change.
            if (checked) forgetBegun(release);
          }
        } catch (const std::exception&) {  // NOLINT(bugprone-empty-catch): the stop's own error is told
        }
      }
      const std::string statement = statementOf(error);
      std::optional<std::string> customers = customersRefusal(error, metAny, customersForeignKeys);
      if (const auto trigger = customers ? std::nullopt : databaseTriggerRefusal(error))
        customers = Format("%s. To finish the release, %s", trigger->what, trigger->todo);
      const std::string origin = published::originOf(statement);
      log.comment(Format("release %s failed: %s", release, error.what()));
      std::string last;
      if (!lastMessage.empty()) {
        last = Format("  last message: %s%s\n", lastMessage,
                      inTheStepAfter ? " (its step was done; the stop came in the step after it)" : "");
      }
      // The server's own words are cut where they are long; what the release's checks say is told whole.
      const std::string said = dynamic_cast<const EDatabaseError*>(&error) != nullptr
                                   ? beginningOfTheServersText(error.what(), log.kept())
                                   : std::string(error.what());
      const std::string heading =
          !changedNothing ? Format("release %s failed; once the cause is removed, upgrade again to finish it", release)
          : running.firstRun()
              ? Format(
                    "release %s stopped before its first change, and changed nothing%s: once the cause is removed, "
                    "upgrade again to run it",
                    release, butTheSequencesLeft())
              : Format(
                    "release %s, begun by an earlier run, stopped before this run's first change, and changed "
                    "nothing more%s: once the cause is removed, upgrade again to finish it",
                    release, butTheSequencesLeft());
      const std::string told =
          Format("%s\n%s  error: %s%s%s", heading, last,
                 StringReplace(withLinesShown(customers ? Format("%s\nThe server: %s", *customers, said) : said), "\n",
                               "\n    "),
                 statement.empty() ? "" : "\n  statement: " + withLinesShown(beginningOf(statement, log.kept())),
                 origin.empty() ? "" : "\n  text from: " + origin);
      throw Exception(told + othersOnFailure(told));
    }
  }
}

/// Raises the error being handled, of a release after the releases `done` of the same run, saying that those stay
/// done.
[[noreturn]] void throwWithWhatTheRunDid(const std::vector<std::string>& done) {
  try {
    throw;
  } catch (const Exception& error) {
    std::throw_with_nested(Exception(
        Format("%s\nThis run did release%s %s before it, which stay%s done: the database "
               "is at release %s.",
               error.what(), done.size() == 1 ? "" : "s", Join(done, ", "), done.size() == 1 ? "s" : "", done.back())));
  }
}

}  // namespace

void init(const Address& address, baseline::Sample sample) {
  createIfMissing(address);
  // A database that could not take what the releases write is refused before its first table, as an upgrade is.
  const Server server = serverOf(address.kind);
  const Server checked{server.dialect, [server](const TnConnectionParams& params) {
                         auto driver = server.connect(params);
                         server.dialect->refuseUnfitForWriting(*driver);
                         return driver;
                       }};
  CurrentConnection connection(checked, address.params);
  checkAtStart(Start::Init);
  for (ObjectKind kind : {ObjectKind::Table, ObjectKind::View, ObjectKind::Sequence}) {
    if (!Catalog(connection).all(kind).empty()) throw Exception("the database is not empty");
  }
  baseline::install(sample);
  createReleaseRecord(parseRelease(baseline::release));
  std::cout << "Created the database of release " << baseline::release << ".\n";
}

void status(const Address& address, const std::vector<Plugin>& chain) {
  const CurrentConnection connection(serverOf(address.kind), address.params);
  checkAtStart(Start::Status);
  // A customer's file, or one whose init --existing was cut off, has no release yet: what a killed run left in it is
  // told all the same, since the next init --existing mends it first, as an upgrade would.
  const bool recorded = hasRecordedRelease();
  std::vector<std::string> pending;
  if (recorded) {
    const Release current = currentRelease();
    for (const Plugin& plugin : after(current, chain)) pending.push_back(releaseText(plugin.release()));
    std::cout << "Release: " << releaseText(current) << "\nPending: " << (pending.empty() ? "none" : Join(pending, " "))
              << '\n';
  } else {
    std::cout << "Release: none recorded\n";
  }
  const std::int64_t journalled = statementsLeftToRun(nDMConexao.Conexao());
  const auto begun = recorded ? unfinishedRelease() : std::nullopt;
  // A release begun by a runner that is still at it is neither cut off nor failed, and what it holds is its own.
  const bool running = serverOf(address.kind).dialect->upgradeRunning([](const std::string& sql) {
    return nDMConexao.Conexao().Query(sql);
  });
  if (begun && running) {
    std::cout << "Running: release " << begun->release << ", begun at " << begun->begun
              << ", is being upgraded by another run now.\n";
  } else if (running) {
    // A run that waits for other sessions before a release's first change has not recorded the release yet.
    if (pending.empty()) {
      std::cout << "Running: another run is at work on this database now.\n";
    } else {
      std::cout << "Running: release " << pending.front()
                << " is next for another run, which is at work on this database now and has not begun its changes "
                   "yet.\n";
    }
  } else if (begun) {
    std::cout << "Unfinished: release " << begun->release << ", begun at " << begun->begun
              << ", was cut off or failed, and the next upgrade goes on with it";
    if (journalled > 0)
      std::cout << ", first the " << journalled << " statement(s) of a change of the schema left to run";
    std::cout << ".\n";
  }
  if (const std::vector<std::string> left = leftToMend(nDMConexao.Conexao(), begun.has_value());
      !left.empty() && !running)
    std::cout << "To mend: the next " << (recorded ? "upgrade" : "init --existing")
              << " first mends what a killed run left: " << Join(left, "; ") << ".\n";
  if (const auto others = otherSessions(); !others.empty())
    std::cout << "Other sessions:\n  " << Join(others, "\n  ") << '\n';
  // What was read is told all the same; an upgrade would stop before its first change.
  if (const auto refused = nDMConexao.Conexao().ChangesRefused())
    std::cout << "Read only: " << StringReplace(*refused, "\n", "\n  ") << '\n';
  // Without a release there is nothing to upgrade: it fails, saying why and what to run.
  if (!recorded) currentRelease();
}

Server claimingServer(TTipoCon kind) {
  // The claim ends with the link, so each new link claims again.
  const Server server = serverOf(kind);
  return {server.dialect, [server](const TnConnectionParams& params) {
            auto driver = server.connect(params);
            // A server may notice that the runner of an upgrade was killed only once the statement that it ran has
            // ended: the claim of a runner of this computer that is gone is waited for, for longer and saying so.
            bool waited = false;
            for (int attempt = 1; !server.dialect->claimUpgrade(*driver); ++attempt) {
              const auto query = [&](const std::string& sql) { return driver->query(sql); };
              if (!waited && !server.dialect->linksOfStoppedRunners(query).empty()) {
                awaitStoppedRunners(*server.dialect, query);
                waited = true;
                attempt = 1;
              } else if (attempt == 40) {
                throw Exception(
                    "another upgrade of this database is running, or the server still ends the last statement of one "
                    "that was stopped; once it is gone, run again");
              }
              std::this_thread::sleep_for(std::chrono::milliseconds(250));
            }
            return driver;
          }};
}

void upgrade(const Address& address, const std::vector<Plugin>& chain, const UpgradeOptions& options) {
  // Read before anything else, so that a missing model stops the run before it changes anything.
  drops::load(options.drops);
  beginRun();
  if (!options.tables.empty()) published::load(options.tables);
  published::lackingStops(!options.withoutTables);
  StatementLog log(options.log);
  const ServersWholeWords wholeWords(log.kept()
                                         ? std::function<void(const std::string&)>([&log](const std::string& text) {
                                             log.comment("the server's whole refusal: " + text);
                                           })
                                         : nullptr);

  const Server server = serverOf(address.kind);
  const Server claiming = claimingServer(address.kind);
  const auto connectAndClaim = [&](const TnConnectionParams& params) {
    auto driver = claiming.connect(params);
    server.dialect->relaxDurability(*driver);
    return driver;
  };
  CurrentConnection connection({server.dialect, connectAndClaim}, address.params);
  // What the customer's code sets of the session (a trigger on the schema's changes, on a table's rows) is put back as
  // the runner set it before each statement that follows.
  SchemaEditor(connection).sessionKeptAsTheRunnerSetIt();
  // The way back from a refused statement comes where the transaction takes nothing else.
  connection.BeforeSending = [&connection](std::string_view sql) -> std::function<void()> {
    const std::size_t start = sql.find_first_not_of(" \t\r\n");
    const std::string first = UpperCase(std::string(sql.substr(std::min(start, sql.size()), 9)));
    if (!first.starts_with("ROLLBACK") && !first.starts_with("RELEASE") && !first.starts_with("SAVEPOINT") &&
        !first.starts_with("COMMIT"))
      SchemaEditor(connection).sessionKeptAsTheRunnerSetIt();
    return nullptr;
  };
  checkAtStart(Start::Upgrade);
  connection.OnStatement = [&](std::string_view sql) { log.statement(sql); };
  connection.OnToleratedError = [&](const EDatabaseError& error) {
    log.comment(Format("tolerated: %s", error.what()));
    refusedWhole().met(error);
  };

  awaitStoppedRunners();
  const auto pending = between(currentRelease(), options.target, chain);
  // A run that was killed could not repeat its notices, nor can a release that failed, run again, tell what its first
  // steps did: they are kept in the database until they are shown.
  std::vector<std::string> earlier;
  // A release that runs again after a kill may tell again what the killed run told and kept: that is shown once.
  std::multiset<std::pair<std::string, std::string>> toldBefore;
  for (const auto& [release, text] : recordedNotices()) {
    earlier.push_back(Format("%s: %s", release, text));
    toldBefore.emplace(release, text);
  }
  const auto repeatEarlierNotices = [&] {
    if (earlier.empty()) return;
    std::cout << "Notices of an earlier run that was cut off or failed:\n  " << Join(earlier, "\n  ") << '\n';
  };
  // Mending is a change too: no one else may be in the database for it.
  const auto mendFirst = [&](const std::function<void()>& then) {
    checkBeforeUpgrade();
    try {
      mendWhatACrashLeft(connection);
      then();
    } catch (const EDatabaseError& error) {
      const std::optional<TriggerRefusal> trigger = databaseTriggerRefusal(error);
      if (!trigger) throw;
      throw Exception(Format("%s:\n  error: %s\n  statement: %s\nNo release has begun: %s", trigger->what,
                             StringReplace(error.what(), "\n", "\n    "), error.Sql(), trigger->todo));
    }
  };
  if (!pending.empty()) {
    mendFirst([] {
      createNoticeRecord();
      createRunRecord();
    });
    const LockWatch lockWatch(server, address.params);
    // What a run that was cut off left is mended by now, and the run's records are made.
    log.comment("nothing is left to mend");

    // The optimizer's figures of the indices, as stale as the customer's database may have left them, are worked out
    // again before the first release reads its tables.
    firebird::refreshIndexStatistics(connection, [&log](const std::string& text) { log.comment(text); });

    ProgressDisplay display(pending.size());
    std::string running;
    std::vector<std::string> recorded;  ///< The notices of the releases recorded in this run.
    std::vector<std::string> ofRunning;
    notices::onNotice([&](std::string_view text) {
      if (const auto told = toldBefore.find({running, noticeAsKept(text)}); told != toldBefore.end()) {
        toldBefore.erase(told);
        log.comment(Format("notice, as the run that was cut off gave it: %s", text));
        return;
      }
      // Kept before it is shown: a run killed at any moment after the user could read it leaves it to the next.
      recordNotice(running, text);
      display.note(text);
      log.comment(Format("notice: %s", text));
      ofRunning.push_back(Format("%s: %s", running, text));
    });
    // Told again at the end, also of a run that fails: what a recorded release did stays done. The release that
    // failed may not have done what it told, and tells again what it does when it runs again.
    const auto repeatNotices = [&](bool kept) {
      display.clear();
      notices::onNotice({});
      notices::take();
      repeatEarlierNotices();
      if (!recorded.empty()) {
        std::cout << (kept ? "Notices:\n  "
                           : "Notices of releases that this run recorded, which the server may not have kept: the "
                             "next run may do them again.\n  ")
                  << Join(recorded, "\n  ") << '\n';
      }
      if (!ofRunning.empty()) {
        std::cout << "Notices of release " << running
                  << ", which did not finish: what they tell may not be done, and the run that finishes it tells them "
                     "again.\n  "
                  << Join(ofRunning, "\n  ") << '\n';
      }
    };
    std::vector<std::string> done;  ///< The releases that this run recorded.
    try {
      for (const Plugin& plugin : pending) {
        running = releaseText(plugin.release());
        runRelease(plugin, display, log, !done.empty());
        done.push_back(running);
        recorded.insert(recorded.end(), ofRunning.begin(), ofRunning.end());
        ofRunning.clear();
      }
    } catch (...) {
      // What this run recorded is told done only once a crash of the server can no longer take it back.
      bool kept = true;
      try {
        connection.Dialect().makeDurable(connection);
      } catch (const std::exception&) {
        kept = false;
      }
      repeatNotices(kept);
      try {
        forgetNotices(running);
      } catch (const std::exception&) {
        // The link is lost with the release: the next run shows them again.
      }
      if (!done.empty()) throwWithWhatTheRunDid(done);
      throw;
    }
    // Nothing is told done that a crash of the server could still take back. Notices forgotten after it and taken
    // back by a crash are shown again by the next run, as an earlier run's.
    connection.Dialect().makeDurable(connection);
    repeatNotices(true);
    forgetNotices();
  } else {
    // What `status` tells the next upgrade mends is mended also where no release is left to run.
    if (!leftToMend(connection, false).empty()) mendFirst([] {});
    // What a run that was killed at its very end, or an earlier build, left of its own.
    clearFinishedRun();
    carryOverEarlierEnds();
    if (!earlier.empty()) {
      repeatEarlierNotices();
      forgetNotices();
    }
    connection.Dialect().makeDurable(connection);
  }
  std::cout << "The database is at release " << releaseText(currentRelease()) << ".\n";
  if (const auto lacking = published::lacking(); !lacking.empty()) {
    std::cout << "These tables were needed and not given (--tables). Labels stand in for their texts,\n"
                 "and a list that comes whole from one of them got no rows:\n  "
              << Join(lacking, "\n  ") << '\n';
  }
}

}  // namespace host

void AnotarLinhaIncluida(std::string_view tabela, std::string_view chave) {
  if (auto* watch = host::ReleaseWatch::running()) watch->stepsOwnNext(std::string(tabela), std::string(chave));
}
