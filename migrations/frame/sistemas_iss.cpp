#include "frame/sistemas_iss.h"

#include <algorithm>
#include <functional>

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

void InserirValoresISS(TnDMConvBase& dm, int versao, std::span<const ValorCampoISS> valores) {
  const auto jaExiste = [&](const ValorCampoISS& v) {
    return nDMSQLDataSet.PegarTemRegistro(
        "CAMPOVALORESISS", "CODIGOVALOR",
        FormatSQL("CODIGOCAMPO = %s and CODIGOVERSAO = %s and VALOR = %s", v.campo, versao, v.valor));
  };
  ConferirCodigosSeguintes(dm, "CAMPOVALORESISS", "CODIGOVALOR", std::ranges::count_if(valores, std::not_fn(jaExiste)),
                           "valor(es) de campo do ISS");
  // The codes follow the table's highest: a sequence that lags behind would draw keys that are taken, and one that a
  // server's abrupt stop moved ahead would leave a gap that an uninterrupted upgrade does not.
  AcertarSequence("GEN_CAMPOVALORESISS", nDMSQLDataSet.PegarProximoCodigo("CAMPOVALORESISS", "CODIGOVALOR") - 1);
  const Expressao proximoCodigo = GetGenCommand("GEN_CAMPOVALORESISS");
  for (const ValorCampoISS& v : valores) {
    // Every insert draws a new key, so the key never stops a value from going in twice.
    if (jaExiste(v)) continue;
    dm.ExecutarSQL(
        MontarInsert("CAMPOVALORESISS", "CODIGOVALOR, CODIGOCAMPO, CODIGOVERSAO, TIPOVALOR, DESCRISAO, VALOR",
                     {proximoCodigo, v.campo, versao, v.tipo, v.descricao, v.valor}),
        {neKeyViolation});
  }
}
