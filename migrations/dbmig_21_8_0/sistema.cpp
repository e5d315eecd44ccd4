/*
 * Steps on system tables: a job registration, a unique constraint, the move of an option to a new
 * column and the switching off of a job setting. The option's move is split into three steps that
 * must run as create, convert and remove, because the middle one needs both columns.
 */
#include "frame/jobs.h"
#include "host/code_lists.h"
#include "host/notices.h"
#include "passos.h"

void RegistrarJobImpostosEstaduais(TnDMConvBase& dm) {
  RegistrarJob(dm, TnTipoJobsApuracaoImpostosEstaduaisHelperObjeto(1));
}

void CriarChaveUnicaConfigImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando constraint unica da tabela CENTRALCONFIGIMPORTACAOESTAB");
  // Allows one row per company and establishment; rows that already repeat such a pair would keep
  // the constraint from being created.
  dm.CriarCONSTRAINTSUnico("UNQCENTRALCFGIMPORTACAOESTAB", "CENTRALCONFIGIMPORTACAOESTAB",
                           "CODIGOEMPRESA, CODIGOESTAB");
}

void CriarOpcaoDescricaoVencimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando novo campo OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO...");
  // Neither required nor filled, so existing rows start out null.
  dm.CriarCampo("OPCAOSISTEMA", "DOCDESCRICAOVENCIMENTO", Varchar(12), {.position = 106});
}

void ConverterOpcaoDescricaoCotas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Efetuando De-Para para o campo OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO...");
  // The update names the old column, so without it the statement could not run; this is the case
  // once the column has been removed.
  if (!dm.TabelaCampoExiste("OPCAOSISTEMA", "DESCRICAODARFCOTAS")) return;
  // Only '1' is carried over. Rows with another value in the old column keep what the new one
  // holds.
  ExecutarEmTransacao(dm, "UPDATE OPCAOSISTEMA SET DOCDESCRICAOVENCIMENTO = '1' WHERE DESCRICAODARFCOTAS = '1'",
                      {neKeyViolation});
}

void RemoverOpcaoDescricaoCotas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo o campo OPCAOSISTEMA.DESCRICAODARFCOTAS...");
  dm.DeletarCampo("OPCAOSISTEMA", "DESCRICAODARFCOTAS");
}

// Every job service leaves the old XML; the user is told of those that the customer had set to it.
void DesligarXMLAntigoJobs(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  if (!dm.TabelaCampoExiste("JOBCONFIGSERVICO", "EHXMLANTIGO")) return;
  dm.IncProgresso("Alterando tipo de execução do Jobs...");
  const std::string nao = TnDicSimNaoHelper::AsString(TnNaoSim::Nao);
  // The old values are collected before the update, in the same transaction, because the update
  // wipes them out.
  EmTransacao(dm, [&] {
    Nomeados servicos;
    // Null is asked for separately, since in SQL a comparison of null with a value is never true
    // and those services would be missed.
    for (const Registro& servico :
         ExecutarSQL(FormatSQL("select CODIGOJOBCONFIGSERVICO, EHXMLANTIGO from JOBCONFIGSERVICO "
                               "where EHXMLANTIGO is null or EHXMLANTIGO <> %s order by CODIGOJOBCONFIGSERVICO",
                               nao))) {
      // Service 5 reads 5 (era vazio) if the setting was null, and otherwise shows the old value
      // in quotes.
      servicos.Incluir(
          Format("%s (era %s)", servico["CODIGOJOBCONFIGSERVICO"].AsString(),
                 servico["EHXMLANTIGO"].IsNull() ? "vazio" : Format("\"%s\"", servico["EHXMLANTIGO"].AsString())));
    }
    dm.ExecutarSQL(FormatSQL("UPDATE JOBCONFIGSERVICO SET EHXMLANTIGO = %s", nao), {neKeyViolation});
    // No notice appears if every service already had the new value.
    if (!servicos.Vazio()) {
      Avisar(
          Format("JOBCONFIGSERVICO: %d serviço(s) de jobs passaram a EHXMLANTIGO \"%s\", que deixa de ser usado "
                 "(CODIGOJOBCONFIGSERVICO: %s).",
                 servicos.Quantidade(), nao, servicos.Texto("; ")));
    }
  });
}
