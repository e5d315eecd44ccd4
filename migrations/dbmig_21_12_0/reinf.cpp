/*
 * Describes the EFD-Reinf events R-2050, R-2030 and R-2040, each by an ordered column list and a
 * set of not-null columns, and passes the descriptions to the shared check and conversion. Both
 * take them from the same functions, so a change to an event reaches the two together.
 */
#include "frame/eventos_reinf.h"
#include "passos.h"

namespace {

constexpr CampoReinf estab{{"CODIGOESTAB", Smallint, NotNull}};
constexpr CampoReinf competencia{{"COMPETENCIA", Date, NotNull}};
constexpr CampoReinf outraEmpresa{{"CODIGOOUTEMP", Smallint, NotNull}};

EventoReinf EventoR2050() {
  return {
      TneReinfEvento::R2050, "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, CODIGOESOCIALTRANSACAO", {estab, competencia}};
}

EventoReinf EventoR2030() {
  // Alone among the three, this event also has CODIGOOUTEMP, in the list and among the columns
  // alike.
  return {TneReinfEvento::R2030,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA, CODIGOOUTEMP",
          {estab, competencia, outraEmpresa}};
}

EventoReinf EventoR2040() {
  return {
      TneReinfEvento::R2040, "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA", {estab, competencia}};
}

}  // namespace

void ConferirEventosReinf(TnDMConvBase& dm) {
  for (const EventoReinf& evento : {EventoR2050(), EventoR2030(), EventoR2040()}) ConferirEventoReinf(dm, evento);
}

void ConverterR2050(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2050()); }

void ConverterR2030(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2030()); }

void ConverterR2040(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2040()); }
