#include "frame/fim_de_ajustes.h"

void EncerrarAjustes(TnDMConvBase& dm, std::span<const FimDeAjuste> ajustes, std::string_view mensagem) {
  dm.Reconectar(10, false);
  std::vector<std::int64_t> operacoes;
  for (const FimDeAjuste& ajuste : ajustes) operacoes.push_back(ajuste.operacao);
  EmTransacao(dm, [&] {
    EncerrarAjustesLidosJuntos(operacoes, [&](std::size_t i) {
      const auto& [operacao, filtro, dataFinal, codigo] = ajustes[i];
      dm.IncProgresso(codigo.empty() ? Format(mensagem, operacao) : Format(mensagem, codigo));
      EncerrarAjuste(dm, operacao, filtro, dataFinal);
    });
  });
}
