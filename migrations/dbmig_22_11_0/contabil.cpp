/*
 * Creates the table CFGREDUCAOZ and adds account descriptions to three accounting entry tables.
 */
#include "passos.h"

void CriarTabelaCFGREDUCAOZ(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CFGREDUCAOZ...");
  // There is one row per establishment, and all three CFOP columns must be filled when it is
  // written.
  CriarTabela(dm, "CFGREDUCAOZ", "CODIGOEMPRESA, CODIGOESTAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CFOPICMS", Integer, NotNull},
                  {"CFOPST", Integer, NotNull},
                  {"CFOPISS", Integer, NotNull},
              });
}

void CriarCamposDescricaoContaLCTOCTB(TnDMConvBase& dm) {
  // The caller reconnects; this only reports progress and adds the column. In each table the debit
  // description sits just before the credit one: 26 and 27, 27 and 28, 25 and 26.
  const auto criar = [&](std::string_view tabela, std::string_view campo, int posicao) {
    dm.IncProgresso(Format("Criando campo %s na tabela %s...", campo, tabela));
    dm.CriarCampo(tabela, campo, Varchar(50), {.position = posicao});
  };

  dm.Reconectar(10, false);
  criar("LCTOCTB", "DESCRCONTACTBDEB", 26);
  dm.Reconectar(10, false);
  criar("LCTOCTB", "DESCRCONTACTBCRED", 27);
  criar("LCTOCTBEXCLUIDO", "DESCRCONTACTBCRED", 28);
  criar("LCTOCTBEXCLUIDO", "DESCRCONTACTBDEB", 27);
  criar("LCTOCTBRECSAL", "DESCRCONTACTBCRED", 26);
  criar("LCTOCTBRECSAL", "DESCRCONTACTBDEB", 25);
}
