/*
 * Adds two indexes, lets one column be null and fills in missing partner history. The steps touch
 * different tables and share no state, so none relies on another having run.
 */
#include "passos.h"

void CriarIndiceTransacaoContabil(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando índice IXLCTOCTBTRANSCTB tabela LCTOCTB...");
  // Firebird reads an index in one direction only, so finding the highest TRANSCTB quickly takes a
  // descending one.
  dm.CriarIndice("IXLCTOCTBTRANSCTB", "LCTOCTB", Desc, "TRANSCTB");
}

void CriarIndiceInscricaoPessoa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando índice IXPESSOAINSCFEDSIGLAEST tabela PESSOA...");
  // INSCRFEDERAL leads, so the index serves searches by it alone or with SIGLAESTADO, but not by
  // SIGLAESTADO alone.
  dm.CriarIndice("IXPESSOAINSCFEDSIGLAEST", "PESSOA", Asc, "INSCRFEDERAL, SIGLAESTADO");
}

void PermitirContaERPSemDescricao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Retirando NotNull do Campo DESCRCTBERP na Tabela PLANOESPECPLANOERP...");
  dm.MudarNotNullCampo("PLANOESPECPLANOERP", "DESCRCTBERP", {.allowNull = true});
}

// The same fixed date is inserted and looked for, so a second run adds nothing. If company 3 names
// partner 7 in SOCIORESPCNPJ and SOCIO has that partner, the row is (3, 7, 1900-12-31). The exists
// test, unlike a join, gives a partner once however many rows of CFGEMPRESAGEM match.
void InserirHistoricoSocioResponsavel(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo registros na tabela ESTABHISTORICOSOC... ");
    // One company without a known partner, or with its row already, must not stop the insert for the others.
    dm.ExecutarSQL(
        FormatSQL("insert into ESTABHISTORICOSOC (CODIGOEMPRESA, CODIGOSOCIO, DATAHISTORICO) "
                  "select S.CODIGOEMPRESA, S.CODIGOSOCIO, %0:s from SOCIO S "
                  "where exists (select 1 from CFGEMPRESAGEM C "
                  "where C.CODIGOEMPRESA = S.CODIGOEMPRESA and C.SOCIORESPCNPJ = S.CODIGOSOCIO) "
                  "and not exists (select 1 from ESTABHISTORICOSOC H where H.CODIGOEMPRESA = S.CODIGOEMPRESA "
                  "and H.CODIGOSOCIO = S.CODIGOSOCIO and H.DATAHISTORICO = %0:s)",
                  1900y / 12 / 31),
        {neKeyViolation});
  });
}
