#include "data/catalog.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <utility>

#include "data/statement.h"
#include "host/text.h"

namespace host {
namespace {

int number(const Registro& row, std::string_view field) { return static_cast<int>(row[field].AsInteger()); }

bool flag(const Registro& row, std::string_view field) { return number(row, field) != 0; }

Key::Kind keyKind(const Variant& letter) {
  if (letter == "P") return Key::Kind::Primary;
  return letter == "U" ? Key::Kind::Unique : Key::Kind::Foreign;
}

template <typename Value>
const Value& remembered(std::unordered_map<Name, Value>& cache, const Name& table, const std::function<Value()>& read) {
  const auto found = cache.find(table);
  return found != cache.end() ? found->second : cache.emplace(table, read()).first->second;
}

/// Adds a row of an index's field to the indices, a row a field in order; true where it begins another index.
bool addIndexRow(std::vector<Index>& indices, const Registro& row, const Name& table) {
  const bool first = indices.empty() || indices.back().name != row["NAME"];
  if (first) indices.push_back({table, row["NAME"].AsString(), {}, flag(row, "IS_UNIQUE"), flag(row, "IS_DESCENDING")});
  indices.back().fields.push_back(row["FIELD_NAME"].AsString());
  return first;
}

Column columnOf(const Registro& row) {
  const TipoCampo type{static_cast<TFieldType>(number(row, "FIELD_TYPE")), number(row, "FIELD_SIZE"),
                       number(row, "FIELD_SCALE")};
  return {row["NAME"].AsString(), normalized(type), flag(row, "NOT_NULL")};
}

/// Whether the first words of a statement are those that make a view, or make it again: CREATE VIEW, RECREATE VIEW,
/// CREATE OR REPLACE VIEW and CREATE OR ALTER VIEW.
/// Whether the statement sets, releases or rolls back to a savepoint: SAVEPOINT, RELEASE [SAVEPOINT] and ROLLBACK
/// [WORK] TO [SAVEPOINT].
bool ofASavepoint(const StatementScan& statement) {
  std::vector<std::string> head;
  statement.forEachWord([&](const std::string& word) {
    if (head.size() < 3) head.push_back(word);
  });
  if (head.empty()) return false;
  if (head[0] == "SAVEPOINT" || head[0] == "RELEASE") return true;
  return head[0] == "ROLLBACK" && head.size() >= 2 &&
         (head[1] == "TO" || (head[1] == "WORK" && head.size() == 3 && head[2] == "TO"));
}

bool isViewDefinition(const std::vector<std::string>& words) {
  if (words.size() == 2) return (words[0] == "CREATE" || words[0] == "RECREATE") && words[1] == "VIEW";
  return words.size() == 4 && words[0] == "CREATE" && words[1] == "OR" &&
         (words[2] == "REPLACE" || words[2] == "ALTER") && words[3] == "VIEW";
}

/// Whether the statement makes, drops, switches or renames a trigger of a table and nothing else: CREATE [OR REPLACE]
/// TRIGGER, DROP TRIGGER, ALTER TRIGGER, and ALTER TABLE … ENABLE or DISABLE [ALWAYS | REPLICA] TRIGGER. The table's
/// columns, keys and indices stay as they were. A constraint trigger is a constraint too, and a text that may hold
/// several statements may hold anything: neither is one.
bool onlyOfATrigger(const StatementScan& statement) {
  if (statement.mayHoldSeveral()) return false;
  constexpr std::size_t head = 8;
  std::vector<std::string> words;
  for (LeadingWord& word : statement.leadingWords(head)) words.push_back(std::move(word.word));
  const auto at = [&](std::size_t place) { return place < words.size() ? words[place] : std::string(); };
  if (at(0) == "CREATE") return at(1) == "TRIGGER" || (at(1) == "OR" && at(2) == "REPLACE" && at(3) == "TRIGGER");
  if (at(0) == "DROP" || (at(0) == "ALTER" && at(1) == "TRIGGER")) return at(1) == "TRIGGER";
  if (at(0) != "ALTER" || at(1) != "TABLE") return false;
  std::size_t place = at(2) == "ONLY" ? 4 : 3;
  if (at(place) != "ENABLE" && at(place) != "DISABLE") return false;
  ++place;
  if (at(place) == "ALWAYS" || at(place) == "REPLICA") ++place;
  // One switch alone: a list of them would read on past the first.
  return at(place) == "TRIGGER" && words.size() <= place + 2;
}

/// Whether the statement makes or drops an index and nothing else: CREATE [UNIQUE] [ASC | DESC] INDEX, or DROP INDEX
/// without CASCADE. It changes only the indices of its table: no key is an index made alone, and the server refuses to
/// drop the index of a key but with the key, by CASCADE.
bool onlyOfAnIndex(const StatementScan& statement) {
  if (statement.mayHoldSeveral()) return false;
  constexpr std::size_t head = 3;
  std::vector<std::string> words;
  for (LeadingWord& word : statement.leadingWords(head)) words.push_back(std::move(word.word));
  const auto at = [&](std::size_t place) { return place < words.size() ? words[place] : std::string(); };
  if (at(0) == "DROP") {
    bool cascades = false;
    statement.forEachWord([&](const std::string& word) { cascades = cascades || word == "CASCADE"; });
    return at(1) == "INDEX" && !cascades;
  }
  if (at(0) != "CREATE") return false;
  std::size_t place = at(1) == "UNIQUE" ? 2 : 1;
  const auto ordered = [](const std::string& word) {
    return word == "ASC" || word == "ASCENDING" || word == "DESC" || word == "DESCENDING";
  };
  if (ordered(at(place))) ++place;
  return at(place) == "INDEX";
}

/// Where the statement makes a table of the columns and constraints that it lists, and nothing else, how many of its
/// words name the table: CREATE [GLOBAL | LOCAL] [TEMPORARY | TEMP | UNLOGGED] TABLE [IF NOT EXISTS] name (. It
/// changes no table whose name one of its columns or constraints shares, and of the tables that its foreign keys point
/// at only which keys point at them. Nothing where it is of another form, or takes anything of another table
/// (INHERITS, LIKE, PARTITION).
std::optional<std::size_t> wordsOfATableMade(const StatementScan& statement) {
  if (statement.mayHoldSeveral()) return std::nullopt;
  constexpr std::size_t head = 8;
  const std::vector<LeadingWord> words = statement.leadingWords(head);
  const auto at = [&](std::size_t place) { return place < words.size() ? words[place].word : std::string(); };
  if (at(0) != "CREATE") return std::nullopt;
  std::size_t place = 1;
  if (at(place) == "GLOBAL" || at(place) == "LOCAL") ++place;
  if (at(place) == "TEMPORARY" || at(place) == "TEMP" || at(place) == "UNLOGGED") ++place;
  if (at(place) != "TABLE") return std::nullopt;
  ++place;
  if (at(place) == "IF" && at(place + 1) == "NOT" && at(place + 2) == "EXISTS") place += 3;
  if (place >= words.size() || words[place].word.starts_with('"')) return std::nullopt;
  const std::string_view text = statement.sql();
  const std::size_t after = text.find_first_not_of(" \t\r\n", words[place].end);
  if (after == std::string_view::npos || text[after] != '(') return std::nullopt;
  bool takes = false;
  statement.forEachWord(
      [&](const std::string& word) { takes = takes || word == "INHERITS" || word == "LIKE" || word == "PARTITION"; });
  if (takes) return std::nullopt;
  return place + 1;
}

/// The name of what the runner's keepers call: their routine, or on Firebird their exception.
std::string_view keepersOwn() { return Dialect::keeperPrefix.substr(0, Dialect::keeperPrefix.size() - 1); }

/// Whether the statement makes, switches or drops one of the runner's keepers, or what they call: every question of
/// the catalogue leaves them out, so they change no answer but their own.
bool ofAKeeper(const StatementScan& statement) {
  // The keepers' routine is one body between dollar tags, whose statements run only as a keeper calls it.
  if (statement.mayHoldSeveral() && !statement.definesCodeOnly()) return false;
  constexpr std::size_t head = 12;
  std::vector<std::string> words;
  for (LeadingWord& word : statement.leadingWords(head)) words.push_back(std::move(word.word));
  const auto named = [&](std::size_t place, std::string_view begins) {
    while (place < words.size() &&
           (words[place] == "IF" || words[place] == "EXISTS" || words[place] == "PUBLIC" || words[place] == "PUBLIC."))
      ++place;
    if (place >= words.size()) return false;
    const std::string_view name = words[place];
    return (name.starts_with("PUBLIC.") ? name.substr(std::string_view("PUBLIC.").size()) : name).starts_with(begins);
  };
  if (onlyOfATrigger(statement)) {
    const auto trigger = std::ranges::find(words, "TRIGGER");
    return trigger != words.end() &&
           named(static_cast<std::size_t>(trigger - words.begin()) + 1, Dialect::keeperPrefix);
  }
  const bool creates = words.size() > 4 && words[0] == "CREATE" && words[1] == "OR" &&
                       (words[2] == "REPLACE" || words[2] == "ALTER") &&
                       (words[3] == "FUNCTION" || words[3] == "EXCEPTION");
  if (creates) return named(4, keepersOwn());
  const bool drops = words.size() > 2 && words[0] == "DROP" && (words[1] == "FUNCTION" || words[1] == "EXCEPTION");
  return drops && named(2, keepersOwn());
}

/// Whether the statement, alone, says when the transaction checks its keys and constraint triggers (`set constraints
/// ... immediate`): that is the transaction's, and changes nothing of the schema. The checks that it brings forward run
/// as those of a change of rows do.
bool onlyOfWhenConstraintsAreChecked(const StatementScan& statement) {
  if (statement.mayHoldSeveral()) return false;
  const std::vector<LeadingWord> words = statement.leadingWords(2);
  return words.size() == 2 && words[0].word == "SET" && words[1].word == "CONSTRAINTS";
}

}  // namespace

std::atomic<std::uint64_t> CatalogCache::sentOnAnyLink{0};
std::atomic<std::uint64_t> CatalogCache::changesOnAnyLink{0};

bool CatalogCache::enabled() {
  const char* setting = std::getenv("DBMIG_CATALOGUE_CACHE");
  return setting == nullptr || std::string_view(setting) != "off";
}

void CatalogCache::forget(std::string_view sql) {
  ++sentOnAnyLink;
  if (!enabled()) return clear();
  rowsAnswers_.clear();
  catalogueAnswers_.clear();
  const StatementScan statement(sql);
  if (!empty_.empty() || !noRowsFound_.empty()) forgetEmpty(statement);
  if (statement.changesRowsOnly() || onlyOfWhenConstraintsAreChecked(statement)) return;
  const bool savepoint = ofASavepoint(statement);
  if (!savepoint) {
    ++schemaChanges_;
    ++changesOnAnyLink;
  }
  ++statements_;
  if (savepoint) savepointMet(statement);
  bool executes = false;
  bool pointedAt = false;
  // The runner's keepers, and what they call, are no answer's but their own.
  if (ofAKeeper(statement)) {
    statement.forEachWord([&](const Name& word) {
      if (word.find(keepersOwn()) != Name::npos) words_[word].namedBy = statements_;
    });
    return;
  }
  noteWhatNamesNothing(statement);
  // A trigger made, dropped or switched changes what fires on its table, and nothing of the table's own: the runner
  // keeps other sessions out of each table that a release changes so, and the release goes on to ask about them.
  if (onlyOfATrigger(statement)) {
    statement.forEachWord([&](const Name& word) {
      Word& known = words_[word];
      known.namedBy = statements_;
      if (known.held) forgetTriggersOf(word);
    });
    return;
  }
  // The query of a view only reads what it names, and making the view changes none of that. Its name and its columns
  // come before the AS; one statement alone.
  std::vector<std::string> head;
  bool definesView = false;
  bool reading = false;
  const bool ofAnIndex = onlyOfAnIndex(statement);
  const std::optional<std::size_t> tableMade = ofAnIndex ? std::nullopt : wordsOfATableMade(statement);
  std::size_t words = 0;
  statement.forEachWord([&](const Name& word) {
    executes = executes || word == "EXECUTE";
    if (reading) return;
    // Only the indices of a table that an index statement names can have changed, and of a table made nothing but
    // the table itself.
    if (ofAnIndex || (tableMade && ++words > *tableMade && word != "REFERENCES" && !pointedAt)) {
      Word& known = words_[word];
      known.namedBy = statements_;
      if (!ofAnIndex) return;
      if (known.held) forgetIndicesOf(word);
      if (const auto quoted = quotedBy_.find(word); quoted != quotedBy_.end()) {
        for (const Name& name : quoted->second) {
          words_[name].namedBy = statements_;
          forgetIndicesOf(name);
        }
      }
      return;
    }
    if (head.size() < 4) {
      head.push_back(word);
      definesView = definesView || isViewDefinition(head);
    }
    reading = definesView && word == "AS" && !statement.mayHoldSeveral();
    Word& known = words_[word];
    // A foreign key made to point at a table changes only which keys point at it: the table, its own keys and those
    // of the others that point at it stay as they were. Named anywhere else in the statement, it is forgotten there.
    if (std::exchange(pointedAt, word == "REFERENCES")) {
      if (known.held) referringKeys_.erase(word);
      return;
    }
    known.namedBy = statements_;
    if (known.held) forgetWord(word);
    if (quotedBy_.empty()) return;
    if (const auto quoted = quotedBy_.find(word); quoted != quotedBy_.end()) {
      for (const Name& name : quoted->second) {
        words_[name].namedBy = statements_;
        forgetWord(name);
      }
    }
  });
  // Its own SQL could name anything.
  if (executes && !statement.definesCodeOnly()) clear();
}

void CatalogCache::forgetEmpty(const StatementScan& statement) {
  // Any statement but a change of the schema could put rows into a table, whether it names it or not, and so could
  // one of several.
  if (!statement.changesSchema() || statement.mayHoldSeveral()) {
    empty_.clear();
    // The definition of a trigger or routine runs nothing now, also one whose body holds its statements between BEGIN
    // and END, which the server takes as one; what it names is forgotten below.
    if (!statement.definesCodeOnly() && !statement.definesABody()) {
      if (!noRowsFound_.empty()) forgetRowsFound(statement);
      return;
    }
  }
  // A table made or renamed may take another's rows; a change of one in place adds none. Any change of a table may
  // change its rows, as a column added with a default, or one copied into another of a new type.
  Names named;
  bool inPlace = true;
  statement.forEachWord([&](const Name& word) {
    inPlace = inPlace && (named.empty() ? word == "ALTER" : word != "RENAME");
    named.push_back(word);
  });
  std::erase_if(noRowsFound_, [&](const auto& question) {
    return std::ranges::any_of(question.second.tables, [&](const Name& table) { return contains(named, table); });
  });
  if (inPlace) return;
  for (const Name& word : named) empty_.erase(word);
}

void CatalogCache::forgetRowsFound(const StatementScan& statement) {
  // The runner's own rows, as those of the journal of a change of the schema, are none that a release's key reads.
  if (statement.changedTable().starts_with("DBMIG_")) return;
  Names named;
  statement.forEachWord([&](const Name& word) { named.push_back(word); });
  // A block of code writes what it names, unless it runs code of its own: SQL that it builds, or a routine.
  const bool block =
      (named.size() >= 2 && named[0] == "EXECUTE" && named[1] == "BLOCK") || (!named.empty() && named[0] == "DO");
  const auto calls = std::ranges::count(named, "EXECUTE") + std::ranges::count(named, "CALL") +
                     std::ranges::count(named, "PERFORM") - (block && named[0] == "EXECUTE" ? 1 : 0);
  const bool runsCode = calls > 0 || (!block && (statement.mayHoldSeveral() || !statement.changesRowsOnly()));
  std::erase_if(noRowsFound_, [&](const auto& question) {
    return runsCode || !question.second.onlyWhereNamed ||
           std::ranges::any_of(question.second.tables, [&](const Name& table) { return contains(named, table); });
  });
}

void CatalogCache::noteWhatNamesNothing(const StatementScan& statement) {
  bool drops = false;
  bool cascades = false;
  bool path = false;
  statement.forEachWord([&](const std::string& word) {
    drops = drops || word == "DROP";
    cascades = cascades || word == "CASCADE";
    path = path || word == "SEARCH_PATH";
  });
  if (drops && cascades) words_[dropsCascading].namedBy = statements_;
  // A routine's own path is the routine's, as it runs.
  if (path && !statement.definesCodeOnly() && !statement.definesABody()) words_[pathSet].namedBy = statements_;
}

void CatalogCache::savepointMet(const StatementScan& statement) {
  // SAVEPOINT name, RELEASE [SAVEPOINT] name, ROLLBACK [WORK] TO [SAVEPOINT] name.
  std::vector<std::string> words;
  statement.forEachWord([&](const std::string& word) {
    if (words.size() < 5 && word != "WORK" && word != "TO" && (words.empty() || word != "SAVEPOINT"))
      words.push_back(word);
  });
  if (words.size() < 2) return;
  if (words[0] == "SAVEPOINT") {
    savepoints_[words[1]] = statements_;
    return;
  }
  if (words[0] != "ROLLBACK") return;
  // One that this link has not seen set goes back further than anything kept.
  const auto set = savepoints_.find(words[1]);
  const std::uint64_t since = set == savepoints_.end() ? 0 : set->second;
  std::erase_if(relationAnswers_, [&](const auto& kept) { return kept.second.words.readAfter >= since; });
}

void CatalogCache::forgetWord(const Name& word) {
  const auto dropTable = [&](const Name& table) {
    columns_.erase(table);
    keys_.erase(table);
    referringKeys_.erase(table);
    indices_.erase(table);
    triggers_.erase(table);
  };
  dropTable(word);
  if (const auto owner = tableOf_.find(word); owner != tableOf_.end() && owner->second != word)
    dropTable(owner->second);
  // The keys that point at a table change with it, with the tables they belong to, and by their own names.
  if (const auto named = referringNamed_.find(word); named != referringNamed_.end()) {
    for (const Name& table : named->second) referringKeys_.erase(table);
    referringNamed_.erase(named);
  }
  // A foreign key follows what becomes of the table and the columns that it points at.
  if (const auto referring = referredBy_.find(word); referring != referredBy_.end()) {
    for (const Name& table : referring->second) keys_.erase(table);
    referredBy_.erase(referring);
  }
  for (auto& [kind, objects] : objects_) forgetObject(objects, word);
}

void CatalogCache::forgetIndicesOf(const Name& word) {
  indices_.erase(word);
  if (const auto owner = tableOf_.find(word); owner != tableOf_.end()) indices_.erase(owner->second);
  if (const auto found = objects_.find(ObjectKind::Index); found != objects_.end()) forgetObject(found->second, word);
}

void CatalogCache::forgetTriggersOf(const Name& word) {
  triggers_.erase(word);
  if (const auto owner = tableOf_.find(word); owner != tableOf_.end() && owner->second != word)
    triggers_.erase(owner->second);
}

void CatalogCache::holdQuoted(const Name& name) {
  StatementScan(name).forEachWord([&](const Name& word) {
    words_[word].held = true;
    quotedBy_[word].insert(name);
  });
}

void CatalogCache::noteReferring(const Name& table, const std::vector<Key>& keys) {
  hold(table);
  for (const Key& key : keys) {
    hold(key.table);
    hold(key.name);
    referringNamed_[key.table].insert(table);
    referringNamed_[key.name].insert(table);
  }
}

void CatalogCache::addObject(Objects& objects, const Name& name, const Name& owner) {
  hold(name);
  hold(owner);
  objects.owners.emplace(name, owner);
  objects.owned[owner].insert(name);
}

// The keys and indices of a table go with it, and with its columns.
void CatalogCache::forgetObject(Objects& objects, const Name& word) {
  if (const auto found = objects.owners.find(word); found != objects.owners.end()) {
    objects.owned[found->second].erase(word);
    objects.owners.erase(found);
  }
  if (const auto found = objects.owned.find(word); found != objects.owned.end()) {
    for (const Name& name : found->second) {
      objects.owners.erase(name);
      words_[name].namedBy = statements_;
    }
    objects.owned.erase(found);
  }
}

bool CatalogCache::unsure(const Objects& objects, const Name& name) const {
  const auto word = words_.find(name);
  if (word == words_.end() || word->second.namedBy <= objects.readAfter) return false;
  const auto asked = objects.askedAfter.find(name);
  return asked == objects.askedAfter.end() || word->second.namedBy > asked->second;
}

void CatalogCache::clear() {
  const std::uint64_t changes = schemaChanges_ + 1;
  ++changesOnAnyLink;
  std::string mark = std::move(aloneMark_);
  *this = {};
  schemaChanges_ = changes;
  aloneMark_ = std::move(mark);
}

void CatalogCache::releaseBegins(const std::string& aloneMark) {
  if (enabled() && !aloneMark.empty() && aloneMark == aloneMark_) return;
  clear();
  aloneMark_ = aloneMark;
}

void CatalogCache::rolledBack(std::uint64_t atStart) {
  ++sentOnAnyLink;
  if (!enabled() || schemaChanges_ != atStart) return clear();
  // A table made empty in the transaction has its rows again, and a question that found none there may find some.
  empty_.clear();
  noRowsFound_.clear();
  rowsAnswers_.clear();
  catalogueAnswers_.clear();
}

const Variant* CatalogCache::rowsAnswered(const std::string& question) const {
  const auto found = rowsAnswers_.find(question);
  return found == rowsAnswers_.end() ? nullptr : &found->second;
}

void CatalogCache::noteRowsAnswer(const std::string& question, Variant answer) {
  if (enabled()) rowsAnswers_.insert_or_assign(question, std::move(answer));
}

const TnClientDataSet* CatalogCache::catalogueAnswered(const std::string& question) const {
  const auto found = catalogueAnswers_.find(question);
  if (found == catalogueAnswers_.end() || found->second.sentBefore != sentOnAnyLink) return nullptr;
  return &found->second.rows;
}

void CatalogCache::noteCatalogueAnswer(const std::string& question, TnClientDataSet answer) {
  if (enabled()) catalogueAnswers_.insert_or_assign(question, KeptRows{std::move(answer), sentOnAnyLink});
}

const TnClientDataSet* CatalogCache::relationAnswered(const std::string& question) const {
  const auto found = relationAnswers_.find(question);
  if (found == relationAnswers_.end()) return nullptr;
  const KeptOfARelation& kept = found->second;
  // Every change of the schema since was this link's own, and none of them named what the answer holds.
  if (changesOnAnyLink - kept.changedOnAnyLink != schemaChanges_ - kept.schemaChanges) return nullptr;
  if (kept.untilAnyChange && schemaChanges_ != kept.schemaChanges) return nullptr;
  return outdated(kept.words.text, kept.words) ? nullptr : &kept.rows;
}

void CatalogCache::noteRelationAnswer(const std::string& question, TnClientDataSet answer, const std::string& words,
                                      bool untilAnyChange) {
  if (!enabled()) return;
  relationAnswers_.insert_or_assign(
      question,
      KeptOfARelation{std::move(answer), {words, statements_, {}}, schemaChanges_, changesOnAnyLink, untilAnyChange});
}

bool CatalogCache::outdated(std::string_view words, const Answer& answer) const {
  bool named = false;
  StatementScan(words).forEachWord([&](const std::string& word) {
    const auto known = words_.find(word);
    named = named || (known != words_.end() && known->second.namedBy > answer.readAfter);
  });
  return named;
}

const std::string* CatalogCache::reached(const Name& table, const Name& name, bool object) const {
  if (!enabled()) return nullptr;
  const auto answers = reached_.find(table);
  if (answers == reached_.end()) return nullptr;
  const auto found = answers->second.find(name.empty() ? std::string() : (object ? "%" : "#") + name);
  if (found == answers->second.end() || outdated(table, found->second) || (object && outdated(name, found->second)))
    return nullptr;
  return &found->second.text;
}

void CatalogCache::noteReached(const Name& table, const Name& name, bool object, std::string answer) {
  if (enabled())
    reached_[table][name.empty() ? std::string() : (object ? "%" : "#") + name] = {std::move(answer), statements_, {}};
}

// Under "#" alone: no column has an empty name.
void CatalogCache::noteEveryColumnReached(const Name& table) {
  if (enabled()) reached_[table]["#"] = {{}, statements_, {}};
}

bool CatalogCache::everyColumnReached(const Name& table) const {
  if (!enabled()) return false;
  const auto answers = reached_.find(table);
  if (answers == reached_.end()) return false;
  const auto found = answers->second.find("#");
  return found != answers->second.end() && !outdated(table, found->second);
}

void CatalogCache::noteEveryRelation(std::unordered_set<std::string> spellings) {
  if (enabled()) everyRelation_.emplace(statements_, std::move(spellings));
}

bool CatalogCache::reachesNone(const Name& name, const std::vector<std::string>& spellings) const {
  if (!enabled() || !everyRelation_) return false;
  if (std::ranges::any_of(spellings,
                          [&](const std::string& spelling) { return everyRelation_->second.contains(spelling); }))
    return false;
  return !outdated(name, {{}, everyRelation_->first, {}});
}

const std::string* CatalogCache::answered(const std::string& words) const {
  if (!enabled()) return nullptr;
  const auto found = answers_.find(words);
  if (found == answers_.end()) return nullptr;
  return outdated(found->second.words.empty() ? words : found->second.words, found->second) ? nullptr
                                                                                            : &found->second.text;
}

void CatalogCache::noteAnswer(const std::string& words, std::string answer) {
  if (enabled()) answers_[words] = {std::move(answer), statements_, {}};
}

void CatalogCache::noteAnswer(const std::string& key, std::string answer, std::string words) {
  if (enabled()) answers_[key] = {std::move(answer), statements_, std::move(words)};
}

namespace {

/// The questions of a run by kind, written out as it ends where DBMIG_CATALOGUE_COUNTS asks for them.
class Tallies {
 public:
  Tallies(const Tallies&) = delete;
  Tallies& operator=(const Tallies&) = delete;
  ~Tallies() {
    const char* file = std::getenv("DBMIG_CATALOGUE_COUNTS");
    if (file == nullptr || *file == '\0' || byKind_.empty()) return;
    std::ofstream out(file, std::ios::app);
    out << "pid\t" << getpid() << '\n';
    for (const auto& [kind, tally] : byKind_) {
      out << kind << '\t' << tally.questions << '\t' << std::chrono::duration<double, std::milli>(tally.time).count()
          << '\n';
    }
  }
  static Tallies& ofTheRun() {
    static Tallies tallies;
    return tallies;
  }
  void add(std::string_view kind, std::chrono::steady_clock::duration time) {
    Tally& tally = byKind_[std::string(kind)];
    ++tally.questions;
    tally.time += time;
  }

 private:
  Tallies() = default;
  struct Tally {
    std::uint64_t questions = 0;
    std::chrono::steady_clock::duration time{};
  };
  std::map<std::string, Tally, std::less<>> byKind_;
};

}  // namespace

TnClientDataSet askCatalogue(TnSQLConnection& connection, std::string_view kind, std::string_view sql) {
  const auto start = std::chrono::steady_clock::now();
  TnClientDataSet rows = connection.QueryCatalog(sql);
  Tallies::ofTheRun().add(kind, std::chrono::steady_clock::now() - start);
  return rows;
}

TnClientDataSet askCatalogueUntilNamed(TnSQLConnection& connection, std::string_view kind, const std::string& sql,
                                       const std::string& words, const Dialect::Probe& watched) {
  CatalogCache& cache = connection.KnownSchema();
  if (const TnClientDataSet* kept = cache.relationAnswered(sql)) return *kept;
  const bool untilAnyChange = mayHold(connection, watched);
  TnClientDataSet rows = askCatalogue(connection, kind, sql);
  cache.noteRelationAnswer(sql, rows, words + " " + CatalogCache::dropsCascading, untilAnyChange);
  return rows;
}

std::string postgresqlArray(const std::vector<std::string>& values, std::string_view type) {
  std::string elements;
  for (const std::string& value : values) {
    if (!elements.empty()) elements += ',';
    elements += value.empty() ? "NULL" : '"' + StringReplace(StringReplace(value, "\\", "\\\\"), "\"", "\\\"") + '"';
  }
  return Format("cast('{%s}' as %s[])", StringReplace(elements, "'", "''"), std::string(type));
}

bool mayHold(TnSQLConnection& connection, const Dialect::Probe& probe) {
  if (probe.query.empty()) return true;
  CatalogCache& cache = connection.KnownSchema();
  if (cache.foundByProbe(probe.query)) return true;
  if (const std::string* kept = cache.answered(probe.words)) return *kept == "1";
  const bool any = !askCatalogue(connection, "probe", probe.query).IsEmpty();
  cache.noteAnswer(probe.words, any ? "1" : "0");
  if (any) cache.noteFoundByProbe(probe.query);
  return any;
}

CatalogCache::Objects* Catalog::objects(ObjectKind kind) const {
  if (const auto found = cache_.objects_.find(kind); found != cache_.objects_.end()) return &found->second;
  const bool owned = kind == ObjectKind::Constraint || kind == ObjectKind::Index;
  const std::string query = owned ? dialect_.ownersQuery(kind, {}) : dialect_.objectsQuery(kind, {});
  if (query.empty()) return nullptr;
  CatalogCache::Objects objects{.readAfter = cache_.statements_};
  for (const Registro& row : askCatalogue(connection_, "objects of a kind", query)) {
    const Name name = row["NAME"].AsString();
    objects.namesRepeat = objects.namesRepeat || objects.owners.contains(name);
    cache_.addObject(objects, name, owned ? row["TABLE_NAME"].AsString() : name);
  }
  return &cache_.objects_.emplace(kind, std::move(objects)).first->second;
}

void Catalog::releaseBegins() const {
  std::string mark;
  // A link that cannot ask now tells nothing: the release's first statement meets what keeps it from asking, and says
  // so in the release's own words.
  try {
    if (CatalogCache::enabled()) mark = connection_.AloneMark();
  } catch (const std::exception&) {
    mark.clear();
  }
  cache_.releaseBegins(mark);
}

bool Catalog::exists(ObjectKind kind, const Name& name) const {
  if (name.empty()) return false;
  CatalogCache::Objects* known = objects(kind);
  if (known == nullptr)
    return !askCatalogue(connection_, "object by name", dialect_.objectsQuery(kind, name)).IsEmpty();
  if (cache_.unsure(*known, name)) {
    const bool owned = kind == ObjectKind::Constraint || kind == ObjectKind::Index;
    for (const Registro& row :
         askCatalogue(connection_, "object by name",
                      owned ? dialect_.ownersQuery(kind, name) : dialect_.objectsQuery(kind, name))) {
      cache_.addObject(*known, name, owned ? row["TABLE_NAME"].AsString() : name);
    }
    cache_.makeSure(*known, name);
  }
  return known->owners.contains(name);
}

// Only a statement that is no change of rows can make or drop an object, and every one of them is counted.
Names Catalog::all(ObjectKind kind) const {
  if (const auto found = cache_.listed_.find(kind);
      CatalogCache::enabled() && found != cache_.listed_.end() && found->second.first == cache_.statements_)
    return found->second.second;
  Names names;
  for (const Registro& row : askCatalogue(connection_, "names of a kind", dialect_.objectsQuery(kind, {})))
    names.push_back(row["NAME"].AsString());
  std::ranges::sort(names);
  if (CatalogCache::enabled()) cache_.listed_[kind] = {cache_.statements_, names};
  return names;
}

std::vector<Column> Catalog::columns(const Name& table) const {
  if (!cache_.columns_.contains(table)) readAllColumns();
  if (!cache_.columns_.contains(table) && !cache_.indices_.contains(table)) readColumnsAndIndices(table);
  cache_.hold(table);
  return remembered<std::vector<Column>>(cache_.columns_, table, [&] {
    std::vector<Column> columns;
    for (const Registro& row : askCatalogue(connection_, "columns of a table", dialect_.columnsQuery(table)))
      columns.push_back(columnOf(row));
    return columns;
  });
}

// Most tables that a run asks about it asks about once, and a question costs a round trip.
void Catalog::readAllColumns(bool walk) const {
  if (!asksEveryTable(cache_.allColumnsRead_, walk)) return;
  const std::string query = dialect_.allColumnsQuery();
  if (query.empty()) return;
  std::unordered_map<Name, std::vector<Column>> all;
  for (const Registro& row : askCatalogue(connection_, "columns of every table", query))
    all[row["TABLE_NAME"].AsString()].push_back(columnOf(row));
  // A table without columns is none, and is asked for by itself.
  for (auto& [table, columns] : all) {
    cache_.hold(table);
    cache_.columns_.try_emplace(table, std::move(columns));
  }
}

// What asks for a table's columns mostly asks for its indices too, or the other way round.
void Catalog::readColumnsAndIndices(const Name& table) const {
  const std::string query = dialect_.columnsAndIndicesQuery(table);
  if (query.empty()) return;
  std::vector<Column> columns;
  std::vector<Index> indices;
  for (const Registro& row : askCatalogue(connection_, "columns and indices of a table", query)) {
    if (row["ROW_KIND"] == "C") {
      columns.push_back(columnOf(row));
    } else if (addIndexRow(indices, row, table)) {
      cache_.noteTableOf(indices.back().name, table);
    }
  }
  cache_.hold(table);
  cache_.columns_.emplace(table, std::move(columns));
  cache_.indices_.emplace(table, std::move(indices));
}

std::vector<Key> Catalog::keys(const Name& table) const {
  if (!cache_.keys_.contains(table)) readAllKeys();
  cache_.hold(table);
  return remembered<std::vector<Key>>(cache_.keys_, table, [&] {
    std::vector<Key> keys = readKeys(table, false);
    for (const Key& key : keys) {
      if (!key.refTable.empty()) cache_.noteReferredBy(key.refTable, table);
    }
    return keys;
  });
}

std::optional<Key> Catalog::key(const Name& table, const Name& name) const {
  // Mostly there is none, and the name alone is much cheaper to ask for.
  return exists(ObjectKind::Constraint, name) ? findNamed(keys(table), name) : std::nullopt;
}

std::optional<Key> Catalog::primaryKey(const Name& table) const {
  for (const Key& key : keys(table)) {
    if (key.kind == Key::Kind::Primary) return key;
  }
  return {};
}

std::vector<Key> Catalog::referringKeys(const Name& table) const {
  if (!cache_.referringKeys_.contains(table)) readAllKeys();
  cache_.hold(table);
  return remembered<std::vector<Key>>(cache_.referringKeys_, table, [&] {
    std::vector<Key> keys = readKeys(table, true);
    cache_.noteReferring(table, keys);
    return keys;
  });
}

std::vector<Key> Catalog::readKeys(const Name& table, bool referring) const {
  return keysOf(askCatalogue(connection_, "keys of a table", dialect_.keysQuery(table, referring)));
}

std::vector<Key> Catalog::keysOf(const TnClientDataSet& rows) {
  std::vector<Key> keys;
  for (const Registro& row : rows) {
    if (keys.empty() || keys.back().name != row["NAME"] || keys.back().table != row["TABLE_NAME"]) {
      keys.push_back({.kind = keyKind(row["KIND"]),
                      .table = row["TABLE_NAME"].AsString(),
                      .name = row["NAME"].AsString(),
                      .refTable = row["REF_TABLE"].AsString(),
                      .cascadesDelete = flag(row, "CASCADES_DELETE"),
                      .cascadesUpdate = flag(row, "CASCADES_UPDATE")});
    }
    keys.back().fields.push_back(row["FIELD_NAME"].AsString());
    if (!row["REF_FIELD"].IsNull()) keys.back().refFields.push_back(row["REF_FIELD"].AsString());
  }
  return keys;
}

// The keys of every table, and so those that point at each; a table among them has none when none come.
void Catalog::readAllKeys(bool walk) const {
  if (!asksEveryTable(cache_.allKeysRead_, walk)) return;
  const std::string query = dialect_.allKeysQuery();
  const CatalogCache::Objects* tables = query.empty() ? nullptr : objects(ObjectKind::Table);
  if (tables == nullptr) return;
  std::unordered_map<Name, std::vector<Key>> own;
  std::unordered_map<Name, std::vector<Key>> referring;
  std::vector<Key> keys = keysOf(askCatalogue(connection_, "keys of every table", query));
  // None at all is no answer: the tables are then asked for one by one.
  if (keys.empty()) return;
  for (Key& key : keys) {
    if (!key.refTable.empty()) referring[key.refTable].push_back(key);
    own[key.table].push_back(std::move(key));
  }
  for (const auto& [table, owner] : tables->owners) {
    if (const auto [known, added] = cache_.keys_.try_emplace(table, std::move(own[table])); added) {
      for (const Key& key : known->second) {
        if (!key.refTable.empty()) cache_.noteReferredBy(key.refTable, table);
      }
    }
    if (const auto [known, added] = cache_.referringKeys_.try_emplace(table, std::move(referring[table])); added)
      cache_.noteReferring(table, known->second);
  }
}

std::vector<Index> Catalog::indices(const Name& table) const {
  if (!cache_.indices_.contains(table)) readAllIndices();
  if (!cache_.indices_.contains(table) && !cache_.columns_.contains(table)) readColumnsAndIndices(table);
  cache_.hold(table);
  return remembered<std::vector<Index>>(cache_.indices_, table, [&] {
    std::vector<Index> indices;
    for (const Registro& row : askCatalogue(connection_, "indices of a table", dialect_.indicesQuery(table))) {
      if (addIndexRow(indices, row, table)) cache_.noteTableOf(indices.back().name, table);
    }
    return indices;
  });
}

void Catalog::readAllIndices(bool walk) const {
  if (!asksEveryTable(cache_.allIndicesRead_, walk)) return;
  const std::string query = dialect_.allIndicesQuery();
  const CatalogCache::Objects* tables = query.empty() ? nullptr : objects(ObjectKind::Table);
  if (tables == nullptr) return;
  std::unordered_map<Name, std::vector<Index>> all;
  for (const Registro& row : askCatalogue(connection_, "indices of every table", query)) {
    const Name table = row["TABLE_NAME"].AsString();
    addIndexRow(all[table], row, table);
  }
  if (all.empty()) return;
  for (const auto& [table, owner] : tables->owners) {
    if (const auto [known, added] = cache_.indices_.try_emplace(table, std::move(all[table])); added) {
      for (const Index& index : known->second) cache_.noteTableOf(index.name, table);
    }
  }
}

std::vector<Trigger> Catalog::triggers(const Name& table) const {
  if (!cache_.triggers_.contains(table)) readEveryTablesTriggers();
  cache_.hold(table);
  return remembered<std::vector<Trigger>>(cache_.triggers_, table, [&] {
    std::vector<Trigger> triggers;
    for (const Registro& row : askCatalogue(connection_, "triggers of a table", dialect_.triggersQuery(table))) {
      triggers.push_back({row["NAME"].AsString(), flag(row, "IS_ACTIVE")});
      cache_.noteTableOf(triggers.back().name, table);
    }
    return triggers;
  });
}

const CatalogCache::Objects* Catalog::tablesNamedApart() const {
  const CatalogCache::Objects* tables = objects(ObjectKind::Table);
  const CatalogCache::Objects* views = tables == nullptr || tables->namesRepeat ? nullptr : objects(ObjectKind::View);
  if (views == nullptr || views->namesRepeat ||
      std::ranges::any_of(views->owners, [&](const auto& view) { return tables->owners.contains(view.first); }))
    return nullptr;
  return tables;
}

// Where the server asks every table at once for its other questions too, its answer holds each table, with its
// triggers or none, save those that it cannot tell apart from another by the name: these are asked for by themselves.
// None at all is no answer.
std::unordered_map<Name, std::vector<Trigger>> Catalog::everyTablesTriggers(const std::string& query) const {
  std::unordered_map<Name, std::vector<Trigger>> all;
  for (const Registro& row : askCatalogue(connection_, "triggers of every table", query)) {
    std::vector<Trigger>& triggers = all[row["TABLE_NAME"].AsString()];
    if (!row["NAME"].IsNull()) triggers.push_back({row["NAME"].AsString(), flag(row, "IS_ACTIVE")});
  }
  return all;
}

// A release asks for the triggers of each table whose rows it changes, mostly once. What is forgotten since is read
// table by table, as is every table without the cache.
void Catalog::readEveryTablesTriggers() const {
  if (!CatalogCache::enabled() || !asksEveryTable(cache_.allTriggersRead_, false)) return;
  const std::string query = dialect_.allTriggersQuery();
  if (query.empty()) return;
  for (auto& [table, triggers] : everyTablesTriggers(query)) {
    if (const auto [known, added] = cache_.triggers_.try_emplace(table, std::move(triggers)); added) {
      cache_.hold(table);
      for (const Trigger& trigger : known->second) cache_.noteTableOf(trigger.name, table);
    }
  }
}

bool Catalog::asksEveryTable(bool& asked, bool walk) const {
  return (walk || dialect_.readsEveryTableOnAMiss()) && !std::exchange(asked, true);
}

void Catalog::readEveryTable(const Kinds& kinds) const {
  if (kinds.columns) readAllColumns(true);
  if (kinds.keys) readAllKeys(true);
  if (kinds.indices) readAllIndices(true);
  if (!kinds.triggers) return;
  if (dialect_.readsEveryTableOnAMiss()) return readEveryTablesTriggers();
  // Where a miss reads one table's triggers, the question about every table gives only those that have some.
  if (CatalogCache::enabled() && !std::exchange(cache_.allTriggersRead_, true)) readAllTriggers();
}

void Catalog::readAllTriggers() const {
  const std::string query = dialect_.allTriggersQuery();
  if (query.empty()) return;
  const auto note = [&](const Name& table, std::vector<Trigger> triggers) {
    for (const Trigger& trigger : triggers) cache_.noteTableOf(trigger.name, table);
    cache_.hold(table);
    cache_.triggers_[table] = std::move(triggers);
  };
  if (dialect_.readsEveryTableOnAMiss()) {
    for (auto& [table, triggers] : everyTablesTriggers(query)) note(table, std::move(triggers));
    return;
  }
  // A table without triggers is known only among all the tables, read afresh; where the answer would merge two
  // tables' triggers, each is asked for by itself.
  cache_.objects_.erase(ObjectKind::Table);
  cache_.objects_.erase(ObjectKind::View);
  const CatalogCache::Objects* tables = tablesNamedApart();
  if (tables == nullptr) return;
  std::unordered_map<Name, std::vector<Trigger>> triggers;
  for (const Registro& row : askCatalogue(connection_, "triggers of every table", query)) {
    triggers[row["TABLE_NAME"].AsString()].push_back({row["NAME"].AsString(), flag(row, "IS_ACTIVE")});
  }
  for (const auto& [table, owner] : tables->owners) note(table, std::move(triggers[table]));
}

void Catalog::learnColumns(const Name& table, std::vector<Column> columns) const {
  if (!CatalogCache::enabled()) return;
  cache_.hold(table);
  cache_.columns_[table] = std::move(columns);
}

void Catalog::learnTable(const Name& table, std::vector<Column> columns, const std::optional<Key>& primaryKey) const {
  if (!CatalogCache::enabled()) return;
  learnColumns(table, std::move(columns));
  cache_.keys_[table] = primaryKey ? std::vector<Key>{*primaryKey} : std::vector<Key>{};
  cache_.empty_.insert(table);
  // Nothing points at it yet, and it has neither indices nor triggers of its own.
  cache_.referringKeys_[table] = {};
  cache_.indices_[table] = {};
  cache_.triggers_[table] = {};
  if (const auto found = cache_.objects_.find(ObjectKind::Table); found != cache_.objects_.end()) {
    cache_.addObject(found->second, table, table);
    cache_.makeSure(found->second, table);
  }
}

bool Catalog::holdsNoRows(const Name& table) const { return CatalogCache::enabled() && cache_.empty_.contains(table); }

void Catalog::learnNoRowsFound(const std::string& question, const Names& tables, bool onlyWhereNamed) const {
  if (CatalogCache::enabled()) cache_.noRowsFound_[question] = {tables, onlyWhereNamed};
}

bool Catalog::foundNoRows(const std::string& question) const {
  return CatalogCache::enabled() && cache_.noRowsFound_.contains(question);
}

void Catalog::Kept::addKey(const Dialect& dialect, const Key& key) {
  constraints[key.name] = key.table;
  const auto found = keys.find(key.table);
  if (found == keys.end()) return;
  const auto order = dialect.catalogueOrder(key.name);
  if (!order) {
    keys.erase(found);
    return;
  }
  std::vector<Key>& known = found->second;
  const auto after =
      std::ranges::find_if(known, [&](const Key& other) { return *order < *dialect.catalogueOrder(other.name); });
  known.insert(after, key);
}

void Catalog::Kept::dropKey(const Key& key) {
  constraints[key.name] = std::nullopt;
  if (const auto found = keys.find(key.table); found != keys.end())
    std::erase_if(found->second, [&](const Key& other) { return other.name == key.name; });
}

Catalog::Kept Catalog::keep(const Names& tables) const {
  Kept kept;
  // Taken out rather than copied: the change's statements name the tables, and would make the cache forget them. A
  // change that fails leaves them to be read again.
  const auto take = [&](auto& from, auto& to, const Name& table) {
    if (auto found = from.extract(table)) to.insert(std::move(found));
  };
  for (const Name& table : tables) {
    take(cache_.columns_, kept.columns, table);
    take(cache_.keys_, kept.keys, table);
    take(cache_.referringKeys_, kept.referringKeys, table);
    take(cache_.indices_, kept.indices, table);
    take(cache_.triggers_, kept.triggers, table);
    if (const auto referring = cache_.referredBy_.find(table); referring != cache_.referredBy_.end()) {
      for (const Name& other : referring->second) take(cache_.keys_, kept.keys, other);
    }
    for (const auto& [kind, objects] : cache_.objects_) {
      if (const auto owned = objects.owned.find(table); owned != objects.owned.end()) {
        for (const Name& name : owned->second) kept.objects[kind].emplace(name, table);
      }
    }
    if (auto answers = cache_.reached_.extract(table)) {
      for (auto& [name, answer] : answers.mapped()) {
        const bool object = name.starts_with('%');
        if (!cache_.outdated(table, answer) && !(object && cache_.outdated(std::string_view(name).substr(1), answer)))
          kept.reached[table].emplace(name, std::move(answer.text));
      }
    }
  }
  return kept;
}

void Catalog::putBack(Kept&& kept, const Names& changed) const {
  if (!CatalogCache::enabled()) return;
  // No change that keeps a table renames it. A column or an object is reached as before unless the change made or
  // dropped it, or it is no longer among the table's columns, keys, indices or triggers as they are kept; these are
  // looked at before they go back into the cache. That every column is among those reached holds again only where
  // each of the table's columns, as kept, is reached as before: a column that the change made is asked for.
  for (auto& [reachedTable, answers] : kept.reached) {
    const Name& table = reachedTable;
    const auto has = [&](const auto& known, const Name& name) {
      const auto found = known.find(table);
      return found != known.end() && findNamed(found->second, name).has_value();
    };
    auto& reached = cache_.reached_[table];
    bool everyColumn = answers.contains("#") && kept.columns.contains(table);
    for (auto& [key, answer] : answers) {
      if (key == "#") continue;
      const Name name = key.empty() ? Name() : key.substr(1);
      const bool column = !key.empty() && key.front() == '#';
      const bool there =
          key.empty() || (column ? !kept.columns.contains(table) || has(kept.columns, name)
                                 : has(kept.keys, name) || has(kept.indices, name) || has(kept.triggers, name));
      if (there && !contains(changed, name)) {
        reached[key] = {std::move(answer), cache_.statements_, {}};
      } else if (column) {
        everyColumn = false;
      }
    }
    if (everyColumn) {
      everyColumn = std::ranges::all_of(kept.columns.at(table),
                                        [&](const Column& column) { return reached.contains("#" + column.name); });
    }
    if (everyColumn) reached["#"] = {{}, cache_.statements_, {}};
  }
  for (auto& [table, columns] : kept.columns) {
    cache_.hold(table);
    cache_.columns_[table] = std::move(columns);
  }
  for (auto& [table, keys] : kept.keys) {
    for (const Key& key : keys) {
      if (!key.refTable.empty()) cache_.noteReferredBy(key.refTable, table);
    }
    cache_.hold(table);
    cache_.keys_[table] = std::move(keys);
  }
  for (auto& [table, keys] : kept.referringKeys) {
    cache_.noteReferring(table, keys);
    cache_.referringKeys_[table] = std::move(keys);
  }
  for (auto& [table, indices] : kept.indices) {
    for (const Index& index : indices) cache_.noteTableOf(index.name, table);
    cache_.hold(table);
    cache_.indices_[table] = std::move(indices);
  }
  for (auto& [table, triggers] : kept.triggers) {
    for (const Trigger& trigger : triggers) cache_.noteTableOf(trigger.name, table);
    cache_.hold(table);
    cache_.triggers_[table] = std::move(triggers);
  }
  // What the tables own is known to be there only as far as their keys and indices are known.
  const auto stillThere = [&](const Name& name, const Name& table) {
    if (name == table) return true;
    const auto among = [&](const auto& known) {
      const auto found = known.find(table);
      return found != known.end() && findNamed(found->second, name).has_value();
    };
    return among(cache_.keys_) || among(cache_.indices_);
  };
  for (const auto& [kind, names] : kept.objects) {
    const auto objects = cache_.objects_.find(kind);
    if (objects == cache_.objects_.end()) continue;
    for (const auto& [name, table] : names) {
      if (contains(changed, name) || !stillThere(name, table)) continue;
      cache_.addObject(objects->second, name, table);
      cache_.makeSure(objects->second, name);
    }
  }
  // An index that a server keeps for a key may take the key's name or another, so only the key is known.
  if (const auto objects = cache_.objects_.find(ObjectKind::Constraint); objects != cache_.objects_.end()) {
    for (const auto& [name, table] : kept.constraints) {
      cache_.forgetObject(objects->second, name);
      if (table) cache_.addObject(objects->second, name, *table);
      cache_.makeSure(objects->second, name);
    }
  }
}

}  // namespace host
