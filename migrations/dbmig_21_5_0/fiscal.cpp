/*
 * Applies the release's fiscal changes: two adjustments to existing columns, and three changes to
 * stored data. The steps share nothing but the connection in dm and don't read one another's
 * results. Those that change rows do so inside a transaction, while the column changes run outside
 * one.
 */
#include "frame/operacoes_fiscais.h"
#include "frame/sistemas_iss.h"
#include "host/notices.h"
#include "passos.h"

void AmpliarDescricaoCaracteristica(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tamanho do campo DESCRICAOCARACTERISTICA na tabela AUDITORCARACPRODUTO...");
  dm.MudarTipoCampo("AUDITORCARACPRODUTO", "DESCRICAOCARACTERISTICA", Varchar(500));
  dm.IncProgresso("Alterando posição do campo DESCRICAOCARACTERISTICA na tabela AUDITORCARACPRODUTO...");
  dm.MudarPosicaoCampo("AUDITORCARACPRODUTO", "DESCRICAOCARACTERISTICA", 3);
}

void PermitirClassificacaoAnteriorNula(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterado a obrigatoriedade do campo CLASSIFCONTAANTERIOR na tabela PLANOESPECPLANOANTERIOR.");
  dm.MudarNotNullCampo("PLANOESPECPLANOANTERIOR", "CLASSIFCONTAANTERIOR", {.allowNull = true});
}

void InserirCampoVersaoISS85(TnDMConvBase& dm) {
  constexpr CampoVersaoISS campos[]{{.ordem = 6, .campo = 1, .tamanho = 7}};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando campo na tabela CAMPOVERSAOISS versão 85...");
    // The new field belongs to layout version 85 alone; the version is an argument here and not
    // part of CampoVersaoISS.
    InserirCamposVersaoISS(dm, 85, campos);
  });
}

void AtualizarLeiauteReinf(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando versão do leiaute do EFD-Reinf.");
  // Every company sends in the new layout: a version that the user had chosen gives way, and is told.
  EmTransacao(dm, [&] {
    // The old versions must be collected before the update: afterwards no row satisfies the
    // condition, and the notice would have nothing to name. The query and the update use the same
    // condition, so the notice lists just the rows that change. A row with 5 is named with its 5
    // and then becomes 6.
    Nomeados outras;
    for (const Registro& opcao : ExecutarSQL("SELECT CODIGOOPCAOSISTEMA, VERSAOLEIAUTEEFDREINF FROM OPCAOSISTEMA "
                                             "WHERE VERSAOLEIAUTEEFDREINF <> 6 ORDER BY CODIGOOPCAOSISTEMA")) {
      outras.Incluir(
          Format("%s (CODIGOOPCAOSISTEMA: %s)", opcao["VERSAOLEIAUTEEFDREINF"], opcao["CODIGOOPCAOSISTEMA"]));
    }
    dm.ExecutarSQL("UPDATE OPCAOSISTEMA SET VERSAOLEIAUTEEFDREINF = 6 WHERE VERSAOLEIAUTEEFDREINF <> 6",
                   {neKeyViolation});
    // Without a row that had another version, as on a second run, no notice is given.
    if (!outras.Vazio()) {
      Avisar(
          Format("OPCAOSISTEMA: a versão do leiaute do EFD-Reinf (VERSAOLEIAUTEEFDREINF) passou a ser 6 em %d "
                 "registro(s) que tinham outra: %s.",
                 outras.Quantidade(), outras.Texto("; ")));
    }
  });
}

void RenomearOperacao2772(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando descrição da operação fiscal 2772...");
    const TextoDoCodigo operacao[]{{2772, "Prestação de Serviços para Exterior Sujeitos ao Anexo VI (Até 2017)"}};
    AlterarDescricoesOperacaoFis(dm, operacao);
  });
}
