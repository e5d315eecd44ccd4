#include "host/new_codes.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "conversion/drops.h"
#include "host/named_rows.h"
#include "host/query.h"
#include "host/text.h"

namespace {

/// The highest whole number that a column of the type holds; none for a type that is no whole number.
std::optional<std::int64_t> largest(const TipoCampo& type) {
  switch (type.type) {
    case TFieldType::Smallint: return std::numeric_limits<std::int16_t>::max();
    case TFieldType::Integer: return std::numeric_limits<std::int32_t>::max();
    case TFieldType::Numeric: {
      if (type.scale != 0 || type.size <= 0 || type.size > 18) return std::nullopt;
      std::int64_t value = 1;
      for (int digit = 0; digit < type.size; ++digit) value *= 10;
      return value - 1;
    }
    default: return std::nullopt;
  }
}

}  // namespace

namespace {

/// Where `count` new codes after the highest one of `table`'s `field` (among the rows that `condition` picks) would
/// pass what the column holds by its type: the largest code that it holds, and the rows that leave no room (named by
/// their key where the codes are numbered within groups, by their codes otherwise).
struct WithoutRoom {
  std::int64_t limit = 0;
  RegistrosNomeados rows;
  std::vector<std::string> codes;
};

std::optional<WithoutRoom> withoutRoom(const std::optional<TipoCampo>& type, std::string_view table,
                                       std::string_view field, std::int64_t count, std::string_view condition) {
  if (count <= 0) return std::nullopt;
  const std::optional<std::int64_t> limit = type ? largest(*type) : std::nullopt;
  if (!limit) return std::nullopt;
  const std::int64_t highest = TnDMSQLDataSet::PegarProximoCodigoSomente(table, field, condition) - 1;
  if (highest <= *limit - count) return std::nullopt;
  WithoutRoom found;
  found.limit = *limit;
  const std::string above = Format("%s > %d", field, *limit - count);
  if (!condition.empty()) {
    // Codes numbered within a group (the versions of each pay item): the rows that reach the limit are named by
    // their key, since their code alone does not tell them apart.
    found.rows = NomearRegistros(table, Format("(%s) and %s", condition, above));
    return found;
  }
  for (const Registro& row :
       ExecutarSQL(Format("select %s as CODIGO from %s where %s order by 1", field, table, above)))
    found.codes.push_back(row["CODIGO"].AsString());
  return found;
}

}  // namespace

std::optional<std::string> CodigosSeguintesSemLugar(const std::optional<TipoCampo>& type, std::string_view table,
                                                    std::string_view field, std::int64_t count, std::string_view what,
                                                    std::string_view condition) {
  const auto found = withoutRoom(type, table, field, count, condition);
  if (!found) return std::nullopt;
  if (!condition.empty()) {
    return Format(
        "%s: %d %s nova(s) leva(m) o código seguinte ao maior de %s de cada uma, que vai até %d, e %d "
        "registro(s) já chegam lá%s. Renumere-os para códigos livres e converta novamente.",
        table, count, what, field, found->limit, found->rows.linhas.Quantidade(), found->rows.Texto());
  }
  return Format(
      "%s: %d %s nova(s) leva(m) os códigos seguintes ao maior de %s, que vai até %d. Renumere para "
      "códigos livres os de código %s e converta novamente.",
      table, count, what, field, found->limit, Join(found->codes, ", "));
}

std::optional<std::string> codesAfterTheHighestWithoutRoom(const std::optional<TipoCampo>& type, std::string_view table,
                                                           std::string_view field, std::int64_t count,
                                                           std::string_view condition) {
  const auto found = withoutRoom(type, table, field, count, condition);
  if (!found) return std::nullopt;
  const std::string rows = count == 1 ? std::string("1 new row") : Format("%d new rows", count);
  if (!condition.empty()) {
    const std::int64_t reaching = found->rows.linhas.Quantidade();
    return Format(
        "%s: this release writes %s under the code after the highest of %s in its group (where %s), and the column "
        "holds codes up to %d; %d row%s there already %s past %d%s. Give %s codes of %s of %d or below that %s "
        "group leaves free",
        table, rows, field, condition, found->limit, reaching, reaching == 1 ? "" : "s", reaching == 1 ? "goes" : "go",
        found->limit - count, found->rows.Texto(), reaching == 1 ? "it" : "them", field, found->limit - count,
        reaching == 1 ? "its" : "each one's");
  }
  return Format(
      "%s: this release writes %s under the codes after the highest of %s, and the column holds codes up to %d. Give "
      "the rows of %s %s free codes of %d or below",
      table, rows, field, found->limit, field, Join(found->codes, ", "), found->limit - count);
}

std::optional<std::string> CodigosVagosSemLugar(std::string_view table, std::string_view field, std::int64_t count,
                                                std::string_view condition) {
  if (count <= 0) return std::nullopt;
  const FreeCodes found = freeCodes(table, field, condition, count);
  const std::vector<std::int64_t>& free = found.codes;
  const std::int64_t missing = count - std::ssize(free);
  if (missing <= 0) return std::nullopt;
  const bool everyRow = Trim(condition).empty();
  const std::string where = everyRow ? std::string() : Format(" where %s", condition);
  const std::string rows = Format("%d new row%s", count, count == 1 ? "" : "s");
  if (!found.heldOutside.empty()) {
    // The codes are free where the condition holds, but rows outside it hold them under the table's key: those rows
    // are the ones to move, to codes above every one there.
    std::vector<std::string> held;
    for (const std::int64_t code : found.heldOutside) held.push_back(std::to_string(code));
    const std::string codes = Join(held, ", ");
    const RegistrosNomeados holding = NomearRegistros(table, Format("%s in (%s)", field, codes));
    const std::int64_t highest = TnDMSQLDataSet::PegarProximoCodigoSomente(table, field, {}) - 1;
    return Format(
        "%s: this release writes %s under the first free codes of %s%s, and rows of %s outside that condition hold "
        "%s %s, which %s free there%s. Give %s codes of %s above %d, the highest there",
        table, rows, field, where, table, held.size() == 1 ? "the code" : "the codes", codes,
        held.size() == 1 ? "is otherwise" : "are otherwise", holding.Texto(),
        holding.linhas.Quantidade() == 1 ? "that row another code" : "those rows other codes", field, highest);
  }
  std::vector<std::string> freeCodes;
  for (const std::int64_t code : free) freeCodes.push_back(std::to_string(code));
  // The customer's highest codes there are the ones to move: the rows under the lower ones keep theirs.
  std::vector<std::string> highest;
  for (const Registro& row :
       ExecutarSQL(Format("select %s as CODIGO from %s%s order by 1 desc", field, table, where))) {
    if (std::ssize(highest) == missing) break;
    if (highest.empty() || highest.back() != row["CODIGO"].AsString()) highest.push_back(row["CODIGO"].AsString());
  }
  std::ranges::reverse(highest);
  const std::string freeThere = free.empty()       ? std::string("none is free")
                                : free.size() == 1 ? std::string("only 1 is free")
                                                   : Format("only %d are free", std::ssize(free));
  // A code outside the condition may be held too: the codes above every one of the table are free.
  const std::int64_t above = TnDMSQLDataSet::PegarProximoCodigoSomente(table, field, {}) - 1;
  return Format(
      "%s: this release writes %s under the first free codes of %s%s, and %s%s%s. Give %d of the rows of %s%s, such "
      "as those of the highest codes%s (%s %s), %s",
      table, rows, field, where, freeThere, everyRow ? "" : " there",
      free.empty() ? "" : " (" + Join(freeCodes, ", ") + ")", missing, table, where, everyRow ? "" : " there", field,
      Join(highest, ", "),
      everyRow ? Format("codes above %d, the highest there", above)
               : Format("codes outside that condition that no row holds, such as those above %d, the highest of %s",
                        above, field));
}

void ConferirCodigosSeguintes(TnDMConvBase& dm, std::string_view table, std::string_view field, std::int64_t count,
                              std::string_view what, std::string_view condition) {
  // The runner makes the same check before the release's first change, where nothing of the release before it can
  // change what it finds.
  host::drops::recordCodesChecked(UpperCase(table), UpperCase(field), count, what, condition);
  if (const auto stop = CodigosSeguintesSemLugar(dm.TipoDoCampo(table, field), table, field, count, what, condition))
    throw Exception(*stop);
}
