// Release 22.5.1: one more DAVO routine, adjustment codes of Mato Grosso do Sul, and fields of the JYX integration
// and of the NF-e import.

#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"
#include "frame/rotinas_maestro.h"
#include "host/davo_triggers.h"

namespace {

void ConverterTriggersDAVO(TnDMConvBase& dm) {
  if (PegarTipoCon() != TTipoCon::SQLServer) return;
  TnDavoConvTrigger(dm).ConverterTrigger(1).ConverterTrigger(2).ConverterTrigger(4);
}

void IncluirOperacaoMSRegistroE111(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{
      .state = "MS", .group = 75, .options = {.lancaOutraOpe = true, .reference = "Outros Créditos"}, .kinds = {2}};
  constexpr OperacaoDeAjuste operacao{53289, "020035", 2022y / 3 / 1,
                                      "Restituição/Ressarcimento de ICMS sujeito a Homologação Posterior"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inclusão de código de operação fiscal - MS - Inclusão da 5.1.1 - Registros do E111");
  EmTransacao(dm, [&] { CriarOperacaoComAjustes(dm, serie, operacao); });
}

void AlterarDataFimAjustesProdepePE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim de códigos de ajustes 35450 e 35455 da Sub-Apuração do Prodepe ICMS/PE");
  EmTransacao(dm, [&] {
    for (int operacao : {35450, 35455}) EncerrarAjuste(dm, operacao, {.seq = 1, .kind = 2}, SemDataFinal);
  });
}

void IncluirOperacoesMSRegistros1200e1210(TnDMConvBase& dm) {
  constexpr OperacaoDeAjuste utilizacoes[]{
      {53290, "01", 2019y / 7 / 1, "Utilização de crédito para abatimento de saldo devedor FUNDERSUL"},
      {53291, "02", 2020y / 10 / 1, "Utilização de crédito para abatimento de saldo devedor FUNDEMS"},
      {53292, "03", 2022y / 3 / 1, "Utilização de crédito para abatimento de saldo devedor da apuração normal do ICMS"},
      {53293, "04", 2022y / 3 / 1,
       "Utilização de crédito para abatimento de saldo devedor da apuração do ICMS da Substituição Tributária"},
      {53294, "05", 2022y / 1 / 1, "Transferência de crédito originados do Convênio 206/2021"},
  };
  constexpr OperacaoDeAjuste apropriacoes[]{
      {53295, "090001", 2019y / 7 / 1, "Apropriação de crédito outorgado com o fim de abatimento de débitos"},
      {53296, "090002", 2020y / 10 / 1, "Apropriação de valores originados de devoluções de FUNDERSUL/FUNDEMS"},
      {53297, "090003", 2022y / 3 / 1, "Registro dos depósitos de valores de acordo com o Decreto N° 9.542/99"},
      {53298, "090004", 2022y / 3 / 1, "Apropriação de crédito recebido em transferência (art. 68 RICMS)"},
      {53299, "090005", 2022y / 1 / 1,
       "Crédito a ser lançado pelo produtor detentor de Termo de acordo com operações de B100"},
  };
  const SerieDeOperacoes registro1210{
      .state = "MS", .group = 75, .options = {.lancaOutraOpe = true, .reference = "Registro 1210"}, .kinds = {10}};
  const SerieDeOperacoes registro1200{
      .state = "MS", .group = 75, .options = {.lancaOutraOpe = true, .reference = "Registro 1200"}, .kinds = {5}};

  dm.Reconectar(10, false);
  dm.IncProgresso("Inclusão de código de operação fiscal - MS - Inclusão da 5.1.1 - Geração do Registro 1200 e 1210");
  EmTransacao(dm, [&] {
    for (const OperacaoDeAjuste& operacao : utilizacoes) CriarOperacaoComAjustes(dm, registro1210, operacao);
    for (const OperacaoDeAjuste& operacao : apropriacoes) CriarOperacaoComAjustes(dm, registro1200, operacao);
  });
}

void CriarCampoINFORMACODIGOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo INFORMACODIGOJYX na tabela CFGEMPRESACTB...");
  dm.CriarCampo("CFGEMPRESACTB", "INFORMACODIGOJYX", Char(1),
                {.position = 18,
                 .notNull = true,
                 .fill = "update CFGEMPRESACTB set INFORMACODIGOJYX = '0' where INFORMACODIGOJYX is null"});
}

void CriarTabelaIMPCARGORASCUNHO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela IMPCARGORASCUNHO...");
  CriarTabela(dm, "IMPCARGORASCUNHO", "CODIGOCARGORASCUNHO",
              {
                  {"CODIGOCARGORASCUNHO", Integer, NotNull},
                  {"CODIGOCARGO", Integer},
                  {"CODIGOCARGO1030", Integer, NotNull},
                  {"CBO1030", Varchar(6), NotNull},
                  {"DESCRCARGO1030", Varchar(100), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKIMPCARGORASCUNHOCARGO...");
  CriarChaveEstrangeira(dm, "IMPCARGORASCUNHO", "FKIMPCARGORASCUNHOCARGO", "CODIGOCARGO", "CARGO",
                        {.onDelete = Cascade});
}

void CriarCampoDATAENVIOAFASTAMENTOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAENVIO na tabela AFASTAMENTOINTEGRACAOJYX...");
  dm.CriarCampo("AFASTAMENTOINTEGRACAOJYX", "DATAENVIO", Timestamp, {.position = 7});
}

void CriarCampoDATAENVIOADMISSAOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAENVIO na tabela ADMISSAOINTEGRACAOJYX...");
  dm.CriarCampo("ADMISSAOINTEGRACAOJYX", "DATAENVIO", Timestamp, {.position = 7});
}

void CriarCamposADMISSAOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAADM na tabela ADMISSAOINTEGRACAOJYX...");
  dm.CriarCampo("ADMISSAOINTEGRACAOJYX", "DATAADM", Date, {.position = 7});
  dm.IncProgresso("Criando campo CPFFUNC na tabela ADMISSAOINTEGRACAOJYX...");
  dm.CriarCampo("ADMISSAOINTEGRACAOJYX", "CPFFUNC", Varchar(14), {.position = 7});
}

void CriarCamposAFASTAMENTOINTEGRACAOJYX(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATAADM na tabela AFASTAMENTOINTEGRACAOJYX...");
  dm.CriarCampo("AFASTAMENTOINTEGRACAOJYX", "DATAADM", Date);
  dm.IncProgresso("Criando campo CPFFUNC na tabela AFASTAMENTOINTEGRACAOJYX...");
  dm.CriarCampo("AFASTAMENTOINTEGRACAOJYX", "CPFFUNC", Varchar(14), {.position = 7});
}

void CriarCamposPASTAPADRAOCENTRALCONFIGIMPORTACAONFE(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PASTAPADRAO na tabela CENTRALCONFIGIMPORTACAONFE...");
  dm.CriarCampo("CENTRALCONFIGIMPORTACAONFE", "PASTAPADRAO", Varchar(300), {.position = 6});
  dm.IncProgresso("Criando campo TIPOLOCAL na tabela CENTRALCONFIGIMPORTACAONFE...");
  dm.CriarCampo("CENTRALCONFIGIMPORTACAONFE", "TIPOLOCAL", Varchar(200), {.position = 4});
  dm.IncProgresso("Criando campo UTILIZAPASTAPADRAO na tabela CENTRALCONFIGIMPORTACAONFE...");
  dm.CriarCampo("CENTRALCONFIGIMPORTACAONFE", "UTILIZAPASTAPADRAO", Smallint, {.position = 5});
}

void ConverterDavo(TnDMConvBase& dm) {
  ConverterTriggersDAVO(dm);
  InserirRotinasDAVOMAESTRO(dm, TnSQLDavoMaestro::AdicionarRotina({TnTipoRotinaMaestro{6}}));
}

void ConverterFiscal(TnDMConvBase& dm) {
  IncluirOperacaoMSRegistroE111(dm);
  AlterarDataFimAjustesProdepePE(dm);
  IncluirOperacoesMSRegistros1200e1210(dm);
}

void ConverterContabil(TnDMConvBase& dm) { CriarCampoINFORMACODIGOJYX(dm); }

void ConverterFolha(TnDMConvBase& dm) {
  CriarTabelaIMPCARGORASCUNHO(dm);
  CriarCampoDATAENVIOAFASTAMENTOINTEGRACAOJYX(dm);
  CriarCampoDATAENVIOADMISSAOINTEGRACAOJYX(dm);
  CriarCamposADMISSAOINTEGRACAOJYX(dm);
  CriarCamposAFASTAMENTOINTEGRACAOJYX(dm);
}

void ConverterImportacao(TnDMConvBase& dm) { CriarCamposPASTAPADRAOCENTRALCONFIGIMPORTACAONFE(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.5.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterDavo, ConverterFiscal, ConverterContabil, ConverterFolha, ConverterImportacao});
}
