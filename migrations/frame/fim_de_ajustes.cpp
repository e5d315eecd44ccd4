#include "frame/fim_de_ajustes.h"

void EncerrarAjustes(TnDMConvBase& dm, std::span<const FimDeAjuste> ajustes, std::string_view mensagem) {
  dm.Reconectar(10, false);
  std::vector<AjusteFiltrado> filtrados;
  for (const FimDeAjuste& ajuste : ajustes) filtrados.push_back({ajuste.operacao, ajuste.filtro});
  EmTransacao(dm, [&] {
    const std::vector<bool> comLinhas = AjustesComLinhas(filtrados);
    for (std::size_t i = 0; i < ajustes.size(); ++i) {
      const auto& [operacao, filtro, dataFinal, codigo] = ajustes[i];
      dm.IncProgresso(codigo.empty() ? Format(mensagem, operacao) : Format(mensagem, codigo));
      if (comLinhas[i]) EncerrarAjuste(dm, operacao, filtro, dataFinal);
    }
  });
}
