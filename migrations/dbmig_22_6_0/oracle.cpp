/*
 * Turns the CHAR columns of the user's tables into VARCHAR2 of the same length, and does nothing
 * on a server other than Oracle. Orphan notice recipients are deleted first; then the columns are
 * listed, each one is freed of its dependencies and altered, and the dependencies are made again
 * at the end.
 */
#include "host/structure.h"
#include "passos.h"

namespace {

// The history tables, whose names end in "HS", backups and the server's own tables keep their columns.
constexpr std::string_view camposChar =
    "Select tabfld.TABLE_NAME TAB_KEY , tabfld.COLUMN_NAME FLD_KEY, DECODE(tabfld.NULLABLE,'N','1','0') NULO, "
    "tabfld.DATA_TYPE TIPO, tabfld.DATA_LENGTH TAM from USER_TAB_COLS tabfld join USER_TABLES rel on "
    "tabfld.TABLE_NAME = rel.TABLE_NAME where tabfld.TABLE_NAME NOT LIKE '%$%' and tabfld.COLUMN_NAME NOT LIKE "
    "'%$%' AND tabfld.TABLE_NAME NOT LIKE 'LOGMNR%' AND tabfld.TABLE_NAME NOT LIKE 'SQLPLUS%' AND "
    "tabfld.TABLE_NAME <> 'HELP' and (not tabfld.TABLE_NAME like '%BACKUP%') AND (NOT RTRIM(tabfld.TABLE_NAME) "
    "LIKE '%HS') and tabfld.DATA_TYPE = 'CHAR' order by 1, 2";

}  // namespace

void ConverterCamposCHAROracle(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::Oracle) return;

  // A recipient without its notice would keep their foreign key from being made again.
  ExecutarEmTransacao(dm,
                      "DELETE FROM HWTAVISODESTIN c WHERE NOT EXISTS (SELECT c2.TIPOHWTAVISO from HWTAVISO c2 "
                      "WHERE c.TIPOHWTAVISO = c2.TIPOHWTAVISO AND c.NUMEROHWTAVISO = c2.NUMEROHWTAVISO)");

  // USER_TAB_COLS lists the columns of views too; the join with USER_TABLES leaves only tables.
  const TnClientDataSet campos = ExecutarSQL(camposChar);
  TnUtilEstrutura estrutura(dm);
  const auto alterarCampos = [&] {
    for (const Registro& campo : campos) {
      const std::string tabela = campo["TAB_KEY"].AsString();
      const std::string nome = campo["FLD_KEY"].AsString();
      dm.IncProgresso(Format("Alterando %s.%s...", tabela, nome));
      estrutura.RemoverDependencias(tabela, nome);
      // A CHAR(10) column becomes VARCHAR2(10) and keeps its NOT NULL, since MODIFY leaves alone
      // what it does not name. Oracle commits each ALTER by itself, so a run after a stop lists
      // just the columns that are still CHAR.
      dm.ExecutarSQL(Format("ALTER TABLE %s MODIFY %s VARCHAR2(%d)", tabela, nome, campo["TAM"].AsInteger()));
    }
  };
  ExecutarEDepois(alterarCampos, [&] { estrutura.RecriarDependencias(); });
}
