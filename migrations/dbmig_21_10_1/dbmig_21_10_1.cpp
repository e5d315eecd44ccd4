// Release 21.10.1: the reference rates of the S-5011 return, one more accounting job, and indices on the outbound
// entries.

#include "frame/frame.h"
#include "frame/jobs.h"
#include "host/code_lists.h"

namespace {

void CriarTabelaRetornoAliquotasReferencia(TnDMConvBase& dm) {
  // The same four columns are the primary key and the foreign key, so each ESOCIALRET5011IDEESTAB
  // row has at most one row of rates.
  constexpr std::string_view chave = "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQESTAB";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela ESOCIALRET5011INFOESTABREF...");
  CriarTabela(dm, "ESOCIALRET5011INFOESTABREF", chave,
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
                  {"EVENTO", Varchar(30), NotNull},
                  {"SEQESTAB", Integer, NotNull},
                  {"ALIQRAT", Smallint},
                  {"FAP", Numeric(5, 2)},
                  {"ALIQRATAJUST", Numeric(14, 4)},
              });
  dm.IncProgresso("Criando FK FKESOCIALRET5011INFOESTABREF...");
  // Cascade makes the rates go with the establishment row they belong to.
  CriarChaveEstrangeira(dm, "ESOCIALRET5011INFOESTABREF", "FKESOCIALRET5011INFOESTABREF", chave,
                        "ESOCIALRET5011IDEESTAB", {.onDelete = Cascade});
}

void CriarCampoAppAcordo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Campo APPACORDO na Tabela SINDCONVENCAO..");
  // The fill gives existing rows 0, without which NOT NULL couldn't hold; rows that have a value
  // keep it.
  dm.CriarCampo(
      "SINDCONVENCAO", "APPACORDO", Smallint,
      {.position = 82, .notNull = true, .fill = "update SINDCONVENCAO set APPACORDO = 0 where APPACORDO is null"});
}

void CriarCampoExibirJobPorModulos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo EXIBIRJOBPORMODULOS na Tabela JOBCONFIGSERVICO...");
  // The column stays nullable: the fill sets existing rows to the text for Nao, but a row inserted
  // later without a value holds null.
  dm.CriarCampo(
      "JOBCONFIGSERVICO", "EXIBIRJOBPORMODULOS", Char(1),
      {.position = 10,
       .fill = FormatSQL("UPDATE JOBCONFIGSERVICO SET EXIBIRJOBPORMODULOS = %s WHERE EXIBIRJOBPORMODULOS IS NULL",
                         TnDicSimNaoHelper::AsString(TnNaoSim::Nao))});
}

void RegistrarJobContabilizacao(TnDMConvBase& dm) {
  // Execution type 5, next to the type 4 that release 21.10.0 registers.
  const TnObjetoJobs objeto = TnTipoExecucaoContabilizacaoHelperObjeto(5);
  RegistrarJob(dm, objeto, objeto.descricao);
}

void CriarCamposCategoriaEdoc(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campos TITULO e DESCRICAO na tabela EDOCCATEGORIA...");
  // Neither column has a fill, so existing categories keep null in both until someone enters a
  // text.
  dm.CriarCampo("EDOCCATEGORIA", "TITULO", Varchar(100));
  dm.CriarCampo("EDOCCATEGORIA", "DESCRICAO", Varchar(4000));
}

// Column order decides what each index can serve: a search gains most when it fixes the leading
// columns.
void CriarIndicesSaidas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando indíce LCTOFISSAICFOP...");
  dm.CriarIndice("IXLCTOFISSAICFOPTIPOIMPOSTO", "LCTOFISSAICFOP", Asc,
                 "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, TIPOIMPOSTO");
  dm.IncProgresso("Criando indíce LCTOFISSAI...");
  // Leads with the note's number and not the company, so a note can be looked up by number alone.
  dm.CriarIndice("IXLCTOFISSAINUMERONF", "LCTOFISSAI", Asc, "NUMERONF, ESPECIENF, SERIENF, SUBSERIENF, CHAVENFESAI");
  dm.IncProgresso("Criando indíce LCTOFISSAIPRODUTO...");
  dm.CriarIndice("IXLCTOFISSAIPRODUTOCODPRODUTO", "LCTOFISSAIPRODUTO", Asc,
                 "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, CHAVELCTOFISSAI, CODIGOPRODUTO");
}

void ConverterESocial(TnDMConvBase& dm) { CriarTabelaRetornoAliquotasReferencia(dm); }

void ConverterFolha(TnDMConvBase& dm) { CriarCampoAppAcordo(dm); }

// The column is created before the job is registered, in the order written.
void ConverterJobs(TnDMConvBase& dm) {
  CriarCampoExibirJobPorModulos(dm);
  RegistrarJobContabilizacao(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  CriarCamposCategoriaEdoc(dm);
  CriarIndicesSaidas(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.10.0.0", 4); }

// Hands over one function per area; a new step belongs in the function of its area, or it won't
// run.
void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterESocial, ConverterFolha, ConverterJobs, ConverterFiscal});
}
