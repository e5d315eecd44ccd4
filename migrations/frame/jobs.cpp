/*
 * Registers scheduler jobs with their objects, moves objects to other classes, and sets the XML
 * mode of the active services. Each whole step reconnects first and then makes its changes in one
 * transaction, so a failure leaves none of them behind. The steps can run again: inserts tolerate
 * a key that exists, and updates write fixed values.
 */
#include "frame/jobs.h"

#include "host/notices.h"

namespace {

int CodigoJob(TnTipoExecucaoJobs job) { return TnTipoExecucaoJobsHelperObjeto(job).AsInteger(); }

// The row is found by job and object code, not by its former class, so whatever class it has is
// replaced.
void AlterarClasseObjeto(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view nova) {
  dm.ExecutarSQL(FormatSQL("update JOBOBJETO set NOMECLASSE = %s where CODIGOJOB = %s and CODIGOJOBOBJETO = %s", nova,
                           CodigoJob(objeto.job), objeto.codigo),
                 {neKeyViolation});
}

// Only a value equal to the whole of `antiga` changes; other parameters of the object stay. After
// one run nothing matches any more, so a second changes nothing.
void AlterarClasseParametros(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view antiga,
                             std::string_view nova) {
  dm.ExecutarSQL(FormatSQL("update JOBCONFIGURACAODETPARAM set VALOR = %s "
                           "where CODIGOJOB = %s and CODIGOJOBOBJETO = %s and VALOR = %s",
                           nova, CodigoJob(objeto.job), objeto.codigo, antiga),
                 {neKeyViolation});
}

}  // namespace

void RegistrarJob(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view anunciado) {
  dm.Reconectar(10, false);
  AnunciarRegistroJob(dm, anunciado.empty() ? TnTipoExecucaoJobsHelperObjeto(objeto.job).Descricao() : anunciado);
  // The job goes in before the object, whose row carries the job's code.
  EmTransacao(dm, [&] {
    InserirJobCadastro(dm, objeto.job);
    InserirJobObjeto(dm, objeto);
  });
}

void AnunciarRegistroJob(TnDMConvBase& dm, std::string_view nome) {
  dm.IncProgresso(Format("Inserindo registros de Jobs para %s... ", nome));
}

void InserirJobCadastro(TnDMConvBase& dm, TnTipoExecucaoJobs job) {
  const TnTipoExecucaoJobsHelperObjeto tipo(job);

  dm.IncProgresso("Inserindo registros na tabela JOBCADASTRO... ");
  dm.ExecutarSQL(MontarInsert("JOBCADASTRO", "CODIGOJOB, NOMEJOB", {tipo.AsInteger(), tipo.Descricao()}),
                 {neKeyViolation});
}

void InserirJobObjeto(TnDMConvBase& dm, const TnObjetoJobs& objeto) {
  dm.IncProgresso("Inserindo registros na tabela JOBOBJETO... ");
  // The object's code also serves as its execution order: object 3 gets ORDEMEXECUCAO 3.
  dm.ExecutarSQL(
      MontarInsert("JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO, NOMECLASSE, DESCRICAOOBJETO, ORDEMEXECUCAO",
                   {CodigoJob(objeto.job), objeto.codigo, objeto.nomeClasse, objeto.descricao, objeto.codigo}),
      {neKeyViolation});
}

void RenomearClasseJob(TnDMConvBase& dm, const TnObjetoJobs& objeto, std::string_view classeAntiga) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando registros de Jobs... ");
  EmTransacao(dm, [&] {
    dm.IncProgresso(Format("Atualizando tabela JOBOBJETO - %s... ", objeto.nomeClasse));
    AlterarClasseObjeto(dm, objeto, objeto.nomeClasse);
    dm.IncProgresso(Format("Atualizando tabela JOBCONFIGURACAODETPARAM - %s... ", objeto.nomeClasse));
    AlterarClasseParametros(dm, objeto, classeAntiga, objeto.nomeClasse);
  });
}

void UnificarClasseImportacao(TnDMConvBase& dm, std::initializer_list<ImportacaoAntiga> importacoes) {
  constexpr std::string_view classeBase = "TnJyxDPImportacaoBase";

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando registros de Jobs... ");
  EmTransacao(dm, [&] {
    dm.IncProgresso("Atualizando tabela JOBOBJETO... ");
    // The old class is not needed here, since the ordinal leads to the object. The second loop
    // needs it: objects with parameter values "A" and "B" are each matched by their own class, and
    // both end with `classeBase`.
    for (const auto& [ordinal, classe] : importacoes) {
      AlterarClasseObjeto(dm, TnTipoJobsImpExpDiversoLayoutHelperObjeto(ordinal), classeBase);
    }
    dm.IncProgresso("Atualizando tabela JOBCONFIGURACAODETPARAM... ");
    for (const auto& [ordinal, classe] : importacoes) {
      AlterarClasseParametros(dm, TnTipoJobsImpExpDiversoLayoutHelperObjeto(ordinal), classe, classeBase);
    }
  });
}

// Every active service takes the mode, whatever the customer had set it to: those that had another are told, with
// what each had.
void DefinirModoXMLDosJobsAtivos(TnDMConvBase& dm, TnNaoSim xmlAntigo) {
  dm.Reconectar(10, false);
  // A database without the column has no mode to set, and the step ends without a message.
  if (!dm.TabelaCampoExiste("JOBCONFIGSERVICO", "EHXMLANTIGO")) return;
  dm.IncProgresso("Inativando Job modo XML...");
  const std::string modo = TnDicSimNaoHelper::AsString(xmlAntigo);
  const std::string ativo = TnDicSimNaoHelper::AsString(TnNaoSim::Sim);
  EmTransacao(dm, [&] {
    Nomeados servicos;
    // Read before the update, which overwrites the values that the notice quotes. The null test is
    // needed because in SQL a null compared with `<>` is not true, and such services would go
    // unnamed.
    for (const Registro& servico :
         ExecutarSQL(FormatSQL("select CODIGOJOBCONFIGSERVICO, EHXMLANTIGO from JOBCONFIGSERVICO where ATIVO = %s and "
                               "(EHXMLANTIGO is null or EHXMLANTIGO <> %s) order by CODIGOJOBCONFIGSERVICO",
                               ativo, modo))) {
      servicos.Incluir(
          Format("%s (era %s)", servico["CODIGOJOBCONFIGSERVICO"].AsString(),
                 servico["EHXMLANTIGO"].IsNull() ? "vazio" : Format("\"%s\"", servico["EHXMLANTIGO"].AsString())));
    }
    dm.ExecutarSQL(FormatSQL("UPDATE JOBCONFIGSERVICO SET EHXMLANTIGO = %s WHERE ATIVO = %s", modo, ativo), {});
    // The notice is given before the commit. After it, a run cut off in between would lose the
    // notice, and a rerun would find no service with another mode.
    if (!servicos.Vazio()) {
      Avisar(
          Format("JOBCONFIGSERVICO: %d serviço(s) de jobs ativos passaram a EHXMLANTIGO \"%s\" "
                 "(CODIGOJOBCONFIGSERVICO: %s).",
                 servicos.Quantidade(), modo, servicos.Texto("; ")));
    }
  });
}
