#include "frame/sistemas_iss.h"

#include <vector>

#include "host/new_codes.h"

void InserirSistemaISS(TnDMConvBase& dm, int codigo, std::string_view descricao) {
  dm.ExecutarSQL(MontarInsert("SISTEMAISS", "CODIGOSISTEMA, DESCRISAO", {codigo, descricao}),
                 {neKeyViolation, neForeignKey});
}

void InserirVersaoISS(TnDMConvBase& dm, const VersaoISS& versao) {
  dm.ExecutarSQL(MontarInsert("VERSAOISS", "CODIGOVERSAO, CODIGOSISTEMA, VERSAO, DESCRISAO",
                              {versao.codigo, versao.sistema, versao.versao, versao.descricao}),
                 {neKeyViolation, neForeignKey});
}

void InserirCamposVersaoISS(TnDMConvBase& dm, int versao, std::span<const CampoVersaoISS> campos) {
  for (const auto& [ordem, campo, tamanho, entrada, saida, entradaRetida] : campos) {
    dm.ExecutarSQL(
        MontarInsert("CAMPOVERSAOISS",
                     "CODIGOCAMPO, CODIGOVERSAO, ORDEM, TAMANHO, LANCAENTRADA, LANCASAIDA, LANCAENTRADARETIDA",
                     {campo, versao, ordem, tamanho, entrada, saida, entradaRetida}),
        {neKeyViolation, neForeignKey});
  }
}

namespace {

/// The values of the version that are not there yet: those there already are left as they are.
std::vector<const ValorCampoISS*> ValoresNovos(int versao, std::span<const ValorCampoISS> valores) {
  std::vector<const ValorCampoISS*> novos;
  for (const ValorCampoISS& valor : valores) {
    if (!nDMSQLDataSet.PegarTemRegistro(
            "CAMPOVALORESISS", "CODIGOVALOR",
            FormatSQL("CODIGOCAMPO = %s and CODIGOVERSAO = %s and VALOR = %s", valor.campo, versao, valor.valor)))
      novos.push_back(&valor);
  }
  return novos;
}

constexpr std::string_view oQueSaoValores = "valor(es) de campo do ISS";

}  // namespace

void ConferirValoresISS(TnDMConvBase& dm, std::span<const ValoresVersaoISS> versoes) {
  std::int64_t novos = 0;
  for (const auto& [versao, valores] : versoes) novos += std::ssize(ValoresNovos(versao, valores));
  // The stop of the insert itself, without recording the check again: the runner adds up the codes of every check of
  // a column, and these are the inserts'.
  if (const auto stop = CodigosSeguintesSemLugar(dm.TipoDoCampo("CAMPOVALORESISS", "CODIGOVALOR"), "CAMPOVALORESISS",
                                                 "CODIGOVALOR", novos, oQueSaoValores))
    throw Exception(*stop);
}

void InserirValoresISS(TnDMConvBase& dm, int versao, std::span<const ValorCampoISS> valores) {
  // Every insert draws a new key, so the key never stops a value from going in twice: those there already are left.
  const std::vector<const ValorCampoISS*> novos = ValoresNovos(versao, valores);
  ConferirCodigosSeguintes(dm, "CAMPOVALORESISS", "CODIGOVALOR", std::ssize(novos), oQueSaoValores);
  // The codes follow the table's highest: a sequence that lags behind would draw keys that are taken, and one that a
  // server's abrupt stop moved ahead would leave a gap that an uninterrupted upgrade does not.
  AcertarSequence("GEN_CAMPOVALORESISS", nDMSQLDataSet.PegarProximoCodigo("CAMPOVALORESISS", "CODIGOVALOR") - 1);
  const Expressao proximoCodigo = GetGenCommand("GEN_CAMPOVALORESISS");
  for (const ValorCampoISS* valor : novos) {
    dm.ExecutarSQL(
        MontarInsert("CAMPOVALORESISS", "CODIGOVALOR, CODIGOCAMPO, CODIGOVERSAO, TIPOVALOR, DESCRISAO, VALOR",
                     {proximoCodigo, valor->campo, versao, valor->tipo, valor->descricao, valor->valor}),
        {neKeyViolation});
  }
}
