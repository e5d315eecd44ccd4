// Release 21.3.3: the unspecified partial deferral of Rio Grande do Sul's annex V.B.

#include "frame/frame.h"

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
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando operação fiscal 74683");
    CriarOperacaoFis(dm, 74683, descricao, 20, {.reference = "ANEXO 502 158"});
    dm.IncProgresso("Criando ajuste RS052158 para a operação fiscal 74683");
    CriarOperacaoFisAjuste(dm, 74683,
                           {.seq = 1, .kind = 7, .start = 2021y / 4 / 1, .adjustmentCode = "052158", .state = "RS"});
    dm.IncProgresso("Inserindo registro em ANEXORSOPERACAOFIS para a operação fiscal 74683");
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
