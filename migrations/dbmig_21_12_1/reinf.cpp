#include "frame/eventos_reinf.h"
#include "passos.h"

void ConverterR2020(TnDMConvBase& dm) {
  const EventoReinf evento{TneReinfEvento::R2020,
                           "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, CODIGOOUTEMP, COMPETENCIA",
                           {
                               {{"CODIGOESTAB", Smallint, NotNull}},
                               {{"CODIGOOUTEMP", Smallint, NotNull}},
                               {{"COMPETENCIA", Date, NotNull}},
                           }};

  ConverterEventoReinf(dm, evento);
}

void ConverterR2055(TnDMConvBase& dm) {
  const EventoReinf evento{TneReinfEvento::R2055,
                           "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
                           {
                               {{"CODIGOESTAB", Smallint, NotNull}},
                               {{"COMPETENCIA", Date, NotNull}},
                               {{"CODIGOPESSOA", Integer}},
                               {{"INSCRFEDERAL", Varchar(18)}},
                           }};

  ConverterEventoReinf(dm, evento);
}
