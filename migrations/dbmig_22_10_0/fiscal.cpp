/*
 * Adds tax columns to existing tables and rebuilds the keys that tie EFDAJUSTEPISCOFINSDET to
 * EFDAJUSTEPISCOFINS. The steps work through the TnDMConvBase they are given and keep no state of
 * their own. Those that add a column stand alone, while the key rebuild depends on the order of
 * its calls.
 */
#include "passos.h"

void CriarCampoCREDPRESTRANSPORTES(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CREDPRESTRANSPORTES tabela OPCAOICMSMG...");
  dm.CriarCampo(
      "OPCAOICMSMG", "CREDPRESTRANSPORTES", Char(1),
      {.position = 12, .fill = "update OPCAOICMSMG set CREDPRESTRANSPORTES = '0' where CREDPRESTRANSPORTES is null"});
}

void CriarCampoORIGEMDADOOutraOperacaoMG(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo ORIGEMDADO na tabela OUTRAOPERACAOICMSMG");
  dm.CriarCampo("OUTRAOPERACAOICMSMG", "ORIGEMDADO", Smallint,
                {.position = 16,
                 .notNull = true,
                 .fill = "update OUTRAOPERACAOICMSMG set ORIGEMDADO = 0 where ORIGEMDADO is null"});
}

void CriarCampoREGC170(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo REGC170 na tabela CFGSPEDFIS...");
  dm.CriarCampo("CFGSPEDFIS", "REGC170", Char(1),
                {.position = 22, .notNull = true, .fill = "update CFGSPEDFIS set REGC170 = '0' where REGC170 is null"});
}

void CriarCampoDESCRICAOCOMPLREGC170(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo DESCRICAOCOMPLREGC170 na tabela LCTOFISENTPRODUTO...");
  // No fill is given, so code reading this column must accept null in the rows that were there
  // before.
  dm.CriarCampo("LCTOFISENTPRODUTO", "DESCRICAOCOMPLREGC170", Varchar(120), {.position = 46});
}

void RecriarChavesEFDAJUSTEPISCOFINS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando chaves FKEFDAJDETEFDAJUSTE, PKEFDAJUSTEPISCOFINSDET, PKEFDAJUSTEPISCOFINS ...");
  // The foreign key goes first because it rests on the primary key of EFDAJUSTEPISCOFINS, which
  // could not be dropped under it.
  dm.DeletarCONSTRAINTS("EFDAJUSTEPISCOFINSDET", "FKEFDAJDETEFDAJUSTE");
  dm.DeletarPRIMARYKEY("EFDAJUSTEPISCOFINSDET");
  dm.DeletarPRIMARYKEY("EFDAJUSTEPISCOFINS");

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tipo de dados campo SEQAJUSTE da tabela EFDAJUSTEPISCOFINSDET ...");
  dm.MudarTipoCampo("EFDAJUSTEPISCOFINSDET", "SEQAJUSTE", Integer);
  // These are the columns of the primary key built below, which cannot hold null.
  for (const char* campo : {"CODIGOEMPRESA", "CODIGOESTAB", "SEQAJUSTE", "SEQ"}) {
    dm.MudarNotNullCampo("EFDAJUSTEPISCOFINSDET", campo, {.fillValue = 0});
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tipo de dados campo SEQ da tabela EFDAJUSTEPISCOFINS ...");
  // SEQ becomes Integer as SEQAJUSTE did, since the foreign key compares the two.
  dm.MudarTipoCampo("EFDAJUSTEPISCOFINS", "SEQ", Integer);
  for (const char* campo : {"CODIGOEMPRESA", "CODIGOESTAB", "SEQ"}) {
    dm.MudarNotNullCampo("EFDAJUSTEPISCOFINS", campo, {.fillValue = 0});
  }

  dm.Reconectar(10, false);
  dm.IncProgresso("Recrinado chaves paras tabelas EFDAJUSTEPISCOFINS e EFDAJUSTEPISCOFINSDET ...");
  dm.CriarPRIMARYKEY("EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ");
  dm.CriarPRIMARYKEY("EFDAJUSTEPISCOFINSDET", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE, SEQ");
  // SEQAJUSTE points at the parent's SEQ, not at the detail's own SEQ. Deleting adjustment (1, 2,
  // 5) thus also deletes details (1, 2, 5, 1) and (1, 2, 5, 2).
  dm.CriarCONSTRAINTS("EFDAJUSTEPISCOFINSDET", "FKEFDAJDETEFDAJUSTE", "CODIGOEMPRESA, CODIGOESTAB, SEQAJUSTE",
                      "EFDAJUSTEPISCOFINS", "CODIGOEMPRESA, CODIGOESTAB, SEQ", {.onDelete = Cascade});
}
