#include "passos.h"

namespace {

void InserirRegistrosESOCIALCODRECEITARECLAMAT(TnDMConvBase& dm) {
  struct Receita {
    int codigo;
    std::string_view descricao;
    std::string_view aliquota;
  };
  constexpr Receita receitas[]{
      {113851, "CP patronal a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "20"},
      {164651, "CP GILRAT a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "Variável (RAT X FAP)"},
      {114151,
       "CP para financiamento de aposentadoria especial a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "6, 9 ou 12 "},
      {113852,
       "CP adicional a cargo das instituiçoes financeiras sobre a remuneração do segurado empregado ou trabalhador avulso",
       "2,5"},
      {113854, "CP patronal a cargo da empresa sobre a remuneração do segurado contribuinte individual", "20"},
      {114155,
       "CP para financiamento de aposentadoria especial a cargo da empresa sobre a remuneração do segurado contribuinte individual",
       "6, 9 ou 12 "},
      {113855,
       "CP adicional a cargo das instituiçoes financeiras sobre a remuneração do segurado contribuinte individual",
       "2,5"},
      {113858, "CP patronal a cargo do empregador doméstico sobre a remuneração do segurado empregado doméstico", "8"},
      {164659, "CP GILRAT a cargo do empregador doméstico sobre a remuneração do segurado empregado doméstico", "0,8"},
      {113857, "CP patronal a cargo do Microempreendedor - MEI sobre a remuneração do segurado empregado", "3"},
      {113853,
       "CP patronal a cargo da empresa SIMPLES com atividade concomitante sobre a remuneração do segurado empregado ou trabalhador avulso",
       "20"},
      {164652,
       "CP GILRAT a cargo da empresa SIMPLES com atividade concomitante sobre a remuneração do segurado empregado ou trabalhador avulso",
       "Variável (RAT X FAP)"},
      {114152,
       "CP adicional GILRAT a cargo da empresa SIMPLES com atividade concomitante sobre a remuneração do segurado empregado ou trabalhador avulso",
       "6, 9 ou 12"},
      {113856,
       "CP patronal a cargo da empresa SIMPLES com atividade concomitante sobre a remuneração do segurado contribuinte individual",
       "20"},
      {117051, "Salário-Educação a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "2,5"},
      {117651, "Incra a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "0,2"},
      {117652,
       "Incra (FPAS 531/795/825) a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "2,7"},
      {118151, "Senai a cargo da empresa sobre a remuneração do segurado empregado ou trabalhadoravulso", "1"},
      {118451, "Sesi a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "1,5"},
      {119151, "Senac a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "1"},
      {119651, "Sesc a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "1,5"},
      {120051, "Sebrae a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "0,6"},
      {120052,
       "Sebrae (FPAS 566/574/647) a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "0,3"},
      {120551, "FDEPM a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "2,5"},
      {120951, "Fundo Aeroviário a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso",
       "2,5"},
      {121353, "Senar a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "2,5"},
      {121851, "Sest a cargo da empresa sobre a remuneração do segurado transportador autônomo", "1,5"},
      {121852,
       "Sest a cargo do trabalhador (descontado pelo empresa) sobre a remuneração do segurado transportador autônomo",
       "1,5"},
      {122151, "Senat a cargo da empresa sobre a remuneração do segurado transportador autônomo", "1"},
      {122152,
       "Senat a cargo do trabalhador (descontado pela empresa) sobre a remuneração do segurado transportador autônomo",
       "1"},
      {122551, "Sescoop a cargo da empresa sobre a remuneração do segurado empregado ou trabalhador avulso", "2,5"},
      {108251, "CP do segurado empregado e trabalhador avulso", "Variável"},
      {108252, "CP do segurado empregado contratado por curto prazo - Lei 11.718/2009", "8"},
      {108253, "CP do segurado empregado doméstico", "Variável"},
      {108254, "CP do segurado empregado contratado por curto prazo por empregador segurado especial - Lei 11.718/2009",
       "8"},
      {108255, "CP do segurado empregado contratado por empregador segurado especial", "Variável"},
      {108257, "CP do segurado empregado contratado por empregador MEI", "Variável"},
      {109951, "CP do segurado contribuinte individual - 11%", "11"},
      {109952, "CP do segurado contribuinte individual - 20%", "20"},
      {593656, "IRRF - Decisão da Justiça do Trabalho", "Tabela Progressiva"},
      {188951, "IRRF - RRA - Decisão da Justiça do Trabalho", "Tabela Progressiva"},
  };

  dm.Reconectar(10, false);
  if (nDMSQLDataSet.PegarTemRegistro("ESOCIALCODRECEITARECLAMAT", "CODIGORECEITA", "CODIGORECEITA = 113851")) return;
  dm.IncProgresso("Inserindo registros na tabela ESOCIALCODRECEITARECLAMAT...");
  EmTransacao(dm, [&] {
    TConvBlockCommand bloco;
    for (const auto& [codigo, descricao, aliquota] : receitas) {
      bloco.AddCommand(MontarInsert("ESOCIALCODRECEITARECLAMAT", "CODIGORECEITA, DESCRICAO, ALIQUOTA",
                                    {codigo, descricao, aliquota}));
    }
    bloco.ExecutarCommands();
  });
}

}  // namespace

void CriarTabelaFUNCPROCESSOTRABTRIB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela FUNCPROCESSOTRABTRIB...");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIB", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"NRPROCTRAB", Varchar(20), NotNull},
                  {"CPFTRAB", Varchar(14), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"DATAPGTO", Date, NotNull},
                  {"OBS", Varchar(999)},
              });
}

void CriarTabelaESOCIALCODRECEITARECLAMAT(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela ESOCIALCODRECEITARECLAMAT");
  CriarTabela(dm, "ESOCIALCODRECEITARECLAMAT", "CODIGORECEITA",
              {
                  {"CODIGORECEITA", Integer, NotNull},
                  {"DESCRICAO", Varchar(300), NotNull},
                  {"ALIQUOTA", Varchar(30), NotNull},
              });
  InserirRegistrosESOCIALCODRECEITARECLAMAT(dm);
}

void CriarTabelaFUNCPROCESSOTRABTRIBCOMPET(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIBCOMPET");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIBCOMPET", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"NRPROCTRAB", Varchar(20), NotNull},
                  {"CPFTRAB", Varchar(14), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"VRBCCPMENSAL", Numeric(14, 2), NotNull},
                  {"VRBCCP13", Numeric(14, 2), NotNull},
                  {"VRRENDIRRF", Numeric(14, 2), NotNull},
                  {"VRRENDIRRF13", Numeric(14, 2), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FKFUNCPROCESSOTRABTRIBCOMPET na tabela FUNCPROCESSOTRABTRIBCOMPET...");
  CriarChaveEstrangeira(dm, "FUNCPROCESSOTRABTRIBCOMPET", "FKFUNCPROCESSOTRABTRIBCOMPET",
                        "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ", "FUNCPROCESSOTRABTRIB", {.onDelete = Cascade});
}

void CriarTabelaFUNCPROCESSOTRABTRIBCR(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela FUNCPROCESSOTRABTRIBCR");
  CriarTabela(dm, "FUNCPROCESSOTRABTRIBCR", "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA, CODIGORECEITA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"NRPROCTRAB", Varchar(20), NotNull},
                  {"CPFTRAB", Varchar(14), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"COMPETENCIA", Date, NotNull},
                  {"CODIGORECEITA", Integer, NotNull},
                  {"VALORCR", Numeric(14, 2), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando FKFUNCPROCESSOTRABTRIBCR na tabela FUNCPROCESSOTRABTRIBCR...");
  CriarChaveEstrangeira(dm, "FUNCPROCESSOTRABTRIBCR", "FKFUNCPROCESSOTRABTRIBCR",
                        "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQ, COMPETENCIA", "FUNCPROCESSOTRABTRIBCOMPET",
                        {.onDelete = Cascade});
}
