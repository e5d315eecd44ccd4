// The federal activity codes (CNAE) as they stand from July 2020.

#include "host/dated_rows.h"
#include "host/notices.h"
#include "host/published_tables.h"
#include "passos.h"

namespace {

// Serves both as the fill for DATAINICIAL and as the date that old codes are compared with. The
// two must stay equal: with another fill, every row just filled would be told as a start that the
// customer had given.
constexpr TDate desdeSempre = 1900y / 1 / 1;

// One row of the lists below. An empty descricao is looked up by code in both, but with different
// outcomes: a new code gets whatever TextoOuRotulo returns, while a changed code with no published
// text keeps the text it has.
struct Atividade {
  std::string_view codigo;
  // Goes to PERCPARTESAT as a whole number; the lists hold 1, 2 or 3.
  int percentual;
  std::string_view descricao;  // When empty, the published one.
};

// Codes that get an end date and stay in the table. None of them is in novas or alteradas, so no
// code is both ended and inserted or changed.
constexpr std::array encerradas{
    "1091-1/00", "1610-2/01", "1610-2/02", "1822-9/00", "2013-4/00", "2539-0/00", "3091-1/00", "3250-7/08", "3312-1/01",
    "3511-5/00", "4541-2/05", "4713-0/01", "4713-0/03", "4721-1/01", "4751-2/00", "5239-7/00", "5611-2/02", "5822-1/00",
    "6201-5/00", "7410-2/01", "8020-0/00", "8630-5/05", "9412-0/00", "9609-2/01", "9609-2/03"};

// Read twice: these codes are inserted with their own start, and before that they are left out
// when the existing codes are dated from 1900. A code added here gets both treatments.
constexpr Atividade novas[]{
    {"1091-1/01", 3, "Fabricação de produtos de panificação industrial"},
    {"1091-1/02", 3},
    {"1099-6/07", 3},
    {"1122-4/04", 3},
    {"1610-2/03", 3},
    {"1610-2/04", 3},
    {"1610-2/05", 3},
    {"1822-9/01", 2},
    {"1822-9/99", 2},
    {"2013-4/01", 2},
    {"2013-4/02", 2},
    {"2399-1/02", 3},
    {"2539-0/01", 3},
    {"2539-0/02", 3},
    {"2599-3/02", 3},
    {"3091-1/01", 3},
    {"3091-1/02", 3},
    {"3250-7/09", 3},
    {"3299-0/06", 3},
    {"3511-5/01", 3},
    {"3511-5/02", 3, "Atividades de coordenação e controle da operação da geração e transmissão de energia elétrica"},
    {"4520-0/08", 3},
    {"4541-2/06", 3},
    {"4541-2/07", 3},
    {"4713-0/04", 3},
    {"4713-0/05", 2},
    {"4729-6/02", 2},
    {"4744-0/06", 3},
    {"4751-2/01", 2},
    {"4751-2/02", 2},
    {"5030-1/03", 3},
    {"5231-1/03", 3},
    {"5239-7/01", 3},
    {"5239-7/99", 3},
    {"5611-2/04", 3},
    {"5611-2/05", 3},
    {"5822-1/01", 2},
    {"5822-1/02", 2},
    {"6201-5/01", 1},
    {"6201-5/02", 1},
    {"6438-7/01", 1},
    {"6438-7/99", 1},
    {"6810-2/03", 3},
    {"7410-2/03", 3},
    {"7410-2/99", 3},
    {"8020-0/01", 3},
    {"8020-0/02", 3},
    {"8690-9/03", 2},
    {"8690-9/04", 2},
    {"9412-0/01", 3},
    {"9412-0/99", 3},
    {"9609-2/05", 1},
    {"9609-2/06", 2},
    {"9609-2/07", 2},
    {"9609-2/08", 2},
};

// Codes expected in the table already, whose rate and perhaps text are replaced. They are only
// updated: a code that the customer's table lacks is not inserted, and the dates are not touched.
constexpr Atividade alteradas[]{
    {"1099-6/05", 3},
    {"1412-6/01", 3, "Confecção de peças de vestuário, exceto de roupas íntimas e roupas confeccionadas sobmedida"},
    {"1413-4/01", 2},
    {"1414-2/00", 3},
    {"1741-9/02", 3,
     "Fabricação de produtos de papel, cartolina, papel cartão e papelão ondulado para usocomercial e de escritório"},
    {"2211-1/00", 3},
    {"2449-1/03", 3},
    {"2829-1/01", 2},
    {"4329-1/03", 2},
    {"4681-8/01", 3,
     "Comércio atacadista de álcool carburante, biodiesel, gasolina e demais derivados de petróleo, exceto lubrificantes, não realizado por transportador retalhista"},
    {"4681-8/02", 3},
    {"4682-6/00", 3},
    {"4784-9/00", 3},
    {"5091-2/02", 3},
    {"5231-1/02", 3},
    {"5250-8/05", 3},
    {"5620-1/03", 3},
    {"5812-3/01", 2},
    {"6110-8/01", 2},
    {"6110-8/02", 2},
    {"6110-8/03", 2},
    {"6120-5/02", 3},
    {"6190-6/02", 2},
    {"6410-7/00", 1},
    {"6423-9/00", 2},
    {"6470-1/01", 1},
    {"6499-9/05", 1},
    {"6511-1/01", 1},
    {"6512-0/00", 2},
    {"6520-1/00", 1},
    {"7410-2/02", 3},
    {"7740-3/00", 1},
    {"7810-8/00", 3},
    {"7820-5/00", 3},
    {"8621-6/01", 2},
    {"8630-5/04", 1},
    {"8640-2/08", 3},
    {"8640-2/09", 2},
    {"8711-5/04", 3, "Centros de apoio a pacientes com câncer e com síndrome da imunodeficiência adquirida ( aids )"},
    {"8711-5/05", 2},
    {"8720-4/99", 2,
     "Atividades de assistência psicossocial e à saúde a portadores de distúrbios psíquicos, deficiência mental e dependência química e grupos similares não especificadas anteriormente"},
    {"9491-0/00", 2},
    {"9602-5/01", 2},
    {"9602-5/02", 2},
};

// Must run first, because the later steps filter by and write to both date columns.
void CriarCamposVigencia(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo DATAINICIAL na tabela ATIVFEDERAL...");
  dm.CriarCampo("ATIVFEDERAL", "DATAINICIAL", Date, {.position = 3});
  // The column is created nullable and becomes NOT NULL only here, together with a fill value,
  // since a table that already has rows cannot take a mandatory column with nothing in it.
  dm.MudarNotNullCampo("ATIVFEDERAL", "DATAINICIAL", {.fillValue = desdeSempre});
  dm.MudarPosicaoCampo("ATIVFEDERAL", "DATAINICIAL", 1);
  dm.Reconectar(10, false);
  dm.IncProgresso("Adicionando o campo DATAFINAL na tabela ATIVFEDERAL...");
  // Stays nullable, unlike the start: a code still in force has no end.
  dm.CriarCampo("ATIVFEDERAL", "DATAFINAL", Date, {.position = 4});
}

// Has to come before the texts are written. The longest one in the lists here, that of 8720-4/99,
// has 178 characters and just fits in the 180.
void AmpliarDescricao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando o campo DESCRATIVFEDERAL na tabela ATIVFEDERAL...");
  dm.MudarTipoCampo("ATIVFEDERAL", "DESCRATIVFEDERAL", Varchar(180));
  dm.MudarPosicaoCampo("ATIVFEDERAL", "DESCRATIVFEDERAL", 2);
}

// Splits the codes that were there in two passes: first all but the new ones start in 1900, then
// the retired ones among them get their end.
void DatarAtividadesExistentes(TnDMConvBase& dm) {
  // Runs one statement as a batch in a transaction of its own.
  const auto executar = [&](const std::string& sql) {
    TConvBlockCommand lote;
    EmTransacao(dm, [&] {
      lote.AddCommand(sql);
      lote.ExecutarCommands();
    });
  };
  // Both lists become quoted SQL literals, to be joined with commas inside IN and NOT IN.
  std::vector<std::string> codigosNovos;
  for (const Atividade& atividade : novas) codigosNovos.push_back(ValorParaSQL(atividade.codigo));
  std::vector<std::string> codigosEncerrados;
  for (const char* codigo : encerradas) codigosEncerrados.push_back(ValorParaSQL(codigo));

  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando Datas Finais de Vigência...");
  // Every code that was there is valid from always. A start that the customer gave one, where the column was theirs,
  // moves earlier, and a notice names it with the start it had. The new codes may be there from a run that was cut
  // off, and keep their own start.
  const std::string antigas = Format("CODIGOATIVFEDERAL NOT IN (%s)", Join(codigosNovos, ","));
  // Gathered before the update, which overwrites the old starts; afterwards no row would differ
  // from 1900-01-01 and there would be nothing to name.
  Nomeados antecipadas;
  for (const Registro& atividade : ExecutarSQL(FormatSQL(
           Format("select CODIGOATIVFEDERAL, DATAINICIAL from ATIVFEDERAL where %s and DATAINICIAL <> %%s order by 1",
                  antigas),
           desdeSempre))) {
    antecipadas.Incluir(
        Format("%s de %s", Trim(atividade["CODIGOATIVFEDERAL"].AsString()), DataEscrita(atividade["DATAINICIAL"])));
  }
  executar(Format("UPDATE ATIVFEDERAL SET DATAINICIAL = %s WHERE %s", ValorParaSQL(desdeSempre), antigas));
  if (!antecipadas.Vazio()) {
    Avisar(
        Format("ATIVFEDERAL: %d registro(s) passaram a começar em %s, antes da data inicial que tinham "
               "(CODIGOATIVFEDERAL: %s).",
               antecipadas.Quantidade(), DateToStr(desdeSempre), antecipadas.Texto()));
  }
  // The retired codes end on 2020-06-30. A code without an end, as the application has them all, ends without a word;
  // one that the customer ended later ends then too, and one that starts later is left, each named; one that the
  // customer ended earlier keeps its end.
  EmTransacao(dm, [&] {
    // The end is the day before the new codes start: 1091-1/00 ends on 2020-06-30 and 1091-1/01
    // begins on 2020-07-01, so the two neither overlap nor leave a gap.
    DatarRegistros(dm,
                   {.table = "ATIVFEDERAL",
                    .key = {"CODIGOATIVFEDERAL"},
                    .start = "DATAINICIAL",
                    .end = "DATAFINAL",
                    .condition = Format("CODIGOATIVFEDERAL IN (%s)", Join(codigosEncerrados, ","))},
                   {.end = 2020y / 6 / 30, .tellEnded = true, .application = {{"1 = 1"}}});
  });
}

// Needs the start column and the widened description from the steps before it.
void InserirAtividadesNovas(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela ATIVFEDERAL...");
  // A code that is already there makes a key violation, which the batch passes over, so a repeated
  // run leaves that row as it is.
  TConvBlockCommand lote({neKeyViolation});
  EmTransacao(nDMConexao, [&] {
    for (const auto& [codigo, percentual, descricao] : novas) {
      const Variant texto =
          descricao.empty() ? Variant(TextoOuRotulo(TabelaPublicada::SubclassesCNAE, codigo)) : descricao;
      // DATAFINAL is not in the column list, so a new code goes in without an end.
      lote.AddCommandInsert(
          MontarInsert("ATIVFEDERAL", "CODIGOATIVFEDERAL, DESCRATIVFEDERAL, PERCPARTESAT, DATAINICIAL",
                       {codigo, texto, percentual, 2020y / 7 / 1}),
          "PKATIVFEDERAL");
    }
    // The loop only queues the inserts; they are sent here, inside the one transaction.
    lote.ExecutarCommands();
  });
}

// Goes through the list once, setting the rates as it goes and collecting the texts, which are
// then applied together. Rates, texts and the notice share one transaction.
void AlterarAtividades(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando dados na tabela ATIVFEDERAL...");
  EmTransacao(dm, [&] {
    Nomeados mudadas;
    std::vector<std::string> textos;
    std::vector<std::string_view> codigos;
    // The select must precede the update, as it reads the rate about to be replaced. In it %0:s
    // repeats the first argument, so percentual fills two places and codigo one. The test for null
    // is separate because <> is never true for a null.
    for (const auto& [codigo, percentual, descricao] : alteradas) {
      // The published rate replaces the one that the customer held; each that differed is told, both written as the
      // column holds them.
      for (const Registro& atividade :
           ExecutarSQL(FormatSQL("select PERCPARTESAT, cast(%s as numeric(5, 2)) as PUBLICADO from ATIVFEDERAL "
                                 "where CODIGOATIVFEDERAL = %s and (PERCPARTESAT is null or PERCPARTESAT <> %0:s)",
                                 percentual, codigo))) {
        // A stored 2 against a published 3 for 4784-9/00 is named with both values; a null is
        // written as "nenhum". A rate that is already equal yields no row and is not told.
        mudadas.Incluir(Format("%s de %s para %s", codigo,
                               atividade["PERCPARTESAT"].IsNull() ? Variant("nenhum") : atividade["PERCPARTESAT"],
                               atividade["PUBLICADO"]));
      }
      // Runs whether or not the rate differed, and changes nothing for a code that the table
      // lacks.
      dm.ExecutarSQL(
          FormatSQL("update ATIVFEDERAL set PERCPARTESAT = %s where CODIGOATIVFEDERAL = %s", percentual, codigo),
          {neKeyViolation});
      // Without a text at hand, the customer's own stays.
      const std::optional<std::string> texto = descricao.empty()
                                                   ? TextoPublicado(TabelaPublicada::SubclassesCNAE, codigo)
                                                   : std::optional<std::string>(descricao);
      // Skips only the text; the rate of this code has been set by now.
      if (!texto) continue;
      textos.push_back(*texto);
      codigos.push_back(codigo);
    }
    // The texts of the official list go over the customer's, and are told.
    std::vector<TextoDoCodigo> descricoes;
    // Both vectors grow together, so the same index gives a code and its text. The pairs are made
    // once textos has stopped growing, so its strings no longer move.
    for (std::size_t i = 0; i < textos.size(); ++i) descricoes.push_back({codigos[i], textos[i]});
    AtualizarTextosDosCodigos(dm, {"ATIVFEDERAL", "CODIGOATIVFEDERAL", "DESCRATIVFEDERAL"}, descricoes);
    // Told in the transaction of the change, so that a run cut off after its commit cannot lose it.
    if (!mudadas.Vazio()) {
      // One notice for all the codes, with their count, and none when no rate differed.
      Avisar(
          Format("ATIVFEDERAL: o percentual do SAT (PERCPARTESAT) de %d atividade(s) federal(is) passou ao da "
                 "tabela publicada: %s.",
                 mudadas.Quantidade(), mudadas.Texto("; ")));
    }
  });
}

}  // namespace

// The order matters: columns first, then the dating of the old codes, then the new and changed
// ones, whose texts need the wider column.
void AtualizarAtividadesFederais(TnDMConvBase& dm) {
  CriarCamposVigencia(dm);
  AmpliarDescricao(dm);
  DatarAtividadesExistentes(dm);
  InserirAtividadesNovas(dm);
  AlterarAtividades(dm);
}
