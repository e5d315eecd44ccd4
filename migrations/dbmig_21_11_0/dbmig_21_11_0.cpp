// Release 21.11.0: the pre-admission data reshaped, the first EFD-Reinf events in tables of their own, and the
// deferrals of the EFD-Contribuições.

#include "frame/eventos_reinf.h"
#include "frame/frame.h"
#include "host/carried_values.h"

namespace {

void RemoverCampoTransacaoPreAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo campo CODIGOESOCIALTRANSACAO na tabela FUNCCONTRATOPRE...");
  AvisarExclusaoCampo(dm, "FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO");
  dm.DeletarCampo("FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO");
}

void MoverExpedicaoCTPS(TnDMConvBase& dm) {
  constexpr std::string_view expedicao =
      "(select N.EXPEDCTPS from DADOSNAOOBRIGATORIOSADMISSAO N "
      "where N.CODIGOEMPRESA = DADOSOBRIGATORIOSADMISSAO.CODIGOEMPRESA "
      "and N.CODIGOFUNCCONTR = DADOSOBRIGATORIOSADMISSAO.CODIGOFUNCCONTR)";
  const std::string comData = Format("%s is not null", expedicao);
  const ValoresLevados levados{"DADOSOBRIGATORIOSADMISSAO", "EXPEDCTPS", expedicao, comData,
                               "DADOSNAOOBRIGATORIOSADMISSAO.EXPEDCTPS"};

  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo EXPEDCTPS na Tabela DADOSOBRIGATORIOS...");
  const bool movendo = dm.TabelaCampoExiste("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS");
  // The mandatory data's own column of that name keeps its dates; where one differs from the optional data's, the
  // step stops before it changes anything.
  if (movendo) RecusarColunaComOutrosValores(dm, levados);
  // An admission that has only its optional data so far needs a row to keep the date in.
  if (movendo) {
    ExecutarEmTransacao(dm,
                        "insert into DADOSOBRIGATORIOSADMISSAO (CODIGOEMPRESA, CODIGOFUNCCONTR) "
                        "select N.CODIGOEMPRESA, N.CODIGOFUNCCONTR from DADOSNAOOBRIGATORIOSADMISSAO N "
                        "where N.EXPEDCTPS is not null and not exists (select 1 from DADOSOBRIGATORIOSADMISSAO O "
                        "where O.CODIGOEMPRESA = N.CODIGOEMPRESA and O.CODIGOFUNCCONTR = N.CODIGOFUNCCONTR)");
  }
  dm.CriarCampo("DADOSOBRIGATORIOSADMISSAO", "EXPEDCTPS", Date,
                {.position = 38, .fill = Format("update DADOSOBRIGATORIOSADMISSAO set EXPEDCTPS = %s", expedicao)});
  // A column that was there already takes the dates where it has none.
  if (movendo) EmTransacao(dm, [&] { LevarAosRegistrosVazios(dm, levados); });
  dm.IncProgresso("Excluindo campo EXPEDCTPS da Tabela DADOSNAOOBRIGATORIOS...");
  dm.DeletarCampo("DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS");
}

void RemoverCampoCadastraTreinamento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Excluindo campo CADASTRATREICAP na tabela DADOSOBRIGATORIOSADMISSAO...");
  AvisarExclusaoCampo(dm, "DADOSOBRIGATORIOSADMISSAO", "CADASTRATREICAP");
  dm.DeletarCampo("DADOSOBRIGATORIOSADMISSAO", "CADASTRATREICAP");
}

void CriarCampoDataDemissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo DATADEM na tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "DATADEM", Date, {.position = 36});
}

void CriarCampoOrigemAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo ORIGEMADMISSAO na Tabela FUNCCONTRATOPRE...");
  dm.CriarCampo("FUNCCONTRATOPRE", "ORIGEMADMISSAO", Integer,
                {.position = 35,
                 .notNull = true,
                 .fill = "update FUNCCONTRATOPRE set ORIGEMADMISSAO = 0 where ORIGEMADMISSAO is null"});
}

void CriarTabelaDadosXMLAdmissao(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Tabela DADOSXMLADMISSAO...");
  CriarTabela(dm, "DADOSXMLADMISSAO", "CODIGOEMPRESA, IDESOCIAL, RECIBOESOCIAL",
              {
                  {"CODIGOEMPRESA", Smallint, NotNull},
                  {"IDESOCIAL", Varchar(50), NotNull},
                  {"RECIBOESOCIAL", Varchar(50), NotNull},
                  {"DATAENVIOHORAENVIO", Date, NotNull},
                  {"CODIGOESOCIALTRANSACAO", Numeric(18), NotNull},
              });
}

// A work environment's risk factor takes the number of the first row that its report has for that factor.
void NumerarFatoresRiscoDoAmbiente(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo SEQ na Tabela LAUDOMEDICOSSTAMBFATRISCO...");
  dm.CriarCampo(
      "LAUDOMEDICOSSTAMBFATRISCO", "SEQ", Smallint,
      {.position = 5, .notNull = true, .fill = "UPDATE LAUDOMEDICOSSTAMBFATRISCO SET SEQ = 0 WHERE SEQ IS NULL"});

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando campo SEQ na tabela LAUDOMEDICOSSTAMBFATRISCO...");
  const std::string fatores =
      "SELECT MIN(LM.SEQ) SEQ, LMA.CODIGOEMPRESA, LMA.CODIGOESTAB, LMA.DATALAUDO, LMA.CODIGOAMBIENTETRAB, "
      "LMF.CODIGOFATORRISCO FROM LAUDOMEDICOSST LM "
      "JOIN LAUDOMEDICOSSTAMBIENTE LMA ON LMA.CODIGOEMPRESA = LM.CODIGOEMPRESA "
      "AND LMA.CODIGOESTAB = LM.CODIGOESTAB AND LMA.DATALAUDO = LM.DATALAUDO "
      "JOIN LAUDOMEDICOSSTAMBFATRISCO LMF ON LMF.CODIGOEMPRESA = LMA.CODIGOEMPRESA "
      "AND LMF.CODIGOESTAB = LMA.CODIGOESTAB AND LMF.DATALAUDO = LMA.DATALAUDO "
      "AND LMF.CODIGOAMBIENTETRAB = LMA.CODIGOAMBIENTETRAB AND LMF.CODIGOFATORRISCO = LM.CODIGOFATORRISCO "
      "GROUP BY LMA.CODIGOEMPRESA, LMA.CODIGOESTAB, LMA.DATALAUDO, LMA.CODIGOAMBIENTETRAB, LMF.CODIGOFATORRISCO";
  // Where each factor of an environment is one row, the server numbers them all in one statement; elsewhere each goes
  // on its own, as it always did.
  const bool porChave =
      dm.CamposPRIMARYKEY("LAUDOMEDICOSSTAMBFATRISCO") ==
      std::vector<std::string>{"CODIGOEMPRESA", "CODIGOESTAB", "CODIGOAMBIENTETRAB", "DATALAUDO", "CODIGOFATORRISCO"};
  constexpr const char* mesmoFator =
      "T.CODIGOEMPRESA = F.CODIGOEMPRESA AND T.CODIGOESTAB = F.CODIGOESTAB AND T.CODIGOAMBIENTETRAB = "
      "F.CODIGOAMBIENTETRAB AND T.DATALAUDO = F.DATALAUDO AND T.CODIGOFATORRISCO = F.CODIGOFATORRISCO";
  if (porChave && PegarTipoCon() == TTipoCon::PostgreSQL) {
    ExecutarEmTransacao(
        dm, Format("UPDATE LAUDOMEDICOSSTAMBFATRISCO T SET SEQ = F.SEQ FROM (%s) F WHERE %s", fatores, mesmoFator));
    return;
  }
  if (porChave && PegarTipoCon() == TTipoCon::Firebird) {
    ExecutarEmTransacao(dm, Format("MERGE INTO LAUDOMEDICOSSTAMBFATRISCO T USING (%s) F ON %s "
                                   "WHEN MATCHED THEN UPDATE SET SEQ = F.SEQ",
                                   fatores, mesmoFator));
    return;
  }
  TConvBlockCommand lote;
  EmTransacao(dm, [&] {
    // The host sends a batch 500 statements at a time: sent as each 500 are ready, it holds no more than those. In
    // the order of the key, each update finds its row near the last one.
    for (const Registro& fator : ExecutarSQL(fatores + " ORDER BY LMA.CODIGOEMPRESA, LMA.CODIGOESTAB, "
                                                       "LMA.CODIGOAMBIENTETRAB, LMA.DATALAUDO, LMF.CODIGOFATORRISCO")) {
      lote.AddCommand(
          FormatSQL("UPDATE LAUDOMEDICOSSTAMBFATRISCO SET SEQ = %s WHERE CODIGOEMPRESA = %s AND CODIGOESTAB = %s "
                    "AND CODIGOAMBIENTETRAB = %s AND DATALAUDO = %s AND CODIGOFATORRISCO = %s",
                    fator["SEQ"], fator["CODIGOEMPRESA"], fator["CODIGOESTAB"], fator["CODIGOAMBIENTETRAB"],
                    fator["DATALAUDO"], fator["CODIGOFATORRISCO"]));
      lote.ExecutarSeTiver(500);
    }
    lote.ExecutarCommands();
  });
}

void CriarCamposPeriodoCalculo(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Campo CODIGOSINDDISSIDIO na Tabela PERIODOCALCULO..");
  dm.CriarCampo("PERIODOCALCULO", "CODIGOSINDDISSIDIO", Integer, {.position = 19});
  dm.IncProgresso("Incluindo Campo TIPOREGRATRIBCOMPL na Tabela PERIODOCALCULO..");
  dm.CriarCampo("PERIODOCALCULO", "TIPOREGRATRIBCOMPL", Smallint, {.position = 8});
}

void CriarCampoPagamento13Horista(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Incluindo Campo PAGAMENTO13SALHORISTA na Tabela SINDCONVENCAO..");
  dm.CriarCampo("SINDCONVENCAO", "PAGAMENTO13SALHORISTA", Smallint,
                {.position = 83,
                 .notNull = true,
                 .fill = "update SINDCONVENCAO set PAGAMENTO13SALHORISTA = 0 where PAGAMENTO13SALHORISTA is null"});
}

EventoReinf EventoR1000() {
  return {TneReinfEvento::R1000,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB",
          {{{"CODIGOESTAB", Smallint, NotNull}}}};
}

void ConverterR1000(TnDMConvBase& dm) { ConverterEventoReinf(dm, EventoR1000(), NoAction); }

// A blank type is the first, as the application reads one; a text that is no number stops the move, named, as any
// value that cannot be read does.
Variant LerTipoProcesso(const std::string& texto) {
  if (Trim(texto).empty()) return 1;
  return Variant(Trim(texto)).AsInteger();
}

// The layout's process number has 21 characters at most: a longer one stops the move, named, before any row goes.
Variant LerNumeroProcesso(const std::string& texto) {
  constexpr std::size_t maximo = 21;
  if (CharLength(texto) > maximo) {
    throw Exception(
        Format("o número do processo \"%s\" tem %d caracteres, e ESOCIALDADOSR1070.NUMEROPROC guarda %d: "
               "abrevie-o e converta novamente",
               texto, static_cast<int>(CharLength(texto)), static_cast<int>(maximo)));
  }
  return texto;
}

EventoReinf EventoR1070() {
  return {TneReinfEvento::R1070,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOPROCESSOJUDADM",
          {
              {{"CODIGOPROCESSOJUDADM", Integer, NotNull}},
              {.coluna = {"TIPOPROCESSO", Smallint, NotNull}, .liberado = true, .ler = LerTipoProcesso},
              {.coluna = {"NUMEROPROC", Varchar(21), NotNull}, .liberado = true, .ler = LerNumeroProcesso},
              {{"DATAINICIALVAL", Date}},
              {{"DATAFINALVAL", Date}},
          }};
}

void ConverterR1070(TnDMConvBase& dm) {
  const EventoReinf evento = EventoR1070();
  CriarTabelaReinf(dm, evento);
  dm.IncProgresso("Retirando NotNull do campo NUMEROPROC na tabela ESOCIALDADOSR1070...");
  dm.MudarNotNullCampo("ESOCIALDADOSR1070", "NUMEROPROC", {.allowNull = true});
  dm.IncProgresso("Retirando NotNull do campo TIPOPROCESSO na tabela ESOCIALDADOSR1070...");
  dm.MudarNotNullCampo("ESOCIALDADOSR1070", "TIPOPROCESSO", {.allowNull = true});
  CriarIndiceReinf(dm, evento, "EMPPRO", "CODIGOEMPRESA, CODIGOPROCESSOJUDADM");
  CriarChaveTransacaoReinf(dm, evento);
  MoverEventoReinf(dm, evento);
  MarcarEventoReinf(dm, evento);
}

EventoReinf EventoR2060() {
  return {TneReinfEvento::R2060,
          "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CODIGOESTAB, COMPETENCIA",
          {
              {{"CODIGOESTAB", Smallint, NotNull}},
              {{"COMPETENCIA", Date, NotNull}},
              {{"CODIGOOBRA", Integer}},
          }};
}

void ConverterR2060(TnDMConvBase& dm) {
  const EventoReinf evento = EventoR2060();
  CriarEstruturaReinf(dm, evento, NoAction);
  MarcarEventoReinf(dm, evento);
  MoverEventoReinf(dm, evento);
}

/// Whom a table of EFD totals is kept for.
struct Nivel {
  std::vector<Coluna> colunas;
  std::string_view campos;
  std::string_view configuracao;
};

void CriarTabelaDiferimento(TnDMConvBase& dm, std::string_view tabela, std::string_view chaveEstrangeira,
                            const Nivel& nivel, std::string_view restoDaChave, const std::vector<Coluna>& colunas) {
  dm.Reconectar(10, false);
  dm.IncProgresso(Format("Criando tabela %s...", tabela));
  CriarTabela(dm, tabela, Format("%s, %s", nivel.campos, restoDaChave), nivel.colunas + colunas);
  dm.IncProgresso(Format("Criando constraint %s na tabela %s...", chaveEstrangeira, tabela));
  CriarChaveEstrangeira(dm, tabela, chaveEstrangeira, nivel.campos, nivel.configuracao);
}

void CriarCampoOrigemComplemento(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo ORIGEM na tabela LCTOFISENTCOMPL...");
  dm.CriarCampo("LCTOFISENTCOMPL", "ORIGEM", Smallint, {.position = 19});
}

void ConverterPreAdmissao(TnDMConvBase& dm) {
  RemoverCampoTransacaoPreAdmissao(dm);
  MoverExpedicaoCTPS(dm);
  RemoverCampoCadastraTreinamento(dm);
}

void ConverterAdmissaoESeguranca(TnDMConvBase& dm) {
  CriarCampoDataDemissao(dm);
  CriarCampoOrigemAdmissao(dm);
  CriarTabelaDadosXMLAdmissao(dm);
  NumerarFatoresRiscoDoAmbiente(dm);
}

void ConverterFolha(TnDMConvBase& dm) {
  CriarCamposPeriodoCalculo(dm);
  CriarCampoPagamento13Horista(dm);
}

void ConverterReinf(TnDMConvBase& dm) {
  ConverterR1000(dm);
  ConverterR1070(dm);
  ConverterR2060(dm);
}

void ConverterDiferimento(TnDMConvBase& dm) {
  const Nivel empresa{{{"CODIGOEMPRESA", Smallint, NotNull}}, "CODIGOEMPRESA", "CFGEMPRESAFIS"};
  const Nivel estab{{{"CODIGOEMPRESA", Smallint, NotNull}, {"CODIGOESTAB", Smallint, NotNull}},
                    "CODIGOEMPRESA, CODIGOESTAB",
                    "CFGESTABFIS"};
  constexpr std::string_view chaveAdicionais = "DATATOTAL, TIPOIMPOSTO, SEQDEB, SEQ";
  const std::vector<Coluna> adicionais{
      {"DATATOTAL", Date, NotNull},  {"TIPOIMPOSTO", Smallint, NotNull}, {"SEQDEB", Smallint, NotNull},
      {"SEQ", Smallint, NotNull},    {"CNPJ", Varchar(18), NotNull},     {"TIPOCREDITO", Varchar(20), NotNull},
      {"VLVEND", Numeric(14, 2)},    {"VLNAORECEB", Numeric(14, 2)},     {"VLCONTDIF", Numeric(14, 2)},
      {"VLCREDDIF", Numeric(14, 2)},
  };
  constexpr std::string_view chaveAnteriores = "DATATOTAL, TIPOIMPOSTO, SEQ";
  const std::vector<Coluna> anteriores{
      {"DATATOTAL", Date, NotNull},         {"TIPOIMPOSTO", Smallint, NotNull}, {"SEQ", Smallint, NotNull},
      {"TIPODEBITO", Varchar(20), NotNull}, {"NATCREDDESC", Varchar(2)},        {"VLCONTAPURDIFER", Numeric(14, 2)},
      {"VLCREDDESCDIFER", Numeric(14, 2)},  {"VLCONTDIFERANT", Numeric(14, 2)}, {"PERAPUR", Varchar(6), NotNull},
      {"DTRECEB", Date, NotNull},
  };

  CriarTabelaDiferimento(dm, "TOTALEFDINFADICDIFERIDO", "FKTOTALEFDINFADICDIFEMP", empresa, chaveAdicionais,
                         adicionais);
  CriarTabelaDiferimento(dm, "TOTALEFDINFADICDIFERIDOESTAB", "FKTOTALEFDINFADICDIFESTABCEF", estab, chaveAdicionais,
                         adicionais);
  CriarTabelaDiferimento(dm, "TOTALEFDDIFERIDOPERANT", "FKTOTALEFDDIFERIDOPERANTEMP", empresa, chaveAnteriores,
                         anteriores);
  CriarTabelaDiferimento(dm, "TOTALEFDDIFERIDOPERANTESTAB", "FKTOTALEFDDIFPERANTESTABCEF", estab, chaveAnteriores,
                         anteriores);
}

void ConverterFiscal(TnDMConvBase& dm) { CriarCampoOrigemComplemento(dm); }

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("21.10.1.0", 4); }

void Converter(TnDMConvBase& dm) {
  // Nothing before the EFD-Reinf moves writes the store: a value that a move cannot carry stops the release before
  // anything is written.
  for (const EventoReinf& evento : {EventoR1000(), EventoR1070(), EventoR2060()}) ConferirEventoReinf(dm, evento);
  // Nor does the numbering of the environments' risk factors, which finds each factor's report by the day of the
  // report in all three tables: a day that the customer made a moment with a time of day, or a text, finds none, and
  // the factor would be numbered as having no report.
  for (const char* laudos : {"LAUDOMEDICOSST", "LAUDOMEDICOSSTAMBIENTE", "LAUDOMEDICOSSTAMBFATRISCO"}) {
    if (!dm.TabelaCampoExiste(laudos, "DATALAUDO")) continue;
    RecusarDiasQueAComparacaoNaoLe(dm, laudos, "DATALAUDO", Join(dm.CamposPRIMARYKEY(laudos), ", "),
                                   "achar o laudo de cada fator de risco dos ambientes e numerá-lo");
  }
  ExecutarSequenciadores(dm, {ConverterPreAdmissao, ConverterAdmissaoESeguranca, ConverterFolha, ConverterReinf,
                              ConverterDiferimento, ConverterFiscal});
}
