#include "passos.h"

void CriarTabelaUniprofissional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela TABELAUNIPROFISSIONALNOVA");
  CriarTabela(dm, "TABELAUNIPROFISSIONALNOVA",
              "SIGLAESTADO, CODIGOMUNIC, DATAVIGENCIA, QUANTINICIALPROFISSIONAIS, QUANTFINALPROFISSIONAIS, "
              "CODIGOATIVFEDERAL",
              {
                  {"SIGLAESTADO", Char(2), NotNull},
                  {"CODIGOMUNIC", Smallint, NotNull},
                  {"DATAVIGENCIA", Date, NotNull},
                  {"QUANTINICIALPROFISSIONAIS", Integer, NotNull},
                  {"QUANTFINALPROFISSIONAIS", Integer, NotNull},
                  {"VALORPORPROFISSIONAL", Numeric(14, 2), NotNull},
                  {"CODIGOATIVFEDERAL", Varchar(9), NotNull},
              });
  CriarChaveEstrangeira(dm, "TABELAUNIPROFISSIONALNOVA", "FKTBUNIPROMUNICIPIO", "SIGLAESTADO, CODIGOMUNIC", "MUNICIPIO",
                        {.onDelete = Restrict, .onUpdate = Restrict});
}

// The old table knew one municipality, three fixed bands and no activities.
void ConverterFaixasUniprofissional(TnDMConvBase& dm) {
  struct Faixa {
    std::string_view coluna;
    int de;
    int ate;
  };
  constexpr Faixa faixas[]{{"FAIXA1", 1, 5}, {"FAIXA2", 6, 10}, {"FAIXA3", 11, 99999}};
  constexpr std::string_view atividadeEmBranco = "    - /  ";

  dm.Reconectar(10, false);
  dm.IncProgresso("Convertendo dados Uni-Profissional para nova tabela (TABELAUNIPROFISSIONALNOVA)");
  if (nDMSQLDataSet.PegarTemRegistro("TABELAUNIPROFISSIONALNOVA", "SIGLAESTADO")) return;
  EmTransacao(dm, [&] {
    const TnClientDataSet periodos = ExecutarSQL("SELECT PERIODO, FAIXA1, FAIXA2, FAIXA3 FROM TABELAUNIPROFISSIONAL");
    dm.IncProgresso("Populando Tabela TABELAUNIPROFISSIONALNOVA....");
    for (const Registro& periodo : periodos) {
      for (const auto& [coluna, de, ate] : faixas) {
        dm.ExecutarSQL(MontarInsert("TABELAUNIPROFISSIONALNOVA",
                                    "SIGLAESTADO, CODIGOMUNIC, DATAVIGENCIA, QUANTINICIALPROFISSIONAIS, "
                                    "QUANTFINALPROFISSIONAIS, VALORPORPROFISSIONAL, CODIGOATIVFEDERAL",
                                    {"RJ", 68, periodo["PERIODO"].AsDate(), de, ate, periodo[coluna].AsFloat(),
                                     atividadeEmBranco}),
                       {neKeyViolation});
      }
    }
  });
}

void CriarOperacaoUniprofissional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operacao Fiscal 465 - Valor total Faixa Uniprofissonal...");
    CriarOperacaoFis(dm, 465, "Valor total Faixa Uniprofissonal", 8);
  });
}
