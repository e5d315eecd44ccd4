#include "frame/fim_de_ajustes.h"

void EncerrarAjustes(TnDMConvBase& dm, std::span<const FimDeAjuste> ajustes, std::string_view mensagem) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (const auto& [operacao, filtro, dataFinal, codigo] : ajustes) {
      dm.IncProgresso(codigo.empty() ? Format(mensagem, operacao) : Format(mensagem, codigo));
      EncerrarAjuste(dm, operacao, filtro, dataFinal);
    }
  });
}
