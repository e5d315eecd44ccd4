/*
 * Looks for layout -1 in LAYOUTARQCONTABILIZACAO and inserts it, with the three column lists taken
 * from the caller and all other values fixed here.
 */
#include "frame/layout_contabilizacao.h"

bool TemLayoutInterno() {
  return nDMSQLDataSet.PegarTemRegistro("LAYOUTARQCONTABILIZACAO", "CODIGOLAYOUTCONTABILIZACAO", condicaoLayoutInterno);
}

void InserirLayoutInterno(TnDMConvBase& dm, const TextosLayoutContabilizacao& textos) {
  // Where layout -1 exists, the tolerated key violation leaves it whole: new texts do not reach it
  // through this insert.
  dm.ExecutarSQL(
      MontarInsert(
          "LAYOUTARQCONTABILIZACAO",
          "CODIGOLAYOUTCONTABILIZACAO, DESCRLAYOUT, NOMEARQ, TIPOARQ, FORMATOARQUIVO, NATUREZALCTOCREDITO, "
          "NATUREZALCTODEBITO, NATUREZALCTOPARTIDADOBRADA, QTDECONTASLINHA, CONSIDERARRATEIO, PARTIDADOBRADA, "
          "GERARCABSEPARADOLANC, LAYOUTCABECALHO, LAYOUTTRAILLER, LAYOUTTRAILLERGERENCIAL",
          {-1, "Contabilizacao por Outra Empresa com centro de custos", "[NomeEmpresa][Compet][CodigoEmpresa]", 1, "0",
           "C  ", "D  ", "~  ", "3", "1", "1", "0", textos.cabecalho, textos.lancamento, textos.centroDeCusto}),
      {neKeyViolation});
}
