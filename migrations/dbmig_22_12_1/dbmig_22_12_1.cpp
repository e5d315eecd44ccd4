// Release 22.12.1: the job of the federal e-CAC portal runs monthly instead of daily, and small changes to the job
// tables.

#include "frame/frame.h"
#include "host/code_texts.h"
#include "host/filters.h"
#include "host/notices.h"

namespace {

void AmpliarValorParametroJob(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Alterando campo VALOR na tabela JOBCONFIGURACAODETPARAM...");
  dm.MudarTipoCampo("JOBCONFIGURACAODETPARAM", "VALOR", Varchar(4000));
}

void CriarCampoLogOrigem(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo LOGORIGEM na tabela FILACAPTURAPGTOECAC...");
  dm.CriarCampo("FILACAPTURAPGTOECAC", "LOGORIGEM", Varchar(255), {.position = 10});
}

// A date that is not set stays so, here and below: any day put in its place would make the job overdue. One of
// PostgreSQL's endless days stays too: a job that never runs, or always did, has no month to move to.
Variant InicioDoMes(const Variant& data) {
  if (data.IsNull() || SemDiaNoCalendario(data)) return data;
  const TDate dia = data.AsDate();
  return dia.year() / dia.month() / 1;
}

Variant InicioDoMesSeguinte(const Variant& execucao) {
  if (execucao.IsNull() || SemDiaNoCalendario(execucao)) return execucao;
  const TDateTime momento = execucao.AsDateTime();
  const TDate dia = DateOf(momento);
  const std::chrono::local_days inicio{dia.year() / dia.month() / 1 + std::chrono::months{1}};
  return TDateTime{inicio + std::chrono::floor<std::chrono::minutes>(TimeOf(momento))};
}

constexpr int jobECAC = 13;
constexpr int diaria = 0;

/// The competence period's parameter of the jobs, or 0 where the database has none.
std::int64_t ParametroCompetencia() {
  const TnClientDataSet parametros =
      ExecutarSQL(FormatSQL("SELECT CODIGOJOBPARAMETRO FROM JOBPARAMETRO WHERE PARAMETRO = %s", "PPERIDOCOMPETENCIA"));
  return parametros.IsEmpty() ? 0 : VarToIntDef(parametros.First()["CODIGOJOBPARAMETRO"], 0);
}

/// The configurations of the e-CAC job's daily schedules, which become monthly.
TnClientDataSet ConfiguracoesDiariasECAC() {
  return ExecutarSQL(FormatSQL(
      "SELECT JA.CODIGOJOB, JA.CODIGOJOBAGENDA, JC.CODIGOJOBCFG, JC.DATAHORAPROXEXEC, JA.DATAINICIAL FROM JOBAGENDA JA "
      "JOIN JOBCONFIGURACAO JC ON JC.CODIGOJOB = JA.CODIGOJOB AND JC.CODIGOJOBAGENDA = JA.CODIGOJOBAGENDA "
      "WHERE JA.CODIGOJOB = %s AND JA.PERIODICIDADE = %s ORDER BY 1, 2, 3",
      jobECAC, diaria));
}

// No step before the schedules' change writes them: a next run in the last month that a date holds, which has no
// month after it, is named before anything is written.
void RecusarExecucoesNoUltimoMes() {
  if (ParametroCompetencia() <= 0) return;
  Nomeados alemDaUltima;
  for (const Registro& configuracao : ConfiguracoesDiariasECAC()) {
    if (configuracao["DATAHORAPROXEXEC"].IsNull() || SemDiaNoCalendario(configuracao["DATAHORAPROXEXEC"])) continue;
    const TDate dia = DateOf(configuracao["DATAHORAPROXEXEC"].AsDateTime());
    if (dia.year() == std::chrono::year{9999} && dia.month() == std::chrono::December) {
      alemDaUltima.Incluir(Format("configuração %s, agenda %s, próxima execução %s",
                                  configuracao["CODIGOJOBCFG"].AsString(), configuracao["CODIGOJOBAGENDA"].AsString(),
                                  configuracao["DATAHORAPROXEXEC"].AsString()));
    }
  }
  if (alemDaUltima.Vazio()) return;
  throw Exception(
      Format("JOBCONFIGURACAO: a próxima execução (DATAHORAPROXEXEC) de %d configuração(ões) diária(s) do job %d "
             "(e-CAC) passa ao primeiro dia do mês seguinte, que passaria de 31/12/9999, a última data que o banco "
             "guarda: %s. Corrija a próxima execução dessas configurações e converta novamente.",
             alemDaUltima.Quantidade(), jobECAC, alemDaUltima.Texto("; ")));
}

void ConverterAgendasDiariasECAC() {
  constexpr int mensal = 2;

  const std::int64_t parametro = ParametroCompetencia();
  if (parametro <= 0) return;

  const TnClientDataSet configuracoes = ConfiguracoesDiariasECAC();
  // The competence period is the customer's choice: a value other than the monthly one that it replaces is told, with
  // what it was. Compared here, as it is written: a server that ignores trailing blanks would take "2 " for "2".
  Nomeados substituidos;
  bool guardados = false;  ///< Whether a value replaced was kept whole.
  if (!configuracoes.IsEmpty()) {
    const TnClientDataSet valores = ExecutarSQL(FormatSQL(
        "SELECT P.CODIGOJOBCFG, P.VALOR FROM JOBCONFIGURACAODETPARAM P "
        "JOIN JOBCONFIGURACAO JC ON JC.CODIGOJOB = P.CODIGOJOB AND JC.CODIGOJOBCFG = P.CODIGOJOBCFG "
        "JOIN JOBAGENDA JA ON JA.CODIGOJOB = JC.CODIGOJOB AND JA.CODIGOJOBAGENDA = JC.CODIGOJOBAGENDA "
        "WHERE P.CODIGOJOB = %s AND P.CODIGOJOBOBJETO = 1 AND P.CODIGOJOBPARAMETRO = %s AND JA.PERIODICIDADE = %s "
        "ORDER BY 1",
        jobECAC, parametro, diaria));
    // A value of the whole column would drown the notice: a long one is shown by its start.
    constexpr std::size_t mostrados = 40;
    for (const Registro& valor : valores) {
      if (!valor["VALOR"].IsNull() && valor["VALOR"].AsString() == "2") continue;
      std::string era = "sem valor";
      if (!valor["VALOR"].IsNull()) {
        const std::string texto = valor["VALOR"].AsString();
        era = "era \"" + LeftChars(texto, mostrados) + (CharLength(texto) > mostrados ? "...\"" : "\"");
        GuardarTextoDoCliente("JOBCONFIGURACAODETPARAM", "VALOR", valor["CODIGOJOBCFG"].AsString(), texto);
        guardados = guardados || !texto.empty();
      }
      substituidos.Incluir(Format("%s (%s)", valor["CODIGOJOBCFG"].AsString(), era));
    }
  }
  // The host sends a batch 500 statements at a time: sent after each 500 schedules, of three statements each.
  TConvBlockCommand lote;
  for (const Registro& configuracao : configuracoes) {
    const auto mesmo = [&](std::string_view campo) { return ValorParaFiltro(configuracao, campo); };
    lote.AddCommand(
        FormatSQL("UPDATE JOBAGENDA SET PERIODICIDADE = %s, REPETIRMES = '1', REPETIRCADA = 1, "
                  "ACAOFERIADOFINALSEMANA = 2, DATAINICIAL = %s WHERE %s AND %s",
                  mensal, InicioDoMes(configuracao["DATAINICIAL"]), mesmo("CODIGOJOB"), mesmo("CODIGOJOBAGENDA")));
    lote.AddCommand(
        FormatSQL("UPDATE JOBCONFIGURACAODETPARAM SET VALOR = '2' "
                  "WHERE %s AND %s AND CODIGOJOBOBJETO = 1 AND CODIGOJOBPARAMETRO = %s",
                  mesmo("CODIGOJOB"), mesmo("CODIGOJOBCFG"), parametro));
    lote.AddCommand(FormatSQL("UPDATE JOBCONFIGURACAO SET DATAHORAPROXEXEC = %s WHERE %s AND %s",
                              InicioDoMesSeguinte(configuracao["DATAHORAPROXEXEC"]), mesmo("CODIGOJOB"),
                              mesmo("CODIGOJOBCFG")));
    lote.ExecutarSeTiver(1500);
  }
  lote.ExecutarCommands();
  if (configuracoes.IsEmpty()) return;
  Nomeados agendas;
  Nomeados execucoes;
  std::string anterior;
  for (const Registro& configuracao : configuracoes) {
    if (!configuracao["DATAHORAPROXEXEC"].IsNull() && !SemDiaNoCalendario(configuracao["DATAHORAPROXEXEC"])) {
      execucoes.Incluir(Format("%s (era %s, passou a %s)", configuracao["CODIGOJOBCFG"].AsString(),
                               configuracao["DATAHORAPROXEXEC"].AsString(),
                               InicioDoMesSeguinte(configuracao["DATAHORAPROXEXEC"]).AsString()));
    }
    const std::string agenda = configuracao["CODIGOJOBAGENDA"].AsString();
    if (agenda == anterior) continue;
    anterior = agenda;
    agendas.Incluir(agenda);
  }
  Avisar(Format(
      "JOBAGENDA: %d agenda(s) diária(s) do job %d (e-CAC) passaram a mensais, a partir do primeiro dia do "
      "mês, com a próxima execução no mês seguinte: %s.%s",
      agendas.Quantidade(), jobECAC, agendas.Texto(),
      execucoes.Vazio() ? std::string()
                        : Format(" A próxima execução de %d configuração(ões) (JOBCONFIGURACAO.DATAHORAPROXEXEC) "
                                 "mudou: %s.",
                                 execucoes.Quantidade(), execucoes.Texto("; "))));
  if (!substituidos.Vazio()) {
    Avisar(
        Format("JOBCONFIGURACAODETPARAM: %d configuração(ões) do job %d (e-CAC) tinham outro período de competência "
               "(parâmetro PPERIDOCOMPETENCIA), que passou a \"2\" (mensal): %s.%s",
               substituidos.Quantidade(), jobECAC, substituidos.Texto(),
               guardados ? " " + std::string(OndeFicamOsTextosDoCliente) : std::string()));
  }
}

void TornarJobECACMensal(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Atualizando peridicidade de procedimentos do eCaC de Diários para Mensais.");
  ExplicarErro("Erro ao converter periodicidade!", [] { EmTransacao(nDMConexao, ConverterAgendasDiariasECAC); });
}

void CriarCampoDataHoraBase(TnDMConvBase& dm) {
  dm.Reconectar(10, false);
  dm.IncProgresso("Criando o campo DATAHORABASE na tabela JOBBUILD...");
  dm.CriarCampo("JOBBUILD", "DATAHORABASE", Timestamp, {.position = 18});
}

void ConverterJobs(TnDMConvBase& dm) {
  AmpliarValorParametroJob(dm);
  CriarCampoLogOrigem(dm);
  TornarJobECACMensal(dm);
  CriarCampoDataHoraBase(dm);
}

}  // namespace

std::uint32_t Anterior() { return VerStrToLongWord("22.12.0.0", 4); }

void Converter(TnDMConvBase& dm) {
  // What of the customer's would stop a step midway stops the release before anything is written.
  RecusarExecucoesNoUltimoMes();
  ExecutarSequenciadores(dm, {ConverterJobs});
}
