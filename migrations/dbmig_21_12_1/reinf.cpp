#include "frame/eventos_reinf.h"
#include "passos.h"

namespace {

EventoReinf EventoR2020() {
  return {TneReinfEvento::R2020,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOOUTEMP, COMPETENCIA",
          {
              {{"CODIGOESTAB", Smallint, NotNull}},
              {{"CODIGOOUTEMP", Smallint, NotNull}},
              {{"COMPETENCIA", Date, NotNull}},
          }};
}

EventoReinf EventoR2055() {
  return {TneReinfEvento::R2055,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
          {
              {{"CODIGOESTAB", Smallint, NotNull}},
              {{"COMPETENCIA", Date, NotNull}},
              {{"CODIGOPESSOA", Integer}},
              {{"INSCRFEDERAL", Varchar(18)}},
          }};
}

}  // namespace

void ConferirEventosReinf(TnDMConvBase& dm) {
  for (const EventoReinf& evento : {EventoR2020(), EventoR2055()}) ConferirEventoReinf(dm, evento);
}

void ConverterR2020(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2020()); }

void ConverterR2055(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR2055()); }
