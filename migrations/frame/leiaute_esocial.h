#pragma once

#include "frame/frame.h"

/// Whether the system sends the simplified eSocial layout, version 7, as it does unless the options name another.
inline bool UsaLeiauteSimplificado() {
  return VarToIntDef(nDMSQLDataSet.PegarValorCampo("OPCAOSISTEMA", "VERSAOLEIAUTEESOCIAL"), 7) == 7;
}
