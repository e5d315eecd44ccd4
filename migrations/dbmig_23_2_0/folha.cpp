#include "host/notices.h"
#include "passos.h"

// A company whose head office recorded one of the company events 3 to 9 is blocked, on every run. Where the column
// was there before the run, its values are the customer's: those that the block writes over are told.
void CriarCampoBloqueioESocial(TnDMConvBase& dm) {
  constexpr std::string_view bloqueadas =
      "CODIGOEMPRESA IN (SELECT H.CODIGOEMPRESA FROM HISTORICOEMPRESA H JOIN ESOCIALCFG E ON E.CODIGOEMPRESA = "
      "H.CODIGOEMPRESA WHERE H.CODIGOESTAB = 1 AND H.TIPOEVENTO IN (3,4,5,6,7,8,9) AND H.DATAEVENTO IS NOT NULL)";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo BLOQUEIOESOCIAL na tabela ESOCIALCFG...");
  const bool doCliente = dm.TabelaCampoExiste("ESOCIALCFG", "BLOQUEIOESOCIAL");
  // The fill writes the block itself: a run cut off before the update below leaves no value the release did not
  // mean, so one other than "2" that a later run finds on a blocked company is the customer's.
  dm.CriarCampo("ESOCIALCFG", "BLOQUEIOESOCIAL", Char(1),
                {.position = 36,
                 .notNull = true,
                 .fill = Format("update ESOCIALCFG set BLOQUEIOESOCIAL = case when %s then '2' else '1' end where "
                                "BLOQUEIOESOCIAL is null",
                                bloqueadas)});
  dm.IncProgresso("Atualizando valor do campo BLOQUEIOESOCIAL da tabela ESOCIALCFG...");
  EmTransacao(dm, [&] {
    Nomeados trocadas;
    if (doCliente) {
      for (const Registro& cfg :
           ExecutarSQL(Format("select CODIGOEMPRESA, DATAINICIAL, BLOQUEIOESOCIAL from ESOCIALCFG where %s and "
                              "coalesce(BLOQUEIOESOCIAL, ' ') <> '2' order by CODIGOEMPRESA, DATAINICIAL",
                              bloqueadas))) {
        trocadas.Incluir(Format("empresa %s de %s (era \"%s\")", cfg["CODIGOEMPRESA"].AsString(),
                                DataEscrita(cfg["DATAINICIAL"]), Trim(cfg["BLOQUEIOESOCIAL"].AsString())));
      }
    }
    dm.ExecutarSQL(Format("UPDATE ESOCIALCFG SET BLOQUEIOESOCIAL = '2' WHERE %s", bloqueadas), {neKeyViolation});
    if (!trocadas.Vazio()) {
      Avisar(
          Format("ESOCIALCFG: %d configuração(ões) do eSocial de empresa com evento da matriz passaram a ter "
                 "BLOQUEIOESOCIAL \"2\" sobre o valor que tinham: %s.",
                 trocadas.Quantidade(), trocadas.Texto("; ")));
    }
  });
}

void RefazerChavesRefeicaoETransporte(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando FK estrangeira FKREFEICAOQTDEDETREFEICAOQTDE na tabela REFEICAOQTDEDET...");
  dm.DeletarCONSTRAINTS("REFEICAOQTDEDET", "FKREFEICAOQTDEDETREFEICAOQTDE");
  dm.IncProgresso("Criando FK estrangeira FKREFEICAOQTDEDETREFEICAOQTDE na tabela REFEICAOQTDEDET...");
  CriarChaveEstrangeira(dm, "REFEICAOQTDEDET", "FKREFEICAOQTDEDETREFEICAOQTDE",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR, CODIGOESCALAREFEICAO, COMPETREFEICAO", "REFEICAOQTDE",
                        {.onDelete = Cascade});
  dm.IncProgresso("Deletando FK FKVALORLINTRANSPLINHATRANSP na tabela VALORLINTRANSP...");
  dm.DeletarCONSTRAINTS("VALORLINTRANSP", "FKVALORLINTRANSPLINHATRANSP");
  dm.IncProgresso("Criando FK FKVALORLINTRANSPLINHATRANSP na tabela VALORLINTRANSP...");
  CriarChaveEstrangeira(dm, "VALORLINTRANSP", "FKVALORLINTRANSPLINHATRANSP", "CODIGOLINHAVT", "LINHATRANSP",
                        {.onDelete = Cascade});
}
