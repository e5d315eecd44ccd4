#include "conversion/rows_copied.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "conversion/codes_taken.h"
#include "conversion/drops.h"
#include "conversion/fit.h"
#include "data/catalog.h"
#include "host/notices.h"
#include "host/text.h"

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

/// The notice of a copy that wrote nothing, where the statement ran and that is so.
void tellWhereNotWritten(const CopyOfARow& copy, std::optional<std::int64_t> written) {
  if (written != 0) return;
  Avisar(
      Format("%s: a linha (%s) não foi gravada, pois a versão a copia da linha de %s (%s), que não está no banco. Se a "
             "usar, inclua-a pela aplicação.",
             copy.into, Join(copy.written, ", "), copy.source, Join(copy.key, ", ")));
}

}  // namespace

/// The copy, and what became of it: the rows that it wrote, where they are told yet (-1 where the server does not say).
struct CopyOfARowWatched::Watched {
  CopyOfARow copy;
  bool inTransaction = false;
  std::optional<std::int64_t> written;
};

CopyOfARowWatched::CopyOfARowWatched(TnSQLConnection& connection, const Catalog& catalog, std::string_view sql)
    : connection_(connection) {
  // A model of the chain is built on databases that hold the application's rows, or none at all.
  if (drops::recording()) return;
  std::optional<CopyOfARow> copy = copyOfARow(catalog, sql);
  if (!copy) return;
  watched_ = std::make_shared<Watched>(Watched{std::move(*copy), connection.InTransaction(), std::nullopt});
  if (!watched_->inTransaction) return;
  // Told as the transaction commits, in the place of the statement among what else is told then.
  connection.BeforeCommit([&connection, watched = watched_] {
    // A statement still held back has not been answered yet.
    if (!watched->written) connection.SendHeld();
    tellWhereNotWritten(watched->copy, watched->written);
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
    const TnClientDataSet found = drops::asked(
        connection_, Format("select count(*) as N from %s where %s", watched_->copy.from, watched_->copy.condition));
    watched_->written = found.IsEmpty() || found.First()["N"].AsInteger() != 0 ? 1 : 0;
  }
  if (!watched_->inTransaction) tellWhereNotWritten(watched_->copy, watched_->written);
}

}  // namespace host
