/*
 * Changes accounting tables: a new setting with a default for existing rows, a history table for
 * partners, and finer decimals for average values and quantities. The steps do not depend on one
 * another, and each reconnects before it starts.
 */
#include "passos.h"

void CriarCampoDetalharHistorico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DETALHARHISTORICO na tabela CFGDMPLCONTA...");
  // Existing rows get 0 from the fill, because the column is mandatory.
  dm.CriarCampo("CFGDMPLCONTA", "DETALHARHISTORICO", Smallint,
                {.position = 4,
                 .notNull = true,
                 .fill = "update CFGDMPLCONTA set DETALHARHISTORICO = 0 where DETALHARHISTORICO is null"});
}

void CriarTabelaHistoricoSocios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESTABHISTORICOSOC...");
  // The date closes the key, so a partner has at most one history row per day in each
  // establishment.
  CriarTabela(dm, "ESTABHISTORICOSOC", "CODIGOEMPRESA, CODIGOESTAB, CODIGOSOCIO, DATAHISTORICO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOSOCIO", Smallint, NotNull},
                  {"DATAHISTORICO", Date, NotNull},
              });
  dm.IncProgresso(
      "Criando chave estrangeira FKESTABHISTORICOSOCESTAB e FKESTABHISTORICOSOCSOCIO na Tabela ESTABHISTORICOSOC...");
  CriarChaveEstrangeira(dm, "ESTABHISTORICOSOC", "FKESTABHISTORICOSOCESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  CriarChaveEstrangeira(dm, "ESTABHISTORICOSOC", "FKESTABHISTORICOSOCSOCIO", "CODIGOEMPRESA, CODIGOSOCIO", "SOCIO");
}

void AlterarTipoValoresMediosInventario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The four average values change together, so they all keep six decimals: 1.234567 is stored
  // whole.
  for (const char* campo : {"VALORMEDIOBCICMSST", "VALORMEDIOFCP", "VALORMEDIOICMS", "VALORMEDIOICMSST"}) {
    dm.IncProgresso(Format("Alterando Tipo do Campo %s da tabela LCTOINV...", campo));
    dm.MudarTipoCampo("LCTOINV", campo, Numeric(18, 6));
  }
}

void AlterarTipoQuantidadeBaseCalculo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The same column exists in all four totals tables, with and without the ESTAB suffix, and gets
  // three decimals in each, so quantities stay comparable between them.
  for (const char* tabela : {"TOTALEFDCREDDET", "TOTALEFDDEBITO", "TOTALEFDCREDDETESTAB", "TOTALEFDDEBITOESTAB"}) {
    dm.IncProgresso(Format("Atualizando QUANTBC na tabela %s ...", tabela));
    dm.MudarTipoCampo(tabela, "QUANTBC", Numeric(15, 3));
  }
}
