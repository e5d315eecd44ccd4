#include "passos.h"

void CriarCamposProxy(TnDMConvBase& dm) {
  const auto criar = [&](std::string_view tabela, std::string_view campo, TipoCampo tipo,
                         const OpcoesCampo& opcoes = {}) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Criando campo %s.%s...", tabela, campo));
    dm.CriarCampo(tabela, campo, tipo, opcoes);
  };

  criar("OPCAOSISTEMA", "UTILIZAPROXY", Char(1),
        {.fill = "update OPCAOSISTEMA set UTILIZAPROXY = '0' where UTILIZAPROXY is null"});
  criar("OPCAOSISTEMA", "SERVIDORPROXY", Varchar(200));
  criar("OPCAOSISTEMA", "PORTAPROXY", Smallint);
  criar("OPCAOSISTEMA", "USUARIOPROXY", Varchar(200));
  criar("OPCAOSISTEMA", "SENHAPROXY", Varchar(30));
  criar("USUARIO", "USUARIOPROXY", Varchar(200));
  criar("USUARIO", "SENHAPROXY", Varchar(30));
}

void ExcluirTabelaCountrySQLServer(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::SQLServer) return;
  dm.IncProgresso("Excluindo tabela \"country\"...");
  dm.ExecutarSQL(
      "IF EXISTS(SELECT * FROM sys.tables WHERE SCHEMA_NAME(schema_id) LIKE 'dbo' AND name like 'country') "
      "DROP TABLE [dbo].[country];");
}

void CriarCampoSOBDEMANDA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo SOBDEMANDA na tabela JOBAGENDA");
  dm.CriarCampo("JOBAGENDA", "SOBDEMANDA", Char(1), {.position = 14});
}
