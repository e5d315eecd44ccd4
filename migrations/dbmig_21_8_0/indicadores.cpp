// The ready-made configuration of the payroll's cost-indicator report.

#include <optional>

#include "passos.h"

namespace {

// A code with its text, used for both the layouts and the contract groups. The loops that insert
// them unpack the members by position, so the code has to stay first.
struct Cadastro {
  int codigo;
  std::string_view descricao;
};

// These codes are what Linha::layout and Detalhe::layout refer to. Changing one here means
// changing it in both tables below.
constexpr Cadastro layouts[]{
    {1, "INDICADORES POR CATEGORIA COM PROVISÕES"},
    {2, "INDICADORES POR CATEGORIA SEM PROVISÕES"},
    {3, "INDICADORES POR CATEGORIA PROVISÃO 1/3 FÉRIAS E DÉCIMO TERCEIRO"},
    {4, "CUSTO MENSAL SEM PROVISÕES"},
};

// The codes are repeated in categorias and in Linha::grupo, which tie contract categories and
// report lines to a group.
constexpr Cadastro grupos[]{{1, "EMPREGADOS"}, {2, "DIRETORIA"}, {3, "AUTÔNOMOS"}};

// Puts a contract category into a group. The customer's contract types are not known here, so only
// the category is named and InserirTiposContrato finds the types that have it.
struct CategoriaDoGrupo {
  int grupo;
  std::string_view categoria;
};

// No category stands under two groups. For example, {1, "04"} puts every contract type whose
// CATEGORIA is 04 into group 1, EMPREGADOS.
constexpr CategoriaDoGrupo categorias[]{{1, "01"}, {1, "04"}, {1, "07"}, {2, "05"}, {2, "11"}, {3, "13"}};

// One line of the report in one layout. The entries are initialised by position and seven members
// are plain int, so the compiler would not notice two swapped numbers; a new member also has to be
// added to the insert in InserirLinha.
struct Linha {
  // Runs on through all the layouts, from 1 to 94, instead of starting again in each.
  // Detalhe::linha points to it, so renumbering a line means renumbering its details.
  int codigo;
  int layout;
  std::string_view descricao;
  // The line's place in the tree of its layout, written to fit the mask 99.999.999.999. A line's
  // parent is its own code without the last part: 01.005.001 lies under 01.005, which lies under
  // 01. It is text, so the leading zeros are kept.
  std::string_view classificacao;
  // In this table a line that has others beneath it carries 1, and 2 occurs only on lines that
  // have none. A line with none may still carry 1, as 03.001 does.
  int tipoImpressao;
  // 3 throughout the 07 branch, which counts employees by situation, and 1 on the other lines.
  int natureza;
  // Follows natureza in this table: 1 where that is 1, and 3 or 4 in the 07 branch.
  int tipoRetorno;
  int imprimir;
  int imprimirDetalhe;
  std::optional<int> grupo;
};

// Listed by layout in the order 1, 3, 2, 4, with the codes running on across them. Array order is
// not tree order: 05 comes before 04 and 07.006 before 07.005, so the classification has to be
// used for sorting, not the code. The layouts also differ in their trees: layout 2 has no 06
// branch, and its severance lines lie under 01.007 where layouts 1 and 3 have them under 01.005.
constexpr Linha linhas[]{
    {1, 1, "EMPREGADOS", "01", 1, 1, 1, 3, 0, 1},
    {2, 1, "REMUNERAÇÃO MENSAL", "01.001", 2, 1, 1, 3, 0, 1},
    {3, 1, "HORAS EXTRAS", "01.002", 2, 1, 1, 1, 0, 1},
    {4, 1, "OUTRAS VERBAS SEM TRIBUTAÇÃO", "01.003", 2, 1, 1, 3, 0, 1},
    {5, 1, "INDENIZAÇÕES", "01.004", 2, 1, 1, 3, 1, 1},
    {6, 1, "INDENIZAÇÕES COM RESCISÃO", "01.005", 1, 1, 1, 3, 0, 1},
    {7, 1, "AVISO INDENIZADO", "01.005.001", 2, 1, 1, 3, 0, 1},
    {8, 1, "FGTS MULTA RESCISÓRIA", "01.005.002", 2, 1, 1, 3, 0, 1},
    {9, 1, "ANTECIPAÇÃO FIM CONTRATO", "01.005.003", 2, 1, 1, 3, 0, 1},
    {10, 1, "OUTRAS INDENIZAÇÕES", "01.005.004", 2, 1, 1, 3, 0, 1},
    {11, 1, "BENEFÍCIOS CONCEDIDOS", "01.006", 2, 1, 1, 3, 0, 1},
    {12, 1, "DIRETORIAS", "02", 1, 1, 1, 3, 0, 2},
    {13, 1, "RETIRADAS", "02.001", 2, 1, 1, 3, 1, 2},
    {14, 1, "AUTONOMOS", "03", 1, 1, 1, 3, 0, 3},
    {15, 1, "SERVIÇOS GERAIS", "03.001", 1, 1, 1, 3, 0, 3},
    {16, 1, "PREVIDÊNCIA SOCIAL", "05", 1, 1, 1, 3, 1},
    {17, 1, "FGTS", "04", 1, 1, 1, 3, 0},
    {18, 1, "PROVISÕES", "06", 1, 1, 1, 3, 0},
    {19, 1, "PROVISÕES FÉRIAS", "06.001", 2, 1, 1, 3, 0},
    {20, 1, "PROVISÕES DÉCIMO TERCEIRO", "06.002", 2, 1, 1, 3, 0},
    {21, 1, "QUANTIDADE FUNCIONÁRIOS POR SITUAÇÃO", "07", 1, 3, 4, 3, 0},
    {22, 1, "FALTAS", "07.001", 2, 3, 3, 3, 0},
    {23, 1, "DEMITIDOS", "07.002", 2, 3, 4, 3, 0},
    {24, 1, "FÉRIAS", "07.003", 2, 3, 3, 3, 0},
    {25, 1, "AUXILIO DOENÇA", "07.004", 2, 3, 4, 3, 0},
    {26, 1, "ATESTADOS", "07.006", 2, 3, 4, 3, 0},
    {27, 1, "ACIDENTE TRABALHO", "07.005", 2, 3, 4, 3, 0},
    {28, 3, "EMPREGADOS", "01", 1, 1, 1, 3, 0, 1},
    {29, 3, "REMUNERAÇÃO MENSAL", "01.001", 2, 1, 1, 3, 0, 1},
    {30, 3, "HORAS EXTRAS", "01.002", 2, 1, 1, 3, 0, 1},
    {31, 3, "OUTRAS VERBAS SEM TRIBUTAÇÃO", "01.003", 2, 1, 1, 3, 0, 1},
    {32, 3, "INDENIZAÇÕES", "01.004", 2, 1, 1, 3, 1, 1},
    {33, 3, "INDENIZAÇÕES COM RESCISÃO", "01.005", 1, 1, 1, 3, 0, 1},
    {34, 3, "AVISO INDENIZADO", "01.005.001", 2, 1, 1, 3, 0, 1},
    {35, 3, "FGTS MULTA RESCISÓRIA", "01.005.002", 2, 1, 1, 3, 0, 1},
    {36, 3, "ANTECIPAÇÃO FIM CONTRATO", "01.005.003", 2, 1, 1, 3, 0, 1},
    {37, 3, "FÉRIAS VENCIDAS/PROPORCIONAIS/INDENIZADAS", "01.005.004", 2, 1, 1, 3, 0, 1},
    {38, 3, "OUTRAS INDENIZAÇÕES", "01.005.005", 2, 1, 1, 3, 0, 1},
    {39, 3, "BENEFÍCIOS CONCEDIDOS", "01.006", 2, 1, 1, 3, 0, 1},
    {40, 3, "DIRETORIAS", "02", 1, 1, 1, 3, 0, 2},
    {41, 3, "RETIRADAS", "02.001", 2, 1, 1, 3, 0, 2},
    {42, 3, "AUTONOMOS", "03", 1, 1, 1, 3, 0, 3},
    {43, 3, "SERVIÇOS GERAIS", "03.001", 1, 1, 1, 3, 0, 3},
    {44, 3, "PREVIDÊNCIA SOCIAL", "05", 1, 1, 1, 3, 1},
    {45, 3, "FGTS", "04", 2, 1, 1, 3, 0},
    {46, 3, "PROVISÕES", "06", 1, 1, 1, 3, 0},
    {47, 3, "PROVISÕES 1/3 FÉRIAS", "06.001", 2, 1, 1, 3, 0},
    {48, 3, "PROVISÕES DÉCIMO TERCEIRO", "06.002", 2, 1, 1, 3, 0},
    {49, 3, "QUANTIDADE FUNCIONÁRIOS POR SITUAÇÃO", "07", 1, 3, 3, 3, 0},
    {50, 3, "FALTAS", "07.001", 2, 3, 3, 3, 0},
    {51, 3, "DEMITIDOS", "07.002", 2, 3, 3, 3, 0},
    {52, 3, "FÉRIAS", "07.003", 2, 3, 3, 3, 0},
    {53, 3, "AUXILIO DOENÇA", "07.004", 2, 3, 3, 3, 0},
    {54, 3, "ATESTADOS", "07.006", 2, 3, 3, 3, 0},
    {55, 3, "ACIDENTE TRABALHO", "07.005", 2, 3, 3, 3, 0},
    {56, 2, "EMPREGADOS", "01", 1, 1, 1, 3, 0, 1},
    {57, 2, "REMUNERAÇÃO MENSAL", "01.001", 2, 1, 1, 3, 0, 1},
    {58, 2, "HORAS EXTRAS", "01.002", 2, 1, 1, 3, 0, 1},
    {59, 2, "OUTRAS VERBAS SEM TRIBUTAÇÃO", "01.003", 2, 1, 1, 3, 0, 1},
    {60, 2, "FÉRIAS", "01.004", 2, 1, 1, 3, 0},
    {61, 2, "DÉCIMO TERCEIRO", "01.005", 2, 1, 1, 3, 0},
    {62, 2, "INDENIZAÇÕES", "01.006", 2, 1, 1, 3, 1, 1},
    {63, 2, "INDENIZAÇÕES COM RESCISÃO", "01.007", 1, 1, 1, 3, 0, 1},
    {64, 2, "AVISO INDENIZADO", "01.007.001", 2, 1, 1, 3, 0, 1},
    {65, 2, "FGTS MULTA RESCISÓRIA", "01.007.002", 2, 1, 1, 3, 0, 1},
    {66, 2, "ANTECIPAÇÃO FIM CONTRATO", "01.007.003", 2, 1, 1, 3, 0, 1},
    {67, 2, "FÉRIAS VENCIDAS/PROPORCIONAIS/INDENIZADAS", "01.007.004", 2, 1, 1, 3, 0, 1},
    {68, 2, "OUTRAS INDENIZAÇÕES", "01.007.005", 2, 1, 1, 3, 0, 1},
    {69, 2, "BENEFÍCIOS CONCEDIDOS", "01.008", 2, 1, 1, 3, 0, 1},
    {70, 2, "DIRETORIAS", "02", 1, 1, 1, 3, 0, 2},
    {71, 2, "RETIRADAS", "02.001", 2, 1, 1, 3, 0, 2},
    {72, 2, "AUTONOMOS", "03", 1, 1, 1, 3, 0, 3},
    {73, 2, "SERVIÇOS GERAIS", "03.001", 1, 1, 1, 3, 0, 3},
    {74, 2, "PREVIDÊNCIA SOCIAL", "05", 1, 1, 1, 3, 1},
    {75, 2, "FGTS", "04", 2, 1, 1, 3, 0},
    {76, 2, "QUANTIDADE FUNCIONÁRIOS POR SITUAÇÃO", "07", 1, 3, 3, 3, 0},
    {77, 2, "FALTAS", "07.001", 2, 3, 3, 3, 0},
    {78, 2, "DEMITIDOS", "07.002", 2, 3, 3, 3, 0},
    {79, 2, "FÉRIAS", "07.003", 2, 3, 3, 3, 0},
    {80, 2, "AUXILIO DOENÇA", "07.004", 2, 3, 3, 3, 0},
    {81, 2, "ATESTADOS", "07.006", 2, 3, 3, 3, 0},
    {82, 2, "ACIDENTE TRABALHO", "07.005", 2, 3, 3, 3, 0},
    {83, 4, "REMUNERAÇÕES", "01", 1, 1, 1, 3, 0},
    {84, 4, "EMPREGADOS/ DIRETORES/AUTONOMOS", "01.001", 2, 1, 1, 3, 0},
    {85, 4, "HORAS EXTRAS", "01.002", 2, 1, 1, 3, 0},
    {86, 4, "PREVIDÊNCIA SOCIAL", "05", 1, 1, 1, 3, 1},
    {87, 4, "FGTS", "04", 2, 1, 1, 3, 0},
    {88, 4, "SITUAÇÕES", "07", 1, 3, 3, 3, 0},
    {89, 4, "FALTAS", "07.001", 2, 3, 3, 3, 0},
    {90, 4, "DEMITIDOS", "07.002", 2, 3, 3, 3, 0},
    {91, 4, "FÉRIAS", "07.003", 2, 3, 3, 3, 0},
    {92, 4, "AUXILIO DOENÇA", "07.004", 2, 3, 3, 3, 0},
    {93, 4, "ATESTADOS", "07.006", 2, 3, 3, 3, 0},
    {94, 4, "ACIDENTE TRABALHO", "07.005", 2, 3, 3, 3, 0},
};

/// Where a detail line takes its amount from.
struct Fonte {
  // Goes to the TIPO column as it is, and also decides how InserirDetalhes treats the entry:
  // tipoEventos leads to a search for pay items, any other number to a single row.
  int tipo;
  // Set in this table only together with the kinds 7 and 8. Empty and 0 are different: Valor(7, 0)
  // stores a 0, whereas Valor(10) stores no value.
  std::optional<int> tipoPrevidSocial;
  // First part of the key for the pay item search. Valor leaves it unset, and it is not read for
  // the amounts made by Valor.
  std::string_view estrutura;
  // Second part of the search key. The default lets Valor leave it out.
  int tipoEvento = 0;
};

// The one kind that is resolved through EVENTO. It must not be passed to Valor: the entry would
// then be searched for by a structure code that was never set.
constexpr int tipoEventos = 1;

/// The customer's pay items of one structure code and kind. Their own codes differ from customer to customer.
constexpr Fonte Eventos(std::string_view estrutura, int tipoEvento) {
  // Nothing is looked up here. The entry keeps only the search key, which lets the whole table be
  // built at compile time; InserirDetalhes turns the key into the customer's own codes when the
  // step runs.
  return {tipoEventos, Null, estrutura, tipoEvento};
}

/// An amount that the report works out by itself.
constexpr Fonte Valor(int tipo, std::optional<int> tipoPrevidSocial = Null) { return {tipo, tipoPrevidSocial}; }

// One source of a line's amount. An entry is not the same as a row: an Eventos entry gives a row
// for each pay item found, possibly none, while a Valor entry gives one.
struct Detalhe {
  int linha;
  int layout;
  int tipoAcao;
  Fonte fonte;
  // Stands last so that entries can leave it out. It is stored in DESCRICAOCOMPL.
  std::string_view complemento;
};

constexpr Detalhe detalhes[]{
    {2, 1, 1, Valor(7, 10)},
    {2, 1, 2, Eventos("01.01.08.01", 1)},
    {2, 1, 2, Eventos("01.01.08.02", 1)},
    {2, 1, 2, Eventos("01.01.09.01", 1)},
    {2, 1, 2, Eventos("01.01.09.02", 1)},
    {2, 1, 1, Eventos("01.01.14.01", 2)},
    {2, 1, 1, Eventos("99.02.01.03.002", 4)},
    {3, 1, 1, Eventos("01.01.08.01", 1)},
    {3, 1, 1, Eventos("01.01.08.02", 1)},
    {3, 1, 1, Eventos("01.01.09.01", 1)},
    {3, 1, 1, Eventos("01.01.09.02", 1)},
    {4, 1, 1, Eventos("03.01.51.01", 1)},
    {7, 1, 1, Eventos("05.08.01.01", 1)},
    {7, 1, 1, Eventos("05.08.02.01", 1)},
    {7, 1, 1, Eventos("05.08.07.01", 1)},
    {7, 1, 1, Eventos("05.08.11.01", 1)},
    {7, 1, 1, Eventos("05.08.11.02", 1)},
    {7, 1, 1, Eventos("05.08.11.04", 1)},
    {7, 1, 1, Eventos("05.08.11.05", 1)},
    {7, 1, 1, Eventos("05.08.11.08", 1)},
    {7, 1, 2, Eventos("05.09.01.01", 3)},
    {7, 1, 2, Eventos("05.09.02.01", 3)},
    {8, 1, 1, Eventos("98.01.07", 4)},
    {9, 1, 1, Eventos("05.02.01.01", 1)},
    {9, 1, 1, Eventos("05.02.02.01", 1)},
    {9, 1, 2, Eventos("05.03.01.01", 3)},
    {9, 1, 2, Eventos("05.03.02.01", 3)},
    {10, 1, 1, Eventos("05.06.01.01", 1)},
    {11, 1, 1, Valor(10)},
    {11, 1, 1, Valor(11)},
    {11, 1, 1, Valor(12)},
    {11, 1, 1, Eventos("01.01.11.10", 1)},
    {11, 1, 2, Eventos("01.01.17.02", 3)},
    {11, 1, 2, Eventos("01.01.19.01", 3)},
    {11, 1, 1, Eventos("97.09.07", 5)},
    {13, 1, 1, Eventos("01.01.06.01", 1)},
    {16, 1, 1, Valor(7, 0)},
    {16, 1, 1, Valor(8, 0)},
    {16, 1, 2, Valor(7, 13)},
    {16, 1, 2, Valor(7, 14)},
    {17, 1, 1, Eventos("98.01.01", 4)},
    {19, 1, 1, Valor(3)},
    {20, 1, 1, Valor(6)},
    {22, 1, 1, Eventos("02.07.01.01", 3)},
    {22, 1, 1, Eventos("02.07.02.01", 3)},
    {23, 1, 1, Eventos("97.08.01", 3)},
    {24, 1, 1, Eventos("03.01.01.01", 1)},
    {24, 1, 1, Eventos("03.01.02.01", 1)},
    {24, 1, 1, Eventos("03.01.07.01", 1)},
    {24, 1, 1, Eventos("03.01.13.05", 1)},
    {25, 1, 1, Eventos("02.01.01.01", 5)},
    {25, 1, 1, Eventos("02.01.02.01", 5)},
    {26, 1, 1, Eventos("02.05.01.01", 1)},
    {27, 1, 1, Eventos("02.02.01.01", 5)},
    {27, 1, 1, Eventos("02.02.02.01", 5)},
    {29, 3, 1, Valor(7, 10)},
    {29, 3, 2, Eventos("01.01.08.01", 1)},
    {29, 3, 2, Eventos("01.01.08.02", 1)},
    {29, 3, 2, Eventos("01.01.09.01", 1)},
    {29, 3, 1, Eventos("01.01.14.01", 2)},
    {29, 3, 2, Eventos("03.01.50.01", 1)},
    {29, 3, 1, Eventos("99.02.01.03.002", 4)},
    {29, 3, 1, Eventos("99.02.01.03.004", 4)},
    {30, 3, 1, Eventos("01.01.08.01", 1)},
    {30, 3, 1, Eventos("01.01.08.02", 1)},
    {30, 3, 1, Eventos("01.01.09.01", 1)},
    {31, 3, 1, Eventos("03.01.51.01", 1)},
    {34, 3, 1, Eventos("05.08.01.01", 1)},
    {34, 3, 1, Eventos("05.08.02.01", 1)},
    {34, 3, 1, Eventos("05.08.07.01", 1)},
    {34, 3, 1, Eventos("05.08.11.01", 1)},
    {34, 3, 1, Eventos("05.08.11.02", 1)},
    {34, 3, 1, Eventos("05.08.11.04", 1)},
    {34, 3, 1, Eventos("05.08.11.05", 1)},
    {34, 3, 1, Eventos("05.08.11.08", 1)},
    {34, 3, 2, Eventos("05.09.01.01", 3)},
    {34, 3, 2, Eventos("05.09.02.01", 3)},
    {35, 3, 1, Eventos("98.01.07", 4)},
    {36, 3, 1, Eventos("05.02.01.01", 1)},
    {36, 3, 1, Eventos("05.02.02.01", 1)},
    {36, 3, 2, Eventos("05.03.01.01", 3)},
    {36, 3, 2, Eventos("05.03.02.01", 3)},
    {37, 3, 1, Eventos("05.10.01.01", 1)},
    {37, 3, 1, Eventos("05.10.02.01", 1)},
    {37, 3, 1, Eventos("05.10.11.01", 1)},
    {37, 3, 1, Eventos("05.10.11.02", 1)},
    {37, 3, 1, Eventos("05.10.11.04", 1)},
    {37, 3, 1, Eventos("05.10.11.05", 1)},
    {37, 3, 1, Eventos("05.10.11.08", 1)},
    {37, 3, 1, Eventos("05.10.51.01", 1)},
    {37, 3, 1, Eventos("05.11.01.01", 1)},
    {37, 3, 1, Eventos("05.11.02.01", 1)},
    {37, 3, 1, Eventos("05.11.07.01", 1)},
    {37, 3, 1, Eventos("05.11.08.01", 1)},
    {37, 3, 1, Eventos("05.11.11.01", 1)},
    {37, 3, 1, Eventos("05.11.11.02", 1)},
    {37, 3, 1, Eventos("05.11.11.04", 1)},
    {37, 3, 1, Eventos("05.11.11.05", 1)},
    {37, 3, 1, Eventos("05.11.11.08", 1)},
    {37, 3, 1, Eventos("05.11.11.09", 1)},
    {37, 3, 1, Eventos("05.20.01.01", 1)},
    {37, 3, 1, Eventos("05.20.02.01", 1)},
    {38, 3, 1, Eventos("05.06.01.01", 1)},
    {39, 3, 1, Valor(10)},
    {39, 3, 1, Valor(11)},
    {39, 3, 1, Valor(12)},
    {39, 3, 1, Eventos("01.01.11.10", 1)},
    {39, 3, 2, Eventos("01.01.17.02", 3)},
    {39, 3, 2, Eventos("01.01.19.01", 3)},
    {39, 3, 1, Eventos("97.09.07", 5)},
    {41, 3, 1, Eventos("01.01.06.01", 1)},
    {44, 3, 1, Valor(7, 0)},
    {44, 3, 1, Valor(8, 0)},
    {44, 3, 2, Valor(7, 13)},
    {44, 3, 2, Valor(7, 14)},
    {45, 3, 1, Eventos("98.01.01", 4)},
    {47, 3, 1, Valor(5)},
    {48, 3, 1, Valor(6)},
    {50, 3, 1, Eventos("02.07.01.01", 3)},
    {50, 3, 1, Eventos("02.07.02.01", 3)},
    {51, 3, 1, Eventos("97.08.01", 3)},
    {52, 3, 1, Eventos("03.01.01.01", 1)},
    {52, 3, 1, Eventos("03.01.02.01", 1)},
    {52, 3, 1, Eventos("03.01.07.01", 1)},
    {52, 3, 1, Eventos("03.01.13.05", 1)},
    {53, 3, 1, Eventos("02.01.01.01", 5)},
    {53, 3, 1, Eventos("02.01.02.01", 5)},
    {54, 3, 1, Eventos("02.05.01.01", 1)},
    {55, 3, 1, Eventos("02.02.01.01", 5)},
    {55, 3, 1, Eventos("02.02.02.01", 5)},
    {57, 2, 1, Valor(7, 10)},
    {57, 2, 2, Eventos("01.01.08.01", 1)},
    {57, 2, 2, Eventos("01.01.08.02", 1)},
    {57, 2, 2, Eventos("01.01.09.01", 1)},
    {57, 2, 1, Eventos("01.01.14.01", 2)},
    {57, 2, 1, Eventos("99.02.01.03.002", 4)},
    {58, 2, 1, Eventos("01.01.08.01", 1)},
    {58, 2, 1, Eventos("01.01.08.02", 1)},
    {58, 2, 1, Eventos("01.01.09.01", 1)},
    {60, 2, 1, Eventos("03.01.51.01", 1)},
    {60, 2, 1, Eventos("03.02.01.01", 1)},
    {60, 2, 1, Eventos("03.02.02.01", 1)},
    {60, 2, 1, Eventos("03.02.07.01", 1)},
    {60, 2, 1, Eventos("03.02.08.01", 1)},
    {60, 2, 1, Eventos("03.02.09.01", 1)},
    {60, 2, 1, Eventos("03.02.11.01", 1)},
    {60, 2, 1, Eventos("03.02.11.06", 1)},
    {60, 2, 1, Eventos("03.02.50.01", 1)},
    {60, 2, 1, Eventos("99.02.01.03.004", 4)},
    {61, 2, 1, Eventos("04.01.01.01", 1)},
    {61, 2, 1, Eventos("04.01.07.01", 1)},
    {61, 2, 1, Eventos("04.01.08.01", 1)},
    {61, 2, 1, Eventos("04.01.11.01", 1)},
    {61, 2, 1, Eventos("04.01.11.02", 1)},
    {61, 2, 1, Eventos("04.01.11.04", 1)},
    {61, 2, 1, Eventos("04.01.11.06", 1)},
    {61, 2, 1, Eventos("04.02.01.01", 1)},
    {61, 2, 1, Eventos("04.02.07.01", 1)},
    {61, 2, 1, Eventos("04.02.08.01", 1)},
    {61, 2, 1, Eventos("04.02.09.01", 1)},
    {61, 2, 1, Eventos("04.02.11.01", 1)},
    {61, 2, 2, Eventos("04.02.99.01", 3)},
    {64, 2, 1, Eventos("05.08.01.01", 1)},
    {64, 2, 1, Eventos("05.08.02.01", 1)},
    {64, 2, 1, Eventos("05.08.07.01", 1)},
    {64, 2, 1, Eventos("05.08.11.01", 1)},
    {64, 2, 1, Eventos("05.08.11.02", 1)},
    {64, 2, 1, Eventos("05.08.11.04", 1)},
    {64, 2, 1, Eventos("05.08.11.05", 1)},
    {64, 2, 1, Eventos("05.08.11.08", 1)},
    {64, 2, 2, Eventos("05.09.01.01", 3)},
    {64, 2, 2, Eventos("05.09.02.01", 3)},
    {65, 2, 1, Eventos("98.01.07", 4)},
    {66, 2, 1, Eventos("05.02.01.01", 1)},
    {66, 2, 1, Eventos("05.02.02.01", 1)},
    {66, 2, 2, Eventos("05.03.01.01", 3)},
    {66, 2, 2, Eventos("05.03.02.01", 3)},
    {67, 2, 1, Eventos("05.10.01.01", 1)},
    {67, 2, 1, Eventos("05.10.02.01", 1)},
    {67, 2, 1, Eventos("05.10.11.01", 1)},
    {67, 2, 1, Eventos("05.10.11.02", 1)},
    {67, 2, 1, Eventos("05.10.11.04", 1)},
    {67, 2, 1, Eventos("05.10.11.05", 1)},
    {67, 2, 1, Eventos("05.10.11.08", 1)},
    {67, 2, 1, Eventos("05.10.50.01", 1)},
    {67, 2, 1, Eventos("05.10.51.01", 1)},
    {67, 2, 1, Eventos("05.11.01.01", 1)},
    {67, 2, 1, Eventos("05.11.02.01", 1)},
    {67, 2, 1, Eventos("05.11.07.01", 1)},
    {67, 2, 1, Eventos("05.11.08.01", 1)},
    {67, 2, 1, Eventos("05.11.11.01", 1)},
    {67, 2, 1, Eventos("05.11.11.02", 1)},
    {67, 2, 1, Eventos("05.11.11.04", 1)},
    {67, 2, 1, Eventos("05.11.11.05", 1)},
    {67, 2, 1, Eventos("05.11.11.08", 1)},
    {67, 2, 1, Eventos("05.11.11.09", 1)},
    {67, 2, 1, Eventos("05.11.50.01", 1)},
    {67, 2, 1, Eventos("05.20.01.01", 1)},
    {67, 2, 1, Eventos("05.20.02.01", 1)},
    {67, 2, 1, Eventos("05.20.50.01", 1)},
    {68, 2, 1, Eventos("05.06.01.01", 1)},
    {69, 2, 1, Valor(10)},
    {69, 2, 1, Valor(11)},
    {69, 2, 1, Valor(12)},
    {69, 2, 1, Eventos("01.01.11.10", 1)},
    {69, 2, 2, Eventos("01.01.17.02", 3)},
    {69, 2, 2, Eventos("01.01.19.01", 3)},
    {69, 2, 1, Eventos("97.09.07", 5)},
    {71, 2, 1, Eventos("01.01.06.01", 1)},
    {74, 2, 1, Valor(7, 0)},
    {74, 2, 1, Valor(8, 0)},
    {75, 2, 1, Eventos("98.01.01", 4)},
    {75, 2, 1, Eventos("98.01.03", 4)},
    {75, 2, 1, Eventos("98.01.04", 4)},
    {75, 2, 1, Eventos("98.01.10", 4)},
    {75, 2, 1, Eventos("98.01.11", 4)},
    {75, 2, 1, Eventos("98.01.12", 4)},
    {77, 2, 1, Eventos("02.07.01.01", 3)},
    {77, 2, 1, Eventos("02.07.02.01", 3)},
    {78, 2, 1, Eventos("97.08.01", 3)},
    {79, 2, 1, Eventos("03.01.01.01", 1)},
    {79, 2, 1, Eventos("03.01.02.01", 1)},
    {79, 2, 1, Eventos("03.01.07.01", 1)},
    {79, 2, 1, Eventos("03.01.13.05", 1)},
    {80, 2, 1, Eventos("02.01.01.01", 5)},
    {80, 2, 1, Eventos("02.01.02.01", 5)},
    {81, 2, 1, Eventos("02.05.01.01", 1)},
    {82, 2, 1, Eventos("02.02.01.01", 5)},
    {82, 2, 1, Eventos("02.02.02.01", 5)},
    {84, 4, 2, Eventos("01.01.08.01", 1)},
    {84, 4, 2, Eventos("01.01.08.02", 1)},
    {84, 4, 2, Eventos("01.01.09.01", 1)},
    {84, 4, 2, Eventos("01.01.09.02", 1)},
    {84, 4, 1, Eventos("01.01.14.01", 2)},
    {84, 4, 2, Eventos("02.07.01.01", 3), "d"},
    {84, 4, 2, Eventos("02.07.01.02", 3)},
    {84, 4, 2, Eventos("02.07.02.01", 3)},
    {84, 4, 2, Eventos("02.07.02.02", 3)},
    {84, 4, 1, Eventos("99.02.01.02.015", 4)},
    {85, 4, 1, Eventos("01.01.08.01", 1)},
    {85, 4, 1, Eventos("01.01.08.02", 1)},
    {85, 4, 1, Eventos("01.01.09.01", 1)},
    {85, 4, 1, Eventos("01.01.09.02", 1)},
    {86, 4, 1, Valor(7, 0)},
    {86, 4, 1, Valor(8, 0)},
    {87, 4, 1, Eventos("98.01.01", 4)},
    {87, 4, 1, Eventos("98.01.03", 4)},
    {87, 4, 1, Eventos("98.01.04", 4)},
    {87, 4, 1, Eventos("98.01.10", 4)},
    {87, 4, 1, Eventos("98.01.11", 4)},
    {89, 4, 1, Eventos("02.07.01.01", 3)},
    {89, 4, 1, Eventos("02.07.02.01", 3)},
    {90, 4, 1, Eventos("97.08.01", 3)},
    {91, 4, 1, Eventos("03.01.01.01", 1)},
    {91, 4, 1, Eventos("03.01.02.01", 1)},
    {91, 4, 1, Eventos("03.01.07.01", 1)},
    {92, 4, 1, Eventos("02.01.01.01", 5)},
    {92, 4, 1, Eventos("02.01.02.01", 5)},
    {93, 4, 1, Eventos("02.05.01.01", 1)},
    {93, 4, 1, Eventos("02.05.02.01", 1)},
    {94, 4, 1, Eventos("02.02.01.01", 5)},
    {94, 4, 1, Eventos("02.02.02.01", 5)},
};

// Relies on tiposContrato being indexed by CATEGORIA, which the caller sets up. A category that
// the customer does not use finds nothing, and the group simply gets no row for it.
void InserirTiposContrato(TnDMConvBase& dm, const TnClientDataSet& tiposContrato, const CategoriaDoGrupo& categoria) {
  for (const Registro& tipo : tiposContrato.FindKey({categoria.categoria})) {
    // A pair of group and contract type that is already stored raises a key violation, which is
    // tolerated so that the remaining types still go in.
    dm.ExecutarSQL(MontarInsert("GRUPOTIPOCONTRATODET", "CODIGOGRUPOTIPOCONTR, CODIGOTIPOCONTR",
                                {categoria.grupo, tipo["CODIGOTIPOCONTR"]}),
                   {neKeyViolation});
  }
}

// Needs the line's layout and group to be stored already, because the row carries the codes of
// both.
void InserirLinha(TnDMConvBase& dm, const Linha& linha) {
  dm.IncProgresso(Format("Populando Tabela CFGLAYOUTCUSTOIND.... Registro (%d)", linha.codigo));
  // The ten columns and the ten values are matched by position only, so both lists have to be
  // changed together and in the same order.
  dm.ExecutarSQL(MontarInsert("CFGLAYOUTCUSTOIND",
                              "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA, DESCRICAOLAYOUT, CLASSIFNIVEL, "
                              "TIPOIMPRESSAO, NATUREZA, TIPORETORNO, IMPRIMIR, IMPRIMIRDETALHE, CODIGOGRUPOTIPOCONTR",
                              {linha.codigo, linha.layout, linha.descricao, linha.classificacao, linha.tipoImpressao,
                               linha.natureza, linha.tipoRetorno, linha.imprimir, linha.imprimirDetalhe, linha.grupo}),
                 {neKeyViolation});
}

// Writes the rows of one detail entry. The kind of the source decides between a single row without
// a pay item and one row for each of the customer's matching pay items. Both ways go through the
// same local function, which also keeps the running SEQ.
void InserirDetalhes(TnDMConvBase& dm, const TnClientDataSet& eventos, const Detalhe& detalhe) {
  // These two constants complete the search key: only pay items with GRAVAREVENTO 1 and
  // EVENTOFORMARBASES 0 are taken, whatever their structure.
  constexpr int gravarEvento = 1;
  constexpr int formarBases = 0;
  const Fonte& fonte = detalhe.fonte;
  // Limits SEQ to one line of one layout, so each line counts its details on its own. The same
  // condition serves the first number and the check after each insert; if the two differed,
  // numbers would be compared across lines.
  const std::string daLinha =
      FormatSQL("CODIGOCFGLAYOUTCUSTOIND = %s AND CODIGOLAYOUTCUSTOINDFOLHA = %s", detalhe.linha, detalhe.layout);
  // The line's greatest SEQ is read once: asking for it before every pay item read the line over and over, and a line
  // takes every pay item of its structure. A row that a tolerated duplicate refused leaves its number to the next.
  auto seq = nDMSQLDataSet.PegarProximoCodigoSomente("CFGLAYOUTCUSTOINDDET", "SEQ", daLinha);
  // Takes a Variant so that the same insert serves a pay item's code and Null. It captures seq by
  // reference, which is how the number moves on from one call to the next.
  const auto inserir = [&](const Variant& evento) {
    dm.ExecutarSQL(MontarInsert("CFGLAYOUTCUSTOINDDET",
                                "CODIGOCFGLAYOUTCUSTOIND, CODIGOLAYOUTCUSTOINDFOLHA, SEQ, TIPO, CODIGOEVENTO, "
                                "TIPOPREVIDSOCIAL, DESCRICAOCOMPL, TIPOACAO",
                                {detalhe.linha, detalhe.layout, seq, fonte.tipo, evento, fonte.tipoPrevidSocial,
                                 detalhe.complemento, detalhe.tipoAcao}),
                   {neKeyViolation});
    // The insert does not tell whether the row was stored or refused, so the table is asked. With
    // seq at 5, a stored row is found and the next one gets 6; after a refusal that left no row 5,
    // the next item tries 5 again. The query has to see rows written in the transaction that is
    // still open, otherwise seq would stand still and later rows would collide.
    if (nDMSQLDataSet.PegarTemRegistro("CFGLAYOUTCUSTOINDDET", "SEQ", daLinha + FormatSQL(" AND SEQ = %s", seq))) ++seq;
  };

  dm.IncProgresso(Format("Populando Tabela CFGLAYOUTCUSTOINDDET.... Registro (%d)", detalhe.linha));
  // Amounts that the report works out have no pay item behind them, so they take one row with Null
  // as CODIGOEVENTO and skip the search.
  if (fonte.tipo != tipoEventos) {
    inserir(Null);
    return;
  }
  for (const Registro& evento : eventos.FindKey({fonte.estrutura, fonte.tipoEvento, gravarEvento, formarBases})) {
    inserir(evento["CODIGOEVENTO"]);
  }
}

}  // namespace

// Fills the report's configuration from the constant tables above, in order of dependence:
// layouts, groups, the groups' contract types, lines and finally details. Two sets of customer
// data, pay items and contract types, are loaded first and searched for the entries that depend on
// them.
void PopularIndicadoresGerenciais(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Populando Tabelas da Consulta de Indicadores Gerenciais");
  // A single layout of any kind is enough to leave everything as it is, so a configuration already
  // in use is neither mixed with this one nor overwritten. It also makes a second run do nothing.
  if (nDMSQLDataSet.PegarTemRegistro("LAYOUTCUSTOINDFOLHA", "CODIGOLAYOUTCUSTOINDFOLHA")) return;
  // Everything goes into one transaction because the test above looks only at the layouts, which
  // are written first. If they were committed on their own, a failure among the lines would leave
  // layouts without content, and the next run would skip them.
  EmTransacao(dm, [&] {
    // Read once and then searched through the index, so that the many detail entries do not each
    // send a query. The sort numbers are column positions: the four key columns first, then
    // CODIGOEVENTO.
    TnClientDataSet eventos = ExecutarSQL(
        "select E.CODIGOEVENTO, E.CODIGOESTRUT, E.TIPOEVENTO, E.GRAVAREVENTO, E.EVENTOFORMARBASES "
        "from EVENTO E order by 2, 3, 4, 5, 1");
    // The order of these fields is the order in which InserirDetalhes passes its key values.
    eventos.SetIndexFieldNames("CODIGOESTRUT;TIPOEVENTO;GRAVAREVENTO;EVENTOFORMARBASES");
    TnClientDataSet tiposContrato = ExecutarSQL("select CODIGOTIPOCONTR, CATEGORIA from TIPOCONTRATO order by 2");
    // InserirTiposContrato searches by this field.
    tiposContrato.SetIndexFieldNames("CATEGORIA");

    dm.IncProgresso("Populando Tabela LAYOUTCUSTOINDFOLHA....");
    for (const auto& [codigo, descricao] : layouts) {
      // Each layout gets the same mask. It has room for four levels, while the deepest line in the
      // table, such as 01.005.001, uses three.
      dm.ExecutarSQL(MontarInsert("LAYOUTCUSTOINDFOLHA", "CODIGOLAYOUTCUSTOINDFOLHA, DESCRICAO, MASCARACLASSIFNIVEL",
                                  {codigo, descricao, "99.999.999.999"}),
                     {neKeyViolation});
    }
    dm.IncProgresso("Populando Tabela GRUPOTIPOCONTRATO....");
    // Groups come before their contract types and before the lines, since both carry a group code.
    for (const auto& [codigo, descricao] : grupos) {
      dm.ExecutarSQL(MontarInsert("GRUPOTIPOCONTRATO", "CODIGOGRUPOTIPOCONTR, DESCRICAO", {codigo, descricao}),
                     {neKeyViolation});
    }
    dm.IncProgresso("Populando Tabela GRUPOTIPOCONTRATODET....");
    for (const CategoriaDoGrupo& categoria : categorias) InserirTiposContrato(dm, tiposContrato, categoria);
    dm.IncProgresso("Populando Tabela CFGLAYOUTCUSTOIND....");
    // Lines have to be in place before the details, which name them by code and layout.
    for (const Linha& linha : linhas) InserirLinha(dm, linha);
    dm.IncProgresso("Populando Tabela CFGLAYOUTCUSTOINDDET....");
    // Each call reads the line's next free SEQ anew, so several entries for one line continue each
    // other's numbering instead of starting over.
    for (const Detalhe& detalhe : detalhes) InserirDetalhes(dm, eventos, detalhe);
  });
}
