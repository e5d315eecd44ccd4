#include "frame/eventos_reinf.h"
#include "passos.h"

namespace {

constexpr CampoReinf estab{{"CODIGOESTAB", Smallint, NotNull}};
constexpr CampoReinf competencia{{"COMPETENCIA", Date, NotNull}};
constexpr CampoReinf outraEmpresa{{"CODIGOOUTEMP", Smallint, NotNull}};

}  // namespace

void ConverterR2050(TnDMConvBase& dm) {
  ConverterEventoReinf(
      dm,
      {TneReinfEvento::R2050, "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, CODIGOESOCIALTRANSACAO", {estab, competencia}});
}

void ConverterR2030(TnDMConvBase& dm) {
  ConverterEventoReinf(dm, {TneReinfEvento::R2030,
                            "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA, CODIGOOUTEMP",
                            {estab, competencia, outraEmpresa}});
}

void ConverterR2040(TnDMConvBase& dm) {
  ConverterEventoReinf(
      dm,
      {TneReinfEvento::R2040, "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA", {estab, competencia}});
}
