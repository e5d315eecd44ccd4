#include "frame/operacoes_fiscais.h"
#include "passos.h"

void RemoverTabelaSUFRAMACONFIGFIS(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo tabela SUFRAMACONFIGFIS...");
  AvisarExclusao(dm, "SUFRAMACONFIGFIS", "a regra fiscal do incentivo da SUFRAMA por produto e CFOP deixa de existir");
  dm.DeletarTabela("SUFRAMACONFIGFIS");
}

void CriarTabelaCEIPIMDESCRICAOCONTABIL(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CEIPIMDESCRICAOCONTABIL...");
  CriarTabela(dm, "CEIPIMDESCRICAOCONTABIL", "CODIGOCEIPIMDESCRICAOCONTABIL",
              {
                  {"CODIGOCEIPIMDESCRICAOCONTABIL", Smallint, NotNull},
                  {"DESCCEIPIMDESCRICAOCONTABIL", Varchar(60)},
              });
}

void CriarTabelaCEIPIMCONFIGCTB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CEIPIMCONFIGCTB...");
  CriarTabela(dm, "CEIPIMCONFIGCTB", "CODIGOEMPRESA, CODIGOESTAB, CODIGOCEIPIMCONFIGCTB",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOCEIPIMCONFIGCTB", Smallint, NotNull},
                  {"REGRAVALORCTB", Clob},
              });
  dm.IncProgresso("Criando a FK FKPKCEIPIMCONFIGCTBCFGESTAB...");
  CriarChaveEstrangeira(dm, "CEIPIMCONFIGCTB", "FKPKCEIPIMCONFIGCTBCFGESTAB", "CODIGOEMPRESA, CODIGOESTAB",
                        "CFGESTABFIS");
  dm.IncProgresso("Criando a FK FKCEIPIMCONFIGCTBSUFDESCRICTB...");
  dm.CriarCONSTRAINTS("CEIPIMCONFIGCTB", "FKCEIPIMCONFIGCTBSUFDESCRICTB", "CODIGOCEIPIMCONFIGCTB",
                      "CEIPIMDESCRICAOCONTABIL", "CODIGOCEIPIMDESCRICAOCONTABIL");
}

void CriarCampoINCENTIVOFISZFM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo INCENTIVOFISZFM na tabela PRODUTO");
  dm.CriarCampo("PRODUTO", "INCENTIVOFISZFM", Varchar(1), {.position = 61});
}

void InserirGrupoOperacoesSuframaCEIPIM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo Grupo Operação Suframa \\ CEIPIM... ");
    dm.ExecutarSQL(MontarInsert("GRUOPERACAOFIS", "CODIGOGRUOPERACAOFIS, DESCRGRUOPERACAOFIS, SIGLAESTADO, CODIGOMUNIC",
                                {88, "Suframa \\ CEIPIM", Null, Null}),
                   {neKeyViolation});
    dm.IncProgresso("Criando Operações ICMS - Suframa e CEIPIM...");
    const OperacaoSemAjustes operacoes[]{
        {88001, "Suframa (Superintendência da Zona Franca de Manaus)", 88},
        {88002, "CEIPIM (Cadastro de Empresas do Polo Industrial de Manaus Incentivadas pelo Governo do Estado)", 88},
    };
    CriarOperacoesSemAjustes(dm, operacoes);
  });
}

void InserirRegistrosCEIPIMDESCRICAOCONTABIL(TnDMConvBase& dm) {
  struct Descricao {
    int codigo;
    std::string_view texto;
  };
  constexpr Descricao descricoes[]{
      {1, "Valor Total de Investimento Fixo (acumulado até o mês)"},
      {2, "Valor total de Investimento Fixo (mensal)"},
      {3, "Valor total de Investimento Financeiro (mensal)"},
      {4, "Saldo Credor do ICMS"},
      {5, "ICMS Devido"},
      {6, "ICMS Incentivado"},
      {7, "ICMS a Recolher"},
      {8, "Imposto de Importação"},
      {9, "Contribuição para a UEA"},
      {10, "Valor destinado ao FMPES"},
      {11, "Valor destinado ao FGTS"},
      {12, "Valor destinado ao INSS"},
      {13, "Valor destinado ao P&D"},
      {14, "Contribuição para o FTI Insumo"},
      {15, "Contribuição para o FTI Faturamento"},
      {16, "Valor Custo Direto de Produção"},
      {17, "Valor Custo Indireto de Produção"},
      {18, "Custo Modal Rodoviário"},
      {19, "Custo Modal Marítimo"},
      {20, "Custo Modal Aéreo"},
      {21, "Valor do Benefício Social – Alimentação"},
      {22, "Valor do Benefício Social – Educação (sem creche)"},
      {23, "Valor do Benefício Social – Creche"},
      {24, "Valor do Benefício Social – Saúde"},
      {25, "Valor do Benefício Social – Lazer"},
      {26, "Valor do Benefício Social – Transporte"},
      {27, "Outros Benefícios"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registros na tabela CEIPIMDESCRICAOCONTABIL...");
  EmTransacao(dm, [&] {
    for (const auto& [codigo, texto] : descricoes) {
      dm.ExecutarSQL(MontarInsert("CEIPIMDESCRICAOCONTABIL",
                                  "CODIGOCEIPIMDESCRICAOCONTABIL, DESCCEIPIMDESCRICAOCONTABIL", {codigo, texto}),
                     {neKeyViolation});
    }
  });
}
