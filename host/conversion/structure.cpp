/*
 * Drops the keys and indexes found over a column after noting in a table the statements that make
 * them again; a later call runs those statements and deletes each note once it is done.
 */
#include "host/structure.h"

#include <exception>

#include "conversion/schema_editor.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace {

constexpr const char* removed = "DBMIG_DEPENDENCIA";

}  // namespace

void TnUtilEstrutura::RemoverDependencias(std::string_view table, std::string_view field) {
  const host::Name column = host::objectName(field);
  const auto obstacles = host::SchemaEditor(nDMConexao.Conexao()).keysOver(host::objectName(table), column, column);
  if (!obstacles.empty() && dm_.CTIniciar(removed)) {
    dm_.CTCampo("ORDEM", Integer, NotNull);
    dm_.CTCampo("NOME", Varchar(128), NotNull);
    dm_.CTCampo("COMANDO", Varchar(4000), NotNull);
    dm_.CTFinalizar("ORDEM");
  }
  for (const host::Obstacle& obstacle : obstacles) {
    // Written down before the removal below, so that a failure between the two leaves a spare row
    // and not a lost key without its record.
    for (const std::string& sql : obstacle.restore) {
      dm_.ExecutarSQL(MontarInsert(removed, "ORDEM, NOME, COMANDO",
                                   {nDMSQLDataSet.PegarProximoCodigo(removed, "ORDEM"), obstacle.name, sql}));
    }
    for (const std::string& sql : obstacle.remove) dm_.ExecutarSQL(sql);
  }
}

void TnUtilEstrutura::RecriarDependencias() {
  if (!dm_.TabelaCampoExiste(removed)) return;
  std::exception_ptr refusal;
  // Backwards, so that a key is there before the foreign keys that refer to it.
  for (const Registro& row : ExecutarSQL(Format("select ORDEM, NOME, COMANDO from %s order by ORDEM desc", removed))) {
    const std::string name = row["NOME"].AsString();
    try {
      // Where something of that name is already there nothing is made, and the row is deleted all
      // the same.
      if (!dm_.CONSTRAINTSExiste(name) && !dm_.INDICEExiste(name)) dm_.ExecutarSQL(row["COMANDO"].AsString());
      dm_.ExecutarSQL(FormatSQL("delete from %s where ORDEM = %s", Expressao{removed}, row["ORDEM"]));
    } catch (const EDatabaseError&) {
      // The first refusal is kept and the loop goes on; a refused statement's row stays, since its
      // delete comes after it.
      if (!refusal) refusal = std::current_exception();
    }
  }
  if (refusal) std::rethrow_exception(refusal);
  dm_.DeletarTabela(removed);
}
