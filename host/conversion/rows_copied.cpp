#include "conversion/rows_copied.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion/codes_taken.h"
#include "conversion/customers_triggers.h"
#include "conversion/drops.h"
#include "conversion/fit.h"
#include "data/catalog.h"
#include "host/notices.h"
#include "host/text.h"
#include "servers/dialect.h"

namespace host {
namespace {

/// A copy of one row: the table written and the row as the statement writes its values out, the table read, its key
/// and the condition that picks the row.
struct CopyOfARow {
  Name into;
  std::vector<std::string> written;  ///< "CODIGOMOTIVODESLIG = 43", each column given a value written out.
  std::string from;                  ///< As the statement reaches it, with its alias where it has one.
  Name source;
  std::string condition;
  std::vector<std::string> key;  ///< "CODIGOCAUSA = 99", each column of the source's primary key.
};

/// The statement as such a copy: an insert of a select from one table alone whose condition gives each column of that
/// table's primary key a value written out. None for any other statement.
std::optional<CopyOfARow> copyOfARow(const Catalog& catalog, std::string_view sql) {
  const std::vector<drops::WrittenFromReads> writes = drops::writtenFromReadsOf(sql);
  if (writes.size() != 1 || !writes.front().values.empty() || writes.front().select.empty()) return std::nullopt;
  const drops::WrittenFromReads& insert = writes.front();
  const std::string& select = insert.select;
  const std::size_t list = topLevelWord(select, "SELECT");
  const std::size_t from = topLevelWord(select, "FROM");
  const std::size_t where = topLevelWord(select, "WHERE");
  if (list != 0 || from == std::string::npos || where == std::string::npos || where < from) return std::nullopt;
  // One table, perhaps under an alias, and nothing after the condition that could pick among its rows otherwise.
  const std::string table = Trim(select.substr(from + 4, where - from - 4));
  std::vector<std::string> named = Split(table, ' ');
  std::erase_if(named, [](const std::string& word) { return word.empty(); });
  if (table.empty() || table.find_first_of(",()\"") != std::string::npos ||
      topLevelWord(table, "JOIN") != std::string::npos || named.size() > 3)
    return std::nullopt;
  const std::string condition = Trim(select.substr(where + 5));
  for (std::string_view word : {"GROUP", "ORDER", "UNION", "HAVING", "OR", "ROWS", "LIMIT", "FETCH"}) {
    if (topLevelWord(condition, word) != std::string::npos) return std::nullopt;
  }
  const Name source = UpperCase(named.front());
  if (!catalog.exists(ObjectKind::Table, source)) return std::nullopt;
  const auto primary = catalog.primaryKey(source);
  const auto equal = drops::equalitiesOf(condition);
  if (!primary || primary->fields.empty() || !equal) return std::nullopt;
  CopyOfARow copy{insert.table, {}, table, source, condition, {}};
  for (const Name& field : primary->fields) {
    const auto value = equal->find(UpperCase(field));
    if (value == equal->end()) return std::nullopt;
    copy.key.push_back(Format("%s = %s", field, value->second));
  }
  const std::vector<std::string> items = topLevelParts(select.substr(6, from - 6));
  const std::vector<std::string> values = literalsOf(select.substr(6, from - 6));
  if (items.size() != insert.columns.size() || values.size() != items.size()) return std::nullopt;
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (!values[i].empty()) copy.written.push_back(Format("%s = %s", insert.columns[i], values[i]));
  }
  return copy;
}

/// Whether the row that the copy reads is there, asked once.
bool copiedRowThere(TnSQLConnection& connection, const CopyOfARow& copy) {
  const TnClientDataSet found =
      drops::asked(connection, Format("select count(*) as N from %s where %s", copy.from, copy.condition));
  return found.IsEmpty() || found.First()["N"].AsInteger() != 0;
}

/// What of the customer's may keep a row that an insert writes out of the table: the triggers that run before each
/// row inserted and are neither the application's nor the runner's, and the rules that rewrite an insert, each named.
std::vector<std::string> keepingRowsOut(TnSQLConnection& connection, const Name& table) {
  std::vector<std::string> named;
  connection.AskUnannounced([&] {
    const Dialect& dialect = connection.Dialect();
    for (const Trigger& trigger : customersTriggersOn(connection, Catalog(connection), table,
                                                      {.runningAt = "i", .beforeEachRowInserted = true})) {
      named.push_back(Format("o gatilho %s", shownName(dialect.reachableObject(connection, table, trigger.name))));
    }
    for (const Obstacle& rule : dialect.rulesOn(connection, table, 'i'))
      named.push_back(Format("a regra %s", shownName(rule.name)));
  });
  return named;
}

/// The notice of a copy that wrote nothing, where the statement ran and that is so: that the row copied is not there,
/// where it is not (`there`, asked now where not known yet), or else what of the customer's kept the copy out.
void tellWhereNotWritten(TnSQLConnection& connection, const CopyOfARow& copy, std::optional<std::int64_t> written,
                         std::optional<bool> there) {
  if (written != 0) return;
  if (!there) there = copiedRowThere(connection, copy);
  const std::string row = Format("%s: a linha (%s) não foi gravada", copy.into, Join(copy.written, ", "));
  if (!*there) {
    Avisar(
        Format("%s, pois a versão a copia da linha de %s (%s), que não está no banco. Se a usar, inclua-a pela "
               "aplicação.",
               row, copy.source, Join(copy.key, ", ")));
    return;
  }
  const std::vector<std::string> keeping = keepingRowsOut(connection, UpperCase(copy.into));
  Avisar(
      keeping.empty()
          ? Format("%s, embora a linha de %s (%s), de que a versão a copia, esteja no banco: algo do cliente sobre %s "
                   "a deixou de fora. Se a usar, inclua-a pela aplicação.",
                   row, copy.source, Join(copy.key, ", "), copy.into)
          : Format("%s, embora a linha de %s (%s), de que a versão a copia, esteja no banco: o que o cliente fez sobre "
                   "%s a deixou de fora (%s). Se a usar, mude-o para que a deixe entrar e inclua-a pela aplicação.",
                   row, copy.source, Join(copy.key, ", "), copy.into, Join(keeping, ", ")));
}

}  // namespace

/// The copy, and what became of it: the rows that it wrote, where they are told yet (-1 where the server does not say),
/// and whether the row that it copies is there, where that was asked.
struct CopyOfARowWatched::Watched {
  CopyOfARow copy;
  bool inTransaction = false;
  std::optional<std::int64_t> written;
  std::optional<bool> there;
};

CopyOfARowWatched::CopyOfARowWatched(TnSQLConnection& connection, const Catalog& catalog, std::string_view sql)
    : connection_(connection) {
  // A model of the chain is built on databases that hold the application's rows, or none at all.
  if (drops::recording()) return;
  std::optional<CopyOfARow> copy = copyOfARow(catalog, sql);
  if (!copy) return;
  watched_ =
      std::make_shared<Watched>(Watched{std::move(*copy), connection.InTransaction(), std::nullopt, std::nullopt});
  if (!watched_->inTransaction) return;
  // Told as the transaction commits, in the place of the statement among what else is told then.
  connection.BeforeCommit([&connection, watched = watched_] {
    // A statement still held back has not been answered yet.
    if (!watched->written) connection.SendHeld();
    tellWhereNotWritten(connection, watched->copy, watched->written, watched->there);
  });
}

std::function<void(std::int64_t)> CopyOfARowWatched::written() const {
  if (!watched_) return {};
  return [watched = watched_](std::int64_t rows) { watched->written = rows; };
}

void CopyOfARowWatched::sent() const {
  if (!watched_) return;
  // Where the server does not count what the statement wrote, the copied row is looked for now, while the release
  // has changed nothing else since: the copy itself writes no row under the key that it reads.
  if (watched_->written == -1) {
    watched_->there = copiedRowThere(connection_, watched_->copy);
    watched_->written = *watched_->there ? 1 : 0;
  }
  if (!watched_->inTransaction) tellWhereNotWritten(connection_, watched_->copy, watched_->written, watched_->there);
}

}  // namespace host
