#include <algorithm>
#include <set>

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

namespace {

std::int32_t NumeroDoDia(TDate dia) {
  return static_cast<std::int32_t>(std::chrono::sys_days(dia).time_since_epoch().count());
}

/// The days on which more than one period begins.
std::set<std::int32_t> DiasRepetidos(const TnClientDataSet& periodos) {
  std::vector<std::int32_t> dias;
  dias.reserve(periodos.RecordCount());
  for (const Registro& periodo : periodos) dias.push_back(NumeroDoDia(periodo["PERIODO"].AsDate()));
  std::ranges::sort(dias);
  std::set<std::int32_t> repetidos;
  for (std::size_t i = 1; i < dias.size(); ++i) {
    if (dias[i] == dias[i - 1]) repetidos.insert(dias[i]);
  }
  return repetidos;
}

}  // namespace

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
    // The new key holds the period's day and its band, and the table starts empty: only a second period on a day
    // could meet a key that is there, and the bands of the first period read on that day stay. Leaving those out
    // beforehand, no insert can fail, so they need no savepoint each (a transaction of hundreds of thousands of them
    // grew slower than its rows) and go to the server 500 at a time.
    const std::set<std::int32_t> repetidos = DiasRepetidos(periodos);
    std::set<std::int32_t> convertidos;
    TConvBlockCommand lote;
    for (const Registro& periodo : periodos) {
      const TDate dia = periodo["PERIODO"].AsDate();
      if (repetidos.contains(NumeroDoDia(dia)) && !convertidos.insert(NumeroDoDia(dia)).second) continue;
      for (const auto& [coluna, de, ate] : faixas) {
        lote.AddCommand(MontarInsert("TABELAUNIPROFISSIONALNOVA",
                                     "SIGLAESTADO, CODIGOMUNIC, DATAVIGENCIA, QUANTINICIALPROFISSIONAIS, "
                                     "QUANTFINALPROFISSIONAIS, VALORPORPROFISSIONAL, CODIGOATIVFEDERAL",
                                     {"RJ", 68, dia, de, ate, periodo[coluna].AsFloat(), atividadeEmBranco}));
        lote.ExecutarSeTiver(500);
      }
    }
    lote.ExecutarCommands();
  });
}

void CriarOperacaoUniprofissional(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Criando Operacao Fiscal 465 - Valor total Faixa Uniprofissonal...");
    CriarOperacaoFis(dm, 465, "Valor total Faixa Uniprofissonal", 8);
  });
}
