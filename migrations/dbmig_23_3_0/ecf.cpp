// The ECF lines of a company in liquidation: five additions and five exclusions in each part of M300 and M350.

#include "passos.h"

namespace {

constexpr TDate competencia = 2015y / 1 / 1;
constexpr std::string_view versao = "ECFv0.08.008_Beta";

constexpr std::array descricoes{
    "Ganho decorrente da mensuração de ativo pelo valor de liquidação – Realização",
    "Perda decorrente da mensuração de ativo pelo valor de liquidação",
    "Despesa estimada para realização do ativo - Entidade em Liquidação",
    "Ganho decorrente do reconhecimento de ativo não registrado até a data de início de liquidação - Realização",
    "Perda decorrente da baixa de ativo registrado até a data de início de liquidação",
    "(-) Ganho decorrente da mensuração de ativo pelo valor de liquidação",
    "(-) Perda decorrente da mensuração de ativo pelo valor de liquidação - Realização",
    "(-) Despesa estimada para realização do ativo - Entidade em Liquidação - Realização",
    "(-) Ganho decorrente do reconhecimento de ativo não registrado até a data de início de liquidação",
    "(-) Perda decorrente da baixa de ativo registrado até a data de início de liquidação - Efetiva saída do ativo do patrimônio da pessoa jurídica ou da extinção desta",
};
constexpr int linhasPorTipo = 5;

// The first of five lines. The order goes up by 1 from there, and the line number, such as 91.45, by 0.05.
struct Inicio {
  int ordem;
  int linha;
  int sublinha;
};

struct Parte {
  std::string_view letra;
  int primeiraOperacao;  // The codes go up by 5.
  Inicio adicoes;
  Inicio exclusoes;
};

struct Operacao {
  int codigo;
  std::string_view descricao;
  int ordem;
  std::string lancamento;
  std::string_view tipo;
};

std::vector<Operacao> OperacoesDa(const Parte& parte) {
  std::vector<Operacao> operacoes;
  for (int indice = 0; const char* descricao : descricoes) {
    const bool adicao = indice < linhasPorTipo;
    const auto& [ordem, linha, sublinha] = adicao ? parte.adicoes : parte.exclusoes;
    const int passo = indice % linhasPorTipo;
    operacoes.push_back({parte.primeiraOperacao + 5 * indice, descricao, ordem + passo,
                         Format("%d.%d", linha, sublinha + 5 * passo), adicao ? "A" : "E"});
    ++indice;
  }
  return operacoes;
}

void CriarOperacoesDoRegistro(TnDMConvBase& dm, std::string_view registro, std::span<const Parte> partes) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const Parte& parte : partes) {
      const std::vector<Operacao> operacoes = OperacoesDa(parte);
      dm.IncProgresso(Format("Criando Operação Registros %s%s...", registro, parte.letra));
      for (const Operacao& operacao : operacoes) {
        CriarOperacaoFis(dm, operacao.codigo, operacao.descricao, 71, {.lancaOutraOpe = true, .reference = registro});
      }
      dm.IncProgresso(Format("Criando Operação Fiscal Ordem %s%s...", registro, parte.letra));
      for (const Operacao& operacao : operacoes) {
        CriarOperacaoFisOrdem(dm, operacao.codigo, competencia, versao, operacao.ordem);
      }
      dm.IncProgresso(Format("Criando Lançamento ECF Operação Fiscal %s%s...", registro, parte.letra));
      for (const Operacao& operacao : operacoes) {
        CriarECFOperacaoFis(dm, competencia, versao, operacao.codigo,
                            {.entryCode = operacao.lancamento, .lineType = "E", .entryType = operacao.tipo});
      }
    }
  });
}

}  // namespace

void CriarOperacoesM300(TnDMConvBase& dm) {
  constexpr Parte partes[]{
      {"A", 82135, {2385, 91, 45}, {4015, 166, 45}},
      {"B", 85085, {2391, 90, 50}, {4385, 198, 50}},
      {"C", 89350, {2470, 77, 60}, {4260, 137, 60}},
      {"R", 90005, {6410, 265, 45}, {8000, 340, 45}},
  };

  CriarOperacoesDoRegistro(dm, "M300", partes);
}

void CriarOperacoesM350(TnDMConvBase& dm) {
  constexpr Parte partes[]{
      {"A", 94000, {2160, 91, 45}, {3600, 166, 45}},
      {"B", 96030, {2320, 90, 50}, {4271, 198, 50}},
      {"C", 98990, {2151, 77, 60}, {3531, 137, 60}},
      {"R", 106000, {5751, 265, 45}, {7151, 340, 45}},
  };

  CriarOperacoesDoRegistro(dm, "M350", partes);
}
