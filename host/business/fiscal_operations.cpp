#include "host/fiscal_operations.h"

#include "data/catalog.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace {

/// The tables that describe an operation. Whatever else refers to one is the customer's use of it.
const host::Names ownTables{"OPERACAOFISAJUSTE", "OPERACAOFISORDEM", "ECFOPERACAOFIS"};

std::string ofOperation(std::int64_t code) { return FormatSQL("CODIGOOPERACAOFIS = %s", code); }

const char* flag(bool value) { return value ? "1" : "0"; }

void insertUnless(TnDMConvBase& dm, const std::string& existing, std::string_view table, std::string_view fields,
                  const std::vector<Variant>& values) {
  if (!nDMSQLDataSet.PegarTemRegistro(table, "CODIGOOPERACAOFIS", existing))
    dm.ExecutarSQL(MontarInsert(table, fields, values));
}

std::string ofVersion(std::int64_t code, TDate date, std::string_view version) {
  return ofOperation(code) + FormatSQL(" and COMPETENCIA = %s and VERSAOVALIDADOR = %s", date, version);
}

/// Whether a row outside the operation's own tables refers to a row of `table` that meets the condition.
bool referredTo(const host::Name& table, const std::string& condition) {
  for (const host::Key& key : host::Catalog(nDMConexao.Conexao()).referringKeys(table)) {
    if (host::contains(ownTables, key.table)) continue;
    std::string join;
    for (std::size_t i = 0; i < key.fields.size(); ++i)
      join += Format(" and P.%s = %s.%s", key.refFields[i], key.table, key.fields[i]);
    if (nDMSQLDataSet.PegarTemRegistro(key.table, key.fields.front(),
                                       Format("exists (select 1 from %s P where %s%s)", table, condition, join))) {
      return true;
    }
  }
  return false;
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
  const auto& [seq, kind, start, end, adjustmentCode, state] = adjustment;
  insertUnless(dm, ofOperation(code) + FormatSQL(" and SEQ = %s", seq), "OPERACAOFISAJUSTE",
               "CODIGOOPERACAOFIS, SEQ, TIPOAJUSTE, DATAINICIAL, DATAFINAL, CODIGOAJUSTE, SIGLAESTADO",
               {code, seq, kind, start, end, adjustmentCode, state});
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
  AtualizarOperacaoFisAjuste(dm, code, table, setClause);
}

void AtualizarOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, std::string_view table, std::string_view setClause,
                                std::string_view extraCondition) {
  dm.ExecutarSQL(
      Trim(Format("update %s set %s where %s %s", table, setClause, ofOperation(code), Trim(extraCondition))));
}

void ExcluirOperacaoFis(TnDMConvBase& dm, std::int64_t code) {
  host::Names tables = ownTables;
  tables.emplace_back("OPERACAOFIS");
  if (std::ranges::any_of(tables, [&](const host::Name& table) { return referredTo(table, ofOperation(code)); }))
    return;
  for (const host::Name& table : tables) dm.ExecutarSQL(Format("delete from %s where %s", table, ofOperation(code)));
}

void ExcluirOperacaoFisAjuste(TnDMConvBase& dm, std::int64_t code, int seq, int kind) {
  const std::string condition = ofOperation(code) + FormatSQL(" and SEQ = %s and TIPOAJUSTE = %s", seq, kind);
  if (!referredTo("OPERACAOFISAJUSTE", condition)) dm.ExecutarSQL("delete from OPERACAOFISAJUSTE where " + condition);
}
