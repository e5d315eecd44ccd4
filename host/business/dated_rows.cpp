#include "host/dated_rows.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "business/dated_rows_pending.h"
#include "conversion/drops.h"
#include "conversion/moments_moved.h"
#include "data/batches.h"
#include "data/catalog.h"
#include "host/error.h"
#include "host/fiscal_operations.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "runner/plugins.h"

namespace {

/// The ends that rows had before the running release changed them.
constexpr std::string_view before = "DBMIG_FIMREGISTRO";

/// The end that each release of the chain that ran here gave a row, by release, table and key: a row that still
/// holds one of them is the application's, whose end a later release moves.
constexpr std::string_view given = "DBMIG_FIMDADO";

/// Rows named in a notice; more are counted.
constexpr std::size_t named = 10;

/// A row's end as a notice gives it; `held` is the end as the database holds it, where the day read for it is not all
/// that it holds: an endless one ("-infinity", read as the first day there is), or a moment with a time of day that
/// the customer made of it. 'infinity' is no end at all.
std::string endText(TDate date, const std::string& held = {}) {
  if (date == SemDataFinal) return "sem data final";
  return "até " + (held.empty() ? DateToStr(date) : held);
}

/// A day that a row's date holds: PostgreSQL's 'infinity', which a customer may give an open end, is read as
/// `SemDataFinal`, and its '-infinity' as the first day there is.
TDate dayOf(const Variant& value) {
  try {
    return value.AsDate();
  } catch (const Exception&) {
    const std::string text = value.AsString();
    if (text == "infinity") return SemDataFinal;
    if (text == "-infinity") return TDate{std::chrono::year{1}, std::chrono::January, std::chrono::day{1}};
    throw;
  }
}

/// "infinity" or "-infinity" where a row's date holds one of PostgreSQL's endless days, "31/12/2024 10:30:00" where the
/// customer made it a moment that holds a time of day; empty for any other value.
std::string heldOtherwise(const Variant& value) {
  if (value.IsNull()) return {};
  if (const auto* moment = std::get_if<TDateTime>(&value.Held())) {
    if (TimeOf(*moment) == TTime::zero()) return {};
    const std::string text = value.AsString();
    return DateToStr(DateOf(*moment)) + text.substr(text.find(' '));
  }
  try {
    value.AsDate();
    return {};
  } catch (const Exception&) {
    const std::string text = value.AsString();
    return text == "infinity" || text == "-infinity" ? text : std::string();
  }
}

/// A row's end, with none read as `SemDataFinal`. A later day is kept as it is: it is the customer's, and a notice
/// names it.
TDate endOf(const Variant& value) {
  if (value.IsNull()) return SemDataFinal;
  return dayOf(value);
}

struct Row {
  std::string key;  ///< "9001", or "(15045, 1)" for a key of several columns
  std::string condition;
  TDate start;
  bool hasStart;
  TDate current;
  TDate original;
  std::string originalHeld;  ///< The original end as the database holds it, where the day read is not all of it.
  /// The end that the application gave the row, where it is one of the application's own.
  std::optional<TDate> applications;
  bool customers = false;  ///< Under a code of the customer's own.
  /// Where the rows of one code follow each other: the condition that a row holds this row's code.
  std::string code;
};

/// "9001", or "(15045, 1)": a row's key as notices give it.
std::string keyOf(const Registro& row, const std::vector<std::string>& columns) {
  std::vector<std::string> values;
  for (const std::string& column : columns) values.push_back(row[column].AsString());
  return values.size() == 1 ? values.front() : "(" + Join(values, ", ") + ")";
}

/// The ends that the running release found rows with, kept by a run of it that was cut off, of the rows under these
/// keys: a few hundred keys to a question, since a server limits how long one may be. By key as the server compares
/// it: Firebird's texts without their trailing blanks.
std::map<std::string, TDate> endsFoundBefore(std::string_view release, std::string_view table,
                                             const std::vector<std::string>& keys) {
  const bool padded = PegarTipoCon() == TTipoCon::Firebird;
  const auto compared = [&](std::string key) {
    if (padded) key.erase(key.find_last_not_of(' ') + 1);
    return key;
  };
  std::map<std::string, TDate> ends;
  for (std::size_t first = 0; first < keys.size(); first += host::valuesInOneList) {
    std::vector<std::string> some;
    for (std::size_t i = first; i < std::min(first + host::valuesInOneList, keys.size()); ++i)
      some.push_back(ValorParaSQL(Variant(keys[i])));
    for (const Registro& record : ExecutarSQL(FormatSQL(Format("select CHAVE, DATAFINAL from %s where VERSAO = %%s and "
                                                               "TABELA = %%s and CHAVE in (%s)",
                                                               before, Join(some, ", ")),
                                                        release, table)))
      ends.emplace(compared(record["CHAVE"].AsString()), record["DATAFINAL"].AsDate());
  }
  std::map<std::string, TDate> byKey;
  for (const std::string& key : keys) {
    if (const auto found = ends.find(compared(key)); found != ends.end()) byKey.emplace(key, found->second);
  }
  return byKey;
}

/// "(CODIGOOPERACAOFIS, SEQ: (15045, 1), (15045, 2))", with the count of the others beyond the first few.
std::string which(const RegistrosDatados& rows, const std::vector<std::string>& keys) {
  std::vector<std::string> some(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), named)));
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::string text = Format("%s: %s", Join(columns, ", "), Join(some, ", "));
  if (keys.size() > named) text += Format(" e mais %d", static_cast<int>(keys.size() - named));
  return text;
}

void tell(const RegistrosDatados& rows, const std::vector<std::string>& keys, std::string_view what) {
  if (keys.empty()) return;
  Avisar(Format("%s: %d registro(s) %s (%s).", rows.table, static_cast<int>(keys.size()), what, which(rows, keys)));
}

/// What became of a row that is told once the release's steps have run.
enum class Fate {
  Ended,      ///< Ended on `end`, which the notice gives.
  Prolonged,  ///< Its end moved later, to `end`.
  Kept,       ///< It kept the customer's end where the release meant to prolong it to `end`.
  /// A row of the code of one that the release ends on `end`, which the release did not date, valid after that day.
  Open,
};

/// A row whose end a release moved later, kept where it meant to prolong it, or ended where it is told so.
struct Pending {
  std::string table;
  std::string keyColumns;
  std::string endColumn;
  std::string key;
  std::string condition;
  TDate original;
  TDate end;
  Fate fate;
  bool customers;
  /// What the notice says after the row: ", sobreposto a (57250, 2)", the later rows of its code that it now overlaps;
  /// ", do código de (66035, 1)", the row whose code it shares, for one left open.
  std::string detail;
  std::string codeColumns = {};   ///< "CODIGOOPERACAOFIS, SIGLAESTADO, CODIGOAJUSTE", for one left open.
  std::string originalHeld = {};  ///< The original end as the database holds it, where the day read is not all of it.
};

std::vector<Pending>& pending() {
  static std::vector<Pending> rows;
  return rows;
}

/// Whether a column of the rows' code holds text, which the releases compare without its trailing blanks, a blank one
/// as none.
bool textCode(const RegistrosDatados& rows, std::string_view column) {
  const auto columns = host::Catalog(nDMConexao.Conexao()).columns(host::Name(rows.table));
  const auto found = host::findNamed(columns, host::Name(column));
  return found && (found->type.type == TFieldType::Varchar || found->type.type == TFieldType::Char);
}

/// The condition that a row holds `value` in a column of the code, as the releases compare codes.
std::string sameCode(const RegistrosDatados& rows, std::string_view column, const Variant& value) {
  if (textCode(rows, column)) return MesmoCodigo(column, value.IsNull() ? std::string() : value.AsString());
  return value.IsNull() ? Format("%s is null", column) : Format("%s = %s", column, ValorParaSQL(value));
}

/// The condition that a row holds `value` in a column of the code, as the comparison of two rows' codes tells it
/// (texts without their trailing blanks, a null as the empty text), written so that the server may look it up by an
/// index of the column. None where a value written out might compare otherwise than the column's own: a fraction.
std::optional<std::string> sameCodeLookedUp(const RegistrosDatados& rows, std::string_view column,
                                            const Variant& value) {
  const auto columns = host::Catalog(nDMConexao.Conexao()).columns(host::Name(rows.table));
  const auto found = host::findNamed(columns, host::Name(column));
  if (!found) return std::nullopt;
  switch (found->type.type) {
    case TFieldType::Varchar:
    case TFieldType::Char: {
      std::string text = value.IsNull() ? std::string() : value.AsString();
      text.erase(text.find_last_not_of(' ') + 1);
      // A blank value is NULL as a literal: the comparison is written out for it.
      return Format("trim(trailing from coalesce(%s, '')) = %s", column,
                    text.empty() ? std::string("''") : ValorParaSQL(Variant(text)));
    }
    case TFieldType::Numeric:
      if (found->type.scale != 0) return std::nullopt;
      [[fallthrough]];
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint:
      return value.IsNull() ? Format("%s is null", column) : Format("%s = %s", column, ValorParaSQL(value));
    default: return std::nullopt;
  }
}

/// Of the codes that `dated` rows hold (by column, each row's values), a condition that every row of one of them
/// meets: the values that all share, and each code's own where they are not too many to write out. Empty where none
/// can be written so.
std::string ofTheCodes(const RegistrosDatados& rows, const std::vector<std::vector<Variant>>& dated) {
  constexpr std::size_t writtenOut = 100;
  std::vector<std::string> shared;
  std::vector<bool> apart(rows.code.size(), false);
  for (std::size_t i = 0; i < rows.code.size(); ++i) {
    std::set<std::string> conditions;
    bool each = true;
    for (const std::vector<Variant>& code : dated) {
      const auto condition = sameCodeLookedUp(rows, rows.code[i], code[i]);
      if (!condition) {
        each = false;
        break;
      }
      conditions.insert(*condition);
    }
    if (!each) continue;
    if (conditions.size() == 1) {
      shared.push_back(*conditions.begin());
    } else {
      apart[i] = true;
    }
  }
  std::set<std::string> codes;
  for (const std::vector<Variant>& code : dated) {
    std::vector<std::string> own;
    for (std::size_t i = 0; i < rows.code.size(); ++i) {
      if (apart[i]) own.push_back(*sameCodeLookedUp(rows, rows.code[i], code[i]));
    }
    if (!own.empty()) codes.insert("(" + Join(own, " and ") + ")");
  }
  if (!codes.empty() && codes.size() <= writtenOut)
    shared.push_back("(" + Join(std::vector<std::string>(codes.begin(), codes.end()), " or ") + ")");
  return Join(shared, " and ");
}

/// The rows of the row's code, under other keys, that start after its end and by `end`: moved to `end`, it overlaps
/// them.
std::string overlapped(const RegistrosDatados& rows, const Row& row, TDate end) {
  if (rows.code.empty() || rows.start.empty()) return {};
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::vector<std::string> codes(rows.code.begin(), rows.code.end());
  const auto own = ExecutarSQL(Format("select %s from %s where %s", Join(codes, ", "), rows.table, row.condition));
  if (own.IsEmpty()) return {};
  std::vector<std::string> same;
  for (const std::string& column : codes) {
    same.push_back(sameCode(rows, column, own.First()[column]));
  }
  std::string select = Format("select %s from %s where %s and not (%s) and %s > %s", Join(columns, ", "), rows.table,
                              Join(same, " and "), row.condition, rows.start, ValorParaSQL(Variant(row.original)));
  if (end != SemDataFinal) select += Format(" and %s <= %s", rows.start, ValorParaSQL(Variant(end)));
  std::vector<std::string> keys;
  for (const Registro& each : ExecutarSQL(select + " order by " + Join(columns, ", ")))
    keys.push_back(keyOf(each, columns));
  return keys.empty() ? std::string() : ", sobreposto a " + Join(keys, " e ");
}

void keep(const RegistrosDatados& rows, const Row& row, TDate end, Fate fate) {
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::erase_if(pending(), [&](const Pending& other) { return other.table == rows.table && other.key == row.key; });
  pending().push_back({std::string(rows.table),
                       Join(columns, ", "),
                       std::string(rows.end),
                       row.key,
                       row.condition,
                       row.original,
                       end,
                       fate,
                       row.customers,
                       fate == Fate::Prolonged ? overlapped(rows, row, end) : std::string(),
                       {},
                       row.originalHeld});
}

/// Forgets that a row was left open: the release dates it after all.
void forgetOpen(const RegistrosDatados& rows, const std::string& key) {
  std::erase_if(pending(), [&](const Pending& other) {
    return other.fate == Fate::Open && other.table == rows.table && other.key == key;
  });
}

/// The rows of the codes of those that the release dates, beyond them, that stay valid after `end`: a release that ends
/// a line of an adjustment code ends the code, and the customer's other lines of it would go on unseen. The release's
/// rule of which lines it ends stays; these are told once its steps have run, those still valid then.
void keepOpenOfTheSameCode(const RegistrosDatados& rows, const std::vector<Row>& dated, const std::vector<Row>& others,
                           TDate end) {
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::vector<std::string> codes(rows.code.begin(), rows.code.end());
  for (const Row& other : others) {
    const auto ofTheCode = std::ranges::find(dated, other.code, &Row::code);
    if (ofTheCode == dated.end()) continue;
    forgetOpen(rows, other.key);
    pending().push_back({std::string(rows.table), Join(columns, ", "), std::string(rows.end), other.key,
                         other.condition, other.current, end, Fate::Open, false, ", do código de " + ofTheCode->key,
                         Join(codes, ", ")});
  }
}

}  // namespace

namespace host::datedRows {

void tellPending() {
  const std::vector<Pending> rows = std::move(pending());
  pending().clear();
  // One notice for the rows of a table that met the same fate, in the order that the release dated them.
  struct Notice {
    const Pending* first;
    std::vector<std::string> customers;  ///< The rows under codes of the customer's own, named first.
    std::vector<std::string> others;
  };
  std::vector<Notice> notices;
  for (const Pending& row : rows) {
    const auto now =
        ExecutarSQL(Format("select %s as DBMIG_FIM from %s where %s", row.endColumn, row.table, row.condition));
    if (now.IsEmpty()) continue;
    const TDate current = endOf(now.First()["DBMIG_FIM"]);
    switch (row.fate) {
      case Fate::Ended:
        if (current != row.end) continue;
        break;
      case Fate::Prolonged:
        if (current <= row.original) continue;
        break;
      case Fate::Kept:
        if (current != row.original) continue;
        break;
      case Fate::Open:
        if (current <= row.end) continue;
        break;
    }
    const auto same = [&](const Notice& notice) {
      return notice.first->table == row.table && notice.first->fate == row.fate && notice.first->end == row.end;
    };
    auto notice = std::ranges::find_if(notices, same);
    if (notice == notices.end()) {
      notices.push_back({&row, {}, {}});
      notice = std::prev(notices.end());
    }
    // Each row is named with the end it had, also one that the release ended: the customer may have given it. One left
    // open is named with the end it has.
    (row.customers ? notice->customers : notice->others)
        .push_back(Format("%s %s%s", row.key,
                          row.fate == Fate::Open ? endText(current) : endText(row.original, row.originalHeld),
                          row.detail));
  }
  for (const auto& [first, customers, others] : notices) {
    std::vector<std::string> keys = customers;
    keys.insert(keys.end(), others.begin(), others.end());
    std::vector<std::string> some(keys.begin(),
                                  keys.begin() + static_cast<std::ptrdiff_t>(std::min(keys.size(), named)));
    std::string which = Format("%s: %s", first->keyColumns, Join(some, ", "));
    if (keys.size() > named) which += Format(" e mais %d", static_cast<int>(keys.size() - named));
    std::string what;
    if (first->fate == Fate::Ended) {
      what = Format("encerrado(s) em %s", DateToStr(first->end));
    } else if (first->fate == Fate::Open) {
      what = Format(
          "do mesmo código (%s) de um que esta versão encerra em %s continua(m) válido(s) depois dessa data, "
          "e não foi(ram) encerrado(s)",
          first->codeColumns, DateToStr(first->end));
    } else if (first->fate == Fate::Kept) {
      what = Format("manteve(iveram) a data final que tinha(m), e não foi(ram) prorrogado(s) %s", endText(first->end));
    } else if (first->end == SemDataFinal) {
      what = "tinha(m) data final e ficou(aram) sem ela, válido(s) de novo";
    } else {
      what = Format("tinha(m) data final anterior e foi(ram) prorrogado(s) até %s", DateToStr(first->end));
    }
    if (!customers.empty() && !others.empty()) {
      what +=
          Format(", %d deles de código(s) do próprio cliente, nomeado(s) primeiro", static_cast<int>(customers.size()));
    } else if (!customers.empty()) {
      what += ", todos de código(s) do próprio cliente";
    }
    Avisar(Format("%s: %d registro(s) %s (%s).", first->table, static_cast<int>(keys.size()), what, which));
  }
}

void forgetPending() { pending().clear(); }

}  // namespace host::datedRows

namespace {

/// Whether a release before the running one gave the row the end it has: a run of the running release that was cut
/// off may have recorded its own already.
bool givenByAnEarlierRelease(const RegistrosDatados& rows, const Row& row, const std::string& release) {
  const auto records = ExecutarSQL(FormatSQL(
      Format("select VERSAO, DATAFINAL from %s where TABELA = %%s and CHAVE = %%s", given), rows.table, row.key));
  const host::Release running = host::parseRelease(release);
  return std::ranges::any_of(records, [&](const Registro& record) {
    return host::parseRelease(record["VERSAO"].AsString()) < running && endOf(record["DATAFINAL"]) == row.original;
  });
}

/// Keeps the end that the running release gave the row, where the record is known to be there.
void keepGivenEnd(TnDMConvBase& dm, const std::string& release, std::string_view table, const std::string& key,
                  TDate end) {
  // In place of the one that a run of the release that was cut off kept.
  dm.ExecutarSQL(FormatSQL(Format("delete from %s where VERSAO = %%s and TABELA = %%s and CHAVE = %%s", given), release,
                           table, key));
  dm.ExecutarSQL(MontarInsert(given, "VERSAO, TABELA, CHAVE, DATAFINAL", {release, std::string(table), key, end}));
}

/// The stop where the server refuses the end that the release gives a row: a check or a trigger of the table's, which
/// the customer may have added, holds the row to ends that the release's rule does not know.
std::string refusedEnd(const RegistrosDatados& rows, const Row& row, TDate end, const EDatabaseError& refusal) {
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::vector<std::string> now;
  if (row.hasStart) now.push_back("starts on " + DateToStr(row.start));
  now.push_back(row.current == SemDataFinal ? std::string("has no end") : "ends on " + DateToStr(row.current));
  return Format(
      "this release %s the row %s of %s (%s), which %s, and the server refused it:\n%s\nA check or a trigger on %s "
      "holds the row to other ends: change what refuses it, or the row itself (a row that starts after the day on "
      "which a release ends its rows is left as it is, and named)",
      end == SemDataFinal ? std::string("leaves without an end") : "ends on " + DateToStr(end), row.key, rows.table,
      Join(columns, ", "), Join(now, " and "), refusal.what(), rows.table);
}

/// The rows meant that dating them changes, where they are as the release found them, and the end that they get, as
/// one update: the rows that the rule ends (those that start after the day aside), and those that it moves later where
/// it means to. Where which rows it prolongs is known only from what earlier releases gave them, it holds only those
/// that it ends. Each day is compared through a cast, as the dating reads it: a text that the customer made of it,
/// written as a day, compares so.
std::optional<std::string> datingAsOneUpdate(const RegistrosDatados& rows, const FimDeRegistros& end) {
  const std::string column(rows.end);
  const std::string asDay = Format("cast(%s as date)", column);
  const std::string day = ValorParaSQL(Variant(end.end));
  const bool reopening = end.end == SemDataFinal;
  // A row without an end is read as one that has no end, whatever the table writes for it.
  const std::string later =
      reopening ? Format("%s > %s", asDay, day) : Format("(%s is null or %s > %s)", column, asDay, day);
  std::vector<std::string> changed;
  if (end.later == Prolongamento::SoOsProprios) {
    // Only a row that still ends on one of the release's own days moves, to the new end, earlier or later.
    std::vector<std::string> own;
    for (const TDate one : end.own) {
      if (one == end.end) continue;
      if (one == SemDataFinal) {
        changed.push_back(column + " is null");
        if (!rows.openIsNull) own.push_back(ValorParaSQL(Variant(one)));
      } else {
        own.push_back(ValorParaSQL(Variant(one)));
      }
    }
    if (!own.empty()) changed.push_back(Format("%s in (%s)", asDay, Join(own, ", ")));
  } else {
    if (!reopening) changed.push_back(later);
    if (end.later == Prolongamento::Avisado) changed.push_back(Format("%s < %s", asDay, day));
  }
  if (changed.empty()) return std::nullopt;
  std::string where = changed.size() == 1 ? changed.front() : "(" + Join(changed, " or ") + ")";
  // A row that starts after the day on which the release ends it is left as it is.
  if (!reopening && !rows.start.empty())
    where += Format(" and (%0:s is null or cast(%0:s as date) <= %1:s or not %2:s)", rows.start, day, later);
  if (!rows.condition.empty()) where = Format("(%s) and %s", rows.condition, where);
  const Variant value = reopening && rows.openIsNull ? Variant(Null) : Variant(end.end);
  return Format("update %s set %s = %s where %s", rows.table, column, ValorParaSQL(value), where);
}

}  // namespace

bool DatandoParaOModelo() { return host::drops::recording(); }

void GuardarFimDado(TnDMConvBase& dm, std::string_view table, const std::string& key, TDate end, std::string_view where,
                    std::string_view column) {
  const std::string& release = host::drops::running();
  if (release.empty() || !host::Catalog(nDMConexao.Conexao()).exists(host::ObjectKind::Table, host::Name(given)))
    return;
  if (where.empty()) return keepGivenEnd(dm, release, table, key, end);
  const std::string holding = Format(" from %s where %s and %s = %s", table, where, column, ValorParaSQL(end));
  dm.ExecutarSQL(FormatSQL(Format("delete from %s where VERSAO = %%s and TABELA = %%s and CHAVE = %%s", given), release,
                           table, key) +
                 " and exists (select 1" + holding + ")");
  dm.ExecutarSQL(FormatSQL(Format("insert into %s (VERSAO, TABELA, CHAVE, DATAFINAL) select %%s, %%s, %%s, %%s", given),
                           release, table, key, end) +
                 holding);
}

void DatarRegistros(TnDMConvBase& dm, const RegistrosDatados& rows, const FimDeRegistros& end) {
  const std::string& release = host::drops::running();
  const host::Catalog catalog(nDMConexao.Conexao());
  const bool kept = !release.empty() && catalog.exists(host::ObjectKind::Table, host::Name(before));
  const bool recorded = !release.empty() && catalog.exists(host::ObjectKind::Table, host::Name(given));
  std::vector<std::string> columns(rows.key.begin(), rows.key.end());
  std::string select = Format("select %s, %s as DBMIG_FIM", Join(columns, ", "), rows.end);
  if (!rows.start.empty()) select += Format(", %s as DBMIG_INICIO", rows.start);
  // Ending rows of a code by another column, as an operation's adjustment lines by their number, leaves the code's
  // other rows: those valid after the day are read too, marked.
  const bool closing = end.end != SemDataFinal && !rows.code.empty() && !rows.condition.empty();
  if (closing) {
    for (std::size_t i = 0; i < rows.code.size(); ++i)
      select += Format(", %s as DBMIG_CODIGO%d", rows.code[i], static_cast<int>(i));
    select += Format(", case when %s then 1 else 0 end as DBMIG_DATADO", rows.condition);
  }
  // Which of the rows meant are the application's own, and which are under codes of the customer's, come with them.
  if (end.tellEnded) {
    for (std::size_t i = 0; i < end.application.size(); ++i)
      select += Format(", case when (%s) then 1 else 0 end as DBMIG_APLICACAO%d", end.application[i].condition,
                       static_cast<int>(i));
    if (!end.customers.empty())
      select += Format(", case when (%s) then 1 else 0 end as DBMIG_DOCLIENTE", end.customers);
  }
  select += Format(" from %s", rows.table);
  // The rows of the same codes that are valid after the day, asked apart: in one question with the rows meant, as
  // `(meant) or (later and exists ...)`, no index of the table could serve it, and each read was a scan of the table.
  std::string otherRows;
  if (closing) {
    std::vector<std::string> same;
    for (const std::string_view column : rows.code) {
      same.push_back(
          textCode(rows, column)
              ? Format(
                    "trim(trailing from coalesce(DBMIG_DATADA.%0:s, '')) = trim(trailing from coalesce(%1:s.%0:s, ''))",
                    column, rows.table)
              : Format("(DBMIG_DATADA.%0:s = %1:s.%0:s or (DBMIG_DATADA.%0:s is null and %1:s.%0:s is null))", column,
                       rows.table));
    }
    const std::string later = Format("%s > %s", rows.end, ValorParaSQL(Variant(end.end)));
    otherRows = Format(
        "%s and case when %s then 1 else 0 end = 0 and exists (select 1 from %s DBMIG_DATADA "
        "where (%s) and %s)",
        rows.openIsNull ? Format("(%s is null or %s)", rows.end, later) : later, rows.condition, rows.table,
        rows.condition, Join(same, " and "));
  }
  const std::string selected = select;
  if (!rows.condition.empty()) select += " where " + rows.condition;
  const std::string inKeyOrder = " order by " + Join(columns, ", ");
  select += inKeyOrder;

  std::vector<Row> found;
  std::vector<Row> others;  ///< Of the codes of those found, valid after the day.
  std::vector<std::vector<Variant>> codesFound;
  const auto take = [&](const Registro& each) {
    Row row;
    std::vector<std::string> conditions;
    for (const std::string& column : columns)
      conditions.push_back(Format("%s = %s", column, ValorParaSQL(each[column])));
    row.key = keyOf(each, columns);
    const bool meant = !closing || each["DBMIG_DATADO"].AsInteger() != 0;
    if (meant && end.tellEnded) {
      // The first of the application's conditions that the row meets gives its end.
      for (std::size_t i = 0; i < end.application.size(); ++i) {
        if (each[Format("DBMIG_APLICACAO%d", static_cast<int>(i))].AsInteger() == 0) continue;
        row.applications = end.application[i].end;
        break;
      }
      row.customers = !end.customers.empty() && each["DBMIG_DOCLIENTE"].AsInteger() != 0;
    }
    row.condition = Join(conditions, " and ");
    std::vector<std::string> code;
    for (std::size_t i = 0; closing && i < rows.code.size(); ++i) {
      code.push_back(sameCode(rows, rows.code[i], each[Format("DBMIG_CODIGO%d", static_cast<int>(i))]));
    }
    row.code = Join(code, " and ");
    row.current = endOf(each["DBMIG_FIM"]);
    row.originalHeld = heldOtherwise(each["DBMIG_FIM"]);
    if (!meant) {
      others.push_back(std::move(row));
      return;
    }
    if (closing) {
      std::vector<Variant>& values = codesFound.emplace_back();
      for (std::size_t i = 0; i < rows.code.size(); ++i)
        values.push_back(each[Format("DBMIG_CODIGO%d", static_cast<int>(i))]);
    }
    row.hasStart = !rows.start.empty() && !each["DBMIG_INICIO"].IsNull();
    if (row.hasStart) row.start = dayOf(each["DBMIG_INICIO"]);
    row.original = row.current;
    found.push_back(std::move(row));
  };
  for (const Registro& each : ExecutarSQL(select)) take(each);
  // The end that each row had before the release: the one that a run of it that was cut off kept, or the one it has
  // now, which is kept for a run again.
  if (kept && !found.empty()) {
    std::vector<std::string> keys;
    for (const Row& row : found) keys.push_back(row.key);
    std::map<std::string, TDate> earlier = endsFoundBefore(release, rows.table, keys);
    for (Row& row : found) {
      if (const auto known = earlier.find(row.key); known != earlier.end()) {
        row.original = known->second;
        // The end kept for the runner is a day: the one held now is the original only where they are the same.
        if (row.original != row.current) row.originalHeld.clear();
        continue;
      }
      dm.ExecutarSQL(MontarInsert(before, "VERSAO, TABELA, CHAVE, DATAFINAL",
                                  {release, std::string(rows.table), row.key, row.current}));
      earlier.emplace(row.key, row.current);
      // The end kept for the runner is a day: one that the customer made a moment keeps its time of day beside the
      // moments that the release's other steps write days into, for a run again to tell it.
      if (!row.originalHeld.empty()) {
        if (const auto keeping = host::momentsMoved::keepingTheMomentOf(nDMConexao.Conexao(), host::Name(rows.table),
                                                                        host::Name(rows.end), row.condition))
          dm.ExecutarSQL(*keeping);
      }
    }
  }
  if (closing && !found.empty()) {
    const std::string looked = ofTheCodes(rows, codesFound);
    for (const Registro& each : ExecutarSQL(
             Format("%s where %s%s%s", selected, looked.empty() ? "" : looked + " and ", otherRows, inKeyOrder)))
      take(each);
  }

  // The row and the end of each update, for a stop that names the row where the server refuses that end.
  std::map<std::string, std::pair<const Row*, TDate>> updates;
  std::vector<std::string> left;
  try {
    for (const Row& row : found) {
      forgetOpen(rows, row.key);
      TDate target = end.end;
      const bool own = std::ranges::find(end.own, row.original) != end.own.end();
      if (end.end == SemDataFinal && row.original > SemDataFinal) {
        // A day past the last end is no end either: a release that leaves rows without an end leaves it as it is.
        target = row.original;
      } else if (end.later == Prolongamento::SoOsProprios && !own) {
        // A release that prolongs its own ends leaves a row that ends on another day as it is, earlier or later.
        target = row.original;
        if (row.original != end.end) keep(rows, row, end.end, Fate::Kept);
      } else if (end.end < row.original && row.hasStart && row.start > end.end) {
        left.push_back(row.key);
        continue;
      } else if (end.end < row.original) {
        // Ending a row of the application's that still holds the application's end is the release's own change; where
        // the release does not say which rows are the application's, a row that had an end of its own is told.
        const bool told = end.tellEnded ? row.applications != row.original : row.original != SemDataFinal;
        if (told) keep(rows, row, end.end, Fate::Ended);
      } else if (end.end > row.original) {
        switch (end.later) {
          case Prolongamento::Nenhum: target = row.original; break;
          case Prolongamento::Avisado: keep(rows, row, end.end, Fate::Prolonged); break;
          case Prolongamento::SoOsProprios: break;
          case Prolongamento::DaCadeia:
            if (own || row.applications == row.original || (recorded && givenByAnEarlierRelease(rows, row, release)))
              break;
            target = row.original;
            keep(rows, row, end.end, Fate::Kept);
            break;
        }
      }
      if (recorded && target == end.end) keepGivenEnd(dm, release, rows.table, row.key, target);
      if (target == row.current) continue;
      const Variant value = target == SemDataFinal && rows.openIsNull ? Variant(Null) : Variant(target);
      const std::string update =
          Format("update %s set %s = %s where %s", rows.table, rows.end, ValorParaSQL(value), row.condition);
      updates.emplace(update, std::pair(&row, target));
      dm.ExecutarSQL(update);
    }
    // The model's database holds none of the customer's rows: where it gives none to date, the update that dates
    // those that the customer may hold goes out over none of its rows, for the model to keep the end that the release
    // writes, and the runner to try it on the customer's rows before the release.
    if (updates.empty() && DatandoParaOModelo()) {
      if (const auto all = datingAsOneUpdate(rows, end)) {
        // A statement held back is told as it goes out: what was held before it goes first, and it goes at once.
        nDMConexao.Conexao().SendHeld();
        const host::drops::DatingOverNoRows overNoRows;
        dm.ExecutarSQL(*all);
        nDMConexao.Conexao().SendHeld();
      }
    }
    // What was held back goes out now, so that a refusal comes while its row is known.
    if (!updates.empty()) nDMConexao.Conexao().SendHeld();
  } catch (const EDatabaseError& refusal) {
    const auto refused = updates.find(refusal.Sql());
    if (refused == updates.end()) throw;
    throw EDatabaseError(refusedEnd(rows, *refused->second.first, refused->second.second, refusal), refusal.Sql(),
                         refusal.Kind());
  }

  tell(rows, left, Format("começa(m) depois de %s e não foi(ram) encerrado(s) nessa data", DateToStr(end.end)));
  if (closing) keepOpenOfTheSameCode(rows, found, others, end.end);
}
