/*
 * Creates the two tables of natures of income, ties them by a foreign key, and fills them. Groups
 * must be inserted before natures, because a nature's row carries the number of its group and the
 * key demands that the group exist. The group numbers are written out in full, while the natures
 * are generated from ranges of codes, with the group derived from the code. Their descriptions
 * come from a short list here or, failing that, from the published table.
 */
#include "host/published_tables.h"
#include "passos.h"

namespace {

// Number and text, used for natures and for groups alike. The view refers to a string literal, so
// it stays valid after the arrays are gone.
struct Texto {
  int codigo;
  std::string_view descricao;
};

// Looks for the nature among the texts written here, and asks the published table for the others.
// 10001 is found at once; 10002 isn't in the list and goes to TextoOuRotulo. A text added to the
// list therefore takes precedence over the published one.
std::string DescricaoDaNatureza(int natureza) {
  constexpr Texto naturezas[]{
      {10001, "Rendimento decorrente do trabalho com vínculo empregatício"},
      {10004, "Participação nos lucros ou resultados (PLR)"},
      {11001, "Decorrente de Decisão da Justiça do Trabalho"},
      {12001, "Lucro e Dividendo"},
      {12016, "Juros sobre o Capital Próprio"},
      {12099, "Demais rendimentos de Capital"},
      {13001, "Rendimentos de Aforamento"},
      {13098, "Demais rendimentos de Royalties"},
      {13099, "Demais rendimentos de Direito"},
      {14099, "Demais Benefícios Líquidos decorrentes de título de capitalização"},
      {16005, "Demais Rendimentos de qualquer natureza"},
      {16006, "Demais Rendimentos sujeitos à Alíquota Zero"},
      {17001, "Alimentação"},
      {17099, "Demais serviços"},
      {18001, "Fornecimento de bens, nos termos do art. 33 da Lei nº 10.833, de 2003"},
      {19001, "Pagamento de remuneração indireta a Beneficiário não identificado"},
      {19009, "Pagamento a Beneficiário não identificado"},
      {20001, "Rendimento de Serviços de propaganda e publicidade"},
  };

  for (const auto& [codigo, descricao] : naturezas) {
    if (codigo == natureza) return std::string(descricao);
  }
  return TextoOuRotulo(TabelaPublicada::NaturezaDeRendimentos, natureza);
}

}  // namespace

// The order matters: the foreign key needs both tables, and the group column must have the same
// type, Smallint, on either side.
void CriarTabelasNaturezaRendimento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela GRUPONATUREZARENDIMENTO...");
  // 500 characters leave room for the longest group text, that of group 17, which passes 300.
  CriarTabela(dm, "GRUPONATUREZARENDIMENTO", "CODIGOGRUPONATUREZARENDIMENTO",
              {
                  {"CODIGOGRUPONATUREZARENDIMENTO", Smallint, NotNull},
                  {"DESCRICAO", Varchar(500), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela NATUREZARENDIMENTO...");
  CriarTabela(dm, "NATUREZARENDIMENTO", "CODIGONATUREZARENDIMENTO",
              {
                  {"CODIGONATUREZARENDIMENTO", Integer, NotNull},
                  {"DESCRICAO", Varchar(1000), NotNull},
                  {"CODIGOGRUPONATUREZARENDIMENTO", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FK FKNATUREZARENDIMENTOGRUPO...");
  CriarChaveEstrangeira(dm, "NATUREZARENDIMENTO", "FKNATUREZARENDIMENTOGRUPO", "CODIGOGRUPONATUREZARENDIMENTO",
                        "GRUPONATUREZARENDIMENTO");
}

// Needs the tables, and must run before InserirNaturezasRendimento. Groups 10 to 20 cover every
// group that the ranges there produce; a range for a new group needs a row here first.
void InserirGruposNaturezaRendimento(TnDMConvBase& dm) {
  constexpr Texto grupos[]{
      {10, "Rendimento do Trabalho e da Previdência Social"},
      {11, "Rendimento decorrente de Decisão Judicial"},
      {12, "Rendimento do Capital"},
      {13, "Rendimento de Direitos (Royalties)"},
      {14, "Prêmios e demais rendimentos"},
      {15, "Rendimento Pago/Creditado a Pessoa Jurídica"},
      {16, "Demais Rendimentos de Residentes ou domiciliados no Exterior"},
      {17,
       "Rendimentos pagos/creditados EXCLUSIVAMENTE por órgãos da administração federal direta, autarquias e fundações federais, empresas públicas, sociedades de economia mista e demais entidades em que a União, direta ou indiretamente detenha a maioria do capital social sujeito a voto, e que recebam recursos do Tesouro Nacional"},
      {18,
       "Rendimentos pagos/creditados EXCLUSIVAMENTE por órgãos, autarquias e fundações dos estados, do Distrito Federal e dos municípios"},
      {19, "Pagamento a Beneficiário não Identificado – Uso exclusivo para o evento R-4040"},
      {20,
       "Rendimento Pago/Creditado a Pessoa Jurídica – Uso exclusivo para o evento R-4080 – Retenção no Recebimento"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela GRUPONATUREZARENDIMENTO...");
  TConvBlockCommand lote({neKeyViolation});
  EmTransacao(nDMConexao, [&] {
    for (const auto& [codigo, descricao] : grupos) {
      lote.AddCommandInsert(
          MontarInsert("GRUPONATUREZARENDIMENTO", "CODIGOGRUPONATUREZARENDIMENTO, DESCRICAO", {codigo, descricao}),
          "PKGRUPONATUREZARENDIMENTO");
    }
    // The loop gathers the inserts and this call runs them, so it must stay after the loop and
    // inside the transaction.
    lote.ExecutarCommands();
  });
}

void InserirNaturezasRendimento(TnDMConvBase& dm) {
  // Both ends belong to the range, so a lone code is written with equal ends, as {12099, 12099}.
  // Gaps between ranges are codes that get no row: after 12051 comes 12099.
  struct Faixa {
    int primeira;
    int ultima;
  };
  // A nature's first two digits are its group.
  constexpr Faixa faixas[]{
      {10001, 10010}, {11001, 11005}, {12001, 12051}, {12099, 12099}, {13001, 13026}, {13098, 13098},
      {13099, 13099}, {14001, 14008}, {14099, 14099}, {15001, 15051}, {15099, 15099}, {16001, 16006},
      {17001, 17050}, {17099, 17099}, {18001, 18008}, {19001, 19001}, {19009, 19009}, {20001, 20010},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela NATUREZARENDIMENTO...");
  TConvBlockCommand lote({neKeyViolation});
  EmTransacao(nDMConexao, [&] {
    for (const auto& [primeira, ultima] : faixas) {
      // The inclusive comparison keeps the last code: {10001, 10010} yields ten rows, and the
      // ranges together yield 233.
      for (int natureza = primeira; natureza <= ultima; ++natureza) {
        // Integer division drops the last three digits and leaves the group: 12051 / 1000 is 12,
        // and 19009 / 1000 is 19.
        lote.AddCommandInsert(
            MontarInsert("NATUREZARENDIMENTO", "CODIGONATUREZARENDIMENTO, DESCRICAO, CODIGOGRUPONATUREZARENDIMENTO",
                         {natureza, DescricaoDaNatureza(natureza), natureza / 1000}),
            "PKNATUREZARENDIMENTO");
      }
    }
    lote.ExecutarCommands();
  });
}
