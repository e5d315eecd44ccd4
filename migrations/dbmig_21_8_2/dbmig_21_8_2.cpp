// Release 21.8.2: two jobs, the import configuration of fiscal documents, asset debits, the E113 documents of other
// states, and new Rio de Janeiro operations.

#include "frame/apuracao_icms.h"
#include "frame/jobs.h"
#include "frame/operacoes_fiscais.h"
#include "host/notices.h"

namespace {

// The job object is picked from its helper by ordinal, here 1. This call passes no description,
// unlike the accounting job below, which hands one over explicitly.
void RegistrarJobImpostosMunicipais(TnDMConvBase& dm) {
  RegistrarJob(dm, TnTipoJobsApuracaoImpostosMunicipaisHelperObjeto(1));
}

// Ordinal 3 of the accounting helper. The object is kept in a local because it is used twice: as
// the thing to register and as the source of the description given with it.
void RegistrarJobContabilizacao(TnDMConvBase& dm) {
  const TnObjetoJobs objeto = TnTipoExecucaoContabilizacaoHelperObjeto(3);
  RegistrarJob(dm, objeto, objeto.descricao);
}

// Builds a parent table and two children. CONFIGDOCUMENTOFISCAL has to exist with its key before
// the field and value tables can refer to it, and CENTRALCONFIGIMPORTACAO must already be in the
// database, since the first foreign key points there.
void CriarTabelasConfigDocumentoFiscal(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela CONFIGDOCUMENTOFISCAL...");
  CriarTabela(dm, "CONFIGDOCUMENTOFISCAL", "CODIGOCONFIGDOCUMENTOFISCAL",
              {
                  {"CODIGOCONFIGDOCUMENTOFISCAL", Smallint, NotNull},
                  {"CODIGOCENTRALCONFIGIMPORTACAO", Smallint, NotNull},
                  {"TIPODOCUMENTOFISCAL", Smallint, NotNull},
                  {"TIPOLOCAL", Smallint, NotNull},
              });
  dm.IncProgresso("Criando constraint FKCFGDOCFISCENTRALCFGIMP...");
  CriarChaveEstrangeira(dm, "CONFIGDOCUMENTOFISCAL", "FKCFGDOCFISCENTRALCFGIMP", "CODIGOCENTRALCONFIGIMPORTACAO",
                        "CENTRALCONFIGIMPORTACAO");
  // The primary key is a bare number and would accept the same combination under two codes. This
  // constraint forbids that: import configuration 5 can have document type 1 with place 2 only
  // once, though it may have type 1 again with place 3.
  dm.IncProgresso("Criando constraint UNQCODIGOCFGTPDOCTPLOC...");
  dm.CriarCONSTRAINTSUnico("UNQCODIGOCFGTPDOCTPLOC", "CONFIGDOCUMENTOFISCAL",
                           "CODIGOCENTRALCONFIGIMPORTACAO, TIPODOCUMENTOFISCAL, TIPOLOCAL");

  dm.IncProgresso("Criando tabela CONFIGDOCUMENTOFISCALCAMPO...");
  CriarTabela(dm, "CONFIGDOCUMENTOFISCALCAMPO", "CODIGOCONFIGDOCUMENTOFISCAL, CODIGOCAMPO",
              {
                  {"CODIGOCONFIGDOCUMENTOFISCAL", Smallint, NotNull},
                  {"CODIGOCAMPO", Smallint, NotNull},
                  {"DESCRICAOCAMPO", Varchar(50), NotNull},
                  {"EXIBIRNAEXECUAO", Char(1)},
              });
  dm.IncProgresso("Criando constraint FKCFGDOCFISCAMPOCFGDOCFIS");
  CriarChaveEstrangeira(dm, "CONFIGDOCUMENTOFISCALCAMPO", "FKCFGDOCFISCAMPOCFGDOCFIS", "CODIGOCONFIGDOCUMENTOFISCAL",
                        "CONFIGDOCUMENTOFISCAL");

  // Keyed like the field table, so a configuration holds at most one value for a field code.
  // VALORCAMPO may be null, and the foreign key ties the value to its configuration, not to the
  // row that describes the field.
  dm.IncProgresso("Criando tabela CONFIGDOCUMENTOFISCALVALOR...");
  CriarTabela(dm, "CONFIGDOCUMENTOFISCALVALOR", "CODIGOCONFIGDOCUMENTOFISCAL, CODIGOCAMPO",
              {
                  {"CODIGOCONFIGDOCUMENTOFISCAL", Smallint, NotNull},
                  {"CODIGOCAMPO", Smallint, NotNull},
                  {"VALORCAMPO", Varchar(255)},
              });
  dm.IncProgresso("Criando constraint FKCFGDOCFISVALORCFGDOCFIS");
  CriarChaveEstrangeira(dm, "CONFIGDOCUMENTOFISCALVALOR", "FKCFGDOCFISVALORCFGDOCFIS", "CODIGOCONFIGDOCUMENTOFISCAL",
                        "CONFIGDOCUMENTOFISCAL");
}

// Two independent steps. The new LCTOBEM column is optional and gets no fill, so assets already
// stored hold null in it; code that reads it has to allow for that.
void CriarParcelamentoDIFA(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo PARCELAMENTODIFA na tabela LCTOBEM ...");
  dm.CriarCampo("LCTOBEM", "PARCELAMENTODIFA", Char(1), {.position = 52});
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando data fim do código de ajuste 576");
  // Line 1 is the application's, which ended on 2020-12-31; any other line is the customer's, told.
  EmTransacao(dm, [&] {
    EncerrarAjuste(dm, 576, {.seq = 1, .fimDaAplicacao = 2020y / 12 / 31}, SemDataFinal);
    EncerrarLinhasAjuste(dm, 576, "and SEQ <> 1", SemDataFinal);
  });
}

// SEQ closes the key, so one asset entry can have several debits, each with its own assessment
// period, date and value. All columns are mandatory.
void CriarTabelaDebitosBem(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela LCTOBEMDEBITO");
  CriarTabela(dm, "LCTOBEMDEBITO", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM, SEQ",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CHAVELCTOBEM", Numeric(10), NotNull},
                  {"SEQ", Smallint, NotNull},
                  {"PERIODOAPURACAO", Smallint, NotNull},
                  {"DATAAPURACAO", Date, NotNull},
                  {"VALORDEBITO", Numeric(14, 2), NotNull},
              });
  // Restrict in both directions: an LCTOBEM row that has debits can be neither deleted nor given
  // another key until those debits are gone. The three columns must keep the types they have in
  // LCTOBEM.
  CriarChaveEstrangeira(dm, "LCTOBEMDEBITO", "FKLCTOBEMDEBITOLCTOBEM", "CODIGOEMPRESA, CODIGOESTAB, CHAVELCTOBEM",
                        "LCTOBEM", {.onDelete = Restrict, .onUpdate = Restrict});
}

void CriarInformacoesAdicionaisOutrosEstados(TnDMConvBase& dm) {
  // The table itself is created below from the suffix "OUTROS" alone, while the foreign keys use
  // this full name. If one changes, the other must follow, or the keys would be asked for on a
  // table that is not there.
  constexpr std::string_view tabela = "INFADICAPURACAOICMSOUTROS";

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo Codigo da Operação Fiscal SPED na tabela OUTRAOPERACAOFIS");
  dm.CriarCampo("OUTRAOPERACAOFIS", "CODIGOOPERACAOFISSPED", Varchar(30), {.position = 6});
  // These three are created in reverse. Their positions, 18, 17 and 16, put them in the order
  // ORIGEMPROCESSO, DESCRPROCESSO, COMPLEMENTO.
  dm.IncProgresso("Criando campo Complemento na tabela OUTRAOPERACAOFIS");
  dm.CriarCampo("OUTRAOPERACAOFIS", "COMPLEMENTO", Varchar(300), {.position = 18});
  dm.IncProgresso("Criando campo Descrição do Processo na tabela OUTRAOPERACAOFIS");
  dm.CriarCampo("OUTRAOPERACAOFIS", "DESCRPROCESSO", Varchar(300), {.position = 17});
  dm.IncProgresso("Criando campo Origem do Processo na tabela OUTRAOPERACAOFIS");
  dm.CriarCampo("OUTRAOPERACAOFIS", "ORIGEMPROCESSO", Char(1), {.position = 16});

  dm.IncProgresso("Criando tabela INFADICAPURACAOICMSOUTROS para o registro E113 de outros estados");
  CriarTabelaInfAdicICMS(dm, "OUTROS");
  // The four key names differ only in their last three letters, taken from the table referred to:
  // MOD, OUT, PES and PRO. That keeps them at 30 characters, which matters on databases that limit
  // identifiers to about that length.
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSOUTROSMOD", "CODIGOMODELO", "MODELODOCUMENTOSPED");
  // A row belongs to one single entry of OUTRAOPERACAOFIS, and it takes all five columns to
  // identify that entry.
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSOUTROSOUT",
                        "CODIGOEMPRESA, CODIGOESTAB, CODIGOOPERACAOFIS, DATALCTOFIS, SEQ", "OUTRAOPERACAOFIS");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSOUTROSPES", "CODIGOPESSOA", "PESSOA");
  CriarChaveEstrangeira(dm, tabela, "FKINFADICAPURACAOICMSOUTROSPRO", "CODIGOEMPRESA, CODIGOPRODUTO", "PRODUTO");
}

// Runs in three stages: note which old operations are present, remove them in one transaction and
// tell the outcome, then create the new ones in a transaction each. The removal is already
// committed when the creation starts, so a failure there does not bring the old operations back.
void SubstituirOperacoesRJ(TnDMConvBase& dm) {
  constexpr std::array removidas{79496, 79497, 79498, 79531, 79532, 79533, 79534, 79535, 79536, 79537, 79538};
  // Each row gives the operation's code, the state's adjustment code, the start date, the text and
  // the kind. The text repeats "RJ" and the adjustment code, so a change to one must be made in
  // both. The start is not uniform: 31630 and 31461 begin on 2021-03-01, the others on 2021-07-01.
  constexpr OperacaoDeAjuste novas[]{
      {31886, "10001002", 2021y / 7 / 1,
       "RJ10001002 - Outros créditos - Crédito de ICMS decorrente de serviço prestado por transportador estabelecido em outra UF ou por transportador autônomo",
       "Outros Créditos"},
      {31887, "10001004", 2021y / 7 / 1,
       "RJ10001004 - Outros créditos - Crédito de ICMS pelo transportador subcontratante decorrente do serviço prestado pelo transportador subcontratado",
       "Outros Créditos"},
      {31885, "10001005", 2021y / 7 / 1,
       "RJ10001005 - Outros créditos - Crédito de ICMS pelo transportador redespachante decorrente do serviço prestado por transportador autônomo redespachado",
       "Outros Créditos"},
      {31629, "70000012", 2021y / 7 / 1,
       "RJ70000012 - Débitos especiais - ICMS devido em função da diferença a maior entre o doc. fiscal de substituição e o doc. fiscal substituído quando a substituição ocorre em período de apuração diferente do período do fato gerador.",
       "Débito Especial"},
      {31630, "71000011", 2021y / 3 / 1,
       "RJ71000011 - Débito especial - ICMS-ST devido em função de emissão de documento fiscal complementar emitido em período de apuração diferente do período de apuração do fato gerador ",
       "Débito Especial"},
      {31631, "71001002", 2021y / 7 / 1,
       "RJ71001002 - Débitos especiais - ICMS-ST retido em prestação de serviço de  transporte realizado por transportador estabelecido em outra UF ou por transportador autônomo",
       "Débito Especial"},
      {31632, "71001003", 2021y / 7 / 1,
       "RJ71001003 - Débitos especiais - FECP-ST retido em prestação de serviço de transporte realizado por transportador estabelecido em outra UF ou por transportador autônomo",
       "Débito Especial"},
      {31633, "71001004", 2021y / 7 / 1,
       "RJ71001004 - Débitos especiais - ICMS-ST pago pelo subscontratante de prestação de serviço de transporte",
       "Débito Especial"},
      {31634, "71001005", 2021y / 7 / 1,
       "RJ71001005 - Débitos especiais - FECP-ST pago pelo subscontratante de prestação de serviço de transporte",
       "Débito Especial"},
      {31307, "20000001", 2021y / 7 / 1,
       "RJ20000001 -  Estorno de débitos - Estorno vinculado ao débito especial do ICMS devido da diferença a maior entre o doc. fiscal de subst. e o doc. fiscal substituído quando a substituição ocorre em período de apuração diferente do fato gerador",
       "Estorno de Débito"},
      {31461, "21000000", 2021y / 3 / 1,
       "RJ21000000 -   Estorno de débitos - ICMS-ST devido em documento fiscal complementar emitido em período de apuração diferente do período de apuração do fato gerador. Lançamento conjunto com débito especial ",
       "Estorno de Débito"},
  };
  // What the eleven new operations share; a row of the table above supplies only what differs.
  const SerieDeOperacoes serie{.state = "RJ", .group = 60, .options = {.lancaOpeCompl = true}, .kinds = {1, 6}};

  // Asked once before the removal and once after it. The difference between the two answers is
  // what the notices report, so the answer has to come from the current state of the table.
  const auto existe = [](int codigo) {
    return nDMSQLDataSet.PegarTemRegistro("OPERACAOFIS", "CODIGOOPERACAOFIS", Format("CODIGOOPERACAOFIS = %d", codigo));
  };
  // Filled before anything is removed, so that an operation this database never had is reported
  // neither as removed nor as kept. Suppose only 79496 and 79497 are present and an entry uses
  // 79497: both are listed here, then 79496 ends up in removidasAgora and 79497 gets a notice of
  // its own.
  std::vector<int> existentes;
  for (int codigo : removidas) {
    if (existe(codigo)) existentes.push_back(codigo);
  }

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    for (int codigo : removidas) {
      dm.IncProgresso(Format("Removendo Operação Fiscal %d...", codigo));
      // The adjustment rows go only with their operation: one that an entry refers to must keep them.
      ExcluirOperacaoFis(dm, codigo);
    }
    // Told in the transaction of the removal, so that a run cut off after its commit cannot lose it.
    std::vector<std::string> removidasAgora;
    // The removal call gives no result that is used here; a refusal shows only in the row still
    // being there.
    for (int codigo : existentes) {
      if (existe(codigo))
        Avisar(Format("OPERACAOFIS: a operação fiscal %d não foi removida, porque há registros que a usam.", codigo));
      else
        removidasAgora.push_back(Format("%d", codigo));
    }
    // One notice covers all removed operations. When the step is repeated on a database that no
    // longer has them, existentes is empty and nothing is said.
    if (!removidasAgora.empty()) {
      Avisar(Format(
          "OPERACAOFIS: as operações fiscais %s do Rio de Janeiro, sem uso, foram removidas com os seus ajustes.",
          Join(removidasAgora, ", ")));
    }
  });
  // A transaction for each operation stores it together with its adjustments or not at all. If the
  // fourth fails, the first three stay.
  for (const OperacaoDeAjuste& operacao : novas) {
    dm.IncProgresso(Format("Criando Operação fiscal %d", operacao.code));
    EmTransacao(dm, [&] { CriarOperacaoComAjustes(dm, serie, operacao); });
  }
}

void CriarCampoExigibilidadeSuspensa(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo EXIGIBSUSP na tabela TOTALSSIMPLESFEDERALCALC");
  dm.CriarCampo("TOTALSSIMPLESFEDERALCALC", "EXIGIBSUSP", Varchar(30), {.position = 23});
}

// A key violation is tolerated: where the code TJ is already taken, the existing row stays as it
// is and the conversion goes on.
void InserirOrigemLancamentoJyx(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo registro TJ na tabela ORIGEMLCTOCTB... ");
  // By its columns: a column of the customer's on the table takes no value from the release.
  ExecutarEmTransacao(
      dm,
      FormatSQL("INSERT INTO ORIGEMLCTOCTB (CODIGOORIGLCTOCTB, DESCRORIGLCTOCTB) VALUES (%s, %s)", "TJ", "Tarveni Jyx"),
      {neKeyViolation});
}

// The key is company, establishment and the ERP's history code, so an ERP code leads to exactly
// one CODIGOHISTORICOTARVENI, while several ERP codes may lead to the same one.
void CriarTabelaRelacaoHistoricos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela RELACHISTORICOCTB...");
  CriarTabela(dm, "RELACHISTORICOCTB", "CODIGOEMPRESA, CODIGOESTAB, CODIGOHISTORICOERP",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"CODIGOESTAB", Smallint, NotNull},
                  {"CODIGOHISTORICOERP", Smallint, NotNull},
                  {"CODIGOHISTORICOTARVENI", Smallint, NotNull},
              });
  dm.IncProgresso("Criando FKRELACHISTORICOCTBESTAB na Tabela RELACHISTORICOCTB...");
  CriarChaveEstrangeira(dm, "RELACHISTORICOCTB", "FKRELACHISTORICOCTBESTAB", "CODIGOEMPRESA, CODIGOESTAB", "ESTAB");
  dm.IncProgresso("Criando FKRELACHISTORICOCTBHISTCTB na Tabela RELACHISTORICOCTB...");
  // The column on the other side has a different name, CODIGOHISTCTB, and therefore has to be
  // spelled out. The calls to CriarChaveEstrangeira name only the table referred to.
  dm.CriarCONSTRAINTS("RELACHISTORICOCTB", "FKRELACHISTORICOCTBHISTCTB", "CODIGOHISTORICOTARVENI", "HISTORICOCTB",
                      "CODIGOHISTCTB");
}

void ConverterJobsEImportacao(TnDMConvBase& dm) {
  RegistrarJobImpostosMunicipais(dm);
  RegistrarJobContabilizacao(dm);
  CriarTabelasConfigDocumentoFiscal(dm);
}

void ConverterICMS(TnDMConvBase& dm) {
  CriarParcelamentoDIFA(dm);
  CriarTabelaDebitosBem(dm);
  CriarInformacoesAdicionaisOutrosEstados(dm);
  SubstituirOperacoesRJ(dm);
}

void ConverterSimples(TnDMConvBase& dm) { CriarCampoExigibilidadeSuspensa(dm); }

void ConverterContabilidade(TnDMConvBase& dm) {
  InserirOrigemLancamentoJyx(dm);
  CriarTabelaRelacaoHistoricos(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.8.1.0", 4); }

// The groups are handed over as functions, not called here. Inside a group the steps run in the
// order in which they are written.
void Converter(TnDMConvBase& dm) {
  ExecutarSequenciadores(dm, {ConverterJobsEImportacao, ConverterICMS, ConverterSimples, ConverterContabilidade});
}
