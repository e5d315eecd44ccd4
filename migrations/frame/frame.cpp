#include "frame/frame.h"

#include <exception>

void CorrigirRelatorio(void* /*report*/, std::string_view /*first*/, std::string_view /*second*/) {}

void ExecutarSequenciadores(TnDMConvBase& dm, std::initializer_list<Sequenciador> sequenciadores) {
  dm.ConfigurarProgresso(0, 0);
  dm.ConverterIniciado = true;
  for (Sequenciador sequenciador : sequenciadores) sequenciador(dm);
}

void ExecutarEmTransacao(TnDMConvBase& dm, std::string_view sql, ErrosTolerados tolerados) {
  EmTransacao(dm, [&] { dm.ExecutarSQL(sql, tolerados); });
}

void ExplicarErro(std::string_view explicacao, const std::function<void()>& trabalho) {
  try {
    trabalho();
  } catch (const std::exception& erro) {
    std::throw_with_nested(Exception(Format("%s\r\n%s", explicacao, erro.what())));
  }
}

void ExecutarEFinalizar(const std::function<void()>& trabalho, const std::function<void()>& finalizacao) {
  std::exception_ptr falha;
  for (const auto* parte : {&trabalho, &finalizacao}) {
    try {
      (*parte)();
    } catch (...) {
      if (!falha) falha = std::current_exception();
    }
  }
  if (falha) std::rethrow_exception(falha);
}

void CriarTabela(TnDMConvBase& dm, std::string_view tabela, std::string_view chavePrimaria,
                 const std::vector<Coluna>& colunas) {
  if (!dm.CTIniciar(tabela)) return;
  for (const Coluna& coluna : colunas) dm.CTCampo(coluna.name, coluna.type, coluna.notNull);
  dm.CTFinalizar(chavePrimaria);
}

std::vector<Coluna> operator+(std::vector<Coluna> primeiras, const std::vector<Coluna>& seguintes) {
  primeiras.insert(primeiras.end(), seguintes.begin(), seguintes.end());
  return primeiras;
}

void CriarChaveEstrangeira(TnDMConvBase& dm, std::string_view tabela, std::string_view nome, std::string_view campos,
                           std::string_view referenciada, OpcoesChave opcoes) {
  dm.CriarCONSTRAINTS(tabela, nome, campos, referenciada, campos, opcoes);
}
