#include "common/ferramenta.h"

namespace {

int ExecutarComProgresso(const TnComando& comando, TnFraProgresso& progresso, bool circular, std::string& saida) {
  const auto indicar = circular ? &TnFraProgresso::SetEhCircular : &TnFraProgresso::SetEhCircularParcial;
  (progresso.*indicar)(true);
  progresso.CapturaAtiva = true;
  progresso.CapturaCircular = circular;

  int codigo = 0;
  ExecutarEDepois(
      [&] {
        codigo = CaptureExecute(comando, std::bind_front(&TnFraProgresso::DoCaptureLine, &progresso));
        saida = progresso.SaidaCapturada;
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

std::optional<FalhaDaFerramenta> ExecutarFerramenta(const TnComando& comando, TnFraProgresso* progresso,
                                                    bool circular) {
  std::string saida;
  const int codigo = progresso ? ExecutarComProgresso(comando, *progresso, circular, saida)
                               : WinExec32AndRedirectOutput(comando, saida);
  if (codigo == 0) return std::nullopt;
  return FalhaDaFerramenta{codigo, saida};
}

void ExecutarRestauracao(const TnComando& comando, TnFraProgresso* progresso, bool circular) {
  if (const auto falha = ExecutarFerramenta(comando, progresso, circular)) {
    throw Exception("Restore:" + QuebraDeLinha + (progresso ? falha->saida : falha->SaidaOuCodigo()));
  }
}
