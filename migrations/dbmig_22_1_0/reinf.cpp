// These events belong to the company as a whole, so their tables have no establishment to index.

#include "frame/eventos_reinf.h"
#include "passos.h"

namespace {

// The definition is built in one place and used by both ConferirEventosReinf and ConverterR2098,
// so a change to a column or to the key reaches the check and the conversion together.
EventoReinf EventoR2098() {
  return {TneReinfEvento::R2098,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, COMPETENCIA",
          {
              {{"COMPETENCIA", Date, NotNull}},
          }};
}

// ENVIADOSOUTRAAPLICACAO starts as a required part of the key. ConverterR2099 afterwards takes it
// out of the key and lets it be null, so this is not the table's final shape.
EventoReinf EventoR2099() {
  return {TneReinfEvento::R2099,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, COMPETENCIA, ENVIADOSOUTRAAPLICACAO",
          {
              {{"COMPETENCIA", Date, NotNull}},
              {.coluna = {"ENVIADOSOUTRAAPLICACAO", Varchar(250), NotNull}, .liberado = true},
          }};
}

// The period column is COMPET here, not COMPETENCIA as in the other two events. The second
// transaction column sets .chave because its own name differs from CODIGOESOCIALTRANSACAO.
EventoReinf EventoR9000() {
  return {TneReinfEvento::R9000,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, COMPET, CODIGOESOCIALTRANSACAOEVENTO",
          {
              {{"COMPET", Date, NotNull}},
              {.coluna = {"CODIGOESOCIALTRANSACAOEVENTO", Numeric(18), NotNull}, .chave = "CODIGOESOCIALTRANSACAO"},
              {{"EVENTO", Varchar(250)}},
          }};
}

}  // namespace

void ConferirEventosReinf(TnDMConvBase& dm) {
  for (const EventoReinf& evento : {EventoR2098(), EventoR2099(), EventoR9000()}) ConferirEventoReinf(dm, evento);
}

void ConverterR2098(TnDMConvBase& dm) {
  const EventoReinf evento = EventoR2098();

  CriarTabelaReinf(dm, evento);
  CriarChaveTransacaoReinf(dm, evento);
  MoverEventoReinf(dm, evento);
  MarcarEventoReinf(dm, evento);
}

void ConverterR2099(TnDMConvBase& dm) {
  const EventoReinf evento = EventoR2099();

  CriarTabelaReinf(dm, evento);
  CriarChaveTransacaoReinf(dm, evento);

  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando PK ESOCIALDADOSR2099...");
  // A primary key column cannot be null, so the key has to go before the column is relaxed, and it
  // comes back without that column.
  dm.DeletarPRIMARYKEY("ESOCIALDADOSR2099");
  dm.IncProgresso("Alterando campo ENVIADOSOUTRAAPLICACAO na tabela ESOCIALDADOSR2099...");
  dm.MudarNotNullCampo("ESOCIALDADOSR2099", "ENVIADOSOUTRAAPLICACAO", {.allowNull = true});
  dm.IncProgresso("Criando PK ESOCIALDADOSR2099...");
  dm.CriarPRIMARYKEY("ESOCIALDADOSR2099", "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, COMPETENCIA");

  // Rows are moved only after the column accepts null, so a row without a value for it can be
  // taken over too.
  MoverEventoReinf(dm, evento);
  MarcarEventoReinf(dm, evento);
}

void ConverterR9000(TnDMConvBase& dm) {
  const EventoReinf evento = EventoR9000();

  CriarTabelaReinf(dm, evento);
  CriarChaveTransacaoReinf(dm, evento);
  MoverEventoReinf(dm, evento);
  MarcarEventoReinf(dm, evento);
}
