#include "host/carried_values.h"
#include "host/named_rows.h"
#include "host/notices.h"
#include "passos.h"

namespace {

constexpr std::string_view prefixosSemIRRF[]{"03.01.01", "03.01.02", "03.01.07", "03.01.08", "03.01.09", "03.01.11",
                                             "03.01.13", "03.01.50", "03.01.51", "03.02.50", "98.02.03", "98.03.02",
                                             "97.02.02", "97.09.04", "97.09.05", "97.09.06"};

// The calculation type of the draft of wage differences, to which the later releases link the pay items.
constexpr int tipoDiferencasSalariais = 5;
constexpr std::string_view textoDiferencasSalariais = "Apuração Dif. Salariais - Rascunho do Cálculo";

}  // namespace

void AtualizarIncidenciaIRRFHistorico(TnDMConvBase& dm) {
  std::string condicao = "EVENTO.INCIDESOCIALIRRF = 0";
  for (std::string_view prefixo : prefixosSemIRRF)
    condicao += FormatSQL(" OR EVENTO.CODIGOESTRUT LIKE %s", Format("%s%%", prefixo));

  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando incidência de IRRF da tabela EVENTOHISTORICO...");
  ExecutarEmTransacao(dm, Format("UPDATE EVENTOHISTORICO SET INCIDESOCIALIRRF = 9 WHERE EXISTS (SELECT 1 FROM EVENTO "
                                 "WHERE EVENTO.CODIGOEVENTO = EVENTOHISTORICO.CODIGOEVENTO AND (%s))",
                                 condicao));
}

void InserirServicosTerceiros(TnDMConvBase& dm) {
  struct Servico {
    int codigo;
    std::string_view descricao;
    int origemGPS;
    int eventoESocial;
  };
  constexpr Servico servicos[]{
      {9011, "CÔNGRUA - Minist. conf. relig. (Não Desconta IRRF)", 12, 3525},
      {9012, "CÔNGRUA - Minist. conf. relig.", 12, 3525},
      {9013, "Direitos Autorais e Intelectuais", 13, 2510},
  };

  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo dados na tabela SERVICOTERC...");
  EmTransacao(dm, [&] {
    for (const auto& [codigo, descricao, origemGPS, eventoESocial] : servicos) {
      dm.ExecutarSQL(MontarInsert("SERVICOTERC",
                                  "CODIGOSERVICO, DESCRSERVICO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, "
                                  "INCIDESOCIALIRRF, INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOEVENTO",
                                  {codigo, descricao, origemGPS, eventoESocial, 0, 11, 0, 0, 1}),
                     {neKeyViolation});
    }
  });
}

void CriarDeducaoINSSCarne(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando Campo VALORDEDUZIRINSSCARNE na Tabela TERCEIROPGTO..");
  dm.CriarCampo("TERCEIROPGTO", "VALORDEDUZIRINSSCARNE", Numeric(14, 2),
                {.position = 40,
                 .notNull = true,
                 .fill = "update TERCEIROPGTO set VALORDEDUZIRINSSCARNE = 0 where VALORDEDUZIRINSSCARNE is null"});
  dm.IncProgresso("Inserindo dados na tabela SERVICOTERC...");
  ExecutarEmTransacao(
      dm,
      MontarInsert("SERVICOTERC",
                   "CODIGOSERVICO, DESCRSERVICO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, "
                   "INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOEVENTO",
                   {9070, "INSS Dedução IRRF - Valor Recolhido no Carnê", 9222, 0, 11, 0, 0, 6}),
      {neKeyViolation});
}

void AjustarServico9062(TnDMConvBase& dm) {
  constexpr std::string_view descricao = "Contribuição Parte Empresa - CPP";

  dm.Reconectar(10, false);
  dm.IncProgresso("Ajustando Registro na tabela SERVICOTERC do serviço 9062..");
  EmTransacao(dm, [&] {
    if (VarToIntDef(nDMSQLDataSet.PegarValorCampo("SERVICOTERC", "CODIGOSERVICO", "CODIGOSERVICO = 9062"), 1) == 9062) {
      const TextoDoCodigo servico[]{{9062, descricao}};
      AtualizarTextosDosCodigos(dm, {"SERVICOTERC", "CODIGOSERVICO", "DESCRSERVICO"}, servico);
      // The service may carry the customer's own settings: those that go are told, with what they held.
      const std::pair<const char*, Variant> novos[]{{"TIPOEVENTO", 4},
                                                    {"ORIGEMGPS", 1},
                                                    {"CODIGOEVENTOESOCIAL", Null},
                                                    {"INCIDESOCIALCP", Null},
                                                    {"INCIDESOCIALIRRF", Null},
                                                    {"INCIDESOCIALFGTS", Null},
                                                    {"INCIDESOCIALCONTRSIND", Null}};
      std::vector<std::string> tinha;
      for (const Registro& antes : ExecutarSQL(
               "SELECT TIPOEVENTO, ORIGEMGPS, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, INCIDESOCIALFGTS, "
               "INCIDESOCIALCONTRSIND FROM SERVICOTERC WHERE CODIGOSERVICO = 9062")) {
        for (const auto& [campo, novo] : novos) {
          const Variant valor = antes[campo];
          if (valor.IsNull() ? novo.IsNull() : !novo.IsNull() && valor.AsInteger() == novo.AsInteger()) continue;
          tinha.push_back(Format("%s %s", campo, valor.IsNull() ? std::string("sem valor") : valor.AsString()));
        }
      }
      dm.ExecutarSQL(
          "UPDATE SERVICOTERC SET TIPOEVENTO = 4, ORIGEMGPS = 1, CODIGOEVENTOESOCIAL = NULL, "
          "INCIDESOCIALCP = NULL, INCIDESOCIALIRRF = NULL, INCIDESOCIALFGTS = NULL, "
          "INCIDESOCIALCONTRSIND = NULL WHERE CODIGOSERVICO = 9062",
          {neKeyViolation});
      if (!tinha.empty()) {
        Avisar(
            Format("SERVICOTERC: o serviço 9062 passou a ser a contribuição da parte da empresa (TIPOEVENTO 4, "
                   "ORIGEMGPS 1), sem evento nem incidências do eSocial; o que tinha e deixou de ter: %s.",
                   Join(tinha, ", ")));
      }
    } else {
      dm.ExecutarSQL(
          MontarInsert("SERVICOTERC", "CODIGOSERVICO, DESCRSERVICO, ORIGEMGPS, TIPOEVENTO", {9062, descricao, 1, 4}),
          {neKeyViolation});
    }
  });
}

std::string TipoCalculoDoClienteNoCodigo5() {
  const TnClientDataSet tipo = ExecutarSQL(
      FormatSQL("select DESCRTIPOCALC from TIPOCALCULO where CODIGOTIPOCALC = %s", tipoDiferencasSalariais));
  if (tipo.IsEmpty()) return {};
  const Variant texto = tipo.First()["DESCRTIPOCALC"];
  if (!texto.IsNull() && Trim(texto.AsString()) == textoDiferencasSalariais) return {};
  return Format(
      "TIPOCALCULO: o tipo de cálculo %d, que esta versão cria para a apuração de diferenças salariais (\"%s\") "
      "e a que as seguintes ligam os eventos, já é um tipo do cliente, \"%s\" (CODIGOTIPOCALC: (%d)). Passe esse "
      "tipo de cálculo a outro código e converta novamente.",
      tipoDiferencasSalariais, textoDiferencasSalariais, texto.IsNull() ? std::string() : texto.AsString(),
      tipoDiferencasSalariais);
}

void InserirTipoCalculoDiferencasSalariais(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Inserindo TIPOCALCULO (Apuração Dif. Salariais - Rascunho do Cálculo)...");
  ExecutarEmTransacao(
      dm,
      MontarInsert("TIPOCALCULO", "CODIGOTIPOCALC, DESCRTIPOCALC", {tipoDiferencasSalariais, textoDiferencasSalariais}),
      {neKeyViolation});
}

void CriarTabelasDissidio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIO... ");
  CriarTabela(dm, "SINDDISSIDIO", "CODIGOSINDDISSIDIO",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"CODIGOSINDICATO", Smallint, NotNull},
                  {"DESCRICAO", Varchar(100)},
                  {"DATABASECALC", Date},
                  {"TIPOINSTRUMENTO", Smallint},
                  {"DATAHOMOLOGACAO", Date, NotNull},
                  {"OBSERVACAO", Varchar(255), NotNull},
                  {"COMPETINI", Date, NotNull},
                  {"COMPETFIM", Date, NotNull},
                  {"PERCAJUSTESAL", Numeric(9, 4), NotNull},
                  {"FORMAPGTO", Smallint},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOEMPRESA... ");
  CriarTabela(dm, "SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIO, CODIGOEMPRESA",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"CODIGOEMPRESA", Smallint, NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOOUTINF... ");
  CriarTabela(dm, "SINDDISSIDIOOUTINF", "CODIGOSINDDISSIDIO",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"PROCESSO", Varchar(11)},
                  {"PROCESSOANO", Integer},
                  {"VARAJCJ", Varchar(5)},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOPARCELA... ");
  CriarTabela(dm, "SINDDISSIDIOPARCELA", "CODIGOSINDDISSIDIO, NUMPARCELA",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"NUMPARCELA", Smallint, NotNull},
                  {"COMPET", Date},
                  {"PERCENTUAL", Numeric(9, 4), NotNull},
              });
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando tabela SINDDISSIDIOPERCPROP... ");
  CriarTabela(dm, "SINDDISSIDIOPERCPROP", "CODIGOSINDDISSIDIO, COMPET",
              {
                  {"CODIGOSINDDISSIDIO", Integer, NotNull},
                  {"COMPET", Date, NotNull},
                  {"PERCENTUAL", Numeric(9, 4), NotNull},
              });

  dm.Reconectar(10, false);
  for (const char* tabela :
       {"SINDDISSIDIOEMPRESA", "SINDDISSIDIOOUTINF", "SINDDISSIDIOPARCELA", "SINDDISSIDIOPERCPROP"}) {
    dm.IncProgresso(Format("Criando CONSTRAINT FK%0:s para a tabela %0:s... ", tabela));
    CriarChaveEstrangeira(dm, tabela, Format("FK%s", tabela), "CODIGOSINDDISSIDIO", "SINDDISSIDIO",
                          {.onDelete = Cascade});
  }
  dm.IncProgresso("Criando CONSTRAINT FKSSINDDISSIDIO para a tabela SINDDISSIDIO... ");
  dm.CriarCONSTRAINTS("SINDDISSIDIO", "FKSSINDDISSIDIO", "CODIGOSINDICATO", "SINDICATO", "CODIGOSIND",
                      {.onDelete = Cascade});
}

void VincularSalarioAoDissidio(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando campo CODIGOSINDDISSIDIO na tabela FUNCSALARIO... ");
  dm.CriarCampo("FUNCSALARIO", "CODIGOSINDDISSIDIO", Integer, {.position = 16});
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando CONSTRAINT FKFUNCSALARIOSSINDDISSIDIOEMP na tabela FUNCSALARIO... ");
  CriarChaveEstrangeira(dm, "FUNCSALARIO", "FKFUNCSALARIOSSINDDISSIDIOEMP", "CODIGOSINDDISSIDIO, CODIGOEMPRESA",
                        "SINDDISSIDIOEMPRESA");
}

void RemoverOrdemHistoricoEventos(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Deletando registros referentes a tabela EVENTOHS");
  RemoverOrdemDoHistorico(dm, "EVENTOHS", "o histórico dos eventos foi refeito");
}

void RemoverCamposTributosHistorico(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  for (const char* campo : {"FGTS13", "FGTSFERIAS", "FGTSMENSAL", "INSS13", "INSS13EMP", "INSSFERIAS", "INSSFERIASEMP",
                            "INSSMENSAL", "INSSMENSALEMP", "IRRF13", "IRRFFERIAS", "IRRFLUCRO", "IRRFMENSAL"}) {
    dm.IncProgresso(Format("Deletando campo %s da tabela EVENTOHISTORICO...", campo));
    dm.DeletarCampo("EVENTOHISTORICO", campo);
  }
}

void RefazerHistoricoEventos(TnDMConvBase& dm) {
  constexpr std::string_view copiados =
      "CODIGOEVENTO, DESCREVENTO, TIPOEVENTO, CODIGOEVENTOESOCIAL, INCIDESOCIALCP, INCIDESOCIALIRRF, "
      "INCIDESOCIALFGTS, INCIDESOCIALCONTRSIND, TIPOALTERACAOESOCIAL, CODIGOEVENTOESOCIALDOMESTMEI, DATAHORALCTO, "
      "CODIGOUSUARIO, TETOREMUN";

  dm.Reconectar(10, false);
  EmTransacao(dm, [&] {
    dm.IncProgresso("Apagando registros da tabela EVENTOHISTORICO...");
    // Rows as this release writes them are left out, so that a second run does not count its own: the line of
    // 01/01/1900 that holds what the pay item holds. One of the customer's on that day, with a text or values of
    // its own, is counted.
    std::vector<std::string> comoOEvento;
    for (const std::string& campo : Split(copiados, ','))
      comoOEvento.push_back(Format("E.%0:s is not distinct from EVENTOHISTORICO.%0:s", Trim(campo)));
    const RegistrosNomeados descartadas = NomearRegistros(
        "EVENTOHISTORICO",
        Format("not (DATAINICIAL = %s and SEQUENCIA = 1 and EVENTOMOTIVOALTERACAO is not distinct from '1' and "
               "ALTERACAOESOCIAL is not distinct from '0' and exists (select 1 from EVENTO E where %s))",
               ValorParaSQL(1900y / 1 / 1), Join(comoOEvento, " and ")));
    // A column of the customer's on the history goes empty with the lines, also on one that the release writes
    // again as it was.
    std::vector<std::string> escritos;
    for (const std::string& campo : Split(copiados, ',')) escritos.push_back(Trim(campo));
    for (const char* campo : {"DATAINICIAL", "SEQUENCIA", "EVENTOMOTIVOALTERACAO", "ALTERACAOESOCIAL"})
      escritos.emplace_back(campo);
    AvisarValoresQueSeVaoComOsRegistros("EVENTOHISTORICO",
                                        std::vector<std::string_view>(escritos.begin(), escritos.end()));
    dm.ExecutarSQL("delete from EVENTOHISTORICO");
    dm.IncProgresso("Criando novos registros na tabela EVENTOHISTORICO...");
    // Nothing is tolerated: a voided insert would commit an empty history.
    dm.ExecutarSQL(
        Format("insert into EVENTOHISTORICO (%0:s, DATAINICIAL, SEQUENCIA, EVENTOMOTIVOALTERACAO, ALTERACAOESOCIAL) "
               "select %0:s, %1:s, cast(1 as integer), cast(1 as integer), cast(0 as integer) from EVENTO",
               copiados, ValorParaSQL(1900y / 1 / 1)));
    // Told in the transaction of the change, so that a run cut off after its commit cannot lose it.
    if (!descartadas.linhas.Vazio()) {
      Avisar(
          Format("EVENTOHISTORICO: as %d linha(s) do histórico dos eventos foram descartadas%s e o histórico foi "
                 "refeito com uma linha por evento, a partir do cadastro atual, com início em 01/01/1900.",
                 descartadas.linhas.Quantidade(), descartadas.Texto()));
    }
  });
}
