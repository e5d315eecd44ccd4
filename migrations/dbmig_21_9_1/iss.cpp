/*
 * Registers ISS version 86 under system 7, then system 47 with its version 87, and sets two
 * NFSELAYOUT columns to two characters. The two value arrays feed both ConferirValoresISSNovos,
 * which asks about them up front, and the inserts that later write them, so what is checked is
 * what is written. Each insert step works from the outside in: the version, new fields, the fields
 * of the version, then their values.
 */
#include "frame/sistemas_iss.h"
#include "passos.h"

namespace {

// The leading number is a field code, and each code used here also stands in the campos of version
// 86. The stored value is the last text, not the position: for field 2480 "Tabela I" is kept as 0
// and "Tabela V" as 4, one less than the numeral shown.
constexpr ValorCampoISS valoresGissonline[]{
    {68, "T", "Anulada", "3"},
    {68, "T", "Cancelada", "2"},
    {68, "T", "Imune", "7"},
    {68, "T", "Isenta", "4"},
    {68, "T", "Pago pelo prestador", "6"},
    {68, "T", "Retida", "5"},
    {68, "T", "S. Judicial", "8"},
    {68, "E", "Não Retida", "1"},
    {69, "T", "Dentro Município", "D"},
    {69, "T", "Fora Município", "F"},
    {70, "T", "Sim", "S"},
    {70, "T", "Não", "N"},
    {71, "T", "Optante", "S"},
    {71, "T", "Não Optante", "N"},
    {2475, "T", "Serviço Prestado para Pessoa Física", "1"},
    {2475, "T", "Serviço Prestado para Tomador Fora do País", "2"},
    {2475, "T", "Serviço Prestado para Pessoa Jurídica", "3"},
    {2475, "T", "Serviço Tomado de Prestador Residente no País Com Nota Fiscal", "4"},
    {2475, "T", "Serviço Tomado de Prestador Residente no País Sem Nota Fiscal", "5"},
    {2475, "T", "Serviço Tomado de Prestador Residente Fora do País Sem Nota Fiscal", "6"},
    {2475, "T", "Serviço Tomado de Prestador Residente Fora do País Com Nota Fiscal", "7"},
    {2475, "T", "Serviço Prestado para Tomador Pessoa Física - Sem Obra", "8"},
    {2475, "T", "Serviço Prestado para Tomador Pessoa Jurídica – Sem Obra", "9"},
    {2475, "T", "Serviço Tomado de Prestador Residente no País Com Nota Fiscal – Sem Obra", "10"},
    {2475, "T", "Serviço Prestado para Tomador Pessoa Física – Com Obra", "11"},
    {2475, "T", "Serviço Prestado para Tomador Pessoa Jurídica – Com Obra", "12"},
    {2475, "T", "Serviço Tomado de Prestador Residente no País Com Nota Fiscal – Com Obra", "13"},
    {2475, "T", "Serviços Bancários (Bancos)", "14"},
    {2475, "T", "CODESP - Serviço Prestado para Pessoa Física", "15"},
    {2475, "T", "CODESP - Serviço Prestado para Tomador Fora do País", "16"},
    {2475, "T", "CODESP - Serviço Prestado para Pessoa Jurídica", "17"},
    {2475, "T", "ÓRGÃO PÚBLICO - Serviço Tomado", "18"},
    {2480, "T", "Tabela I", "0"},
    {2480, "T", "Tabela II", "1"},
    {2480, "T", "Tabela III", "2"},
    {2480, "T", "Tabela IV", "3"},
    {2480, "T", "Tabela V", "4"},
};

// Field 2481 is created by InserirSistemaGIAP itself, so these two values have no field to belong
// to until that step has inserted it.
constexpr ValorCampoISS valoresGIAP[]{
    {2481, "T", "Sim", "S"},
    {2481, "T", "Não", "N"},
};

// Values are matched to the columns by position: five come from the arguments and the last six
// columns are written as Null. DESCRISAO is the column's name as the statement sends it, so its
// spelling has to stay in step with the table.
void InserirCampoISS(TnDMConvBase& dm, int codigo, std::string_view nome, std::string_view descricao,
                     std::string_view ajuda, int tipo) {
  dm.ExecutarSQL(MontarInsert("CAMPOISS",
                              "CODIGOCAMPO, NOME, DESCRISAO, AJUDA, TIPOCAMPO, NOMECONSULTA, FORMATO, LOOKUPKEYFIELD, "
                              "LOOKUPRESULTFIELD, TAGESPECIAL, CAPTIONSEPARADOR",
                              {codigo, nome, descricao, ajuda, tipo, Null, Null, Null, Null, Null, Null}),
                 {neKeyViolation, neForeignKey});
}

}  // namespace

// No step before them writes the ISS tables: the codes of both versions' values are asked before the release's first
// change, on the values that are not there yet (some may be, where a version was removed without its values). Those of
// version 87 follow those of version 86.
void ConferirValoresISSNovos(TnDMConvBase& dm) {
  // Takes the same arrays as the inserts, so a value added to either one is checked with no change
  // here. A further version needs its own entry, after those it follows.
  const ValoresVersaoISS versoes[]{{86, valoresGissonline}, {87, valoresGIAP}};
  ConferirValoresISS(dm, versoes);
}

void InserirVersaoGissonline(TnDMConvBase& dm) {
  // Field 2480 is listed twice. Where a version can have a field only once, its first place holds.
  constexpr CampoVersaoISS campos[]{
      {1, 2475, 2},
      {2, 65, 20, "1", "0", "1"},
      {3, 68, 1, "1", "0", "1"},
      {4, 69, 1, "1", "0", "1"},
      {5, 70, 1, "1", "0", "1"},
      {6, 71, 1, "1", "0", "1"},
      {7, 131, 10},
      {8, 2479, 80},
      {9, 2480, 80},
      {10, 2457, 15},
      {11, 2407, 20},
      {12, 2480, 1},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo versão 22 - Sistema Gissonline...");
    // The 22 is only in the texts: the row gets versao 4 of system 7. The later calls refer to the
    // version by its codigo, 86.
    InserirVersaoISS(dm, {.codigo = 86, .sistema = 7, .versao = 4, .descricao = "Versão 22"});
    dm.IncProgresso("Inserindo Valor na tabela CAMPOISS...");
    // Of the codes in campos, just 2479 and 2480 are created here. They go in before the version's
    // fields, which name them.
    InserirCampoISS(dm, 2479, "PlanoConta", "Plano de Contas", "Informe o plano de contas", 0);
    InserirCampoISS(dm, 2480, "Enquadramento", "Enquadramento", "Informe o Enquadramento", 5);
    dm.IncProgresso("Criando campos na tabela CAMPOVERSAOISS versão 86...");
    InserirCamposVersaoISS(dm, 86, campos);
    dm.IncProgresso("Criando Valores para os campos na Tabela CAMPOVALORESISS versão 86...");
    InserirValoresISS(dm, 86, valoresGissonline);
  });
}

void InserirSistemaGIAP(TnDMConvBase& dm) {
  // The first number is the place, from 1 to 4, and the second the field code; 2481 is the one
  // created below.
  constexpr CampoVersaoISS campos[]{
      {1, 1, 7},
      {2, 2457, 15},
      {3, 131, 10},
      {4, 2481, 1},
  };

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Inserindo Sistema ISS GIAP...");
    // The system goes in before its version, which points to it by the same 47.
    InserirSistemaISS(dm, 47, "GIAP");
    dm.IncProgresso("Inserindo versão 1 - Sistema GIAP...");
    InserirVersaoISS(dm, {.codigo = 87, .sistema = 47, .versao = 1, .descricao = "Versão 1"});
    dm.IncProgresso("Inserindo Valor na tabela CAMPOISS...");
    InserirCampoISS(dm, 2481, "GerarGuiaTributacao", "Gerar Guia Tributação", "Informe se gera a guia", 5);
    dm.IncProgresso("Criando campos na tabela CAMPOVERSAOISS versão 87...");
    InserirCamposVersaoISS(dm, 87, campos);
    dm.IncProgresso("Criando Valores para os campos na Tabela CAMPOVALORESISS versão 87...");
    InserirValoresISS(dm, 87, valoresGIAP);
  });
}

void AlargarCamposLayoutNFSe(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando tamanho dos campos EDITADO, ATIVO na NFSELAYOUT...");
  // These changes of column type run outside EmTransacao, unlike the inserts above.
  dm.MudarTipoCampo("NFSELAYOUT", "EDITADO", Varchar(2));
  dm.MudarTipoCampo("NFSELAYOUT", "ATIVO", Varchar(2));
}
