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

std::optional<std::string> CodigosSeguintesSemLugar(const std::optional<TipoCampo>& type, std::string_view table,
                                                    std::string_view field, std::int64_t count, std::string_view what,
                                                    std::string_view condition) {
  if (count <= 0) return std::nullopt;
  const std::optional<std::int64_t> limit = type ? largest(*type) : std::nullopt;
  if (!limit) return std::nullopt;
  const std::int64_t highest = TnDMSQLDataSet::PegarProximoCodigoSomente(table, field, condition) - 1;
  if (highest <= *limit - count) return std::nullopt;
  const std::string above = Format("%s > %d", field, *limit - count);
  if (!condition.empty()) {
    // Codes numbered within a group (the versions of each pay item): the rows that reach the limit are named by
    // their key, since their code alone does not tell them apart.
    const RegistrosNomeados rows = NomearRegistros(table, Format("(%s) and %s", condition, above));
    return Format(
        "%s: %d %s nova(s) leva(m) o código seguinte ao maior de %s de cada uma, que vai até %d, e %d "
        "registro(s) já chegam lá%s. Renumere-os para códigos livres e converta novamente.",
        table, count, what, field, *limit, rows.linhas.Quantidade(), rows.Texto());
  }
  std::vector<std::string> codes;
  for (const Registro& row :
       ExecutarSQL(Format("select %s as CODIGO from %s where %s order by 1", field, table, above)))
    codes.push_back(row["CODIGO"].AsString());
  return Format(
      "%s: %d %s nova(s) leva(m) os códigos seguintes ao maior de %s, que vai até %d. Renumere para "
      "códigos livres os de código %s e converta novamente.",
      table, count, what, field, *limit, Join(codes, ", "));
}

std::optional<std::string> CodigosVagosSemLugar(std::string_view table, std::string_view field, std::int64_t count,
                                                std::string_view condition) {
  if (count <= 0) return std::nullopt;
  const std::vector<std::int64_t> free = CodigosVagos(table, field, condition, count);
  const std::int64_t missing = count - std::ssize(free);
  if (missing <= 0) return std::nullopt;
  std::vector<std::string> freeCodes;
  for (const std::int64_t code : free) freeCodes.push_back(std::to_string(code));
  // The customer's highest codes there are the ones to move: the rows under the lower ones keep theirs.
  const bool everyRow = Trim(condition).empty();
  const std::string where = everyRow ? std::string() : Format(" where %s", condition);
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
  return Format(
      "%s: this release writes %d new row%s under the first free codes of %s%s, and %s%s%s. Give %d of the rows of "
      "%s%s %s, such as those of the highest codes%s (%s %s)",
      table, count, count == 1 ? "" : "s", field, where, freeThere, everyRow ? "" : " there",
      free.empty() ? "" : " (" + Join(freeCodes, ", ") + ")", missing, table, where,
      everyRow ? "another code" : "a code outside that condition", everyRow ? "" : " there", field,
      Join(highest, ", "));
}

void ConferirCodigosSeguintes(TnDMConvBase& dm, std::string_view table, std::string_view field, std::int64_t count,
                              std::string_view what, std::string_view condition) {
  // The runner makes the same check before the release's first change, where nothing of the release before it can
  // change what it finds.
  host::drops::recordCodesChecked(UpperCase(table), UpperCase(field), count, what, condition);
  if (const auto stop = CodigosSeguintesSemLugar(dm.TipoDoCampo(table, field), table, field, count, what, condition))
    throw Exception(*stop);
}
