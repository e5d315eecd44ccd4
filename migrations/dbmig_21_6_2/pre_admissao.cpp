/*
 * Adds six columns to FUNCCONTRATOPRE in two steps, first the salary references and then the
 * origin of the record. The positions run on from one step to the other, 20 to 22 and then 23 to
 * 25, so the steps must keep their order. No column is mandatory or filled, so existing rows need
 * no value.
 */
#include "passos.h"

void CriarCamposSalarioPreAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo campo CODIGOSIND na tabela FUNCCONTRATOPRE ...");
  dm.CriarCampo("FUNCCONTRATOPRE", "CODIGOSIND", Smallint, {.position = 20});
  dm.IncProgresso("Inserindo campo CODIGOTABSAL na tabela FUNCCONTRATOPRE ...");
  dm.CriarCampo("FUNCCONTRATOPRE", "CODIGOTABSAL", Varchar(10), {.position = 21});
  dm.IncProgresso("Inserindo campo CODIGOESTRUTSAL na tabela FUNCCONTRATOPRE ...");
  dm.CriarCampo("FUNCCONTRATOPRE", "CODIGOESTRUTSAL", Smallint, {.position = 22});
}

void CriarCamposOrigemPreAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOUSUARIO  na tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "CODIGOUSUARIO", Smallint, {.position = 23});
  dm.IncProgresso("Criando campo DATAHORALCTO  na tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "DATAHORALCTO", Timestamp, {.position = 24});
  dm.IncProgresso("Criando campo ORIGEMDADO  na tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "ORIGEMDADO", Smallint, {.position = 25});
}
