/*
 * Creates the tables that tie work environments to organisational units, to other companies and to
 * employees, each link dated by its start, and then adjusts existing tables: the last day worked,
 * the end dates and the eSocial calendar. Order matters in one place: FUNCAMBTRAB is created with
 * DATAFINAL, and RemoverCamposDataFinal drops that column later in the same run. Notices about
 * dates that go are prepared before the change, while the old values can still be read.
 */
#include "host/notices.h"
#include "passos.h"

// The start date and the environment are both in the key: a unit can have environments 3 and 4
// from the same day, or 3 again from a later day, but not 3 twice on one day.
void CriarTabelaAmbientesOrganograma(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela AMBTRABORGANOGRAMA...");
  CriarTabela(dm, "AMBTRABORGANOGRAMA", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN, DATAINICIAL, CODIGOAMBIENTETRAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CLASSIFORGAN", Varchar(20), NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKAMBTRABORGANAMBTRAB na Tabela AMBTRABORGANOGRAMA...");
  // Restrict on both actions keeps an environment from being deleted or renumbered while a unit
  // still uses it.
  CriarChaveEstrangeira(dm, "AMBTRABORGANOGRAMA", "FKAMBTRABORGANAMBTRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB",
                        "AMBIENTETRAB", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKAMBTRABORGANORGAN na Tabela AMBTRABORGANOGRAMA...");
  CriarChaveEstrangeira(dm, "AMBTRABORGANOGRAMA", "FKAMBTRABORGANORGAN", "CODIGOEMPRESA, CODIGOESTAB, CLASSIFORGAN",
                        "ORGANOGRAMA", {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarTabelaAmbientesOutraEmpresa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela AMBTRABOUTRAEMPRESA...");
  CriarTabela(dm, "AMBTRABOUTRAEMPRESA", "CODIGOEMPRESA, CODIGOESTAB, CODIGOOUTEMP, DATAINICIAL, CODIGOAMBIENTETRAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOOUTEMP", Smallint, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKAMBTRABOUTRAEMPRESAAMBTRAB na Tabela AMBTRABOUTRAEMPRESA...");
  CriarChaveEstrangeira(dm, "AMBTRABOUTRAEMPRESA", "FKAMBTRABOUTRAEMPRESAAMBTRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB",
                        "AMBIENTETRAB", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKAMBTRABOUTRAEMPRESAEMP na Tabela AMBTRABOUTRAEMPRESA...");
  // Checks the other company within CODIGOEMPRESA only; the establishment is checked by a separate
  // key below, so these keys don't require the two to belong together.
  CriarChaveEstrangeira(dm, "AMBTRABOUTRAEMPRESA", "FKAMBTRABOUTRAEMPRESAEMP", "CODIGOEMPRESA, CODIGOOUTEMP",
                        "OUTRAEMPEMP", {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKAMBTRABOUTRAEMPRESAESTAB na Tabela AMBTRABOUTRAEMPRESA...");
  CriarChaveEstrangeira(dm, "AMBTRABOUTRAEMPRESA", "FKAMBTRABOUTRAEMPRESAESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarTabelaAmbientesFuncionario(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela FUNCAMBTRAB...");
  // DATAFINAL is the one nullable column and stays out of the key, so RemoverCamposDataFinal can
  // drop it without rebuilding the key.
  CriarTabela(dm, "FUNCAMBTRAB", "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOAMBIENTETRAB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"DATAFINAL", Date},
                  {"CODIGOAMBIENTETRAB", Integer, NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKFUNCAMBTRABFUNCCONTR na Tabela FUNCAMBTRAB...");
  CriarChaveEstrangeira(dm, "FUNCAMBTRAB", "FKFUNCAMBTRABFUNCCONTR", "CODIGOEMPRESA, CODIGOFUNCCONTR", "FUNCCONTRATO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
  dm.IncProgresso("Criando chave estrangeira FKFUNCAMBTRABAMBTRAB na Tabela FUNCAMBTRAB...");
  CriarChaveEstrangeira(dm, "FUNCAMBTRAB", "FKFUNCAMBTRABAMBTRAB", "CODIGOEMPRESA, CODIGOAMBIENTETRAB", "AMBIENTETRAB",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarCampoUltimoDiaTrabalhado(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo ULTIMODIATRAB na Tabela FUNCCATSST...");
  // The column is mandatory, so existing rows take the date of DATAAFAST; that date has to be
  // present in each row filled.
  dm.CriarCampo("FUNCCATSST", "ULTIMODIATRAB", Date,
                {.position = 10,
                 .notNull = true,
                 .fill = "update FUNCCATSST set ULTIMODIATRAB = DATAAFAST where ULTIMODIATRAB is null"});
}

void RemoverCamposDataFinal(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo Campo DATAFINAL na Tabela SSTRESPONSAVEL...");
  // Has to come before the drop, while the column and its dates still exist.
  AvisarExclusaoCampo(dm, "SSTRESPONSAVEL", "DATAFINAL");
  dm.DeletarCampo("SSTRESPONSAVEL", "DATAFINAL");
  dm.IncProgresso("Removendo Campo DATAFINAL na Tabela FUNCAMBTRAB...");
  AvisarExclusaoCampo(dm, "FUNCAMBTRAB", "DATAFINAL");
  dm.DeletarCampo("FUNCAMBTRAB", "DATAFINAL");
}

void AlterarDatasFaseamento(TnDMConvBase& dm) {
  struct Fase {
    int ambiente;
    int faseamento;
    int tipoEvento;
    TDate dataEnvio;
    // Takes dataEnvio when a line gives one date, which works because dataEnvio is declared first.
    // The line {1, 1, 4} has 13 October 2021 in both; {1, 4, 3} has 22 April 2022 for sending and
    // 1 April 2022 here.
    TDate data = dataEnvio;
  };
  // Each line is found by its first three values, and no combination is repeated. Combinations not
  // listed keep the dates they have.
  constexpr Fase fases[]{
      {1, 1, 4, 2021y / 10 / 13},
      {1, 2, 4, 2022y / 1 / 10},
      {1, 3, 4, 2022y / 1 / 10},
      {1, 4, 1, 2021y / 7 / 21},
      {1, 4, 2, 2021y / 11 / 22},
      {1, 4, 3, 2022y / 4 / 22, 2022y / 4 / 1},
      {1, 4, 4, 2022y / 7 / 11},
      {1, 5, 4, 2022y / 1 / 10},
      {1, 6, 1, 2021y / 7 / 21},
      {1, 6, 2, 2021y / 11 / 22},
      {1, 6, 3, 2022y / 4 / 22, 2022y / 4 / 1},
      {1, 6, 4, 2022y / 7 / 11},
      {1, 7, 1, 2021y / 7 / 21},
      {1, 7, 2, 2021y / 11 / 22},
      {1, 7, 3, 2022y / 4 / 22, 2022y / 4 / 1},
      {1, 7, 4, 2022y / 7 / 11},
      {2, 1, 4, 2020y / 10 / 13},
      {2, 2, 4, 2021y / 1 / 10},
      {2, 3, 4, 2021y / 1 / 10},
      {2, 4, 4, 2021y / 7 / 11},
      {2, 5, 4, 2021y / 1 / 10},
      {2, 6, 4, 2021y / 7 / 11},
      {2, 7, 4, 2021y / 7 / 11},
      {2, 8, 4, 2021y / 1 / 10},
      {2, 9, 4, 2021y / 1 / 10},
  };

  // DataEscrita is called only for a date that is present; a null is written as a word.
  const auto dia = [](const Variant& valor) { return valor.IsNull() ? std::string("nenhuma") : DataEscrita(valor); };

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Datas de Faseamento...");
  EmTransacao(dm, [&] {
    // The dates are the calendar's, but a customer may have set others: those that move are told with what they held.
    Nomeados movidas;
    for (const auto& [ambiente, faseamento, tipoEvento, dataEnvio, data] : fases) {
      // Read before the update, which overwrites the old values. The null tests are needed because
      // a comparison with null is never true: a row with a null DATAENVIO and the right DATA would
      // otherwise change without notice. For {1, 4, 3}, a row with 22 April 2022 in both columns
      // is listed, since its DATA differs from 1 April.
      for (const Registro& fase : ExecutarSQL(FormatSQL(
               "SELECT DATAENVIO, DATA FROM ESOCIALFASEAMENTO WHERE TIPOAMBIENTE = %s AND CODIGOFASEAMENTO = %s "
               "AND TIPOEVENTO = %s AND (DATAENVIO IS NULL OR DATA IS NULL OR DATAENVIO <> %s OR DATA <> %s)",
               ambiente, faseamento, tipoEvento, dataEnvio, data))) {
        movidas.Incluir(Format("ambiente %d, faseamento %d, evento %d: envio %s e data %s", ambiente, faseamento,
                               tipoEvento, dia(fase["DATAENVIO"]), dia(fase["DATA"])));
      }
      // Also writes rows that are already right, with the same values. A combination that has no
      // row is not inserted, and a repeated run finds nothing to report.
      dm.ExecutarSQL(FormatSQL("UPDATE ESOCIALFASEAMENTO SET DATAENVIO = %s, DATA = %s "
                               "WHERE TIPOAMBIENTE = %s AND CODIGOFASEAMENTO = %s AND TIPOEVENTO = %s",
                               dataEnvio, data, ambiente, faseamento, tipoEvento),
                     {neKeyViolation, neForeignKey});
    }
    if (!movidas.Vazio()) {
      Avisar(
          Format("ESOCIALFASEAMENTO: %d data(s) de faseamento do eSocial passaram às do calendário atual; tinham: "
                 "%s.",
                 movidas.Quantidade(), movidas.Texto("; ")));
    }
  });
}
