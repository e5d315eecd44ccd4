// Release 22.10.1: the DCIP operations once more, and the income-tax incidence of one structure of pay items.

#include "frame/dcip_dime.h"
#include "frame/frame.h"
#include "host/notices.h"

namespace {

void AtualizarIncidenciaIRRFEvento(TnDMConvBase& dm) {
  constexpr std::string_view inserirHistorico =
      "INSERT INTO EVENTOHISTORICO (CODIGOEVENTO, DESCREVENTO, DATAINICIAL, SEQUENCIA, TIPOEVENTO, "
      "CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, "
      "TIPOALTERACAOESOCIAL, CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, EVENTOMOTIVOALTERACAO, "
      "ALTERACAOESOCIAL, TETOREMUN) "
      "SELECT CODIGOEVENTO, DESCREVENTO, %s, "
      "COALESCE((SELECT MAX(H.SEQUENCIA) + 1 FROM EVENTOHISTORICO H WHERE H.CODIGOEVENTO = EVENTO.CODIGOEVENTO), 1), "
      "TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, CAST(9 AS INTEGER), INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, "
      "CAST(2 AS INTEGER), CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, CODIGOUSUARIO, '3', '7', TETOREMUN "
      "FROM EVENTO WHERE INCIDESOCIALIRRF <> 9 AND CODIGOESTRUT = '04.02.99.01' AND NOT EXISTS "
      "(SELECT 1 FROM EVENTOHISTORICO EH WHERE EH.CODIGOEVENTO = EVENTO.CODIGOEVENTO AND EH.INCIDESOCIALIRRF = 9)";

  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando registros referentes a tabela EVENTOHISTORICOHS");
  RemoverOrdemDoHistorico(dm, "EVENTOHISTORICOHS", "o histórico dos eventos passa a ser gravado de outra forma");

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando incidências para Imposto de Renda na tabela Evento... )");
  TConvBlockCommand bloco;
  EmTransacao(dm, [&] {
    const TDate hoje = DataAtual();
    // The history goes first, while the pay items to change can still be told by their incidence.
    bloco.AddCommand(FormatSQL(inserirHistorico, hoje.year() / hoje.month() / 1));
    bloco.AddCommand(
        "UPDATE EVENTO SET INCIDESOCIALIRRF = CAST(9 AS INTEGER) "
        "WHERE INCIDESOCIALIRRF <> 9 AND CODIGOESTRUT = '04.02.99.01'");
    bloco.ExecutarCommands();
  });
}

void ConverterFiscal(TnDMConvBase& dm) { AtualizarOperacoesDCIPDIME(dm); }

void ConverterFolha(TnDMConvBase& dm) { AtualizarIncidenciaIRRFEvento(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.10.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal, ConverterFolha}); }
