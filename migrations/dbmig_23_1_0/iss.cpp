#include "frame/sistemas_iss.h"
#include "passos.h"

namespace {

constexpr int sistemaSIGCORP = 48;
constexpr int versaoSIGCORP = 88;

constexpr ValorCampoISS valores[]{
    {136, "T", "Talão", "T"},
    {136, "T", "Formulário", "F"},
    {136, "T", "Jogo Solto", "J"},
    {136, "T", "Recibo", "R"},
    {136, "T", "Eletrônica", "E"},
    {209, "T", "Tributada no Prestador", "TP"},
    {209, "T", "Tributada no Tomador", "TT"},
    {209, "T", "Não tributada no Município", "NT"},
    {209, "T", "Isenta", "IS"},
    {209, "T", "Imune", "IM"},
};

bool TemSIGCORP() {
  return nDMSQLDataSet.PegarTemRegistro("SISTEMAISS", "CODIGOSISTEMA", FormatSQL("CODIGOSISTEMA = %s", sistemaSIGCORP));
}

}  // namespace

// No step before the system's writes the ISS tables, so the codes of its values are asked before the release's first
// change, on the values that are not there yet: some may be, where the system was removed without its values.
void ConferirValoresSIGCORP(TnDMConvBase& dm) {
  if (TemSIGCORP()) return;
  const ValoresVersaoISS versoes[]{{versaoSIGCORP, valores}};
  ConferirValoresISS(dm, versoes);
}

void InserirSistemaSIGCORP(TnDMConvBase& dm) {
  constexpr CampoVersaoISS campos[]{
      {1, 136, 1},
      {2, 209, 2},
      {3, 36, 8},
      {4, 44, 6},
  };

  if (TemSIGCORP()) return;
  dm.IncProgresso("Inserindo Sistema ISS SIGCORP versão 1...");
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    InserirSistemaISS(dm, sistemaSIGCORP, "SIGCORP");
    InserirVersaoISS(dm, {.codigo = versaoSIGCORP, .sistema = sistemaSIGCORP, .versao = 1, .descricao = "Versão 1"});
    InserirCamposVersaoISS(dm, versaoSIGCORP, campos);
    InserirValoresISS(dm, versaoSIGCORP, valores);
  });
}

void ReordenarCamposSIGCORP(TnDMConvBase& dm) {
  const auto ordenar = [&](int campo, int ordem) {
    dm.ExecutarSQL(FormatSQL("UPDATE CAMPOVERSAOISS SET ORDEM = %s WHERE CODIGOVERSAO = %s AND CODIGOCAMPO = %s", ordem,
                             versaoSIGCORP, campo),
                   {neKeyViolation});
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando dados na tabela CAMPOVERSAOISS...");
  EmTransacao(dm, [&] {
    ordenar(36, 1);
    ordenar(136, 3);
  });
}
