#include "frame/impostos.h"

#include <algorithm>

void InserirGrupoImposto(TnDMConvBase& dm, std::string_view grupo, std::string_view descricao,
                         ErrosTolerados tolerados) {
  dm.ExecutarSQL(MontarInsert("IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO, DESCRGRUPOIMPOSTO", {grupo, descricao}), tolerados);
}

std::int64_t PegarCodigoMoedaReal() {
  const TnClientDataSet moeda =
      ExecutarSQL("SELECT max(CODIGOMOEDA) CODIGOMOEDA FROM MOEDA WHERE trim(upper(NOMEMOEDA)) = 'REAL'");
  return moeda.First()["CODIGOMOEDA"].AsInteger();
}

GrupoDeImpostos::GrupoDeImpostos(TnDMConvBase& dm, std::string_view grupo)
    : dm_(dm),
      grupo_(grupo),
      existentes_(ExecutarSQL("select CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO from IMPOSTO "
                              "order by CODIGOIMPOSTO, VARIACAOIMPOSTO, CODIGOGRUPOIMPOSTO")) {
  existentes_.SetIndexFieldNames("CODIGOIMPOSTO;VARIACAOIMPOSTO");
}

void GrupoDeImpostos::InserirImposto(int codigo, std::string_view descricao, std::optional<std::int64_t> moeda) const {
  const auto doGrupo = [&](const Registro& imposto) { return imposto["CODIGOGRUPOIMPOSTO"].AsString() == grupo_; };
  if (std::ranges::any_of(existentes_.FindKey({codigo}), doGrupo)) return;

  int variacao = 0;
  while (!existentes_.FindKey({codigo, variacao}).empty()) ++variacao;

  const std::string campos = Format(
      "CODIGOIMPOSTO, VARIACAOIMPOSTO, PERIODOAPURACAO, CODIGOGRUPOIMPOSTO, DESCRIMPOSTO, %s, DEDUCAOCARNE, "
      "TIPOVENCIMENTO, TIPODIAS, VENCIMENTOEMQUOTAS, PERIODOAPURACAODCTF, VCTOSABDOMFER",
      moeda ? "CODIGOMOEDA" : "DESCRPROTOCOLO");
  const Variant moedaOuProtocolo = moeda ? Variant(*moeda) : Variant("0");
  dm_.ExecutarSQL(
      MontarInsert("IMPOSTO", campos, {codigo, variacao, 5, grupo_, descricao, moedaOuProtocolo, "0", 2, 1, "0", 5, 2}),
      {neKeyViolation, neForeignKey});
}
