#pragma once

// The view FUNCIONARIO, which many releases drop and create again. Each edition below is the one before it with that
// release's changes, and never changes once its release has shipped.

#include <vector>

#include "frame/frame.h"

struct VisaoFuncionario {
  /// One source of the FROM clause after the contract and its person.
  struct Juncao {
    std::string fonte;
    std::string alias;
    std::string condicao;
  };

  std::vector<std::string> colunas;
  std::vector<Juncao> juncoes;

  /// Both raise when the view has no such column or source.
  void InserirColunaApos(std::string_view anterior, std::string coluna);
  Juncao& JuncaoDe(std::string_view alias);

  /// The text for `CriarVisao`.
  std::string Select() const;
};

VisaoFuncionario VisaoFuncionario_21_3_2();
VisaoFuncionario VisaoFuncionario_21_4_0();
VisaoFuncionario VisaoFuncionario_21_6_0();
VisaoFuncionario VisaoFuncionario_21_7_0();
VisaoFuncionario VisaoFuncionario_21_7_1();
