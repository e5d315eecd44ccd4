// Release 21.3.3: the unspecified partial deferral of Rio Grande do Sul's annex V.B.

#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"

namespace {

constexpr int tipoAnexo = 502;
constexpr int codigoAnexo = 158;
constexpr std::string_view descricao = "Anexo V.B - L.III, ART.1-K DIFERIMENTO PARCIAL NÃO ESPECIFICADO";

void InserirAnexoDiferimentoParcial(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Inserindo registro na tabela ANEXORS: \"%s\"...", descricao));
  ExecutarEmTransacao(
      dm, MontarInsert("ANEXORS", "TIPOANEXO, CODIGOANEXO, DESCRANEXO", {tipoAnexo, codigoAnexo, descricao}),
      {neKeyViolation});
}

void CriarOperacaoDiferimentoParcial(TnDMConvBase& dm) {
  const SerieDeOperacoes serie{.state = "RS", .group = 20, .options = {.reference = "ANEXO 502 158"}, .kinds = {7}};
  constexpr OperacaoDeAjuste operacao{74683, "052158", 2021y / 4 / 1, descricao};

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando operação fiscal 74683");
    CriarOperacaoDaSerie(dm, serie, operacao);
    dm.IncProgresso("Criando ajuste RS052158 para a operação fiscal 74683");
    CriarAjustesDaSerie(dm, serie, operacao);
    dm.IncProgresso("Inserindo registro em ANEXORSOPERACAOFIS para a operação fiscal 74683");
    // A customer's operation under the code was kept as it is, without the release's line: nor is it linked.
    if (OperacaoDoCliente(serie, operacao)) return;
    dm.ExecutarSQL(MontarInsert("ANEXORSOPERACAOFIS", "TIPOANEXO, CODIGOANEXO, CODIGOOPERACAOFIS",
                                {tipoAnexo, codigoAnexo, 74683}),
                   {neKeyViolation});
  });
}

void ConverterFiscal(TnDMConvBase& dm) {
  InserirAnexoDiferimentoParcial(dm);
  CriarOperacaoDiferimentoParcial(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.3.2.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFiscal}); }
