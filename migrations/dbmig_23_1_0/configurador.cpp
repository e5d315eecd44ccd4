#include "passos.h"

void CriarTabelaParametrosBI(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela CFGPARAMETROTARVENIBI...");
  CriarTabela(dm, "CFGPARAMETROTARVENIBI", "INSCRFEDERALPERSO",
              {
                  {"INSCRFEDERALPERSO", Varchar(18), NotNull},
                  {"USACENTROCUSTO", Char(1), NotNull},
                  {"FILTRAFILIAL", Char(1), NotNull},
                  {"CONSIDERAENCERRAMENTO", Char(1), NotNull},
                  {"USACODIGOCONTA", Char(1), NotNull},
                  {"REMOVEPONTOS", Char(1), NotNull},
                  {"EQUALIZARDIGITOS", Char(1), NotNull},
                  {"ZEROSADIREITA", Char(1), NotNull},
              });
}

void CriarTabelaConfiguradorInteligente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGURADORINTELIGENTE...");
  CriarTabela(dm, "CONFIGURADORINTELIGENTE", "CODIGOEMPRESA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"REGIMETRIBUTARIO", Varchar(1)},
                  {"DATAOPCAOREGIME", Date},
              });
  dm.IncProgresso("Criando constraint FKCONFIGURADORINTELIGENTE");
  CriarChaveEstrangeira(dm, "CONFIGURADORINTELIGENTE", "FKCONFIGURADORINTELIGENTE", "CODIGOEMPRESA", "EMPRESA",
                        {.onDelete = Cascade});
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela CONFIGURADORINTELIGENTE...");
  EmTransacao(dm, [&] {
    // Every company at once, where none is refused: a savepoint for each would cost more the more of them there are.
    // The statement goes as a whole or not at all, and so the rows are there as many more as there are companies, or
    // none; then each company goes on its own, and one that the table has already, or refuses, is passed over.
    const std::int64_t antes = nDMSQLDataSet.PegarQtdRegistro("CONFIGURADORINTELIGENTE", "*");
    const std::int64_t empresas = nDMSQLDataSet.PegarQtdRegistro("EMPRESA", "*");
    if (empresas == 0) return;
    dm.ExecutarSQL("INSERT INTO CONFIGURADORINTELIGENTE (CODIGOEMPRESA) SELECT CODIGOEMPRESA FROM EMPRESA",
                   {neKeyViolation, neForeignKey});
    if (nDMSQLDataSet.PegarQtdRegistro("CONFIGURADORINTELIGENTE", "*") == antes + empresas) return;
    for (const Registro& empresa : ExecutarSQL("SELECT CODIGOEMPRESA FROM EMPRESA ORDER BY CODIGOEMPRESA")) {
      dm.ExecutarSQL(MontarInsert("CONFIGURADORINTELIGENTE", "CODIGOEMPRESA", empresa.Fields()),
                     {neKeyViolation, neForeignKey});
    }
  });
}
