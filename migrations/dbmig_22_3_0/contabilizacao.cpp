/*
 * Replaces the built-in accounting layout with a new edition and tells the user which of its
 * settings that changed. SubstituirLayoutContabilizacao takes a snapshot of the stored row,
 * deletes it, inserts the new one and compares a second snapshot with the first. All of this runs
 * in one transaction, and the first snapshot has to come before the delete, which takes the old
 * values away.
 */
#include <map>

#include "dbmig_22_2_1/layout_interno.h"
#include "host/notices.h"
#include "passos.h"

namespace {

// The columns of the layout itself are new in every edition: the text of the edition that this one replaces goes
// untold, any other text (none among them) is the customer's. The others are settings that a user may have changed.
const std::map<std::string, std::string_view> textosDaEdicaoAnterior{
    {"LAYOUTCABECALHO", textosLayoutInterno_22_2_1.cabecalho},
    {"LAYOUTTRAILLER", textosLayoutInterno_22_2_1.lancamento},
    {"LAYOUTTRAILLERGERENCIAL", textosLayoutInterno_22_2_1.centroDeCusto},
};

// Returns column name to value, with names in upper case to match the keys of
// textosDaEdicaoAnterior. Without a stored layout the map is empty.
std::map<std::string, std::string> ValoresDoLayoutInterno() {
  std::map<std::string, std::string> valores;
  const TnClientDataSet layouts =
      ExecutarSQL(Format("select * from LAYOUTARQCONTABILIZACAO where %s", condicaoLayoutInterno));
  const std::vector<std::string>& campos = layouts.FieldNames();
  for (const Registro& layout : layouts) {
    for (std::size_t i = 0; i < campos.size(); ++i) {
      const Variant& valor = layout.Fields()[i];
      // Null, empty and blank all become "", so a change among them is not reported as one.
      valores[UpperCase(campos[i])] = valor.IsNull() ? "" : Trim(valor.AsString());
    }
  }
  return valores;
}

// Told in the transaction of the change, with what each setting and text held, so that the user can set it again.
void AvisarAlteracoesDoLayoutInterno(const std::map<std::string, std::string>& antes) {
  const std::map<std::string, std::string> depois = ValoresDoLayoutInterno();
  std::vector<std::string> alterados;
  for (const auto& [campo, valor] : antes) {
    const auto novo = depois.find(campo);
    // A column is passed over when the second snapshot lacks it or holds the same value.
    if (novo == depois.end() || novo->second == valor) continue;
    if (const auto edicao = textosDaEdicaoAnterior.find(campo); edicao != textosDaEdicaoAnterior.end()) {
      // The stored value was trimmed when read, so the constant is trimmed too. A header equal to
      // the previous edition's is skipped here, while an emptied one is told as LAYOUTCABECALHO
      // era "".
      if (valor == Trim(std::string(edicao->second))) continue;
      alterados.push_back(Format("%s era \"%s\", passou ao texto desta versão", campo, valor));
    } else {
      alterados.push_back(Format("%s era \"%s\", passou a \"%s\"", campo, valor, novo->second));
    }
  }
  // Also the way out when there was no layout before: the first snapshot is then empty and the
  // loop finds nothing.
  if (alterados.empty()) return;
  Avisar(
      Format("LAYOUTARQCONTABILIZACAO: o layout interno de contabilização (%s) foi substituído pelo desta versão, "
             "e %d configuração(ões) que ele tinha mudaram: %s.",
             condicaoLayoutInterno, alterados.size(), Join(alterados, "; ")));
}

}  // namespace

void SubstituirLayoutContabilizacao(TnDMConvBase& dm) {
  constexpr std::string_view cabecalho =
      "EMPRESA|NOMERAZAO|ORIGEM|COLABORADOR|NOME|TERCEIRO|NOME|CODIGO OUTRA EMPRESA|RAZAO SOCIAL|LOCAL CONTÁBIL|"
      "EVENTO|DESCRIÇÃO|TIPO EVENTO|OUTRA EMPRESA|VALOR EVENTO|TAB CTB|TIPO TAB DÉBITO|CONTA DÉBITO|DESCRIÇÃO DÉBITO|"
      "VALOR. DÉBITO|TIPO TAB CRÉDITO|CONTA CRÉDITO|DESCRIÇÃO CRÉDITO|VALOR CRÉDITO|DIFERENÇA D/C|CENTRO CUSTO|"
      "VALOR CC DÉBITO|VALOR CC CRÉDITO|HIST DÉBITO|DESCRIÇÃO HISTÓRICO DÉBITO|HIST CRÉDITO|"
      "DESCRIÇÃO HISTÓRICO CRÉDITO|INFO ADIC.";
  // Each of the three texts has 33 columns, so a column added to one has to be added to the others
  // at the same place. For example, 0,00 stands in column 25, under DIFERENÇA D/C, and columns 26
  // to 28 stay blank here because centroDeCusto fills them.
  constexpr std::string_view lancamento =
      "[CodigoEmpresa;1;4;~;0;0;;]|[RazaoSocialEmp;2;50;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|"
      "[CodigoFuncionario;1;6;~;0;0;;]|[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|"
      "[NomeTerceiro;2;30; ;0;0;;]|[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]|"
      "[CodigoLocalCtb;1;2;~;0;0;0;]|[CodigoEvento;1;6; ;0;0;;]|[DescricaoEvento;2;30; ;0;0;;]|"
      "[TipoEvento;2;20;~;0;0;;]|[CodigoOutEmp;1;6;~;1;0;;]||[TabelaContabil;1;10; ;0;0;;]|"
      "[TabelaCtbDebito;2;20;~;1;0;;]|[ContaDebito;1;10; ;0;0;;]|[DescricaoContaDebito;2;20;~;0;0;;]|"
      "[ValorLctoDebito;5;10;2;,;~;0;0;;]|[TabelaCtbCredito;2;20;~;1;0;;]|[ContaCredito;1;10; ;0;0;;]|"
      "[DescricaoContaCredito;2;20;~;0;0;;]|[ValorLctoCredito;5;10;2;,;~;0;0;;]|0,00||||"
      "[CodigoHistDebito;1;4;~;1;0;~;]|[DescrHistDebito;2;50;~;0;0;~;]|[CodigoHistCredito;1;4;~;1;0;~;]|"
      "[DescrHistCredito;2;50;~;0;0;~;]|";
  // Leaves columns 20 and 24, the entry's debit and credit amounts, blank and gives the cost
  // centre's amounts in columns 27 and 28.
  constexpr std::string_view centroDeCusto =
      "[CodigoEmpresa;1;4;~;0;0;;]|[RazaoSocialEmp;2;50;~;0;0;;]|[OrigemLancamento;2;50;~;0;0;;]|"
      "[CodigoFuncionario;1;6;~;0;0;;]|[NomeFuncionario;2;30; ;0;0;;]|[CodigoTerceiro;1;6;~;0;0;;]|"
      "[NomeTerceiro;2;30; ;0;0;;]|[CodigoOutraEmpLcto;1;6;~;0;0;;]|[RazaoSocialOutraEmpLcto;2;30; ;0;0;;]|"
      "[CodigoLocalCtb;1;2;~;0;0;0;]|[CodigoEvento;1;6; ;0;0;;]|[DescricaoEvento;2;30; ;0;0;;]|"
      "[TipoEvento;2;20;~;0;0;;]|[CodigoOutEmp;1;6;~;1;0;;]||[TabelaContabil;1;10; ;0;0;;]|"
      "[TabelaCtbDebito;2;20;~;1;0;;]|[ContaDebito;1;10; ;0;0;;]|[DescricaoContaDebito;2;20;~;0;0;;]||"
      "[TabelaCtbCredito;2;20;~;1;0;;]|[ContaCredito;1;10; ;0;0;;]|[DescricaoContaCredito;2;20;~;0;0;;]|||"
      "[CodigoCentroCusto;1;10;~;1;0;;]|[ValorLctoCCDebito;5;10;2;,;~;1;0;;]|[ValorLctoCCCredito;5;10;2;,;~;1;0;;]|"
      "[CodigoHistDebito;1;4;~;1;0;~;]|[DescrHistDebito;2;50;~;0;0;~;]|[CodigoHistCredito;1;4;~;1;0;~;]|"
      "[DescrHistCredito;2;50;~;0;0;~;]|";

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando Tabela de LAYOUTARQCONTABILIZACAO...");
  EmTransacao(dm, [&] {
    const std::map<std::string, std::string> antes = ValoresDoLayoutInterno();
    if (TemLayoutInterno()) {
      dm.ExecutarSQL(Format("DELETE FROM LAYOUTARQCONTABILIZACAO WHERE %s", condicaoLayoutInterno), {neKeyViolation});
    }
    // Asked again after the delete: if the old row is still there, no second one is inserted, both
    // snapshots agree and no notice goes out.
    if (!TemLayoutInterno()) InserirLayoutInterno(dm, {cabecalho, lancamento, centroDeCusto});
    AvisarAlteracoesDoLayoutInterno(antes);
  });
}
