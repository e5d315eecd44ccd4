#include <algorithm>
#include <cctype>
#include <iterator>

#include "baseline/baseline.h"
#include "conversion/fit.h"
#include "conversion/schema_editor.h"
#include "data/statement.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {
namespace {

/// The work, with the obstacles taken away before it and brought back after.
Statements around(const std::vector<Obstacle>& obstacles, const Statements& work) {
  Statements statements;
  for (const Obstacle& obstacle : obstacles) append(statements, obstacle.remove);
  append(statements, work);
  for (auto obstacle = obstacles.rbegin(); obstacle != obstacles.rend(); ++obstacle)
    append(statements, obstacle->restore);
  return statements;
}

int positionOf(const std::vector<Column>& columns, const Name& field) {
  return static_cast<int>(std::ranges::find(columns, field, &Column::name) - columns.begin()) + 1;
}

/// The expression of a fill of the usual form, "update T set F = <expression> where F is null", in capitals or not,
/// with its line breaks made spaces; none for a fill of another form. `everyRow` also takes a fill of every row,
/// "update T set F = <expression>", which gives a column that the release has just added the same.
std::optional<std::string> fillExpression(const Name& table, const Name& field, const std::string& fill,
                                          bool everyRow = false) {
  const std::string start = UpperCase(Format("update %s set %s = ", table, field));
  std::string end = UpperCase(Format(" where %s is null", field));
  std::string upper = UpperCase(fill);
  std::ranges::replace_if(
      upper, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  while (!upper.empty() && (upper.back() == ' ' || upper.back() == ';')) upper.pop_back();
  if (everyRow && upper.starts_with(start) && upper.find(" WHERE ") == std::string::npos &&
      upper.find(',', start.size()) == std::string::npos)
    end.clear();
  if (upper.size() <= start.size() + end.size() || !upper.starts_with(start) || !upper.ends_with(end))
    return std::nullopt;
  std::string value = fill.substr(start.size(), upper.size() - start.size() - end.size());
  std::ranges::replace_if(
      value, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return value;
}

/// Whether an expression is a number, a text of one character or more or a date or time, written out: it is null in
/// no row. An empty text is null on some servers.
bool writtenNotNull(const std::string& expression) {
  std::string_view text = expression;
  // A date or a time written out is a text after its type.
  for (const std::string_view type : {"date '", "time '", "timestamp '"}) {
    if (text.size() > type.size() && SameText(text.substr(0, type.size()), type)) text.remove_prefix(type.size() - 1);
  }
  if (text.size() >= 3 && text.front() == '\'' && text.back() == '\'') {
    // One text, each quote within it doubled.
    const std::string_view within = text.substr(1, text.size() - 2);
    for (std::size_t at = 0; at < within.size(); ++at) {
      if (within[at] != '\'') continue;
      if (at + 1 == within.size() || within[at + 1] != '\'') return false;
      ++at;
    }
    return true;
  }
  std::size_t at = text.starts_with('-') || text.starts_with('+') ? 1 : 0;
  const auto digits = [&] {
    const std::size_t from = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0) ++at;
    return at > from;
  };
  if (!digits()) return false;
  if (at < text.size() && text[at] == '.') {
    ++at;
    if (!digits()) return false;
  }
  return at == text.size();
}

}  // namespace

Journal::Sending SchemaEditor::fillWatched(const std::string& fill) const {
  if (fill.empty()) return {};
  // Sent with the change of its column, the fill is the release's update of the table all the same: a trigger of the
  // customer's that writes there what the fill does not is seen as at any step, and the change is undone.
  return [this, fill](const std::string& sql, const std::function<void()>& send) {
    if (sql != fill) return send();
    sendWatchingTheRest(sql, send, true);
  };
}

Column SchemaEditor::column(const Name& table, const Name& field) const {
  return column(table, catalog_.columns(table), field);
}

Column SchemaEditor::column(const Name& table, const std::vector<Column>& columns, const Name& field) {
  if (auto found = findNamed(columns, field)) return *found;
  throw Exception(Format("there is no column %s.%s", table, field));
}

void SchemaEditor::addColumn(const Name& table, const Name& field, TipoCampo type, const OpcoesCampo& options) {
  const auto columns = catalog_.columns(table);
  if (const auto existing = findNamed(columns, field)) {
    // A column of the customer's that the release took for its own keeps the larger of the two widths.
    if (takenByRunning(table, existing->name)) {
      if (const auto larger = largerOfTheTwo(existing->type, dialect_.storedType(type)))
        retypeColumn(table, existing->name, *larger);
    }
    if (options.notNull && !existing->notNull) setNotNull(table, field, {.fill = options.fill});
    return;
  }

  drops::recordPartLost(table, 'A', drops::typedName(field, type));
  // A fill of the usual form says what the release derives for each row; one of the customer's values is then compared
  // with it before the release begins. Where the column takes no null, the rows for which it derives none are named
  // before the column is made: the server's refusal names none.
  const auto derived = fillExpression(table, field, options.fill, true);
  if (derived) {
    drops::recordPartLost(table, 'E', field + " " + *derived);
    if (options.notNull) {
      drops::recordPartLost(table, 'f', field + " " + *derived);
      checkFillLeavesNoNulls(table, field, false, *derived);
    }
  }
  Statements statements{dialect_.addColumn(table, field, type)};
  if (!options.fill.empty()) statements.push_back(options.fill);
  if (options.notNull) statements.push_back(dialect_.setNotNull(table, {field, type}, true));
  auto learned = columns;
  const Column added{field, dialect_.storedType(type), options.notNull};
  const Statements move = options.position != -1 && options.position <= std::ssize(columns)
                              ? dialect_.moveColumn(table, field, std::max(options.position, 1))
                              : Statements{};
  append(statements, move);
  // Where a column cannot be moved, it stays at the end.
  learned.insert(move.empty() ? learned.end() : learned.begin() + (std::max(options.position, 1) - 1), added);
  auto kept = catalog_.keep({table});
  kept.columns[table] = std::move(learned);
  journal_.run(statements, Statements{dialect_.dropColumn(table, field)}, fillWatched(options.fill));
  catalog_.putBack(std::move(kept), {field});
}

void SchemaEditor::dropColumn(const Name& table, const Name& field) {
  if (!findNamed(catalog_.columns(table), field)) return;
  drops::recordBeforePartDropped(connection_, table);
  drops::recordPartLost(table, 'D', field);
  const auto keys = catalog_.keys(table);
  const auto indices = catalog_.indices(table);
  auto kept = catalog_.keep({table});
  Statements statements;
  Names dropped;
  for (const Key& key : keys) {
    if (!contains(key.fields, field)) continue;
    // One server would refuse, and another quietly leave the table without a key.
    if (key.kind == Key::Kind::Primary)
      throw Exception(Format("%s.%s cannot be dropped: it is part of %s", table, field, key.name));
    // Written from the names as a statement reaches them, which a customer's tool may have made with quotes.
    statements.push_back(dialect_.dropKey(reachedKey(key, table)));
    dropped.push_back(key.name);
    kept.dropKey(key);
  }
  for (const Index& index : indices) {
    if (!contains(index.fields, field)) continue;
    statements.push_back(dialect_.dropIndex(reachedIndex(index, table)));
    dropped.push_back(index.name);
  }
  statements.push_back(dialect_.dropColumn(table, field));
  std::erase_if(kept.columns.at(table), [&](const Column& column) { return column.name == field; });
  std::erase_if(kept.indices.at(table), [&](const Index& index) { return contains(dropped, index.name); });
  run(statements);
  catalog_.putBack(std::move(kept), dropped);
}

void SchemaEditor::renameColumn(const Name& table, const Name& from, const Name& to) {
  const auto columns = catalog_.columns(table);
  if (findNamed(columns, to)) {
    if (from == to || !findNamed(columns, from)) return;
    throw Exception(Format("%s.%s cannot be renamed: %s exists", table, from, to));
  }
  if (findNamed(columns, from)) {
    drops::recordBeforePartDropped(connection_, table);
    drops::recordPartLost(table, 'N', from + " " + to);
  }
  auto obstacles = dialect_.keysBlockRename() ? keysOver(table, from, to) : std::vector<Obstacle>{};
  // Code that uses the old name makes the server refuse, which must not happen once the keys are gone.
  if (const auto code = dialect_.codeUsing(connection_, table, from); !obstacles.empty() && !code.empty()) {
    throw Exception(Format("%s.%s cannot be renamed while %s uses it", table, from, code.front().name));
  }
  const Name field = column(table, columns, from).name;
  std::ranges::copy(dialect_.rightsOverRename(connection_, table, field, to), std::back_inserter(obstacles));
  journal_.run(around(obstacles, {dialect_.renameColumn(table, field, to)}), std::nullopt);
}

void SchemaEditor::moveColumn(const Name& table, const Name& field, int position) {
  const auto columns = catalog_.columns(table);
  const int current = positionOf(columns, column(table, columns, field).name);
  const int last = static_cast<int>(columns.size());
  const int wanted = position == -1 ? last : std::clamp(position, 1, last);
  if (wanted != current) run(dialect_.moveColumn(table, field, wanted));
}

void SchemaEditor::retypeColumn(const Name& table, const Name& field, TipoCampo type) {
  const auto columns = catalog_.columns(table);
  const Column old = column(table, columns, field);
  drops::recordPartLost(table, 'W', drops::typedName(field, type));
  drops::recordPartLost(table, 'B', drops::typedName(field, old.type));
  const auto target = retypeTarget(table, old, type);
  if (!target) return;
  type = *target;
  // Asked before the release, unless the model never saw this retype.
  if (const auto domain = columnsDomainLost(table, old, type)) {
    throw Exception(
        Format("this step would take %s.\nNothing of the column was changed: give it a type of its own (%s), "
               "make the domain's check and default again over it if you need them",
               domain->what, domain->drop));
  }
  checkValuesFit(table, old, type);
  checkIndicesFit(table, old, type);

  const bool inPlace = dialect_.retypesInPlace(old.type, type);
  std::vector<Obstacle> obstacles;
  if (!inPlace || dialect_.viewsBlockRetype()) obstacles = dialect_.codeUsing(connection_, table, field);
  if (!inPlace || dialect_.keysBlockRetype()) {
    checkForeignKeysSurvive(table, old, type);
    std::ranges::copy(keysOver(table, field, field), std::back_inserter(obstacles));
  }
  if (inPlace) {
    // What was taken away for the change and made again is read again.
    auto kept = obstacles.empty() ? catalog_.keep({table}) : Catalog::Kept{};
    kept.columns[table] = columns;
    for (Column& column : kept.columns[table]) {
      if (column.name == old.name) column.type = dialect_.storedType(type);
    }
    std::string retype = dialect_.retypeColumn(table, old, type);
    // A collation that the customer gave the text stays with it.
    if (isText(type) && isText(old.type)) retype += dialect_.collationKept(connection_, table, old.name);
    Statements work{retype};
    // What the server typed from the old column is typed again from the new one: a computed column or a view that
    // kept the old type would round the new values, or fail at a read of a longer text.
    const auto rederived = dialect_.rederivedAfterRetype(connection_, table, old.name);
    std::vector<std::string> told;
    for (const Dialect::Rederived& item : rederived) {
      work.push_back(item.remake);
      told.push_back(item.view ? Format("a view %s", item.name)
                               : Format("a coluna calculada %s.%s", item.table, item.name));
    }
    if (!rederived.empty()) kept = Catalog::Kept{};
    journal_.run(around(obstacles, work), std::nullopt);
    catalog_.putBack(std::move(kept), {});
    if (!told.empty()) {
      Avisar(
          Format("%s.%s: o que é derivado da coluna, que esta versão faz %s, foi feito de novo a partir de sua "
                 "própria expressão, para ter o tipo que ela dá agora: %s.",
                 table, old.name, dialect_.typeName(type), Join(told, "; ")));
    }
    return;
  }

  // Copying the values is no change of the rows, and no trigger may take it for one.
  for (const Trigger& trigger : catalog_.triggers(table)) {
    if (!trigger.active || findNamed(obstacles, trigger.name)) continue;
    obstacles.push_back({trigger.name,
                         {dialect_.switchTrigger(table, trigger.name, false)},
                         {dialect_.switchTrigger(table, trigger.name, true)}});
  }
  journal_.run(around(obstacles, rebuildColumn(table, columns, old, type)), std::nullopt);
}

namespace {

/// The whole digits and the places of an exact number; none for another type, or a decimal without a width.
std::optional<std::pair<int, int>> digitsOf(TipoCampo type) {
  switch (type.type) {
    case TFieldType::Smallint: return std::pair(5, 0);
    case TFieldType::Integer: return std::pair(10, 0);
    case TFieldType::Bigint: return std::pair(19, 0);
    case TFieldType::Numeric:
      if (type.size > 0) return std::pair(type.size - type.scale, type.scale);
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<TipoCampo> SchemaEditor::applicationsTypeBeforeRetype(const Name& table, const Name& column) {
  // As the model of the chain knows it; a column of the baseline's is known without one.
  const auto before = drops::typeBeforeRetype(table, column);
  return before ? before : baseline::columnType(table, column);
}

std::optional<TipoCampo> SchemaEditor::widerDecimal(const std::optional<TipoCampo>& original, TipoCampo now,
                                                    TipoCampo type) {
  if (type.type != TFieldType::Numeric || !original) return std::nullopt;
  const auto application = digitsOf(*original);
  const auto theirs = digitsOf(now);
  const auto release = digitsOf(type);
  if (!application || !theirs || !release) return std::nullopt;
  // Only where the release widens the application's own: a narrowing is on purpose.
  if (application->first > release->first || application->second > release->second) return std::nullopt;
  const int whole = std::max(theirs->first, release->first);
  const int places = std::max(theirs->second, release->second);
  if (whole + places <= type.size) return std::nullopt;
  return Numeric(whole + places, places);
}

std::optional<TipoCampo> SchemaEditor::largerOfTheTwo(TipoCampo theirs, TipoCampo release) const {
  if (theirs.type != release.type) return std::nullopt;
  // A text without a bound holds any.
  if (isText(theirs)) {
    if (theirs.size == 0 || (release.size != 0 && release.size <= theirs.size)) return std::nullopt;
    return release;
  }
  const auto ours = digitsOf(theirs);
  const auto its = digitsOf(release);
  if (theirs.type != TFieldType::Numeric || !ours || !its) return std::nullopt;
  const int whole = std::max(ours->first, its->first);
  const int places = std::max(ours->second, its->second);
  if (whole == ours->first && places == ours->second) return std::nullopt;
  // Wider than the server holds, it stays as it is.
  if (whole + places > dialect_.largestDecimal()) return std::nullopt;
  return Numeric(whole + places, places);
}

std::optional<SchemaEditor::Misfit> SchemaEditor::columnsDomainLost(const Name& table, const Column& column,
                                                                    TipoCampo type) const {
  const auto domain = dialect_.domainOf(connection_, table, column.name);
  if (!domain) return std::nullopt;
  // Under the type that the domain gives it, the column keeps what it holds; only the domain's check and default go.
  return Misfit{Format("the column %s.%s off the customer's domain %s, with the domain's check and default, to make "
                       "it %s",
                       table, column.name, *domain, dialect_.typeName(type)),
                dialect_.retypeColumn(dialect_.reachable(connection_, table),
                                      {dialect_.reachable(connection_, table, column.name), column.type}, column.type)};
}

std::optional<TipoCampo> SchemaEditor::retypeTarget(const Name& table, const Column& old, TipoCampo type) const {
  const auto original = applicationsTypeBeforeRetype(table, old.name);
  // A release that widens a text of the application's to what it needs leaves wider a column that the customer made
  // wider still. Releases also narrow texts on purpose: only the application's own width tells the two apart. A text
  // without a bound (a text blob, or PostgreSQL's `text` and `varchar` without a length) is wider than any.
  const bool unbounded = old.type.type == TFieldType::Clob || (isText(old.type) && old.type.size == 0);
  if (isText(type) && (unbounded || (isText(old.type) && old.type.size > type.size))) {
    if (original && isText(*original) && original->size <= type.size) {
      if (unbounded) return std::nullopt;
      type.size = old.type.size;
    }
  }
  // The same for a decimal, by its whole digits and its places each: a rate the customer gave more places keeps them
  // where the release gives it more whole digits, and a number the customer made a wider integer keeps its digits.
  // Where the server holds no exact decimal that wide, the check before the release stops it.
  if (const auto wider = widerDecimal(original, old.type, type); wider && wider->size <= dialect_.largestDecimal())
    type = *wider;
  if (old.type == dialect_.storedType(type)) return std::nullopt;
  return type;
}

namespace {

/// What keeps a number from an exact decimal: its whole digits or its places.
std::string tooManyDigits(TipoCampo type) {
  if (type.type != TFieldType::Numeric) return {};
  return Format(
      " (a value with more than %d whole digits or %d decimal places: round it to %d places, or keep it "
      "elsewhere)",
      type.size - type.scale, type.scale, type.scale);
}

}  // namespace

SchemaEditor::ValuesNotFitting SchemaEditor::valuesNotFitting(
    const Name& table, const Column& column, TipoCampo type, std::size_t named,
    const std::function<std::string(const std::string&)>& shown) const {
  ValuesNotFitting found;
  if (alwaysFits(dialect_.heldType(column.type), type)) return found;
  // The value itself may be pages long, longer than a literal that the server takes, so the key is read with it.
  const auto key = catalog_.primaryKey(table);
  const Names keyFields = key ? key->fields : Names{};
  found.byKey = key.has_value();
  const bool large = column.type == Blob || column.type == Clob;
  Names reachedKey;
  for (const Name& field : keyFields) reachedKey.push_back(dialect_.reachable(connection_, table, field));
  const std::string reached = dialect_.reachable(connection_, table, column.name);
  const std::string from = dialect_.reachable(connection_, table);
  const std::string values =
      key ? Format("select %s, %s from %s where %s is not null order by %s", Join(reachedKey, ", "), reached, from,
                   reached, Join(reachedKey, ", "))
          : Format("select %0:s%1:s from %2:s where %1:s is not null", large ? "" : "distinct ", reached, from);
  for (const Registro& row : drops::asked(connection_, values)) {
    const Variant& value = row.Fields()[keyFields.size()];
    if (fits(value, type)) continue;
    if (++found.count > static_cast<int>(named)) continue;
    std::string where;
    if (key) {
      std::vector<std::string> parts;
      for (std::size_t i = 0; i < keyFields.size(); ++i)
        parts.push_back(Format("%s = %s", keyFields[i], row.Fields()[i]));
      where = Format(" in the row %s", Join(parts, ", "));
    }
    found.named.push_back(Format("\"%s\"%s", shown(value.AsString()), where));
  }
  return found;
}

void SchemaEditor::checkValuesFit(const Name& table, const Column& column, TipoCampo type) const {
  // A few are named, each by its row's key, so that it can be found.
  const ValuesNotFitting found = valuesNotFitting(table, column, type, 3, [](const std::string& text) {
    constexpr int shown = 60;
    return CharLength(text) > shown
               ? Format("%s... (%d characters)", LeftChars(text, shown), static_cast<int>(CharLength(text)))
               : text;
  });
  if (found.count == 0) return;
  const int others = found.count - static_cast<int>(found.named.size());
  throw Exception(Format(
      "%s.%s cannot become %s: it holds %s%s%s", table, column.name, dialect_.typeName(type), Join(found.named, ", "),
      others > 0 ? Format(", and %d other %s that do not fit", others, found.byKey ? "rows" : "values") : "",
      tooManyDigits(type)));
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsNotFittingTheNarrowing(const Name& table,
                                                                                  const Column& column,
                                                                                  TipoCampo type) const {
  constexpr std::size_t named = 10;
  const ValuesNotFitting found =
      valuesNotFitting(table, column, type, named, [](const std::string& text) { return Cortado(text); });
  if (found.count == 0) return std::nullopt;
  const int others = found.count - static_cast<int>(found.named.size());
  RowsRefused refused;
  refused.what = Format("this release makes %s.%s %s, and %d %s that do not fit it: %s%s", table, column.name,
                        dialect_.typeName(type), found.count, found.byKey ? "row(s) hold values" : "value(s) are there",
                        Join(found.named, ", "), others > 0 ? Format(", and %d more", others) : "");
  if (isText(type) && isText(dialect_.heldType(column.type)) && type.size > 0) {
    // Cutting loses the end of each text: the statement is given, and whether to run it is the customer's choice.
    const std::string field = dialect_.reachable(connection_, table, column.name);
    refused.todo = Format(
        "Shorten them to %d characters or keep them elsewhere; if their ends may go, this cuts each to what fits: "
        "update %s set %s = substring(%s from 1 for %d) where char_length(%s) > %d",
        type.size, dialect_.reachable(connection_, table), field, field, type.size, field, type.size);
  } else {
    refused.todo = Format("Give those rows values that fit%s", tooManyDigits(type));
  }
  return refused;
}

std::vector<SchemaEditor::Misfit> SchemaEditor::indicesThatWouldNotFit(const Name& table, const Column& column,
                                                                       TipoCampo type) const {
  // An index that the change makes again is made on, which one that the customer switched off may not be.
  std::vector<Misfit> misfits;
  if (!dialect_.retypesInPlace(column.type, type) || dialect_.keysBlockRetype())
    misfits = switchedOffIndicesOver(table, column.name);
  if (!isText(type) || !isText(column.type) || type.size <= column.type.size) return misfits;
  // Keys are indices too, and are made again as well. The drop is run by hand on the name as the customer's tool made
  // it, which only quotes may reach, and the name is shown as the catalogue holds it.
  const auto wouldNotFit = [&](const Names& fields) {
    if (!contains(fields, column.name)) return false;
    bool fits = true;
    connection_.AskUnannounced(
        [&] { fits = dialect_.indexFitsAfterRetype(connection_, table, fields, column.name, type); });
    return !fits;
  };
  // The customer's may also be over an expression of the column, and is kept up by the server as the rows come: a
  // server that limits a key by what the rows hold refuses, after the change, a value of the new width. The
  // application's are the release's own concern.
  const auto parts = drops::partsDroppedByRunning();
  const auto ofTable = parts.find(table);
  const drops::Expected application = ofTable == parts.end() ? drops::Expected{} : ofTable->second.has;
  const auto couldNotTake = [&](const Name& index) {
    bool takes = true;
    connection_.AskUnannounced(
        [&] { takes = dialect_.indexTakesTheWidth(connection_, table, index, column.name, type); });
    return !takes;
  };
  const auto misfit = [&](const Name& written, const std::string& over, std::string drop) {
    misfits.push_back(
        {Format("the index %s of %s, over %s, could not take a value of %s.%s once it is %s: its key would be too long "
                "for the server",
                shownName(written), table, over, table, column.name, dialect_.typeName(type)),
         std::move(drop), "make it over a shorter part of the text"});
  };
  for (const Index& index : catalog_.indices(table)) {
    if (!contains(index.fields, column.name)) continue;
    if (application.indices.contains(index.name) ? !wouldNotFit(index.fields) : !couldNotTake(index.name)) continue;
    const Index written = reachedIndex(index, table);
    misfit(written.name, Join(index.fields, ", "), dialect_.dropIndex(written));
  }
  if (const std::string expressions =
          dialect_.expressionsOverQuery(table, column.name, dialect_.reachable(connection_, table));
      !expressions.empty()) {
    for (const Registro& row : drops::askedOfTheCatalogue(connection_, expressions, table + " INDEX", {"NAME"})) {
      const Name name = row["NAME"].AsString();
      if (row["KIND"].AsString() != "index" || application.indices.contains(name) || !couldNotTake(name)) continue;
      misfit(row["SHOWN"].AsString(), "an expression of " + column.name, row["DROP_STATEMENT"].AsString());
    }
  }
  for (const Key& key : catalog_.keys(table)) {
    if (!contains(key.fields, column.name)) continue;
    if (!wouldNotFit(key.fields) && (application.keys.contains(key.name) || !couldNotTake(key.name))) continue;
    const Key written = reachedKey(key, table);
    misfit(written.name, Join(key.fields, ", "), dialect_.dropKey(written));
  }
  return misfits;
}

void SchemaEditor::checkIndicesFit(const Name& table, const Column& column, TipoCampo type) const {
  refuseMisfits(indicesThatWouldNotFit(table, column, type));
}

void SchemaEditor::refuseMisfits(const std::vector<Misfit>& misfits) {
  if (misfits.empty()) return;
  std::vector<std::string> told;
  Statements drops;
  for (const Misfit& misfit : misfits) {
    told.push_back(Format("%s (or %s)", misfit.what, misfit.otherwise));
    drops.push_back(misfit.drop);
  }
  throw Exception(Format("%s. Nothing of the change was made; drop %s (%s)", Join(told, ".\n"),
                         misfits.size() == 1 ? "it" : "them", Join(drops, "; ")));
}

void SchemaEditor::checkForeignKeysSurvive(const Name& table, const Column& column, TipoCampo type) const {
  const auto check = [&](const Key& key, const Names& ours, const Name& otherTable, const Names& theirs) {
    for (std::size_t i = 0; i < theirs.size(); ++i) {
      if (ours[i] == column.name && !dialect_.canJoin(type, this->column(otherTable, theirs[i]).type)) {
        throw Exception(Format("%s.%s cannot become %s while it is part of %s", table, column.name,
                               dialect_.typeName(type), key.name));
      }
    }
  };
  for (const Key& key : catalog_.keys(table)) check(key, key.fields, key.refTable, key.refFields);
  for (const Key& key : catalog_.referringKeys(table)) check(key, key.refFields, key.table, key.fields);
}

Statements SchemaEditor::rebuildColumn(const Name& table, const std::vector<Column>& columns, const Column& column,
                                       TipoCampo type) const {
  const Name copy = "DBMIG_COPIA";
  Statements statements{dialect_.addColumn(table, copy, type),
                        Format("update %s set %s = %s", table, copy, dialect_.converted(column, type)),
                        dialect_.dropColumn(table, column.name), dialect_.renameColumn(table, copy, column.name)};
  // What the customer gave the old column would go with it.
  append(statements, dialect_.givenToColumn(connection_, table, column.name));
  if (column.notNull) statements.push_back(dialect_.setNotNull(table, {column.name, type}, true));
  append(statements, dialect_.moveColumn(table, column.name, positionOf(columns, column.name)));
  return statements;
}

void SchemaEditor::setNotNull(const Name& table, const Name& field, const OpcoesNotNull& options) {
  const Column current = column(table, field);
  if (current.notNull != options.allowNull) return;

  Statements statements;
  if (!options.allowNull) {
    const std::string value = ValorParaSQL(options.fillValue, current.type.type);
    const auto derived =
        options.fill.empty() || value != "NULL" ? std::nullopt : fillExpression(table, field, options.fill);
    // Told before the fill's own writes: whether the release changed what the fill reads is asked of what came before.
    if (derived) drops::recordPartLost(table, 'f', current.name + " " + *derived);
    // The fills are the release's updates of the column too: a key of the customer's over it would meet them, and a
    // later delete's condition that reads the table could not be asked before the release.
    if (!options.fill.empty() || value != "NULL") {
      drops::recordPartLost(table, 'd', "u");
      drops::recordPartLost(table, 'e', current.name);
      drops::recordPartLost(table, 'o', "*");
    }
    if (!options.fill.empty()) {
      // Sent with the change of the column, the fill passes no step of its own: a column of the customer's that the
      // release took with its values is asked here, before anything is written.
      checkWritesOverTakenColumns(StatementScan(options.fill), options.fill);
      statements.push_back(options.fill);
      drops::recordPartLost(table, 'w', current.name);
    }
    if (value != "NULL") {
      statements.push_back(Format("update %0:s set %1:s = %2:s where %1:s is null", table, field, value));
      drops::recordPartLost(table, 'M', current.name + " " + value);
    } else if (options.fill.empty()) {
      drops::recordPartLost(table, 'M', current.name);
      checkNoNulls(table, field);
    } else if (derived) {
      checkFillLeavesNoNulls(table, current.name, true, *derived);
    }
  }
  append(statements, changeNotNull(table, current, !options.allowNull));
  auto learned = catalog_.columns(table);
  for (Column& column : learned) {
    if (column.name == current.name) column.notNull = !options.allowNull;
  }
  // Where keys over the column are taken away for the change and made again, they are read again too.
  auto kept = dialect_.keysBlockNotNull() ? Catalog::Kept{} : catalog_.keep({table});
  kept.columns[table] = std::move(learned);
  journal_.run(statements, Statements{}, fillWatched(options.fill));
  catalog_.putBack(std::move(kept), {});
}

void SchemaEditor::checkNoNulls(const Name& table, const Name& field) const {
  if (catalog_.holdsNoRows(table)) return;
  refuseAtTheStep(rowsWithNull(table, field));
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsWithNull(const Name& table, const Name& field) const {
  const std::string question = Format("null %s %s", table, field);
  if (catalog_.foundNoRows(question)) return std::nullopt;
  const std::string rows = firstRows(table, Format("%s is null", dialect_.reachable(connection_, table, field)));
  if (rows.empty()) return noneFound(question, {table});
  return RowsRefused{Format("%s.%s cannot be made NOT NULL: it is null in %s", table, field, rows),
                     "Give it a value there, or delete those rows"};
}

void SchemaEditor::checkFillLeavesNoNulls(const Name& table, const Name& field, bool exists,
                                          const std::string& derived) const {
  refuseAtTheStep(rowsLeftNullByFill(table, field, exists, derived));
}

std::optional<SchemaEditor::RowsRefused> SchemaEditor::rowsLeftNullByFill(const Name& table, const Name& field,
                                                                          bool exists,
                                                                          const std::string& derived) const {
  // A fill that copies a column which takes no null leaves no row null.
  if (const auto copied = findNamed(catalog_.columns(table), UpperCase(Trim(derived))); copied && copied->notNull)
    return std::nullopt;
  // Nor does a value written out.
  if (writtenNotNull(Trim(derived))) return std::nullopt;
  const std::string question = Format("fill %s %s %s %s", table, field, exists ? "kept" : "added", derived);
  if (catalog_.foundNoRows(question)) return std::nullopt;
  Names tables{table};
  StatementScan(derived).forEachNameUsed([&](const std::string& word) { tables.push_back(word); });
  const std::string stillNull = Format("(%s) is null", derived);
  // The columns of the row that the fill reads tell it apart where the table has no key meanwhile, and show what the
  // release looked for.
  Names read;
  StatementScan(derived).forEachQualifiedBy(table, [&](const std::string& name) {
    if (!contains(read, name)) read.push_back(name);
  });
  const std::string rows = firstRows(
      table, exists ? Format("%s is null and %s", dialect_.reachable(connection_, table, field), stillNull) : stillNull,
      read);
  if (rows.empty()) return noneFound(question, tables);
  return RowsRefused{Format("%s.%s cannot be made NOT NULL: the release gives it %s, which is null in %s", table, field,
                            Trim(derived), rows),
                     "Give those rows what the release reads there, or delete them"};
}

Statements SchemaEditor::changeNotNull(const Name& table, const Column& column, bool notNull) const {
  const Statements change{dialect_.setNotNull(table, column, notNull)};
  return dialect_.keysBlockNotNull() ? around(keysOver(table, column.name, column.name, !notNull), change) : change;
}

}  // namespace host
