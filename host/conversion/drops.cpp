#include "conversion/drops.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <fstream>
#include <map>
#include <optional>
#include <regex>

#include "conversion/codes_taken.h"
#include "conversion/fit.h"
#include "conversion/journal.h"
#include "conversion/schema_editor.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/dataset.h"
#include "host/error.h"
#include "host/sql.h"
#include "host/text.h"

namespace host::drops {
namespace {

std::string runningRelease;
std::map<std::pair<std::string, Name>, Expected> known;
std::map<std::pair<std::string, Name>, Parts> knownParts;
std::map<std::pair<std::string, Name>, std::set<Name>> knownViews;
std::map<std::pair<std::string, Name>, std::set<Name>> knownPostgreSQLViews;  ///< Dropped on PostgreSQL alone.
std::map<std::string, std::map<Name, Expected>> knownWritten;     ///< By release, the tables whose rows it writes.
std::map<std::string, std::map<Name, std::string>> knownChanged;  ///< By release, the tables whose rows it changes.
/// By release and table, the conditions of its deletes there, where each can be asked.
std::map<std::pair<std::string, Name>, std::vector<std::string>> knownConditions;
/// By release and table, the conditions of its updates there, where each can be asked.
std::map<std::pair<std::string, Name>, std::vector<std::string>> knownUpdateConditions;
/// By release and table, the columns that its updates there give values to.
std::map<std::pair<std::string, Name>, std::set<Name>> knownUpdated;
std::map<std::pair<std::string, Name>, std::set<Name>> knownUpdatedBeforeRetype;
/// By release, the names that it makes.
std::map<std::string, std::vector<NameMade>> knownMade;
/// The columns that each release made, by release and table.
std::map<std::string, std::map<Name, std::set<Name>>> knownColumnsMade;
/// By release and table, the unique keys and indices that it makes over rows as it found them.
std::map<std::string, std::map<Name, std::vector<Key>>> knownUniques;
/// By release and table whose rows it writes, the application's primary and unique keys and unique indices there.
std::map<std::string, std::map<Name, std::vector<Key>>> knownWrittenUniques;
/// By release, the tables that it makes without a primary key and then updates or deletes from.
std::map<std::string, std::map<Name, std::string>> knownKeyless;
std::map<std::string, std::set<Name>> knownInsertedInto;
/// Of those, the tables that it inserts into by a statement whose rows no line of the model holds.
std::map<std::string, std::set<Name>> knownInsertedUnheld;
/// By release, the tables whose definition it changes, which on PostgreSQL only their owner may, each with the
/// triggers and indices that it makes or drops there ("*" for any other change).
std::map<std::string, std::map<Name, std::set<Name>>> knownAltered;
/// By release, the sequences that its statements draw from or set, each with "draw", "set" or both.
std::map<std::string, std::map<Name, std::set<std::string>>> knownSequences;
std::map<std::string, std::map<Name, std::vector<std::string>>> knownLiteralUpdates;
/// The updates that each release sends tolerating a duplicate, each on one line.
std::map<std::string, std::set<std::string>> knownDuplicatesTolerated;
std::map<std::string, std::set<std::string>> knownForeignKeyRefusalsTolerated;
/// The copies that each release sends into a table whose rows it changed before them.
std::map<std::string, std::set<std::string>> knownCopiedAfterChanges;
/// By release and table, its updates of values written out whose condition cannot be asked before it.
std::map<std::string, std::map<Name, std::vector<UpdateAtItsStep>>> knownUpdatesAtTheirStep;
/// Where each update of a table stands among its release's updates, 1 for the first, by the statement on one line.
std::map<std::string, std::map<Name, std::map<std::string, std::size_t>>> knownUpdatePlaces;
/// The updates that the schema editor sends for each release, by table: a new column's fill, a copy between columns.
std::map<std::string, std::map<Name, std::vector<std::string>>> knownEditorUpdates;
/// By release and table, the columns that it compares so that a collation taking texts that differ for equal changes.
std::map<std::string, std::map<Name, std::map<Name, std::string>>> knownCompared;
/// By release and table, the characters beyond ASCII that it writes into each column.
std::map<std::string, std::map<Name, std::map<Name, std::vector<CharacterWritten>>>> knownCharacters;
/// A day or moment of the application's that a release's statements name: its type, and how they use it.
struct DayNamed {
  TipoCampo type;
  DayUse use;
};
/// By release and table, the application's days and moments that its statements name.
std::map<std::string, std::map<Name, std::map<Name, DayNamed>>> knownDaysNamed;
std::function<void(const Name&, const std::set<Name>&, bool)> viewRecorder;
std::function<void(const std::string&, const Name&, const Expected&)> recorder;
std::function<void(const Name&, const Expected&)> partRecorder;
std::function<void(const Name&, char, const std::string&)> lossRecorder;
/// By release, the rows that it inserts under keys of its own choosing.
std::map<std::string, std::vector<RowInserted>> knownInserted;
std::map<std::string, std::vector<CodesChecked>> knownCodesChecked;
/// By release and table that it inserts into or updates with values written out, the application's columns there as
/// the release began.
std::map<std::string, std::map<Name, std::map<Name, ColumnAtStart>>> knownAtStart;
/// By release, every insert of one row that it writes with its values written out, whatever its key.
std::map<std::string, std::vector<RowInserted>> knownWrittenOut;
/// By release, its statements that write columns from what they read.
std::map<std::string, std::vector<WrittenFromReads>> knownFromReads;
/// By release and table: the type of each column that a statement writing from what it reads wrote, as it met it.
std::map<std::string, std::map<Name, std::map<Name, TipoCampo>>> knownCopiedInto;
std::map<std::string, std::map<Name, std::map<Name, bool>>> knownAsWideAsTheSource;
/// By release, the rows that it inserts with their values written out unless a select finds a row already.
std::map<std::string, std::vector<RowInserted>> knownInsertedUnless;

/// The statements that a release sends on Firebird alone, as it asks which server it runs on: by release, the tables
/// that only such statements of it name (the tables that they write and those that they read), and the names that only
/// such statements make. Every other statement under such a question is sent alike on both servers, or compares and
/// writes alike there (a merge on one, an update from a select on the other).
struct SentOnFirebirdAlone {
  std::string_view release;
  std::vector<std::string_view> tables;
  std::vector<std::string_view> names;
};
const std::vector<SentOnFirebirdAlone>& sentOnFirebirdAlone() {
  static const std::vector<SentOnFirebirdAlone> statements{
      // The index that speeds up the link of the pre-admissions to their contracts, made and dropped again.
      {"21.3.0", {}, {"IXFUNCCONTRATOPRETEMP"}},
      // The clients of the API of third parties, emptied for their new key by the office.
      {"21.4.1", {"CLIENTEAPITERCEIROS"}, {"FKCLIENTEAPITERCEIROSESC"}},
      // Job 8, of the exchange rates: its name, its object and their texts.
      {"21.7.0", {"JOBCADASTRO", "JOBOBJETO"}, {}},
      // The history of the fixed pay items, copied from the items of the periods of calculation.
      {"21.7.1",
       {"HISTEVENTOFIXO", "HISTEVENTOFIXOPADRAO", "HISTEVENTOEMPRESA", "PERIODOCALCULO", "FUNCPERCALCULO", "EVENTOFIXO",
        "CALCULOEVENTO", "EVENTOFIXOPADRAO", "EVENTOEMPRESA"},
       {}},
  };
  return statements;
}

/// The application's days and moments that a release's statements name where it runs on PostgreSQL alone, which the
/// model, made on Firebird, never meets: by release and table, the days and then the moments.
struct NamedOnPostgreSQLAlone {
  std::string_view release;
  std::string_view table;
  std::vector<std::string_view> days;
  std::vector<std::string_view> moments = {};
};
const std::vector<NamedOnPostgreSQLAlone>& namedOnPostgreSQLAlone() {
  // The views that the change of the decimal columns takes away and makes again: the accounts receivable and their
  // payments, the federal debts paid by DARF, the establishments' history and the one in force today (which compares
  // its day with today's), the employees, and the documents of the assets.
  static const std::vector<NamedOnPostgreSQLAlone> named{
      {"22.5.0", "CONTARECEBER", {"DATAVCTOCR"}, {"DATAHORALCTO"}},
      {"22.5.0", "DEBITOFEDERAL", {"DATAVENCIMENTO"}},
      {"22.5.0", "ESTAB", {"DATAALTERATIVFED", "DATAALTERENDER", "DATAENCERATIV", "DATAINICIOATIV", "DATAREGIST"}},
      {"22.5.0", "ESTABHISTORICO", {"DATAHISTORICO", "DATAREGIST"}},
      {"22.5.0", "FUNCADICIONAL", {"DATAINICIAL"}},
      {"22.5.0", "FUNCCARGO", {"DATAINICIAL"}},
      {"22.5.0",
       "FUNCCONTRATO",
       {"DATAADM", "DATAADMORIG", "DATAAPOSENT", "DATADEM", "DATAOPCAOFGTS", "DATAPGTORESCCOMPL", "DATATRANSFEMP",
        "DTADMCED", "PREVTERMAFASTVT"},
       {"DATAHORALCTO"}},
      {"22.5.0", "FUNCCONTRINTERMITENTE", {"DATACONVOCACAO", "DATAPAGAMENTO", "DATASITUACAO"}},
      {"22.5.0", "FUNCCTPS", {"DATAINICIAL", "EXPEDCTPS"}},
      {"22.5.0", "FUNCESCALA", {"DATAINICIAL"}},
      {"22.5.0", "FUNCESCALAVALEREFEICAO", {"DATAINICIAL"}},
      {"22.5.0", "FUNCESCALAVALETRANSP", {"DATAINICIAL"}},
      {"22.5.0", "FUNCESTABIL", {"DATAINICIAL"}},
      {"22.5.0", "FUNCLOCAL", {"DATATRANSF"}, {"DATAHORACADAST"}},
      {"22.5.0", "FUNCLOCALCTB", {"DATAOPCAO"}},
      {"22.5.0",
       "FUNCPESSOA",
       {"CERTCIVILEMISSAO", "DATACADPIS", "DATACHEGADA", "DATANASC", "DATANATURAL", "DATAREGIST", "EMISSRG",
        "EXPEDICAOCNH", "EXPEDICAORNE", "PASSAPEMISSAO", "PASSAPVALIDADE", "PORTNATDATA", "PRIMHABCNH", "RICDATAEXPED",
        "VALIDADEREGIST", "VALIDCNH", "VALIDRNE"}},
      {"22.5.0", "FUNCQUALIF", {"DATAINICIAL"}},
      {"22.5.0", "FUNCSALARIO", {"DATAEFEITO", "DATAINICIAL"}},
      {"22.5.0", "FUNCSEGURO", {"DATAINICIAL", "DATAVALIDADE"}},
      {"22.5.0", "FUNCSINDICATO", {"DATAINICIAL"}},
      {"22.5.0", "LCTODOCUMENTOFISCAL", {"DATALCTO"}},
  };
  return named;
}

/// Whether a line of the model came of what a release sends on Firebird alone: marked so as it was recorded, or under
/// a table or of a name that only such statements of the release name.
/// A statement as a line of the model holds it: its line ends and tabs made blanks.
std::string onOneLine(std::string_view sql) {
  std::string line(sql);
  std::ranges::replace_if(
      line, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
  return line;
}

bool ofFirebirdAlone(const std::string& release, const Name& table, const std::string& name) {
  if (name.starts_with(firebirdAlone)) return true;
  const auto found = std::ranges::find(sentOnFirebirdAlone(), release, &SentOnFirebirdAlone::release);
  if (found == sentOnFirebirdAlone().end()) return false;
  if (std::ranges::find(found->tables, table) != found->tables.end()) return true;
  // The name of what it makes stands as a word of the line: "I IXNAME", "IXNAME COLUMNS".
  for (const std::string& word : Split(name, ' ')) {
    if (std::ranges::find(found->names, word) != found->names.end()) return true;
  }
  return false;
}

/// The model's file, and whether what releases send on Firebird alone is read from it, once the server of the upgrade
/// is known: until then it is left out.
std::filesystem::path modelFile;
std::optional<bool> settledOnFirebird;

/// Whether the running release sends the statement on Firebird alone.
bool sentOnFirebirdAloneByRunning(const StatementScan& scan) {
  const auto found = std::ranges::find(sentOnFirebirdAlone(), runningRelease, &SentOnFirebirdAlone::release);
  if (found == sentOnFirebirdAlone().end()) return false;
  bool alone = false;
  scan.forEachNameUsed([&](const std::string& word) {
    alone = alone || std::ranges::find(found->tables, word) != found->tables.end() ||
            std::ranges::find(found->names, word) != found->names.end();
  });
  return alone;
}
/// While a model is built, which runs the chain on a database without the sample and then on one with it: the release
/// whose inserts are recorded now, how many times each release has run, the keys that each inserted in its first run
/// and the tables whose rows it has deleted so far in this one, and whether each table that it has read so far was
/// empty when it first read it. A key that both runs insert was written by the release;
/// one that it drew from the rows that it found differs.
std::string insertsOf;
std::map<std::string, int> runsOf;
/// The release whose inserts are being counted, and how many it has sent so far in this run.
std::string placesOf;
std::size_t insertsSoFar = 0;
/// The same of its updates.
std::string updatePlacesOf;
std::size_t updatesSoFar = 0;
std::map<std::string, std::set<std::string>> keysOfTheFirstRun;
std::set<Name> deletedSoFar;
std::map<Name, bool> emptyWhenRead;
/// The tables that the release has read since its last commit: a step looks before the transaction that writes.
std::set<Name> readSinceCommit;
/// Each select that the release has sent since its last commit, with the tables that it reads and whether it found
/// nothing: a step that finds nothing where it looks may insert only then.
struct Read {
  std::string sql;
  std::set<Name> tables;
  std::set<std::string> names;  ///< Every name that it uses.
  bool empty = false;
  /// It looks whether a row is there, and can be asked again before the release.
  bool askedAgain = false;
  /// The tables that it reads whose rows the release had updated or deleted before it: what it found there is no
  /// longer what the table holds before the release.
  std::set<Name> changedBefore;
};
std::vector<Read> readsSinceCommit;
/// The selects that the release sent before its first change: one that reads a row under the code of a row that it
/// inserts, beside the key, is the release's own look at it, and the release stops there itself.
std::vector<Read> readsBeforeChanges;
bool changedYet = false;
/// The tables whose rows the release has updated or deleted so far: a check of their codes after that cannot be made
/// on the rows as they are before the release.
std::set<Name> rewrittenSoFar;
/// The columns of each of them that it has changed so far, "*" for any (a delete, or an update whose columns cannot be
/// told): a look that reads none of those finds at the step what it finds before the release.
std::map<Name, std::set<Name>> changedSoFar;

/// The tables of those that a statement which uses `names` reads with what the release changed there before it.
std::set<Name> readAfterChanges(const std::set<std::string>& names) {
  std::set<Name> changed;
  for (const std::string& name : names) {
    const auto found = changedSoFar.find(name);
    if (found == changedSoFar.end()) continue;
    if (found->second.contains("*") ||
        std::ranges::any_of(found->second, [&](const Name& column) { return names.contains(column); }))
      changed.insert(name);
  }
  return changed;
}
/// The free codes that the release took so far under each of its tables, fields and conditions: how many, and the line
/// that records them.
std::map<std::string, std::pair<std::int64_t, std::string>> freeCodesTakenSoFar;
/// Whether the statement that the model records now was kept as a copy that is asked before the release as it is; none
/// where it was kept as no copy.
std::optional<bool> lastCopyAskable;
/// The tables that the release has made so far, and the columns that it has added, changed or renamed: a select over
/// what the release has made or changed cannot be asked before its first change.
std::set<std::string> namedBySchemaChanges;
int editorAtWork = 0;
int datingOverNoRows = 0;
int rowsAskedFirst = 0;
int refusalsTolerated = 0;
int duplicatesTolerated = 0;
bool modelLoaded = false;
void settleServer();

/// The member of `Expected` that a kind of line fills, upper or lower case alike; null for another kind.
std::set<Name>* memberOf(Expected& has, char kind) {
  switch (kind) {
    case 'C': return &has.columns;
    case 'T':
    case 't': return &has.triggers;
    case 'I':
    case 'i': return &has.indices;
    case 'K':
    case 'k': return &has.keys;
    case 'R':
    case 'r': return &has.referring;
    case 'V':
    case 'v': return &has.views;
    case 'H':
    case 'h': return &has.checks;
    case 'U':
    case 'u': return &has.users;
    case 'O':
    case 'o': return &has.defaults;
    case 'L':
    case 'l': return &has.notNull;
    default: return nullptr;
  }
}

/// The triggers of other tables whose code uses `table`, from the rows of `usersQuery`.
void addUsers(TnSQLConnection& connection, const Name& table, std::map<Name, Expected>& all) {
  const std::string query = connection.Dialect().usersQuery(table, {});
  if (query.empty()) return;
  for (const Registro& row : askCatalogue(connection, "users of tables", query)) {
    const Name used = row["USED"].AsString();
    const auto found = all.find(used);
    if (found != all.end() && row["KIND"].AsString() == "T" && row["TABLE_NAME"].AsString() != used)
      found->second.users.insert(row["NAME"].AsString());
  }
}

/// Among the tables found empty of a row inserted, where the release looks at the row under its code itself.
constexpr std::string_view askedByTheRelease = "!";
/// The same, where the release looks for a row under the row's key just before it inserts it.
constexpr std::string_view lookedForUnderItsKey = "=";

/// A select that found nothing, as a line of the model carries it among the tables found empty: "?" and its bytes in
/// hexadecimal, which holds its blanks, commas and line breaks.
std::string foundNothingGuard(std::string_view sql) {
  constexpr std::string_view digits = "0123456789abcdef";
  std::string guard = "?";
  for (const char c : sql) {
    const auto byte = static_cast<unsigned char>(c);
    guard += digits[byte / 16];
    guard += digits[byte % 16];
  }
  return guard;
}

std::optional<std::string> selectOfGuard(std::string_view guard) {
  if (!guard.starts_with('?') || guard.size() % 2 == 0) return std::nullopt;
  std::string sql;
  for (std::size_t at = 1; at < guard.size(); at += 2) {
    const auto digit = [&](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
    if (!digit(guard[at]) || !digit(guard[at + 1])) return std::nullopt;
    sql += static_cast<char>(std::stoi(std::string(guard.substr(at, 2)), nullptr, 16));
  }
  return sql;
}

}  // namespace

void setRunning(const std::string& release) {
  runningRelease = release;
  settleServer();
}
const std::string& running() { return runningRelease; }

namespace {

/// Reads the model into what it holds; the lines of what releases send on Firebird alone only where `onFirebird`.
void readModel(const std::filesystem::path& file, bool onFirebird) {
  std::ifstream in(file);
  if (!in || !std::filesystem::is_regular_file(file)) {
    throw Exception(
        Format("the model of what the application has on the tables that its releases change is missing: it was "
               "looked for at %s, beside the program. Without it no release could tell the customer's columns, keys "
               "and triggers from its own. Nothing was changed: install dbmig again with that file, and run again",
               file.string()));
  }
  // Where each row of the lines '&' and '?' stands among its release's inserts, by the release, the table, the kind and
  // the line's text; and the rows that those lines gave, to be placed once every line is read.
  std::map<std::string, std::size_t> placeOf;
  std::map<std::string, std::vector<std::string>> writtenOutLines;
  std::map<std::string, std::vector<std::string>> insertedUnlessLines;
  const auto placed = [](const std::string& release, const Name& table, char kind, const std::string& line) {
    return Format("%s\t%s\t%s\t%s", release, table, std::string(1, kind), line);
  };
  for (std::string text; std::getline(in, text);) {
    auto fields = Split(text, '\t');
    if (fields.size() != 4 || fields[2].size() != 1) throw Exception(Format("%s is damaged: %s", file.string(), text));
    const char kind = fields[2][0];
    // What a statement sent on Firebird alone made, compared or wrote counts on Firebird alone.
    if (ofFirebirdAlone(fields[0], fields[1], fields[3])) {
      if (!onFirebird) continue;
      if (fields[3].starts_with(firebirdAlone)) fields[3].erase(0, firebirdAlone.size());
    }
    const std::pair<std::string, Name> at{fields[0], fields[1]};
    std::set<Name>* member = nullptr;
    if (kind == 'D') {
      member = &knownParts[at].columns;
    } else if (kind == 'P') {
      member = &knownParts[at].keys;
    } else if (kind == 'N') {
      const auto space = fields[3].find(' ');
      knownParts[at].renamed.insert(fields[3].substr(0, space));
      if (space != std::string::npos)
        knownParts[at].renamedTo[fields[3].substr(0, space)] = fields[3].substr(space + 1);
      continue;
    } else if (kind == 'F') {
      member = &knownParts[at].referencing;
    } else if (kind == 'E') {
      const auto space = fields[3].find(' ');
      if (space == std::string::npos) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownParts[at].filled[fields[3].substr(0, space)] = fields[3].substr(space + 1);
      continue;
    } else if (kind == 'A' || kind == 'W' || kind == 'B' || kind == 's') {
      // The application's columns, whose names hold no blank.
      const auto typed = typedNameOf(fields[3]);
      if (!typed || typed->first.find(' ') != std::string::npos)
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      if (kind == 's') {
        known[at].typed[typed->first] = typed->second;
      } else {
        Parts& lost = knownParts[at];
        (kind == 'A' ? lost.added : kind == 'W' ? lost.retyped : lost.before)[typed->first] = typed->second;
      }
      continue;
    } else if (kind == 'Q' || kind == 'G') {
      const auto parts = Split(fields[3], ' ');
      if (parts.size() != (kind == 'Q' ? 2U : 4U)) throw Exception(Format("%s is damaged: %s", file.string(), text));
      Key key{kind == 'Q' ? Key::Kind::Primary : Key::Kind::Foreign, fields[1], parts[0], Split(parts[1], ',')};
      if (kind == 'G') {
        key.refTable = parts[2];
        key.refFields = Split(parts[3], ',');
      }
      knownParts[at].keysMade.push_back(std::move(key));
      continue;
    } else if (kind == 'M') {
      const auto space = fields[3].find(' ');
      knownParts[at].notNullMade[fields[3].substr(0, space)] =
          space == std::string::npos ? std::string() : fields[3].substr(space + 1);
      continue;
    } else if (kind == 'f') {
      const auto space = fields[3].find(' ');
      if (space == std::string::npos) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownParts[at].fillsAsked[fields[3].substr(0, space)] = fields[3].substr(space + 1);
      continue;
    } else if (kind == 'q' || kind == 'g' || kind == 'm') {
      knownParts[at].madeAfterChanges.insert(std::string(1, kind) + " " + fields[3]);
      continue;
    } else if (kind == 'j' || kind == 'z') {
      const auto parts = Split(fields[3], ' ');
      if (parts.size() != 2) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownParts[at].indicesMade.push_back({parts[0], Split(parts[1], ','), kind == 'j'});
      continue;
    } else if (kind == 'n') {
      const auto parts = Split(fields[3], ' ');
      if (parts.size() != 2) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownUniques[fields[0]][fields[1]].push_back({Key::Kind::Unique, fields[1], parts[0], Split(parts[1], ',')});
      continue;
    } else if (kind == 'w') {
      const auto parts = Split(fields[3], ' ');
      if (parts.size() != 2) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownWrittenUniques[fields[0]][fields[1]].push_back(
          {Key::Kind::Unique, fields[1], parts[0], Split(parts[1], ',')});
      continue;
    } else if (kind == 'a') {
      if (fields[3].size() < 3 || fields[3][1] != ' ')
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownMade[fields[0]].push_back({fields[3][0], fields[1], fields[3].substr(2)});
      continue;
    } else if (kind == '#') {
      knownColumnsMade[fields[0]][fields[1]].insert(fields[3]);
      continue;
    } else if (kind == '&') {
      const auto space = fields[3].find(' ');
      if (space == std::string::npos) throw Exception(Format("%s is damaged: %s", file.string(), text));
      RowInserted row{fields[1], 0, Split(fields[3].substr(0, space), ','), literalsOf(fields[3].substr(space + 1)),
                      {},        {}};
      if (row.columns.size() != row.values.size()) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownWrittenOut[fields[0]].push_back(std::move(row));
      writtenOutLines[fields[0]].push_back(placed(fields[0], fields[1], kind, fields[3]));
      continue;
    } else if (kind == placeOfAnInsert) {
      // The place, then the line of the row.
      const auto space = fields[3].find(' ');
      if (space == std::string::npos || space == 0 || fields[3].size() < space + 3 || fields[3][space + 2] != ' ' ||
          !std::ranges::all_of(fields[3].substr(0, space),
                               [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      const std::size_t place = std::stoul(fields[3].substr(0, space));
      const auto [earliest, first] =
          placeOf.try_emplace(placed(fields[0], fields[1], fields[3][space + 1], fields[3].substr(space + 3)), place);
      if (!first) earliest->second = std::min(earliest->second, place);
      continue;
    } else if (kind == '!') {
      const char how = fields[3].size() > 2 && fields[3][1] == ' ' ? fields[3][0] : '\0';
      auto written = how == 'a' || how == 'o' || how == 'w' ? writtenFromReadsOf(fields[3].substr(2))
                                                            : std::vector<WrittenFromReads>{};
      if (written.empty()) throw Exception(Format("%s is damaged: %s", file.string(), text));
      for (WrittenFromReads& one : written) {
        one.askable = how == 'a';
        one.askableOverTheRowsThere = how == 'a' || how == 'o';
        knownFromReads[fields[0]].push_back(std::move(one));
      }
      continue;
    } else if (kind == 'T') {
      const auto typed = typedNameOf(fields[3]);
      if (!typed) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownCopiedInto[fields[0]][fields[1]][typed->first] = typed->second;
      continue;
    } else if (kind == asWideAsItsSource) {
      const std::size_t space = fields[3].rfind(' ');
      const std::string how = space == std::string::npos ? std::string() : fields[3].substr(space + 1);
      if (how != "f" && how != "k") throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownAsWideAsTheSource[fields[0]][fields[1]][fields[3].substr(0, space)] = how == "f";
      continue;
    } else if (kind == '?') {
      std::optional<RowInserted> row = rowInsertedUnlessFound(fields[3]);
      if (!row) throw Exception(Format("%s is damaged: %s", file.string(), text));
      auto& rows = knownInsertedUnless[fields[0]];
      const auto same = [&](const RowInserted& other) {
        return other.table == row->table && other.columns == row->columns && other.values == row->values &&
               other.foundNothing == row->foundNothing;
      };
      if (std::ranges::none_of(rows, same)) {
        rows.push_back(std::move(*row));
        insertedUnlessLines[fields[0]].push_back(placed(fields[0], fields[1], kind, fields[3]));
      }
      continue;
    } else if (kind == '%') {
      const auto column = columnAtStartOf(fields[3]);
      if (!column) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownAtStart[fields[0]][fields[1]][column->first] = column->second;
      continue;
    } else if (kind == 'b') {
      if (fields[3] != "u" && fields[3] != "d") throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownKeyless[fields[0]][fields[1]] += fields[3];
      continue;
    } else if (kind == 'S') {
      knownWritten[fields[0]][fields[1]];
      continue;
    } else if (kind == '^') {
      knownInsertedInto[fields[0]].insert(fields[1]);
      if (fields[3] == "?") knownInsertedUnheld[fields[0]].insert(fields[1]);
      continue;
    } else if (kind == 'O') {
      knownAltered[fields[0]][fields[1]].insert(fields[3]);
      continue;
    } else if (kind == '$') {
      if (fields[3] != "draw" && fields[3] != "set") throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownSequences[fields[0]][fields[1]].insert(fields[3]);
      continue;
    } else if (kind == '=') {
      knownLiteralUpdates[fields[0]][fields[1]].push_back(fields[3]);
      continue;
    } else if (kind == '}') {
      knownDuplicatesTolerated[fields[0]].insert(fields[3]);
      continue;
    } else if (kind == '/') {
      knownForeignKeyRefusalsTolerated[fields[0]].insert(fields[3]);
      continue;
    } else if (kind == '{') {
      knownCopiedAfterChanges[fields[0]].insert(fields[3]);
      continue;
    } else if (kind == ':') {
      if (fields[3].size() < 3 || (fields[3][0] != 'n' && fields[3][0] != 'i') || fields[3][1] != ' ')
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownUpdatesAtTheirStep[fields[0]][fields[1]].push_back({fields[3].substr(2), fields[3][0] == 'n'});
      continue;
    } else if (kind == placeOfAnUpdate) {
      const auto space = fields[3].find(' ');
      if (space == std::string::npos || space == 0 || !std::ranges::all_of(fields[3].substr(0, space), [](char c) {
            return std::isdigit(static_cast<unsigned char>(c)) != 0;
          }))
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      const std::size_t place = std::stoul(fields[3].substr(0, space));
      const auto [earliest, first] =
          knownUpdatePlaces[fields[0]][fields[1]].try_emplace(fields[3].substr(space + 1), place);
      if (!first) earliest->second = std::min(earliest->second, place);
      continue;
    } else if (kind == '@') {
      knownEditorUpdates[fields[0]][fields[1]].push_back(fields[3]);
      continue;
    } else if (kind == 'y') {
      // The column and its type, "D" for a day, "T" for a moment, then how a statement uses it: "!" where it works
      // days out of it, "/" where it only casts it, nothing otherwise.
      const auto space = fields[3].find(' ');
      if (space == std::string::npos || space + 2 > fields[3].size())
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      const std::string how = fields[3].substr(space + 2);
      if (!how.empty() && how != "!" && how != "/") throw Exception(Format("%s is damaged: %s", file.string(), text));
      const Name column = fields[3].substr(0, space);
      const auto [named, first] = knownDaysNamed[fields[0]][fields[1]].try_emplace(
          column, DayNamed{fields[3][space + 1] == 'D' ? Date : Timestamp, {false, true}});
      DayUse& use = named->second.use;
      use.reckoned = use.reckoned || how == "!";
      use.onlyCast = use.onlyCast && how == "/";
      continue;
    } else if (kind == '~') {
      const auto space = fields[3].find(' ');
      if (space == std::string::npos) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownCompared[fields[0]][fields[1]].try_emplace(fields[3].substr(0, space), fields[3].substr(space + 1));
      continue;
    } else if (kind == '"') {
      const auto space = fields[3].find(' ');
      const auto second = space == std::string::npos ? space : fields[3].find(' ', space + 1);
      if (second == std::string::npos) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownCharacters[fields[0]][fields[1]][fields[3].substr(0, space)].push_back(
          {fields[3].substr(space + 1, second - space - 1), fields[3].substr(second + 1)});
      continue;
    } else if (kind == '|') {
      // The count, the column, then the words, the condition and each look before it, as selects are carried.
      const auto parts = Split(fields[3], ' ');
      std::vector<std::optional<std::string>> texts;
      for (std::size_t part = 2; part < parts.size(); ++part) texts.push_back(selectOfGuard(parts[part]));
      if (parts.size() < 4 || std::ranges::any_of(texts, [](const auto& one) { return !one; }) || parts[0].empty() ||
          !std::ranges::all_of(parts[0], [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      CodesChecked check{fields[1], parts[1], std::stoll(parts[0]), *texts[0], *texts[1], {}};
      for (std::size_t part = 2; part < texts.size(); ++part) check.foundNothing.push_back(*texts[part]);
      knownCodesChecked[fields[0]].push_back(std::move(check));
      continue;
    } else if (kind == 'u') {
      // Which code this is of those that the release takes one after another, the column, the condition and each look
      // before the first: the count is that of the last.
      const auto parts = Split(fields[3], ' ');
      std::vector<std::optional<std::string>> texts;
      for (std::size_t part = 2; part < parts.size(); ++part) texts.push_back(selectOfGuard(parts[part]));
      if (texts.empty() || std::ranges::any_of(texts, [](const auto& one) { return !one; }) || parts[0].empty() ||
          !std::ranges::all_of(parts[0], [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      auto& checks = knownCodesChecked[fields[0]];
      const auto taken = std::ranges::find_if(checks, [&](const CodesChecked& check) {
        return check.freeCodes && check.table == fields[1] && check.field == parts[1] && check.condition == *texts[0];
      });
      CodesChecked& check =
          taken != checks.end()
              ? *taken
              : checks.emplace_back(CodesChecked{.table = fields[1], .field = parts[1], .condition = *texts[0]});
      check.freeCodes = true;
      check.count = std::max<std::int64_t>(check.count, std::stoll(parts[0]));
      check.foundNothing.clear();
      for (std::size_t part = 1; part < texts.size(); ++part) check.foundNothing.push_back(*texts[part]);
      continue;
    } else if (kind == '+') {
      std::optional<RowInserted> row = insertedRowOf(fields[1], fields[3]);
      if (!row) throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownInserted[fields[0]].push_back(std::move(*row));
      continue;
    } else if (kind == '>') {
      // The columns, then the key's values of a row of the release's lines '+' before.
      const auto space = fields[3].find(' ');
      auto& rows = knownInserted[fields[0]];
      const auto row =
          space == std::string::npos ? rows.end() : std::ranges::find_if(rows, [&](const RowInserted& one) {
            const Names key(one.columns.begin(), one.columns.begin() + static_cast<std::ptrdiff_t>(one.keyColumns));
            return one.table == fields[1] && keyText(key, one.columns, one.values) == fields[3].substr(space + 1);
          });
      if (row == rows.end()) throw Exception(Format("%s is damaged: %s", file.string(), text));
      for (const Name& column : Split(fields[3].substr(0, space), ',')) row->changedByTheRelease.insert(column);
      continue;
    } else if (kind == 'd') {
      if (fields[3] != "*" && fields[3] != "w" && fields[3] != "a" && fields[3] != "u" && fields[3] != "t")
        throw Exception(Format("%s is damaged: %s", file.string(), text));
      knownChanged[fields[0]][fields[1]] += fields[3];
      continue;
    } else if (kind == 'c') {
      knownConditions[at].push_back(fields[3]);
      continue;
    } else if (kind == 'p') {
      knownUpdateConditions[at].push_back(fields[3]);
      continue;
    } else if (kind == 'e') {
      member = &knownUpdated[at];
    } else if (kind == '<') {
      member = &knownUpdatedBeforeRetype[at];
    } else if (kind == 'J') {
      member = &knownWritten[fields[0]][fields[1]].triggers;
    } else if (kind == 'Z') {
      member = &knownWritten[fields[0]][fields[1]].referring;
    } else if (kind == 'X') {
      knownViews[at];
      continue;
    } else if (kind == 'x') {
      member = &knownViews[at];
    } else if (kind == 'Y') {
      knownPostgreSQLViews[at];
      continue;
    } else if (kind == 'y') {
      member = &knownPostgreSQLViews[at];
    } else if (kind >= 'a' && kind <= 'z') {
      member = memberOf(knownParts[at].has, kind);
    } else {
      member = memberOf(known[at], kind);
    }
    if (member == nullptr) throw Exception(Format("%s is damaged: %s", file.string(), text));
    member->insert(fields[3]);
  }
  for (auto* rows : {&knownWrittenOut, &knownInsertedUnless}) {
    const auto& lines = rows == &knownWrittenOut ? writtenOutLines : insertedUnlessLines;
    for (auto& [release, inserted] : *rows) {
      const std::vector<std::string>& of = lines.at(release);
      for (std::size_t i = 0; i < inserted.size() && i < of.size(); ++i) {
        if (const auto place = placeOf.find(of[i]); place != placeOf.end()) inserted[i].place = place->second;
      }
    }
  }
  modelLoaded = true;
}

/// Once the server of the upgrade is known: the model is read again with what releases send on Firebird alone where
/// it is Firebird, and without it on another server. Without a connection nothing is settled yet. A model read once and
/// then asked over a link to the other server (a test does) is read again.
void settleServer() {
  if (!modelLoaded) return;
  bool firebird = false;
  try {
    firebird = nDMConexao.Conexao().TipoCon() == TTipoCon::Firebird;
  } catch (const std::exception&) {
    return;
  }
  if (settledOnFirebird.value_or(false) == firebird) {
    settledOnFirebird = firebird;
    return;
  }
  const std::filesystem::path file = modelFile;
  unload();
  readModel(file, firebird);
  modelFile = file;
  settledOnFirebird = firebird;
}

}  // namespace

void load(const std::filesystem::path& file) {
  unload();
  readModel(file, false);
  modelFile = file;
}

bool loaded() { return modelLoaded; }

void unload() {
  modelLoaded = false;
  settledOnFirebird.reset();
  known.clear();
  knownParts.clear();
  knownViews.clear();
  knownPostgreSQLViews.clear();
  knownWritten.clear();
  knownChanged.clear();
  knownConditions.clear();
  knownUpdateConditions.clear();
  knownUpdated.clear();
  knownUpdatedBeforeRetype.clear();
  knownMade.clear();
  knownColumnsMade.clear();
  knownUniques.clear();
  knownWrittenUniques.clear();
  knownKeyless.clear();
  knownInsertedInto.clear();
  knownInsertedUnheld.clear();
  knownAltered.clear();
  knownSequences.clear();
  knownLiteralUpdates.clear();
  knownDuplicatesTolerated.clear();
  knownForeignKeyRefusalsTolerated.clear();
  knownCopiedAfterChanges.clear();
  knownUpdatesAtTheirStep.clear();
  knownUpdatePlaces.clear();
  knownEditorUpdates.clear();
  knownCompared.clear();
  knownCharacters.clear();
  knownDaysNamed.clear();
  knownCodesChecked.clear();
  knownInserted.clear();
  knownAtStart.clear();
  knownWrittenOut.clear();
  knownFromReads.clear();
  knownCopiedInto.clear();
  knownAsWideAsTheSource.clear();
  knownInsertedUnless.clear();
}

std::optional<RowInserted> insertedRowOf(const Name& table, const std::string& line) {
  // The count of the key's columns, the columns, the tables found empty before and the values.
  std::vector<std::string> parts;
  std::size_t from = 0;
  for (int part = 0; part < 3 && from != std::string::npos; ++part) {
    const auto space = line.find(' ', from);
    parts.push_back(line.substr(from, space == std::string::npos ? space : space - from));
    from = space == std::string::npos ? space : space + 1;
  }
  if (from == std::string::npos || parts[0].empty() || parts[0].find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  parts.push_back(line.substr(from));
  RowInserted row{table, std::stoul(parts[0]), Split(parts[1], ','), literalsOf(parts[3]), {}, {}};
  for (const std::string& guard : parts[2] == "-" ? Names{} : Split(parts[2], ',')) {
    if (guard == askedByTheRelease) {
      row.askedByTheRelease = true;
    } else if (guard == lookedForUnderItsKey) {
      row.lookedForUnderItsKey = true;
    } else if (!guard.starts_with('?')) {
      row.emptyBefore.push_back(guard);
    } else if (auto select = selectOfGuard(guard)) {
      row.foundNothing.push_back(std::move(*select));
    } else {
      return std::nullopt;
    }
  }
  if (row.keyColumns == 0 || row.keyColumns > row.columns.size() || row.values.size() != row.columns.size() ||
      std::ranges::find(row.values, std::string()) != row.values.end())
    return std::nullopt;
  return row;
}

std::vector<RowInserted> rowsInsertedByRunning() {
  settleServer();
  const auto found = knownInserted.find(runningRelease);
  return found == knownInserted.end() ? std::vector<RowInserted>{} : found->second;
}

std::vector<CodesChecked> codesCheckedByRunning(TnSQLConnection& connection) {
  settleServer();
  const auto found = knownCodesChecked.find(runningRelease);
  std::vector<CodesChecked> checks;
  if (found == knownCodesChecked.end()) return checks;
  for (const CodesChecked& check : found->second) {
    if (std::ranges::all_of(check.foundNothing,
                            [&](const std::string& select) { return asked(connection, select).IsEmpty(); }))
      checks.push_back(check);
  }
  return checks;
}

namespace {

/// Of a row that the release inserts after it read its whole table to look at the rows by their code: a select that
/// finds a row wherever the release inserts none of its rows under the code, and the guards of the read, none of
/// which by itself keeps it from inserting one (a row under the code in another group, another currency of the real).
struct LeftOutByCode {
  std::string select;
  std::set<std::string> guards;
};
std::optional<LeftOutByCode> leftOutByCode(const RowInserted& row);
/// Of a row that the release writes out where it read its table so, as `guarded` shows: the select of `leftOutByCode`,
/// as if the model held the row with the read's guards.
std::optional<std::string> leftOutByCodeAsRead(const RowInserted& written, const std::vector<RowInserted>& guarded);

}  // namespace

bool InsertedHere::finds(const std::string& select) {
  const auto [found, first] = found_.try_emplace(select, false);
  if (!first) return found->second;
  try {
    found->second = !asked(connection_, select).IsEmpty();
  } catch (const std::exception&) {
    // One that this server does not take says nothing of the rows.
  }
  return found->second;
}

std::string InsertedHere::anyRowOf(const Name& table) const {
  const Dialect& dialect = connection_.Dialect();
  return dialect.limitRows(Format("select 1 as ONE from %s", dialect.reachable(connection_, table)), "1");
}

std::string InsertedHere::underItsKey(const RowInserted& row) const {
  const Dialect& dialect = connection_.Dialect();
  std::vector<std::string> key;
  for (std::size_t i = 0; i < row.keyColumns && i < row.columns.size(); ++i)
    key.push_back(Format("%s = %s", dialect.reachable(connection_, row.table, row.columns[i]), row.values[i]));
  return dialect.limitRows(
      Format("select 1 as ONE from %s where %s", dialect.reachable(connection_, row.table), Join(key, " and ")), "1");
}

bool InsertedHere::leftOutByItsCode(const RowInserted& written, const std::vector<RowInserted>& guarded) {
  const auto select = leftOutByCodeAsRead(written, guarded);
  return select && finds(*select);
}

void InsertedHere::askAtOnce(const Name& table) {
  std::vector<std::string> selects;
  std::set<std::string> added;
  const auto add = [&](const std::string& select) {
    if (!found_.contains(select) && added.insert(select).second) selects.push_back(select);
  };
  // The rows inserted unless a select finds one are asked of the same table, often hundreds of them.
  for (const auto& rows : {rowsInsertedByRunning(), rowsInsertedUnlessFoundByRunning()}) {
    for (const RowInserted& row : rows) {
      if (UpperCase(row.table) != table || row.columns.size() != row.values.size()) continue;
      for (const Name& empty : row.emptyBefore) {
        if (catalog_.exists(ObjectKind::Table, empty)) add(anyRowOf(empty));
      }
      for (const std::string& select : row.foundNothing) add(select);
      if (const auto byCode = leftOutByCode(row)) add(byCode->select);
      if (row.lookedForUnderItsKey) add(underItsKey(row));
    }
  }
  found_.merge(foundAtOnce(connection_, selects));
}

bool InsertedHere::inserted(const RowInserted& row, Look look) {
  if (askedAtOnce_.insert(UpperCase(row.table)).second) askAtOnce(UpperCase(row.table));
  const auto underAPartOfTheKey = [&](const std::string& select) {
    std::size_t compared = 0;
    for (std::size_t i = 0; i < row.keyColumns && i < row.columns.size(); ++i) {
      if (comparesWith(select, row.columns[i], Trim(row.values[i]))) ++compared;
    }
    return compared > 0 && compared < row.keyColumns;
  };
  const auto byCode = look == Look::AtAll ? leftOutByCode(row) : std::nullopt;
  if (byCode && finds(byCode->select)) return false;
  // Its own look under the key finds the row there, where the release does not make the table anew.
  if (look == Look::AtAll && row.lookedForUnderItsKey && !droppedByRunning().contains(UpperCase(row.table)) &&
      finds(underItsKey(row)))
    return false;
  const auto counted = [&](const std::string& select) {
    if (byCode) return !byCode->guards.contains(select);
    return look != Look::UnderSomeKey || !underAPartOfTheKey(select);
  };
  return std::ranges::none_of(
             row.emptyBefore,
             [&](const Name& table) { return catalog_.exists(ObjectKind::Table, table) && finds(anyRowOf(table)); }) &&
         std::ranges::none_of(row.foundNothing,
                              [&](const std::string& select) { return counted(select) && finds(select); });
}

std::map<Name, std::vector<Key>> uniquesMadeByRunning() {
  settleServer();
  const auto found = knownUniques.find(runningRelease);
  return found == knownUniques.end() ? std::map<Name, std::vector<Key>>{} : found->second;
}

std::optional<std::vector<Key>> uniquesOfWrittenByRunning(const Name& table) {
  settleServer();
  const auto written = knownWritten.find(runningRelease);
  if (written == knownWritten.end() || !written->second.contains(table)) return std::nullopt;
  const auto release = knownWrittenUniques.find(runningRelease);
  if (release == knownWrittenUniques.end()) return std::vector<Key>{};
  const auto found = release->second.find(table);
  return found == release->second.end() ? std::vector<Key>{} : found->second;
}

std::vector<NameMade> namesMadeByRunning() {
  settleServer();
  const auto found = knownMade.find(runningRelease);
  return found == knownMade.end() ? std::vector<NameMade>{} : found->second;
}

std::map<Name, std::map<Name, std::string>> comparedByRunning() {
  settleServer();
  const auto found = knownCompared.find(runningRelease);
  return found == knownCompared.end() ? std::map<Name, std::map<Name, std::string>>{} : found->second;
}

std::map<Name, std::map<Name, std::vector<CharacterWritten>>> charactersWrittenByRunning() {
  settleServer();
  const auto found = knownCharacters.find(runningRelease);
  return found == knownCharacters.end() ? std::map<Name, std::map<Name, std::vector<CharacterWritten>>>{}
                                        : found->second;
}

namespace {

/// The days and moments that the running release names on this server: a column named by a statement sent on
/// PostgreSQL alone is one that it compares.
std::map<Name, std::map<Name, DayNamed>> daysOfRunning() {
  settleServer();
  const auto found = knownDaysNamed.find(runningRelease);
  std::map<Name, std::map<Name, DayNamed>> named =
      found == knownDaysNamed.end() ? std::map<Name, std::map<Name, DayNamed>>{} : found->second;
  if (settledOnFirebird.value_or(true)) return named;
  for (const NamedOnPostgreSQLAlone& each : namedOnPostgreSQLAlone()) {
    if (each.release != runningRelease) continue;
    std::map<Name, DayNamed>& columns = named[Name(each.table)];
    for (const auto& [days, type] : {std::pair(&each.days, Date), std::pair(&each.moments, Timestamp)}) {
      for (std::string_view day : *days) {
        columns.try_emplace(Name(day), DayNamed{type, {}}).first->second.use.onlyCast = false;
      }
    }
  }
  return named;
}

}  // namespace

std::map<Name, std::map<Name, TipoCampo>> daysNamedByRunning() {
  std::map<Name, std::map<Name, TipoCampo>> types;
  for (const auto& [table, days] : daysOfRunning()) {
    for (const auto& [column, named] : days) types[table].emplace(column, named.type);
  }
  return types;
}

std::map<Name, std::map<Name, DayUse>> dayUsesByRunning() {
  std::map<Name, std::map<Name, DayUse>> uses;
  for (const auto& [table, days] : daysOfRunning()) {
    for (const auto& [column, named] : days) uses[table].emplace(column, named.use);
  }
  return uses;
}

std::map<std::string, std::map<Name, std::set<Name>>> columnsAddedByEachRelease() {
  settleServer();
  std::map<std::string, std::map<Name, std::set<Name>>> added;
  for (const auto& [at, parts] : knownParts) {
    for (const auto& [column, type] : parts.added) added[at.first][at.second].insert(column);
  }
  return added;
}

const std::map<std::string, std::map<Name, std::set<Name>>>& columnsMadeByEachRelease() {
  settleServer();
  return knownColumnsMade;
}

std::map<Name, std::string> keylessMadeAndChangedByRunning() {
  settleServer();
  const auto found = knownKeyless.find(runningRelease);
  return found == knownKeyless.end() ? std::map<Name, std::string>{} : found->second;
}

std::map<Name, std::vector<std::string>> literalUpdatesOfRunning() {
  settleServer();
  const auto found = knownLiteralUpdates.find(runningRelease);
  return found == knownLiteralUpdates.end() ? std::map<Name, std::vector<std::string>>{} : found->second;
}

namespace {

/// Whether the model holds `statement` among the running release's in `byRelease`.
bool keptForRunning(const std::map<std::string, std::set<std::string>>& byRelease, const std::string& statement) {
  settleServer();
  const auto found = byRelease.find(runningRelease);
  return found != byRelease.end() && found->second.contains(statement);
}

}  // namespace

bool duplicatesToleratedByRunning(std::string_view sql) {
  return keptForRunning(knownDuplicatesTolerated, onOneLine(sql));
}

bool foreignKeyRefusalsToleratedByRunning(std::string_view sql) {
  return keptForRunning(knownForeignKeyRefusalsTolerated, onOneLine(sql));
}

bool copiedAfterChangingItsTableByRunning(const std::string& statement) {
  return keptForRunning(knownCopiedAfterChanges, statement);
}

std::map<Name, std::vector<UpdateAtItsStep>> updatesAtTheirStepOfRunning() {
  settleServer();
  const auto found = knownUpdatesAtTheirStep.find(runningRelease);
  return found == knownUpdatesAtTheirStep.end() ? std::map<Name, std::vector<UpdateAtItsStep>>{} : found->second;
}

std::optional<std::size_t> placeOfAnUpdateByRunning(const Name& table, std::string_view statement) {
  settleServer();
  const auto release = knownUpdatePlaces.find(runningRelease);
  if (release == knownUpdatePlaces.end()) return std::nullopt;
  const auto updates = release->second.find(table);
  if (updates == release->second.end()) return std::nullopt;
  const auto found = updates->second.find(onOneLine(statement));
  return found == updates->second.end() ? std::nullopt : std::optional<std::size_t>(found->second);
}

std::set<Name> insertedIntoByRunning() {
  settleServer();
  const auto found = knownInsertedInto.find(runningRelease);
  return found == knownInsertedInto.end() ? std::set<Name>{} : found->second;
}

std::set<Name> insertedIntoUnheldByRunning() {
  settleServer();
  const auto found = knownInsertedUnheld.find(runningRelease);
  return found == knownInsertedUnheld.end() ? std::set<Name>{} : found->second;
}

std::map<Name, std::set<Name>> alteredByRunning() {
  settleServer();
  const auto found = knownAltered.find(runningRelease);
  return found == knownAltered.end() ? std::map<Name, std::set<Name>>{} : found->second;
}

std::map<Name, std::set<std::string>> sequencesUsedByRunning() {
  settleServer();
  const auto found = knownSequences.find(runningRelease);
  return found == knownSequences.end() ? std::map<Name, std::set<std::string>>{} : found->second;
}

std::map<Name, std::string> rowsChangedByRunning() {
  settleServer();
  const auto found = knownChanged.find(runningRelease);
  return found == knownChanged.end() ? std::map<Name, std::string>{} : found->second;
}

std::vector<std::string> deleteConditionsOfRunning(const Name& table) {
  settleServer();
  const auto found = knownConditions.find({runningRelease, table});
  return found == knownConditions.end() ? std::vector<std::string>{} : found->second;
}

Expected theApplicationsOn(const Name& table) {
  settleServer();
  Expected has;
  for (const auto& [release, tables] : knownWritten) {
    if (const auto found = tables.find(table); found != tables.end()) {
      has.triggers.insert(found->second.triggers.begin(), found->second.triggers.end());
      has.referring.insert(found->second.referring.begin(), found->second.referring.end());
    }
  }
  return has;
}

bool repeatsAKeyOfTheApplications(const Name& table, const Key& key, const std::vector<Key>& keys) {
  const auto same = [&](const Key& other) {
    if (other.kind != Key::Kind::Foreign || SameText(other.name, key.name) || !SameText(other.refTable, key.refTable) ||
        other.fields.size() != key.fields.size() || other.refFields.size() != key.refFields.size())
      return false;
    // Column by column, in whatever order each key lists them.
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      const auto at =
          std::ranges::find_if(other.fields, [&](const Name& field) { return SameText(field, key.fields[i]); });
      if (at == other.fields.end() || i >= key.refFields.size() ||
          !SameText(other.refFields[static_cast<std::size_t>(at - other.fields.begin())], key.refFields[i]))
        return false;
    }
    return true;
  };
  const Expected referred = theApplicationsOn(key.refTable);
  if (std::ranges::any_of(
          keys, [&](const Key& other) { return referred.referring.contains(UpperCase(other.name)) && same(other); }))
    return true;
  // A key that the running release makes is among `keysMade` only where it is made before any statement of the
  // release's names the table, or changes the rows that it refers to (one made after is among `madeAfterChanges`):
  // until then the customer's stands alone over no row of the release's, and from then on the two refuse the same.
  const std::map<Name, Parts> parts = partsDroppedByRunning();
  const auto made = parts.find(UpperCase(table));
  return made != parts.end() && std::ranges::any_of(made->second.keysMade, same);
}

bool askingFirst() { return rowsAskedFirst > 0; }

std::vector<std::string> updateConditionsOfRunning(const Name& table) {
  settleServer();
  const auto found = knownUpdateConditions.find({runningRelease, table});
  return found == knownUpdateConditions.end() ? std::vector<std::string>{} : found->second;
}

std::set<Name> updatedByRunning(const Name& table) {
  settleServer();
  const auto found = knownUpdated.find({runningRelease, table});
  return found == knownUpdated.end() ? std::set<Name>{} : found->second;
}

std::set<Name> updatedBeforeRetypeByRunning(const Name& table) {
  settleServer();
  const auto found = knownUpdatedBeforeRetype.find({runningRelease, table});
  return found == knownUpdatedBeforeRetype.end() ? std::set<Name>{} : found->second;
}

std::map<Name, Expected> writtenByRunning() {
  settleServer();
  const auto found = knownWritten.find(runningRelease);
  return found == knownWritten.end() ? std::map<Name, Expected>{} : found->second;
}

std::optional<Expected> expected(const Name& table) {
  settleServer();
  const auto found = known.find({runningRelease, table});
  if (found == known.end()) return std::nullopt;
  return found->second;
}

std::map<Name, Parts> partsDroppedByRunning() {
  settleServer();
  std::map<Name, Parts> parts;
  for (const auto& [at, lost] : knownParts) {
    if (at.first == runningRelease) parts.emplace(at.second, lost);
  }
  return parts;
}

std::optional<TipoCampo> typeBeforeRetype(const Name& table, const Name& column) {
  settleServer();
  const auto found = knownParts.find({runningRelease, table});
  if (found == knownParts.end()) return std::nullopt;
  const auto type = found->second.before.find(column);
  if (type == found->second.before.end()) return std::nullopt;
  return type->second;
}

std::map<Name, std::set<Name>> viewsDroppedByRunning(bool onPostgreSQL) {
  settleServer();
  std::map<Name, std::set<Name>> views;
  for (const auto& [at, readers] : knownViews) {
    if (at.first == runningRelease) views.emplace(at.second, readers);
  }
  if (!onPostgreSQL) return views;
  for (const auto& [at, readers] : knownPostgreSQLViews) {
    if (at.first == runningRelease) views[at.second].insert(readers.begin(), readers.end());
  }
  return views;
}

TriggerDrop customersTriggerDrop(TnSQLConnection& connection, const Name& table, const Name& trigger) {
  // The trigger's own drop comes first; what a dialect adds to it is the function that the application names after
  // its triggers, which a customer's need not have.
  TriggerDrop told{{connection.Dialect().dropTrigger(table, trigger).front()}, {}};
  if (connection.TipoCon() != TTipoCon::PostgreSQL) return told;
  // A name without quotes is held in small letters. A function of the server's own stays anyway, and is not told.
  const std::string held = trigger.starts_with('"') ? shownName(trigger) : LowerCase(trigger);
  const auto rows = connection.Query(
      Format("select t.tgfoid::regprocedure::text as F from pg_trigger t join pg_proc p on p.oid = t.tgfoid where "
             "t.tgrelid = to_regclass(%s) and t.tgname = %s and p.pronamespace <> 'pg_catalog'::regnamespace",
             ::ValorParaSQL(Variant(table)), ::ValorParaSQL(Variant(held))));
  if (!rows.IsEmpty()) {
    told.note = Format(" (its function %s stays, to make the trigger again after the upgrade)", rows.First()["F"]);
  }
  return told;
}

namespace {

// A view's own readers come before it, so that the drops work in the order given; each reader once.
void collectReaders(TnSQLConnection& connection, const Name& view, std::vector<Reader>& readers, std::set<Name>& seen) {
  const Dialect& dialect = connection.Dialect();
  if (const std::string users = dialect.usersQuery(view, {}); !users.empty()) {
    for (const Registro& user : askCatalogue(connection, "users of a view", users)) {
      const std::string kind = user["KIND"].AsString();
      const Name name = user["NAME"].AsString();
      const Name owner = user["TABLE_NAME"].AsString();
      if ((kind != "V" && kind != "T") || !seen.insert(name).second) continue;
      if (kind == "V") {
        collectReaders(connection, name, readers, seen);
        // The view's own triggers go with it.
        for (const Registro& trigger : askCatalogue(connection, "triggers of a view", dialect.triggersQuery(name))) {
          const Name triggerName = trigger["NAME"].AsString();
          if (!seen.insert(triggerName).second) continue;
          const std::string writtenView = dialect.reachable(connection, name);
          const std::string written = dialect.reachableObject(connection, name, triggerName);
          readers.push_back({triggerName,
                             Format("the trigger %s of the view %s", shownName(written), shownName(writtenView)),
                             Join(dialect.dropTrigger(writtenView, written), "; ")});
        }
        const std::string written = dialect.reachable(connection, name);
        readers.push_back({name, Format("the view %s, which reads it", shownName(written)),
                           dialect.dropCustomersView(connection, written)});
      } else {
        const std::string writtenOwner = dialect.reachable(connection, owner);
        const std::string written = dialect.reachableObject(connection, owner, name);
        const TriggerDrop drop = customersTriggerDrop(connection, writtenOwner, written);
        readers.push_back({name,
                           Format("the trigger %s of the table %s, whose code uses it%s", shownName(written),
                                  shownName(writtenOwner), drop.note),
                           Join(drop.drop, "; ")});
      }
    }
  }
  if (const std::string routines = dialect.routinesQuery(view, {});
      !routines.empty() && mayHold(connection, dialect.routinesProbe())) {
    for (const Registro& routine : askCatalogue(connection, "routines using a view", routines)) {
      if (!seen.insert(routine["NAME"].AsString()).second) continue;
      readers.push_back(
          {routine["NAME"].AsString(),
           Format("the %s %s, whose code uses it", routine["KIND"].AsString(), routine["SHOWN"].AsString()),
           routine["DROP_STATEMENT"].AsString()});
    }
  }
}

}  // namespace

std::vector<Reader> readersOf(TnSQLConnection& connection, const Name& view) {
  std::vector<Reader> readers;
  std::set<Name> seen{view};
  collectReaders(connection, view, readers, seen);
  return readers;
}

void onViewDropped(std::function<void(const Name&, const std::set<Name>&, bool)> record) {
  viewRecorder = std::move(record);
}

void recordViewDropped(TnSQLConnection& connection, const Name& view, bool postgresqlAlone) {
  if (!viewRecorder) return;
  std::set<Name> readers;
  connection.AskUnannounced([&] {
    if (Catalog(connection).exists(ObjectKind::View, view)) {
      for (const Reader& reader : readersOf(connection, view)) readers.insert(reader.name);
    }
  });
  viewRecorder(view, readers, postgresqlAlone);
}

std::map<Name, Expected> droppedByRunning() {
  settleServer();
  std::map<Name, Expected> dropped;
  for (const auto& [at, has] : known) {
    if (at.first == runningRelease) dropped.emplace(at.second, has);
  }
  return dropped;
}

Expected presentOn(TnSQLConnection& connection, const Name& table) {
  const Catalog catalog(connection);
  const Dialect& dialect = connection.Dialect();
  Expected has;
  for (const Column& column : catalog.columns(table)) {
    has.columns.insert(column.name);
    has.typed[column.name] = column.type;
    if (column.notNull) has.notNull.insert(column.name);
  }
  for (const Trigger& trigger : catalog.triggers(table)) has.triggers.insert(trigger.name);
  for (const Index& index : catalog.indices(table)) has.indices.insert(index.name);
  for (const Key& key : catalog.keys(table)) has.keys.insert(key.name);
  for (const Key& key : catalog.referringKeys(table)) {
    if (key.table != table) has.referring.insert(key.name);
  }
  // The defaults, the views and checks, and the triggers elsewhere whose code uses the table, in one question: each
  // row by its ROW_KIND, D, V, H or U, with the USED table of a trigger.
  Names parts;
  if (const std::string defaults = dialect.columnDefaultsQuery(table); !defaults.empty())
    parts.push_back(Format("select 'D' as ROW_KIND, NAME, TABLE_NAME, TABLE_NAME as USED from (%s) d", defaults));
  if (const std::string views = dialect.viewsAndChecksQuery(table); !views.empty())
    parts.push_back(Format("select KIND, NAME, TABLE_NAME, TABLE_NAME from (%s) v", views));
  if (const std::string users = dialect.usersQuery(table, {}); !users.empty())
    parts.push_back(Format("select 'U', NAME, TABLE_NAME, USED from (%s) u where KIND = 'T'", users));
  if (parts.empty()) return has;
  for (const Registro& row :
       askCatalogue(connection, "defaults, views, checks and users of a table", Join(parts, " union all "))) {
    const std::string kind = row["ROW_KIND"].AsString();
    const Name name = row["NAME"].AsString();
    if (kind == "D") {
      has.defaults.insert(name);
    } else if (kind == "V") {
      has.views.insert(name);
    } else if (kind == "H") {
      has.checks.insert(name);
    } else if (row["USED"].AsString() == table && row["TABLE_NAME"].AsString() != table) {
      has.users.insert(name);
    }
  }
  return has;
}

namespace {

/// What stands on every table; with `namesAlone`, only what takes a name there, those `wanted`: its triggers, indices,
/// keys and checks.
std::map<Name, Expected> walked(TnSQLConnection& connection, bool namesAlone, const NamesWanted& wanted = {}) {
  const Catalog catalog(connection);
  catalog.readEveryTable(
      {.columns = !namesAlone, .keys = wanted.keys, .indices = wanted.indices, .triggers = wanted.triggers});
  std::map<Name, Expected> all;
  for (const Name& table : catalog.all(ObjectKind::Table)) {
    Expected& has = all[table];
    for (const Column& column : namesAlone ? std::vector<Column>{} : catalog.columns(table)) {
      has.columns.insert(column.name);
      has.typed[column.name] = column.type;
      if (column.notNull) has.notNull.insert(column.name);
    }
    for (const Trigger& trigger : wanted.triggers ? catalog.triggers(table) : std::vector<Trigger>{})
      has.triggers.insert(trigger.name);
    for (const Index& index : wanted.indices ? catalog.indices(table) : std::vector<Index>{})
      has.indices.insert(index.name);
    for (const Key& key : wanted.keys ? catalog.keys(table) : std::vector<Key>{}) has.keys.insert(key.name);
  }
  for (const Name& table : wanted.keys ? catalog.all(ObjectKind::Table) : Names{}) {
    for (const Key& key : catalog.keys(table)) {
      if (key.kind == Key::Kind::Foreign && key.refTable != table && all.contains(key.refTable))
        all[key.refTable].referring.insert(key.name);
    }
  }
  if (const std::string defaults = connection.Dialect().columnDefaultsQuery({}); !namesAlone && !defaults.empty()) {
    for (const Registro& row : askCatalogue(connection, "defaults of every table", defaults)) {
      if (const auto found = all.find(row["TABLE_NAME"].AsString()); found != all.end())
        found->second.defaults.insert(row["NAME"].AsString());
    }
  }
  std::string query = namesAlone && !wanted.checks ? std::string() : connection.Dialect().viewsAndChecksQuery({});
  // The views are named by themselves, and what reads a table is the costlier half of the question.
  if (namesAlone && !query.empty()) {
    const std::string checks = connection.Dialect().checksOfEveryTableQuery();
    query = !checks.empty() ? checks : Format("select TABLE_NAME, KIND, NAME from (%s) q where KIND = 'H'", query);
  }
  // The names of the checks are asked before each release that makes a name where one may be, and kept until another
  // session may have changed them, or a statement names a table that has one or one of them (as it drops, renames or
  // moves it, or drops a column under it), or may make one: a check is made by its word, or taken over from another
  // table as one is made in parts, from a parent or like another, including its constraints.
  const auto rowsOf = [&] {
    if (!namesAlone) return askCatalogue(connection, "views and checks of every table", query);
    return askedOfTheCatalogue(connection, query, "CHECK INCLUDING INHERIT INHERITS PARTITION", {"TABLE_NAME", "NAME"});
  };
  if (!query.empty()) {
    for (const Registro& row : rowsOf()) {
      const auto found = all.find(row["TABLE_NAME"].AsString());
      if (found == all.end()) continue;
      (row["KIND"].AsString() == "V" ? found->second.views : found->second.checks).insert(row["NAME"].AsString());
    }
  }
  if (!namesAlone) addUsers(connection, {}, all);
  return all;
}

}  // namespace

std::map<Name, Expected> presentOn(TnSQLConnection& connection) { return walked(connection, false); }

std::map<Name, Expected> namesOn(TnSQLConnection& connection, const NamesWanted& wanted) {
  return walked(connection, true, wanted);
}

void onDrop(std::function<void(const std::string&, const Name&, const Expected&)> record) {
  recorder = std::move(record);
}

bool recording() { return static_cast<bool>(recorder); }

void recordDrop(const Name& table, const Expected& has) {
  if (recorder) recorder(runningRelease, table, has);
}

void onPartDropped(std::function<void(const Name& table, const Expected& has)> record) {
  partRecorder = std::move(record);
}

TnClientDataSet asked(TnSQLConnection& connection, std::string_view sql) {
  TnClientDataSet rows;
  connection.AskUnannounced([&] { rows = connection.Query(sql); });
  return rows;
}

TnClientDataSet askedOfTheCatalogue(TnSQLConnection& connection, std::string_view sql) {
  TnClientDataSet rows;
  connection.AskUnannounced([&] {
    // Asked again with no statement in between, it is answered as it was.
    const std::string question(sql);
    if (const TnClientDataSet* kept = connection.KnownSchema().catalogueAnswered(question)) {
      rows = *kept;
      return;
    }
    rows = askCatalogue(connection, "a check's own question", sql);
    connection.KnownSchema().noteCatalogueAnswer(question, rows);
  });
  return rows;
}

namespace {

/// Whether a trigger of the database's on changes of the schema may change what a statement does not name (where the
/// server has none that is enabled, it may not), with the word of the statements that make, enable or drop one.
std::pair<bool, std::string> schemaChangedUnnamed(TnSQLConnection& connection) {
  const TTipoCon kind = connection.TipoCon();
  if (kind != TTipoCon::PostgreSQL && kind != TTipoCon::Firebird) return {true, {}};
  const bool postgresql = kind == TTipoCon::PostgreSQL;
  const Dialect::Probe probe{postgresql ? "select 1 as X from pg_event_trigger where evtenabled <> 'D'"
                                        : "select 1 as X from rdb$triggers where rdb$trigger_type >= 16384 and "
                                          "coalesce(rdb$trigger_inactive, 0) = 0",
                             postgresql ? "EVENT" : "TRIGGER"};
  return {mayHold(connection, probe), probe.words};
}

}  // namespace

TnClientDataSet askedOfTheCatalogue(TnSQLConnection& connection, std::string_view sql, const std::string& madeOf,
                                    const std::vector<std::string>& namedFields) {
  TnClientDataSet rows;
  connection.AskUnannounced([&] {
    CatalogCache& cache = connection.KnownSchema();
    const std::string question(sql);
    if (const TnClientDataSet* kept = cache.relationAnswered(question)) {
      rows = *kept;
      return;
    }
    const auto [unnamed, made] = schemaChangedUnnamed(connection);
    rows = askCatalogue(connection, "a check's own question", sql);
    // Such a trigger made later makes it stale as well.
    std::string words =
        madeOf + " SCHEMA OWNED EXTENSION " + CatalogCache::dropsCascading + " " + CatalogCache::pathSet + " " + made;
    for (const Registro& row : rows) {
      for (const std::string& field : namedFields) words += " " + row[field].AsString();
    }
    cache.noteRelationAnswer(question, rows, words, unnamed);
  });
  return rows;
}

std::string rowsCounted(TnSQLConnection& connection, const std::string& table, const std::string& where) {
  return asked(connection, Format("select count(*) as N from %s where %s", table, where)).First()["N"].AsString();
}

std::map<std::string, bool> foundAtOnce(TnSQLConnection& connection, const std::vector<std::string>& selects) {
  std::map<std::string, bool> found;
  // A long text costs the server more to parse than a round trip saves.
  constexpr std::size_t together = 50;
  const bool firebird = connection.TipoCon() == TTipoCon::Firebird;
  for (std::size_t first = 0; first + 1 < selects.size(); first += together) {
    const std::size_t end = std::min(selects.size(), first + together);
    std::vector<std::string> fields;
    for (std::size_t place = first; place < end; ++place)
      fields.push_back(Format("case when exists (%s) then 1 else 0 end as F%d", selects[place],
                              static_cast<std::int64_t>(place - first)));
    try {
      const TnClientDataSet rows =
          asked(connection, "select " + Join(fields, ", ") + (firebird ? " from RDB$DATABASE" : ""));
      if (rows.IsEmpty()) continue;
      const Registro& row = rows.First();
      for (std::size_t place = first; place < end; ++place)
        found.emplace(selects[place], row[Format("F%d", static_cast<std::int64_t>(place - first))].AsString() == "1");
    } catch (const std::exception&) {
      // One that this server does not take, asked with the others, keeps them from an answer.
    }
  }
  return found;
}

void recordBeforePartDropped(TnSQLConnection& connection, const Name& table) {
  if (!partRecorder) return;
  Expected has;
  connection.AskUnannounced([&] { has = presentOn(connection, table); });
  partRecorder(table, has);
}

int runsRecorded(const std::string& release) {
  const auto found = runsOf.find(release);
  return found == runsOf.end() ? 0 : found->second;
}

void onPartLost(std::function<void(const Name& table, char kind, const std::string& name)> record) {
  lossRecorder = std::move(record);
}

void recordPartLost(const Name& table, char kind, const std::string& name) {
  if (lossRecorder) lossRecorder(table, kind, name);
}

namespace {

/// The tables that a change of the schema makes, and the columns that it adds, changes or renames (with their new
/// names): a select over them reads what the release has made.
void noteSchemaChange(const StatementScan& scan) {
  const std::vector<LeadingWord> words = scan.leadingWords(12);
  const auto word = [&](std::size_t at) { return at < words.size() ? words[at].word : std::string(); };
  if (word(0) == "CREATE" && word(1) == "TABLE") {
    namedBySchemaChanges.insert(word(2));
  } else if (word(0) == "ALTER" && word(1) == "TABLE") {
    for (std::size_t at = 3; at < words.size(); ++at) {
      if (word(at) != "ADD" && word(at) != "ALTER" && word(at) != "RENAME" && word(at) != "TO") continue;
      const std::size_t name = word(at + 1) == "COLUMN" ? at + 2 : at + 1;
      if (word(name) != "CONSTRAINT" && word(name) != "PRIMARY" && word(name) != "FOREIGN" && word(name) != "UNIQUE")
        namedBySchemaChanges.insert(word(name));
      // Only what follows the first of them names a column; a type, a default or a constraint comes after.
      if (word(at) != "ALTER" && word(at) != "RENAME") break;
    }
  }
}

/// The reads of a whole table after which a release looks at its rows only under the code of each row that it then
/// inserts there: where the table holds no row under that code, the row goes in as the release writes it, whatever else
/// the table holds. By table: how the read begins, the column of the code, and for each column whose value the release
/// read elsewhere, a select that finds a row wherever it would read another value than the one written out ("%s").
struct ReadByCode {
  std::string_view table;
  std::string_view begins;
  std::string_view code;
  std::map<std::string_view, std::string_view> valuesReadElsewhere;
  /// The column whose value a row under the code shares with the release's where the release then inserts none of
  /// its rows under that code; under the code with another value there, it writes its own under another key.
  std::string_view sharedWhereLeftOut;
};
const std::vector<ReadByCode>& readsByCode() {
  // The real's code, as a release finds it by its name: one other currency of those names, or none of the code, and
  // the release may write another.
  static constexpr std::string_view real =
      "select 1 as ONE from MOEDA where (trim(upper(NOMEMOEDA)) in ('REAL', 'REAIS', 'REAL BRASILEIRO', 'R$', 'BRL') and "
      "CODIGOMOEDA <> %s) or not exists (select 1 from MOEDA where CODIGOMOEDA = %s and trim(upper(NOMEMOEDA)) in "
      "('REAL', 'REAIS', 'REAL BRASILEIRO', 'R$', 'BRL'))";
  static const std::vector<ReadByCode> reads{
      // The taxes of a group: each goes in where the table has none under its code, as its first variation; under
      // the code in another group, as the next one; none where the group holds one under the code.
      {"IMPOSTO",
       "select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO,",
       "CODIGOIMPOSTO",
       {{"CODIGOMOEDA", real}},
       "CODIGOGRUPOIMPOSTO"},
  };
  return reads;
}

/// Where `read` is one of those of the row's table: what keeps the row from going in as written, the selects that find
/// nothing where it does; none for another read, and none where the row holds the value of a column that the release
/// read elsewhere and that cannot be asked.
std::optional<std::vector<std::string>> guardsOfAReadByCode(std::string_view read, const LiteralRow& row) {
  const auto found = std::ranges::find_if(readsByCode(), [&](const ReadByCode& one) {
    return one.table == row.table && UpperCase(std::string(read)).starts_with(UpperCase(std::string(one.begins)));
  });
  if (found == readsByCode().end()) return std::nullopt;
  const auto valueOf = [&](std::string_view column) -> std::optional<std::string> {
    const auto at = std::ranges::find(row.columns, column);
    if (at == row.columns.end()) return std::nullopt;
    return row.values[static_cast<std::size_t>(at - row.columns.begin())];
  };
  const auto code = valueOf(found->code);
  if (!code || code->empty()) return std::nullopt;
  std::vector<std::string> guards{Format("select 1 as ONE from %s where %s = %s", row.table, found->code, *code)};
  for (const auto& [column, select] : found->valuesReadElsewhere) {
    const auto value = valueOf(column);
    if (!value) continue;
    if (value->empty() || UpperCase(*value) == "NULL") return std::nullopt;
    guards.push_back(StringReplace(std::string(select), "%s", *value));
  }
  return guards;
}

std::optional<LeftOutByCode> leftOutByCode(const RowInserted& row) {
  const auto found = std::ranges::find_if(readsByCode(), [&](const ReadByCode& one) {
    return one.table == UpperCase(row.table) && !one.sharedWhereLeftOut.empty();
  });
  if (found == readsByCode().end()) return std::nullopt;
  const LiteralRow literal{row.table, row.columns, row.values};
  auto guards = guardsOfAReadByCode(found->begins, literal);
  // Only a row that the release inserted after such a read carries its guards.
  if (!guards || std::ranges::find(row.foundNothing, guards->front()) == row.foundNothing.end()) return std::nullopt;
  const auto at = std::ranges::find(row.columns, found->sharedWhereLeftOut);
  if (at == row.columns.end()) return std::nullopt;
  const std::string& shared = row.values[static_cast<std::size_t>(at - row.columns.begin())];
  if (shared.empty() || UpperCase(shared) == "NULL") return std::nullopt;
  return LeftOutByCode{Format("%s and %s = %s", guards->front(), found->sharedWhereLeftOut, shared),
                       std::set<std::string>(guards->begin(), guards->end())};
}

std::optional<std::string> leftOutByCodeAsRead(const RowInserted& written, const std::vector<RowInserted>& guarded) {
  const auto found = std::ranges::find_if(readsByCode(), [&](const ReadByCode& one) {
    return one.table == UpperCase(written.table) && !one.sharedWhereLeftOut.empty();
  });
  if (found == readsByCode().end()) return std::nullopt;
  const auto sharedOf = [&](const RowInserted& row) -> std::optional<std::string> {
    const auto at = std::ranges::find(row.columns, found->sharedWhereLeftOut);
    if (at == row.columns.end()) return std::nullopt;
    return row.values[static_cast<std::size_t>(at - row.columns.begin())];
  };
  // The release read the table so where a row of the same group that the model holds carries the read's guards.
  if (!sharedOf(written) || std::ranges::none_of(guarded, [&](const RowInserted& row) {
        return UpperCase(row.table) == UpperCase(written.table) && sharedOf(row) == sharedOf(written) &&
               leftOutByCode(row).has_value();
      }))
    return std::nullopt;
  auto guards = guardsOfAReadByCode(found->begins, LiteralRow{written.table, written.columns, written.values});
  if (!guards) return std::nullopt;
  RowInserted asRead = written;
  asRead.foundNothing = std::move(*guards);
  const auto byCode = leftOutByCode(asRead);
  return byCode ? std::optional<std::string>(byCode->select) : std::nullopt;
}

/// A count of one table's rows under a condition, as `select count(C) as N from T where ...` asks it: the table and
/// the condition, with the counted column's own where it counts one (its NULLs count none).
struct CountUnder {
  Name table;
  std::string condition;
};
std::optional<CountUnder> countUnder(std::string_view sql) {
  static const std::regex count(
      R"re(^\s*select\s+count\s*\(\s*(\*|[A-Za-z_][A-Za-z0-9_$]*)\s*\)\s+as\s+([A-Za-z_][A-Za-z0-9_$]*)\s+from\s+([A-Za-z_][A-Za-z0-9_$]*)\s+where\s+([\s\S]+?)\s*;?\s*$)re",
      std::regex::icase);
  const std::string text(sql);
  std::smatch found;
  if (!std::regex_match(text, found, count)) return std::nullopt;
  std::string condition = found[4].str();
  // Only a condition of the one table: a grouping, an order, another select or a union is not one.
  static const std::regex beyond(R"re(\b(group|having|order|union|select|limit|rows|fetch|join)\b)re",
                                 std::regex::icase);
  if (std::regex_search(condition, beyond)) return std::nullopt;
  const std::string counted = found[1].str();
  condition = counted == "*" ? Format("(%s)", condition) : Format("(%s) and %s is not null", condition, counted);
  return CountUnder{UpperCase(found[3].str()), condition};
}

/// While a model is built: a row that the statement inserts with its key's values written out, as a line '+', where
/// the model's database does not hold the key yet and the release has not deleted rows of the table before. A model's
/// statements read outside a database ask nothing. Of what the schema editor sends (`byTheEditor`), only where the
/// release begins to change and what it makes are taken.
void recordRowInserted(const StatementScan& scan, std::string_view sql, bool byTheEditor) {
  if (runningRelease != insertsOf) {
    insertsOf = runningRelease;
    ++runsOf[runningRelease];
    deletedSoFar.clear();
    emptyWhenRead.clear();
    readSinceCommit.clear();
    readsSinceCommit.clear();
    namedBySchemaChanges.clear();
    readsBeforeChanges.clear();
    rewrittenSoFar.clear();
    changedSoFar.clear();
    freeCodesTakenSoFar.clear();
    changedYet = false;
  }
  const std::string verb = scan.firstWord();
  const bool reads = scan.reads();
  changedYet = changedYet || !scan.changesNothing();
  if (verb == "UPDATE" || verb == "DELETE" || verb == "MERGE") {
    scan.forEachRowTarget([&](std::string_view, const std::string& table) {
      rewrittenSoFar.insert(table);
      const auto columns = verb == "UPDATE" ? scan.columnsSet(table) : std::nullopt;
      if (columns && !columns->empty()) {
        for (const std::string& column : *columns) changedSoFar[table].insert(UpperCase(column));
      } else {
        changedSoFar[table].insert("*");
      }
    });
  }
  if (verb == "COMMIT" || verb == "ROLLBACK") {
    readSinceCommit.clear();
    readsSinceCommit.clear();
    return;
  }
  if (scan.changesSchema()) {
    noteSchemaChange(scan);
    readSinceCommit.clear();
    readsSinceCommit.clear();
    return;
  }
  if (byTheEditor) return;
  if (verb == "DELETE") {
    scan.forEachRowTarget([](std::string_view, const std::string& table) { deletedSoFar.insert(table); });
    return;
  }
  // A merge that deletes rows that are there, and may insert others beside.
  if (verb == "MERGE") {
    scan.forEachRowTarget([&](std::string_view, const std::string& table) {
      if (scan.mergeChanges(table).deletes) deletedSoFar.insert(table);
    });
  }
  if (verb != "INSERT" && !reads) return;
  TnSQLConnection* connection = nullptr;
  try {
    connection = &nDMConexao.Conexao();
  } catch (const Exception&) {
    return;
  }
  if (reads) {
    // A release that finds a table empty may insert only then: on a database where it holds rows, the release may
    // insert nothing. What it read before its last commit belongs to the steps before.
    if (runsOf[runningRelease] == 1) return;
    connection->AskUnannounced([&] {
      const Catalog catalog(*connection);
      Read read{std::string(sql), {}, {}, false, false, {}};
      bool askable = true;
      scan.forEachNameUsed([&](const std::string& word) {
        askable = askable && !namedBySchemaChanges.contains(word);
        read.names.insert(word);
        if (word.starts_with("DBMIG_")) return;
        if (!emptyWhenRead.contains(word)) {
          if (!catalog.exists(ObjectKind::Table, word)) return;
          emptyWhenRead[word] =
              connection->Query(Format("select count(*) as N from %s", word)).First()["N"].AsInteger() == 0;
        }
        read.tables.insert(word);
        readSinceCommit.insert(word);
      });
      if (read.tables.empty()) return;
      read.changedBefore = readAfterChanges(read.names);
      askable = askable && read.changedBefore.empty();
      // A select that the release lets fail (a look for a column that may not be there) is taken for one that found
      // rows, on which the step may do anything.
      bool ran = true;
      const std::optional<CountUnder> count = countUnder(sql);
      bool countedNone = false;
      try {
        const TnClientDataSet answer = connection->Query(sql);
        read.empty = answer.IsEmpty();
        countedNone = count && !read.empty && answer.First().Fields().front().AsInteger() == 0;
      } catch (const std::exception&) {
        ran = false;
      }
      // A count under a condition that came to none is a look that found nothing: asked again as a select of one
      // row under that condition, not by whether its table held any row.
      if (countedNone) {
        read.sql = connection->Dialect().limitRows(
            Format("select 1 as ONE from %s where %s", count->table, count->condition), "1");
        read.empty = true;
      }
      // Only a look whether a row is there (a select of one row at most) is taken for what keeps the step from
      // inserting: a select of rows to work on that finds none keeps nothing from the rows inserted beside it. One
      // that reads what the release has made or changed can only be asked at its step. Either is told by the tables
      // that it found empty.
      const std::string oneRow = connection->Dialect().limitRows("X", "1").substr(1);
      read.askedAgain =
          ran && askable && (countedNone || UpperCase(Trim(std::string(sql))).ends_with(UpperCase(oneRow)));
      if (!changedYet) readsBeforeChanges.push_back(read);
      readsSinceCommit.push_back(std::move(read));
    });
    return;
  }
  const auto row = literalInsert(sql);
  if (!row || row->table.starts_with("DBMIG_") || deletedSoFar.contains(row->table)) return;
  // A code that the step drew from the table's rows (the next, the first free), or an insert that it makes on what it
  // found there, is none that the release writes whatever the rows. One that it makes where it found nothing in the
  // table (no row under the code, or none at all) is: a row there is the customer's, which it would take for its own.
  const auto readsItsTable = [&](const Read& read) { return read.tables.contains(row->table); };
  // A read of the whole table that the release then looks at by the row's code alone asks the code, and what it read
  // elsewhere for the row, again.
  std::map<const Read*, std::vector<std::string>> askedByCode;
  for (const Read& read : readsSinceCommit) {
    if (!readsItsTable(read) || read.empty) continue;
    const auto guards = guardsOfAReadByCode(read.sql, *row);
    // Rows that the release changed before it read them are asked by their code only at its step.
    if (!guards || read.changedBefore.contains(row->table)) return;
    askedByCode.emplace(&read, *guards);
  }
  std::optional<Key> primary;
  connection->AskUnannounced([&] { primary = Catalog(*connection).primaryKey(row->table); });
  if (!primary) return;
  // A look for the row's own key in its table is the insert's own: a row found there is the customer's, which the
  // step would take for its own.
  const auto looksForTheKey = [&](const Read& read) {
    return read.tables.size() == 1 && std::ranges::all_of(primary->fields, [&](const Name& field) {
             const auto at = std::ranges::find(row->columns, field) - row->columns.begin();
             return at < std::ssize(row->columns) &&
                    comparesWith(read.sql, field, row->values[static_cast<std::size_t>(at)]);
           });
  };
  // What keeps the step from inserting: each look whether a row is there that found nothing, to be asked again, or
  // where it cannot be asked before the release, the tables that it found empty. A step that finds nothing under a
  // condition of its own table that cannot be asked again may insert on what it found: its row is not asked.
  std::set<std::string> guards;
  // A release that reads the row under its code before its first change, and more of it than its key, tells itself
  // what it finds there.
  if (std::ranges::any_of(readsBeforeChanges, [&](const Read& read) {
        return readsItsTable(read) && looksForTheKey(read) &&
               std::ranges::any_of(row->columns, [&](const Name& column) {
                 return !contains(primary->fields, column) && read.names.contains(column);
               });
      }))
    guards.insert(std::string(askedByTheRelease));
  for (const Read& read : readsSinceCommit) {
    if (readsItsTable(read) && looksForTheKey(read)) {
      // A look of its own that found nothing, over rows that the release had not changed: asked again, a row found
      // under the key keeps the release from inserting it. Over a table that the release makes, it is asked only where
      // the table is there already (a run after one that was cut off).
      if (read.empty && read.changedBefore.empty()) guards.insert(std::string(lookedForUnderItsKey));
      continue;
    }
    if (const auto asked = askedByCode.find(&read); asked != askedByCode.end()) {
      for (const std::string& select : asked->second) guards.insert(foundNothingGuard(select));
      continue;
    }
    if (read.empty && read.askedAgain) {
      guards.insert(foundNothingGuard(read.sql));
      continue;
    }
    for (const Name& table : read.tables) {
      if (emptyWhenRead.at(table)) {
        // A table that the release emptied or changed before it read it may be empty at the step whatever it holds
        // now: its emptiness keeps nothing from the insert.
        if (!read.changedBefore.contains(table)) guards.insert(table);
      } else if (table == row->table) {
        return;
      }
    }
  }
  const std::string line = rowLine(primary->fields, Names(guards.begin(), guards.end()), *row);
  if (line.empty()) return;
  std::vector<std::string> key;
  for (const Name& field : primary->fields) {
    const auto at = std::ranges::find(row->columns, field) - row->columns.begin();
    key.push_back(Format("%s = %s", field, row->values[at]));
  }
  const std::string where = Join(key, " and ");
  if (runsOf[runningRelease] == 1) {
    keysOfTheFirstRun[runningRelease].insert(row->table + '\t' + where);
    return;
  }
  if (!keysOfTheFirstRun[runningRelease].contains(row->table + '\t' + where)) return;
  if (rowsCounted(*connection, row->table, where) != "0") return;
  lossRecorder(row->table, '+', line);
}

/// A statement in words, names, texts and marks, its comments left out: what the model reads of how the release
/// compares the columns it reads and which texts it writes into which.
struct Piece {
  enum class Kind { Word, Text, Mark } kind;
  std::string text;  ///< A word in upper case without what qualifies it; a text without its quotes.
};

std::vector<Piece> piecesOf(std::string_view sql) {
  std::vector<Piece> pieces;
  StatementScan(sql).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain) {
      if (piece.starts_with('\'')) {
        std::string text;
        for (std::size_t at = 1; at < piece.size(); ++at) {
          if (piece[at] == '\'' && (at + 1 == piece.size() || piece[at + 1] != '\'')) break;
          if (piece[at] == '\'') ++at;
          text += piece[at];
        }
        pieces.push_back({Piece::Kind::Text, std::move(text)});
      } else if (piece.starts_with('"')) {
        pieces.push_back({Piece::Kind::Word, UpperCase(std::string(piece.substr(1, piece.size() - 2)))});
      }
      return;
    }
    for (std::size_t at = 0; at < piece.size();) {
      const char c = piece[at];
      if (std::isspace(static_cast<unsigned char>(c)) != 0) {
        ++at;
      } else if (isWordCharacter(c)) {
        std::size_t end = at;
        while (end < piece.size() && isWordCharacter(piece[end])) ++end;
        std::string word = UpperCase(std::string(piece.substr(at, end - at)));
        // A name qualified by a table or an alias is the name alone.
        if (!pieces.empty() && pieces.back().kind == Piece::Kind::Mark && pieces.back().text == "." &&
            pieces.size() >= 2 && pieces[pieces.size() - 2].kind == Piece::Kind::Word) {
          pieces.pop_back();
          pieces.back().text = std::move(word);
        } else {
          pieces.push_back({Piece::Kind::Word, std::move(word)});
        }
        at = end;
      } else {
        static constexpr std::array<std::string_view, 9> marks{"||", "<>", "!=", "<=", ">=", "!~*", "!~", "~*", "::"};
        const auto mark =
            std::ranges::find_if(marks, [&](std::string_view one) { return piece.substr(at).starts_with(one); });
        const std::size_t size = mark == marks.end() ? 1 : mark->size();
        pieces.push_back({Piece::Kind::Mark, std::string(piece.substr(at, size))});
        at += size;
      }
    }
  });
  return pieces;
}

bool isMark(const std::vector<Piece>& pieces, std::size_t at, std::string_view mark) {
  return at < pieces.size() && pieces[at].kind == Piece::Kind::Mark && pieces[at].text == mark;
}
bool isWord(const std::vector<Piece>& pieces, std::size_t at, std::string_view word) {
  return at < pieces.size() && pieces[at].kind == Piece::Kind::Word && pieces[at].text == word;
}

/// Words that are no columns, where an operand or a list ends.
bool endsAnOperand(const std::string& word) {
  static const std::set<std::string> words{
      "AND",    "OR",       "NOT",   "THEN",   "ELSE",     "WHEN",       "END",     "ESCAPE", "FROM",
      "WHERE",  "GROUP",    "ORDER", "HAVING", "LIMIT",    "UNION",      "INTO",    "VALUES", "SET",
      "AS",     "IS",       "IN",    "LIKE",   "ILIKE",    "SIMILAR",    "BETWEEN", "ON",     "JOIN",
      "LEFT",   "INNER",    "ROWS",  "FETCH",  "OFFSET",   "RETURNING",  "DO",      "CASE",   "NULL",
      "SELECT", "DISTINCT", "ALL",   "BY",     "STARTING", "CONTAINING", "WITH",    "TO"};
  return words.contains(word);
}

/// Where the parenthesis at `at` closes (or, `back`, opens); `at` itself where none does.
std::size_t matching(const std::vector<Piece>& pieces, std::size_t at, bool back) {
  int depth = 0;
  for (std::size_t place = at; place < pieces.size(); back ? --place : ++place) {
    if (isMark(pieces, place, back ? ")" : "(")) ++depth;
    if (isMark(pieces, place, back ? "(" : ")") && --depth == 0) return place;
    if (back && place == 0) break;
  }
  return at;
}

/// The columns that the pieces from `from` up to `to` read: each word that is no function's name and no keyword.
void columnsIn(const std::vector<Piece>& pieces, std::size_t from, std::size_t to, std::set<Name>& columns) {
  for (std::size_t at = from; at < to && at < pieces.size(); ++at) {
    if (pieces[at].kind != Piece::Kind::Word || isMark(pieces, at + 1, "(") || endsAnOperand(pieces[at].text)) continue;
    // A type after a cast is none.
    if (at > 0 && (isMark(pieces, at - 1, "::") || isWord(pieces, at - 1, "AS"))) continue;
    if (pieces[at].text.find_first_not_of("0123456789") == std::string::npos) continue;
    columns.insert(pieces[at].text);
  }
}

/// The operand that ends just before `at` (a name, or what a function or parentheses make of one), from where it
/// begins.
std::size_t operandBefore(const std::vector<Piece>& pieces, std::size_t at) {
  if (at == 0) return at;
  std::size_t begin = at - 1;
  if (isMark(pieces, begin, ")")) {
    begin = matching(pieces, begin, true);
    if (begin > 0 && pieces[begin - 1].kind == Piece::Kind::Word && !endsAnOperand(pieces[begin - 1].text)) --begin;
  }
  return begin;
}

/// Where the operand that begins at `at` ends, a chain joined by `||` as one.
std::size_t operandAfter(const std::vector<Piece>& pieces, std::size_t at) {
  std::size_t end = at;
  while (end < pieces.size()) {
    if (isMark(pieces, end, "(")) {
      end = matching(pieces, end, false) + 1;
    } else if (pieces[end].kind == Piece::Kind::Word && isMark(pieces, end + 1, "(")) {
      end = matching(pieces, end + 1, false) + 1;
    } else if (pieces[end].kind != Piece::Kind::Mark || pieces[end].text == "?" || pieces[end].text == ":") {
      if (pieces[end].kind == Piece::Kind::Word && endsAnOperand(pieces[end].text)) break;
      ++end;
    } else {
      break;
    }
    if (!isMark(pieces, end, "||")) break;
    ++end;
  }
  return end;
}

bool holdsALetter(const std::string& text) {
  return std::ranges::any_of(
      text, [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0 || (c & 0x80) != 0; });
}

/// A text as one line of the model can carry it, and a stop can show it.
std::string shownText(const std::string& text) {
  std::string shown;
  for (const char c : text) shown += std::iscntrl(static_cast<unsigned char>(c)) != 0 ? ' ' : c;
  if (CharLength(shown) > 80) shown = LeftChars(shown, 77) + "...";
  return "'" + StringReplace(shown, "'", "''") + "'";
}

/// Each column that a statement reads in a way that a collation taking texts that differ for equal changes, with how:
/// a pattern (LIKE, SIMILAR TO, a regular expression, STARTING WITH, CONTAINING), a search within the text (POSITION,
/// REPLACE and their kin), DISTINCT or GROUP BY over it, or an equality with a text that holds a letter.
std::map<Name, std::string> columnsComparedBy(std::string_view sql) {
  const std::vector<Piece> pieces = piecesOf(sql);
  std::map<Name, std::string> compared;
  const auto take = [&](std::size_t from, std::size_t to, const std::string& how) {
    std::set<Name> columns;
    columnsIn(pieces, from, to, columns);
    for (const Name& column : columns) compared.try_emplace(column, how);
  };
  static const std::set<std::string> patterns{"LIKE", "ILIKE", "SIMILAR", "STARTING", "CONTAINING"};
  static const std::set<std::string> patternMarks{"~", "~*", "!~", "!~*"};
  static const std::set<std::string> searches{"POSITION",      "STRPOS",         "REPLACE",        "SPLIT_PART",
                                              "STARTS_WITH",   "REGEXP_REPLACE", "REGEXP_MATCHES", "REGEXP_LIKE",
                                              "REGEXP_SUBSTR", "REGEXP_COUNT",   "REGEXP_INSTR",   "STRING_TO_ARRAY"};
  // An update's list of assignments, at the depth of its SET: a column given a text there is written, not compared.
  int level = 0;
  std::optional<int> assigning;
  const auto assigned = [&](std::size_t equals) {
    const std::size_t begin = operandBefore(pieces, equals);
    if (begin == 0) return false;
    if (assigning == level && (isWord(pieces, begin - 1, "SET") || isMark(pieces, begin - 1, ","))) return true;
    // A statement of a block of code that gives a variable or a column of the row a value (`NEW.X = 'A';`).
    return isMark(pieces, begin - 1, ";") || isWord(pieces, begin - 1, "BEGIN") || isWord(pieces, begin - 1, "THEN") ||
           isWord(pieces, begin - 1, "ELSE") || isWord(pieces, begin - 1, "DO");
  };
  for (std::size_t at = 0; at < pieces.size(); ++at) {
    const Piece& piece = pieces[at];
    if (isMark(pieces, at, "(")) ++level;
    if (isMark(pieces, at, ")") && --level < assigning.value_or(0)) assigning.reset();
    if (isWord(pieces, at, "SET")) {
      assigning = level;
    } else if (assigning == level &&
               (isMark(pieces, at, ";") || isWord(pieces, at, "WHERE") || isWord(pieces, at, "FROM") ||
                isWord(pieces, at, "WHEN") || isWord(pieces, at, "RETURNING"))) {
      assigning.reset();
    }
    const bool pattern = (piece.kind == Piece::Kind::Word && patterns.contains(piece.text)) ||
                         (piece.kind == Piece::Kind::Mark && patternMarks.contains(piece.text));
    if (pattern) {
      const std::size_t before = isWord(pieces, at - 1, "NOT") && at > 0 ? at - 1 : at;
      take(operandBefore(pieces, before), before, "with a pattern (" + piece.text + ")");
      std::size_t after = at + 1;
      if (isWord(pieces, after, "TO") || isWord(pieces, after, "WITH")) ++after;
      take(after, operandAfter(pieces, after), "with a pattern (" + piece.text + ")");
    } else if (piece.kind == Piece::Kind::Word && searches.contains(piece.text) && isMark(pieces, at + 1, "(")) {
      take(at + 2, matching(pieces, at + 1, false), "with a search within its texts (" + piece.text + ")");
    } else if (isWord(pieces, at, "DISTINCT")) {
      // Over a function's arguments, or a select's list up to its FROM.
      std::size_t end = at + 1;
      int depth = 0;
      for (; end < pieces.size(); ++end) {
        if (isMark(pieces, end, "(")) ++depth;
        if (isMark(pieces, end, ")") && --depth < 0) break;
        if (depth == 0 && isWord(pieces, end, "FROM")) break;
      }
      take(at + 1, end, "with DISTINCT");
    } else if (isWord(pieces, at, "GROUP") && isWord(pieces, at + 1, "BY")) {
      std::size_t end = at + 2;
      int depth = 0;
      for (; end < pieces.size(); ++end) {
        if (isMark(pieces, end, "(")) ++depth;
        if (isMark(pieces, end, ")") && --depth < 0) break;
        if (depth == 0 && (isMark(pieces, end, ";") || (pieces[end].kind == Piece::Kind::Word &&
                                                        (pieces[end].text == "HAVING" || pieces[end].text == "ORDER" ||
                                                         pieces[end].text == "UNION" || pieces[end].text == "LIMIT" ||
                                                         pieces[end].text == "ROWS" || pieces[end].text == "INTO"))))
          break;
      }
      take(at + 2, end, "with GROUP BY");
    } else if (piece.kind == Piece::Kind::Mark && (piece.text == "=" || piece.text == "<>" || piece.text == "!=")) {
      // An equality with a text that holds a letter, on either side.
      if (at + 1 < pieces.size() && pieces[at + 1].kind == Piece::Kind::Text && holdsALetter(pieces[at + 1].text) &&
          (piece.text != "=" || !assigned(at)))
        take(operandBefore(pieces, at), at, "by equality with a text (" + shownText(pieces[at + 1].text) + ")");
      if (at > 0 && pieces[at - 1].kind == Piece::Kind::Text && holdsALetter(pieces[at - 1].text))
        take(at + 1, operandAfter(pieces, at + 1), "by equality with a text (" + shownText(pieces[at - 1].text) + ")");
    } else if (isWord(pieces, at, "IN") && isMark(pieces, at + 1, "(")) {
      const std::size_t end = matching(pieces, at + 1, false);
      bool letters = false;
      for (std::size_t one = at + 2; one < end; ++one)
        letters = letters || (pieces[one].kind == Piece::Kind::Text && holdsALetter(pieces[one].text));
      const std::size_t before = isWord(pieces, at - 1, "NOT") && at > 0 ? at - 1 : at;
      if (letters) take(operandBefore(pieces, before), before, "by equality with a text (IN)");
    }
  }
  return compared;
}

/// Each character beyond ASCII in a text, once each, in their order: a server's character set may lack one.
std::vector<std::string> charactersBeyondASCII(const std::string& text) {
  std::vector<std::string> characters;
  for (std::size_t at = 0; at < text.size();) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t size = byte < 0x80 ? 1 : byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
    if (byte >= 0x80) {
      std::string character = text.substr(at, size);
      if (std::ranges::find(characters, character) == characters.end()) characters.push_back(std::move(character));
    }
    at += size;
  }
  return characters;
}

struct TextWrittenIn {
  Name table;
  Name column;  ///< "*" where the statement's texts cannot be told by column.
  std::string text;
  std::size_t row;  ///< Which of the statement's rows of values it is in, from 0.
  Names columns;    ///< The columns of that row, and its values, where it is one of an insert written out.
  std::vector<std::string> values;
};

/// The texts beyond ASCII that a statement writes, each with the table and column that it goes into: the values of an
/// insert and of an update's assignments, by their columns; where the statement's texts cannot be told by column (an
/// insert without its columns, one of a select, a merge), each into every column of the tables that it writes.
std::vector<TextWrittenIn> textsWrittenBy(std::string_view sql) {
  const std::vector<Piece> pieces = piecesOf(sql);
  std::vector<TextWrittenIn> written;
  const auto beyond = [](const Piece& piece) {
    return piece.kind == Piece::Kind::Text &&
           std::ranges::any_of(piece.text, [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; });
  };
  if (std::ranges::none_of(pieces, beyond)) return written;
  std::set<std::size_t> told;  ///< The texts that went to a column.
  for (std::size_t at = 0; at + 1 < pieces.size(); ++at) {
    if (isWord(pieces, at, "UPDATE") && isWord(pieces, at + 1, "OR")) continue;
    if (isWord(pieces, at, "INTO") && pieces[at + 1].kind == Piece::Kind::Word && isMark(pieces, at + 2, "(") &&
        at > 0 && isWord(pieces, at - 1, "INSERT")) {
      const Name table = pieces[at + 1].text;
      const std::size_t close = matching(pieces, at + 2, false);
      Names columns;
      for (std::size_t one = at + 3; one < close; ++one) {
        if (pieces[one].kind == Piece::Kind::Word) columns.push_back(pieces[one].text);
      }
      std::size_t place = close + 1;
      // A select of one row's values (`insert into T (A, B) select 1, 'x' from ... where not exists ...`) is taken
      // as a row of values up to its FROM.
      const bool selected = isWord(pieces, place, "SELECT");
      if (!selected && !isWord(pieces, place, "VALUES")) continue;
      ++place;
      // Each row of values, its values split at the commas outside parentheses.
      for (std::size_t row = 0; selected || isMark(pieces, place, "("); ++row) {
        std::size_t end = selected ? place : matching(pieces, place, false);
        if (selected) {
          for (int depth = 0; end < pieces.size(); ++end) {
            if (isMark(pieces, end, "(")) ++depth;
            if (isMark(pieces, end, ")") && --depth < 0) break;
            if (depth == 0 && (isWord(pieces, end, "FROM") || isMark(pieces, end, ";"))) break;
          }
          --place;
        }
        std::vector<std::pair<std::size_t, std::size_t>> values{{place + 1, place + 1}};
        int depth = 0;
        for (std::size_t one = place + 1; one < end; ++one) {
          if (isMark(pieces, one, "(")) ++depth;
          if (isMark(pieces, one, ")")) --depth;
          if (depth == 0 && isMark(pieces, one, ",")) {
            values.back().second = one;
            values.emplace_back(one + 1, one + 1);
          }
        }
        values.back().second = end;
        TextWrittenIn base{table, {}, {}, row, {}, {}};
        if (values.size() == columns.size()) {
          base.columns = columns;
          for (const auto& [from, to] : values) {
            base.values.push_back(to == from + 1 && pieces[from].kind == Piece::Kind::Text
                                      ? "'" + StringReplace(pieces[from].text, "'", "''") + "'"
                                  : to == from + 1 ? pieces[from].text
                                                   : std::string());
          }
        }
        for (std::size_t value = 0; value < values.size() && value < columns.size(); ++value) {
          for (std::size_t one = values[value].first; one < values[value].second; ++one) {
            if (!beyond(pieces[one])) continue;
            told.insert(one);
            TextWrittenIn text = base;
            text.column = columns[value];
            text.text = pieces[one].text;
            written.push_back(std::move(text));
          }
        }
        place = end + 1;
        if (selected || !isMark(pieces, place, ",")) break;
        ++place;
      }
    } else if (isWord(pieces, at, "UPDATE") && pieces[at + 1].kind == Piece::Kind::Word &&
               (isWord(pieces, at + 2, "SET") || isWord(pieces, at + 3, "SET"))) {
      const Name table = pieces[at + 1].text;
      std::size_t place = isWord(pieces, at + 2, "SET") ? at + 3 : at + 4;
      // Each assignment up to the condition, split at the commas outside parentheses.
      while (place + 1 < pieces.size() && pieces[place].kind == Piece::Kind::Word && isMark(pieces, place + 1, "=")) {
        const Name column = pieces[place].text;
        std::size_t one = place + 2;
        int depth = 0;
        for (; one < pieces.size(); ++one) {
          if (isMark(pieces, one, "(")) ++depth;
          if (isMark(pieces, one, ")") && --depth < 0) break;
          if (depth == 0 && (isMark(pieces, one, ",") || isMark(pieces, one, ";") || isWord(pieces, one, "WHERE") ||
                             isWord(pieces, one, "RETURNING") || isWord(pieces, one, "FROM")))
            break;
          if (beyond(pieces[one])) {
            told.insert(one);
            written.push_back({table, column, pieces[one].text, 0, {}, {}});
          }
        }
        if (!isMark(pieces, one, ",")) break;
        place = one + 1;
      }
    }
  }
  // What went to no column: a text in a condition is written nowhere, but one of a select whose rows go into a table
  // is, and cannot be told by column here.
  std::vector<std::string> tables;
  StatementScan(sql).forEachTableWritten([&](const StatementScan::WrittenTable& table) {
    if (!table.quoted && std::ranges::find(tables, table.name) == tables.end()) tables.push_back(table.name);
  });
  const std::string verb = StatementScan(sql).firstWord();
  const bool mayCopy = verb != "UPDATE" && verb != "DELETE";
  for (std::size_t at = 0; at < pieces.size() && mayCopy; ++at) {
    if (!beyond(pieces[at]) || told.contains(at)) continue;
    for (const std::string& table : tables) written.push_back({table, "*", pieces[at].text, 0, {}, {}});
  }
  return written;
}

/// Whether an update of one line gives each column that it sets a value written out: a text, a number or null. Such an
/// update writes the same whatever the rows, and can be tried before the release on the rows that it picks.
bool givesLiterals(std::string_view sql) {
  if (sql.find_first_of("\n\t") != std::string_view::npos) return false;
  static const std::regex update(R"re(^\s*update\s+\w+\s+set\s+(.+?)\s+where\s)re", std::regex::icase);
  // A date, time or moment is a text after its type.
  static const std::regex literal(
      R"re(^\s*\w+\s*=\s*(((date|time|timestamp)\s*)?'([^']|'')*'|-?[0-9]+(\.[0-9]+)?|null)\s*$)re", std::regex::icase);
  std::cmatch found;
  if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, update)) return false;
  // The assignments, split at the commas outside texts.
  const std::string set = found[1].str();
  std::vector<std::string> assignments(1);
  bool inText = false;
  for (const char c : set) {
    if (c == '\'') inText = !inText;
    if (c == ',' && !inText) {
      assignments.emplace_back();
    } else {
      assignments.back() += c;
    }
  }
  return std::ranges::all_of(assignments, [](const std::string& one) { return std::regex_match(one, literal); });
}

/// The primary keys of the tables that the release writes texts into, as the model's database has them since its last
/// change of the schema.
std::map<Name, std::optional<Key>> primaryKeys;

/// While a model is built: each column that the statement compares in a way that a collation taking texts that differ
/// for equal changes, as '~' of each table that it names ("COLUMN how"; the model keeps those where the table has the
/// column), and each character beyond ASCII of a text that it writes, as '"' of the table that it writes ("COLUMN
/// CHARACTER the text and its row", the column "*" where it cannot be told).
void recordComparedAndWritten(const StatementScan& scan, std::string_view sql) {
  // The body of a trigger or a routine compares nothing now: it runs at the application's later writes.
  bool definesCode = false;
  if (scan.changesSchema()) {
    primaryKeys.clear();
    definesCode = scan.definesABody() || scan.definesCodeOnly();
    if (!definesCode) return;
  }
  const std::string alone(sentOnFirebirdAloneByRunning(scan) ? firebirdAlone : std::string_view());
  const std::map<Name, std::string> compared = definesCode ? std::map<Name, std::string>{} : columnsComparedBy(sql);
  if (!compared.empty()) {
    std::set<Name> tables;
    scan.forEachNameUsed([&](const std::string& word) {
      if (!word.starts_with("DBMIG_") && !compared.contains(word)) tables.insert(word);
    });
    for (const Name& table : tables) {
      for (const auto& [column, how] : compared) lossRecorder(table, '~', Format("%s%s %s", alone, column, how));
    }
  }
  if (scan.reads()) return;
  for (const TextWrittenIn& text : textsWrittenBy(sql)) {
    if (text.table.starts_with("DBMIG_")) continue;
    std::string row;
    if (!text.columns.empty()) {
      auto found = primaryKeys.find(text.table);
      if (found == primaryKeys.end()) {
        std::optional<Key> primary;
        try {
          TnSQLConnection& connection = nDMConexao.Conexao();
          connection.AskUnannounced([&] { primary = Catalog(connection).primaryKey(text.table); });
        } catch (const Exception&) {
        }
        found = primaryKeys.emplace(text.table, primary).first;
      }
      if (found->second) {
        std::vector<std::string> key;
        for (const Name& field : found->second->fields) {
          const auto at = std::ranges::find(text.columns, field) - text.columns.begin();
          if (at == std::ssize(text.columns) || text.values[static_cast<std::size_t>(at)].empty()) {
            key.clear();
            break;
          }
          key.push_back(Format("%s = %s", field, text.values[static_cast<std::size_t>(at)]));
        }
        if (!key.empty()) row = Format(" in the row it inserts under %s", Join(key, " and "));
      }
    } else if (const auto condition = scan.updateCondition(text.table); condition && text.column != "*") {
      row =
          Format(" in the rows where %s", CharLength(*condition) > 80 ? LeftChars(*condition, 77) + "..." : *condition);
    }
    if (row.find_first_of("\t\n\r") != std::string::npos) row.clear();
    for (const std::string& character : charactersBeyondASCII(text.text))
      lossRecorder(text.table, '"', Format("%s%s %s %s%s", alone, text.column, character, shownText(text.text), row));
  }
}

}  // namespace

std::optional<Name> tableInsertedInto(std::string_view sql) {
  const StatementScan scan(sql);
  const std::string first = scan.firstWord();
  // A merge inserts the rows that match none.
  if (first == "MERGE") {
    const auto merged = scan.mergeInsert();
    return merged ? std::optional<Name>(merged->table) : std::nullopt;
  }
  if (first != "INSERT") return std::nullopt;
  static const std::regex into(R"re(^\s*insert\s+into\s+([A-Za-z_][A-Za-z0-9_$]*)(\s|\(|$))re", std::regex::icase);
  std::cmatch found;
  if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, into)) return std::nullopt;
  return UpperCase(found[1].str());
}

bool comparesWith(std::string_view sql, const Name& column, std::string_view value) {
  // Blanks run together into one, and none around the sign, so that only a name or a number can touch the term.
  const auto packed = [](std::string_view text) {
    std::string out;
    for (const char c : text) {
      if (std::isspace(static_cast<unsigned char>(c)) != 0) {
        if (!out.empty() && out.back() != ' ' && out.back() != '=') out += ' ';
      } else {
        if (c == '=' && !out.empty() && out.back() == ' ') out.pop_back();
        out += c;
      }
    }
    return UpperCase(out);
  };
  const std::string text = packed(sql);
  const std::string term = packed(column + "=" + std::string(value));
  const auto ofAWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; };
  for (std::size_t at = text.find(term); at != std::string::npos; at = text.find(term, at + 1)) {
    const std::size_t end = at + term.size();
    // A name may be qualified (`T.CODIGO`); a number goes on past a point (`1.5`).
    if ((at == 0 || !ofAWord(text[at - 1])) && (end == text.size() || (!ofAWord(text[end]) && text[end] != '.')))
      return true;
  }
  return false;
}

namespace {

/// The table whose definition a statement changes, as 'O': `alter table T`, an index or a trigger made on it, a comment
/// on it or its column. Named with the index or trigger, or "*". A column's place, which Firebird alone keeps, is none.
/// A trigger dropped, whose statement may not name its table, is told by the schema editor.
void recordAltered(std::string_view sql) {
  const StatementScan scan(sql);
  if (!scan.changesSchema()) return;
  const std::vector<LeadingWord> words = scan.leadingWords(16);
  const auto word = [&](std::size_t at) { return at < words.size() ? words[at].word : std::string(); };
  const auto find = [&](std::size_t from, std::initializer_list<std::string_view> wanted) {
    for (std::size_t at = from; at < words.size(); ++at) {
      if (std::ranges::find(wanted, words[at].word) != wanted.end()) return at;
    }
    return words.size();
  };
  // A name after its schema: `public.T`.
  const auto dotted = [&](std::size_t at) {
    return at + 1 < words.size() && words[at + 1].begin == words[at].end + 1 && sql[words[at].end] == '.';
  };
  const auto nameAt = [&](std::size_t at) {
    while (dotted(at)) ++at;
    return word(at);
  };
  std::string table;
  std::string name = "*";
  if (word(0) == "ALTER" && word(1) == "TABLE") {
    std::size_t at = 2;
    while (word(at) == "IF" || word(at) == "EXISTS" || word(at) == "ONLY") ++at;
    if (find(at, {"POSITION"}) < words.size()) return;
    table = nameAt(at);
  } else if (word(0) == "COMMENT" && word(1) == "ON" && (word(2) == "TABLE" || word(2) == "COLUMN")) {
    table = word(2) == "TABLE" ? nameAt(3) : word(3);
    if (word(2) == "COLUMN" && dotted(4)) table = word(4);
  } else if (word(0) == "CREATE" || word(0) == "RECREATE") {
    const std::size_t kind = find(1, {"INDEX", "TRIGGER", "TABLE", "VIEW", "FUNCTION", "PROCEDURE", "SEQUENCE"});
    if (word(kind) != "INDEX" && word(kind) != "TRIGGER") return;
    std::size_t at = kind + 1;
    while (word(at) == "IF" || word(at) == "NOT" || word(at) == "EXISTS") ++at;
    name = nameAt(at);
    const std::size_t on = find(at + 1, word(kind) == "INDEX" ? std::initializer_list<std::string_view>{"ON"}
                                                              : std::initializer_list<std::string_view>{"ON", "FOR"});
    table = nameAt(on + 1);
  }
  if (table.empty() || table.starts_with('"') || table.starts_with("DBMIG_")) return;
  lossRecorder(table, 'O', (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : "").append(name));
}

/// The sequences that a statement draws from ("next value for S", or `gen_id(S, n)` where it runs alone) or sets (the
/// host's `gen_id` within a block that it runs), as '$'. What a trigger or routine defines draws nothing now.
void recordSequencesUsed(std::string_view sql) {
  const std::string lower = LowerCase(std::string(sql));
  if (lower.find("next value for") == std::string::npos && lower.find("gen_id") == std::string::npos) return;
  const StatementScan scan(sql);
  const std::string first = scan.firstWord();
  if (scan.definesCodeOnly() || scan.definesABody() || first == "CREATE" || first == "ALTER" || first == "RECREATE")
    return;
  const std::string alone(sentOnFirebirdAloneByRunning(scan) ? firebirdAlone : std::string_view());
  static const std::regex drawn(R"(next\s+value\s+for\s+([a-z0-9_$]+))");
  static const std::regex generated(R"(gen_id\s*\(\s*([a-z0-9_$]+)\s*,)");
  for (auto at = std::sregex_iterator(lower.begin(), lower.end(), drawn); at != std::sregex_iterator(); ++at)
    lossRecorder(UpperCase((*at)[1].str()), '$', alone + "draw");
  const char* how = first == "EXECUTE" ? "set" : "draw";
  for (auto at = std::sregex_iterator(lower.begin(), lower.end(), generated); at != std::sregex_iterator(); ++at)
    lossRecorder(UpperCase((*at)[1].str()), '$', alone + how);
}

}  // namespace

void recordCodesChecked(const Name& table, const Name& field, std::int64_t count, std::string_view what,
                        std::string_view condition) {
  // Only the run on the sample reads what the release looks at; a check there after a change of the table's rows or
  // of the column, or after a look that found rows (on which the step may do anything), stays at its step.
  if (!lossRecorder || insertsOf != runningRelease || runsOf[runningRelease] != 2) return;
  if (rewrittenSoFar.contains(table) || namedBySchemaChanges.contains(table) || namedBySchemaChanges.contains(field))
    return;
  std::string line = Format("%d %s %s %s", count, field, foundNothingGuard(what), foundNothingGuard(condition));
  for (const Read& read : readsSinceCommit) {
    if (!read.empty || !read.askedAgain) return;
    line += " " + foundNothingGuard(read.sql);
  }
  lossRecorder(table, '|', line);
}

void recordFreeCodeTaken(const Name& table, const Name& field, std::string_view condition) {
  if (!lossRecorder || insertsOf != runningRelease || runsOf[runningRelease] != 2) return;
  // The codes after the first under the same condition are counted with it, under its looks: what the release read
  // and inserted since is its own. Each code's line is numbered, so that the model keeps them apart.
  const std::string key = Format("%s %s %s %s", runningRelease, table, field, condition);
  auto found = freeCodesTakenSoFar.find(key);
  if (found == freeCodesTakenSoFar.end()) {
    if (rewrittenSoFar.contains(table) || namedBySchemaChanges.contains(table) || namedBySchemaChanges.contains(field))
      return;
    std::string line = Format("%s %s", field, foundNothingGuard(condition));
    for (const Read& read : readsSinceCommit) {
      if (!read.empty || !read.askedAgain) return;
      line += " " + foundNothingGuard(read.sql);
    }
    found = freeCodesTakenSoFar.emplace(key, std::pair{std::int64_t{0}, std::move(line)}).first;
  }
  auto& [count, line] = found->second;
  lossRecorder(table, 'u', Format("%d %s", ++count, line));
}

namespace {

/// Whether a name, from `before` to `after` in a statement in lower case (blanks about it passed over), is an item of
/// its own in the list of the select that the statement is: the runner reads the value, a text written as a day or a
/// moment as that day or moment.
bool readByTheRunner(const std::string& lower, std::size_t before, std::size_t after) {
  const auto ofAName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; };
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  // The words outside any parenthesis and text up to the name, each with where it begins.
  std::vector<std::pair<std::size_t, std::string>> outermost;
  int depth = 0;
  bool quoted = false;
  for (std::size_t at = 0; at < before;) {
    const char c = lower[at];
    if (c == '\'') quoted = !quoted;
    if (quoted || c == '\'') {
      ++at;
      continue;
    }
    if (c == '(') ++depth;
    if (c == ')') --depth;
    if (!ofAName(c)) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < lower.size() && ofAName(lower[end])) ++end;
    if (depth == 0) outermost.emplace_back(at, lower.substr(at, end - at));
    at = end;
  }
  if (quoted || depth != 0) return false;
  // Alone between commas, or after the select and before AS, FROM or a comma.
  std::size_t previous = before;
  while (previous > 0 && blank(lower[previous - 1])) --previous;
  const bool afterSelect = !outermost.empty() && outermost.back().second == "select" &&
                           outermost.back().first + outermost.back().second.size() == previous;
  if (!afterSelect && (previous == 0 || lower[previous - 1] != ',')) return false;
  std::size_t next = after;
  while (next < lower.size() && blank(lower[next])) ++next;
  std::size_t nextEnd = next;
  while (nextEnd < lower.size() && ofAName(lower[nextEnd])) ++nextEnd;
  const std::string following = lower.substr(next, nextEnd - next);
  if (!(next < lower.size() && lower[next] == ',') && following != "as" && following != "from") return false;
  // The select that lists it: no other clause between them.
  static const std::set<std::string> clauses{"select", "from",   "where",     "group",  "order",  "having",
                                             "union",  "values", "returning", "set",    "with",   "distinct",
                                             "first",  "skip",   "limit",     "offset", "except", "intersect"};
  const auto clause = std::ranges::find_if(outermost.rbegin(), outermost.rend(),
                                           [&](const auto& word) { return clauses.contains(word.second); });
  if (clause == outermost.rend() || clause->second != "select") return false;
  // The statement's first word.
  return std::next(clause) == outermost.rend();
}

}  // namespace

/// How a statement, in lower case, uses the name `word`: "!" where it works days out of it by the server's reckoning
/// (extract, dateadd, datediff, date_trunc, date_part, or a sum or difference with it); "/" where it reads it only
/// through a cast to a day or a moment, or as an item of its own in the list of a select whose rows the runner reads;
/// "/TABLE" where it also names it among the columns that it inserts into TABLE (TABLE's column, which it writes);
/// nothing otherwise.
std::string howADayIsUsed(const std::string& lower, const std::string& word) {
  const std::string name = LowerCase(word);
  const auto ofAName = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '$'; };
  const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  // The word that ends just before `end`, blanks before it passed over.
  const auto wordBefore = [&](std::size_t end) {
    while (end > 0 && blank(lower[end - 1])) --end;
    std::size_t begin = end;
    while (begin > 0 && ofAName(lower[begin - 1])) --begin;
    return lower.substr(begin, end - begin);
  };
  static const std::set<std::string> reckoning{"extract",   "dateadd",      "datediff",      "date_trunc",
                                               "date_part", "timestampadd", "timestampdiff", "age"};
  bool cast = false;
  bool other = false;
  std::string insertedInto;
  for (std::size_t at = lower.find(name); at != std::string::npos; at = lower.find(name, at + name.size())) {
    const std::size_t end = at + name.size();
    if ((at > 0 && ofAName(lower[at - 1])) || (end < lower.size() && ofAName(lower[end]))) continue;
    std::size_t start = at;
    if (start > 0 && lower[start - 1] == '.') {
      --start;
      while (start > 0 && ofAName(lower[start - 1])) --start;
    }
    std::size_t before = start;
    while (before > 0 && blank(lower[before - 1])) --before;
    std::size_t after = end;
    while (after < lower.size() && blank(lower[after])) ++after;
    const char previous = before > 0 ? lower[before - 1] : ' ';
    const char next = after < lower.size() ? lower[after] : ' ';
    if (previous == '(' && wordBefore(before - 1) == "cast" && lower.compare(after, 2, "as") == 0) {
      std::size_t type = after + 2;
      while (type < lower.size() && blank(lower[type])) ++type;
      if (lower.compare(type, 4, "date") == 0 || lower.compare(type, 9, "timestamp") == 0) {
        cast = true;
        continue;
      }
    }
    // Among the columns of an insert: "insert into TABLE (A, B, ...".
    if (next == ',' || next == ')') {
      std::size_t open = before;
      while (open > 0 && lower[open - 1] != '(' && lower[open - 1] != ')') --open;
      if (open > 0 && lower[open - 1] == '(') {
        static const std::regex into(R"re(\binsert\s+into\s+"?([a-z0-9_$]+)"?\s*$)re");
        const std::string head = lower.substr(0, open - 1);
        if (std::smatch table; std::regex_search(head, table, into) &&
                               (insertedInto.empty() || insertedInto == UpperCase(table[1].str()))) {
          insertedInto = UpperCase(table[1].str());
          continue;
        }
      }
    }
    if (readByTheRunner(lower, before, after)) {
      cast = true;
      continue;
    }
    other = true;
    if ((next == '+' || (next == '-' && lower.compare(after, 2, "--") != 0)) || previous == '+' ||
        (previous == '-' && (before < 2 || lower[before - 2] != '-')))
      return "!";
    // The calls that hold it, from the nearest out, up to a cast, which gives the call a day.
    int depth = 0;
    for (std::size_t each = start; each > 0; --each) {
      const char c = lower[each - 1];
      if (c == ';') break;
      if (c == ')') ++depth;
      if (c != '(') continue;
      if (depth > 0) {
        --depth;
        continue;
      }
      const std::string call = wordBefore(each - 1);
      if (call == "cast") break;
      if (reckoning.contains(call)) return "!";
    }
  }
  if (other || !cast) return "";
  return "/" + insertedInto;
}

namespace {

/// The statement that `sql` writes into the journal of a change of the schema, which runs it later.
std::optional<std::string> keptByTheJournal(std::string_view sql) {
  // Written as "insert into DBMIG_PENDENTE (ORDEM, COMANDO) values (N, 'STATEMENT')".
  static const std::regex head(
      Format(R"re(^\s*insert\s+into\s+%s\s*\(\s*ORDEM\s*,\s*COMANDO\s*\)\s*values\s*\()re", Journal::table),
      std::regex::icase);
  const std::size_t open = sql.find('\'');
  const std::size_t close = sql.rfind('\'');
  if (open == std::string_view::npos || close == open) return std::nullopt;
  const std::string_view start = sql.substr(0, open);
  if (!std::regex_search(start.begin(), start.end(), head) || Trim(sql.substr(close + 1)) != ")") return std::nullopt;
  return StringReplace(sql.substr(open + 1, close - open - 1), "''", "'");
}

}  // namespace

/// While a model is built: the names that a statement which reads or writes rows uses, as 'y' of no table ("*"), the
/// recorder keeping those that are a day or a moment of the application's on a table that the statement names. Of a
/// change of the schema, a foreign key compares its columns with those that it refers to, and a view reads its own.
void recordDaysNamed(const StatementScan& scan, std::string_view sql) {
  if (scan.definesCodeOnly() || datingOverNoRows > 0) return;
  static const std::regex comparesItsColumns(R"re(\b(references|view)\b)re", std::regex::icase);
  const auto readsNoRows = [&](std::string_view statement, bool changesSchema) {
    return changesSchema && !std::regex_search(statement.begin(), statement.end(), comparesItsColumns);
  };
  if (readsNoRows(sql, scan.changesSchema())) return;
  std::vector<std::string> words;
  scan.forEachNameUsed([&](const std::string& word) {
    if (!word.starts_with("DBMIG_")) words.push_back(word);
  });
  if (words.size() < 2) return;
  // Each word with how the statement uses it. A change of the schema that the journal keeps until it runs (a retype's
  // drop of the old column and rename of the new one) reads no value of the columns that it names, no more than when
  // it runs: they are named, as read through a cast alone.
  const auto kept = keptByTheJournal(sql);
  const bool keptReadsNoRows = kept && readsNoRows(*kept, StatementScan(*kept).changesSchema());
  const std::string lower = LowerCase(std::string(sql));
  for (std::string& word : words) word += keptReadsNoRows ? "/" : howADayIsUsed(lower, word);
  const std::string alone(sentOnFirebirdAloneByRunning(scan) ? firebirdAlone : std::string_view());
  lossRecorder("*", 'y', alone + Join(words, " "));
}

/// Each update's place among the running release's, told of the run on the sample alone, as an insert's is: the tries
/// before the release send a table's updates in the step's order.
void recordPlaceOfAnUpdate(const StatementScan& scan, const Name& table, std::string_view sql) {
  if (updatePlacesOf != runningRelease) {
    updatePlacesOf = runningRelease;
    updatesSoFar = 0;
  }
  ++updatesSoFar;
  if (runsOf[runningRelease] != 2) return;
  lossRecorder(table, placeOfAnUpdate,
               (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : std::string())
                   .append(Format("%d %s", static_cast<std::int64_t>(updatesSoFar), onOneLine(sql))));
}

void recordStatement(std::string_view sql) {
  if (!lossRecorder) return;
  recordAltered(sql);
  recordSequencesUsed(sql);
  // What the schema editor sends is told by the editor itself, but for the change that it makes.
  // The rows that it writes for the release (a column's fill) are read and written as the release's own.
  if (editorAtWork > 0) {
    const StatementScan scan(sql);
    recordRowInserted(scan, sql, /*byTheEditor=*/true);
    recordDaysNamed(scan, sql);
    if (!scan.changesSchema()) recordComparedAndWritten(scan, sql);
    // Its updates of the rows (a new column's fill, a copy between columns) write them as the release's own updates
    // do, at the step, where no try before the release ran them: as '@', the statement on one line.
    if (!scan.changesSchema() && !scan.definesCodeOnly()) {
      scan.forEachRowTarget([&](std::string_view verb, const std::string& table) {
        if (verb.starts_with("DELETE") || table.starts_with("DBMIG_")) return;
        std::string line(sql);
        std::ranges::replace_if(
            line, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
        lossRecorder(table, '@', line);
      });
    }
    return;
  }
  // The tables whose rows it deletes or updates, as 'd': "*" where it deletes rows unasked, "a" where it asked first
  // that nothing refers to them, "u" where it updates them. An unasked delete comes with its condition ('c', empty
  // where it has none that can be asked: a delete within a block, of every row, or through an alias), an update with
  // the columns that it sets ('e') and its condition ('p', empty where it has none that can be asked, as a delete's).
  // The definition of a trigger or routine runs nothing now; a table named in a text
  // or a comment, or after "on update", "for update" or "do update", is none whose rows it changes. They come before
  // the tables that the statement reads, so that the condition is known to read only what the release had not changed
  // before it.
  const StatementScan scan(sql);
  recordRowInserted(scan, sql, /*byTheEditor=*/false);
  recordComparedAndWritten(scan, sql);
  recordDaysNamed(scan, sql);
  const bool writtenOut = recordInsertWrittenOut(sql);
  recordWrittenFromReads(sql);
  // An insert whose rows no line of their own holds ('&', '?' or '!') is named "?": only its step tells what it writes.
  if (const auto into = tableInsertedInto(sql); into && !into->starts_with("DBMIG_")) {
    lossRecorder(*into, '^',
                 writtenOut || lastCopyAskable.has_value()
                     ? std::string("*")
                     : (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : std::string()).append("?"));
  }
  // An update, a merge or an insert of what a select reads that the release sends tolerating a foreign key's refusal
  // goes on without the rows that a key refuses, and is told once the release has ended.
  if (refusalsTolerated > 0 && !scan.changesSchema() && !scan.definesCodeOnly()) {
    const std::string verb = scan.firstWord();
    const std::string into = verb == "INSERT" ? tableInsertedInto(sql).value_or("") : scan.changedTable();
    if (((verb == "INSERT" && !writtenFromReadsOf(sql).empty()) || verb == "UPDATE" || verb == "MERGE") &&
        !into.empty() && !into.starts_with("DBMIG_"))
      lossRecorder(into, '/',
                   (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : "").append(onOneLine(sql)));
  }
  if (!scan.changesSchema() && !scan.definesCodeOnly()) {
    scan.forEachRowTarget([&](std::string_view verb, const std::string& table) {
      if (table.starts_with("DBMIG_")) return;
      // A merge updates the rows that its branches update and deletes those that they delete, under no condition
      // that can be asked.
      const StatementScan::MergeChanges merged =
          verb == "MERGE" ? scan.mergeChanges(table) : StatementScan::MergeChanges{true, false};
      if (!verb.starts_with("DELETE") && merged.updates) {
        lossRecorder(table, 'd', "u");
        if (verb == "UPDATE") recordPlaceOfAnUpdate(scan, table, sql);
        if (duplicatesTolerated > 0 && verb == "UPDATE")
          lossRecorder(table, '}',
                       (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : "").append(onOneLine(sql)));
        const auto columns = scan.columnsSet(table);
        lossRecorder(table, 'e', columns && !columns->empty() ? Join(*columns, ",") : "*");
        const std::optional<std::string> condition = verb == "UPDATE" ? scan.updateCondition(table) : std::nullopt;
        lossRecorder(table, 'p', condition.value_or(""));
        // One of every row, with no condition, is kept so too: it is read with the rows before the release.
        if ((condition && givesLiterals(sql)) || (verb == "UPDATE" && !condition && updatesEveryRow(sql))) {
          lossRecorder(table, '=', (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : "").append(sql));
        } else if (verb == "UPDATE" && condition && !valuesSetBy(sql).empty() &&
                   sql.find_first_of("\t\n\r") == std::string_view::npos) {
          // One that gives some columns values written out and computes the others: its values written out are met
          // as those of an update at its step (';', "a " where its copy is asked before the release as it is).
          lossRecorder(table, ';',
                       (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : "")
                           .append(lastCopyAskable.value_or(false) ? "a " : "w ")
                           .append(sql));
        }
      }
      if (!verb.starts_with("DELETE") && !merged.deletes) return;
      if (rowsAskedFirst > 0) {
        lossRecorder(table, 'd', "a");
      } else {
        lossRecorder(table, 'd', "*");
        if (refusalsTolerated > 0) lossRecorder(table, 'd', "t");
        lossRecorder(table, 'c', verb == "MERGE" ? "" : scan.deleteCondition(table).value_or(""));
      }
    });
  }
  // Every table that a statement of the release's own reads or writes, also within a block of code: the model holds
  // no rows, so a release that reads a table's rows and writes them one by one sends no write here. What is taken for
  // a change of rows is only asked at its step.
  // One that may write tells so of each ('o'), which a condition that reads them cannot be asked before.
  const bool writes = !scan.reads();
  scan.forEachNameUsed([writes](const std::string& word) {
    // The runner's own tables are no rows of the application's.
    if (word.starts_with("DBMIG_")) return;
    lossRecorder(word, 'w', "*");
    if (writes) lossRecorder(word, 'o', "*");
  });
}

EditorAtWork::EditorAtWork() { ++editorAtWork; }
EditorAtWork::~EditorAtWork() { --editorAtWork; }

DatingOverNoRows::DatingOverNoRows() { ++datingOverNoRows; }
DatingOverNoRows::~DatingOverNoRows() { --datingOverNoRows; }

RefusalsTolerated::RefusalsTolerated(bool tolerated, bool duplicates) : tolerated_(tolerated), duplicates_(duplicates) {
  if (tolerated_) ++refusalsTolerated;
  if (duplicates_) ++duplicatesTolerated;
}
RefusalsTolerated::~RefusalsTolerated() {
  if (tolerated_) --refusalsTolerated;
  if (duplicates_) --duplicatesTolerated;
}

RowsAskedFirst::RowsAskedFirst() { ++rowsAskedFirst; }
RowsAskedFirst::~RowsAskedFirst() { --rowsAskedFirst; }

std::string typedName(const Name& column, TipoCampo type) {
  return Format("%s %d %d %d", column, static_cast<int>(type.type), type.size, type.scale);
}

std::optional<std::pair<Name, TipoCampo>> typedNameOf(const std::string& text) {
  auto parts = Split(text, ' ');
  if (parts.size() < 4) return std::nullopt;
  const std::vector<std::string> numbers(parts.end() - 3, parts.end());
  parts.resize(parts.size() - 3);
  return std::pair{Join(parts, " "), TipoCampo{static_cast<TFieldType>(std::stoi(numbers[0])), std::stoi(numbers[1]),
                                               std::stoi(numbers[2])}};
}

std::string line(const std::string& release, const Name& table, char kind, const Name& name) {
  return Format("%s\t%s\t%s\t%s\n", release, table, std::string(1, kind), name);
}

// The editor's updates of the running release, each by its table.
std::map<Name, std::vector<std::string>> editorUpdatesOfRunning() {
  const auto found = knownEditorUpdates.find(runningRelease);
  return found == knownEditorUpdates.end() ? std::map<Name, std::vector<std::string>>{} : found->second;
}

std::string columnAtStartLine(const Name& column, const ColumnAtStart& has) {
  return Format("%s%s %s", has.notNull ? "n" : "-", has.hasDefault ? "d" : "-", typedName(column, has.type));
}

std::optional<std::pair<Name, ColumnAtStart>> columnAtStartOf(const std::string& text) {
  if (text.size() < 4 || text[2] != ' ' || (text[0] != 'n' && text[0] != '-') || (text[1] != 'd' && text[1] != '-'))
    return std::nullopt;
  const auto typed = typedNameOf(text.substr(3));
  if (!typed) return std::nullopt;
  return std::pair{typed->first, ColumnAtStart{typed->second, text[0] == 'n', text[1] == 'd'}};
}

std::optional<std::map<Name, ColumnAtStart>> columnsAtStartOfRunning(const Name& table) {
  const auto release = knownAtStart.find(runningRelease);
  if (release == knownAtStart.end()) return std::nullopt;
  const auto found = release->second.find(UpperCase(table));
  if (found == release->second.end()) return std::nullopt;
  return found->second;
}

std::vector<std::pair<Name, std::string>> textsSetBy(std::string_view update) {
  const std::vector<Piece> pieces = piecesOf(update);
  std::vector<std::pair<Name, std::string>> set;
  if (!isWord(pieces, 0, "UPDATE") || pieces.size() < 3 || pieces[1].kind != Piece::Kind::Word) return set;
  std::size_t place = isWord(pieces, 2, "SET") ? 3 : isWord(pieces, 3, "SET") ? 4 : pieces.size();
  // Each assignment up to the condition; only those whose value is one text alone.
  while (place + 2 < pieces.size() && pieces[place].kind == Piece::Kind::Word && isMark(pieces, place + 1, "=")) {
    const Name column = pieces[place].text;
    std::size_t one = place + 2;
    for (int depth = 0; one < pieces.size(); ++one) {
      if (isMark(pieces, one, "(")) ++depth;
      if (isMark(pieces, one, ")") && --depth < 0) break;
      if (depth == 0 && (isMark(pieces, one, ",") || isMark(pieces, one, ";") || isWord(pieces, one, "WHERE") ||
                         isWord(pieces, one, "RETURNING") || isWord(pieces, one, "FROM")))
        break;
    }
    if (one == place + 3 && pieces[place + 2].kind == Piece::Kind::Text)
      set.emplace_back(column, pieces[place + 2].text);
    if (!isMark(pieces, one, ",")) break;
    place = one + 1;
  }
  return set;
}

std::optional<RowInserted> rowInsertedUnlessFound(std::string_view sql) {
  // Read with its texts, names in quotes and comments blanked out, so that no word within them is taken for one of
  // the statement's; the pieces are then cut from the statement itself.
  std::string masked(sql);
  std::size_t at = 0;
  StatementScan(sql).forEachPiece([&](std::string_view piece, bool plain) {
    if (!plain && piece.size() > 1)
      std::fill_n(masked.begin() + static_cast<std::ptrdiff_t>(at + 1), piece.size() - 1, 'x');
    at += piece.size();
  });
  static const std::regex unless(
      R"re(^\s*insert\s+into\s+(\S+?)\s*(\([^()]*\))\s*select\s+([\s\S]+?)(?:\s+from\s+[\w$.]+)?\s+where\s+not\s+exists\s*\(\s*(select\s[\s\S]*)\)[\s;]*$)re",
      std::regex::icase);
  std::smatch found;
  if (at != sql.size() || !std::regex_match(masked, found, unless)) return std::nullopt;
  const auto part = [&](int group) {
    return std::string(
        sql.substr(static_cast<std::size_t>(found.position(group)), static_cast<std::size_t>(found.length(group))));
  };
  // The guard's select must close where the statement does: a parenthesis of its own after it would be some other
  // statement.
  const std::string guard = part(4);
  int depth = 0;
  for (const char c : found[4].str()) {
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth < 0) return std::nullopt;
  }
  if (depth != 0) return std::nullopt;
  const auto row = literalInsert(Format("insert into %s %s values (%s)", part(1), part(2), part(3)));
  if (!row || row->columns.size() != row->values.size() ||
      std::ranges::any_of(row->values, [](const std::string& value) { return value.empty(); }))
    return std::nullopt;
  return RowInserted{row->table, 0, row->columns, row->values, {}, {guard}};
}

bool recordInsertWrittenOut(std::string_view sql) {
  const StatementScan scan(sql);
  if (!lossRecorder || scan.firstWord() != "INSERT" || sentOnFirebirdAloneByRunning(scan)) return false;
  // Each insert's place among the release's, told of the run on the sample alone, as what it reads is.
  if (placesOf != runningRelease) {
    placesOf = runningRelease;
    insertsSoFar = 0;
  }
  ++insertsSoFar;
  const auto record = [&](const Name& table, char kind, const std::string& line) {
    lossRecorder(table, kind, line);
    if (runsOf[runningRelease] == 2)
      lossRecorder(table, placeOfAnInsert,
                   Format("%d %s %s", static_cast<std::int64_t>(insertsSoFar), std::string(1, kind), line));
  };
  if (auto unless = rowInsertedUnlessFound(sql)) {
    // One after the release deleted rows of its table may meet a row that it deleted, which the select finds before
    // it.
    if (unless->table.starts_with("DBMIG_") || deletedSoFar.contains(unless->table) ||
        std::ranges::any_of(unless->values, [](const std::string& value) {
          return value.find_first_of("\t\n\r") != std::string::npos;
        }))
      return false;
    std::string line(sql);
    std::ranges::replace_if(
        line, [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    record(unless->table, '?', Trim(line));
    return true;
  }
  auto row = literalInsert(sql);
  if (!row || row->table.starts_with("DBMIG_") || row->columns.size() != row->values.size()) return false;
  // A value that the line cannot carry leaves the insert out.
  if (std::ranges::any_of(row->values,
                          [](const std::string& value) { return value.find_first_of("\t\n\r") != std::string::npos; }))
    return false;
  // A value that the statement computes (a generator's next, a function) is written "?": the row's other values are
  // what a customer's column meets, and that one is no null.
  for (std::string& value : row->values) {
    if (value.empty()) value = std::string(computedValue);
  }
  record(row->table, '&', Join(row->columns, ",") + " " + Join(row->values, ", "));
  return true;
}

std::vector<RowInserted> insertsWrittenOutByRunning() {
  const auto found = knownWrittenOut.find(runningRelease);
  return found == knownWrittenOut.end() ? std::vector<RowInserted>{} : found->second;
}

std::vector<RowInserted> rowsInsertedUnlessFoundByRunning() {
  const auto found = knownInsertedUnless.find(runningRelease);
  return found == knownInsertedUnless.end() ? std::vector<RowInserted>{} : found->second;
}

}  // namespace host::drops

namespace host::drops {
namespace {

/// The statement's parts at the depth of its own words, outside texts, quoted names and parentheses: where each of
/// `words` stands first (npos where it does not), and where each comma stands between `from` and `to`.
struct TopLevel {
  std::vector<std::size_t> commas;
  std::map<std::string, std::size_t> words;
  std::vector<std::pair<std::string, std::size_t>> each;  ///< Every one of them, in its order.
};
TopLevel topLevelOf(std::string_view sql, std::size_t from, std::size_t to, const std::set<std::string>& words) {
  TopLevel found;
  int depth = 0;
  for (std::size_t at = from; at < to && at < sql.size();) {
    const char c = sql[at];
    if (c == '\'' || c == '"') {
      // To the quote that closes it; a quote doubled within is none.
      std::size_t end = at + 1;
      for (; end < sql.size(); ++end) {
        if (sql[end] != c) continue;
        if (end + 1 < sql.size() && sql[end + 1] == c) {
          ++end;
          continue;
        }
        break;
      }
      at = end + 1;
    } else if (c == '(') {
      ++depth;
      ++at;
    } else if (c == ')') {
      --depth;
      ++at;
    } else if (depth == 0 && c == ',') {
      found.commas.push_back(at++);
    } else if (isWordCharacter(c)) {
      std::size_t end = at;
      while (end < sql.size() && isWordCharacter(sql[end])) ++end;
      const bool qualified = at > 0 && sql[at - 1] == '.';
      if (depth == 0 && !qualified) {
        const std::string word = UpperCase(std::string(sql.substr(at, end - at)));
        if (words.contains(word)) {
          found.words.try_emplace(word, at);
          found.each.emplace_back(word, at);
        }
      }
      at = end;
    } else {
      ++at;
    }
  }
  return found;
}

std::string_view trimmedOf(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())) != 0) text.remove_prefix(1);
  while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) != 0 || text.back() == ';'))
    text.remove_suffix(1);
  return text;
}

/// Whether a value is written out: a text, a number, null, or a date or moment in a text.
bool writtenOut(std::string_view value) {
  static const std::regex literal(
      R"re(^\s*(('([^']|'')*')|-?[0-9]+(\.[0-9]+)?|null|(date|timestamp|time)\s+'[^']*')\s*$)re", std::regex::icase);
  return std::regex_match(value.begin(), value.end(), literal);
}

/// The tables that the running release has written so far, as a model is built.
std::string copiesOf;
std::set<Name> writtenByRunningSoFar;
/// Of those, the ones whose rows it has updated, deleted or merged into, rather than only added to.
std::set<Name> changedByRunningSoFar;

}  // namespace

namespace {

/// The assignments `C = value, ...` between `from` and `to`, each column without what qualifies it; none where one
/// cannot be told.
std::optional<std::pair<Names, std::vector<std::string>>> assignmentsOf(std::string_view sql, std::size_t from,
                                                                        std::size_t to) {
  const TopLevel top = topLevelOf(sql, from, to, {});
  std::pair<Names, std::vector<std::string>> set;
  for (std::size_t at = 0; at <= top.commas.size(); ++at) {
    const std::size_t end = at < top.commas.size() ? top.commas[at] : to;
    const std::string_view assignment = sql.substr(from, end - from);
    const auto equals = assignment.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    std::string column(trimmedOf(assignment.substr(0, equals)));
    if (const auto dot = column.rfind('.'); dot != std::string::npos) column.erase(0, dot + 1);
    if (column.empty() || !std::ranges::all_of(column, isWordCharacter)) return std::nullopt;
    set.first.push_back(UpperCase(column));
    set.second.emplace_back(trimmedOf(assignment.substr(equals + 1)));
    from = end + 1;
  }
  return set;
}

/// A merge's branches, each as a select of the rows that it writes: the rows of the source that match none, with the
/// values of its insert; and the rows of the table that match, with the values of its update, which leaves the other
/// columns as they are.
std::vector<WrittenFromReads> mergeWrites(std::string_view sql) {
  static const std::regex merge(
      R"re(^merge\s+into\s+([A-Za-z_][A-Za-z0-9_$]*)(\s+(?!using\b)([A-Za-z_][A-Za-z0-9_$]*))?\s+using\s)re",
      std::regex::icase);
  std::cmatch found;
  if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, merge)) return {};
  const Name table = UpperCase(found[1].str());
  const std::string alias = found[3].matched ? found[3].str() : table;
  const std::size_t using_ = static_cast<std::size_t>(found.length(0));
  const TopLevel top = topLevelOf(sql, using_, sql.size(), {"ON", "WHEN", "THEN", "VALUES", "SET"});
  const auto on = top.words.find("ON");
  if (on == top.words.end()) return {};
  const std::string source(trimmedOf(sql.substr(using_, on->second - using_)));
  std::vector<std::size_t> whens;
  for (const auto& [word, at] : top.each) {
    if (word == "WHEN") whens.push_back(at);
  }
  if (whens.empty()) return {};
  const std::string condition(trimmedOf(sql.substr(on->second + 2, whens.front() - on->second - 2)));
  std::vector<WrittenFromReads> writes;
  for (std::size_t i = 0; i < whens.size(); ++i) {
    const std::size_t end = i + 1 < whens.size() ? whens[i + 1] : sql.size();
    const std::string branch(sql.substr(whens[i], end - whens[i]));
    WrittenFromReads written;
    written.table = table;
    written.statement = std::string(sql);
    static const std::regex inserts(
        R"re(^when\s+not\s+matched(\s+by\s+target)?\s+then\s+insert\s*\(([^()'"]*)\)\s*values\s*\((.*)\)\s*$)re",
        std::regex::icase);
    static const std::regex updates(R"re(^when\s+matched\s+then\s+update\s+set\s)re", std::regex::icase);
    std::smatch part;
    if (std::regex_search(branch, part, inserts)) {
      for (const std::string& column : Split(part[2].str(), ',')) written.columns.push_back(UpperCase(Trim(column)));
      written.select = Format("select %s from %s where not exists (select 1 from %s %s where %s)", part[3].str(),
                              source, table, alias, condition);
    } else if (std::regex_search(branch, part, updates)) {
      const std::size_t from = whens[i] + static_cast<std::size_t>(part.length(0));
      const auto set = assignmentsOf(sql, from, end);
      if (!set) continue;
      written.columns = set->first;
      written.select =
          Format("select %s from %s %s join %s on %s", Join(set->second, ", "), table, alias, source, condition);
      written.leavesTheOthers = true;
    } else {
      continue;
    }
    writes.push_back(std::move(written));
  }
  return writes;
}

}  // namespace

std::vector<WrittenFromReads> writtenFromReadsOf(std::string_view sql) {
  sql = trimmedOf(sql);
  const std::string first = StatementScan(sql).firstWord();
  WrittenFromReads written;
  written.statement = std::string(sql);
  if (first == "MERGE") return mergeWrites(sql);
  if (first == "INSERT") {
    static const std::regex into(R"re(^insert\s+into\s+([A-Za-z_][A-Za-z0-9_$]*)\s*\(([^()'"]*)\)\s*(select|with)\s)re",
                                 std::regex::icase);
    std::cmatch found;
    if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, into)) return {};
    written.table = UpperCase(found[1].str());
    for (const std::string& column : Split(found[2].str(), ',')) {
      written.columns.push_back(UpperCase(Trim(column)));
      if (written.columns.back().empty()) return {};
    }
    written.select = std::string(trimmedOf(sql.substr(static_cast<std::size_t>(found.position(3)))));
    return {written};
  }
  if (first != "UPDATE") return {};
  static const std::regex update(R"re(^update\s+([A-Za-z_][A-Za-z0-9_$]*)\s+set\s)re", std::regex::icase);
  std::cmatch found;
  if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, update)) return {};
  written.table = UpperCase(found[1].str());
  const std::size_t set = static_cast<std::size_t>(found.length(0));
  const TopLevel top = topLevelOf(sql, set, sql.size(), {"WHERE", "FROM", "RETURNING", "ORDER", "ROWS", "PLAN"});
  std::size_t end = sql.size();
  for (const auto& [word, at] : top.words) {
    if (word != "WHERE") return {};
    end = at;
  }
  if (end != sql.size()) written.condition = std::string(trimmedOf(sql.substr(end + 5)));
  auto assignments = assignmentsOf(sql, set, end);
  if (!assignments) return {};
  written.columns = std::move(assignments->first);
  written.values = std::move(assignments->second);
  // One that gives each column a value written out is asked as such.
  if (std::ranges::all_of(written.values, writtenOut)) return {};
  written.leavesTheOthers = true;
  return {written};
}

std::vector<std::pair<Name, std::string>> valuesSetBy(std::string_view update) {
  const std::string_view sql = trimmedOf(update);
  static const std::regex head(R"re(^update\s+([A-Za-z_][A-Za-z0-9_$]*)\s+set\s)re", std::regex::icase);
  std::cmatch found;
  if (!std::regex_search(sql.data(), sql.data() + sql.size(), found, head)) return {};
  const std::size_t set = static_cast<std::size_t>(found.length(0));
  const TopLevel top = topLevelOf(sql, set, sql.size(), {"WHERE", "FROM", "RETURNING", "ORDER", "ROWS", "PLAN"});
  const std::size_t end = top.each.empty() ? sql.size() : top.each.front().second;
  const auto assignments = assignmentsOf(sql, set, end);
  if (!assignments) return {};
  std::vector<std::pair<Name, std::string>> values;
  for (std::size_t i = 0; i < assignments->first.size(); ++i) {
    if (writtenOut(assignments->second[i])) values.emplace_back(assignments->first[i], assignments->second[i]);
  }
  return values;
}

std::optional<std::map<Name, std::string>> equalitiesOf(const std::string& condition) {
  static const std::regex equality(R"(^\s*([A-Za-z_][A-Za-z0-9_$]*)\s*=\s*(.+?)\s*$)");
  const auto bare = [](const std::string& value) {
    return value.size() >= 2 && value.front() == '\'' && value.back() == '\'' ? value.substr(1, value.size() - 2)
                                                                              : value;
  };
  std::vector<std::string> terms;
  std::size_t from = 0;
  int depth = 0;
  const auto wordAt = [&](std::size_t at, std::string_view word) {
    return at > 0 && std::isspace(static_cast<unsigned char>(condition[at - 1])) != 0 &&
           at + word.size() < condition.size() &&
           std::isspace(static_cast<unsigned char>(condition[at + word.size()])) != 0 &&
           UpperCase(condition.substr(at, word.size())) == word;
  };
  for (std::size_t at = 0; at < condition.size(); ++at) {
    const char c = condition[at];
    if (c == '\'') {
      const auto close = condition.find('\'', at + 1);
      if (close == std::string::npos) return std::nullopt;
      at = close;
      // Two quotes within a text stand for one.
      while (at + 1 < condition.size() && condition[at + 1] == '\'') at = condition.find('\'', at + 2);
      if (at == std::string::npos) return std::nullopt;
      continue;
    }
    depth += c == '(' ? 1 : c == ')' ? -1 : 0;
    if (depth != 0) continue;
    if (wordAt(at, "OR")) return std::nullopt;
    if (wordAt(at, "AND")) {
      terms.push_back(condition.substr(from, at - from));
      from = at + 3;
    }
  }
  terms.push_back(condition.substr(from));
  std::map<Name, std::string> equal;
  for (const std::string& term : terms) {
    std::smatch found;
    if (!std::regex_match(term, found, equality)) continue;
    const std::vector<std::string> literal = literalsOf(found[2].str());
    if (literal.size() == 1 && !literal.front().empty() && UpperCase(literal.front()) != "NULL")
      equal[UpperCase(found[1].str())] = bare(literal.front());
  }
  return equal;
}

bool updatesEveryRow(std::string_view update) {
  static const std::regex text(R"re('([^']|'')*')re");
  static const std::regex condition(R"re(\b(where|from|returning)\b)re", std::regex::icase);
  const std::string withoutTexts = std::regex_replace(std::string(update), text, "''");
  if (std::regex_search(withoutTexts, condition)) return false;
  return givesLiterals(std::string(trimmedOf(update)) + " where 1 = 1");
}

void recordWrittenFromReads(std::string_view sql) {
  lastCopyAskable.reset();
  if (!lossRecorder) return;
  if (runningRelease != copiesOf) {
    copiesOf = runningRelease;
    writtenByRunningSoFar.clear();
    changedByRunningSoFar.clear();
  }
  const StatementScan scan(sql);
  // An insert of values written out unless a select finds a row is a line '?' of its own, with its guard, but after
  // the release deleted rows of its table: asked as its select gives rows now, it goes in at least where a row is
  // missing now.
  const auto unless = rowInsertedUnlessFound(sql);
  const auto written =
      unless && !deletedSoFar.contains(unless->table) ? std::vector<WrittenFromReads>{} : writtenFromReadsOf(sql);
  if (!written.empty() && !written.front().table.starts_with("DBMIG_") &&
      written.front().statement.find_first_of("\t\n\r") == std::string::npos) {
    // An insert's guard, or a merge's match, reads its own table, which the release may have written before. The
    // words of its texts name no table that it reads.
    const Name& table = written.front().table;
    const bool inserts = scan.firstWord() == "INSERT" || scan.firstWord() == "MERGE";
    std::string withoutTexts;
    scan.forEachPiece([&](std::string_view piece, bool plain) {
      withoutTexts += plain ? std::string(piece) : piece.starts_with('\'') ? std::string("''") : std::string(piece);
    });
    bool askable = true;
    // Where each table that the release wrote before it only had rows added (and is none that it made), the rows that
    // were there as the release began are those that it reads of them: asked before the release, they are met as at
    // its step, the release's own rows left to the step.
    bool overTheRowsThere = true;
    StatementScan(withoutTexts).forEachNameUsed([&](const std::string& word) {
      if (!(inserts && word == table) && writtenByRunningSoFar.contains(word)) {
        askable = false;
        if (changedByRunningSoFar.contains(word) || namedBySchemaChanges.contains(word)) overTheRowsThere = false;
      }
    });
    lossRecorder(table, '!',
                 (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : std::string())
                     .append(askable            ? "a "
                             : overTheRowsThere ? "o "
                                                : "w ")
                     .append(written.front().statement));
    lastCopyAskable = askable;
    // One into a table whose rows the release deleted or updated before it meets them as the release left them.
    if (changedByRunningSoFar.contains(table))
      lossRecorder(table, '{',
                   (sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : std::string())
                       .append(written.front().statement));
    // The columns that it writes, at the types that they have as it runs: a table or a column that the release makes
    // is not there before it to be asked.
    const std::string alone = sentOnFirebirdAloneByRunning(scan) ? std::string(firebirdAlone) : std::string();
    std::set<Name> columns;
    for (const WrittenFromReads& one : written) columns.insert(one.columns.begin(), one.columns.end());
    std::vector<Column> met;
    try {
      TnSQLConnection& connection = nDMConexao.Conexao();
      connection.AskUnannounced([&] { met = Catalog(connection).columns(table); });
    } catch (const Exception&) {
      // Without a connection (a model read from statements alone) nothing tells the types.
    }
    for (const Column& column : met) {
      if (columns.contains(UpperCase(column.name)))
        lossRecorder(table, 'T', alone + typedName(UpperCase(column.name), column.type));
    }
  }
  scan.forEachRowTarget([&](std::string_view verb, const std::string& table) {
    writtenByRunningSoFar.insert(table);
    if (!verb.starts_with("INSERT")) changedByRunningSoFar.insert(table);
  });
  if (const auto into = tableInsertedInto(sql)) writtenByRunningSoFar.insert(*into);
}

std::map<Name, TipoCampo> typesCopiedIntoByRunning(const Name& table) {
  settleServer();
  const auto release = knownCopiedInto.find(runningRelease);
  if (release == knownCopiedInto.end()) return {};
  const auto found = release->second.find(UpperCase(table));
  return found == release->second.end() ? std::map<Name, TipoCampo>{} : found->second;
}

std::optional<bool> madeAsWideAsItsSourceByRunning(const Name& table, const Name& column) {
  settleServer();
  const auto release = knownAsWideAsTheSource.find(runningRelease);
  if (release == knownAsWideAsTheSource.end()) return std::nullopt;
  const auto found = release->second.find(UpperCase(table));
  if (found == release->second.end()) return std::nullopt;
  const auto how = found->second.find(UpperCase(column));
  return how == found->second.end() ? std::nullopt : std::optional<bool>(how->second);
}

std::string asWideAsItsSourceLine(const Name& column, bool followed) {
  return UpperCase(column) + (followed ? " f" : " k");
}

std::optional<TipoCampo> widenedAsACustomerWould(TipoCampo type) {
  if ((type.type == TFieldType::Varchar || type.type == TFieldType::Char) && type.size > 0)
    return TipoCampo{type.type, type.size + 10, 0};
  // A code numbered past what the application's whole number holds.
  if (type.type == TFieldType::Smallint) return TipoCampo{TFieldType::Integer, 0, 0};
  if (type.type == TFieldType::Integer) return TipoCampo{TFieldType::Bigint, 0, 0};
  if (type.type == TFieldType::Numeric && type.size > 0 && type.size + 2 <= 18)
    return Numeric(type.size + 2, type.scale);
  return std::nullopt;
}

std::vector<CopyOfASource> copiesOfSourcesAsWide(
    const std::string& line, const std::map<Name, TipoCampo>& written,
    const std::function<std::optional<TipoCampo>(const Name&, const Name&)>& atStart) {
  std::string statement = line.starts_with(firebirdAlone) ? line.substr(firebirdAlone.size()) : line;
  if (statement.size() > 2 && statement[1] == ' ') statement = statement.substr(2);
  const auto selected = insertOfASelect(statement);
  if (!selected) return {};
  const StatementScan scan(statement);
  const Name table = UpperCase(scan.changedTable());
  const std::vector<std::string> read = columnsRead(selected->second);
  const std::vector<bool> bare = itemsReadAsTheyAre(selected->second);
  std::vector<CopyOfASource> copies;
  for (std::size_t i = 0; i < selected->first.size() && i < read.size() && i < bare.size(); ++i) {
    const std::size_t dot = read[i].find('.');
    if (!bare[i] || dot == std::string::npos) continue;
    const Name column = UpperCase(selected->first[i]);
    const auto type = written.find(column);
    const Name source = read[i].substr(0, dot);
    const Name sourceColumn = read[i].substr(dot + 1);
    const auto before = atStart(source, sourceColumn);
    if (type == written.end() || !before || *before != type->second || !widenedAsACustomerWould(*before)) continue;
    copies.push_back({table, column, source, sourceColumn, *before});
  }
  return copies;
}

std::vector<WrittenFromReads> writtenFromReadsByRunning() {
  settleServer();
  const auto found = knownFromReads.find(runningRelease);
  return found == knownFromReads.end() ? std::vector<WrittenFromReads>{} : found->second;
}

}  // namespace host::drops
