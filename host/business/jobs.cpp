/*
 * Looks up the objects that jobs run in a constant table, and gives each job its display text. The
 * functions that return an object all go through one search by job and code, and differ only in
 * the job, or the job and code, that they fix. A pair that the table lacks, or a job without a
 * text, ends in an exception rather than an empty result.
 */
#include "host/jobs.h"

#include "host/error.h"
#include "host/text.h"

namespace {

using enum TnTipoExecucaoJobs;

// Only the objects that a release names.
constexpr TnObjetoJobs objects[]{
    {Contabilizacao, 3, "TnContabilizacao3", "Contabilização - etapa 3"},
    {Contabilizacao, 4, "TnContabilizacao4", "Contabilização - etapa 4"},
    {Contabilizacao, 5, "TnContabilizacao5", "Contabilização - etapa 5"},
    {ImpExpDiversoLayout, 1, "TnImpExpDiversoLayout", "Importação e exportação por layout"},
    {ImpExpDiversoLayout, 2, "TnDPImportacaoJyx", "Importação Jyx"},
    {ImpExpDiversoLayout, 3, "TnCtbDPImportacaoJyx", "Importação Jyx - Contabilidade"},
    {ImpExpDiversoLayout, 4, "TnInvDPImportacaoJyx", "Importação Jyx - Inventário"},
    {ApuracaoImpostosFederais, 1, "TnApuracaoImpostosFederais", "Apurar impostos federais"},
    {ApuracaoImpostosEstaduais, 1, "TnApuracaoImpostosEstaduais", "Apurar impostos estaduais"},
    {ApuracaoImpostosMunicipais, 1, "TnApuracaoImpostosMunicipais", "Apurar impostos municipais"},
    {CreditosFederaisPgtoDARF, 1, "TnCreditosFederaisPgtoDARF", "Apurar créditos de pagamentos de DARF"},
    {ImportacaoDocumentosFiscaisNFe, 1, "TnDavoProcedimentoArqDPImportacaoDocumentosFiscaisNFe", "Importar NF-e"},
    {AutoSNacional, 1, "TnDavoProcedimentoFisDPAutoSNacionalPrepararDadosExecucao", "Preparar dados da execução"},
    {EmHomologacao, 1, "TnEmHomologacao", "Procedimento em homologação"},
};

// The code alone does not identify an object, as 1 occurs under several jobs, so both must match.
// The first match is returned as a copy; a second row with the same pair would never be reached.
TnObjetoJobs find(TnTipoExecucaoJobs job, int code) {
  for (const TnObjetoJobs& object : objects) {
    if (object.job == job && object.codigo == code) return object;
  }
  throw Exception(Format("job %d has no object %d", static_cast<int>(job), code));
}

}  // namespace

std::string_view TnTipoExecucaoJobsHelperObjeto::Descricao() const {
  // Without a default, a compiler that warns of unhandled enumerators can point out a job added
  // without a text.
  switch (job_) {
    case Contabilizacao: return "Contabilização";
    case ImpExpDiversoLayout: return "Importação/Exportação de Layouts Diversos";
    case ApuracaoImpostosFederais: return "Apuração de Impostos Federais";
    case ApuracaoImpostosEstaduais: return "Apuração de Impostos Estaduais";
    case ApuracaoImpostosMunicipais: return "Apuração de Impostos Municipais";
    case CreditosFederaisPgtoDARF: return "Créditos Federais - Pagamento de DARF";
    case ImportacaoDocumentosFiscaisNFe: return "Importação de Documentos Fiscais NF-e";
    case AutoSNacional: return "Automação do Simples Nacional";
    case EmHomologacao: return "Em Homologação";
  }
  // Reached when the value equals none of the cases, as a number cast to the enumeration may.
  throw Exception(Format("there is no job %d", AsInteger()));
}

// The ordinal is compared with the row's code, not its position: 3 gives "TnContabilizacao3", the
// first row, while 1 throws.
TnObjetoJobs TnTipoExecucaoContabilizacaoHelperObjeto(int ordinal) { return find(Contabilizacao, ordinal); }
TnObjetoJobs TnTipoJobsImpExpDiversoLayoutHelperObjeto(int ordinal) { return find(ImpExpDiversoLayout, ordinal); }
TnObjetoJobs TnTipoJobsApuracaoImpostosFederaisHelperObjeto(int ordinal) {
  return find(ApuracaoImpostosFederais, ordinal);
}
TnObjetoJobs TnTipoJobsApuracaoImpostosEstaduaisHelperObjeto(int ordinal) {
  return find(ApuracaoImpostosEstaduais, ordinal);
}
TnObjetoJobs TnTipoJobsApuracaoImpostosMunicipaisHelperObjeto(int ordinal) {
  return find(ApuracaoImpostosMunicipais, ordinal);
}
TnObjetoJobs TnTipoJobsCreditosFederaisPgtoDARFHelperObjeto(int ordinal) {
  return find(CreditosFederaisPgtoDARF, ordinal);
}
TnObjetoJobs TnTipoJobsEmHomologacaoHelperObjeto(int ordinal) { return find(EmHomologacao, ordinal); }

// The code is fixed here, so the table must keep a row with code 1 for this job, and for the one
// below; otherwise the call throws when it runs, not when it is compiled.
TnObjetoJobs TnDavoProcedimentoArqDPImportacaoDocumentosFiscaisNFe() { return find(ImportacaoDocumentosFiscaisNFe, 1); }
TnObjetoJobs TnDavoProcedimentoFisDPAutoSNacionalPrepararDadosExecucao() { return find(AutoSNacional, 1); }
