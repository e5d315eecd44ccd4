// Release 22.8.1: the ICMS ledgers of Tocantins and Roraima, a clean-up of eSocial returns, and later phase-in dates.

#include "frame/apuracao_icms.h"
#include "frame/frame.h"
#include "frame/impostos.h"
#include "frame/operacoes_fiscais.h"
#include "host/code_lists.h"
#include "host/code_texts.h"
#include "host/named_rows.h"
#include "host/notices.h"

namespace {

// The first placeholder takes the constraint and the second the table. The key helpers get this
// text unformatted and fill it in for each key.
constexpr std::string_view criandoChave = "Criando Constraints %s Tabela %s...";

void CriarTabelaTOTALICMSTODEBESPECIAIS(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela TOTALICMSTODEBESPECIAIS...");
  dm.Reconectar(10, false);
  CriarTabelaDebitosEspeciaisICMS(dm, "TO");
  CriarChavesDebitosEspeciaisICMS(dm, "TO", criandoChave);
}

void CriarTabelaTOTALICMSTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TOTALICMSTO...");
  CriarTabelaTotalICMS(dm, "TO");
  CriarChavesTotalICMS(dm, "TO", criandoChave);
}

void CriarTabelaOUTRAOPERACAOICMSTO(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela OUTRAOPERACAOICMSTO...");
  dm.Reconectar(10, false);
  CriarTabelaOutraOperacaoICMS(dm, "TO");
  CriarChavesOutraOperacaoICMS(dm, "TO", criandoChave);
}

void CriarTabelaINFADICAPURACAOICMSTO(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela INFADICAPURACAOICMSTO...");
  dm.Reconectar(10, false);
  CriarTabelaInfAdicICMS(dm, "TO");
  CriarChavesInfAdicICMS(dm, "TO", criandoChave);
}

void CriarTabelaOPCAOICMSTO(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela OPCAOICMSTO...");
  dm.Reconectar(10, false);
  CriarTabelaOpcaoICMS(dm, "TO");
  CriarChavesOpcaoICMS(dm, "TO", criandoChave);
}

void CriarTabelaTOTALICMSRRDEBESPECIAIS(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela TOTALICMSRRDEBESPECIAIS...");
  dm.Reconectar(10, false);
  // Roraima's table gets GERADOAPURACAO as an extra column at its end. Release 22.8.2 replaces
  // that column with ORIGEMDADO and carries its values over.
  CriarTabelaDebitosEspeciaisICMS(dm, "RR", {.tipoTabelaSped = Varchar(10), .finais = {{"GERADOAPURACAO", Smallint}}});
  CriarChavesDebitosEspeciaisICMS(dm, "RR", criandoChave);
}

void CriarTabelaOUTRAOPERACAOICMSRR(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela OUTRAOPERACAOICMSRR...");
  dm.Reconectar(10, false);
  // Tocantins takes the helper's default layout, while Roraima sets each of these options. Writing
  // an empty iniciais is not the same as leaving it out, since an omitted member would fall back
  // on its default initializer.
  CriarTabelaOutraOperacaoICMS(
      dm, "RR",
      {.seq = Integer,
       .iniciais = {},
       .origemProcesso = Char(1),
       .finais = {{"CODIGOAJUSTE", Varchar(20)}, {"TIPOTABELASPED", Varchar(20)}, {"GERADOAPURACAO", Smallint}}});
  // Asks for keys that delete in cascade, as the Cascade option does for INFADICAPURACAOICMSRR
  // below. The Tocantins call leaves this to the helper's default.
  CriarChavesOutraOperacaoICMS(dm, "RR", criandoChave, VinculoOutraOperacao::ExcluiEmCascata);
}

void CriarTabelaTOTALICMSRR(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela TOTALICMSRR...");
  CriarTabelaTotalICMS(dm, "RR");
  CriarChavesTotalICMS(dm, "RR", criandoChave);
}

void CriarTabelaOPCAOICMSRR(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela OPCAOICMSRR...");
  dm.Reconectar(10, false);
  CriarTabelaOpcaoICMS(dm, "RR", {.comPorteEmpresa = true});
  CriarChavesOpcaoICMS(dm, "RR", criandoChave);
}

void CriarTabelaINFADICAPURACAOICMSRR(TnDMConvBase& dm) {
  dm.IncProgresso("Criando Tabela INFADICAPURACAOICMSRR...");
  dm.Reconectar(10, false);
  CriarTabelaInfAdicICMS(dm, "RR", Integer);
  // The same wording as criandoChave, written out because this key is created directly and not by
  // the helper that fills in the placeholders.
  dm.IncProgresso("Criando Constraints FKINFADIAPUICMSRRCFGESTABF Tabela INFADICAPURACAOICMSRR...");
  CriarChaveEstrangeira(dm, "INFADICAPURACAOICMSRR", "FKINFADIAPUICMSRRCFGESTABF", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  // The establishment columns already have their key to CFGESTABFIS from the call above, so
  // comEstab = false tells the helper to leave out its own.
  CriarChavesInfAdicICMS(dm, "RR", criandoChave, {.comEstab = false, .onDelete = Cascade});
}

void DeletarCampoINDSUBAPURACAOTOTALICMSACDEBESPECIAIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // The notice has to come before the drop, because the values it reports can no longer be read
  // once the column is gone.
  AvisarExclusaoCampo(dm, "TOTALICMSACDEBESPECIAIS", "INDSUBAPURACAO");
  dm.IncProgresso("Deletando campo INDSUBAPURACAO da tabela TOTALICMSACDEBESPECIAIS");
  dm.DeletarCampo("TOTALICMSACDEBESPECIAIS", "INDSUBAPURACAO");
}

void InserirImpostosTO(TnDMConvBase& dm) {
  constexpr Imposto impostos[]{
      {110, "ICMS Normal"},
      {120, "ICMS Antecipação"},
      {130, "ICMS Substituição Saída - Operações Internas"},
      {140, "ICMS Substituição Entrada - Operações Externas"},
      {150, "ICMS Diferencial de Alíquota"},
      {161, "ICMS Importação"},
      {162, "ICMS Exportação"},
      {170, "ICMS Transporte"},
      {180, "ICMS Parcelado"},
      {199, "Multa Formal"},
      {810, "Dívida Ativa ICMS"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro na tabela IMPOSTOGRUPO...");
  // The group goes in within a transaction of its own, ahead of the one that builds
  // GrupoDeImpostos from the same "2.25".
  EmTransacao(dm, [&] { InserirGrupoImposto(dm, "2.25", "ICMS - TO"); });
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro na tabela IMPOSTOGRUPO...");
  EmTransacao(dm, [&] {
    const GrupoDeImpostos grupo(dm, "2.25");
    dm.IncProgresso("Incluindo Impostos ICMS/TO...");
    // These taxes are inserted without a currency, unlike those of Acre and Roraima, which pass
    // the code returned by PegarCodigoMoedaReal.
    for (const auto& [codigo, descricao] : impostos) grupo.InserirImposto(codigo, descricao, /*moeda=*/Null);
  });
}

void InserirOperacaoFisE115TO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operação Fiscal 170034 - Informações Adicionais - Valores Declaratórios - E115\t ");
  // The code follows the numbering used for Amazonas, where the E115 operation is 130034. Group
  // 1701 is the one that InserirOperacoesFisTO uses too.
  EmTransacao(dm, [&] { CriarOperacaoE115(dm, 170034, 1701); });
}

void InserirOperacoesFisTO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo operações Fiscais ICMS/TO...");
  EmTransacao(dm, [&] { CriarOperacoesApuracaoICMS(dm, 170001, 1701); });
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando o campo CLASSIFOPERACAOFIS da tabela OPERACAOFIS ICMS/AC...");
  // The line of the official ledger that the operation stands for: a classification of the customer's is told.
  EmTransacao(dm, [&] {
    // An operation of Acre's, corrected within the Tocantins step. The number is its place in the
    // assessment, counted from 120001: 120017 - 120001 + 1 = 17.
    const TextoDoCodigo classificacao{120017, "ICMS 17"};
    // The function takes a span, so the single local value is passed as a range of one element; it
    // outlives the call.
    AtualizarTextosDosCodigos(dm, {"OPERACAOFIS", "CODIGOOPERACAOFIS", "CLASSIFOPERACAOFIS"},
                              std::span(&classificacao, 1));
  });
}

void AtualizarDataFinalAjusteSC1897(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando a data fim do código de ajuste 1897 - ICMS / SC");
  // The end date is a calendar literal in the order year, month, day: 31 December 2019.
  EmTransacao(dm, [&] { EncerrarAjuste(dm, 1897, {.seq = 1, .kind = 2}, 2019y / 12 / 31); });
}

void ExcluirRetornosESocialLotacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  // All four tables share one transaction, so a failure in a later one also undoes the deletions
  // in those before it.
  EmTransacao(dm, [&] {
    for (const char* tabela : {"ESOCIALRET5001IDEESTABLOT", "ESOCIALRET5003IDEESTABLOT", "ESOCIALRET5011IDELOTACAO",
                               "ESOCIALRET5013IDEESTABLOT"}) {
      dm.IncProgresso(Format("Excluindo Registros da Tabela %s...", tabela));
      // Position 1 means that the code starts with the word, and the upper-casing makes the test
      // ignore case. "eSocial-01" becomes "ESOCIAL-01", is found at 1 and goes; "LOT-ESOCIAL" is
      // found at 5 and stays. The notice and the DELETE share this condition, so that they speak
      // of the same rows.
      constexpr std::string_view lotacaoDoESocial = "{LOCATE('ESOCIAL', {UCASE(CODLOTACAO)})} = 1";
      if (const RegistrosNomeados retornos = NomearRegistros(tabela, lotacaoDoESocial); !retornos.linhas.Vazio()) {
        Avisar(Format("%s: %d retorno(s) do eSocial de lotações cujo código começa com \"eSocial\" excluído(s)%s.",
                      tabela, retornos.linhas.Quantidade(), retornos.Texto()));
      }
      dm.ExecutarSQL(Format("DELETE FROM %s WHERE %s", tabela, lotacaoDoESocial), {neKeyViolation});
    }
  });
}

void AlterarDatasFaseamento(TnDMConvBase& dm) {
  // One event type with the two dates that its rows are to hold. The same pair of dates is applied
  // to each of the phase-in groups looped over below.
  struct Fase {
    int tipoEvento;
    TDate dataEnvio;
    TDate data;
  };
  constexpr Fase fases[]{
      {3, 2022y / 8 / 22, 2022y / 8 / 1},
      {4, 2023y / 1 / 1, 2023y / 1 / 1},
  };

  // A row may have no date at all, and the notice then says "nenhuma" in its place.
  const auto dia = [](const Variant& valor) { return valor.IsNull() ? std::string("nenhuma") : DataEscrita(valor); };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Datas de Faseamento...");
  // The updates are only collected while the loops run. The rows are thus all read with their old
  // dates before the first one changes.
  TConvBlockCommand bloco;
  EmTransacao(dm, [&] {
    // The dates are the calendar's, but a customer may have set others: those that move are told with what they held.
    Nomeados movidas;
    for (int grupo : {4, 6, 7}) {
      // The literal in the loop is the enumerator, not the number stored: EnumToValue gives the
      // value that CODIGOFASEAMENTO is compared with.
      const int faseamento = TneSocialFaseamentoEnum::EnumToValue(TneSocialFaseamento{grupo});
      for (const auto& [tipoEvento, dataEnvio, data] : fases) {
        // Picks only the rows whose dates will really move. The IS NULL tests are needed because a
        // comparison with NULL is never true in SQL: a row with no DATAENVIO and the right DATA
        // would otherwise change without being told.
        for (const Registro& fase : ExecutarSQL(FormatSQL(
                 "SELECT DATAENVIO, DATA FROM ESOCIALFASEAMENTO WHERE TIPOAMBIENTE = 1 AND CODIGOFASEAMENTO = %s "
                 "AND TIPOEVENTO = %s AND (DATAENVIO IS NULL OR DATA IS NULL OR DATAENVIO <> %s OR DATA <> %s)",
                 faseamento, tipoEvento, dataEnvio, data))) {
          movidas.Incluir(Format("faseamento %d, evento %d: envio %s e data %s", faseamento, tipoEvento,
                                 dia(fase["DATAENVIO"]), dia(fase["DATA"])));
        }
        // Queued whether or not the query found a row to tell: three groups by two event types
        // give six updates. A row that already holds the dates keeps them, and a combination that
        // the table lacks is not created.
        bloco.AddCommand(
            FormatSQL("UPDATE ESOCIALFASEAMENTO SET DATAENVIO = %s, DATA = %s "
                      "WHERE TIPOAMBIENTE = 1 AND CODIGOFASEAMENTO = %s AND TIPOEVENTO = %s",
                      dataEnvio, data, faseamento, tipoEvento));
      }
    }
    bloco.ExecutarCommands();
    // When no date moved, the user gets no notice, even though the updates ran.
    if (!movidas.Vazio()) {
      Avisar(
          Format("ESOCIALFASEAMENTO: %d data(s) de faseamento do eSocial em produção passaram às do calendário "
                 "atual; tinham: %s.",
                 movidas.Quantidade(), movidas.Texto("; ")));
    }
  });
}

// The tables come before the rows. The column dropped from TOTALICMSACDEBESPECIAIS belongs to a
// table that release 22.8.0 created, so this sequence relies on that release having run.
void ConverterICMS(TnDMConvBase& dm) {
  CriarTabelaTOTALICMSTODEBESPECIAIS(dm);
  CriarTabelaTOTALICMSTO(dm);
  CriarTabelaTOTALICMSRRDEBESPECIAIS(dm);
  CriarTabelaOUTRAOPERACAOICMSTO(dm);
  CriarTabelaOUTRAOPERACAOICMSRR(dm);
  CriarTabelaTOTALICMSRR(dm);
  CriarTabelaINFADICAPURACAOICMSTO(dm);
  CriarTabelaOPCAOICMSRR(dm);
  CriarTabelaOPCAOICMSTO(dm);
  DeletarCampoINDSUBAPURACAOTOTALICMSACDEBESPECIAIS(dm);
  CriarTabelaINFADICAPURACAOICMSRR(dm);
  InserirImpostosTO(dm);
  InserirOperacaoFisE115TO(dm);
  InserirOperacoesFisTO(dm);
}

void ConverterFiscal(TnDMConvBase& dm) { AtualizarDataFinalAjusteSC1897(dm); }

void ConverterFolha(TnDMConvBase& dm) {
  ExcluirRetornosESocialLotacao(dm);
  AlterarDatasFaseamento(dm);
}

}  // namespace

// The release that this one builds on, written with four parts to match the count passed beside
// it.
std::uint32_t Anterior() { return VerStrToLongWord("22.8.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterICMS, ConverterFiscal, ConverterFolha}); }
