#include "runner/release_record.h"

#include <algorithm>

#include "data/catalog.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"

namespace host {
namespace {

constexpr std::string_view table = "DBMIG_VERSAO";

}  // namespace

void createReleaseRecord(Release first) {
  TnDMConvBase dm;
  dm.CTIniciar(table);
  dm.CTCampo("VERSAO", Varchar(11), NotNull);
  dm.CTCampo("DATAHORA", Timestamp, NotNull);
  dm.CTFinalizar("VERSAO");
  recordRelease(first);
}

void recordRelease(Release release) {
  ExecutarSQLDireto(MontarInsert(table, "VERSAO, DATAHORA", {releaseText(release), Now()}));
}

Release currentRelease() {
  Release newest = 0;
  if (Catalog(nDMConexao.Conexao()).exists(ObjectKind::Table, Name(table))) {
    for (const Registro& row : ExecutarSQL(Format("select VERSAO from %s", table))) {
      newest = std::max(newest, parseRelease(row["VERSAO"].AsString()));
    }
  }
  if (newest == 0) throw Exception("the database has no recorded release");
  return newest;
}

}  // namespace host
