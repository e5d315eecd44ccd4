#pragma once

#include "frame/frame.h"
#include "host/routines.h"

/// The whole step that registers routines with the scheduler, all or none, with its message.
///
///     InserirRotinasDAVOMAESTRO(dm, TnSQLDavoMaestro::AdicionarRotina({TnTipoRotinaMaestro{6}}));
void InserirRotinasDAVOMAESTRO(TnDMConvBase& dm, const std::vector<TnQueryMaestro>& rotinas);
