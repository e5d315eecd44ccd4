/*
 * Changes tax and accounting tables for release 21.9.0: two column changes, then corrections to
 * stored rows. The functions share no state, and each one reconnects before it works. The
 * corrections run in transactions and select their rows by exact old values or codes, so other
 * rows stay as they are.
 */
#include "frame/operacoes_fiscais.h"
#include "passos.h"

void AlterarTipoQuantidadeCotas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* tabela : {"SOCIO", "CONTRSOCIALSOCIO"}) {
    dm.IncProgresso(Format("Alterando tamanho do campo QUANTCOTAS na tabela %s...", tabela));
    dm.MudarTipoCampo(tabela, "QUANTCOTAS", Numeric(17, 3));
  }
}

void CriarCampoStatusHistorico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo STATUS na tabela HISTORICOCTB...");
  dm.CriarCampo("HISTORICOCTB", "STATUS", Smallint,
                {.position = 4, .notNull = true, .fill = "UPDATE HISTORICOCTB SET STATUS = 0 WHERE STATUS IS NULL"});
}

void CorrigirLancamentosECF(TnDMConvBase& dm) {
  // Competence and validator version are part of the condition, so the same operation keeps its
  // entry code in any other period or version.
  const auto alterar = [&](int operacao, std::string_view lancamento) {
    dm.IncProgresso(Format("Atualizando operação fiscal %d...", operacao));
    dm.ExecutarSQL(FormatSQL("update ECFOPERACAOFIS set CODIGOLANCAMENTO = %s "
                             "where CODIGOOPERACAOFIS = %s and COMPETENCIA = %s and VERSAOVALIDADOR = %s",
                             lancamento, operacao, 2015y / 1 / 1, "ECFv0.08.008_Beta"),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    alterar(93375, "216.10");
    alterar(93380, "216.15");
  });
}

void RenomearEmbuDasArtes(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando a tabela município...");
    const TextoDoCodigo embu[]{{3515004, "Embu das Artes", {"Embu"}}};
    AtualizarTextosDosCodigos(dm, {"MUNICIPIO", "CODIGORAIS", "NOMEMUNIC"}, embu);
  });
}

// Replaces the value that release 21.8.3 wrote into every row. A row changed since then, say to
// '1;2', no longer matches and is kept. The column is a Varchar, so the 0 is stored as text.
void ZerarIncidenciaAjusteCST(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando INCIDENCIAAJUSTECST na tabela EFDAJUSTEBASECALCCONTRIBAPUR...");
    dm.ExecutarSQL(
        "UPDATE EFDAJUSTEBASECALCCONTRIBAPUR SET INCIDENCIAAJUSTECST = 0 where INCIDENCIAAJUSTECST = '1;2;3'",
        {neKeyViolation});
  });
}

// If tag 196 is already there, the key violation is tolerated and the existing row stays.
void InserirTagComplemento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando Campo complemento na tabela NFSELAYOUTTAG... ");
    dm.ExecutarSQL(MontarInsert("NFSELAYOUTTAG", "CODIGONFSELAYOUTTAG, DESCRNFSELAYOUTTAG, OBRIGATORIO, TIPODADO",
                                {196, "Complemento", 0, 0}),
                   {neKeyViolation});
  });
}

void EncerrarAjuste18144(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim do código de ajuste 18144");
  EmTransacao(dm, [&] { EncerrarAjuste(dm, 18144, {.seq = 3}, 2021y / 12 / 31); });
}
