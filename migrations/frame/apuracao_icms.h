#pragma once

// A state's ICMS assessment ledger: five tables that carry the state's letters `uf` in their names, and the fiscal
// operations that are its lines. The defaults are the layout of Tocantins; another state passes what it has otherwise.
//
// Nothing here reconnects or opens a transaction. The `CriarChaves` functions announce each key with `mensagem`, a
// format in which %0:s is the key and %1:s its table; an empty one announces nothing.

#include <vector>

#include "frame/frame.h"

struct LayoutOpcaoICMS {
  TipoCampo apura = Varchar(1);
  /// Whether the regime, the two periods, and the taxes of ICMS and of tax substitution must be given.
  bool exigeRegimeEImpostos = false;
  /// Whether the table starts out with `TIPOESTABELECIMENTO` and the DIFA tax.
  bool comDifa = true;
  bool comPorteEmpresa = false;
};

/// `OPCAOICMS` + uf, the options of an establishment from a date on.
void CriarTabelaOpcaoICMS(TnDMConvBase& dm, std::string_view uf, const LayoutOpcaoICMS& layout = {});
void CriarChavesOpcaoICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem, bool comDifa = true);

struct LayoutOutraOperacaoICMS {
  TipoCampo seq = Smallint;
  /// The columns between the key and the amount.
  std::vector<Coluna> iniciais{{"TIPOTABELASPED", Varchar(20)}, {"CODIGOAJUSTE", Varchar(20)}};
  TipoCampo origemProcesso = Varchar(1);
  std::vector<Coluna> finais;
};

/// What an other operation does when its parents go or change.
enum class VinculoOutraOperacao {
  SegueOperacao,    ///< It follows a renumbered fiscal operation, and keeps every parent from being deleted.
  ExcluiEmCascata,  ///< It goes with any of its parents.
};

/// `OUTRAOPERACAOICMS` + uf, the adjustments entered in an assessment.
void CriarTabelaOutraOperacaoICMS(TnDMConvBase& dm, std::string_view uf, const LayoutOutraOperacaoICMS& layout = {});
void CriarChavesOutraOperacaoICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem,
                                  VinculoOutraOperacao vinculo = VinculoOutraOperacao::SegueOperacao);

struct ChavesInfAdicICMS {
  /// Whether the keys begin with one to `ESTAB`.
  bool comEstab = true;
  /// Of the other four keys.
  TnCONSTRAINTAction onDelete = NoAction;
};

/// `INFADICAPURACAOICMS` + uf, the documents that detail an other operation; `seq` is the type of that table's `SEQ`.
void CriarTabelaInfAdicICMS(TnDMConvBase& dm, std::string_view uf, TipoCampo seq = Smallint);
void CriarChavesInfAdicICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem,
                            ChavesInfAdicICMS opcoes = {});

/// `TOTALICMS` + uf, the totals by fiscal operation and date.
void CriarTabelaTotalICMS(TnDMConvBase& dm, std::string_view uf);
void CriarChavesTotalICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem);

struct LayoutDebitosEspeciaisICMS {
  TipoCampo tipoTabelaSped = Varchar(20);
  bool comSubApuracao = false;
  std::vector<Coluna> finais{{"ORIGEMDADO", Smallint, NotNull}};
};

/// `TOTALICMS` + uf + `DEBESPECIAIS`, the special debits.
void CriarTabelaDebitosEspeciaisICMS(TnDMConvBase& dm, std::string_view uf,
                                     const LayoutDebitosEspeciaisICMS& layout = {});
void CriarChavesDebitosEspeciaisICMS(TnDMConvBase& dm, std::string_view uf, std::string_view mensagem);

/// Replaces the flag `GERADOAPURACAO` of a ledger table by `ORIGEMDADO`, which takes its values (0 where it had none).
/// Nothing is done when the table no longer has the flag. A column `ORIGEMDADO` of the customer's whose values are
/// not those stops it before it changes anything, naming the rows.
void SubstituirGERADOAPURACAO(TnDMConvBase& dm, std::string_view tabela, int posicao, std::string_view criando,
                              std::string_view excluindo);

void InserirGrupoOperacaoFis(TnDMConvBase& dm, int grupo, std::string_view descricao, std::string_view uf);

struct LinhaApuracaoICMS {
  std::string_view descricao;
  OpcoesOperacaoFis opcoes;
};

/// The twenty lines of an assessment, in the order of their operations.
std::span<const LinhaApuracaoICMS> LinhasApuracaoICMS();

/// Creates an operation for each of those lines, numbered from `primeira` on. An operation of the customer's under one
/// of the codes is kept as it is, and a notice names it, as `CriarOperacoesSemAjustes` does.
void CriarOperacoesApuracaoICMS(TnDMConvBase& dm, int primeira, int grupo);

/// Creates the operation for the declaratory values of record E115, keeping a customer's under the code in the same
/// way.
void CriarOperacaoE115(TnDMConvBase& dm, int operacao, int grupo);
