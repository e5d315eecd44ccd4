#include "frame/fim_de_ajustes.h"

void EncerrarAjustes(TnDMConvBase& dm, std::span<const FimDeAjuste> ajustes, std::string_view mensagem) {
  dm.Reconectar(10, false);
  std::vector<AjusteFiltrado> filtrados;
  for (const FimDeAjuste& ajuste : ajustes) filtrados.push_back({ajuste.operacao, ajuste.filtro});
  std::vector<std::int64_t> operacoes;
  for (const FimDeAjuste& ajuste : ajustes) operacoes.push_back(ajuste.operacao);
  EmTransacao(dm, [&] {
    // The step only dates lines: which operations hold two of one code is read once, with which hold lines.
    std::set<std::int64_t> doMesmoAjuste;
    const std::vector<bool> comLinhas = AjustesComLinhas(filtrados, &doMesmoAjuste);
    const LinhasDeAjusteDeUmaVez deUmaVez(operacoes, doMesmoAjuste);
    for (std::size_t i = 0; i < ajustes.size(); ++i) {
      const auto& [operacao, filtro, dataFinal, codigo] = ajustes[i];
      dm.IncProgresso(codigo.empty() ? Format(mensagem, operacao) : Format(mensagem, codigo));
      if (comLinhas[i]) EncerrarAjuste(dm, operacao, filtro, dataFinal);
    }
  });
}
