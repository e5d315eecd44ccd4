/*
 * Prepares the job scheduler's tables: JOBPARAMETRO gets a sequence and a trigger that numbers its
 * rows, several key columns become decimal, and a few columns are added. The sequence must exist
 * before the trigger that uses it. The change of type depends on one description of the tables and
 * their keys, which is walked backwards to drop the keys and forwards to create them again.
 */
#include "frame/jobs.h"

#include "frame/trigger_sequence.h"
#include "passos.h"

namespace {

struct ChaveEstrangeira {
  std::string_view nome;
  std::string_view referenciada;
  std::string_view campos;
  // Left out when both sides use the same column names. FKJOBBUILD alone gives it, to pair
  // CODIGOBUILDULTIMO with CODIGOBUILD and CODIGOBUILDROTINAULTIMO with CODIGOBUILDROTINA.
  std::string_view camposReferenciados = campos;
};

// All that is needed to rebuild a table's keys once they are dropped: a key missing here would
// either block the change of type or not come back.
struct ChavesDaTabela {
  std::string_view tabela;
  std::string_view primaria;
  std::vector<ChaveEstrangeira> estrangeiras;
};

/// Parents first.
std::vector<ChavesDaTabela> ChavesDosJobs() {
  // JOBCADASTRO, JOBOBJETO, JOBPARAMETRO, EMPRESA and ESTAB are referred to but not listed, since
  // their own keys are not touched.
  return {
      {"JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA", {{"FKJOBAGENDACADASTRO", "JOBCADASTRO", "CODIGOJOB"}}},
      {"JOBCONFIGURACAO",
       "CODIGOJOB, CODIGOJOBCFG",
       {
           {"FKJOBCFGJOBAGENDA", "JOBAGENDA", "CODIGOJOB, CODIGOJOBAGENDA"},
           {"FKJOBCFGJOBCADASTRO", "JOBCADASTRO", "CODIGOJOB"},
           {"FKJOBCONFIGURACAOEMPRESA", "EMPRESA", "CODIGOEMPRESA"},
           {"FKJOBCONFIGURACAOESTAB", "ESTAB", "CODIGOEMPRESA, CODIGOESTAB"},
       }},
      {"JOBBUILD",
       "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO",
       {
           {"FKJOBBUILDJOBCFG", "JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG"},
           {"FKJOBOBJETO", "JOBOBJETO", "CODIGOJOB, CODIGOJOBOBJETO"},
       }},
      {"JOBCONFIGURACAODET",
       "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO",
       {
           {"FKJOBBUILD", "JOBBUILD",
            "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILDULTIMO, CODIGOBUILDROTINAULTIMO, CODIGOJOBOBJETO",
            "CODIGOJOB, CODIGOJOBCFG, CODIGOBUILD, CODIGOBUILDROTINA, CODIGOJOBOBJETO"},
           {"FKJOBCONFIGURACAODETCFG", "JOBCONFIGURACAO", "CODIGOJOB, CODIGOJOBCFG"},
       }},
      {"JOBCONFIGURACAODETPARAM",
       "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO, CODIGOJOBPARAMETRO",
       {
           {"FKJOBCONFIGDETPARAM", "JOBCONFIGURACAODET", "CODIGOJOB, CODIGOJOBCFG, CODIGOJOBOBJETO"},
           {"FKJOBCONFIGPARAM", "JOBPARAMETRO", "CODIGOJOBPARAMETRO"},
       }},
  };
}

}  // namespace

void CriarSequenceJobParametro(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando sequence GENJOBPARAMETRO...");
  dm.CriarGENERATOR("GENJOBPARAMETRO");
  EmTransacao(nDMConexao, [&] {
    dm.IncProgresso("Buscando dados para as sequences...");
    // The sequence is set from the codes already stored, so that the trigger does not hand out one
    // that is taken.
    const auto proximo = nDMSQLDataSet.PegarProximoCodigo("JOBPARAMETRO", "CODIGOJOBPARAMETRO");
    dm.IncProgresso("Atualizando sequence GENJOBPARAMETRO...");
    AtualizarSequence("GENJOBPARAMETRO", proximo);
  });
}

void RegistrarJobLayouts(TnDMConvBase& dm) { RegistrarJob(dm, TnTipoJobsImpExpDiversoLayoutHelperObjeto(1)); }

void CriarCampoHoraObterPesquisa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo DAVOCONFIGURACAO.HORAOBTERPESQUISA...");
  dm.CriarCampo("DAVOCONFIGURACAO", "HORAOBTERPESQUISA", Numeric(15), {.position = 8});
}

void CriarTriggerJobParametro(TnDMConvBase& dm) {
  dm.IncProgresso("Verificando tipo de conexão...");
  VerificarTipoConexao();
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando trigger JOBPARAMETROBI...");
  CriarTriggerDeSequence(dm, {.tabela = "JOBPARAMETRO",
                              .chave = "CODIGOJOBPARAMETRO",
                              .sequence = "GENJOBPARAMETRO",
                              .colunas = "[PARAMETRO]"});
}

void CriarCampoUltimaPesquisa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo DAVOLOGEXECUCAO.DATAHORAULTIMAPESQUISA...");
  dm.CriarCampo("DAVOLOGEXECUCAO", "DATAHORAULTIMAPESQUISA", Timestamp, {.position = 2});
}

// Works in three passes, because a column cannot be relied on to change type while a key uses it:
// drop all the keys, change the columns, create the keys again.
void AlterarTipoChavesJobs(TnDMConvBase& dm) {
  struct Campo {
    std::string_view tabela;
    std::string_view nome;
  };
  // Both ends of a foreign key have to change together. CODIGOBUILDULTIMO is here because it
  // refers to JOBBUILD.CODIGOBUILD, and CODIGOJOBCFG appears in all four tables that carry it.
  constexpr Campo campos[]{
      {"JOBCONFIGURACAODETPARAM", "CODIGOJOBCFG"},
      {"JOBCONFIGURACAODET", "CODIGOBUILDULTIMO"},
      {"JOBCONFIGURACAODET", "CODIGOJOBCFG"},
      {"JOBBUILD", "CODIGOBUILD"},
      {"JOBBUILD", "CODIGOJOBCFG"},
      {"JOBCONFIGURACAO", "CODIGOJOBAGENDA"},
      {"JOBCONFIGURACAO", "CODIGOJOBCFG"},
      {"JOBAGENDA", "CODIGOJOBAGENDA"},
  };
  const std::vector<ChavesDaTabela> chaves = ChavesDosJobs();

  dm.Reconectar(10, false);
  // Goes through a reversed copy, children first: JOBCONFIGURACAODETPARAM loses its keys first and
  // JOBAGENDA last. By the time a primary key is dropped, the foreign keys listed against it are
  // gone.
  for (const ChavesDaTabela& filha : std::vector(chaves.rbegin(), chaves.rend())) {
    dm.IncProgresso(Format("Removendo Constraints na Tabela %s...", filha.tabela));
    for (const ChaveEstrangeira& chave : filha.estrangeiras) dm.DeletarCONSTRAINTS(filha.tabela, chave.nome);
    dm.DeletarPRIMARYKEY(filha.tabela);
  }
  for (const auto& [tabela, campo] : campos) {
    dm.IncProgresso(Format("Trocando Tipo do Campo %s na Tabela %s...", campo, tabela));
    dm.MudarTipoCampo(tabela, campo, Numeric(10));
  }
  for (const auto& [tabela, primaria, estrangeiras] : chaves) {
    dm.IncProgresso(Format("Criando Constraints na Tabela %s...", tabela));
    // In the listed order, a parent's primary key is there before a child refers to it:
    // JOBCONFIGURACAO gets its own before JOBBUILD creates FKJOBBUILDJOBCFG.
    dm.CriarPRIMARYKEY(tabela, primaria);
    for (const ChaveEstrangeira& chave : estrangeiras) {
      dm.CriarCONSTRAINTS(tabela, chave.nome, chave.campos, chave.referenciada, chave.camposReferenciados,
                          {.onDelete = Restrict, .onUpdate = Restrict});
    }
  }
}

void CriarCampoXMLAntigo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo JOBCONFIGSERVICO.EHXMLANTIGO...");
  // Services already configured are marked '1'; without that value their rows could not meet the
  // mandatory column.
  dm.CriarCampo("JOBCONFIGSERVICO", "EHXMLANTIGO", Char(1),
                {.position = 15,
                 .notNull = true,
                 .fill = "update JOBCONFIGSERVICO set EHXMLANTIGO = '1' where EHXMLANTIGO is null"});
}
