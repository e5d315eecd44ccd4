/*
 * Creates the SUFRAMA tables and fills the list of accounting descriptions. The description table
 * comes first, since both the rows and a foreign key of SUFRAMACONFIGCTB depend on it. The list is
 * inserted with codes 1 to 28 and then corrected to 29 codes by a separate step. Both steps insert
 * through InserirDescricao, and the correction changes existing texts with updates of its own.
 */
#include "passos.h"

namespace {

// The text is a view and owns nothing; here it points at string literals, which outlive every use.
struct Descricao {
  int codigo;
  std::string_view texto;
};

// The code is the table's primary key, so a code already present raises a key violation, the error
// named in the call. An insert never replaces the stored text, which is why the correction below
// needs updates.
void InserirDescricao(TnDMConvBase& dm, const Descricao& descricao) {
  dm.ExecutarSQL(
      MontarInsert("SUFRAMADESCRICAOCONTABIL", "CODIGOSUFRAMADESCRICAOCONTABIL, DESCSUFRAMADESCRICAOCONTABIL",
                   {descricao.codigo, descricao.texto}),
      {neKeyViolation});
}

}  // namespace

void CriarTabelaSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela SUFRAMADESCRICAOCONTABIL...");
  // The longest text inserted below has 49 characters, within the 60 of the column.
  CriarTabela(dm, "SUFRAMADESCRICAOCONTABIL", "CODIGOSUFRAMADESCRICAOCONTABIL",
              {
                  {"CODIGOSUFRAMADESCRICAOCONTABIL", Smallint, NotNull},
                  {"DESCSUFRAMADESCRICAOCONTABIL", Varchar(60)},
              });
}

void CriarTabelaSUFRAMACONFIGFIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela SUFRAMACONFIGFIS...");
  // One rule is held per company, establishment, product and CFOP. REGRAVALORFIS may be null, so a
  // combination can be stored without a rule.
  CriarTabela(dm, "SUFRAMACONFIGFIS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOPRODUTO, CODIGOCFOP",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"CODIGOCFOP", Integer, NotNull},
                  {"REGRAVALORFIS", Clob},
              });
  CriarChaveEstrangeira(dm, "SUFRAMACONFIGFIS", "FKSUFRAMACONFIGFISCFGESTABFIS", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  // CFOP is referenced by company and establishment as well, so a code must exist for that very
  // establishment.
  CriarChaveEstrangeira(dm, "SUFRAMACONFIGFIS", "FKSUFRAMACONFIGFISCFOP", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCFOP",
                        "CFOP");
}

void InserirRegistrosSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm) {
  constexpr Descricao descricoes[]{
      {1, "Despesas com Encargos Sociais Obrigatórios"},
      {2, "Despesas com Benefícios Sociais"},
      {3, "Despesas Operacionais"},
      {4, "Administrativa"},
      {5, "Industrial e Comercial"},
      {6, "Pesquisa e Desenvolvimento"},
      {7, "Reinvestimento em Ativo Fixo"},
      {8, "Propaganda, Publicidade e Marketing"},
      {9, "Outras Despesas Operacionais"},
      {10, "Despesas Não Operacionais"},
      {11, "Tributos Federais"},
      {12, "Imposto de Importação"},
      {13, "Imposto de Importação Bens de Informática"},
      {14, "Demais Impostos de Importação"},
      {15, "Outros impostos, Taxas e Preços Públicos Federais"},
      {16, "Tributos Estaduais"},
      {17, "ICMS Recolhido"},
      {18, "ICMS Restituído"},
      {19, "ICMS Devido"},
      {20, "Outros Impostos e Taxas"},
      {21, "Impostos e Taxas Municipais"},
      {22, "Compras de Insumos"},
      {23, "Compras de Insumos - Local"},
      {24, "Compras de Insumos - Exterior"},
      {25, "Ativo Permanente"},
      {26, "Investimento Fixo"},
      {27, "Investimento Total"},
      {28, "Receita Total"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela SUFRAMADESCRICAOCONTABIL...");
  // One transaction spans the whole list, so that a failure halfway does not leave part of it
  // behind.
  EmTransacao(dm, [&] {
    for (const Descricao& descricao : descricoes) InserirDescricao(dm, descricao);
  });
}

// The first list left the national inputs out, so the descriptions after them move on by one code.
void CorrigirRegistrosSUFRAMADESCRICAOCONTABIL(TnDMConvBase& dm) {
  // Code 24 was "Compras de Insumos - Exterior" and becomes "Nacional"; "Exterior" moves to 25,
  // "Ativo Permanente" from 25 to 26, and so on. Codes 1 to 23 keep their texts.
  constexpr Descricao corrigidas[]{
      {24, "Compras de Insumos - Nacional"},
      {25, "Compras de Insumos - Exterior"},
      {26, "Ativo Permanente"},
      {27, "Investimento Fixo"},
      {28, "Investimento Total"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela SUFRAMADESCRICAOCONTABIL...");
  EmTransacao(dm, [&] {
    // "Receita Total" moves from 28 to 29, a code the first list did not have, so it is inserted
    // and not updated.
    InserirDescricao(dm, {29, "Receita Total"});
    // The updates set fixed texts by code and do not shift what is stored, so running them twice
    // gives the same list. A rule that refers to one of these codes keeps the code and takes on
    // its new description.
    for (const auto& [codigo, texto] : corrigidas) {
      dm.ExecutarSQL(FormatSQL("update SUFRAMADESCRICAOCONTABIL set DESCSUFRAMADESCRICAOCONTABIL = %s "
                               "where CODIGOSUFRAMADESCRICAOCONTABIL = %s",
                               texto, codigo),
                     {neKeyViolation});
    }
  });
}

void CriarTabelaSUFRAMACONFIGCTB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela SUFRAMACONFIGCTB...");
  // One rule is held per company, establishment and accounting description.
  CriarTabela(dm, "SUFRAMACONFIGCTB", "CODIGOEMPRESA, CODIGOESTAB, CODIGOSUFRAMADESCRICAOCTB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOSUFRAMADESCRICAOCTB", Smallint, NotNull},
                  {"REGRAVALORCTB", Clob},
              });
  dm.IncProgresso("Criando a FK FKPKSUFRAMACONFIGCTBCFGESTAB...");
  CriarChaveEstrangeira(dm, "SUFRAMACONFIGCTB", "FKPKSUFRAMACONFIGCTBCFGESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando a FK FKSUFRAMACONFIGCTBSUFDESCRICTB...");
  // The column has a shorter name here than in the description table, so both column lists are
  // spelled out. Both are Smallint, as the key needs matching types.
  dm.CriarCONSTRAINTS("SUFRAMACONFIGCTB", "FKSUFRAMACONFIGCTBSUFDESCRICTB", "CODIGOSUFRAMADESCRICAOCTB",
                      "SUFRAMADESCRICAOCONTABIL", "CODIGOSUFRAMADESCRICAOCONTABIL");
}
