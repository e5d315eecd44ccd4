// Release 22.4.1: end dates of adjustment codes, new codes of Bahia, and the instalments of wage agreements.

#include <algorithm>

#include "frame/fim_de_ajustes.h"
#include "frame/frame.h"
#include "frame/trigger_sequence.h"
#include "host/notices.h"

namespace {

// The bracketed list holds the columns of JOBCONFIGURACAO that stay, so it must leave out
// XMLCONFIGURACAO and name LOGUSUARIO, the name that 22.4.0 gave to LOGDESATIVACAO. NOME is still
// in the list here; 22.4.2 removes it with a list of its own.
void RemoverCampoXMLCONFIGURACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Removendo campo XMLCONFIGURACAO da tabela JOBCONFIGURACAO...");
  RemoverCampoJobConfiguracao(dm, "XMLCONFIGURACAO",
                              "[CODIGOJOB], [CODIGOJOBAGENDA], [NOME], [CODIGOGRUPOPROC], [CODIGOEMPRESA], "
                              "[CODIGOESTAB], [STATUS], [DATAHORAPROXEXEC], [LOGUSUARIO], [QTDERECUPERACAO]");
}

// After this JOBBUILD has a column LOGUSUARIO, the same name that JOBCONFIGURACAO got in 22.4.0.
void RenomearCampoDADOSMARCACAOVERIFICACAO(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Renomeando o campo DADOSMARCACAOVERIFICACAO para LOGUSUARIO da tabela JOBBUILD");
  dm.MudarNomeCampo("JOBBUILD", "DADOSMARCACAOVERIFICACAO", "LOGUSUARIO");
}

void AtualizarDataFinalAjustesDF(TnDMConvBase& dm) {
  // An entry gives an operation code, a pair of numbers and the end date. All entries but the last
  // share the pair {1, 7} and 30 June 2021; 11925 has its own pair and ends on 31 May 2019. Dates
  // are written year / month / day, and the compiler does not check that the day exists: 2021y / 6
  // / 31 would build too.
  constexpr FimDeAjuste ajustes[]{
      {104235, {1, 7}, 2021y / 6 / 30}, {104465, {1, 7}, 2021y / 6 / 30}, {104590, {1, 7}, 2021y / 6 / 30},
      {104715, {1, 7}, 2021y / 6 / 30}, {104350, {1, 7}, 2021y / 6 / 30}, {104245, {1, 7}, 2021y / 6 / 30},
      {104475, {1, 7}, 2021y / 6 / 30}, {104600, {1, 7}, 2021y / 6 / 30}, {104725, {1, 7}, 2021y / 6 / 30},
      {104360, {1, 7}, 2021y / 6 / 30}, {104225, {1, 7}, 2021y / 6 / 30}, {104455, {1, 7}, 2021y / 6 / 30},
      {104580, {1, 7}, 2021y / 6 / 30}, {104705, {1, 7}, 2021y / 6 / 30}, {104340, {1, 7}, 2021y / 6 / 30},
      {104230, {1, 7}, 2021y / 6 / 30}, {104460, {1, 7}, 2021y / 6 / 30}, {104585, {1, 7}, 2021y / 6 / 30},
      {104710, {1, 7}, 2021y / 6 / 30}, {104345, {1, 7}, 2021y / 6 / 30}, {104295, {1, 7}, 2021y / 6 / 30},
      {104570, {1, 7}, 2021y / 6 / 30}, {104650, {1, 7}, 2021y / 6 / 30}, {104775, {1, 7}, 2021y / 6 / 30},
      {104410, {1, 7}, 2021y / 6 / 30}, {104310, {1, 7}, 2021y / 6 / 30}, {104665, {1, 7}, 2021y / 6 / 30},
      {104790, {1, 7}, 2021y / 6 / 30}, {104425, {1, 7}, 2021y / 6 / 30}, {11925, {1, 3}, 2019y / 5 / 31},
  };

  EncerrarAjustes(dm, ajustes);
}

void AtualizarDataFinalAjustes32150(TnDMConvBase& dm) {
  // Three operations with one pair and one end date, the last day of 2014. They are apart from the
  // operations that the Bahia step below creates, so neither step depends on the other.
  constexpr FimDeAjuste ajustes[]{
      {32150, {1, 2}, 2014y / 12 / 31},
      {32330, {1, 2}, 2014y / 12 / 31},
      {32335, {1, 2}, 2014y / 12 / 31},
  };

  EncerrarAjustes(dm, ajustes);
}

void CriarOperacoesFisAjusteBA(TnDMConvBase& dm) {
  // An entry gives the operation, its adjustment code, the first day of validity and the
  // description. The code is text because its leading zeros count: "000003" kept as a number would
  // shrink to 3. The start dates differ from entry to entry, from July 2014 for 32252 to 2 January
  // 2022 for 32006, so a new entry cannot simply copy its neighbour's date.
  constexpr OperacaoDeAjuste operacoes[]{
      {32006, "000003", 2022y / 1 / 2,
       "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE AO ICMS DIFERIDO - BIODIESEL - ART. 399-C, § 1º DO RICMS"},
      {32007, "000700", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A AUTO DE INFRAÇÃO"},
      {32008, "000710", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A DÉBITO DECLARADO"},
      {32009, "000720", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A DENÚNCIA ESPONTÂNEA"},
      {32011, "000730", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A NOTIFICAÇÃO FISCAL"},
      {32012, "000740", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A ICMS NA IMPORTAÇÃO"},
      {32013, "000790", 2021y / 1 / 1, "OUTROS DÉBITOS - VALOR APROPRIADO REFERENTE A ICMS TRANSFERIDO PARA TERCEIROS"},
      {32051, "010700", 2021y / 1 / 1, "ESTORNO DE CRÉDITOS - ESTORNO CRÉDITO DE ICMS ADQUIRIDO DE TERCEIROS"},
      {32251, "020700", 2021y / 1 / 1, "OUTROS CRÉDITOS - CRÉDITO ADQUIRIDOS DE TERCEIROS"},
      {32252, "020110", 2014y / 7 / 1, "OUTROS CRÉDITOS - CRÉDITO PRESUMIDO DO ICMS - LEI 7.025/97 E DECRETO 6.734/97"},
      {32346, "040700", 2021y / 1 / 1, "DEDUÇÕES - CRÉDITO ADQUIRIDOS DE TERCEIROS"},
      {30411, "050009", 2020y / 1 / 1,
       "DÉBITO ESPECIAL - ANTECIPAÇÃO PARCIAL - RECOLHIMENTO DO ICMS ATÉ O DIA 25 DO MÊS SUBSEQUENTE - ART. 332, § 2º DO RICMS"},
      {30412, "050010", 2020y / 1 / 1,
       "DÉBITO ESPECIAL - ANTECIPAÇÃO PARCIAL - RECOLHIMENTO DO ICMS ANTES DA ENTRADA NO TERRITÓRIO DESTE ESTADO - ART. 332, ALÍNEA III DO RICMS"},
      {30413, "050140", 2022y / 1 / 1,
       "DÉBITO ESPECIAL - RECOLHIMENTO RELATIVO AO SALDO RESIDUAL A QUE SE REFERE O DECRETO 18.202/18"},
      {30414, "050141", 2022y / 1 / 1,
       "DÉBITO ESPECIAL - RECOLHIMENTO DO FECEP RELATIVO AO SALDO RESIDUAL A QUE SE REFERE O DECRETO 18.202/18"},
      {30416, "050001", 2013y / 10 / 1,
       "DÉBITO ESPECIAL - RECOLHIMENTO ANTECIPADO DO ICMS REFERENTE A DIFERENCIAL DE ALÍQUOTA - AQUISIÇÃO PARA O ATIVO IMOBILIZADO"},
      {30417, "050002", 2013y / 10 / 1,
       "DÉBITO ESPECIAL - RECOLHIMENTO ANTECIPADO DO ICMS REFERENTE A DIFERENCIAL DE ALÍQUOTA - AQUISIÇÃO DE MATERIAL DE USO E CONSUMO"},
      {30418, "050003", 2013y / 10 / 1,
       "DÉBITO ESPECIAL - RECOLHIMENTO ANTECIPADO DO ICMS REFERENTE A DIFERENCIAL DE ALÍQUOTA - AQUISIÇÃO DE SERVIÇO DE TRANSPORTE"},
  };
  // Kept apart from the list above because a series has one group and one set of kinds for all its
  // operations, and this one needs group 6 and kind 3. Its text is the credit side (§ 3º) of the
  // biodiesel deferral whose debit side (§ 1º) is 32006; both start on 2 January 2022.
  constexpr OperacaoDeAjuste operacoesST[]{
      {32361, "120003", 2022y / 1 / 2,
       "OUTROS CRÉDITOS - VALOR APROPRIADO REFERENTE AO ICMS DIFERIDO - BIODIESEL - ART. 399-C, § 3º DO RICMS (Estado BA)"},
  };

  // The reconnect stands before the transaction and not inside it, since an open transaction
  // belongs to its connection and would not outlive it.
  dm.Reconectar(10, false);
  // Both series share one transaction, so that the debit 32006 and its credit counterpart 32361
  // are not left one without the other if a later insert fails.
  EmTransacao(dm, [&] {
    CriarOperacoesAnunciandoAjustes(dm, {.state = "BA", .group = 61, .options = {.lancaOutraOpe = true}, .kinds = {2}},
                                    operacoes);
    // No options are given here, so they keep their defaults, whereas the series above sets
    // lancaOutraOpe.
    CriarOperacoesAnunciandoAjustes(dm, {.state = "BA", .group = 6, .kinds = {3}}, operacoesST);
  });
}

void AtualizarDataFinalAjustes66060(TnDMConvBase& dm) {
  // Only 66060 has the pair {1, 2} and the end of 2015; the other four share the pair {1, 7} and 9
  // September 2019.
  constexpr FimDeAjuste ajustes[]{
      {66060, {1, 2}, 2015y / 12 / 31}, {62117, {1, 7}, 2019y / 9 / 9}, {62165, {1, 7}, 2019y / 9 / 9},
      {62228, {1, 7}, 2019y / 9 / 9},   {62294, {1, 7}, 2019y / 9 / 9},
  };

  EncerrarAjustes(dm, ajustes);
}

void AtualizarDataFinalAjustes23163(TnDMConvBase& dm) {
  // An operation may stand twice with different pairs: 28217 has one entry for {1, 1} and one for
  // {2, 6}, and a change of its date has to be made in both. The next step names these same
  // operations and pairs again, so an entry added here stays closed only if it is not added there
  // as well.
  constexpr FimDeAjuste ajustes[]{
      {23163, {1, 2}, 2022y / 2 / 28},   {23147, {1, 2}, 2022y / 2 / 28},  {28140, {1, 2}, 2014y / 12 / 31},
      {28016, {1, 2}, 2022y / 2 / 28},   {28017, {1, 2}, 2022y / 2 / 28},  {65060, {3, 11}, 2022y / 2 / 28},
      {100040, {3, 11}, 2022y / 2 / 28}, {65055, {3, 11}, 2022y / 2 / 28}, {100035, {3, 11}, 2022y / 2 / 28},
      {28460, {1, 7}, 2022y / 2 / 28},   {28465, {1, 7}, 2022y / 2 / 28},  {28470, {1, 7}, 2019y / 12 / 31},
      {28217, {1, 1}, 2022y / 2 / 28},   {28217, {2, 6}, 2022y / 2 / 28},  {28246, {1, 1}, 2022y / 2 / 28},
      {28246, {2, 6}, 2022y / 2 / 28},   {28252, {1, 1}, 2022y / 2 / 28},  {28252, {2, 6}, 2022y / 2 / 28},
      {28253, {1, 1}, 2022y / 2 / 28},   {28253, {2, 6}, 2022y / 2 / 28},  {28237, {1, 1}, 2015y / 7 / 31},
      {28241, {1, 1}, 2019y / 3 / 31},   {28241, {2, 6}, 2019y / 3 / 31},  {28196, {1, 1}, 2019y / 3 / 31},
      {28196, {2, 6}, 2019y / 3 / 31},
  };

  EncerrarAjustes(dm, ajustes);
}

// Opens again all that the step before closed, except operation 28237.
void RestaurarDataFinalAjustes23147(TnDMConvBase& dm) {
  // Operation and pair must match the entries of the step before, or that entry keeps its end
  // date. For example {28196, {1, 1}} and {28196, {2, 6}} were closed at 31 March 2019 by two
  // entries and need two here.
  constexpr FimDeAjuste ajustes[]{
      {23147, {1, 2}, SemDataFinal},  {23163, {1, 2}, SemDataFinal},   {28016, {1, 2}, SemDataFinal},
      {28017, {1, 2}, SemDataFinal},  {28140, {1, 2}, SemDataFinal},   {28196, {1, 1}, SemDataFinal},
      {28196, {2, 6}, SemDataFinal},  {28217, {1, 1}, SemDataFinal},   {28217, {2, 6}, SemDataFinal},
      {28241, {1, 1}, SemDataFinal},  {28241, {2, 6}, SemDataFinal},   {28246, {1, 1}, SemDataFinal},
      {28246, {2, 6}, SemDataFinal},  {28252, {1, 1}, SemDataFinal},   {28252, {2, 6}, SemDataFinal},
      {28253, {1, 1}, SemDataFinal},  {28253, {2, 6}, SemDataFinal},   {28460, {1, 7}, SemDataFinal},
      {28465, {1, 7}, SemDataFinal},  {28470, {1, 7}, SemDataFinal},   {65055, {3, 11}, SemDataFinal},
      {65060, {3, 11}, SemDataFinal}, {100035, {3, 11}, SemDataFinal}, {100040, {3, 11}, SemDataFinal},
  };

  EncerrarAjustes(dm, ajustes);
}

void AtualizarDataFinalAjustes17170(TnDMConvBase& dm) {
  // This list both closes and opens: 17724 and 49595 carry SemDataFinal, while the others get a
  // date. Where an operation has the two pairs {1, 1} and {2, 6}, both entries hold the same date,
  // as 17318 does with 31 December 2018. 49585 and 49590 appear with {1, 1} alone.
  constexpr FimDeAjuste ajustes[]{
      {17170, {2, 2}, 2019y / 9 / 30},  {17724, {1, 2}, SemDataFinal},    {49595, {1, 2}, SemDataFinal},
      {17622, {1, 2}, 2018y / 12 / 31}, {17624, {1, 2}, 2018y / 12 / 31}, {17545, {2, 2}, 2019y / 9 / 30},
      {17318, {1, 1}, 2018y / 12 / 31}, {17318, {2, 6}, 2018y / 12 / 31}, {49575, {1, 1}, 2018y / 12 / 31},
      {49575, {2, 6}, 2018y / 12 / 31}, {17323, {1, 1}, 2018y / 12 / 31}, {17323, {2, 6}, 2018y / 12 / 31},
      {49580, {1, 1}, 2018y / 12 / 31}, {49580, {2, 6}, 2018y / 12 / 31}, {17328, {1, 1}, 2020y / 6 / 30},
      {17328, {2, 6}, 2020y / 6 / 30},  {49565, {1, 1}, 2020y / 6 / 30},  {49565, {2, 6}, 2020y / 6 / 30},
      {17233, {1, 1}, 2020y / 6 / 30},  {17233, {2, 6}, 2020y / 6 / 30},  {11710, {1, 1}, 2020y / 6 / 30},
      {11710, {2, 6}, 2020y / 6 / 30},  {49570, {1, 1}, 2020y / 6 / 30},  {49570, {2, 6}, 2020y / 6 / 30},
      {11725, {1, 1}, 2020y / 6 / 30},  {11725, {2, 6}, 2020y / 6 / 30},  {49585, {1, 1}, 2018y / 12 / 31},
      {49590, {1, 1}, 2018y / 12 / 31},
  };

  EncerrarAjustes(dm, ajustes);
}

void CriarCampoVALORSERVNAOTRIB(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo VALORSERVNAOTRIB na tabela LCTOFISENTSPEDC500...");
  // The fill puts 0 in rows that exist already, since a column that is not null cannot leave them
  // without a value. It touches only nulls, so amounts already stored survive if it runs again.
  // Numeric(14, 2) holds up to 999,999,999,999.99. The position is 11 here and 12 in the table
  // below, so the two calls are not copies of each other.
  dm.CriarCampo("LCTOFISENTSPEDC500", "VALORSERVNAOTRIB", Numeric(14, 2),
                {.position = 11,
                 .notNull = true,
                 .fill = "update LCTOFISENTSPEDC500 set VALORSERVNAOTRIB = 0 where VALORSERVNAOTRIB is null"});
  dm.IncProgresso("Criando campo VALORSERVNAOTRIB na tabela LCTOFISSAISPEDC500...");
  dm.CriarCampo("LCTOFISSAISPEDC500", "VALORSERVNAOTRIB", Numeric(14, 2),
                {.position = 12,
                 .notNull = true,
                 .fill = "update LCTOFISSAISPEDC500 set VALORSERVNAOTRIB = 0 where VALORSERVNAOTRIB is null"});
}

// The type-5 links that 22.4.0 gave the pay items of type 7, under this structure. A link that an item held without
// type 7 is the customer's own, which 22.4.0 did not write, and stays.
std::string CondicaoTipo5DoTipo7(std::string_view estrutura) {
  return FormatSQL(
      "EVENTOTIPOCALC.CODIGOTIPOCALC = 5 and exists (select 1 from EVENTO "
      "where EVENTO.CODIGOEVENTO = EVENTOTIPOCALC.CODIGOEVENTO and EVENTO.CODIGOESTRUT like %s) "
      "and exists (select 1 from EVENTOTIPOCALC T7 "
      "where T7.CODIGOEVENTO = EVENTOTIPOCALC.CODIGOEVENTO and T7.CODIGOTIPOCALC = 7)",
      Format("%s%%", estrutura));
}

// Built on the same condition as the select in ExcluirEVENTOTIPOCALCTipo5, so that the items
// listed beforehand are those the delete aims at. A change to one must not bypass the other.
std::string MontarSQLExclusaoEVENTOTIPOCALC(std::string_view estrutura) {
  return "delete from EVENTOTIPOCALC where " + CondicaoTipo5DoTipo7(estrutura);
}

// Works in four moves: list the items that match, delete their type-5 links, look up which links
// are really gone, and tell the user about those. The list has to be read first, because the rows
// that would show which items were concerned no longer exist after the delete.
void ExcluirEVENTOTIPOCALCTipo5(TnDMConvBase& dm) {
  constexpr std::string_view estrutura = "01.01.16";
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo registros do tipo de cálculo 5 da tabela EVENTOTIPOCALC...");
  EmTransacao(dm, [&] {
    std::vector<std::string> eventos;
    // The condition contains a percent sign from its LIKE pattern. It goes in as an argument and
    // not as part of the template, so Format does not take that sign for a placeholder.
    for (const Registro& evento : ExecutarSQL(Format("select CODIGOEVENTO from EVENTOTIPOCALC where %s order by "
                                                     "CODIGOEVENTO",
                                                     CondicaoTipo5DoTipo7(estrutura))))
      eventos.push_back(evento["CODIGOEVENTO"].AsString());
    // A foreign key error is named as one the run may meet here, so the code below cannot assume
    // that the rows are gone and checks each item.
    dm.ExecutarSQL(MontarSQLExclusaoEVENTOTIPOCALC(estrutura), {neForeignKey});
    // Told in the delete's transaction, so that a run cut off after its commit cannot lose it, and only what went: a
    // link that something still refers to is kept by the server.
    Nomeados retirados;
    for (const std::string& evento : eventos) {
      // If items 120 and 121 were listed and 121 still has its type-5 row, only 120 goes into the
      // notice. The item code stands in the condition without quotes, as a number.
      if (!nDMSQLDataSet.PegarTemRegistro("EVENTOTIPOCALC", "CODIGOEVENTO",
                                          Format("CODIGOEVENTO = %s and CODIGOTIPOCALC = 5", evento)))
        retirados.Incluir(evento);
    }
    // Leaves only the lambda, and with no error, when no link was removed; the user then gets no
    // notice with a count of 0 and an empty list.
    if (retirados.Vazio()) return;
    Avisar(Format(
        "EVENTOTIPOCALC: o tipo de cálculo 5 foi retirado de %d evento(s) cujo código de estrutura começa por %s "
        "que também são do tipo de cálculo 7: %s.",
        retirados.Quantidade(), estrutura, retirados.Texto()));
  });
}

// The first table holds the instalments and the second the detail lines of each. The order
// matters: the second refers to the first, so the instalment table and its key must exist before
// the foreign key of the details can be made.
void CriarTabelasSINDDISSIDIOCALCULOPARC(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOCALCULOPARC");
  // NUMPARCELA closes the key, so one employee's calculation can have instalments 1, 2 and 3 side
  // by side. PERCENTUAL keeps four decimals: three equal parts are stored as 33.3333 each and add
  // up to 99.9999, not 100.
  CriarTabela(dm, "SINDDISSIDIOCALCULOPARC",
              "CODIGOEMPRESA, CODIGOPERCALCULODISSIDIO, CODIGOFUNCCONTR, CODIGOSINDDISSIDIOEMP, NUMPARCELA",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPERCALCULODISSIDIO", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOSINDDISSIDIOEMP", Integer, NotNull},
                  {"NUMPARCELA", Smallint, NotNull},
                  {"PERCENTUAL", Numeric(9, 4), NotNull},
                  {"PAGTO", Date, NotNull},
              });
  dm.IncProgresso("Criando tabela chave estrangeira FKSINDDISSIDIOCALCPARCFUNC na tabela SINDDISSIDIOCALCULOPARC");
  // The referenced columns are spelled out because the names differ: CODIGOPERCALCULODISSIDIO here
  // points to CODIGOPERCALCULO in FUNCPERCALCULO. The calls to CriarChaveEstrangeira pass one
  // column list only, which serves where both sides use the same names.
  dm.CriarCONSTRAINTS("SINDDISSIDIOCALCULOPARC", "FKSINDDISSIDIOCALCPARCFUNC",
                      "CODIGOEMPRESA, CODIGOPERCALCULODISSIDIO, CODIGOFUNCCONTR", "FUNCPERCALCULO",
                      "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR", {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso("Criando tabela chave estrangeira FKSINDDISSIDIOPARCEMP na tabela SINDDISSIDIOCALCULOPARC");
  CriarChaveEstrangeira(dm, "SINDDISSIDIOCALCULOPARC", "FKSINDDISSIDIOPARCEMP", "CODIGOEMPRESA, CODIGOSINDDISSIDIOEMP",
                        "SINDDISSIDIOEMPRESA", {.onDelete = Cascade, .onUpdate = Restrict});

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOCALCULOPARCDET");
  // SEQ is added to the instalment's key, so one instalment can have many detail lines. Two period
  // columns stand side by side: CODIGOPERCALCULODISSIDIO belongs to the key and leads to the
  // instalment, while CODIGOPERCALCULO is an ordinary column with a foreign key of its own.
  // Columns without NotNull, such as COMPET, may stay empty. CODIGOCENTROCUSTO is Numeric(10) and
  // takes ten digits, more than a 32-bit integer can hold in full.
  CriarTabela(dm, "SINDDISSIDIOCALCULOPARCDET",
              "CODIGOEMPRESA, CODIGOPERCALCULODISSIDIO, CODIGOFUNCCONTR, CODIGOSINDDISSIDIOEMP, NUMPARCELA, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOPERCALCULODISSIDIO", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"CODIGOSINDDISSIDIOEMP", Integer, NotNull},
                  {"NUMPARCELA", Smallint, NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"CODIGOPERCALCULO", Smallint, NotNull},
                  {"SEQRECIBOINTERMITENTE", Integer},
                  {"COMPLEMENTAR", Smallint},
                  {"CODIGOCONVOCACAO", Integer},
                  {"COMPET", Date},
                  {"CODIGOCENTROCUSTO", Numeric(10)},
                  {"CODIGOOUTEMP", Smallint},
                  {"CODIGOPROFTIPOAULA", Integer},
                  {"CODIGOEVENTO", Smallint, NotNull},
                  {"BASEEVENTO", Numeric(18, 9), NotNull},
                  {"REFEREVENTO", Numeric(16, 2), NotNull},
                  {"VALOREVENTO", Numeric(14, 2), NotNull},
                  {"ORIGEMDADO", Smallint, NotNull},
              });
  dm.IncProgresso("Criando tabela chave estrangeira FKSINDDISSIDIOCALCPARC na tabela SINDDISSIDIOCALCULOPARCDET");
  CriarChaveEstrangeira(dm, "SINDDISSIDIOCALCULOPARCDET", "FKSINDDISSIDIOCALCPARC",
                        "CODIGOEMPRESA, CODIGOPERCALCULODISSIDIO, CODIGOFUNCCONTR, CODIGOSINDDISSIDIOEMP, NUMPARCELA",
                        "SINDDISSIDIOCALCULOPARC", {.onDelete = Cascade, .onUpdate = Restrict});
  dm.IncProgresso(
      "Deletando tabela chave estrangeira FKSINDDISSIDIOCALCPARCDETPER na tabela SINDDISSIDIOCALCULOPARCDET");
  // The table as created above has no constraint of this name. The drop matters where the table
  // was there before with such a key, since a second constraint could not take the same name.
  dm.DeletarCONSTRAINTS("SINDDISSIDIOCALCULOPARCDET", "FKSINDDISSIDIOCALCPARCDETPER");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela chave estrangeira FKSINDDISSIDIOCALCPARCDETPER na tabela SINDDISSIDIOCALCULOPARCDET");
  // A detail line can now disappear in two ways: with its instalment, or with the FUNCPERCALCULO
  // row of the period in its own CODIGOPERCALCULO. Restrict on update means that the key of a
  // referenced row cannot change while lines point to it.
  CriarChaveEstrangeira(dm, "SINDDISSIDIOCALCULOPARCDET", "FKSINDDISSIDIOCALCPARCDETPER",
                        "CODIGOEMPRESA, CODIGOPERCALCULO, CODIGOFUNCCONTR", "FUNCPERCALCULO",
                        {.onDelete = Cascade, .onUpdate = Restrict});
}

void ConverterJobs(TnDMConvBase& dm) {
  RemoverCampoXMLCONFIGURACAO(dm);
  RenomearCampoDADOSMARCACAOVERIFICACAO(dm);
}

void ConverterFiscal(TnDMConvBase& dm) {
  AtualizarDataFinalAjustesDF(dm);
  AtualizarDataFinalAjustes32150(dm);
  CriarOperacoesFisAjusteBA(dm);
  AtualizarDataFinalAjustes66060(dm);
  CriarCampoVALORSERVNAOTRIB(dm);
  // Must stay before RestaurarDataFinalAjustes23147. In the opposite order the entries would be
  // opened first and then closed, and 23147 would end on 28 February 2022 instead of having no end
  // date. No other two steps of this list name the same operation.
  AtualizarDataFinalAjustes23163(dm);
  RestaurarDataFinalAjustes23147(dm);
  AtualizarDataFinalAjustes17170(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  // Touches only EVENTOTIPOCALC and does not depend on the tables that the next step creates.
  ExcluirEVENTOTIPOCALCTipo5(dm);
  CriarTabelasSINDDISSIDIOCALCULOPARC(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.4.0.0", 4); }

void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterJobs, ConverterFiscal, ConverterFolha}); }
