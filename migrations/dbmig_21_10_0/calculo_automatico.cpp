#include "host/carried_values.h"
#include "host/named_rows.h"
#include "host/notices.h"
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

// A text that names no kind of guide of the list goes with its column: the user is told which texts, and how many
// files had each. A file whose text says that it has no guide loses nothing.
void AvisarGuiasSemTipo() {
  using enum TnTipoGuia;

  const TnClientDataSet guias =
      ExecutarSQL(Format("select GUIA, count(*) ARQUIVOS from CALCAUTOARQEDOC where TIPOGUIA = %s and trim(GUIA) <> '' "
                         "and {UCASE(GUIA)} <> %s group by GUIA order by GUIA",
                         TnTipoGuiaEnum::ValorParaSQL(Nenhuma, TnTypeInfo::Codigo),
                         UpperCase(TnTipoGuiaEnum::ValorParaSQL(Nenhuma, TnTypeInfo::Descricao))));
  // A blank text names no guide, and the file keeps none: it is named all the same, since its column goes.
  const RegistrosNomeados embranco =
      NomearRegistros("CALCAUTOARQEDOC", Format("GUIA is not null and trim(GUIA) = '' and TIPOGUIA = %s",
                                                TnTipoGuiaEnum::ValorParaSQL(Nenhuma, TnTypeInfo::Codigo)));
  if (!embranco.linhas.Vazio()) {
    Avisar(Format("CALCAUTOARQEDOC: %d arquivo(s) tinham a guia em branco e ficaram sem tipo de guia%s.",
                  embranco.linhas.Quantidade(), embranco.Texto()));
  }
  if (guias.IsEmpty()) return;
  std::int64_t arquivos = 0;
  std::vector<std::string> textos;
  for (const Registro& guia : guias) {
    arquivos += guia["ARQUIVOS"].AsInteger();
    // The files of each text are named, so that the user can give each the kind of guide it meant.
    const RegistrosNomeados arquivosDoTexto =
        NomearRegistros("CALCAUTOARQEDOC", FormatSQL("GUIA = %s", guia["GUIA"].AsString()));
    textos.push_back(
        Format("\"%s\" (%d%s)", guia["GUIA"].AsString(), guia["ARQUIVOS"].AsInteger(), arquivosDoTexto.Texto()));
  }
  Avisar(
      Format("CALCAUTOARQEDOC: a guia de %d arquivo(s) não é de um tipo conhecido; ficaram sem tipo de guia e o "
             "texto foi descartado com o campo GUIA: %s.",
             arquivos, Join(textos, ", ")));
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

// A file's own kind of guide keeps its value; where it differs from what the file's text says, the release stops
// before it changes anything.
void RecusarTiposGuiaDoCliente(TnDMConvBase& dm) {
  const std::string tipo = ExpressaoTipoGuia();
  if (dm.TabelaCampoExiste("CALCAUTOARQEDOC", "GUIA"))
    RecusarColunaComOutrosValores(dm,
                                  {"CALCAUTOARQEDOC", "TIPOGUIA", tipo, "trim(GUIA) <> ''", "CALCAUTOARQEDOC.GUIA"});
}

void ConverterGuiaEmTipoGuia(TnDMConvBase& dm) {
  const std::string tipo = ExpressaoTipoGuia();

  dm.Reconectar(10, false);
  RecusarTiposGuiaDoCliente(dm);
  dm.IncProgresso("Criando Campo TIPOGUIA na Tabela CALCAUTOARQEDOC...");
  dm.CriarCampo("CALCAUTOARQEDOC", "TIPOGUIA", Smallint,
                {.position = 17,
                 .notNull = true,
                 .fill = Format("UPDATE CALCAUTOARQEDOC SET TIPOGUIA = %s WHERE TIPOGUIA IS NULL", tipo)});
  if (dm.TabelaCampoExiste("CALCAUTOARQEDOC", "GUIA")) AvisarGuiasSemTipo();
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
