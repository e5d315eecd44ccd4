/*
 * Runs the code under test against a server made of memory: statements are logged, and those that
 * change the schema go on to a `SchemaModel`. Queries are tried in turn on that model, on the
 * dependency rows, on the prepared answers and last on the rule for empty tables. The nested
 * driver keeps no state of its own but works on the lists of the `RecordingConnection` it refers
 * to, which must outlive it.
 */
#include "dialects/recording_connection.h"

#include <utility>

#include "host/text.h"
#include "servers/server.h"

namespace tests {
namespace {

/// What a query gives over empty tables: one row of nulls when it aggregates them, and otherwise no row.
TnClientDataSet overEmptyTables(const std::string& skeleton) {
  const auto words = partsOf(skeleton, ' ');
  const std::string list = Join({words.begin() + 1, std::ranges::find(words, "FROM")}, " ");
  const auto calls = [&](const char* function) { return list.find(function) != std::string::npos; };
  // An aggregate within a subquery of the list, as in "(SELECT MAX(X) FROM Y) M", does not make
  // the outer query an aggregate.
  const bool aggregates = (calls("MIN(") || calls("MAX(") || calls("COUNT(")) && !calls("SELECT ");

  host::Names fields;
  // The column is named by its alias or bare name: "COUNT(*) TOTAL" gives TOTAL, "A.NOME" gives
  // NOME.
  for (const std::string& item : partsOf(list, ',')) fields.push_back(Split(partsOf(item, ' ').back(), '.').back());
  TnClientDataSet rows(fields);
  if (aggregates && !host::contains(words, "GROUP")) rows.Append(std::vector<Variant>(fields.size()));
  return rows;
}

}  // namespace

class RecordingConnection::Recorder final : public host::Driver {
 public:
  explicit Recorder(RecordingConnection& owner) : owner_(owner) {}

  void execute(const std::string& sql, bool /*recoverable*/) override {
    // Logged before the model judges it, so a refused statement counts as sent too.
    owner_.sent_.push_back(sql);
    if (sql.starts_with("insert into DBMIG_DEPENDENCIA ")) {
      const auto values = Split(sql, '\'');
      owner_.dependencies_.push_back({owner_.dependencies_.size() + 1, values.at(1), values.at(3)});
    }
    if (!SchemaModel::changesSchema(skeletonOf(sql))) return;
    try {
      owner_.schema_.change(sql);
    } catch (const Exception& refusal) {
      throw EDatabaseError(refusal.what(), sql);
    }
  }

  TnClientDataSet query(const std::string& sql) override {
    if (const auto rows = owner_.schema_.answer(sql)) return *rows;
    owner_.sent_.push_back(sql);
    if (sql.ends_with("from DBMIG_DEPENDENCIA order by ORDEM desc")) {
      TnClientDataSet rows({"ORDEM", "NOME", "COMANDO"});
      // Popping from the back gives the descending order, 2 before 1, and empties the list: a
      // second such query finds no row.
      for (auto& left = owner_.dependencies_; !left.empty(); left.pop_back()) rows.Append(left.back());
      return rows;
    }
    // When several fragments occur in the query, the one prepared first wins.
    for (const auto& [fragment, rows] : owner_.answers_) {
      if (sql.find(fragment) != std::string::npos) return rows;
    }
    return overEmptyTables(skeletonOf(sql));
  }

  void begin(bool /*readOnly*/) override { owner_.sent_.emplace_back("start transaction"); }
  void commit() override { owner_.sent_.emplace_back("commit"); }
  void rollback() override { owner_.sent_.emplace_back("rollback"); }
  bool alive() override { return true; }

 private:
  RecordingConnection& owner_;
};

RecordingConnection::RecordingConnection(TTipoCon kind)
    : schema_(*host::serverOf(kind).dialect),
      connection_({host::serverOf(kind).dialect,
                   [this](const TnConnectionParams&) { return std::make_unique<Recorder>(*this); }},
                  {}) {}

void RecordingConnection::answer(std::string fragment, const host::Names& fields,
                                 const std::vector<std::vector<Variant>>& rows) {
  TnClientDataSet result(fields);
  for (const auto& row : rows) result.Append(row);
  answers_.emplace_back(std::move(fragment), std::move(result));
}

host::Statements RecordingConnection::takeSent() { return std::exchange(sent_, {}); }

}  // namespace tests
