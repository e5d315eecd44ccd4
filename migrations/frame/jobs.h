#pragma once

// Registering the scheduler's jobs, and moving their objects to other classes.

#include "frame/frame.h"
#include "host/code_lists.h"
#include "host/jobs.h"

/// A whole step: registers an object together with its job. It is announced by the job's name, or by `anunciado`.
void RegistrarJob(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view anunciado = {});

// The pieces of that step, for one that differs. Each shows its message; a row that is there stays as it is.

void AnunciarRegistroJob(TnDMConvBase& dm, std::string_view nome);
void InserirJobCadastro(TnDMConvBase& dm, TnTipoExecucaoJobs job);
void InserirJobObjeto(TnDMConvBase& dm, const TnObjetoJobs& objeto);

/// A whole step: gives a registered object the class that the host has for it now, also in the parameter values that
/// name `classeAntiga`.
void RenomearClasseJob(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view classeAntiga);

/// An object of the import job, by its ordinal, and the class of its own that it had.
struct ImportacaoAntiga {
  int ordinal;
  std::string_view classe;
};

/// A whole step: moves objects of the import job to the one class that serves them all.
void UnificarClasseImportacao(TnDMConvBase& dm, std::initializer_list<ImportacaoAntiga> importacoes);

/// A whole step: says whether the active schedulers read their jobs from the old XML.
void DefinirModoXMLDosJobsAtivos(TnDMConvBase& dm, TnNaoSim xmlAntigo);
