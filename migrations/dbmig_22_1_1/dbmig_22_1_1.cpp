// Release 22.1.1: ISS rates with four decimals, fiscal operations and annexes of Rio Grande do Sul, new JYX tables, and
// one Simples Nacional queue entry per company and period.

#include "passos.h"

namespace {

void ConverterESocial(TnDMConvBase& dm) {
  CriarCampoNomeArquivoImportacao(dm);
  AtualizarNaturezaMensalidadeSindical(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  AumentarPrecisaoISSEscritorio(dm);
  AumentarPrecisaoISSExcecao(dm);
  AumentarPrecisaoISSNota(dm);
  CriarOperacoesTransferenciaFAF(dm);
  AtualizarOperacoesRJ(dm);
  CriarOperacaoCbenefGO(dm);
  CriarOperacoesAnexo502(dm);
  CriarCreditosPresumidosTabela53(dm);
  CriarCreditosPresumidosTabela52(dm);
  AtualizarAnexosCreditoPresumido(dm);
  ClassificarCreditosPresumidos(dm);
}

void ConverterIntegracao(TnDMConvBase& dm) {
  CriarTabelasJYXGrupo100(dm);
  RemoverTabelasArquivosJYX(dm);
}

void ConverterSimplesNacional(TnDMConvBase& dm) { RetirarEstabelecimentoDaFila(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.1.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterESocial, ConverterFiscal, ConverterIntegracao, ConverterSimplesNacional});
}
