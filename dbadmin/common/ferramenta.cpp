#include "common/ferramenta.h"

namespace {

int ExecutarComProgresso(const TnComando& comando, TnFraProgresso& progresso, bool circular, std::string& saida) {
  const auto indicar = circular ? &TnFraProgresso::SetEhCircular : &TnFraProgresso::SetEhCircularParcial;
  (progresso.*indicar)(true);
  progresso.CapturaAtiva = true;
  progresso.CapturaCircular = circular;

  // What the frame keeps of the lines is its own business: the verdict needs all of them.
  int codigo = 0;
  ExecutarEDepois(
      [&] {
        codigo = CaptureExecute(comando, [&](Texto linha, bool& parar) {
          saida.append(linha).append(QuebraDeLinha);
          progresso.DoCaptureLine(linha, parar);
        });
      },
      [&] {
        progresso.SaidaCapturada.clear();
        (progresso.*indicar)(false);
      });
  return codigo;
}

}  // namespace

std::string FalhaDaFerramenta::Codigo() const { return Format("Error cod: %d", codigo); }

std::string FalhaDaFerramenta::SaidaOuCodigo() const { return Trim(saida).empty() ? Codigo() : saida; }

std::optional<FalhaDaFerramenta> ExecutarFerramenta(const TnComando& comando, TnFraProgresso* progresso, bool circular,
                                                    const std::function<bool(Texto saida)>& terminou) {
  std::string saida;
  const int codigo = progresso ? ExecutarComProgresso(comando, *progresso, circular, saida)
                               : WinExec32AndRedirectOutput(comando, saida);
  if (codigo != 0) return FalhaDaFerramenta{codigo, saida};
  if (terminou && !terminou(saida)) return FalhaDaFerramenta{FalhaDaFerramenta::naoTerminou, saida};
  return std::nullopt;
}

std::string UltimasLinhas(Texto saida, std::size_t quantas) {
  std::size_t inicio = saida.size();
  if (saida.ends_with('\n')) --inicio;
  for (std::size_t linhas = 0; inicio > 0; --inicio) {
    if (saida[inicio - 1] == '\n' && ++linhas == quantas) break;
  }
  return std::string(saida.substr(inicio));
}

void ExecutarRestauracao(const TnComando& comando, TnFraProgresso* progresso, bool circular,
                         const std::function<bool(Texto saida)>& terminou) {
  const auto falha = ExecutarFerramenta(comando, progresso, circular, terminou);
  if (!falha) return;
  if (falha->codigo == FalhaDaFerramenta::naoTerminou) {
    throw Exception("Restore:" + QuebraDeLinha + "a ferramenta saiu sem concluir a restauração:" + QuebraDeLinha +
                    UltimasLinhas(falha->saida));
  }
  const std::string saida = UltimasLinhas(falha->saida);
  throw Exception("Restore:" + QuebraDeLinha + (progresso || !Trim(saida).empty() ? saida : falha->Codigo()));
}
