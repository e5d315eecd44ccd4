#include "host/fiscal_operations.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "conversion/drops.h"
#include "data/catalog.h"
#include "host/code_texts.h"
#include "host/dated_rows.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/query.h"
#include "host/server_made.h"
#include "host/sql.h"
#include "host/text.h"

namespace {

/// While a `LinhasDeAjusteDeUmaVez` lives: the operations asked, and those among them that hold two lines of one
/// state, adjustment code and kind. None where the lines are asked at each closing.
struct AskedOnce {
  std::set<std::int64_t> asked;
  std::set<std::int64_t> severalOfOneCode;
};

std::optional<AskedOnce>& askedOnce() {
  static std::optional<AskedOnce> once;
  return once;
}

/// A line made, changed otherwise than by its end, or deleted: what was asked once no longer holds.
void linesChanged() { askedOnce().reset(); }

/// The tables that describe an operation. Whatever else refers to one is the customer's use of it.
const host::Names ownTables{"OPERACAOFISAJUSTE", "OPERACAOFISORDEM", "ECFOPERACAOFIS"};

std::string ofOperation(std::int64_t code) { return FormatSQL("CODIGOOPERACAOFIS = %s", code); }

const char* flag(bool value) { return value ? "1" : "0"; }

void insertUnless(TnDMConvBase& dm, const std::string& existing, std::string_view table, std::string_view fields,
                  const std::vector<Variant>& values) {
  dm.ExecutarSQL(MontarInsertSeNaoHouver(table, fields, values, existing));
}

std::string ofVersion(std::int64_t code, TDate date, std::string_view version) {
  return ofOperation(code) + FormatSQL(" and COMPETENCIA = %s and VERSAOVALIDADOR = %s", date, version);
}

/// Whether a row outside the operation's own tables refers to a row of one of the tables that meets the condition.
/// An operation has many such keys, so they are asked about together, a few dozen to a question: a server limits the
/// tables that one statement may name.
bool referredTo(const host::Names& tables, const std::string& condition) {
  TnSQLConnection& connection = nDMConexao.Conexao();
  std::vector<std::string> uses;
  for (const host::Name& table : tables) {
    for (const host::Key& key : host::Catalog(connection).referringKeys(table)) {
      if (host::contains(ownTables, key.table)) continue;
      const std::string from = connection.Dialect().reachable(connection, key.table);
      std::string join;
      for (std::size_t i = 0; i < key.fields.size(); ++i) {
        join += Format(" and P.%s = %s.%s", connection.Dialect().reachable(connection, table, key.refFields[i]), from,
                       connection.Dialect().reachable(connection, key.table, key.fields[i]));
      }
      uses.push_back(Format("exists (select 1 from %s where exists (select 1 from %s P where %s%s))", from, table,
                            condition, join));
    }
  }
  constexpr std::size_t atOnce = 32;
  const std::string source = connection.Dialect().oneRowSource();
  for (std::size_t first = 0; first < uses.size(); first += atOnce) {
    const std::vector<std::string> some(
        uses.begin() + static_cast<std::ptrdiff_t>(first),
        uses.begin() + static_cast<std::ptrdiff_t>(std::min(first + atOnce, uses.size())));
    const auto found = ExecutarSQL(
        Format("select 1 as VALOR%s where %s", source.empty() ? "" : " from " + source, Join(some, " or ")));
    if (!found.IsEmpty()) return true;
  }
  return false;
}

/// A column that holds operation codes.
struct CodeColumn {
  host::Name table;
  host::Name field;
  bool referredTo = false;
  /// The key of the customer's that ties the column to the operations, directly or through columns under it; empty
  /// where every key on the way is the application's.
  host::Name customersKey;
};

/// Adds the columns that take their codes from this one, directly or not, and then itself: children before parents.
void collectCodeColumns(const host::Catalog& catalog, CodeColumn column, std::vector<CodeColumn>& columns) {
  const auto same = [&](const CodeColumn& other) { return other.table == column.table && other.field == column.field; };
  if (std::ranges::any_of(columns, same)) return;
  const std::set<host::Name> applications = host::drops::theApplicationsOn(column.table).referring;
  for (const host::Key& key : catalog.referringKeys(column.table)) {
    for (std::size_t i = 0; i < key.fields.size(); ++i) {
      if (key.refFields[i] != column.field) continue;
      column.referredTo = true;
      const host::Name customersKey =
          !column.customersKey.empty() ? column.customersKey : (applications.contains(key.name) ? "" : key.name);
      collectCodeColumns(catalog, {key.table, key.fields[i], false, customersKey}, columns);
    }
  }
  columns.push_back(column);
}

/// Whether a column of the type may hold an operation's code.
bool holdsNumbers(const TipoCampo& type) {
  return type.type == TFieldType::Smallint || type.type == TFieldType::Integer || type.type == TFieldType::Bigint ||
         (type.type == TFieldType::Numeric && type.scale == 0);
}

// Few keys cascade an update, so a row that others may refer to is copied under the new code, and deleted once they
// have all moved over.
void renumber(TnDMConvBase& dm, std::int64_t code, const std::string& newCode) {
  linesChanged();
  const host::Catalog catalog(nDMConexao.Conexao());
  std::vector<CodeColumn> columns;
  collectCodeColumns(catalog, {"OPERACAOFIS", "CODIGOOPERACAOFIS"}, columns);

  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto reach = [&](const host::Name& table, const host::Name& field = {}) {
    return connection.Dialect().reachable(connection, table, field);
  };
  // The customer's rows that follow the operation by a key of theirs are told; those that hold its code in a column
  // of the name that no key ties to it keep the old code, and are named.
  std::vector<std::string> told;
  for (const CodeColumn& column : columns) {
    if (column.customersKey.empty()) continue;
    const RegistrosNomeados rows =
        NomearRegistros(column.table, Format("%s = %d", reach(column.table, column.field), code));
    if (rows.linhas.Vazio()) continue;
    told.push_back(Format("%s.%s: %d registro(s) do cliente passaram da operação fiscal %d para %s, pela chave %s%s",
                          column.table, column.field, rows.linhas.Quantidade(), code, newCode, column.customersKey,
                          rows.Texto()));
  }
  for (const host::Name& table : catalog.all(host::ObjectKind::Table)) {
    if (std::ranges::any_of(columns, [&](const CodeColumn& column) { return column.table == table; })) continue;
    for (const host::Column& column : catalog.columns(table)) {
      if (column.name != "CODIGOOPERACAOFIS" || !holdsNumbers(column.type)) continue;
      const RegistrosNomeados rows = NomearRegistros(table, Format("%s = %d", reach(table, column.name), code));
      if (rows.linhas.Vazio()) continue;
      told.push_back(
          Format("%s.%s: %d registro(s) ficam com o código %d, que deixa de existir, pois nenhuma chave os "
                 "liga à operação fiscal; passe-os para %s se forem dela%s",
                 table, column.name, rows.linhas.Quantidade(), code, newCode, rows.Texto()));
    }
  }

  for (const auto& [table, field, referredTo, customersKey] : std::vector(columns.rbegin(), columns.rend())) {
    if (!referredTo) {
      dm.ExecutarSQL(
          Format("update %0:s set %1:s = %2:s where %1:s = %3:d", reach(table), reach(table, field), newCode, code));
      continue;
    }
    // The server computes again what it computed for the row that goes, and the copy keeps what it drew.
    const std::map<host::Name, char> made = host::madeByTheServer(connection, table);
    host::Names fields;
    std::vector<std::string> values;
    bool drawn = false;
    for (const host::Column& column : catalog.columns(table)) {
      const auto kind = made.find(column.name);
      if (kind != made.end() && kind->second == 'C') continue;
      drawn = drawn || kind != made.end();
      fields.push_back(reach(table, column.name));
      values.push_back(column.name == field ? newCode : fields.back());
    }
    dm.ExecutarSQL(Format("insert into %0:s (%1:s)%2:s select %3:s from %0:s where %4:s = %5:d", reach(table),
                          Join(fields, ", "), drawn ? " " + connection.Dialect().keepingDrawnValues() : "",
                          Join(values, ", "), reach(table, field), code));
  }
  // Every row that referred to the old code refers to the new one by now.
  const host::drops::RowsAskedFirst moved;
  for (const auto& [table, field, referredTo, customersKey] : columns) {
    if (referredTo) dm.ExecutarSQL(Format("delete from %s where %s = %d", reach(table), reach(table, field), code));
  }
  for (const std::string& notice : told) Avisar(notice + ".");
}

/// The text of a string literal, if the whole is one.
std::optional<std::string> textOf(std::string_view literal) {
  if (literal.size() < 2 || literal.front() != '\'' || literal.back() != '\'') return std::nullopt;
  std::string text;
  for (std::size_t i = 1; i + 1 < literal.size(); ++i) {
    if (literal[i] == '\'') {
      if (i + 2 >= literal.size() || literal[i + 1] != '\'') return std::nullopt;
      ++i;
    }
    text += literal[i];
  }
  return text;
}

}  // namespace

void CriarOperacaoFis(TnDMConvBase& dm, std::int64_t code, std::string_view description, int group,
                      const OpcoesOperacaoFis& options) {
  insertUnless(dm, ofOperation(code), "OPERACAOFIS",
               "CODIGOOPERACAOFIS, DESCROPERACAOFIS, CODIGOGRUOPERACAOFIS, LANCACFOP, LANCAOPECOMPL, LANCAOUTRAOPE, "
               "CLASSIFOPERACAOFIS",
               {code, description, group, flag(options.lancaCfop), flag(options.lancaOpeCompl),
                flag(options.lancaOutraOpe), options.reference});
}

void CriarOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, const AjusteOperacaoFis& adjustment) {
  linesChanged();
  const auto& [seq, kind, start, end, adjustmentCode, state] = adjustment;
  const std::string line = ofOperation(code) + FormatSQL(" and SEQ = %s", seq);
  insertUnless(dm, line, "OPERACAOFISAJUSTE",
               "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
               {code, seq, kind, start, end, adjustmentCode, state});
  // A line that holds the end that the release gave it is the application's, whose end a later release moves.
  GuardarFimDado(dm, "OPERACAOFISAJUSTE", "(" + std::to_string(code) + ", " + std::to_string(seq) + ")", end, line,
                 "DATAFINAL");
}

void CriarOperacaoFisOrdem(TnDMConvBase& dm, std::int64_t code, TDate date, std::string_view version, int order) {
  insertUnless(dm, ofVersion(code, date, version), "OPERACAOFISORDEM",
               "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, ORDEM", {code, date, version, order});
}

void CriarECFOperacaoFis(TnDMConvBase& dm, TDate date, std::string_view version, std::int64_t code,
                         const LancamentoECF& entry) {
  insertUnless(dm, ofVersion(code, date, version), "ECFOPERACAOFIS",
               "CODIGOOPERACAOFIS, COMPETENCIA, VERSAOVALIDADOR, CODIGOLANCAMENTO, TIPOLINHA, FORMULA, TIPOLANCAMENTO",
               {code, date, version, entry.entryCode, entry.lineType, entry.formula, entry.entryType});
}

void AtualizarOperacaoFis(TnDMConvBase& dm, std::int64_t code, std::string_view table, std::string_view setClause) {
  const std::vector<std::string> sides = Split(setClause, '=');
  const bool ofOperations = host::objectName(table) == "OPERACAOFIS";
  const auto description = ofOperations && !sides.empty() && host::objectName(sides[0]) == "DESCROPERACAOFIS"
                               ? textOf(Trim(setClause.substr(setClause.find('=') + 1)))
                               : std::nullopt;
  if (ofOperations && sides.size() == 2 && host::objectName(sides[0]) == "CODIGOOPERACAOFIS") {
    renumber(dm, code, Trim(sides[1]));
  } else if (description) {
    // An operation's description is written as every release writes one, over a text of the customer's told.
    const TextoDoCodigo text{code, *description};
    AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "DESCROPERACAOFIS"}, std::span(&text, 1));
  } else {
    AtualizarOperacaoFisAjuste(dm, code, table, setClause);
  }
}

void AtualizarOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view table, std::string_view setClause,
                                std::string_view extraCondition) {
  linesChanged();
  dm.ExecutarSQL(
      Trim(Format("update %s set %s where %s %s", table, setClause, ofOperation(code), Trim(extraCondition))));
}

std::string MesmoCodigo(std::string_view column, std::string_view code) {
  // A blank value is NULL as a literal: the comparison is written out for it.
  const std::string text = Trim(code);
  return Format("trim(trailing from coalesce(%s, '')) = %s", column,
                text.empty() ? std::string("''") : ValorParaSQL(Variant(text)));
}

namespace {

/// "01/01/2021", or what the line holds where it is not a day of the calendar, as PostgreSQL's 'infinity'.
std::string writtenDay(const Variant& value) {
  if (value.IsNull()) return "sem data";
  try {
    return DateToStr(value.AsDate());
  } catch (const Exception&) {
    return value.AsString();
  }
}

/// What makes the adjustment of a line of an operation (`line`, an alias of OPERACAOFISAJUSTE, or empty for the
/// table's own columns): its kind, state and adjustment code, the texts without trailing blanks and a blank one as
/// none, as a closing compares them.
std::vector<std::string> adjustmentOf(std::string_view line) {
  const std::string of = line.empty() ? std::string() : std::string(line) + ".";
  return {of + "TIPOAJUSTE", Format("trim(trailing from coalesce(%sSIGLAESTADO, ''))", of),
          Format("trim(trailing from coalesce(%sCODIGOAJUSTE, ''))", of)};
}

/// The condition that line `other` is another line of the operation of line `line` and of the same adjustment: each
/// of its parts equal, or none in both, as a grouping by them takes them. A kind that the customer left empty is one
/// kind, so that such lines are asked about as the lines of any other kind are.
std::string anotherLineOfTheSameAdjustment(std::string_view line, std::string_view other) {
  std::string condition =
      Format("%1:s.CODIGOOPERACAOFIS = %0:s.CODIGOOPERACAOFIS and %1:s.SEQ <> %0:s.SEQ", line, other);
  const std::vector<std::string> ofLine = adjustmentOf(line);
  const std::vector<std::string> ofOther = adjustmentOf(other);
  for (std::size_t i = 0; i < ofLine.size(); ++i)
    condition += Format(" and %s is not distinct from %s", ofOther[i], ofLine[i]);
  return condition;
}

/// Of an operation's adjustment lines that `extraCondition` picks, those that an end moved later, to `end`, would carry
/// over another line of the same state, adjustment code and kind that begins after the line ends and by `end`: the
/// customer's line that took over from it, both then valid at once. Each stays as it is, and a notice names it with its
/// days and the lines that continue it. Gives their numbers.
std::vector<std::string> continuedLines(std::int64_t code, std::string_view extraCondition, TDate end) {
  // Where no two lines of the operation share a state, adjustment code and kind, none continues another.
  if (const auto& once = askedOnce(); once && once->asked.contains(code) && !once->severalOfOneCode.contains(code))
    return {};
  // The days are compared here, not by the server, and read through a cast alone: a customer may hold them as texts,
  // which PostgreSQL compares with no day.
  const std::string lines = Format(
      "select A.SEQ, A.TIPOAJUSTE, A.SIGLAESTADO, A.CODIGOAJUSTE, cast(A.DATAINICIAL as date) as INICIO, "
      "cast(A.DATAFINAL as date) as FIM, B.SEQ as SEGUINTE, cast(B.DATAINICIAL as date) as INICIOSEGUINTE, "
      "cast(B.DATAFINAL as date) as FIMSEGUINTE from OPERACAOFISAJUSTE A join OPERACAOFISAJUSTE B on %s "
      "where A.CODIGOOPERACAOFIS = %d and A.SEQ in (select SEQ from %s) order by A.SEQ, B.SEQ",
      anotherLineOfTheSameAdjustment("A", "B"), code,
      Trim("OPERACAOFISAJUSTE where " + ofOperation(code) + " " + std::string(Trim(extraCondition))));
  // A day that is none of the calendar's (PostgreSQL's infinities) neither ends a line before `end` nor starts one.
  const auto day = [](const Variant& value) -> std::optional<TDate> {
    if (value.IsNull()) return std::nullopt;
    try {
      return value.AsDate();
    } catch (const Exception&) {
      return std::nullopt;
    }
  };
  std::vector<std::string> seqs;
  std::map<std::string, std::vector<std::string>> continuing;
  std::map<std::string, std::string> told;
  for (const Registro& pair : ExecutarSQL(lines)) {
    const std::optional<TDate> ended = day(pair["FIM"]);
    const std::optional<TDate> next = day(pair["INICIOSEGUINTE"]);
    if (!ended || !next || *ended >= end || *next <= *ended || *next > end) continue;
    const std::string seq = pair["SEQ"].AsString();
    if (!told.contains(seq)) {
      seqs.push_back(seq);
      const Variant& kind = pair["TIPOAJUSTE"];
      told[seq] = Format("a linha (%d, %s) do ajuste %s%s (%s), de %s a %s,", code, seq,
                         Trim(pair["SIGLAESTADO"].AsString()), Trim(pair["CODIGOAJUSTE"].AsString()),
                         kind.IsNull() ? std::string("sem tipo") : "tipo " + kind.AsString(),
                         writtenDay(pair["INICIO"]), writtenDay(pair["FIM"]));
    }
    continuing[seq].push_back(Format("(%d, %s), de %s a %s", code, pair["SEGUINTE"].AsString(),
                                     writtenDay(pair["INICIOSEGUINTE"]), writtenDay(pair["FIMSEGUINTE"])));
  }
  const std::string move =
      end == SemDataFinal ? std::string("sem ser aberta de novo") : "sem passar a terminar em " + DateToStr(end);
  for (const std::string& seq : seqs) {
    const std::vector<std::string>& others = continuing[seq];
    const bool one = others.size() == 1;
    Avisar(
        Format("OPERACAOFISAJUSTE: %s foi mantida como estava, %s, pois %s %s, do mesmo ajuste, %s depois dela e "
               "%s ao mesmo tempo. Se o ajuste deve seguir pela linha (%d, %s), ajuste o fim dela e o início da "
               "seguinte.",
               told[seq], move, one ? "a linha" : "as linhas", Join(others, ", e "), one ? "começa" : "começam",
               one ? "valeria" : "valeriam", code, seq));
  }
  return seqs;
}

/// The condition that leaves the lines out (" and not (SEQ in (1, 3))"), or that picks them alone; empty where there
/// are none to leave out.
std::string leftOut(const std::vector<std::string>& seqs, bool picked = false) {
  if (seqs.empty()) return {};
  return Format(picked ? " and SEQ in (%s)" : " and not (SEQ in (%s))", Join(seqs, ", "));
}

}  // namespace

std::string OutraLinhaDoMesmoAjuste(std::string_view line) {
  return Format("exists (select 1 from OPERACAOFISAJUSTE B where %s)", anotherLineOfTheSameAdjustment(line, "B"));
}

LinhasDeAjusteDeUmaVez::LinhasDeAjusteDeUmaVez(const std::vector<std::int64_t>& codes,
                                               const std::set<std::int64_t>& severalOfOneCode) {
  if (DatandoParaOModelo()) return;
  askedOnce() = AskedOnce{{codes.begin(), codes.end()}, severalOfOneCode};
}

LinhasDeAjusteDeUmaVez::LinhasDeAjusteDeUmaVez(const std::vector<std::int64_t>& codes) {
  // The model's database holds none of the customer's lines: there each closing asks as it would alone.
  if (DatandoParaOModelo() || codes.empty()) return;
  AskedOnce once;
  // A server limits how long a question may be.
  constexpr std::size_t atOnce = 100;
  const std::set<std::int64_t> distinct(codes.begin(), codes.end());
  const std::vector<std::int64_t> all(distinct.begin(), distinct.end());
  for (std::size_t first = 0; first < all.size(); first += atOnce) {
    std::vector<std::string> some;
    for (std::size_t i = first; i < std::min(first + atOnce, all.size()); ++i) {
      some.push_back(std::to_string(all[i]));
      once.asked.insert(all[i]);
    }
    for (const Registro& row :
         ExecutarSQL(Format("select CODIGOOPERACAOFIS from OPERACAOFISAJUSTE where CODIGOOPERACAOFIS in (%s) group by "
                            "CODIGOOPERACAOFIS, %s having count(*) > 1",
                            Join(some, ", "), Join(adjustmentOf({}), ", "))))
      once.severalOfOneCode.insert(row["CODIGOOPERACAOFIS"].AsInteger());
  }
  askedOnce() = std::move(once);
}

LinhasDeAjusteDeUmaVez::~LinhasDeAjusteDeUmaVez() { linesChanged(); }

void EncerrarLinhasAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view extraCondition, TDate end,
                          bool tellEnded, const std::optional<LinhaDaAplicacao>& application) {
  std::vector<RegistrosDaAplicacao> own;
  if (application) {
    own.push_back({MesmoCodigo("SIGLAESTADO", application->state) + " and " +
                       MesmoCodigo("CODIGOAJUSTE", application->adjustmentCode),
                   application->end});
  }
  const std::vector<std::string> continued = continuedLines(code, extraCondition, end);
  RegistrosDatados lines{.table = "OPERACAOFISAJUSTE",
                         .key = {"CODIGOOPERACAOFIS", "SEQ"},
                         .start = "DATAINICIAL",
                         .end = "DATAFINAL",
                         .condition = Trim(ofOperation(code) + " " + std::string(Trim(extraCondition))),
                         .openIsNull = false,
                         .code = {"CODIGOOPERACAOFIS", "SIGLAESTADO", "CODIGOAJUSTE"}};
  const std::string meant = lines.condition;
  lines.condition = meant + leftOut(continued);
  DatarRegistros(dm, lines,
                 {.end = end,
                  .later = end == SemDataFinal ? Prolongamento::Avisado : Prolongamento::DaCadeia,
                  .tellEnded = tellEnded,
                  .application = own});
  // A closing still names the other lines of the code of a line that it leaves, which stay valid after the day.
  if (continued.empty() || end == SemDataFinal) return;
  lines.condition = meant + leftOut(continued, true);
  DatarRegistros(dm, lines, {.end = end, .later = Prolongamento::Nenhum, .tellEnded = tellEnded, .application = own});
}

void ProrrogarLinhasAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view extraCondition, TDate end,
                           const std::vector<TDate>& own) {
  DatarRegistros(dm,
                 {.table = "OPERACAOFISAJUSTE",
                  .key = {"CODIGOOPERACAOFIS", "SEQ"},
                  .start = "DATAINICIAL",
                  .end = "DATAFINAL",
                  .condition = ofOperation(code) + std::string(extraCondition) +
                               leftOut(continuedLines(code, extraCondition, end)),
                  .openIsNull = false},
                 {.end = end, .later = Prolongamento::SoOsProprios, .own = own});
}

void ExcluirOperacaoFis(TnDMConvBase& dm, std::int64_t code) {
  linesChanged();
  host::Names tables = ownTables;
  tables.emplace_back("OPERACAOFIS");
  if (referredTo(tables, ofOperation(code))) return;
  const host::drops::RowsAskedFirst asked;
  for (const host::Name& table : tables) dm.ExecutarSQL(Format("delete from %s where %s", table, ofOperation(code)));
}

void ExcluirOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, int seq, int kind) {
  linesChanged();
  const std::string condition = ofOperation(code) + FormatSQL(" and SEQ = %s and TIPOAJUSTE = %s", seq, kind);
  if (referredTo({"OPERACAOFISAJUSTE"}, condition)) return;
  const host::drops::RowsAskedFirst asked;
  dm.ExecutarSQL("delete from OPERACAOFISAJUSTE where " + condition);
}
