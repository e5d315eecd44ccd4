// The code of a product in the municipal shares of ICMS (IPM) was one for all states, and is now kept by state.

#include "host/filters.h"
#include "passos.h"

// Creates a table keyed by company, product and state, then fills it from PRODUTO.CODITEMIPM in
// two ways: by the two letters that begin the code, or by fixed lists for AL, RN and MG. The table
// has to exist before either fill runs. Both fills pass neKeyViolation, as a product may already
// have a row for that state.
void CriarTabelaItensIPM(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela PRODUTOCODITEMIPM...");
  CriarTabela(dm, "PRODUTOCODITEMIPM", "CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADO",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPRODUTO", Numeric(15), NotNull},
                  {"SIGLAESTADO", Char(2), NotNull},
                  {"CODIGOIPM", Varchar(60), NotNull},
              });
  dm.IncProgresso("Criando FKPRODUTOCODITEMIPMESTADO na tabela PRODUTOCODITEMIPM...");
  CriarChaveEstrangeira(dm, "PRODUTOCODITEMIPM", "FKPRODUTOCODITEMIPMESTADO", "SIGLAESTADO", "ESTADO");
  dm.IncProgresso("Criando FKPRODUTOCODITEMIPMPRODUTO na tabela PRODUTOCODITEMIPM...");
  CriarChaveEstrangeira(dm, "PRODUTOCODITEMIPM", "FKPRODUTOCODITEMIPMPRODUTO", "CODIGOEMPRESA, CODIGOPRODUTO",
                        "PRODUTO", {.onDelete = Cascade});
}

// The state is cut from the code itself, and the inner join on the same expression lets through
// only codes whose first two characters are found in ESTADO. A code such as 1001 yields "10" and
// is passed over, where inserting it would break the foreign key to ESTADO.
void PopularItensIPMPeloPrefixo(TnDMConvBase& dm) {
  dm.IncProgresso("Populando tabela PRODUTOCODITEMIPM...");
  ExecutarEmTransacao(dm,
                      "insert into PRODUTOCODITEMIPM (CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADO, CODIGOIPM) "
                      "select p.CODIGOEMPRESA, p.CODIGOPRODUTO, {SUBSTRING(p.CODITEMIPM, 1, 2)} as SIGLAESTADO, "
                      "p.CODITEMIPM as CODIGOIPM "
                      "from PRODUTO p inner join ESTADO e on e.SIGLAESTADO = {SUBSTRING(p.CODITEMIPM, 1, 2)} "
                      "where p.CODITEMIPM is not null",
                      {neKeyViolation});
}

// The codes of these three states do not begin with the state's letters.
void PopularItensIPMSemPrefixo(TnDMConvBase& dm) {
  struct Estado {
    std::string_view sigla;
    // One string of codes separated by semicolons. The pieces are joined by the compiler, so each
    // piece but the last must end in a semicolon, or two codes would run together.
    std::string_view codigos;
  };
  constexpr Estado estados[]{
      {"AL",
       "1001;1002;1003;1004;1005;1006;1007;1008;1009;1010;1011;1012;1013;1014;1015;1016;1017;1018;1019;1020;"
       "1021;1022;1023;1050;1051;1052;1053;1055;1056;1057;1058;1059;1060;1061;1062;1063;1064;1065;1066;1067;"
       "1068;1069;1070;1071;1072;1073;1074;1075;1076;1077;1078;1079;1080;1081;1082;1100;1101;1102;1103;1125;"
       "1126;1127;1128;1129;1130;1131;1132;1133;1134;1150;1151;1152;1200;1201;1202"},
      {"RN",
       "IPM 3.1;IPM 3.2;IPM 3.3;IPM 3.4;IPM 3.5;IPM 3.6;IPM 4.1;IPM 4.2;IPM 4.3;IPM 4.4;IPM 4.5;IPM 4.6;"
       "IPM 4.7;IPM 4.8;IPM 4.9;IPM 5.1;IPM 5.2;IPM 5.3;IPM 5.4;IPM 5.5;IPM 5.6;IPM 5.7"},
      {"MG",
       "Cooperativas;Geracao_de_Energia_Eletrica;Outras_Entradas_a_Detalhar_por_Municipio;"
       "Prestacao_de_Servico_de_Transporte_Rodoviario;Produtos_Agropecuarios;Transporte_Tomado;"
       "Mudanca_de_Municipio"},
  };

  dm.IncProgresso("Populando AL,RN,MG tabela PRODUTOCODITEMIPM...");
  // The three inserts share one transaction, one statement per state.
  EmTransacao(dm, [&] {
    for (const auto& [sigla, codigos] : estados) {
      // The state comes from the list and is not joined to ESTADO, so its row must already be
      // there for the foreign key to hold. For RN, a product with code "IPM 3.1" gets the state RN
      // and keeps the code unchanged.
      dm.ExecutarSQL(FormatSQL("insert into PRODUTOCODITEMIPM (CODIGOEMPRESA, CODIGOPRODUTO, SIGLAESTADO, CODIGOIPM) "
                               "select p.CODIGOEMPRESA, p.CODIGOPRODUTO, cast(%s as varchar(2)) as SIGLAESTADO, "
                               "p.CODITEMIPM as CODIGOIPM from PRODUTO p where p.CODITEMIPM is not null and %s",
                               sigla, FilterInterval("P.CODITEMIPM", codigos)),
                     {neKeyViolation});
    }
  });
}
