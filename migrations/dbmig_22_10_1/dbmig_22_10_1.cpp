// Release 22.10.1: the DCIP operations once more, and the income-tax incidence of one structure of pay items.

#include "frame/dcip_dime.h"
#include "frame/frame.h"
#include "host/new_codes.h"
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
  // Each item of the structure that has no version of incidence 9 gets one, numbered after its last.
  ConferirCodigosSeguintes(dm, "EVENTOHISTORICO", "SEQUENCIA", 1, "versão(ões) de evento",
                           "EXISTS (SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = EVENTOHISTORICO.CODIGOEVENTO "
                           "AND EVENTO.INCIDESOCIALIRRF <> 9 AND EVENTO.CODIGOESTRUT = '04.02.99.01' AND NOT EXISTS "
                           "(SELECT 1 FROM EVENTOHISTORICO EH WHERE EH.CODIGOEVENTO = EVENTO.CODIGOEVENTO "
                           "AND EH.INCIDESOCIALIRRF = 9))");
  dm.IncProgresso("Deletando registros referentes a tabela EVENTOHISTORICOHS");
  RemoverOrdemDoHistorico(dm, "EVENTOHISTORICOHS", "o histórico dos eventos passa a ser gravado de outra forma");

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando incidências para Imposto de Renda na tabela Evento... )");
  TConvBlockCommand bloco;
  EmTransacao(dm, [&] {
    const TDate hoje = DataAtual();
    const TDate inicio = hoje.year() / hoje.month() / 1;
    // Each pay item is named with the incidence it had; one whose history holds incidence 9 already gets no version of
    // this month, and a version that the customer dated ahead keeps its own incidence, which takes over on its day:
    // both are named, so that the customer can put the history in order.
    Nomeados eventos, semVersao;
    for (const Registro& evento : ExecutarSQL(
             "SELECT CODIGOEVENTO, INCIDESOCIALIRRF, (SELECT COUNT(*) FROM EVENTOHISTORICO EH "
             "WHERE EH.CODIGOEVENTO = EVENTO.CODIGOEVENTO AND EH.INCIDESOCIALIRRF = 9) AS COM9 "
             "FROM EVENTO WHERE INCIDESOCIALIRRF <> 9 AND CODIGOESTRUT = '04.02.99.01' ORDER BY CODIGOEVENTO")) {
      eventos.Incluir(Format("%s (incidência %s)", evento["CODIGOEVENTO"], evento["INCIDESOCIALIRRF"]));
      if (evento["COM9"].AsInteger() > 0) semVersao.Incluir(evento["CODIGOEVENTO"].AsString());
    }
    Nomeados adiante;
    for (const Registro& versao : ExecutarSQL(FormatSQL(
             "SELECT H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA, H.INCIDESOCIALIRRF FROM EVENTOHISTORICO H "
             "WHERE H.DATAINICIAL > %s AND (H.INCIDESOCIALIRRF IS NULL OR H.INCIDESOCIALIRRF <> 9) AND EXISTS "
             "(SELECT 1 FROM EVENTO WHERE EVENTO.CODIGOEVENTO = H.CODIGOEVENTO AND EVENTO.INCIDESOCIALIRRF <> 9 "
             "AND EVENTO.CODIGOESTRUT = '04.02.99.01') ORDER BY H.CODIGOEVENTO, H.DATAINICIAL, H.SEQUENCIA",
             inicio))) {
      adiante.Incluir(
          Format("evento %s, sequência %s, de %s (incidência %s)", versao["CODIGOEVENTO"], versao["SEQUENCIA"],
                 DataEscrita(versao["DATAINICIAL"]),
                 versao["INCIDESOCIALIRRF"].IsNull() ? std::string("nenhuma") : versao["INCIDESOCIALIRRF"].AsString()));
    }
    // The history goes first, while the pay items to change can still be told by their incidence.
    bloco.AddCommand(FormatSQL(inserirHistorico, inicio));
    bloco.AddCommand(
        "UPDATE EVENTO SET INCIDESOCIALIRRF = CAST(9 AS INTEGER) "
        "WHERE INCIDESOCIALIRRF <> 9 AND CODIGOESTRUT = '04.02.99.01'");
    bloco.ExecutarCommands();
    if (!eventos.Vazio()) {
      Avisar(
          Format("EVENTO: %d evento(s) da estrutura 04.02.99.01 passaram à incidência 9 do IRRF, com uma versão de "
                 "%s no histórico (EVENTOHISTORICO): %s.",
                 eventos.Quantidade(), DateToStr(inicio), eventos.Texto("; ")));
    }
    if (!semVersao.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: %d evento(s) passaram à incidência 9 do IRRF sem nova versão, porque o "
                 "histórico já tinha uma com essa incidência: %s.",
                 semVersao.Quantidade(), semVersao.Texto()));
    }
    if (!adiante.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: %d versão(ões) de evento com início depois de %s mantêm outra incidência do "
                 "IRRF, que volta a valer nesse dia: %s.",
                 adiante.Quantidade(), DateToStr(inicio), adiante.Texto("; ")));
    }
  });
}

void ConverterFiscal(TnDMConvBase& dm) { AtualizarOperacoesDCIPDIME(dm); }

void ConverterFolha(TnDMConvBase& dm) { AtualizarIncidenciaIRRFEvento(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.10.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal, ConverterFolha}); }
