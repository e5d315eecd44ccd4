/*
 * Changes the fiscal tables of the release: a wider import document number, new columns, the
 * tables LCTOFISSPED1601 and SIMPLESNACIONALFILATRANSMIT, and a new description for one operation.
 * It also reduces the Simples Nacional automation to two steps, dropping three of its stage
 * tables. That last part replaces what customers had set, so it gives notice and keeps the old
 * texts before it overwrites them. The other functions do not depend on each other.
 */
#include "frame/operacoes_fiscais.h"
#include "host/code_texts.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "host/text.h"
#include "passos.h"

void AumentarNumeroDocumentoImportacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Tamanho do Campo NUMDOCIMP na Tabela LCTOFISENTSPEDC120...");
  dm.MudarTipoCampo("LCTOFISENTSPEDC120", "NUMDOCIMP", Varchar(15));
}

void CriarCampoCodigoBarras(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOBARRAS na tabela SPEDFIS0220...");
  dm.CriarCampo("SPEDFIS0220", "CODIGOBARRAS", Varchar(100), {.position = 4});
}

void CriarTabelaRegistro1601(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LCTOFISSPED1601...");
  CriarTabela(dm, "LCTOFISSPED1601", "CODIGOEMPRESA, CODIGOESTAB, IDLCTOFISSPED1601",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"IDLCTOFISSPED1601", Integer, NotNull},
                  {"DATALCTOFIS", Date, NotNull},
                  {"CODPARTIP", Integer, NotNull},
                  {"CODPARTIT", Integer},
                  {"TOTALBRUTO", Numeric(14, 2), NotNull},
                  {"TOTALISS", Numeric(14, 2), NotNull},
                  {"TOTALOUTROS", Numeric(14, 2), NotNull},
              });
  dm.IncProgresso("Criando chave estrangeira FKLCTOFISSPED1601PESSOAP na Tabela LCTOFISSPED1601...");
  // The referenced column is named here because it differs from the local one: CODPARTIP points at
  // CODIGOPESSOA.
  dm.CriarCONSTRAINTS("LCTOFISSPED1601", "FKLCTOFISSPED1601PESSOAP", "CODPARTIP", "PESSOA", "CODIGOPESSOA");
  dm.IncProgresso("Criando chave estrangeira FKLCTOFISSPED1601PESSOAT na Tabela LCTOFISSPED1601...");
  // CODPARTIT may be null, and a null is not checked against PESSOA, so a row without this second
  // person is accepted.
  dm.CriarCONSTRAINTS("LCTOFISSPED1601", "FKLCTOFISSPED1601PESSOAT", "CODPARTIT", "PESSOA", "CODIGOPESSOA");
}

void CriarCampoTipoOperacao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo TIPOOPERACAO na tabela LCTOFISSAIPRODUTO...");
  dm.CriarCampo("LCTOFISSAIPRODUTO", "TIPOOPERACAO", Smallint, {.position = 45});
}

void AlterarDescricaoOperacao11676(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Alterando descrição da operação fiscal 11676...");
    AlterarDescricaoOperacaoFis(
        dm, 11676,
        "Crédito ST Simples Nacional /Desonerado - Valor crédito em decorrência da saída destinada a contribuinte "
        "Optante pelo Simples Nacional e venda de óleo diesel para transporte de passageiros e embarcações pesqueiras");
  });
}

void CriarTabelaFilaTransmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Crianto tabela SIMPLESNACIONALFILATRANSMIT...");
  // The key allows one row for each establishment and COMPETENCIA, so STATUS is updated in place
  // and a second row for the same period is refused.
  CriarTabela(dm, "SIMPLESNACIONALFILATRANSMIT", "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"STATUS", Smallint, NotNull},
              });
  dm.IncProgresso("Criando constraint FKSIMPLESNACFILATRANSMITCEF na tabela SIMPLESNACIONALFILATRANSMIT...");
  CriarChaveEstrangeira(dm, "SIMPLESNACIONALFILATRANSMIT", "FKSIMPLESNACFILATRANSMITCEF", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
}

namespace {

/// Every configuration takes the steps that remain: those that held others are told, with what they held where they
/// are few, before the steps change.
void AvisarEtapasSubstituidas(std::string_view etapas) {
  // The null test is needed because in SQL a null compared with <> is neither true nor false, and
  // those configurations would drop out of the count and the notice.
  const std::string condicao = FormatSQL("ETAPASEXECUCAO is null or ETAPASEXECUCAO <> %s", etapas);
  const std::int64_t configuracoes = nDMSQLDataSet.PegarQtdRegistro("CFGAUTOSNACIONAL", "*", condicao);
  // Nothing differs, so there is no notice; this is also what happens when the step runs again
  // after the update.
  if (configuracoes == 0) return;
  // Each list of steps that goes is kept whole, also those that the notice cuts or only counts.
  bool guardadas = false;
  // The condition contains an "or", so it stands in parentheses here; without them "and" would
  // bind first and let the null rows back in.
  for (const Registro& linha : ExecutarSQL(Format(
           "select CODIGOCONFIGAUTOSNACIONAL, ETAPASEXECUCAO from CFGAUTOSNACIONAL where ETAPASEXECUCAO is not null "
           "and (%s) order by CODIGOCONFIGAUTOSNACIONAL",
           condicao))) {
    const std::string antes = Trim(linha["ETAPASEXECUCAO"].AsString());
    GuardarTextoDoCliente("CFGAUTOSNACIONAL", "ETAPASEXECUCAO", linha["CODIGOCONFIGAUTOSNACIONAL"].AsString(), antes);
    // Blank lists do not count as kept, so the notice mentions where the texts are only if at
    // least one had content.
    guardadas = guardadas || !antes.empty();
  }
  // The first few by their key and what they had; the rest counted.
  Nomeados linhas;
  for (const Registro& linha :
       ExecutarSQL(Format("select CODIGOCONFIGAUTOSNACIONAL, ETAPASEXECUCAO from CFGAUTOSNACIONAL where %s "
                          "order by CODIGOCONFIGAUTOSNACIONAL",
                          condicao))) {
    // Nomeia turns false once enough rows are named, and the loop can stop because the total is
    // already known.
    if (!linhas.Nomeia()) break;
    const Variant antes = linha["ETAPASEXECUCAO"];
    linhas.Incluir(Format("%s, que tinha %s", linha["CODIGOCONFIGAUTOSNACIONAL"].AsString(),
                          antes.IsNull() ? std::string("nenhuma") : Cortado(Trim(antes.AsString()))));
  }
  // Adds the rows that were not named: with 25 configurations and 10 named, 15 go in here.
  linhas.Contar(configuracoes - linhas.Quantidade());
  Avisar(
      Format("CFGAUTOSNACIONAL: as etapas de execução de %d configuração(ões) da automação do Simples Nacional "
             "passaram a ser %s, as únicas que restam (CODIGOCONFIGAUTOSNACIONAL: %s).%s",
             configuracoes, etapas, linhas.Texto("; "),
             guardadas ? " " + std::string(OndeFicamOsTextosDoCliente) : std::string()));
}

}  // namespace

void SimplificarAutomacaoSimples(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* tabela : {"CFGAUTOSNACIONALIMPORTAR", "CFGAUTOSNACIONALGUARDAR", "CFGAUTOSNACIONALENVIAR"}) {
    dm.IncProgresso(Format("Deletando Tabela %s", tabela));
    // Has to come before the table is deleted, while its rows can still be read.
    AvisarExclusao(dm, tabela, "as etapas da automação do Simples Nacional passam a ser só as de número 2 e 3");
    dm.DeletarTabela(tabela);
  }
  dm.Reconectar(10, false);
  dm.IncProgresso("Padronizando Etapas de Execução do Simples Nacional...");
  constexpr std::string_view etapas = "2;3";
  // Must run before the update, which makes every row equal to the new steps and leaves no old
  // list to find.
  AvisarEtapasSubstituidas(etapas);
  // There is no where clause, so configurations whose steps were null get "2;3" as well.
  ExecutarEmTransacao(dm, FormatSQL("UPDATE CFGAUTOSNACIONAL SET ETAPASEXECUCAO = %s", etapas), {neKeyViolation});
}
