/*
 * Gives every row of OPCAOSISTEMA the same start date and tells the user which rows had a
 * different one.
 */
#include "frame/leiaute_esocial.h"

#include "host/notices.h"

void DatarInicioLeiauteSimplificado(TnDMConvBase& dm, TDate inicio, ErrosTolerados tolerados) {
  // Collected before the update, which overwrites the old dates. Rows without a date receive
  // `inicio` too but are not listed: of three rows holding none, `inicio` and another day, the
  // notice counts one.
  std::vector<std::string> outras;
  for (const Registro& opcao :
       ExecutarSQL(FormatSQL("select CODIGOOPCAOSISTEMA, ESOCIALDATAPRODSIMPLIFICADO from OPCAOSISTEMA "
                             "where ESOCIALDATAPRODSIMPLIFICADO is not null and ESOCIALDATAPRODSIMPLIFICADO <> %s "
                             "order by CODIGOOPCAOSISTEMA",
                             inicio))) {
    outras.push_back(Format("%s (CODIGOOPCAOSISTEMA: %s)", DataEscrita(opcao["ESOCIALDATAPRODSIMPLIFICADO"]),
                            opcao["CODIGOOPCAOSISTEMA"]));
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Data do Início do Leiaute Simplificado...");
  EmTransacao(dm, [&] {
    dm.ExecutarSQL(FormatSQL("UPDATE OPCAOSISTEMA SET ESOCIALDATAPRODSIMPLIFICADO = %s", inicio), tolerados);
    // Given before the commit, since a rerun after it would find no differing date left to report.
    if (!outras.empty()) {
      Avisar(Format(
          "OPCAOSISTEMA: a data de início do leiaute simplificado do eSocial (ESOCIALDATAPRODSIMPLIFICADO) passou a "
          "ser %s em %d registro(s) que tinham outra: %s.",
          DateToStr(inicio), outras.size(), Join(outras, "; ")));
    }
  });
}
