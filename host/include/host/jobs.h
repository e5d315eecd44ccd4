#pragma once

// The jobs that the host's scheduler knows, and the objects that they run.

#include <string_view>

/// The value is the stored code.
enum class TnTipoExecucaoJobs {
  Contabilizacao = 6,
  ImpExpDiversoLayout = 9,
  ApuracaoImpostosFederais = 10,
  ApuracaoImpostosEstaduais = 11,
  ApuracaoImpostosMunicipais = 12,
  CreditosFederaisPgtoDARF = 13,
  ImportacaoDocumentosFiscaisNFe = 14,
  AutoSNacional = 15,
  /// Lasted for one release, and so has a code that no other job will ever take.
  EmHomologacao = 999,
};

class TnTipoExecucaoJobsHelperObjeto {
 public:
  constexpr explicit TnTipoExecucaoJobsHelperObjeto(TnTipoExecucaoJobs job) : job_(job) {}

  constexpr int AsInteger() const { return static_cast<int>(job_); }
  std::string_view Descricao() const;

 private:
  TnTipoExecucaoJobs job_;
};

/// One procedure that a job runs.
struct TnObjetoJobs {
  TnTipoExecucaoJobs job;
  int codigo;  ///< Within the job.
  std::string_view nomeClasse;
  std::string_view descricao;
};

// A job's objects by their ordinal, which is also their code. One that the job does not have raises.

TnObjetoJobs TnTipoExecucaoContabilizacaoHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsImpExpDiversoLayoutHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsApuracaoImpostosFederaisHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsApuracaoImpostosEstaduaisHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsApuracaoImpostosMunicipaisHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsCreditosFederaisPgtoDARFHelperObjeto(int ordinal);
TnObjetoJobs TnTipoJobsEmHomologacaoHelperObjeto(int ordinal);

// Objects known by their class.

TnObjetoJobs TnDavoProcedimentoArqDPImportacaoDocumentosFiscaisNFe();
TnObjetoJobs TnDavoProcedimentoFisDPAutoSNacionalPrepararDadosExecucao();
