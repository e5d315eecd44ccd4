/*
 * Adds fiscal columns, creates the table CONTROLEDARESTSSP, and inserts or changes ICMS operations
 * for SC, RS and MA. New operations are described as constant data and passed to
 * CriarOperacaoComAjustes together with the settings of their series. Changes to existing
 * operations go through AtualizarOperacaoFis. Row changes run in a transaction, and a notice tells
 * the user when operation 100088 launched differently before.
 */
#include <algorithm>

#include "frame/operacoes_fiscais.h"
#include "host/notices.h"
#include "passos.h"

void CriarCampoCODIGOESTABSCP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo CODIGOESTABSCP na tabela LCTOFISSAI");
  dm.CriarCampo("LCTOFISSAI", "CODIGOESTABSCP", Smallint, {.position = 52});
  // The key pairs the new column with the row's own CODIGOEMPRESA, so the establishment must
  // belong to the same company. The column may be null, and such a row is not checked against
  // CFGESTABFIS.
  dm.CriarCONSTRAINTS("LCTOFISSAI", "FKLCTOFISSAISCPCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTABSCP", "CFGESTABFIS",
                      "CODIGOEMPRESA, CODIGOESTAB");
}

void CriarCampoIMPCFOP59296929(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo IMPCFOP59296929 na tabela CFGIMPSPEDFISOUTROS");
  // Existing rows start with '1', not with the '0' used for CREDPRESTRANSPORTES. The column stays
  // nullable, so the fill says nothing about rows added later.
  dm.CriarCampo(
      "CFGIMPSPEDFISOUTROS", "IMPCFOP59296929", Char(1),
      {.position = 22, .fill = "update CFGIMPSPEDFISOUTROS set IMPCFOP59296929 = '1' where IMPCFOP59296929 is null"});
}

void InserirOperacoesSC020096(TnDMConvBase& dm) {
  // The date is a chrono year, month and day: 1 October 2022. The last text is a reference of this
  // operation alone; the reversal below gives none.
  constexpr OperacaoDeAjuste credito{
      100088, "020096", 2022y / 10 / 1,
      "Crédito presumido do imposto em montante equivalente ao valor total constante na nota fiscal/conta de energia elétrica não paga, referente ao fornecimento de energia elétrica às entidades hospitalares.",
      "DCIP T3 157"};
  constexpr OperacaoDeAjuste estorno{
      100089, "50000005", 2022y / 10 / 1,
      "Estorno de crédito. Operação interestadual de venda a consumidor realizada por internet ou telemarketing - Anexo 2, Art. 21, XV."};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Operação ICMS/SC - Códigos de Ajustes - 020096 / 50000005...");
  EmTransacao(dm, [&] {
    // The two operations need separate series because the number and the list after the state
    // differ. Both are created in one transaction, so neither is left without the other.
    CriarOperacaoComAjustes(dm, {"SC", 16, {.lancaOpeCompl = true}, {2}}, credito);
    CriarOperacaoComAjustes(dm, {"SC", 41, {.lancaOpeCompl = true}, {1, 6}}, estorno);
  });
}

void InserirOperacoesRS900001(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste operacoes[]{
      {746191, "900001", 2021y / 1 / 1,
       "Registro informativo sobre CRÉDITO que será adjudicado em competência futura. Campo 04: (MMAAAA-código) da tab. 5.1.1, ou 5.3 a ser utilizado no lançamento do crédito, ou código alternativo, nas situações de correção previstas em norma"},
      {746192, "900002", 2021y / 1 / 1,
       "Registro informativo sobre CRÉDITO adjudicado nesta competência. Campo 04:(MMAAAA-código-CCCCCCCCCC) competência passada, seguido de cód. da tab. 5.1.1 ou 5.3 utilizado no lançamento do crédito, seguido do visto eletrônico fornecido pelo aplicativo da GIA"},
  };
  // The two RS operations differ only in code, adjustment, and text, so one series serves both. It
  // launches another operation, where the SC series above launch a complementary one.
  const SerieDeOperacoes serie{"RS", 20, {.lancaOutraOpe = true}, {7}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo Operação ICMS/RS - Códigos de Ajuste - RS900001 / RS900002...");
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void AtualizarOperacaoSC020096(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operação ICMS/SC - Códigos de Ajustes - 020096...");
  EmTransacao(dm, [&] {
    // The user is told where the operation launched otherwise before, so that a choice of theirs is not lost unseen.
    const bool lancavaOutra = !ExecutarSQL(
                                   "select CODIGOOPERACAOFIS from OPERACAOFIS where CODIGOOPERACAOFIS = 100088 and "
                                   "(coalesce(LANCAOUTRAOPE, '0') <> '1' or coalesce(LANCAOPECOMPL, '0') <> '0')")
                                   .IsEmpty();
    // The query has to come before this update, since no row would match it afterwards. It reads
    // null as '0': a row with LANCAOUTRAOPE '1' and a null LANCAOPECOMPL already fits and gives no
    // notice, while '0' and '1' does. If 100088 does not exist, the result is empty and nothing is
    // announced.
    AtualizarOperacaoFis(dm, 100088, "OPERACAOFIS", "LANCAOPECOMPL = '0', LANCAOUTRAOPE = '1'");
    if (lancavaOutra) {
      Avisar(
          "A Operação Fiscal 100088 (OPERACAOFIS) passou a lançar outra operação (LANCAOUTRAOPE) e não operação "
          "complementar (LANCAOPECOMPL), como o ajuste pede.");
    }
  });
}

void CriarTabelaCONTROLEDARESTSSP(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONTROLEDARESTSSP...");
  // FILAID, the dates and STATUS may be null, so a row can be stored before they are known.
  CriarTabela(dm, "CONTROLEDARESTSSP", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOFISENT",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CHAVELCTOFISENT", Numeric(10), NotNull},
                  {"FILAID", Double},
                  {"DATAVENCIMENTO", Date},
                  {"DATAENVIO", Date},
                  {"STATUS", Integer},
              });
  dm.IncProgresso("Criando FKCONTROLEDARESTSSPESTAB...");
  // Deleting an establishment removes its control rows, and a change of its codes is carried over
  // to them.
  CriarChaveEstrangeira(dm, "CONTROLEDARESTSSP", "FKCONTROLEDARESTSSPESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Cascade, .onUpdate = Cascade});
  dm.IncProgresso("Criando FKCONTROLEDARESTSSPLCTOFISENT...");
  // The entry is identified by company and CHAVELCTOFISENT; the establishment takes no part in
  // this key. Deleting the entry deletes its control row as well.
  CriarChaveEstrangeira(dm, "CONTROLEDARESTSSP", "FKCONTROLEDARESTSSPLCTOFISENT", "CODIGOEMPRESA, CHAVELCTOFISENT",
                        "LCTOFISENT", {.onDelete = Cascade, .onUpdate = Cascade});
}

void AtualizarOperacoesDIME16OutrasOperacoes(TnDMConvBase& dm) {
  // As 22.9.0 created them. One that is plainly the customer's is one that 22.9.0 kept.
  const OperacaoSemAjustes operacoes[]{
      {56140, "Saldo Credor do FUMDES Apurado no Mês Anterior", 13, {.reference = "DIME Q16(R37).020"}},
      {56165, "Saldo Credor do FUNDO SOCIAL Apurado no Mês Anterior", 13, {.reference = "DIME Q16(R37).120"}},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualização Operação Quadros DIME 16 para lançamento outras operações ...");
  EmTransacao(dm, [&] {
    // The texts and references in the list describe the operations as they were created, and the
    // callback receives the code of an operation to change. It sets LANCAOUTRAOPE and leaves
    // LANCAOPECOMPL as it is, unlike the update of 100088, which sets both.
    PassarALancarOutraOperacao(operacoes, [&](std::int64_t codigo) {
      AtualizarOperacaoFis(dm, codigo, "OPERACAOFIS", "LANCAOUTRAOPE = '1'");
    });
  });
}

void CriarCamposDIFALSUBTRIBUTINSCRESTAD(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DIAVENCIMENTODIFAL na tabela SUBTRIBUTINSCRESTAD...");
  // This column must exist before the update at the end of the step can fill it.
  dm.CriarCampo("SUBTRIBUTINSCRESTAD", "DIAVENCIMENTODIFAL", Integer, {.position = 7});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGORECEITADIFAL na tabela SUBTRIBUTINSCRESTAD...");
  // Neither revenue code column is given a fill, so both are null in existing rows until someone
  // enters a code.
  dm.CriarCampo("SUBTRIBUTINSCRESTAD", "CODIGORECEITADIFAL", Integer, {.position = 8});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGORECEITADIFALFCP na tabela SUBTRIBUTINSCRESTAD...");
  dm.CriarCampo("SUBTRIBUTINSCRESTAD", "CODIGORECEITADIFALFCP", Integer, {.position = 9});
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela SUBTRIBUTINSCRESTAD...");
  // The DIFAL due day starts out equal to the ordinary one: a row with DIAVENCIMENTO 9 gets 9. The
  // condition keeps a day already entered, so a row with 15 in DIAVENCIMENTODIFAL stays at 15 if
  // the step runs again.
  ExecutarEmTransacao(
      dm, "UPDATE SUBTRIBUTINSCRESTAD SET DIAVENCIMENTODIFAL = DIAVENCIMENTO WHERE DIAVENCIMENTODIFAL IS NULL",
      {neKeyViolation});
}

void InserirOperacoesMA(TnDMConvBase& dm) {
  // Each operation carries its own start date, from 1 April 2015 to 1 August 2020, so the dates
  // cannot move into the shared series.
  constexpr OperacaoDeAjuste operacoes[]{
      {37075, "000999", 2015y / 4 / 1, "Apuração ICMS/Outros débitos-Outros"},
      {37080, "019999", 2015y / 4 / 1, "Apuração ICMS/Estorno de créditos-Outros"},
      {37085, "040034", 2015y / 4 / 1, "Apuração ICMS/Deduções/Crédito Fiscal Pró-Maranhão"},
      {37090, "050500", 2019y / 1 / 1, "Débito Especial/Fundo Estadual de Desenvolvimento Industrial_FDI"},
      {37095, "050604", 2020y / 8 / 1, "Débito Especial/FUMACOP Operações Próprias/NFe"},
  };
  // The reference "ICMS/MA" is set on the series and so applies to all five operations, whereas
  // the SC credit above carries its reference itself.
  const SerieDeOperacoes serie{"MA", 67, {.lancaOutraOpe = true, .reference = "ICMS/MA"}, {2}};

  dm.Reconectar(10, false);
  dm.IncProgresso(
      "Inserindo Operação ICMS/MA - Códigos de Ajustes - MA000999 / MA019999 / MA040034 / MA050500 / MA050604...");
  // All five operations go in within one transaction, so a failure on a later one does not leave
  // the earlier ones behind.
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}
