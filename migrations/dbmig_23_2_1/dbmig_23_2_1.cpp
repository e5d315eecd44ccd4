// Release 23.2.1: the vacation provision in days, ECF deductions, and operations of Pernambuco and Rio Grande do Norte.

#include "frame/frame.h"
#include "frame/operacoes_fiscais.h"

namespace {

void CriarTabelaProvisaoFerias(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela PROVISAOFERIASEMDIAS...");
  // A contract has one row per COMPET for the same DATAINICIAL, and columns outside the key may be
  // null. From SALDOANTERIORREMUNERACAO on, the amounts come in sets of five (pay, vacation third,
  // INSS, FGTS, PIS), so a new charge would need a column in each of the seven sets. Day counts in
  // Numeric(3, 1) allow half days and stop at 99.9.
  CriarTabela(dm, "PROVISAOFERIASEMDIAS", "CODIGOEMPRESA, CODIGOESTAB, CODIGOFUNCCONTR, DATAINICIAL, COMPET",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOFUNCCONTR", Integer, NotNull},
                  {"DATAINICIAL", Date, NotNull},
                  {"COMPET", Date, NotNull},
                  {"STATUS", Smallint},
                  {"AVOS", Smallint},
                  {"DIASFALTASACUMULADAS", Smallint},
                  {"DIASAFASTAMENTO", Smallint},
                  {"DIASLICENCAREMUNERADA", Smallint},
                  {"DIASAFASTAMENTOACRESPERIODO", Smallint},
                  {"DIASADQUIRIDOSCOMPET", Numeric(3, 1)},
                  {"DIASDIREITOCOMPET", Numeric(3, 1)},
                  {"DIASPAGOSCOMPETANTERIORES", Numeric(3, 1)},
                  {"DIASABONOCOMPETANTERIORES", Numeric(3, 1)},
                  {"DIASPAGOSCOMPET", Numeric(3, 1)},
                  {"DIASABONOPAGOSCOMPET", Numeric(3, 1)},
                  {"DIASSALDOCOMPET", Numeric(3, 1)},
                  {"PROVISAOREMUNERACAO", Numeric(14, 2)},
                  {"SALARIOBASE", Numeric(14, 2)},
                  {"ADICIONAL", Numeric(14, 2)},
                  {"MEDIAHORAEXTRA", Numeric(14, 2)},
                  {"MEDIAVALORVARIAVEL", Numeric(14, 2)},
                  {"PROVISAOREMUNERACAOBASETERCO", Numeric(14, 2)},
                  {"PERCENTUALEMPRESA", Numeric(5, 2)},
                  {"PERCENTUALENTIDADEFINAN", Numeric(5, 2)},
                  {"PERCENTUALRATEFAP", Numeric(7, 4)},
                  {"PERCENTUALAPOSENTADORIAESPECIAL", Numeric(5, 2)},
                  {"PERCENTUALTERCEIROS", Numeric(5, 2)},
                  {"BASEINSSEMPRESA", Numeric(14, 2)},
                  {"BASEINSSENTIDADEFINANCEIRA", Numeric(14, 2)},
                  {"BASEINSSRATEFAP", Numeric(14, 2)},
                  {"BASEINSSAPOSENTADORIAESPECIAL", Numeric(14, 2)},
                  {"BASEINSSTERCEIROS", Numeric(14, 2)},
                  {"BASETERCOINSSEMPRESA", Numeric(14, 2)},
                  {"BASETERCOINSSENTFINAN", Numeric(14, 2)},
                  {"BASETERCOINSSRATEFAP", Numeric(14, 2)},
                  {"BASETERCOAPOSENTADORIAESPECIAL", Numeric(14, 2)},
                  {"BASETERCOINSSTERCEIROS", Numeric(14, 2)},
                  {"BASEINSSEMPRESADEDPROC", Numeric(14, 2)},
                  {"BASEINSSENTIDADEFINANDEDPROC", Numeric(14, 2)},
                  {"BASEINSSRATEFAPDEDPROC", Numeric(14, 2)},
                  {"BASEINSSGILRATAJUSTADODEDPROC", Numeric(14, 2)},
                  {"BASEINSSTERCEIROSDEDPROC", Numeric(14, 2)},
                  {"BASETERCOINSSEMPRESADEDPROC", Numeric(14, 2)},
                  {"BASETERCOINSSENTFINANDEDPROC", Numeric(14, 2)},
                  {"BASETERCOINSSRATEFAPDEDPROC", Numeric(14, 2)},
                  {"BASETERCOINSSGILRATAJUDEDPROC", Numeric(14, 2)},
                  {"BASETERCOINSSTERCEIROSDEDPROC", Numeric(14, 2)},
                  {"BASEFGTS", Numeric(14, 2)},
                  {"BASETERCOFGTS", Numeric(14, 2)},
                  {"BASEPIS", Numeric(14, 2)},
                  {"BASETERCOPIS", Numeric(14, 2)},
                  {"SALDOANTERIORREMUNERACAO", Numeric(14, 2)},
                  {"SALDOANTERIORTERCOFERIAS", Numeric(14, 2)},
                  {"SALDOANTERIORINSS", Numeric(14, 2)},
                  {"SALDOANTERIORFGTS", Numeric(14, 2)},
                  {"SALDOANTERIORPIS", Numeric(14, 2)},
                  {"PROVISAOMESREMUNERACAO", Numeric(14, 2)},
                  {"PROVISAOMESTERCOFERIAS", Numeric(14, 2)},
                  {"PROVISAOMESINSS", Numeric(14, 2)},
                  {"PROVISAOMESFGTS", Numeric(14, 2)},
                  {"PROVISAOMESPIS", Numeric(14, 2)},
                  {"PAGOREMUNERACAO", Numeric(14, 2)},
                  {"PAGOTERCOFERIAS", Numeric(14, 2)},
                  {"PAGOINSS", Numeric(14, 2)},
                  {"PAGOFGTS", Numeric(14, 2)},
                  {"PAGOPIS", Numeric(14, 2)},
                  {"AJUSTEREMUNERACAO", Numeric(14, 2)},
                  {"AJUSTETERCOFERIAS", Numeric(14, 2)},
                  {"AJUSTEINSS", Numeric(14, 2)},
                  {"AJUSTEFGTS", Numeric(14, 2)},
                  {"AJUSTEPIS", Numeric(14, 2)},
                  {"DIFERENCAPAGAMENTOREMUNERACAO", Numeric(14, 2)},
                  {"DIFERENCAPAGAMENTOTERCOFERIAS", Numeric(14, 2)},
                  {"DIFERENCAPAGAMENTOINSS", Numeric(14, 2)},
                  {"DIFERENCAPAGAMENTOFGTS", Numeric(14, 2)},
                  {"DIFERENCAPAGAMENTOPIS", Numeric(14, 2)},
                  {"TRANSFERENCIAFILIALREMUNERACAO", Numeric(14, 2)},
                  {"TRANSFERENCIAFILIALTERCOFERIAS", Numeric(14, 2)},
                  {"TRANSFERENCIAFILIALINSS", Numeric(14, 2)},
                  {"TRANSFERENCIAFILIALFGTS", Numeric(14, 2)},
                  {"TRANSFERENCIAFILIALPIS", Numeric(14, 2)},
                  {"SALDOFINALREMUNERACAO", Numeric(14, 2)},
                  {"SALDOFINALTERCOFERIAS", Numeric(14, 2)},
                  {"SALDOFINALINSS", Numeric(14, 2)},
                  {"SALDOFINALFGTS", Numeric(14, 2)},
                  {"SALDOFINALPIS", Numeric(14, 2)},
              });
}

void CriarDeducoesPerse(TnDMConvBase& dm) {
  // What differs between the four deductions. The code goes into every record written; registro
  // becomes the operation's reference, ordem its place in the ECF order, and lancamento the entry
  // code of its ECF line.
  struct Operacao {
    int codigo;
    std::string_view registro;
    int ordem;
    std::string_view lancamento;
  };
  // Position matters: the loops below match this array with doCliente by index, and unpack its
  // fields in the order in which they are declared.
  constexpr Operacao operacoes[]{
      {170035, "N660", 17, "11.20"},
      {170036, "N670", 28, "18.20"},
      {170037, "P300", 11, "11.20"},
      {170038, "P500", 11, "11.20"},
  };
  constexpr std::string_view descricao =
      "(-) Programa Emergencial de Retomada do Setor de Eventos (Perse) e o Programa de Garantia aos Setores Críticos (PGSC) (Art. 4º, Lei nº 14.148/2021)";
  // This date and the version after it are passed to both the order and the ECF line, so that the
  // two records of an operation fall under the same layout.
  constexpr TDate competencia = 2015y / 1 / 1;
  constexpr std::string_view versao = "ECFv0.08.008_Beta";

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo novos códigos ECF - IRPJ/CSLL...");
  // Operations, orders and ECF lines go into one transaction, so that a failure does not leave a
  // code with part of its records.
  EmTransacao(dm, [&] {
    // A customer's operation under a code is kept as it is, told, and gets neither the order nor the line of the ECF.
    std::vector<OperacaoSemAjustes> criadas;
    for (const auto& [codigo, registro, ordem, lancamento] : operacoes) {
      criadas.push_back({codigo, descricao, 71, {.lancaOutraOpe = true, .reference = registro}});
    }
    std::vector<bool> doCliente;
    // Has to be asked before the creation below. Afterwards the codes would exist in either case,
    // and the customer's could no longer be told from those just created.
    for (const OperacaoSemAjustes& operacao : criadas) doCliente.push_back(OperacaoSemAjustesDoCliente(operacao));
    // Receives the full list, the customer's codes included; sorting them out beforehand would
    // break the match of indexes with doCliente.
    CriarOperacoesSemAjustes(dm, criadas);
    for (std::size_t i = 0; i < std::size(operacoes); ++i) {
      // If the customer already had 170036, for example, doCliente is {false, true, false, false}:
      // the pass with i = 1 ends here, and the other three codes get their order and line.
      if (doCliente[i]) continue;
      const auto& [codigo, registro, ordem, lancamento] = operacoes[i];
      CriarOperacaoFisOrdem(dm, codigo, competencia, versao, ordem);
      // The entry code is the sole value of this line that varies in its options: 170035 gets
      // "11.20" and 170036 gets "18.20", while both types stay "E".
      CriarECFOperacaoFis(dm, competencia, versao, codigo,
                          {.entryCode = lancamento, .lineType = "E", .entryType = "E"});
    }
  });
}

void CriarOperacoesPE(TnDMConvBase& dm) {
  // Holds what the operations of Pernambuco have in common, so that the rows below carry just
  // their own data. A change here reaches all nine of them.
  const SerieDeOperacoes serie{.state = "PE", .group = 64, .options = {.lancaOutraOpe = true}, .kinds = {2}};
  // Descriptions repeat, so the codes are what tells rows apart: 35640 and 35660 read the same,
  // but stand for "020199" and "020499". The two PRODEPE deductions start in June 2022, the other
  // rows in September 2018.
  constexpr OperacaoDeAjuste operacoes[]{
      {35630, "010199", 2018y / 9 / 1, "Estorno de créditos: outro (descrever em observações)", "Estorno de Crédito"},
      {35635, "030199", 2018y / 9 / 1, "Estorno de débitos: outro (descrever em observações)", "Estorno de débito"},
      {35640, "020199", 2018y / 9 / 1, "Outros créditos: outro (descrever em observações)", "Outros créditos"},
      {35645, "040311", 2022y / 6 / 1, "Dedução: crédito presumido do PRODEPE Indústria", "Dedução"},
      {35650, "020302", 2018y / 9 / 1, "Outros créditos: aquisição para o ativo fixo", "Outros créditos"},
      {35655, "000499", 2018y / 9 / 1, "Outros débitos: outro (descrever em observações)", "Outros débitos"},
      {35660, "020499", 2018y / 9 / 1, "Outros créditos: outro (descrever em observações)", "Outros créditos"},
      {35665, "020402", 2018y / 9 / 1, "Outros créditos: aquisição para o ativo fixo", "Outros créditos"},
      {35670, "040413", 2022y / 6 / 1, "Dedução: crédito presumido do PRODEPE Comércio Importador Atacadista",
       "Dedução"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Operações ICMS - PE - Tabela 5.1.1 do ICMS/PE...");
  EmTransacao(dm, [&] {
    // All the rows share the one transaction opened above, so a failure in the last of them also
    // undoes those before it.
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void CriarValoresDeclaratoriosRN(TnDMConvBase& dm) {
  // Unlike the series of Pernambuco, this one sets a reference in its options, and its rows leave
  // out the fifth field that the others fill.
  const SerieDeOperacoes serie{
      .state = "RN", .group = 49, .options = {.lancaOutraOpe = true, .reference = "ICMS/RN"}, .kinds = {7}};
  // These are declared figures, a head count and a percentage, rather than amounts of tax. Both
  // are valid from January 2022.
  constexpr OperacaoDeAjuste operacoes[]{
      {746213, "000001", 2022y / 1 / 1, "Número de empregados no último dia do período de apuração"},
      {746214, "000002", 2022y / 1 / 1, "Percentual incentivado pelo PROEDI no período de apuração"},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo novos códigos ICMS/RN - E115...");
  EmTransacao(dm, [&] {
    // Created apart from the series because it has no adjustment code or start date. It also takes
    // 48 where the series has group 49, and a reference of its own, so changes to the series do
    // not reach it.
    CriarOperacaoFis(dm, 746212, "Informações Adicionais da Apuração - Valores Declaratórios - RN", 48,
                     {.lancaOutraOpe = true, .reference = "Informativo E115"});
    for (const OperacaoDeAjuste& operacao : operacoes) CriarOperacaoComAjustes(dm, serie, operacao);
  });
}

void RefazerChaveBeneficios(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando chave estrangeira FKBENFCIOQTDEDETBENEFICIOQTDE na tabela BENEFICIOQTDEDET...");
  // The old key has to go before the new one can take the same name on this table.
  dm.DeletarCONSTRAINTS("BENEFICIOQTDEDET", "FKBENFCIOQTDEDETBENEFICIOQTDE");
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando chave estrangeira FKBENFCIOQTDEDETBENEFICIOQTDE na tabela BENEFICIOQTDEDET...");
  // With Cascade, deleting a row of BENEFICIOQTDE also deletes its detail rows. The database
  // checks existing data when the key is added, so a detail row without its parent makes this step
  // fail. The drop has been done by then, and no transaction here covers the two.
  CriarChaveEstrangeira(dm, "BENEFICIOQTDEDET", "FKBENFCIOQTDEDETBENEFICIOQTDE",
                        "CODIGOEMPRESA, CODIGOFUNCCONTR, COMPET", "BENEFICIOQTDE", {.onDelete = Cascade});
}

// A wrapper with one step, which gives payroll the same form of entry as the other two areas in
// Converter; further payroll steps of this release belong here.
void ConverterFolha(TnDMConvBase& dm) { CriarTabelaProvisaoFerias(dm); }

// The three steps use separate ranges of codes and do not depend on one another. Each opens its
// own transaction, so a failure in a later one does not undo those already finished.
void ConverterFiscal(TnDMConvBase& dm) {
  CriarDeducoesPerse(dm);
  CriarOperacoesPE(dm);
  CriarValoresDeclaratoriosRN(dm);
}

void ConverterBeneficios(TnDMConvBase& dm) { RefazerChaveBeneficios(dm); }

}  // namespace

// The release that this migration starts from, turned into a number from its four parts so that
// versions can be compared.
std::uint32_t Anterior() { return VerStrToLongWord("23.2.0.0", 4); }

// Together with Anterior, the one function here visible outside the file; the steps stay in the
// unnamed namespace. A new area needs its own function in this list, or its steps are not run.
void Converter(TnDMConvBase& dm) { ExecutarSequenciadores(dm, {ConverterFolha, ConverterFiscal, ConverterBeneficios}); }
