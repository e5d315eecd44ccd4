#include "host/payment_guides.h"
#include "passos.h"

namespace {

std::string ExpressaoTipoGuia() {
  using enum TnTipoGuia;

  std::string expressao = "CASE";
  for (TnTipoGuia guia : {GPS, DARF, FGTS, Sindical, DAE}) {
    expressao +=
        Format(" WHEN {UCASE(GUIA)} = %s THEN %s", UpperCase(TnTipoGuiaEnum::ValorParaSQL(guia, TnTypeInfo::Descricao)),
               TnTipoGuiaEnum::ValorParaSQL(guia, TnTypeInfo::Codigo));
  }
  return expressao + Format(" ELSE %s END", TnTipoGuiaEnum::ValorParaSQL(Nenhuma, TnTypeInfo::Codigo));
}

}  // namespace

void CriarCamposEnvioEdoc(TnDMConvBase& dm) {
  struct Configuracao {
    const char* tabela;
    int posicao;
    const char* envio = "PENVIOAUTOEDOC";
    const char* tipoEnvio = "PTIPOENVIOEDOC";
  };
  constexpr Configuracao configuracoes[]{
      {"CFGCALCAUTORRCALCULO", 38},
      {"CFGCALCAUTORRGERCONTABEIS", 9},
      {"CFGCALCAUTORRGPS", 13},
      {"CFGCALCAUTORRGUIASFEDERAIS", 8},
      {"CFGCALCAUTORRHOLERITE", 24, "ENVIOAUTOEDOC", "TIPOENVIOEDOC"},
      {"CFGCALCAUTORRSEFIP", 8},
      {"CFGCALCAUTORRSINDICAL", 8},
  };

  for (const auto& [tabela, posicao, envio, tipoEnvio] : configuracoes) {
    dm.Reconectar(10, false);
    dm.IncProgresso(Format("Criando Campo %s na Tabela %s...", envio, tabela));
    dm.CriarCampo(tabela, envio, Char(1), {.position = posicao});
    dm.IncProgresso(Format("Criando Campo %s na Tabela %s...", tipoEnvio, tabela));
    dm.CriarCampo(tabela, tipoEnvio, Varchar(50), {.position = posicao + 1});
  }
}

void ConverterGuiaEmTipoGuia(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo TIPOGUIA na Tabela CALCAUTOARQEDOC...");
  dm.CriarCampo(
      "CALCAUTOARQEDOC", "TIPOGUIA", Smallint,
      {.position = 17,
       .notNull = true,
       .fill = Format("UPDATE CALCAUTOARQEDOC SET TIPOGUIA = %s WHERE TIPOGUIA IS NULL", ExpressaoTipoGuia())});
  dm.IncProgresso("Excluindo Campo GUIA na Tabela CALCAUTOARQEDOC...");
  dm.DeletarCampo("CALCAUTOARQEDOC", "GUIA");
}

void RefazerChaveArquivosEdoc(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo PK da Tabela CALCAUTOARQEDOC...");
  dm.DeletarPRIMARYKEY("CALCAUTOARQEDOC");
  dm.IncProgresso("Aumentando Tamanho do Campo NOMERELATORIO na Tabela CALCAUTOARQEDOC...");
  dm.MudarTipoCampo("CALCAUTOARQEDOC", "NOMERELATORIO", Varchar(50));
  dm.IncProgresso("Mudando Posição do Campo NOMERELATORIO na Tabela CALCAUTOARQEDOC...");
  dm.MudarPosicaoCampo("CALCAUTOARQEDOC", "NOMERELATORIO", 17);
  dm.IncProgresso("Criando PK na Tabela CALCAUTOARQEDOC...");
  dm.CriarPRIMARYKEY("CALCAUTOARQEDOC", "CODIGOCONFIG, CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, ETAPA, NOMERELATORIO");
}
