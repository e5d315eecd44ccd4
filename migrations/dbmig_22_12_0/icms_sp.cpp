#include <set>

#include "frame/operacoes_fiscais.h"
#include "passos.h"

void CriarAjustesC857C897SP(TnDMConvBase& dm) {
  struct Ajuste {
    int operacao;
    std::string_view codigo;
    int seq = 3;
  };
  // Of two pairs for one operation, the first stays.
  constexpr Ajuste ajustes[]{
      {11705, "41090203"}, {11706, "11090704"},    {11715, "11090708"}, {11720, "41090204"},    {11730, "11090707"},
      {11705, "41090203"}, {17130, "40090207", 5}, {17226, "40090228"}, {17227, "40090229"},    {17228, "40090230"},
      {17229, "40090227"}, {17238, "10090751"},    {17243, "10090752"}, {17248, "10090753"},    {17253, "10090754"},
      {17258, "10090755"}, {17263, "10090756"},    {17268, "10090757"}, {17273, "10090758"},    {17278, "10090759"},
      {17283, "10090760"}, {17288, "10090761"},    {17293, "10090762"}, {17298, "10090763"},    {17303, "10090764"},
      {17308, "10090765"}, {17313, "10090766"},    {17318, "10090718"}, {17470, "50090301", 5}, {17510, "50090309", 5},
      {17625, "90090102"}, {17626, "90090103"},    {17695, "90090104"}, {17710, "90090278"},    {17723, "10090722"},
      {17725, "10090723"}, {17730, "10090725"},    {17735, "10090726"}, {17740, "10090748"},    {17745, "10090767"},
      {17750, "20090805"}, {17755, "20090808"},    {17760, "40090226"}, {17765, "50090305"},    {17770, "50090306"},
      {17775, "90090101"}, {17315, "10090718", 5}, {17780, "50090301"}, {17780, "90090106"},    {17785, "90090105"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo novos códigos de ajuste para registros C857/C897...");
  EmTransacao(dm, [&] {
    std::set<int> feitas;
    for (const auto& [operacao, codigo, seq] : ajustes) {
      if (!feitas.insert(operacao).second) continue;
      // The C857 line and its C897 go together, or not at all.
      CriarAjustesJuntosNaOperacao(
          dm, operacao,
          {{.seq = seq, .kind = 8, .start = 2023y / 1 / 1, .adjustmentCode = codigo, .state = "SP"},
           {.seq = seq + 1, .kind = 9, .start = 2023y / 1 / 1, .adjustmentCode = codigo, .state = "SP"}});
    }
  });
}

namespace {

// Only a line of code SP10090718, as the release put there, goes; a line of the customer's under the number stays,
// and is told.
void ExcluirLinhaDe17318(TnDMConvBase& dm, int seq, int tipo) {
  ExcluirAjusteDaSerie(dm, 17318, seq, tipo, "SP", "10090718", 2023y / 1 / 1, "que passa à operação 17315");
}

}  // namespace

// Its code belongs to operation 17315.
void ExcluirAjustesOperacao17318(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo ajuste 17318 para operação C857/C897...");
  EmTransacao(dm, [&] {
    ExcluirLinhaDe17318(dm, 3, 8);
    ExcluirLinhaDe17318(dm, 4, 9);
  });
}
