/*
 * Sets the replacement option of ESTAB.ENDERECOESTAB in one transaction; if the catalogue lacks
 * that row, nothing changes.
 */
#include "frame/dados_sensiveis.h"

void AtualizarOpcaoFuncaoENDERECOESTAB(TnDMConvBase& dm) {
  ExecutarEmTransacao(dm,
                      FormatSQL("update CAMPODADOSENSIVEL set OPCAOFUNCAO = %s "
                                "where NOMETABELA = 'ESTAB' and NOMECAMPO = 'ENDERECOESTAB'",
                                "Endereço"),
                      {neKeyViolation});
}
