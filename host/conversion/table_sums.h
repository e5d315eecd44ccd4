#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"

namespace host {

/// What a table holds beside what the release writes there, summed up in one question: the count of its rows, and for
/// each column compared the sum of a digest of each row's key and value. The rows under `inserted` are left out, and
/// so are, in a column compared only outside them, the rows that `picked` picks.
struct TableSums {
  Name table;
  std::string reached;
  std::vector<Column> key;
  std::string keyText;
  /// Each column compared, and whether only outside the rows picked.
  std::vector<std::pair<Column, bool>> compared;
  std::optional<std::string> picked;
  /// The conditions under which the rows left out are, by their key.
  std::vector<std::string> inserted;
};

/// How a question about the table is sent.
using AskTheTable = TnClientDataSet (*)(TnSQLConnection&, std::string_view);

/// While it lives, the session writes dates and intervals as the runner reads them (PostgreSQL: ISO, and the server's
/// own style of intervals), for the text of a value, and so its digest, to be the same before and after what a trigger
/// of the customer's set for the session or the transaction (`set datestyle`, `set local intervalstyle`) as a
/// statement tried in the transaction ran; what was set is put back after it.
class SessionAsTheRunnerSetIt {
 public:
  SessionAsTheRunnerSetIt(TnSQLConnection& connection, AskTheTable ask);
  ~SessionAsTheRunnerSetIt();
  SessionAsTheRunnerSetIt(const SessionAsTheRunnerSetIt&) = delete;
  SessionAsTheRunnerSetIt& operator=(const SessionAsTheRunnerSetIt&) = delete;
  SessionAsTheRunnerSetIt(SessionAsTheRunnerSetIt&&) = delete;
  SessionAsTheRunnerSetIt& operator=(SessionAsTheRunnerSetIt&&) = delete;

 private:
  /// The question that sets each setting for the transaction, as it was found where `back`, else as the runner reads.
  std::string configured(bool back) const;

  TnSQLConnection& connection_;
  AskTheTable ask_;
  /// Each setting that differed: its name, its value as found, and as the runner reads.
  std::vector<std::tuple<std::string, std::string, std::string>> set_;
};

/// The conditions `each` joined by "or", `together` to a condition.
std::vector<std::string> inGroups(const std::vector<std::string>& each, std::size_t together);

/// The count of the rows and the sum of each column compared, the rows inserted left out, `together` of them to a
/// question.
std::vector<std::int64_t> tableSums(TnSQLConnection& connection, const TableSums& sums, std::size_t together,
                                    AskTheTable ask);

/// A literal compared with a column: a number written bare is put in quotes where the column holds no number.
std::string comparedWith(const std::string& literal, TipoCampo type);

/// A value as a stop shows it.
std::string shownValue(const Variant& value, TipoCampo type);

/// A row by its key as a stop names it ("ESCRITURACAO = 2, EVENTO = 'R-2060'"), with the digest and the value of each
/// column compared of `which`, and whether the rows picked hold it.
struct RowRead {
  std::vector<std::string> digests;
  std::vector<std::string> shown;
  bool picked = false;
};

/// The rows of the table that `where` picks (every one where empty), by their key. `repeated`, where given, tells
/// whether two rows hold the same key.
std::map<std::string, RowRead> rowsRead(TnSQLConnection& connection, const TableSums& sums,
                                        const std::vector<std::size_t>& which, const std::string& where,
                                        AskTheTable ask, bool* repeated = nullptr);

}  // namespace host
