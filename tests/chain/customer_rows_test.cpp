#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <limits>
#include <map>
#include <memory>
#include <ranges>
#include <regex>
#include <set>

#include "chain/upgraded_release.h"
#include "conversion/journal.h"
#include "data/catalog.h"
#include "data/statement.h"
#include "host/esocial.h"
#include "host/field_type.h"
#include "host/query.h"
#include "host/reinf.h"
#include "platform/notices.h"
#include "servers/server.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/dump.h"
#include "support/made_up_rows.h"
#include "support/published_tables.h"
#include "support/setup.h"
#include "support/system.h"

namespace tests {
namespace {

using host::Name;

/// What a release does to rows that a customer may hold, on purpose.
enum class Kind {
  Sets,        ///< Writes a column of rows that were there.
  Overwrites,  ///< Writes over a value that the customer gave a row of the release's own, or a column of its own.
  Deletes,     ///< Rows go, or several become one (their key goes).
  Drops,       ///< The column, or the whole table when no column is named, goes with its values.
};

struct Change {
  std::string_view release;
  Kind kind;
  std::string_view table;
  std::string_view column = {};
  /// For rows or values that go: what the notice that tells it says (the table's name and a colon, mostly).
  std::string_view notice = {};
  /// Or where they live on, when the release moves them: then there is nothing to tell.
  std::string_view keptIn = {};
  /// The one server where the release does it, if it is one.
  std::optional<TTipoCon> server = std::nullopt;
  /// Whether it does so only with the published tables at hand.
  bool withPublishedTables = false;
  /// A column whose values are the application's, which the release writes on every row whatever it held: a row of
  /// the customer's is no exception.
  bool onEveryRow = false;
  /// For a fault not yet mended: what goes wrong.
  std::string_view fault = {};
  /// Where the release writes the application's own values as it says, untold, and tells each value of the
  /// customer's that it writes over: the notice is due only where a row or value of the customer's changes.
  bool toldWhereTheCustomers = false;
};

using enum Kind;

/// A change that a release still makes where it should not, or untold: `fault` says what goes wrong.
constexpr Change unmended(Change change, std::string_view fault) {
  change.fault = fault;
  return change;
}

/// The change, told only where a value of the customer's goes.
constexpr Change toldWhereTheCustomers(Change change) {
  change.toldWhereTheCustomers = true;
  return change;
}

constexpr std::string_view layoutInterno = "LAYOUTARQCONTABILIZACAO: o layout interno";

// What each release plainly does to rows that a customer may hold. Anything else that goes, merges or changes fails.
const std::vector<Change> plainChanges{
    // A configuration under the application's old name is renamed by its text, whoever made it: told by its key.
    {"21.3.0", Sets, "CFGNFSE", "DESCRICAO", "CFGNFSE:"},
    {"21.3.0", Sets, "ECFOPERACAOFIS", "FORMULA", "ECFOPERACAOFIS.FORMULA:"},
    {"21.3.0", Sets, "ECFOPERACAOFIS", "CODIGOLANCAMENTO"},
    // A lesson type of 0, part of the key, becomes none.
    {"21.3.0", Deletes, "FERIASEVDCTO", {}, {}, "FERIASEVDCTO, with no lesson type where it held 0"},
    {"21.3.0", Sets, "OPERACAOFIS", "DESCROPERACAOFIS"},
    {"21.3.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"21.3.0", Deletes, "CFGUSUARIO", {}, "CFGUSUARIO:"},
    {"21.3.0", Drops, "ESTABAGENCIA", "POSSUICONVENIO", "ESTABAGENCIA.POSSUICONVENIO:"},
    {"21.3.2", Sets, "ESOCIALINCIRRF", "DATAINICIAL"},
    {"21.4.0", Sets, "ESOCIALPRECED", "ORDEM"},
    {"21.4.0", Drops, "INSSCOMPDET", "VALORCORRECAO", "INSSCOMPDET.VALORCORRECAO:"},
    {"21.4.0", Drops, "JOBCONFIGURACAODETPARAM", "PARAMETRO", {}, "JOBCONFIGURACAODETPARAM.CODIGOJOBPARAMETRO"},
    {"21.4.1", Deletes, "CLIENTEAPITERCEIROS", {}, "CLIENTEAPITERCEIROS:", {}, TTipoCon::Firebird},
    {"21.5.0", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    // The simplified layout's delay moves every reason that starts on 10/05/2021 or ends on 09/05/2021 a week later,
    // the customer's own as well as the application's: each told with the day that it had.
    {"21.5.0", Sets, "ESOCIALMOTIVOAFASTAMENTO", "DATAINICIO",
     "ESOCIALMOTIVOAFASTAMENTO.DATAINICIO: esta versão mudou"},
    {"21.5.0", Sets, "ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO",
     "ESOCIALMOTIVOAFASTAMENTO.DATATERMINO: esta versão mudou"},
    {"21.5.0", Sets, "ESOCIALMOTIVODESLIG", "DATAINICIO", "ESOCIALMOTIVODESLIG.DATAINICIO: esta versão mudou"},
    {"21.5.0", Sets, "ESOCIALMOTIVODESLIG", "DATATERMINO", "ESOCIALMOTIVODESLIG.DATATERMINO: esta versão mudou"},
    // The start of the simplified layout, on every row: a start of the customer's is told with what it was.
    toldWhereTheCustomers(
        {"21.5.0", Sets, "OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "OPCAOSISTEMA: a data de início"}),
    {"21.5.0", Overwrites, "OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "OPCAOSISTEMA: a data de início"},
    {"21.5.1", Sets, "AMBIENTETRAB", "NOMEAMBIENTETRAB"},
    {"21.5.1", Drops, "AMBIENTETRABFATORRISCO", {}, "AMBIENTETRABFATORRISCO:"},
    {"21.5.1", Sets, "ESTABILIDADE", "DESCRESTABIL", "ESTABILIDADE:"},
    {"21.5.1", Sets, "SITUACAO", "DESCRSIT"},
    {"21.5.1", Drops, "AMBIENTETRAB", "CODIGOEMPRESAESTAB", "AMBIENTETRAB:"},
    {"21.5.1", Drops, "AMBIENTETRAB", "CODIGOESTAB", "AMBIENTETRAB:"},
    {"21.5.1", Drops, "AMBIENTETRAB", "CODIGOEMPRESAOUTEMP", "AMBIENTETRAB:"},
    {"21.5.1", Drops, "AMBIENTETRAB", "CODIGOOUTEMP", "AMBIENTETRAB:"},
    {"21.5.1", Drops, "AMBIENTETRAB", "DATAINICIAL", "AMBIENTETRAB:"},
    {"21.5.1", Deletes, "FATORRISCO", {}, "FATORRISCO:", {}, std::nullopt, true},
    {"21.5.1", Sets, "FATORRISCO", "DESCRFATORRISCO", "FATORRISCO: ", {}, std::nullopt, true},
    // A factor of the published list takes the list's text, the official one, over the customer's, told with what it
    // had.
    {"21.5.1", Overwrites, "FATORRISCO", "DESCRFATORRISCO", "FATORRISCO: ", {}, std::nullopt, true},
    {"21.5.1", Sets, "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO", {}, {}, std::nullopt, true},
    {"21.5.1", Drops, "FATORRISCO", "SINTETICA", "FATORRISCO.SINTETICA:"},
    // Every active job service takes the scheduler's XML mode, whatever it had: one of the customer's is told.
    toldWhereTheCustomers({"21.5.1", Sets, "JOBCONFIGSERVICO", "EHXMLANTIGO", "JOBCONFIGSERVICO:"}),
    toldWhereTheCustomers({"21.6.0", Sets, "JOBCONFIGSERVICO", "EHXMLANTIGO", "JOBCONFIGSERVICO:"}),
    {"21.6.0", Sets, "ESOCIALDADOSS2206", "DATAINICIAL"},
    {"21.6.2", Sets, "ESTABAGENCIA", "NUMCONTRHOLERIT"},
    // The dates of the eSocial's phases are its calendar's, on every row.
    {"21.7.0", Sets, "ESOCIALFASEAMENTO", "DATA", {}, {}, std::nullopt, false, true},
    {"21.7.0", Sets, "ESOCIALFASEAMENTO", "DATAENVIO", {}, {}, std::nullopt, false, true},
    {"21.7.0", Drops, "PESQUISA", "DATAHOMOLOGADO", {}, "PESQUISA.DATAHORAHOMOLOGADO"},
    {"21.7.0", Drops, "SSTRESPONSAVEL", "DATAFINAL", "SSTRESPONSAVEL.DATAFINAL:"},
    {"21.7.0", Overwrites, "JOBCADASTRO", "NOMEJOB", "JOBCADASTRO.NOMEJOB:", {}, TTipoCon::Firebird},
    {"21.7.1", Deletes, "DEFPLANOESPEC", {}, "DEFPLANOESPEC:"},
    {"21.7.1", Deletes, "DEFPLANOPADRAO", {}, "DEFPLANOPADRAO:"},
    {"21.7.1", Deletes, "PROCEDIMENTOSDIAGNOSTICOS", {}, "PROCEDIMENTOSDIAGNOSTICOS:"},
    {"21.7.1", Sets, "ESOCIALEVENTO", "NATUREZA", "ESOCIALEVENTO.NATUREZA:"},
    {"21.7.1", Sets, "ESOCIALEVENTO", "DATAFINAL"},
    {"21.7.1", Sets, "ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI"},
    {"21.7.1", Overwrites, "ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI",
     "ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI:"},
    {"21.7.1", Sets, "ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO"},
    {"21.7.1", Sets, "ESOCIALMOTIVODESLIG", "DATATERMINO"},
    {"21.7.1", Sets, "OPCAOSISTEMA", "ESOCIALDATAPRODSIMPLIFICADO", "OPCAOSISTEMA: a data de início"},
    {"21.7.1", Drops, "ESTABHISTORICOSOC", "CODIGOESTAB", "ESTABHISTORICOSOC.CODIGOESTAB:"},
    {"21.8.0", Sets, "JOBCONFIGSERVICO", "EHXMLANTIGO", "JOBCONFIGSERVICO: "},
    // The option to describe the quotas' DARF becomes the option of the due dates' document.
    {"21.8.0", Drops, "OPCAOSISTEMA", "DESCRICAODARFCOTAS", {}, "OPCAOSISTEMA.DOCDESCRICAOVENCIMENTO"},
    // Code 576 is valid again: its lines lose their end, without a word where it is the one that the application gave.
    {"21.8.2", Sets, "OPERACAOFISAJUSTE", "DATAFINAL", "OPERACAOFISAJUSTE"},
    {"21.8.2", Deletes, "OPERACAOFIS", {}, "OPERACAOFIS:"},
    {"21.8.2", Deletes, "OPERACAOFISAJUSTE", {}, "OPERACAOFIS:"},
    // An operation goes with its own rows: its lines of the ECF and its orders.
    {"21.8.2", Deletes, "ECFOPERACAOFIS", {}, "OPERACAOFIS:"},
    {"21.8.2", Deletes, "OPERACAOFISORDEM", {}, "OPERACAOFIS:"},
    {"21.8.3", Sets, "MENSAGEMSISTEMAESOCIAL", "STATUSTRANSACAOESOCIAL"},
    {"21.8.3", Deletes, "MENSAGEMSISTEMAESOCIAL", {}, "MENSAGEMSISTEMAESOCIAL:"},
    // The users' settings of the retired panels, told by user.
    {"21.8.3", Deletes, "CFGUSUARIO", {}, "CFGUSUARIO:"},
    // Every line of 31970 ends on 2021-06-30: the application's untold, the customer's told with the end it had.
    {.release = "21.8.3",
     .kind = Sets,
     .table = "OPERACAOFISAJUSTE",
     .column = "DATAFINAL",
     .notice = "OPERACAOFISAJUSTE:",
     .toldWhereTheCustomers = true},
    {"21.9.0", Sets, "ECFOPERACAOFIS", "CODIGOLANCAMENTO"},
    // The list of CSTs becomes the code of the list, on every row.
    {"21.9.0", Sets, "EFDAJUSTEBASECALCCONTRIBAPUR", "INCIDENCIAAJUSTECST", {}, {}, std::nullopt, false, true},
    // The name of a class of the program, whatever the row held.
    {"21.9.0", Sets, "JOBOBJETO", "NOMECLASSE", {}, {}, std::nullopt, false, true},
    {"21.9.0", Drops, "LAUDOMEDICOSST", "CODIGOAMBIENTETRAB", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSST", "CODIGOCARGO", "LAUDOMEDICOSST:"},
    {"21.9.0", Deletes, "LAUDOMEDICOSST", {}, "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTEPI", "CODIGOAMBIENTETRAB", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTEPI", "CODIGOCARGO", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTEPICOMPL", "CODIGOAMBIENTETRAB", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTEPICOMPL", "CODIGOCARGO", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTRESPONSAVEL", "CODIGOAMBIENTETRAB", "LAUDOMEDICOSST:"},
    {"21.9.0", Drops, "LAUDOMEDICOSSTRESPONSAVEL", "CODIGOCARGO", "LAUDOMEDICOSST:"},
    // The official name of a town goes on the application's rows, and on the customer's told.
    {.release = "21.9.0",
     .kind = Sets,
     .table = "MUNICIPIO",
     .column = "NOMEMUNIC",
     .notice = "MUNICIPIO.NOMEMUNIC:",
     .toldWhereTheCustomers = true},
    {"21.9.0", Overwrites, "MUNICIPIO", "NOMEMUNIC", "MUNICIPIO.NOMEMUNIC:"},
    {"21.9.0", Sets, "SERVICOTERC", "INCIDESOCIALIRRF", "tinham a incidência 0 do IRRF"},
    {"21.9.0", Drops, "ESOCIALDADOSS2240", "CODIGOFATORRISCO", "ESOCIALDADOSS2240:"},
    {"21.9.0", Drops, "ESOCIALDADOSS2240", "SEQ", "ESOCIALDADOSS2240:"},
    {"21.9.0", Deletes, "ESOCIALDADOSS2240", {}, "ESOCIALDADOSS2240:"},
    {"21.9.0", Deletes, "CFGPPPSST", {}, {}, "CFGPPPSST, under its new start date"},
    {"21.9.0", Drops, "JOBCONFIGSERVICO", "EHXMLANTIGO", "JOBCONFIGSERVICO.EHXMLANTIGO:"},
    {"21.9.1", Drops, "CATSITGERADORADOENCA", {}, "CATSITGERADORADOENCA:"},
    {"21.9.1", Drops, "CATSITUACAOGERADACIDTRAB", {}, "CATSITUACAOGERADACIDTRAB:"},
    {"21.9.1", Sets, "ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI"},
    {"21.9.1", Overwrites, "ESOCIALEVENTO", "DESCRICAO", "ESOCIALEVENTO.DESCRICAO:"},
    {"21.9.1", Overwrites, "ESOCIALEVENTODOMESTMEI", "DESCRICAODOMESTMEI",
     "ESOCIALEVENTODOMESTMEI.DESCRICAODOMESTMEI:"},
    {"21.9.1", Sets, "JOBOBJETO", "NOMECLASSE", {}, {}, std::nullopt, false, true},
    {"21.9.1", Drops, "LAUDOMEDICOSSTEPI", "EPIEFICAZ", {}, "LAUDOMEDICOSST.EPIEFICAZ"},
    {"21.9.1", Deletes, "JOBCADASTRO", {}, "JOBCADASTRO:"},
    {"21.9.1", Deletes, "JOBOBJETO", {}, "JOBCADASTRO:"},
    // Job 999 goes with its schedule and settings.
    {"21.9.1", Deletes, "JOBAGENDA", {}, "JOBCADASTRO:"},
    {"21.9.1", Deletes, "JOBCONFIGURACAO", {}, "JOBCADASTRO:"},
    {"21.9.1", Deletes, "JOBCONFIGURACAODET", {}, "JOBCADASTRO:"},
    {"21.9.1", Deletes, "JOBCONFIGURACAODETPARAM", {}, "JOBCADASTRO:"},
    {"21.10.0", Drops, "CALCAUTOARQEDOC", "GUIA", "CALCAUTOARQEDOC:"},
    {"21.10.0", Drops, "ESTABHISTORICOSOC", {}, {}, "EMPRESAHISTORICOSOC"},
    {"21.10.0", Deletes, "EVENTOHISTORICO", {}, "EVENTOHISTORICO:"},
    // The history is written again from the pay items: a line of the customer's on 01/01/1900 takes its item's values,
    // and the columns of taxes go, each told with what the line held otherwise than its item.
    {"21.10.0", Sets, "EVENTOHISTORICO", "CODIGOEVENTOESOCIAL", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "CODIGOEVENTOESOCIALDOMESTMEI", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "CODIGOUSUARIO", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "DATAHORALCTO", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "DESCREVENTO", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "INCIDESOCIALIRRF", "EVENTOHISTORICO:"},
    {"21.10.0", Sets, "EVENTOHISTORICO", "TETOREMUN", "EVENTOHISTORICO:"},
    {"21.10.0", Drops, "EVENTOHISTORICO", "INSSMENSAL", "EVENTOHISTORICO:"},
    {"21.10.0", Overwrites, "EVENTOHISTORICO", "DESCREVENTO", "EVENTOHISTORICO:"},
    {"21.10.0", Deletes, "ORDEMHISTORICO", {}, "EVENTOHISTORICO:"},
    {"21.10.0", Deletes, "ORDEMHISTORICOPREDADOS", {}, "EVENTOHISTORICO:"},
    // The amount becomes a credit of its own, and the operation's amount 0.
    {"21.10.0", Sets, "OUTRAOPERACAOICMSGO", "VALOROUTRAOPERACAOFIS", {}, "OUTRAOPERACAOICMSGO.VALORCREDAPROPRIADO"},
    {"21.10.0", Sets, "SERVICOTERC", "CODIGOEVENTOESOCIAL", "SERVICOTERC: o serviço 9062"},
    {"21.10.0", Sets, "SERVICOTERC", "DESCRSERVICO"},
    {"21.10.0", Overwrites, "SERVICOTERC", "DESCRSERVICO", "SERVICOTERC.DESCRSERVICO:"},
    {"21.10.0", Sets, "SERVICOTERC", "INCIDESOCIALIRRF", "SERVICOTERC: o serviço 9062"},
    {"21.10.0", Sets, "SERVICOTERC", "ORIGEMGPS", "SERVICOTERC: o serviço 9062"},
    {"21.10.0", Sets, "SERVICOTERC", "TIPOEVENTO", "SERVICOTERC: o serviço 9062"},
    {"21.10.0", Drops, "OPCAOSPEDCTBDET", "FORMAGERACAOPLANOCONTA", "OPCAOSPEDCTBDET.FORMAGERACAOPLANOCONTA:"},
    {"21.11.0", Drops, "DADOSNAOOBRIGATORIOSADMISSAO", "EXPEDCTPS", {}, "DADOSOBRIGATORIOSADMISSAO.EXPEDCTPS"},
    {"21.11.0", Deletes, "ESOCIALDADOS", {}, {}, "ESOCIALDADOSR1000 and the other tables of their events"},
    {"21.11.0", Drops, "FUNCCONTRATOPRE", "CODIGOESOCIALTRANSACAO", "FUNCCONTRATOPRE.CODIGOESOCIALTRANSACAO:"},
    {"21.11.0", Drops, "DADOSOBRIGATORIOSADMISSAO", "CADASTRATREICAP", "DADOSOBRIGATORIOSADMISSAO.CADASTRATREICAP:"},
    {"21.11.0", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    {"21.11.1", Deletes, "ESOCIALDADOS", {}, {}, "ESOCIALDADOSR2010 and the other tables of their events"},
    {"21.11.1", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    // A service without a limit takes the least; one whose limit of 0 the customer typed is told.
    {.release = "21.11.1",
     .kind = Sets,
     .table = "JOBCONFIGSERVICO",
     .column = "QTDLIMITEJOBSSIMULTANEO",
     .notice = "JOBCONFIGSERVICO: o limite",
     .toldWhereTheCustomers = true},
    // The choices of the 13th salary are numbered anew, on every row.
    {"21.11.1", Sets, "SINDCONVENCAO", "PAGAMENTO13SALHORISTA", {}, {}, std::nullopt, false, true},
    {"21.12.0", Deletes, "ESOCIALDADOS", {}, {}, "ESOCIALDADOSR2030 and the other tables of their events"},
    {"21.12.0", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    {"21.12.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    {"21.12.0", Drops, "TABSSIMPLES", "DESCRICAO", {}, "TABSSIMPLES.DESCRICAOTAB"},
    {"21.12.1", Sets, "CFGAUTOSNACIONAL", "ETAPASEXECUCAO", "CFGAUTOSNACIONAL:"},
    {"21.12.1", Drops, "CFGAUTOSNACIONALENVIAR", {}, "CFGAUTOSNACIONALENVIAR:"},
    {"21.12.1", Drops, "CFGAUTOSNACIONALGUARDAR", {}, "CFGAUTOSNACIONALGUARDAR:"},
    {"21.12.1", Drops, "CFGAUTOSNACIONALIMPORTAR", {}, "CFGAUTOSNACIONALIMPORTAR:"},
    {"21.12.1", Sets, "CFGCALCAUTOGPS", "MODELOIMP", "CFGCALCAUTOGPS:"},
    {"21.12.1", Deletes, "ESOCIALDADOS", {}, {}, "ESOCIALDADOSR2020 and the other tables of their events"},
    {"21.12.1", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    {"21.12.1", Drops, "SINDDISSIDIOOUTINF", {}, {}, "SINDDISSIDIO"},
    {"21.12.1", Deletes, "ESOCIALTRANSACAO", {}, "ESOCIALTRANSACAO:"},
    // An employee's exposure that the job history or the report contradicts goes, told.
    {"21.12.1", Deletes, "LAUDOMEDICOSSTFUNC", {}, "LAUDOMEDICOSSTFUNC:"},
    {"22.1.0", Deletes, "ESOCIALDADOS", {}, {}, "ESOCIALDADOSR2098 and the other tables of their events"},
    {"22.1.0", Sets, "ESOCIALPRECED", "UTILIZANOVAESTRUTURADADOS"},
    // Line 1 of 1811 ends in 2019, and 29875 is valid again: the lines it reopens are told.
    {"22.1.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL", "OPERACAOFISAJUSTE:"},
    // The socket errors are brought up to date, over the customer's texts, told.
    {"22.1.0", Overwrites, "DAVOERROSOQUETE", "NOMEERRO", "DAVOERROSOQUETE.NOMEERRO:"},
    {"22.1.0", Overwrites, "DAVOERROSOQUETE", "DESCRICAO", "DAVOERROSOQUETE.DESCRICAO:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO001", {}, "ARQUIVOJYXGRUPO001:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO100", {}, "ARQUIVOJYXGRUPO100:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO200", {}, "ARQUIVOJYXGRUPO200:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO201", {}, "ARQUIVOJYXGRUPO201:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO202", {}, "ARQUIVOJYXGRUPO202:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO203", {}, "ARQUIVOJYXGRUPO203:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO210", {}, "ARQUIVOJYXGRUPO210:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO300", {}, "ARQUIVOJYXGRUPO300:"},
    {"22.1.1", Drops, "ARQUIVOJYXGRUPO301", {}, "ARQUIVOJYXGRUPO301:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO001", {}, "ARQUIVOJYXREGISTROSGRUPO001:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO100", {}, "ARQUIVOJYXREGISTROSGRUPO100:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO200", {}, "ARQUIVOJYXREGISTROSGRUPO200:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO201", {}, "ARQUIVOJYXREGISTROSGRUPO201:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO202", {}, "ARQUIVOJYXREGISTROSGRUPO202:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO203", {}, "ARQUIVOJYXREGISTROSGRUPO203:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO210", {}, "ARQUIVOJYXREGISTROSGRUPO210:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO300", {}, "ARQUIVOJYXREGISTROSGRUPO300:"},
    {"22.1.1", Drops, "ARQUIVOJYXREGISTROSGRUPO301", {}, "ARQUIVOJYXREGISTROSGRUPO301:"},
    {"22.1.1", Drops, "SIMPLESNACIONALFILATRANSMIT", "CODIGOESTAB", "SIMPLESNACIONALFILATRANSMIT.CODIGOESTAB:"},
    {"22.1.1", Overwrites, "ESOCIALEVENTO", "DESCRICAO", "ESOCIALEVENTO: a natureza de rubrica 9231"},
    {"22.1.1", Sets, "ESOCIALEVENTO", "NATUREZA", "ESOCIALEVENTO: a natureza de rubrica 9231"},
    // The sequence of a calculation becomes its period's sequence plus the day of its payment.
    {"22.2.0", Sets, "FUNCPERCALCULO", "SEQCALCULO", {}, {}, std::nullopt, false, true},
    {"22.2.0", Sets, "OPERACAOFIS", "LANCAOUTRAOPE", "Fiscal 567 (OPERACAOFIS) passou a lançar outra operação"},
    // Operation 35785 goes, also where the customer had one.
    {"22.2.0", Deletes, "OPERACAOFIS", {}, "OPERACAOFIS: a operação fiscal 35785"},
    {"22.2.0", Deletes, "OPERACAOFISAJUSTE", {}, "OPERACAOFIS: a operação fiscal 35785"},
    {"22.2.0", Deletes, "OPERACAOFISORDEM", {}, "OPERACAOFIS: a operação fiscal 35785"},
    {"22.2.1", Drops, "CFGAUTOSNACIONALTRANSMIT", {}, "CFGAUTOSNACIONALTRANSMIT:"},
    {"22.2.1", Drops, "DADOSNAOOBRIGATORIOSADMISSAO", "REGIMEPREV", {}, "DADOSOBRIGATORIOSADMISSAO.REGIMEPREV"},
    {"22.2.1", Drops, "DADOSNAOOBRIGATORIOSADMISSAO", "REGIMETRAB", {}, "DADOSOBRIGATORIOSADMISSAO.REGIMETRAB"},
    {"22.2.1", Sets, "EVENTO", "DATAINICIAL", "passaram à incidência 9 do IRRF a partir de"},
    {"22.2.1", Sets, "EVENTO", "INCIDESOCIALIRRF", "passaram à incidência 9 do IRRF a partir de"},
    // Each item's version of this month takes the item's values and the new incidence, told with what it held.
    {"22.2.1", Sets, "EVENTOHISTORICO", "ALTERACAOESOCIAL", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "CODIGOEVENTOESOCIAL", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "CODIGOUSUARIO", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "DATAHORALCTO", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "EVENTOMOTIVOALTERACAO", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "INCIDESOCIALCONTRSIND", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "INCIDESOCIALCP", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "INCIDESOCIALFGTS", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "INCIDESOCIALIRRF", "tomaram os valores do seu evento"},
    {"22.2.1", Sets, "EVENTOHISTORICO", "TIPOALTERACAOESOCIAL", "tomaram os valores do seu evento"},
    {"22.2.1", Overwrites, "EVENTOHISTORICO", "DESCREVENTO", "tomaram os valores do seu evento"},
    {"22.3.0", Drops, "CODIGOAJUSTELISTAOPERACAO", {}, "CODIGOAJUSTELISTAOPERACAO:"},
    {"22.3.0", Drops, "CONTROLEATUTABELASPED", {}, "CONTROLEATUTABELASPED:"},
    {"22.3.0", Drops, "JYXARQUIVOGRUPO100", {}, "JYXARQUIVOGRUPO100:"},
    {"22.3.0", Drops, "JYXREGISTROGRUPO100", {}, "JYXREGISTROGRUPO100:"},
    // The built-in layout is written anew, and the settings that it held are told, and the texts where they were the
    // customer's.
    toldWhereTheCustomers({"22.3.0", Sets, "LAYOUTARQCONTABILIZACAO", "LAYOUTCABECALHO", layoutInterno}),
    toldWhereTheCustomers({"22.3.0", Sets, "LAYOUTARQCONTABILIZACAO", "LAYOUTTRAILLER", layoutInterno}),
    toldWhereTheCustomers({"22.3.0", Sets, "LAYOUTARQCONTABILIZACAO", "LAYOUTTRAILLERGERENCIAL", layoutInterno}),
    {"22.3.0", Overwrites, "LAYOUTARQCONTABILIZACAO", "DESCRLAYOUT", layoutInterno},
    {"22.3.0", Overwrites, "LAYOUTARQCONTABILIZACAO", "NOMEARQ", layoutInterno},
    // Rio Grande do Sul's operations that are valid again reopen the customer's own lines too, told.
    {"22.3.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL", "OPERACAOFISAJUSTE:"},
    {"22.4.1", Sets, "OPERACAOFISAJUSTE", "DATAFINAL", "OPERACAOFISAJUSTE"},
    {"22.3.0", Drops, "OPERACAOFISAJUSTEAUTO", {}, "OPERACAOFISAJUSTEAUTO:"},
    {"22.3.0", Drops, "OPERACAOFISAUTO", {}, "OPERACAOFISAUTO:"},
    {"22.3.0", Overwrites, "DOSEUNIDMEDIDAAGENTE", "DESCRICAODOSEUNIDADE",
     "DOSEUNIDMEDIDAAGENTE.DESCRICAODOSEUNIDADE:"},
    {"22.3.1", Drops, "JOBCONFIGSERVICO", "RECUPERAREXECUCAO", "JOBCONFIGSERVICO.RECUPERAREXECUCAO:"},
    // Some of Rio Grande do Sul's codes are valid again, and lose their end, without a word where it is the one that
    // the application gave.
    {"22.4.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    {"22.4.0", Sets, "SINDDISSIDIO", "DESCRICAO"},
    {"22.4.0", Drops, "SINDDISSIDIOEMPRESA", "CODIGOSINDDISSIDIO", {}, "SINDDISSIDIOEMPRESA.CODIGOSINDDISSIDIOEMP"},
    {"22.4.0", Drops, "PERIODOCALCULO", "CODIGOSINDDISSIDIO", {}, "PERIODOCALCULO.CODIGOSINDDISSIDIOEMP"},
    {"22.4.1", Drops, "JOBBUILD", "DADOSMARCACAOVERIFICACAO", {}, "JOBBUILD.LOGUSUARIO"},
    {"22.4.0", Drops, "JOBCONFIGURACAO", "LOGDESATIVACAO", {}, "JOBCONFIGURACAO.LOGUSUARIO"},
    {"22.4.2", Drops, "JOBCONFIGURACAO", "NOME", "JOBCONFIGURACAO.NOME:"},
    {"22.5.0", Drops, "TABELASPEDATUALIZACAO", {}, "TABELASPEDATUALIZACAO:"},
    {"22.6.0", Deletes, "INCENTIVOFATORAM", {}, "INCENTIVOFATORAM:"},
    {"22.6.0", Drops, "INCENTIVOFATORAM", "DATA", "INCENTIVOFATORAM:"},
    {"22.6.0", Sets, "OPERACAOFIS", "LANCAOUTRAOPE", "(OPERACAOFIS) passou(aram) a lançar outra operação"},
    {"22.6.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    {"22.6.1", Deletes, "CFGUSUARIO", {}, "CFGUSUARIO:"},
    {"22.6.1", Sets, "BANCO", "VALORTRANSFELETRONICA", "BANCO:"},
    {"22.6.1", Drops, "CFGAUTOMGUIAS", "CODIGOCONFIG", {}, "CFGAUTOMGUIAS.CODIGOCONFIGGUIAAUTOMATIZADA"},
    {"22.7.0", Sets, "ESOCIALMOTIVOAFASTAMENTO", "DATATERMINO"},
    // A supervisor's person code becomes, on every row, the code of the person's latest contract in the company;
    // one left without a contract is told.
    {"22.7.0", Sets, "FUNCCONTRATO", "CODIGOSUPERVISORESTAGIO", {}, {}, std::nullopt, false, true},
    {"22.7.0", Sets, "DADOSNAOOBRIGATORIOSADMISSAO", "CODIGOSUPERVISORESTAGIO", {}, {}, std::nullopt, false, true},
    {"22.7.0", Overwrites, "ESOCIALMOTIVODESLIG", "DESCRICAOMOTIVODESLIG",
     "ESOCIALMOTIVODESLIG.DESCRICAOMOTIVODESLIG:"},
    {"22.7.0", Sets, "MATRINAC", "CODPRODINTERNOMATRINAC"},
    {"22.7.0", Sets, "OPCAOSISTEMA", "ORDEMEVENTO", "OPCAOSISTEMA:"},
    {"22.7.0", Sets, "OPCAOSISTEMA", "NOMEUSUARIOORDEMEVENTO", "OPCAOSISTEMA:"},
    {"22.7.0", Overwrites, "OPCAOSISTEMA", "NOMEUSUARIOORDEMEVENTO", "OPCAOSISTEMA:"},
    {"22.7.0", Sets, "TREINAMENTO", "DATAFINAL", "TREINAMENTO:"},
    {"22.7.0", Overwrites, "FATORRISCO", "DESCRFATORRISCO", "FATORRISCO.DESCRFATORRISCO:"},
    {"22.7.0", Drops, "CENTRALCONFIGIMPORTACAOGERAL", "ATUALIZARCADASTROPRODUTOS",
     "CENTRALCONFIGIMPORTACAOGERAL.ATUALIZARCADASTROPRODUTOS:"},
    {"22.7.0", Drops, "DAVOCONFIGURACAO", "MODODEMONSTRACAO", "DAVOCONFIGURACAO.MODODEMONSTRACAO:"},
    {"22.7.0", Drops, "JOBOBJETO", "ORDEMEXECUCAO", "JOBOBJETO.ORDEMEXECUCAO:"},
    {"22.7.1", Deletes, "MATRINAC", {}, "MATRINAC:"},
    {"22.7.1", Drops, "DIANFEPRODUTO", "CODPRODINTERNOMATRINAC", "DIANFEPRODUTO.CODPRODINTERNOMATRINAC:"},
    {"22.8.0", Deletes, "CONFIGSUBAPURACAOICMSAM", {}, "CONFIGSUBAPURACAOICMSAM:"},
    {"22.8.0", Drops, "DETALHESUBAPURACAOICMSAM", {}, "DETALHESUBAPURACAOICMSAM:"},
    {"22.8.0", Sets, "OPERACAOFIS", "DESCROPERACAOFIS"},
    // Tags 341 to 343 give way to 346 to 348; one of the customer's text is told.
    {"22.8.0", Deletes, "NFSELAYOUTTAG", {}, "NFSELAYOUTTAG:"},
    {"22.8.1", Sets, "ESOCIALFASEAMENTO", "DATA", "ESOCIALFASEAMENTO:", {}, std::nullopt, false, true},
    {"22.8.1", Sets, "ESOCIALFASEAMENTO", "DATAENVIO", "ESOCIALFASEAMENTO:", {}, std::nullopt, false, true},
    {"22.8.1", Deletes, "ESOCIALRET5003IDEESTABLOT", {}, "ESOCIALRET5003IDEESTABLOT:"},
    {"22.8.1", Deletes, "ESOCIALRET5011IDELOTACAO", {}, "ESOCIALRET5011IDELOTACAO:"},
    {"22.8.1", Drops, "TOTALICMSACDEBESPECIAIS", "INDSUBAPURACAO", "TOTALICMSACDEBESPECIAIS.INDSUBAPURACAO:"},
    // Acre's operation 120021 becomes 120034. An operation of the customer's under 120021 keeps its code, with every
    // row that names it.
    {"22.8.2", Deletes, "OPERACAOFIS", {}, {}, "OPERACAOFIS 120034"},
    {"22.8.2", Overwrites, "FATORRISCO", "DESCRFATORRISCO", "FATORRISCO.DESCRFATORRISCO:"},
    {"22.8.2", Sets, "OPERACAOFIS", "DESCROPERACAOFIS"},
    {"22.8.2", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"22.8.2", Drops, "TOTALICMSRRDEBESPECIAIS", "GERADOAPURACAO", {}, "TOTALICMSRRDEBESPECIAIS.ORIGEMDADO"},
    {"22.9.0", Drops, "CONFIGDOCUMENTOFISCAL", {}, "CONFIGDOCUMENTOFISCAL:"},
    {"22.9.0", Drops, "CONFIGDOCUMENTOFISCALCAMPO", {}, "CONFIGDOCUMENTOFISCALCAMPO:"},
    {"22.9.0", Drops, "CONFIGDOCUMENTOFISCALVALOR", {}, "CONFIGDOCUMENTOFISCALVALOR:"},
    {"22.9.0", Drops, "OUTRAOPERACAOICMSRR", "GERADOAPURACAO", {}, "OUTRAOPERACAOICMSRR.ORIGEMDADO"},
    {"22.9.0", Sets, "PERIODOAQUIS", "DATALIMPGTO", "PERIODOAQUIS:"},
    {"22.9.0", Sets, "OPERACAOFIS", "LANCAOPECOMPL", "(OPERACAOFIS) passou(aram) a lançar operação complementar"},
    {"22.9.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"22.9.1", Drops, "FILACAPTURAPGTOECAC", "MENSAGERIAAPI", "FILACAPTURAPGTOECAC.MENSAGERIAAPI:"},
    {"22.10.0", Drops, "CFGAUTOMGUIAS", "CODIGOEMPRESA", {}, "CFGAUTOMGUIAS.CODIGOEMPRESACFG"},
    {"22.10.0", Sets, "ESOCIALINCIRRF", "DESCRICAO"},
    {"22.10.0", Overwrites, "ESOCIALINCIRRF", "DESCRICAO", "ESOCIALINCIRRF.DESCRICAO:"},
    {"22.10.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    {.release = "22.10.0",
     .kind = Sets,
     .table = "PAIS",
     .column = "NOMEPAIS",
     .notice = "PAIS.NOMEPAIS:",
     .toldWhereTheCustomers = true},
    {"22.10.0", Overwrites, "PAIS", "NOMEPAIS", "PAIS.NOMEPAIS:"},
    // The pay items' history is written otherwise from here on: its lines in the order of the histories go, told.
    {"22.10.1", Deletes, "ORDEMHISTORICO", {}, "ORDEMHISTORICO:"},
    {"22.10.1", Deletes, "ORDEMHISTORICOPREDADOS", {}, "ORDEMHISTORICOPREDADOS:"},
    {"22.11.0", Sets, "OPERACAOFIS", "LANCAOUTRAOPE", "(OPERACAOFIS) passou"},
    {"22.11.0", Drops, "SUFRAMACONFIGFIS", {}, "SUFRAMACONFIGFIS:"},
    {"22.12.0", Drops, "FUNCPROCESSOTRABTRIB", "CPFTRAB", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Drops, "FUNCPROCESSOTRABTRIB", "SEQ", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Deletes, "FUNCPROCESSOTRABTRIB", {}, "FUNCPROCESSOTRABTRIB:"},
    // The observations of a payment's lines become the payment's one, each text kept in it.
    {"22.12.0", Sets, "FUNCPROCESSOTRABTRIB", "OBS", {}, "FUNCPROCESSOTRABTRIB.OBS"},
    {"22.12.0", Overwrites, "FUNCPROCESSOTRABTRIB", "OBS", {}, "FUNCPROCESSOTRABTRIB.OBS"},
    {"22.12.0", Drops, "FUNCPROCESSOTRABTRIBCOMPET", "SEQ", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Drops, "FUNCPROCESSOTRABTRIBCR", "SEQ", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    {"22.12.1", Sets, "JOBAGENDA", "ACAOFERIADOFINALSEMANA", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBAGENDA", "DATAINICIAL", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBAGENDA", "PERIODICIDADE", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBAGENDA", "REPETIRCADA", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBAGENDA", "REPETIRMES", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBCONFIGURACAO", "DATAHORAPROXEXEC", "JOBAGENDA:"},
    {"22.12.1", Sets, "JOBCONFIGURACAODETPARAM", "VALOR", "JOBCONFIGURACAODETPARAM:"},
    {"23.1.0", Sets, "ATIVFEDERAL", "PERCPARTESAT", "ATIVFEDERAL:"},
    {"23.1.0", Sets, "ATIVFEDERAL", "DESCRATIVFEDERAL", {}, {}, std::nullopt, true},
    {"23.1.0", Overwrites, "ATIVFEDERAL", "DESCRATIVFEDERAL", "ATIVFEDERAL.DESCRATIVFEDERAL:"},
    // The order in which the eSocial's events go, whatever the row held.
    {"23.1.0", Sets, "ESOCIALPRECED", "ORDEM", {}, {}, std::nullopt, false, true},
    {"23.1.0", Sets, "OPERACAOFIS", "DESCROPERACAOFIS"},
    {"23.1.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"23.1.0", Sets, "OUTRAOPERACAOICMSRJ", "ORIGEMDADO"},
    // The order of the fields of an ISS layout version is the application's, also on a row that the customer holds
    // under the version and field that it names.
    {"23.1.0", Sets, "CAMPOVERSAOISS", "ORDEM", {}, {}, std::nullopt, false, true},
    // The order of an EFD-Reinf event moves on every row of the event, whatever its bookkeeping: a row under another
    // one, the customer's, is told with the order it had.
    toldWhereTheCustomers({"23.3.0", Sets, "ESOCIALPRECED", "ORDEM", "ESOCIALPRECED:"}),
    // Rio Grande do Sul's codes of its annexes are valid until April 2024, also where 22.4.0 ended them earlier.
    {"23.3.0", Sets, "OPERACAOFISAJUSTE", "DATAFINAL"},
    // Official texts of fiscal operations go over the customer's own, told.
    {"21.5.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"21.12.1", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"22.1.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"22.2.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"22.4.2", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    {"23.2.0", Overwrites, "OPERACAOFIS", "DESCROPERACAOFIS", "OPERACAOFIS.DESCROPERACAOFIS:"},
    // The start of eSocial pay-item natures moves earlier, told with the start that each had.
    {"21.3.2", Overwrites, "ESOCIALEVENTO", "DATAINICIAL", "passaram a começar em"},
    {"22.1.1", Overwrites, "ANEXORS", "DESCRANEXO", "ANEXORS.DESCRANEXO:"},
    // Classifications of fiscal operations are official: one that the operation held otherwise is told.
    {"22.4.2", Sets, "OPERACAOFIS", "CLASSIFOPERACAOFIS", "OPERACAOFIS.CLASSIFOPERACAOFIS:"},
    {"22.8.1", Sets, "OPERACAOFIS", "CLASSIFOPERACAOFIS", "OPERACAOFIS.CLASSIFOPERACAOFIS:"},
    // Each launch flag that an operation changes is told with the other.
    {"22.9.0", Sets, "OPERACAOFIS", "LANCAOUTRAOPE", "(OPERACAOFIS) passou(aram) a lançar operação complementar"},
    {"22.11.0", Sets, "OPERACAOFIS", "LANCAOPECOMPL", "(OPERACAOFIS) passou a lançar outra operação"},
    // Line 2 of 1528 gives way to an operation of its own for code 090126.
    {"23.3.0", Deletes, "OPERACAOFISAJUSTE", {}, "OPERACAOFISAJUSTE: a linha 2 (tipo 5) da operação fiscal 1528"},
    // Rows that differ only in a company or establishment that leaves the key become one, told.
    {"21.7.1", Deletes, "ESTABHISTORICOSOC", {}, "ESTABHISTORICOSOC: o histórico dos sócios"},
    {"21.9.0", Deletes, "LAUDOMEDICOSSTEPI", {}, "LAUDOMEDICOSSTEPI: "},
    {"21.9.0", Deletes, "LAUDOMEDICOSSTRESPONSAVEL", {}, "LAUDOMEDICOSSTRESPONSAVEL: "},
    {"22.1.1", Deletes, "SIMPLESNACIONALFILATRANSMIT", {}, "SIMPLESNACIONALFILATRANSMIT: a fila"},
    // The amounts of one payment's period are summed.
    {"22.12.0", Deletes, "FUNCPROCESSOTRABTRIBCOMPET", {}, "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Sets, "FUNCPROCESSOTRABTRIBCOMPET", "VRBCCPMENSAL", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Sets, "FUNCPROCESSOTRABTRIBCOMPET", "VRBCCP13", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Sets, "FUNCPROCESSOTRABTRIBCOMPET", "VRRENDIRRF", "FUNCPROCESSOTRABTRIB:"},
    {"22.12.0", Sets, "FUNCPROCESSOTRABTRIBCOMPET", "VRRENDIRRF13", "FUNCPROCESSOTRABTRIB:"},
    // Leave reason 37 takes the text of the published table, which is the official one, told.
    {"21.5.1",
     Overwrites,
     "ESOCIALMOTIVOAFASTAMENTO",
     "DESCRICAOMOTIVOAFASTAMENTO",
     "ESOCIALMOTIVOAFASTAMENTO.DESCRICAOMOTIVOAFASTAMENTO:",
     {},
     std::nullopt,
     true},
    // What a customer's ORIGEMDADO held, where it agreed, stays there; one that disagrees stops the step.
    {"22.9.0", Drops, "OUTRAOPERACAOICMSAM", "GERADOAPURACAO", {}, "OUTRAOPERACAOICMSAM.ORIGEMDADO"},
    {"22.9.0", Drops, "TOTALICMSAMDEBESPECIAIS", "GERADOAPURACAO", {}, "TOTALICMSAMDEBESPECIAIS.ORIGEMDADO"},
    {"22.3.1", Sets, "OPERACAOFISAJUSTE", "DATAFINAL", "OPERACAOFISAJUSTE:"},
    {"21.7.0", Sets, "JOBOBJETO", "NOMECLASSE", "JOBOBJETO", {}, TTipoCon::Firebird},
    {"21.7.0", Sets, "JOBOBJETO", "ORDEMEXECUCAO", "JOBOBJETO", {}, TTipoCon::Firebird},
    {"21.7.0", Overwrites, "JOBOBJETO", "DESCRICAOOBJETO", "JOBOBJETO", {}, TTipoCon::Firebird},
    {"21.9.0", Deletes, "LAUDOMEDICOSSTEPICOMPL", {}, "LAUDOMEDICOSSTEPICOMPL: "},
};

// Faults not yet mended: what releases still do to the customer's rows that the plain entries do not allow (a value
// written over or a row taken untold, a notice that names none of the few rows it counts, a row that is not where an
// entry says it is kept). Each stands in for that failure, and fails itself once the fault no longer happens, so that
// it goes. A table that ends in "*" stands for the tables whose names begin with the rest, a column "*" for any.
const std::vector<Change> unmendedChanges{};

/// A release that stops with the server's own error at the customer's rows, where it should say which rows to mend
/// before its first change: the table whose rows it meets.
struct RawStop {
  std::string_view release;
  std::string_view table;
  std::string_view fault;
  /// The one server where it does so, if it is one.
  std::optional<TTipoCon> server = std::nullopt;
};

// Each fails here once the release stops in its own words, or goes through.
const std::vector<RawStop> unmendedStops{};

/// A release that makes a line of the application's and the customer's line beside it, of one code, valid at once
/// where they were not, untold: the table of the lines.
struct Overlap {
  std::string_view release;
  std::string_view table;
  std::string_view fault;
};

// Each fails here once the release leaves the lines apart, or names them.
const std::vector<Overlap> unmendedOverlaps{};

/// A stop at a row of the customer's under a code where the release puts one of its own, whose offer to give the row
/// the application's values the database refuses before the release: the values point to a row that the release adds
/// as it runs. The customer then takes the stop's other offer, and gives the row another code.
struct UnfollowableOffer {
  std::string_view release;
  std::string_view table;
  std::string_view fault;
};

// Each fails here once the stop offers what the customer can do.
const std::vector<UnfollowableOffer> unmendedOffers{};

/// What a release does by design to the customer's own column on a table, or to the customer's field of the eSocial
/// transactions (the table ESOCIALDADOS.OBSERVACAOCLIENTE), and what the notice that tells it says. Rows that a plain
/// change deletes, or a table that it drops, are told by that change's notice.
struct OwnTold {
  std::string_view release;
  std::string_view table;
  std::string_view notice;
  std::optional<TTipoCon> server = std::nullopt;
};

const std::vector<OwnTold> ownTold{
    // Factors outside the published list go, told; the others stay, with their new text.
    {"21.5.1", "FATORRISCO", "FATORRISCO:"},
    // An operation goes with its own lines, told, and others come.
    {"21.8.2", "OPERACAOFIS", "OPERACAOFIS:"},
    {"21.8.2", "OPERACAOFISAJUSTE", "OPERACAOFIS:"},
    // Tables written again without the customer's column tell its values by row.
    {"21.8.3", "MENSAGEMSISTEMAESOCIAL", "MENSAGEMSISTEMAESOCIAL.ANOTACAOCLIENTE:"},
    {"21.10.0", "EVENTOHISTORICO", "EVENTOHISTORICO.ANOTACAOCLIENTE:"},
    // The generic data of S-2210 goes, told by transaction.
    {"21.5.0", "ESOCIALDADOS", "ESOCIALDADOS: os"},
    {"21.5.0", "ESOCIALDADOS.OBSERVACAOCLIENTE", "ESOCIALDADOS: os"},
    // The fields of a moved Reinf instance that its table has no column for go with it, told by field.
    {"21.11.0", "ESOCIALDADOS.OBSERVACAOCLIENTE", "OBSERVACAOCLIENTE, "},
    {"21.11.1", "ESOCIALDADOS.OBSERVACAOCLIENTE", "OBSERVACAOCLIENTE, "},
    {"21.12.0", "ESOCIALDADOS.OBSERVACAOCLIENTE", "OBSERVACAOCLIENTE, "},
    {"21.12.1", "ESOCIALDADOS.OBSERVACAOCLIENTE", "OBSERVACAOCLIENTE, "},
    {"22.1.0", "ESOCIALDADOS.OBSERVACAOCLIENTE", "OBSERVACAOCLIENTE, "},
    // A moved Reinf instance leaves the store whole: a column of the customer's on its rows goes with them, told.
    {"21.11.0", "ESOCIALDADOS", "ESOCIALDADOS.ANOTACAOCLIENTE: as transações do evento"},
    {"21.11.1", "ESOCIALDADOS", "ESOCIALDADOS.ANOTACAOCLIENTE: as transações do evento"},
    {"21.12.0", "ESOCIALDADOS", "ESOCIALDADOS.ANOTACAOCLIENTE: as transações do evento"},
    {"21.12.1", "ESOCIALDADOS", "ESOCIALDADOS.ANOTACAOCLIENTE: as transações do evento"},
    {"22.1.0", "ESOCIALDADOS", "ESOCIALDADOS.ANOTACAOCLIENTE: as transações do evento"},
    // Tags 341 to 343 give way to 346 to 348, told.
    {"22.8.0", "NFSELAYOUTTAG", "NFSELAYOUTTAG:"},
    // The built-in layout is written anew, and each of its settings that changed is told with what it held.
    {"22.3.0", "LAYOUTARQCONTABILIZACAO", "ANOTACAOCLIENTE era"},
};

// Faults not yet mended, each standing in for the failure until it no longer happens: the notice is what goes wrong.
const std::vector<OwnTold> unmendedOwn{};

/// The rows of a table by their key, and each row's values by column.
struct TableRows {
  host::Names keyFields;
  std::map<std::string, std::map<Name, std::string>> rows;
  host::Names columns = {};
  std::map<std::string, int> alike = {};  ///< How many rows each key has been given.
  /// The rows that the customer entered, and the values that the customer gave the others, by key: each is followed
  /// to what the releases make of it.
  std::set<std::string> planted = {};
  std::set<std::pair<std::string, Name>> given = {};
  /// What each of those held when the customer last gave it, by key and column.
  std::map<std::pair<std::string, Name>, std::string> gave = {};

  /// The key that a row is filed under by these key fields, or none where one of them is not among its values.
  static std::optional<std::string> keyOf(const std::map<Name, std::string>& values, const host::Names& fields) {
    std::vector<std::string> key;
    for (const Name& field : fields) {
      const auto value = values.find(field);
      if (value == values.end()) return std::nullopt;
      key.push_back(value->second);
    }
    return Join(key, "|");
  }

  /// Files a row under the values of its key fields. Alike rows, as a table without a key may hold, are told apart by
  /// their order.
  std::string add(std::map<Name, std::string> values) {
    std::string text = *keyOf(values, keyFields);
    if (const int seen = ++alike[text]; seen > 1) text += Format(" #%d", seen);
    rows.emplace(text, std::move(values));
    return text;
  }

  /// A column that is given another name, with its values and marks.
  /// A column that the customer dropped, whose values are no longer theirs to follow.
  void drop(const Name& column) {
    std::erase(columns, column);
    for (auto& [key, values] : rows) values.erase(column);
    std::erase_if(given, [&](const auto& mark) { return mark.second == column; });
    std::erase_if(gave, [&](const auto& value) { return value.first.second == column; });
  }

  void rename(const Name& from, const Name& to) {
    std::ranges::replace(columns, from, to);
    std::ranges::replace(keyFields, from, to);
    for (auto& [key, values] : rows) {
      if (auto value = values.extract(from)) {
        value.key() = to;
        values.insert(std::move(value));
      }
    }
    std::set<std::pair<std::string, Name>> marks;
    for (const auto& [key, column] : given) marks.emplace(key, column == from ? to : column);
    given = std::move(marks);
    std::map<std::pair<std::string, Name>, std::string> values;
    for (const auto& [where, value] : gave)
      values.emplace(std::pair{where.first, where.second == from ? to : where.second}, value);
    gave = std::move(values);
  }

  [[nodiscard]] bool isCustomers(const std::string& key, const Name& column) const {
    return planted.contains(key) || given.contains({key, column});
  }

  /// What `before` knew of the customer's rows and values, which a read of the table anew does not.
  void keepTheMarksOf(const TableRows& before) {
    planted = before.planted;
    given = before.given;
    gave = before.gave;
  }

  /// What the customer did since `before` was read: the rows that came are planted, the values that changed given.
  void markWhatTheCustomerDid(const TableRows& before) {
    keepTheMarksOf(before);
    for (const auto& [key, values] : rows) {
      const auto was = before.rows.find(key);
      if (was == before.rows.end()) {
        planted.insert(key);
        for (const auto& [column, value] : values) gave[{key, column}] = value;
        continue;
      }
      for (const auto& [column, value] : values) {
        const auto then = was->second.find(column);
        if (then != was->second.end() && then->second == value) continue;
        given.insert({key, column});
        gave[{key, column}] = value;
      }
    }
  }

  /// The rows that the customer gave the application's values since `before` was read, as a stop offered: from then
  /// on they are the application's.
  void markWhatTheCustomerGaveTheApplication(const TableRows& before) {
    keepTheMarksOf(before);
    for (const auto& [key, values] : rows) {
      const auto was = before.rows.find(key);
      if (was == before.rows.end() || was->second == values) continue;
      planted.erase(key);
      std::erase_if(given, [&](const auto& mark) { return mark.first == key; });
      std::erase_if(gave, [&](const auto& value) { return value.first.first == key; });
    }
  }

  /// Whether `after` files the rows under a key of its own that every row of `before` holds.
  [[nodiscard]] static bool rekeyed(const TableRows& before, const TableRows& after) {
    return after.keyFields != before.keyFields && std::ranges::all_of(before.rows, [&](const auto& row) {
             return keyOf(row.second, after.keyFields).has_value();
           });
  }

  /// The row of `after` that each row of `before` became, by their keys; a row that went has none. Where the release
  /// gave the table a key that tells fewer rows apart, the rows under one value of it are paired by the values they
  /// still share, the closest first, not by the order in which the server gives them.
  [[nodiscard]] static std::map<std::string, std::string> pairs(const TableRows& before, const TableRows& after) {
    std::map<std::string, std::string> became;
    if (!rekeyed(before, after)) {
      for (const auto& [key, values] : before.rows) {
        if (after.rows.contains(key)) became.emplace(key, key);
      }
      return became;
    }
    std::map<std::string, std::vector<std::string>> was, now;
    for (const auto& [key, values] : before.rows) was[*keyOf(values, after.keyFields)].push_back(key);
    for (const auto& [key, values] : after.rows) now[*keyOf(values, after.keyFields)].push_back(key);
    for (const auto& [common, keys] : was) {
      const auto those = now.find(common);
      if (those == now.end()) continue;
      // Each pair of a row before and a row after by the columns that hold the same value in both.
      std::vector<std::tuple<int, std::string, std::string>> alike;
      for (const std::string& old : keys) {
        const auto& values = before.rows.at(old);
        for (const std::string& key : those->second) {
          const auto& held = after.rows.at(key);
          const auto same = std::ranges::count_if(values, [&](const auto& value) {
            const auto there = held.find(value.first);
            return there != held.end() && there->second == value.second;
          });
          alike.emplace_back(-static_cast<int>(same), old, key);
        }
      }
      std::ranges::sort(alike);
      std::set<std::string> taken;
      for (const auto& [same, old, key] : alike) {
        if (became.contains(old) || taken.contains(key)) continue;
        became.emplace(old, key);
        taken.insert(key);
      }
    }
    return became;
  }

  /// Keeps the marks of `before` on the same rows as this reading files them, once a release has run: `after` is the
  /// release's rows filed by the key fields of `before` that are left.
  void keepMarksOf(const TableRows& before, const TableRows& after) {
    std::map<std::string, std::string> keyNow;
    for (const auto& [key, values] : after.rows) {
      if (const auto now = keyOf(values, keyFields)) keyNow.emplace(key, *now);
    }
    const std::map<std::string, std::string> became = pairs(before, after);
    const auto moved = [&](const std::string& key) -> std::optional<std::string> {
      const auto then = became.find(key);
      if (then == became.end()) return std::nullopt;
      const auto now = keyNow.find(then->second);
      return now == keyNow.end() ? std::nullopt : std::optional(now->second);
    };
    for (const std::string& key : before.planted) {
      if (const auto now = moved(key)) planted.insert(*now);
    }
    for (const auto& [key, column] : before.given) {
      if (const auto now = moved(key); now && host::contains(columns, column)) given.insert({*now, column});
    }
    for (const auto& [where, value] : before.gave) {
      if (const auto now = moved(where.first); now && host::contains(columns, where.second))
        gave.emplace(std::pair{*now, where.second}, value);
    }
  }
};

using Snapshot = std::map<Name, TableRows>;

// Types change across the chain (a CHAR that becomes a VARCHAR, a DATE that becomes a TIMESTAMP, a SMALLINT that
// becomes a NUMERIC), and that is no change of the value.
std::string comparable(const Variant& value) {
  std::string text = rowText(Registro(nullptr, {value}));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.ends_with(" 00:00:00")) text.resize(text.size() - 9);
  return text;
}

bool isOurs(const Name& table) { return table.starts_with("DBMIG_") || table == host::Journal::table; }

/// A column of the customer's own on every table that holds rows, and a field of the customer's own under every eSocial
/// transaction: no release knows either name, so that whatever becomes of them is what a release does to what it does
/// not know. They are followed by their own audit, and the walk's reading of the rows leaves them out.
constexpr std::string_view ownColumn = "ANOTACAOCLIENTE";
constexpr std::string_view ownField = "OBSERVACAOCLIENTE";

/// By the key given where the table still has its columns, since a release that gives a table a new key keeps its rows.
TableRows read(const Name& table, const host::Names& keyFields = {}) {
  const host::Catalog catalog(nDMConexao.Conexao());
  host::Names fields;
  for (const host::Column& column : catalog.columns(table)) {
    if (column.name != ownColumn) fields.push_back(column.name);
  }
  const auto primary = catalog.primaryKey(table);
  TableRows found{primary ? primary->fields : fields, {}, fields};
  // A key column that went with the release leaves the others to tell the rows apart; alike rows are then merged ones.
  host::Names kept;
  for (const Name& field : keyFields) {
    if (host::contains(fields, field)) kept.push_back(field);
  }
  if (!kept.empty()) found.keyFields = kept;
  const std::string own = table == "ESOCIALDADOS" ? Format(" where CAMPO <> '%s'", ownField) : std::string();
  for (const Registro& row : ExecutarSQL(Format("select %s from %s%s", Join(fields, ", "), table, own))) {
    std::map<Name, std::string> values;
    for (std::size_t i = 0; i < fields.size(); ++i) values[fields[i]] = comparable(row.Fields()[i]);
    found.add(std::move(values));
  }
  return found;
}

bool keyCanChange(const TipoCampo& type) {
  switch (type.type) {
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint:
    case TFieldType::Date: return true;
    case TFieldType::Varchar:
    case TFieldType::Char: return type.size >= 2;
    default: return false;
  }
}

/// Another value for a key column, the `n`th.
std::optional<Variant> otherKey(const Variant& value, const TipoCampo& type, int n) {
  if (value.IsNull()) return std::nullopt;
  switch (type.type) {
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint: return Variant(value.AsInteger() + 700 + n);
    case TFieldType::Date: {
      const auto day = dayHeld(value);
      if (!day) return std::nullopt;
      return Variant(TDate(std::chrono::sys_days(*day) + std::chrono::days(31 * n)));
    }
    case TFieldType::Varchar:
    case TFieldType::Char: {
      std::string text = value.AsString();
      if (type.size < 2) return std::nullopt;
      const std::string suffix = Format("Z%d", n);
      if (static_cast<int>(text.size()) + 2 > type.size) text.resize(type.size - 2);
      return Variant(text + suffix);
    }
    default: return std::nullopt;
  }
}

/// A text of the column's whole width (in characters), with accents and a blank at each end.
std::string atWidth(int size) {
  size = std::min(size, 4000);
  const auto starts = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; };
  std::string text = " Ação fiscal é São João";
  while (std::ranges::count_if(text, starts) < size) text += " ção";
  std::string cut;
  int characters = 0;
  for (const char c : text) {
    if (starts(c) && characters++ == size - 1) break;
    cut += c;
  }
  return cut + " ";
}

/// Codes that a customer types otherwise than the application does, for a text column of a key: a new code with a
/// blank after it, the code with a blank before it, and the code in small letters (or, where it has none, a planted
/// one's). Firebird ignores a trailing blank where it compares, PostgreSQL does not, so the blank goes on a code that
/// the table lacks: Firebird would take the code with it for the code itself.
std::vector<std::string> typedOtherwise(const std::string& code, const TipoCampo& type) {
  std::vector<std::string> codes;
  const auto size = static_cast<std::size_t>(type.size);
  if (code.empty() || std::ranges::any_of(code, [](char c) { return (static_cast<unsigned char>(c) & 0x80) != 0; }))
    return codes;
  if (type.type == TFieldType::Varchar && size >= 4) codes.push_back(code.substr(0, size - 3) + "Z9 ");
  if (code.size() < size) codes.push_back(" " + code);
  const std::string lower = LowerCase(code);
  if (lower != code) {
    codes.push_back(lower);
  } else if (size >= 2) {
    codes.push_back(code.substr(0, size - 2) + "z1");
  }
  return codes;
}

/// The last value of a key's range, where a release that takes the next code finds none, or the next day.
std::optional<Variant> lastOfItsRange(const TipoCampo& type) {
  switch (type.type) {
    case TFieldType::Smallint: return Variant(std::int64_t{32767});
    case TFieldType::Integer: return Variant(std::int64_t{2147483647});
    case TFieldType::Bigint: return Variant(std::numeric_limits<std::int64_t>::max());
    case TFieldType::Numeric:
      if (type.scale != 0 || type.size <= 0 || type.size > 18) return std::nullopt;
      return Variant(Decimal{std::string(static_cast<std::size_t>(type.size), '9')});
    case TFieldType::Date: return Variant(TDate(std::chrono::year{9999} / 12 / 31));
    default: return std::nullopt;
  }
}

/// The copies after the first five, each with every date of its own at an edge: of the calendar that both servers
/// hold, and of a month (a leap day), where a release that works out a later or an earlier day meets no such day. The
/// first of them holds its amounts at the negative end of their precision too. On PostgreSQL two more hold its
/// endless days, 'infinity' and '-infinity', which a customer may give an open end or start.
constexpr int firstDatedCopy = 6;
constexpr int copies = 8;
constexpr int firstEndlessCopy = copies + 1;
constexpr int endlessCopies = copies + 2;

/// The day and moment of the `n`th copy's dates.
std::optional<Variant> edgeOfTheCalendar(int n, const TipoCampo& type) {
  using namespace std::chrono;
  const bool moment = type.type == TFieldType::Timestamp;
  if (!moment && type.type != TFieldType::Date) return std::nullopt;
  if (n >= firstEndlessCopy) return Variant(Expressao{n == firstEndlessCopy ? "'infinity'" : "'-infinity'"});
  const year_month_day day = n == firstDatedCopy       ? year{9999} / 12 / 31
                             : n == firstDatedCopy + 1 ? year{2024} / 2 / 29
                                                       : year{1} / 1 / 1;
  // The last moment of the last day that both servers hold (Firebird to a ten-thousandth of a second), the last minute
  // of the leap day, and the first moment of the first day.
  if (moment) {
    const TTime last = hours{23} + minutes{59} + (n == firstDatedCopy ? seconds{59} + microseconds{999900} : TTime{});
    return Variant(TDateTime(local_days{day} + (n == copies ? TTime{} : last)));
  }
  return Variant(TDate(day));
}

/// Whether an entry's table is this one, or, ending in "*", the tables whose names begin with the rest.
bool covers(std::string_view pattern, std::string_view table) {
  return pattern.ends_with('*') ? table.starts_with(pattern.substr(0, pattern.size() - 1)) : pattern == table;
}

/// Runs a release as `upgradeTo` does. A stop whose words only lead the server's refusal of a statement, given as its
/// cause, is the server's error: it tells the customer no row to mend.
void upgradeGivingTheServersError(const host::Plugin& plugin, TnDMConvBase& dm, bool firstRun) {
  try {
    upgradeTo(plugin, dm, firstRun);
  } catch (const EDatabaseError&) {
    throw;
  } catch (const Exception& stop) {
    try {
      std::rethrow_if_nested(stop);
    } catch (const EDatabaseError& cause) {
      throw EDatabaseError(Format("%s\n%s", stop.what(), cause.what()), cause.Sql());
    } catch (...) {
      // Another cause: the stop's words are the release's own.
    }
    throw;
  }
}

/// Deletes planted rows, unless a release has since taken a column of their condition away.
void tryToDelete(const Name& table, const std::string& condition) {
  try {
    ExecutarSQLDireto(Format("delete from %s where %s", table, condition));
  } catch (const EDatabaseError&) {
    // Their rows are no longer told apart by it.
  }
}

/// A value as a literal of its column's type: one of PostgreSQL's endless days, which a copied row may hold, as the
/// server's own word.
std::string literalOf(const Variant& value, TFieldType type) {
  const bool moment = type == TFieldType::Date || type == TFieldType::Timestamp;
  if (moment && std::holds_alternative<std::string>(value.Held()) && !dayHeld(value))
    return Format("'%s'", value.AsString());
  return ValorParaSQL(value, type);
}

/// A planted row, as the table and the condition that finds it.
struct Planted {
  Name table;
  std::string condition;
};

void plantCopies(const Name& table, std::vector<Planted>& atTheirLimits, std::vector<std::string>& typedLater) {
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  std::set<Name> referring;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind == host::Key::Kind::Foreign) referring.insert(key.fields.begin(), key.fields.end());
  }
  const std::vector<host::Column> columns = catalog.columns(table);
  // The key column that the copies change: the last that points nowhere.
  const host::Column* changed = nullptr;
  for (const host::Column& column : columns) {
    if (host::contains(primary->fields, column.name) && !referring.contains(column.name) && keyCanChange(column.type))
      changed = &column;
  }

  host::Names fields;
  for (const host::Column& column : columns) fields.push_back(column.name);
  const auto first = ExecutarSQL(
      Format("select %s from %s order by %s {LIMIT(1)}", Join(fields, ", "), table, Join(primary->fields, ", ")));
  std::vector<Variant> original;
  for (const Registro& row : first) original = row.Fields();
  if (original.empty()) return;

  // What the copies but the first (whose columns are NULL where they may be) give where the original has none: a
  // reference to the first row of the table it points to, the value that the table's rows hold the most of a whole
  // number (or the first key of the table that it names), and a day, an end after the start.
  std::map<Name, Variant> filled;
  const auto at = [&](const Name& field) {
    return static_cast<std::size_t>(std::ranges::find(fields, field) - fields.begin());
  };
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign ||
        !std::ranges::all_of(key.fields, [&](const Name& field) { return original[at(field)].IsNull(); }))
      continue;
    const std::string parentFields = Join(key.refFields, ", ");
    for (const Registro& parent :
         ExecutarSQL(Format("select %0:s from %1:s order by %0:s {LIMIT(1)}", parentFields, key.refTable))) {
      for (std::size_t i = 0; i < key.fields.size(); ++i) filled.emplace(key.fields[i], parent.Fields()[i]);
    }
  }
  const TDate day = 2021y / 4 / 28;
  std::optional<TDate> start;
  for (std::size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].type.type == TFieldType::Date && columns[i].name.find("INICI") != std::string::npos &&
        !original[i].IsNull() && !start)
      start = dayHeld(original[i]);
  }
  for (std::size_t i = 0; i < columns.size(); ++i) {
    const host::Column& column = columns[i];
    if (!original[i].IsNull() || host::contains(primary->fields, column.name) || referring.contains(column.name))
      continue;
    const bool whole = column.type.type == TFieldType::Numeric && column.type.scale == 0;
    switch (whole ? TFieldType::Bigint : column.type.type) {
      case TFieldType::Smallint:
      case TFieldType::Integer:
      case TFieldType::Bigint:
        for (const Registro& most : ExecutarSQL(Format("select %0:s from %1:s where %0:s is not null group by %0:s "
                                                       "order by count(*) desc, %0:s {LIMIT(1)}",
                                                       column.name, table)))
          filled.emplace(column.name, most.Fields()[0]);
        if (!filled.contains(column.name)) {
          if (const auto key = firstKeyItNames(table, column.name)) filled.emplace(column.name, *key);
        }
        break;
      case TFieldType::Date:
        if (!start || *start <= day) filled.emplace(column.name, Variant(day));
        break;
      default: break;
    }
  }

  // Copies under other values of a key column that points nowhere; where every one points somewhere, only the copy
  // under another parent below.
  const int last = nDMConexao.Conexao().TipoCon() == TTipoCon::PostgreSQL ? endlessCopies : copies;
  for (int n = 1; n <= last && changed != nullptr; ++n) {
    std::vector<Variant> copy;
    std::vector<std::string> key;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      const host::Column& column = columns[i];
      Variant value = original[i];
      const bool free = !host::contains(primary->fields, column.name) && !referring.contains(column.name);
      const bool isText =
          (column.type.type == TFieldType::Varchar || column.type.type == TFieldType::Char) && column.type.size >= 4;
      if (&column == changed) {
        const auto other = n == 5 ? lastOfItsRange(column.type) : otherKey(value, column.type, n);
        if (!other) break;
        value = *other;
      } else if (free && n == 1 && !column.notNull) {
        value = Null;
      } else if (free && n == 2 && isText) {
        value = atWidth(column.type.size);
      } else if (free && n == 3 && isText) {
        value = " ";
      } else if (free && n == 4) {
        if (const auto limit = largest(column.type)) value = *limit;
      } else if (free && n >= firstDatedCopy) {
        if (const auto edge = edgeOfTheCalendar(n, column.type)) {
          value = *edge;
        } else if (const auto limit = largest(column.type); limit && n == firstDatedCopy) {
          // And the amounts at the other end of their precision.
          value = Variant(Decimal{"-" + limit->AsString()});
        }
      }
      if (n >= 2 && value.IsNull() && filled.contains(column.name)) value = filled.at(column.name);
      copy.emplace_back(Expressao{literalOf(value, column.type.type)});
      if (host::contains(primary->fields, column.name))
        key.push_back(Format("%s = %s", column.name, literalOf(value, column.type.type)));
    }
    if (copy.size() < columns.size()) continue;
    try {
      ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), copy));
      if (n >= 4 || n == 2) atTheirLimits.push_back({table, Join(key, " and ")});
    } catch (const EDatabaseError&) {
      // The table does not take it; the others still test it.
    }
  }

  // A code of the key that is a text (the last that points nowhere, where the key has several columns) gets it typed
  // otherwise: the comparison of the walks on both servers meets what each makes of it. Those rows come once every
  // table has its copies, so that a copy under another parent below still finds the parent that it found before.
  const host::Column* code = nullptr;
  for (const host::Column& column : columns) {
    const bool text = column.type.type == TFieldType::Varchar || column.type.type == TFieldType::Char;
    if (text && column.type.size >= 2 && host::contains(primary->fields, column.name) &&
        !referring.contains(column.name))
      code = &column;
  }
  if (code != nullptr && !original[at(code->name)].IsNull()) {
    std::string typedCode = original[at(code->name)].AsString();
    while (typedCode.ends_with(' ')) typedCode.pop_back();
    for (const std::string& typed : typedOtherwise(typedCode, code->type)) {
      std::vector<Variant> copy;
      for (std::size_t i = 0; i < columns.size(); ++i) {
        const Variant value = &columns[i] == code ? Variant(typed) : original[i];
        copy.emplace_back(Expressao{literalOf(value, columns[i].type.type)});
      }
      typedLater.push_back(MontarInsert(table, Join(fields, ", "), copy));
    }
  }

  // And the same row under another company or establishment, where the key holds one: the rows that a release meets
  // when it takes such a column out of the key.
  std::optional<host::Key> parentKey;
  for (const host::Key& key : catalog.keys(table)) {
    if (key.kind != host::Key::Kind::Foreign || (parentKey && key.fields.size() <= parentKey->fields.size())) continue;
    if (std::ranges::all_of(key.fields, [&](const Name& field) { return host::contains(primary->fields, field); }))
      parentKey = key;
  }
  if (!parentKey) return;
  std::vector<std::string> same;
  for (std::size_t i = 0; i < parentKey->fields.size(); ++i)
    same.push_back(Format("%s = %s", parentKey->refFields[i], ValorParaSQL(original[at(parentKey->fields[i])])));
  for (const Registro& parent :
       ExecutarSQL(Format("select %0:s from %1:s where not (%2:s) order by %0:s {LIMIT(1)}",
                          Join(parentKey->refFields, ", "), parentKey->refTable, Join(same, " and ")))) {
    // With texts of its own, so that rows that a release merges differ.
    std::vector<Variant> copy;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      Variant value = original[i];
      const auto field = std::ranges::find(parentKey->fields, columns[i].name);
      if (field != parentKey->fields.end())
        value = parent.Fields()[static_cast<std::size_t>(field - parentKey->fields.begin())];
      else if (columns[i].type.type == TFieldType::Varchar && columns[i].type.size >= 12 &&
               !host::contains(primary->fields, columns[i].name) && !referring.contains(columns[i].name))
        value = Variant(std::string("Outro texto"));
      copy.emplace_back(Expressao{literalOf(value, columns[i].type.type)});
    }
    try {
      ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), copy));
    } catch (const EDatabaseError&) {
      // A row of the table under that parent that this one would need is not there.
    }
  }
}

/// A copy of a report's exposure of an employee, for another employee of its company with a history of places and a
/// job that the report does not list: a row of the customer's that the report contradicts, which 21.12.1 deletes and
/// must tell. The rows that the walk makes up hold none, since they agree with one another. And one for the company's
/// last employee without a history of places, where 21.12.0 finds no classification to give it and stops naming it.
void plantAContradictedExposure() {
  const Name table = "LAUDOMEDICOSSTFUNC";
  const host::Catalog catalog(nDMConexao.Conexao());
  if (!catalog.exists(host::ObjectKind::Table, table)) return;
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  host::Names fields;
  for (const host::Column& column : catalog.columns(table)) fields.push_back(column.name);
  for (const Registro& first : ExecutarSQL(Format("select %s from %s order by %s {LIMIT(1)}", Join(fields, ", "), table,
                                                  Join(primary->fields, ", ")))) {
    const auto value = [&](const Name& field) {
      return first.Fields()[static_cast<std::size_t>(std::ranges::find(fields, field) - fields.begin())];
    };
    const std::string company = ValorParaSQL(value("CODIGOEMPRESA"));
    std::map<Name, std::string> other;
    for (const Registro& employee :
         ExecutarSQL(Format("select min(CODIGOFUNCCONTR) from FUNCLOCAL where CODIGOEMPRESA = %s and "
                            "CODIGOFUNCCONTR <> %s",
                            company, ValorParaSQL(value("CODIGOFUNCCONTR"))))) {
      if (!employee.Fields()[0].IsNull()) other["CODIGOFUNCCONTR"] = ValorParaSQL(employee.Fields()[0]);
    }
    for (const Registro& job : ExecutarSQL(Format(
             "select min(CODIGOCARGO) from CARGO where CODIGOCARGO <> %s and CODIGOCARGO not in (select CODIGOCARGO "
             "from LAUDOMEDICOSSTAMBCARGO)",
             ValorParaSQL(value("CODIGOCARGO"))))) {
      if (!job.Fields()[0].IsNull()) other["CODIGOCARGO"] = ValorParaSQL(job.Fields()[0]);
    }
    const auto plant = [&](const std::map<Name, std::string>& given) {
      std::vector<Variant> copy;
      for (const Name& field : fields) {
        const auto at = given.find(field);
        copy.emplace_back(Expressao{at != given.end() ? at->second : ValorParaSQL(value(field))});
      }
      try {
        ExecutarSQLDireto(MontarInsert(table, Join(fields, ", "), copy));
      } catch (const EDatabaseError&) {
        // The table does not take it: the walk then holds no such row, and the release's delete is not met.
      }
    };
    if (other.size() == 2) plant(other);
    for (const Registro& employee :
         ExecutarSQL(Format("select max(CODIGOFUNCCONTR) from FUNCCONTRATO where CODIGOEMPRESA = %s and "
                            "CODIGOFUNCCONTR not in (select CODIGOFUNCCONTR from FUNCLOCAL where CODIGOEMPRESA = %s)",
                            company, company))) {
      if (!employee.Fields()[0].IsNull()) plant({{"CODIGOFUNCCONTR", ValorParaSQL(employee.Fields()[0])}});
    }
  }
}

struct Found {
  Kind kind;
  Name table;
  std::string key;  ///< Empty where the table or column went whole.
  Name column;
  std::string text;
  bool wasNull = false;  ///< A value written where the row had none.
  /// A row that the customer entered, or a value that the customer gave: a notice must name it.
  bool customers = false;
  std::map<Name, std::string> row = {};  ///< All that the row held before.
  host::Names keyFields = {};  ///< Those that tell the row from the table's others: not a company that all share.
  std::string was = {};        ///< The value that changed or went.
};

/// Each row of the table before the release followed by its key to what became of it, and every column's value
/// compared.
std::vector<Found> compare(const Name& table, const TableRows& before, const std::optional<TableRows>& after) {
  std::vector<Found> found;
  // Rows filed by the key left after the release, where every row holds it; else by the key they had, whose values a
  // new key column may have taken over.
  const bool rekeyed = after && TableRows::rekeyed(before, *after);
  std::map<std::string, std::string> became;
  if (after) became = TableRows::pairs(before, *after);
  // The values that the application's own rows hold in each column: a copy of the customer's that holds one holds the
  // application's value, which a release may set as it sets the application's.
  std::map<Name, std::set<std::string>> shipped;
  for (const auto& [key, values] : before.rows) {
    if (before.planted.contains(key)) continue;
    for (const auto& [column, value] : values) {
      if (!before.given.contains({key, column})) shipped[column].insert(value);
    }
  }
  const auto varying = [&](const host::Names& fields) {
    host::Names telling;
    for (const Name& field : fields) {
      std::set<std::string> held;
      for (const auto& [key, values] : before.rows) {
        if (const auto value = values.find(field); value != values.end()) held.insert(value->second);
      }
      if (held.size() > 1) telling.push_back(field);
    }
    return telling;
  };
  const host::Names telling = varying(before.keyFields);
  const host::Names tellingNow = after ? varying(after->keyFields) : telling;
  for (const auto& [oldKey, values] : before.rows) {
    const bool planted = before.planted.contains(oldKey);
    Found base{Kind::Drops, table, {}, {}, {}, false, false, values, telling};
    if (!after) {
      base.key = oldKey;
      base.customers = planted;
      base.text = Format("the table went with its %d rows", before.rows.size());
      found.push_back(base);
      continue;
    }
    const auto paired = became.find(oldKey);
    base.key = paired != became.end() ? paired->second : rekeyed ? *TableRows::keyOf(values, after->keyFields) : oldKey;
    base.keyFields = rekeyed ? tellingNow : telling;
    const auto now = paired != became.end() ? after->rows.find(paired->second) : after->rows.end();
    if (now == after->rows.end()) {
      Found gone = base;
      gone.kind = Kind::Deletes;
      gone.text = "the row went";
      gone.customers = planted;
      found.push_back(gone);
      continue;
    }
    for (const auto& [column, value] : values) {
      const bool given = before.given.contains({oldKey, column}) || isCustomersOwn(value);
      const bool customers =
          value != "NULL" &&
          (given || (planted && (!now->second.contains(column) || !shipped[column].contains(value))));
      const auto then = now->second.find(column);
      Found change = base;
      change.column = column;
      change.was = value;
      change.customers = customers;
      if (then == now->second.end()) {
        if (value == "NULL") continue;
        change.text = Format("held %s", value.substr(0, 60));
        found.push_back(change);
      } else if (then->second != value) {
        change.kind = isCustomersOwn(value) ? Kind::Overwrites : Kind::Sets;
        change.text = Format("%s became %s", value.substr(0, 60), then->second.substr(0, 60));
        // A blank is no value of the customer's either: the release gives what the row lacks.
        change.wasNull = value == "NULL" || Trim(value).empty();
        found.push_back(change);
      }
    }
  }
  return found;
}

/// The ways a notice may write a value: as the database gives it, a day as 31/12/2021, a decimal with a comma, a text
/// without its blanks at the ends, and only its start where it is long.
std::vector<std::string> writings(std::string value) {
  value = Trim(value);
  if (value.empty() || value == "NULL") return {};
  std::vector<std::string> ways{value};
  static const std::regex day(R"((\d{4})-(\d\d)-(\d\d)(?: .*)?)");
  std::smatch parts;
  if (std::regex_match(value, parts, day)) {
    ways.push_back(Format("%s/%s/%s", parts[3].str(), parts[2].str(), parts[1].str()));
    ways.push_back(Format("%s-%s-%s", parts[1].str(), parts[2].str(), parts[3].str()));
  }
  if (value.find('.') != std::string::npos && std::ranges::all_of(value, [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
      })) {
    std::string comma = value;
    std::ranges::replace(comma, '.', ',');
    ways.push_back(comma);
  }
  // A notice may cut a long text: its first characters, and never half of one.
  if (value.size() > 24) {
    std::size_t cut = 24;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    ways = {value.substr(0, cut)};
  }
  return ways;
}

/// Whether the text holds the value as a word of its own: 7 is not in 17, nor in 7.5.
bool holds(std::string_view text, const std::string& value) {
  const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
  for (const std::string& way : writings(value)) {
    for (std::size_t at = text.find(way); at != std::string_view::npos; at = text.find(way, at + 1)) {
      const std::size_t end = at + way.size();
      const bool opens = at == 0 || !isWord(text[at - 1]) || !isWord(way.front());
      // The start of a long text ends where the notice goes on with the rest of it.
      const bool cut = way.size() < Trim(value).size() && way.size() != Trim(value).size();
      const bool closes = cut || end >= text.size() || !isWord(text[end]) || !isWord(way.back());
      const bool decimalGoesOn = !cut && end + 1 < text.size() && (text[end] == '.' || text[end] == ',') &&
                                 std::isdigit(static_cast<unsigned char>(text[end + 1])) != 0;
      if (opens && closes && !decimalGoesOn) return true;
    }
  }
  return false;
}

/// Whether a notice names the row: the text of the entry that tells it, every value of the row's key, and the value
/// that it had where the release wrote another. A notice that names only its first few rows ("...", "e mais 2") names
/// the rest by its count.
bool namesRow(const std::string& notice, std::string_view told, const Found& found) {
  if (!told.empty() && notice.find(told) == std::string::npos) return false;
  if (notice.find("...") != std::string::npos || notice.find(" e mais ") != std::string::npos) return true;
  // A text of the key longer than a code is a name, which a notice may give in its own words. A row that goes may be
  // named by its first code alone: the operation whose lines and orders go with it.
  for (const Name& field : found.keyFields) {
    const auto value = found.row.find(field);
    if (value == found.row.end() || value->second == "NULL" || Trim(value->second).size() > 12) continue;
    if (!holds(notice, value->second)) return false;
    if (found.kind == Kind::Deletes) break;
  }
  // A blank that went shows as nothing, and a flag's state as words.
  if (Trim(found.was).size() <= 1) return true;
  // A column that goes with its values is told by the keys of its rows, whose values a copy of the database keeps.
  return found.kind == Kind::Deletes || found.kind == Kind::Drops || found.was == "NULL" || holds(notice, found.was);
}

/// Whether two values, as `comparable` writes them, are one: also a day written as 31/12/2021, a text in other case or
/// with other blanks at its ends, and a number or document written with or without its dots and dashes.
bool sameValue(const std::string& was, const std::string& now) {
  if (was == now) return true;
  if (was == "NULL" || now == "NULL") return false;
  if (UpperCase(Trim(was)) == UpperCase(Trim(now))) return true;
  const auto digits = [](const std::string& text) {
    std::string only;
    for (char c : text) {
      if (std::isdigit(static_cast<unsigned char>(c)) != 0) only += c;
    }
    return only;
  };
  const auto punctuation = [](const std::string& text) {
    return std::ranges::all_of(text, [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) == 0 || std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
  };
  if (punctuation(was) && punctuation(now) && !digits(was).empty() && digits(was) == digits(now)) return true;
  return std::ranges::any_of(writings(now), [&](const std::string& way) { return way == Trim(was); });
}

/// Whether a text is one of those that a release joined into one ("Acordo; Parcela de março").
bool joinedIn(const std::string& was, const std::string& now) {
  return std::ranges::any_of(Split(now, ';'), [&](const std::string& part) { return sameValue(was, part); });
}

/// Where an entry says that the release moves what went: the table, and the column, that it names first; for
/// "ESOCIALDADOSR1000 and the other tables of their events", every table of that name with another number.
struct Destination {
  host::Names tables;
  Name column;
};

Destination destinationOf(std::string_view keptIn, const host::Catalog& catalog) {
  static const std::regex named(R"(^([A-Z0-9_]+)(?:\.([A-Z0-9_]+))?)");
  const std::string text(keptIn);
  std::smatch parts;
  if (!std::regex_search(text, parts, named)) return {};
  Destination destination{{parts[1].str()}, parts[2].str()};
  if (text.find("the other tables of their events") != std::string::npos) {
    std::string family = parts[1].str();
    while (!family.empty() && std::isdigit(static_cast<unsigned char>(family.back())) != 0) family.pop_back();
    destination.tables.clear();
    for (const Name& table : catalog.all(host::ObjectKind::Table)) {
      if (table.starts_with(family)) destination.tables.push_back(table);
    }
  }
  return destination;
}

/// Whether a code points, by a foreign key of its column, to a row that holds the value: a name that became the code
/// of the row of that name.
bool namedThrough(const Name& table, const Name& column, const std::string& code, const std::string& value) {
  if (code == "NULL") return false;
  for (const host::Key& key : host::Catalog(nDMConexao.Conexao()).keys(table)) {
    if (key.kind != host::Key::Kind::Foreign || key.fields.size() != 1 || key.fields.front() != column) continue;
    for (const Registro& row : ExecutarSQL(Format("select * from %s where %s = %s", key.refTable, key.refFields.front(),
                                                  ValorParaSQL(Variant(code))))) {
      for (const Variant& held : row.Fields()) {
        if (sameValue(value, comparable(held))) return true;
      }
    }
  }
  return false;
}

/// Whether what went is where the entry says: a value in the column that it names, on a row that agrees with the
/// customer's on the key columns that both tables hold; a row on one that agrees with it on every other column that
/// both hold and on all of its key but one, and that holds each of its other values in some column (a field of a
/// table of fields and values is one of its columns).
bool isKeptIn(const Destination& destination, const Found& found,
              const std::function<const TableRows&(const Name&)>& rowsOf) {
  for (const Name& table : destination.tables) {
    const TableRows& there = rowsOf(table);
    for (const auto& row : there.rows) {
      const std::map<Name, std::string>& values = row.second;
      int otherKeys = 0;
      bool agrees = true;
      for (const auto& [column, value] : found.row) {
        const auto now = values.find(column);
        if (now == values.end() || value == "NULL" || column == destination.column) continue;
        const bool isKey = host::contains(found.keyFields, column);
        if (destination.column.empty() ? sameValue(value, now->second) : (!isKey || value == now->second)) continue;
        if (isKey && destination.column.empty() && ++otherKeys <= 1) continue;
        agrees = false;
        break;
      }
      if (!agrees) continue;
      if (!destination.column.empty()) {
        const auto now = values.find(destination.column);
        if (now != values.end() && (sameValue(found.was, now->second) || joinedIn(found.was, now->second) ||
                                    namedThrough(table, destination.column, now->second, found.was)))
          return true;
        continue;
      }
      const bool holdsTheRest = std::ranges::all_of(found.row, [&](const auto& each) {
        const Name& column = each.first;
        const std::string& value = each.second;
        if (values.contains(column) || value == "NULL" || host::contains(found.keyFields, column)) return true;
        return host::contains(there.columns, UpperCase(Trim(value))) ||
               std::ranges::any_of(values, [&](const auto& held) { return sameValue(value, held.second); });
      });
      if (holdsTheRest) return true;
    }
  }
  return false;
}

/// The table that a refusal opens with ("FERIASEVDCTO: ...") and the rows that it names by their key, "(COLUMN, ...:
/// (value, ...), ...)", each as a condition.
std::optional<std::pair<Name, std::vector<std::string>>> rowsNamedBy(const std::string& text) {
  static const std::regex opening(R"(^([A-Z0-9_]+): )");
  static const std::regex named(R"(\(([A-Z0-9_]+(?:, [A-Z0-9_]+)*): ((?:\([^()]*\)(?:, )?)+)\))");
  static const std::regex tuple(R"(\(([^()]*)\))");
  std::smatch table, key;
  // Or each row as its own condition: "(CODIGOSIND = 1, DATAINICIAL = 2020-05-01), (...)".
  // A column's stop opens with the table and the column: "LAUDOMEDICOSSTFUNC.CLASSIFORGAN cannot be ...".
  static const std::regex leading(R"(^([A-Z0-9_]+)(?:\.[A-Z0-9_]+)? )");
  static const std::regex equals(R"(\(([A-Z0-9_]+ = [^,()]+(?:, [A-Z0-9_]+ = [^,()]+)*)\))");
  if (std::regex_search(text, table, leading) && !std::regex_search(text, key, named)) {
    std::vector<std::string> conditions;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), equals); it != std::sregex_iterator(); ++it) {
      std::vector<std::string> equal;
      for (const std::string& pair : Split((*it)[1].str(), ',')) {
        const std::size_t at = pair.find(" = ");
        equal.push_back(Format("%s = %s", Trim(pair.substr(0, at)), ValorParaSQL(Variant(Trim(pair.substr(at + 3))))));
      }
      conditions.push_back(Join(equal, " and "));
    }
    if (!conditions.empty()) return std::pair{table[1].str(), conditions};
  }
  if (!std::regex_search(text, table, opening) || !std::regex_search(text, key, named)) return std::nullopt;
  const std::vector<std::string> columns = Split(key[1].str(), ',');
  std::vector<std::string> conditions;
  const std::string tuples = key[2].str();
  for (auto it = std::sregex_iterator(tuples.begin(), tuples.end(), tuple); it != std::sregex_iterator(); ++it) {
    const std::vector<std::string> values = Split((*it)[1].str(), ',');
    if (values.size() != columns.size()) return std::nullopt;
    std::vector<std::string> equal;
    for (std::size_t i = 0; i < columns.size(); ++i)
      equal.push_back(Format("%s = %s", Trim(columns[i]), ValorParaSQL(Variant(Trim(values[i])))));
    conditions.push_back(Join(equal, " and "));
  }
  if (conditions.empty()) return std::nullopt;
  return std::pair{table[1].str(), conditions};
}

/// What customers hold in a column of their own, of each kind that its type takes: a text, a flag or a code of a
/// list, a blank, days, amounts, and whole numbers (the first code of the table that the name points to, or else 0
/// and others). The table's rows take them in turn.
std::vector<std::string> namesakeValues(const Name& table, const host::Column& column) {
  const TipoCampo& type = column.type;
  std::vector<std::string> values;
  // A number that names a table holds one of its codes, and a code that names none is left alone, since the release
  // may make a key over it; any other, a choice of a list, 0 and others.
  const auto whole = [&] {
    if (const auto key = firstKeyItNames(table, column.name)) return values.push_back(ValorParaSQL(*key));
    if (column.name.starts_with("CODIGO")) return;
    for (const char* number : {"0", "2", "9"}) values.emplace_back(number);
  };
  switch (type.type) {
    case TFieldType::Varchar:
    case TFieldType::Char:
      for (const char* text : type.size >= 10 ? std::initializer_list<const char*>{"Do cliente", " ", "S"}
                                              : std::initializer_list<const char*>{"1", "S", "N", "0"})
        values.push_back(ValorParaSQL(Variant(std::string(text))));
      break;
    case TFieldType::Date:
      for (const TDate day : {TDate(2021y / 4 / 28), TDate(1999y / 12 / 31), TDate(2030y / 6 / 30)})
        values.push_back(ValorParaSQL(Variant(day)));
      break;
    case TFieldType::Smallint:
    case TFieldType::Integer:
    case TFieldType::Bigint: whole(); break;
    case TFieldType::Numeric:
      if (type.scale == 0) {
        whole();
      } else if (type.size - type.scale >= 3) {
        values = {"123.45", "0", "-1.5"};
      }
      break;
    default: break;
  }
  return values;
}

/// Gives the rows of a table the values in turn, by a whole number of its key where it has one; else all the first.
void giveInTurn(const Name& table, const Name& column, const std::vector<std::string>& values) {
  ExecutarSQLDireto(Format("update %s set %s = %s", table, column, values.front()));
  const host::Catalog catalog(nDMConexao.Conexao());
  const auto primary = catalog.primaryKey(table);
  if (!primary) return;
  for (const host::Column& field : catalog.columns(table)) {
    const bool whole = field.type.type == TFieldType::Smallint || field.type.type == TFieldType::Integer ||
                       field.type.type == TFieldType::Bigint;
    if (!whole || !host::contains(primary->fields, field.name)) continue;
    for (std::size_t i = 1; i < values.size(); ++i) {
      ExecutarSQLDireto(Format("update %s set %s = %s where mod(%s, %d) = %d", table, column, values[i], field.name,
                               static_cast<int>(values.size()), static_cast<int>(i)));
    }
    return;
  }
}

/// The statements of a stop within the parentheses after each match of `asked`, each on its own.
std::vector<std::string> statementsAfter(const std::string& text, const std::regex& asked) {
  std::vector<std::string> statements;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), asked); it != std::sregex_iterator(); ++it) {
    // To the parenthesis that closes it, past those of the statements and their texts.
    const auto begin = static_cast<std::size_t>(it->position(0) + it->length(0));
    // Each statement ends at a semicolon outside its texts, which may hold semicolons of their own.
    int depth = 1;
    bool quoted = false;
    std::string statement;
    for (std::size_t at = begin; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\'') quoted = !quoted;
      if (!quoted) {
        if (c == '(') ++depth;
        if (c == ')' && --depth == 0) break;
        if (c == ';') {
          if (const std::string one = Trim(std::exchange(statement, {})); !one.empty()) statements.push_back(one);
          continue;
        }
      }
      statement += c;
    }
    if (const std::string one = Trim(statement); !one.empty()) statements.push_back(one);
  }
  return statements;
}

/// What a stop gives the customer to run before upgrading again: the statements in "give it another name (...)",
/// "drop them (...)".
std::vector<std::string> adviceOf(const std::string& text) {
  static const std::regex asked(R"((?:another name|drop them) \()", std::regex::icase);
  return statementsAfter(text, asked);
}

/// What a stop at a row of the customer's under a code that the release gives a row of its own offers in place of
/// another code: "give it the application's values (update ...)".
std::vector<std::string> applicationsValuesOf(const std::string& text) {
  static const std::regex asked(R"(give it the application's values \()");
  return statementsAfter(text, asked);
}

/// Gives the row that an update of the application's values finds (`update T set ... where K = v`, by a key of one
/// column) a free code of its table, as a customer does who keeps the row as their own. The table, and the
/// conditions that found the row before and find it now.
std::tuple<Name, std::string, std::string> giveAnotherCode(const std::string& statement) {
  static const std::regex update(R"(^update (\w+) set .* where (\w+) = (.+)$)", std::regex::icase);
  std::smatch parts;
  if (!std::regex_match(statement, parts, update)) throw std::runtime_error("not an update by a key: " + statement);
  const std::string table = parts[1].str();
  const std::string key = parts[2].str();
  std::string now;
  // The lowest code after which none is taken: a table may hold its type's largest.
  for (const Registro& row : ExecutarSQL(Format("select min(cast(a.%0:s as bigint)) + 1 from %1:s a where not exists "
                                                "(select 1 from %1:s b where cast(b.%0:s as bigint) = "
                                                "cast(a.%0:s as bigint) + 1)",
                                                key, table)))
    now = Format("%s = %s", key, ValorParaSQL(row.Fields()[0]));
  ExecutarSQLDireto(Format("update %s set %s where %s = %s", table, now, key, parts[3].str()));
  return {UpperCase(table), Format("%s = %s", key, parts[3].str()), now};
}

/// The table, the column and its new name of a statement that renames a column.
std::optional<std::tuple<Name, Name, Name>> renameIn(const std::string& statement) {
  static const std::regex rename(R"re(^alter table "?(\w+)"? (?:alter|rename) column "?(\w+)"? to "?(\w+)"?$)re",
                                 std::regex::icase);
  std::smatch parts;
  if (!std::regex_match(statement, parts, rename)) return std::nullopt;
  return std::tuple{UpperCase(parts[1].str()), UpperCase(parts[2].str()), UpperCase(parts[3].str())};
}

/// The table and the column of a statement that drops a column.
std::optional<std::pair<Name, Name>> droppedIn(const std::string& statement) {
  static const std::regex drop(R"re(^alter table "?(\w+)"? drop (?:column )?"?(\w+)"?$)re", std::regex::icase);
  std::smatch parts;
  if (!std::regex_match(statement, parts, drop)) return std::nullopt;
  return std::pair{UpperCase(parts[1].str()), UpperCase(parts[2].str())};
}

/// The table and column of a stop that asks for its texts to be shortened, as "Abrevie-as em TABLE.COLUMN".
std::optional<std::pair<Name, Name>> shortenedIn(const std::string& text) {
  static const std::regex asked(R"(Abrevie-as em ([A-Z0-9_]+)\.([A-Z0-9_]+))");
  std::smatch parts;
  if (!std::regex_search(text, parts, asked)) return std::nullopt;
  return std::pair{parts[1].str(), parts[2].str()};
}

/// How long a text that a stop asked for shorter becomes.
constexpr int shortText = 30;

/// Whether a statement changes rows or the schema, other than the tables where an upgrade keeps what it did.
bool changesSomething(std::string_view sql) {
  if (UpperCase(std::string(sql)).find("DBMIG_") != std::string::npos) return false;
  const host::StatementScan scan(sql);
  return scan.changesSchema() || scan.changesRowsOnly();
}

/// The statements from `first` on that change something and stand: those between a savepoint and a rollback to it
/// were undone.
std::vector<std::string> changesThatStand(const std::vector<std::string>& statements, std::size_t first) {
  static const std::regex savepoint(R"(^\s*savepoint\s+(\w+)\s*$)", std::regex::icase);
  static const std::regex rollBack(R"(^\s*rollback\s+to\s+(?:savepoint\s+)?(\w+)\s*$)", std::regex::icase);
  std::vector<std::string> standing;
  std::vector<std::pair<std::string, std::size_t>> open;  // a savepoint and how many changes stood when it was set
  for (std::size_t i = first; i < statements.size(); ++i) {
    std::smatch parts;
    if (std::regex_match(statements[i], parts, savepoint)) {
      open.emplace_back(UpperCase(parts[1].str()), standing.size());
    } else if (std::regex_match(statements[i], parts, rollBack)) {
      const std::string name = UpperCase(parts[1].str());
      const auto set = std::find_if(open.rbegin(), open.rend(), [&](const auto& one) { return one.first == name; });
      if (set == open.rend()) continue;
      standing.resize(set->second);
      open.erase(set.base(), open.end());
    } else if (changesSomething(statements[i])) {
      standing.push_back(statements[i]);
    }
  }
  return standing;
}

/// What a walk of the chain left of the customer's rows and values, as "TABLE\tKEY\tCOLUMN" and what the customer gave
/// it with what it holds at the end ("GONE" for a row that went), and the tables that the walk itself took rows or
/// columns from (a release that stopped at them on one server may not have on the other).
struct WalkEnd {
  std::map<std::string, std::string> values;
  std::set<Name> takenAway;
};

constexpr std::string_view wentMark = "\x01GONE";

/// Where a walk of this server set keeps what it left, so that the walk on the other server compares: one file a
/// walk and server.
std::filesystem::path walkEndFile(std::string_view walk, TTipoCon server) {
  const Setup& set = setup();
  const std::string name =
      Format("%s-%s-%s-%s.tsv", std::string(walk), set.firebirdServer ? "firebird-server" : "firebird-embedded",
             set.postgresqlLocale.empty() ? "default" : set.postgresqlLocale,
             server == TTipoCon::Firebird ? "Firebird" : "PostgreSQL");
  return programFolder() / "customer-rows-walks" / name;
}

std::string escaped(std::string text) {
  text = StringReplace(text, "\\", "\\\\");
  text = StringReplace(text, "\t", "\\t");
  return StringReplace(text, "\n", "\\n");
}

void keep(const WalkEnd& end, const std::filesystem::path& file) {
  std::filesystem::create_directories(file.parent_path());
  const std::filesystem::path written = file.string() + ".part";
  {
    std::ofstream out(written);
    for (const Name& table : end.takenAway) out << "-\t" << table << '\n';
    for (const auto& [where, value] : end.values) out << where << '\t' << value << '\n';
  }
  // Whole or not at all, for the walk on the other server that may read it meanwhile.
  std::filesystem::rename(written, file);
}

/// What the walk on the other server left, where it ran on this build: none where it has not yet ended.
std::optional<WalkEnd> keptBy(const std::filesystem::path& file) {
  std::error_code failed;
  const auto kept = std::filesystem::last_write_time(file, failed);
  if (failed || kept < std::filesystem::last_write_time(std::filesystem::canonical("/proc/self/exe"))) return {};
  std::ifstream in(file);
  WalkEnd end;
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with("-\t")) {
      end.takenAway.insert(line.substr(2));
      continue;
    }
    // The value is after the third tab; it is kept as `escaped` wrote it, and compared so.
    std::size_t at = 0;
    for (int tab = 0; tab < 3 && at != std::string::npos; ++tab) at = line.find('\t', at + 1);
    if (at == std::string::npos) continue;
    end.values[line.substr(0, at)] = line.substr(at + 1);
  }
  return end;
}

/// Where a value of the customer's is kept in a `WalkEnd`, and what it was given and holds.
std::string whereIn(const Name& table, const std::string& key, const Name& column) {
  return Format("%s\t%s\t%s", table, escaped(key), column);
}

/// What the chain left of the customer's rows, as `keptBy` reads it back; `went` holds the rows that went.
WalkEnd endOf(const Snapshot& snapshot, const std::set<Name>& takenAway, std::map<std::string, std::string> went) {
  WalkEnd end{std::move(went), takenAway};
  for (const auto& [table, rows] : snapshot) {
    for (const auto& [where, first] : rows.gave) {
      const auto row = rows.rows.find(where.first);
      if (row == rows.rows.end()) continue;
      const auto value = row->second.find(where.second);
      if (value == row->second.end()) continue;
      end.values[whereIn(table, where.first, where.second)] = escaped(first) + "\t" + escaped(value->second);
    }
  }
  return end;
}

/// The tables where the application differs by server on purpose.
std::set<Name> differingByServer() {
  std::set<Name> tables;
  for (const auto* changes : {&plainChanges, &unmendedChanges}) {
    for (const Change& change : *changes) {
      if (change.server) tables.insert(Name(change.table));
    }
  }
  return tables;
}

/// The differences between what two walks left of the same values, a line each: a value that the customer gave alike
/// on both servers and that ends otherwise. What the customer could give on one server only (a copy that the other
/// refused) is not compared.
std::vector<std::string> differences(const WalkEnd& here, const WalkEnd& there) {
  std::set<Name> passed = differingByServer();
  passed.insert(here.takenAway.begin(), here.takenAway.end());
  passed.insert(there.takenAway.begin(), there.takenAway.end());
  const auto tableOf = [](const std::string& where) { return where.substr(0, where.find('\t')); };
  std::vector<std::string> found;
  const auto add = [&](const std::string& where, const std::string& mine, const std::string& theirs) {
    if (passed.contains(tableOf(where))) return;
    found.push_back(Format("%s: here %s, on the other server %s", StringReplace(where, "\t", " "), mine, theirs));
  };
  const auto given = [](const std::string& both) { return both.substr(0, both.find('\t')); };
  const auto left = [](const std::string& both) { return both.substr(both.find('\t') + 1); };
  for (const auto& [where, value] : here.values) {
    const auto other = there.values.find(where);
    if (other == there.values.end() || given(other->second) != given(value) || left(other->second) == left(value))
      continue;
    add(where, Format("%s (given %s)", left(value), given(value)), left(other->second));
  }
  return found;
}

/// How many rows of the table the condition picks.
std::int64_t countOf(const Name& table, const std::string& condition = "1 = 1") {
  for (const Registro& row : ExecutarSQL(Format("select count(*) from %s where %s", table, condition)))
    return row.Fields()[0].AsInteger();
  return 0;
}

/// What a release did to the customer's own column and field, as their audit found it: a table whose column lost a
/// value, got another or went, or a transaction whose field went.
struct OwnLoss {
  Name table;  ///< ESOCIALDADOS.OBSERVACAOCLIENTE for the transactions' field.
  std::string text;
  std::vector<std::string> transactions = {};  ///< The transactions' codes, where fields went.
  /// Whether as many rows went as values: then a notice that tells the rows that go tells it.
  bool rowsWent = false;
};

/// Follows the customer's own column and field through a release: `plant` before it, `lost` after. The column is made
/// in one statement on a table that lacks it, and each table's values are read in one question, before and after.
class OwnValues {
 public:
  /// Every table that holds rows gets the column where it has none, and each row without a value gets one that names
  /// the release; every transaction gets the field where it has none (and each event of the application, once, a
  /// transaction of the customer's). Then what each holds is read.
  void plant(const std::string& release, TTipoCon server) {
    plantFields(release);
    const host::Catalog catalog(nDMConexao.Conexao());
    const std::string value = ValorParaSQL(Variant(Format("Anotação do cliente %s", release)));
    before_.clear();
    std::vector<Name> lacking, unknown;
    for (const Name& table : catalog.all(host::ObjectKind::Table)) {
      if (isOurs(table)) continue;
      const auto columns = catalog.columns(table);
      if (std::ranges::none_of(columns, [](const host::Column& column) { return column.name == ownColumn; })) {
        lacking.push_back(table);
      } else if (!known_.contains(table)) {
        unknown.push_back(table);
      }
    }
    const std::map<Name, std::int64_t> counted = rowsOfAll(lacking);
    const std::map<Name, Held> asked = heldByAll(unknown);
    for (const Name& table : catalog.all(host::ObjectKind::Table)) {
      if (isOurs(table)) continue;
      if (host::contains(lacking, table)) {
        const auto counts = counted.find(table);
        const std::int64_t rows = counts == counted.end() ? 0 : counts->second;
        if (rows == 0) continue;
        try {
          ExecutarSQLDireto(host::serverOf(server).dialect->addColumn(table, Name(ownColumn), Varchar(60)));
          ExecutarSQLDireto(Format("update %s set %s = %s", table, ownColumn, value));
        } catch (const EDatabaseError&) {
          // The table takes no column or value of the customer's: nothing of it to follow there.
          if (const auto held = heldBy(table)) before_[table] = *held;
          continue;
        }
        before_[table] = Held{{{value, rows}}, rows};
        continue;
      }
      // What the last release left, unless the walk has written rows there since.
      const auto known = known_.find(table);
      const auto answer = asked.find(table);
      std::optional<Held> held;
      if (known != known_.end()) {
        held = known->second;
      } else if (answer != asked.end()) {
        held = answer->second;
      }
      if (!held) continue;
      if (const auto none = held->counts.find("NULL"); none != held->counts.end()) {
        try {
          ExecutarSQLDireto(Format("update %s set %s = %s where %s is null", table, ownColumn, value, ownColumn));
          held->counts[value] += none->second;
          held->counts.erase(none);
        } catch (const EDatabaseError&) {
          // A trigger of the table refuses it: those rows stay without one.
        }
      }
      if (held->rows > 0) before_[table] = std::move(*held);
    }
  }

  /// Reads a table again where the walk itself took rows or values from it, as a stop asked.
  void readAgain(const Name& table) {
    const auto at = before_.find(table);
    if (at == before_.end()) return;
    if (auto held = heldBy(table)) {
      at->second = std::move(*held);
    } else {
      before_.erase(at);
    }
  }
  /// A column that the customer gave another name or dropped, as a stop asked.
  void forget(const Name& table) {
    before_.erase(table);
    known_.erase(table);
  }
  /// A table where the walk put rows since the last release.
  void touch(const Name& table) { known_.erase(table); }

  /// What the release did to them.
  [[nodiscard]] std::vector<OwnLoss> lost() {
    std::vector<OwnLoss> found;
    const host::Catalog catalog(nDMConexao.Conexao());
    std::vector<Name> there;
    for (const auto& [table, was] : before_) {
      if (catalog.exists(host::ObjectKind::Table, table)) there.push_back(table);
    }
    const std::map<Name, Held> held = heldByAll(there);
    for (const auto& [table, was] : before_) {
      if (!catalog.exists(host::ObjectKind::Table, table)) {
        known_.erase(table);
        found.push_back({table,
                         Format("the table went with its %d rows, the customer's %s with them", was.rows, ownColumn),
                         {},
                         true});
        continue;
      }
      const auto answer = held.find(table);
      const auto now = answer == held.end() ? std::nullopt : std::optional(answer->second);
      known_.erase(table);
      if (now && now->rows > 0) known_[table] = *now;
      if (!now) {
        found.push_back({table, Format("the customer's %s went from its %d rows", ownColumn, was.rows)});
        continue;
      }
      std::int64_t gone = 0;
      for (const auto& [value, rows] : was.counts) {
        if (value == "NULL") continue;
        const auto left = now->counts.find(value);
        gone += std::max<std::int64_t>(0, rows - (left == now->counts.end() ? 0 : left->second));
      }
      std::int64_t other = 0;
      std::string others;
      for (const auto& [value, rows] : now->counts) {
        if (value == "NULL" || was.counts.contains(value)) continue;
        other += rows;
        if (others.size() < 120) others += " " + value.substr(0, 60);
      }
      if (gone == 0 && other == 0) continue;
      std::string text = Format("%d of its %d rows lost the value of the customer's %s", gone, was.rows, ownColumn);
      if (other > 0) text += Format(", %d hold another (%s)", other, Trim(others));
      found.push_back(
          {table, text + Format("; %d rows now", now->rows), {}, other == 0 && was.rows - now->rows >= gone});
    }
    std::vector<std::string> went;
    const auto now = fields();
    for (const auto& [transaction, value] : fieldsBefore_) {
      const auto left = now.find(transaction);
      if (left == now.end() || left->second != value) went.push_back(transaction);
    }
    if (!went.empty()) {
      found.push_back(
          {Format("ESOCIALDADOS.%s", ownField),
           Format("the customer's field %s went from %d transactions (CODIGOEMPRESA, "
                  "CODIGOESOCIALTRANSACAO): %s",
                  ownField, went.size(),
                  Join(std::vector(went.begin(), went.begin() + std::min<std::size_t>(went.size(), 20)), ", ")),
           went});
    }
    return found;
  }

 private:
  /// How many rows hold each value of the column (NULL for none), and all of them.
  struct Held {
    std::map<std::string, std::int64_t> counts;
    std::int64_t rows = 0;
  };

  /// Each table's questions, several in one statement: a table that the statement cannot read is asked alone.
  template <typename Add>
  static void askInTurn(const std::vector<Name>& tables, const std::string& question, Add add,
                        const std::function<void(const Name&)>& alone) {
    constexpr std::size_t together = 40;
    for (std::size_t first = 0; first < tables.size(); first += together) {
      const std::size_t last = std::min(tables.size(), first + together);
      std::vector<std::string> parts;
      for (std::size_t i = first; i < last; ++i) parts.push_back(Format(question, static_cast<int>(i), tables[i]));
      try {
        std::vector<std::pair<std::size_t, Registro>> answers;
        for (const Registro& row : ExecutarSQL(Join(parts, " union all ")))
          answers.emplace_back(static_cast<std::size_t>(row.Fields()[0].AsInteger()), row);
        for (const auto& [at, row] : answers) add(tables.at(at), row);
      } catch (const EDatabaseError&) {
        for (std::size_t i = first; i < last; ++i) alone(tables[i]);
      }
    }
  }

  /// What each of the tables holds in the column; a table without it is left out.
  static std::map<Name, Held> heldByAll(const std::vector<Name>& tables) {
    std::map<Name, Held> held;
    for (const Name& table : tables) held[table];
    askInTurn(
        tables, Format("select %%d, %0:s, count(*) from %%s group by %0:s", ownColumn),
        [&](const Name& table, const Registro& row) {
          const Variant& value = row.Fields()[1];
          const std::int64_t rows = row.Fields()[2].AsInteger();
          held[table].counts[value.IsNull() ? "NULL" : ValorParaSQL(value)] += rows;
          held[table].rows += rows;
        },
        [&](const Name& table) {
          if (auto one = heldBy(table)) {
            held[table] = std::move(*one);
          } else {
            held.erase(table);
          }
        });
    return held;
  }

  /// How many rows each of the tables holds.
  static std::map<Name, std::int64_t> rowsOfAll(const std::vector<Name>& tables) {
    std::map<Name, std::int64_t> rows;
    askInTurn(
        tables, "select %d, count(*) from %s",
        [&](const Name& table, const Registro& row) { rows[table] = row.Fields()[1].AsInteger(); },
        [&](const Name& table) {
          try {
            rows[table] = countOf(table);
          } catch (const EDatabaseError&) {
            // Not a table that can be read: nothing of it to follow.
          }
        });
    return rows;
  }

  static std::optional<Held> heldBy(const Name& table) {
    Held held;
    try {
      for (const Registro& row :
           ExecutarSQL(Format("select %0:s, count(*) from %1:s group by %0:s", ownColumn, table))) {
        const Variant& value = row.Fields()[0];
        const std::int64_t rows = row.Fields()[1].AsInteger();
        held.counts[value.IsNull() ? "NULL" : ValorParaSQL(value)] += rows;
        held.rows += rows;
      }
    } catch (const EDatabaseError&) {
      return std::nullopt;
    }
    return held;
  }

  /// The customer's field by its transaction, "(company, code)", with its value.
  static std::map<std::string, std::string> fields() {
    std::map<std::string, std::string> held;
    for (const Registro& row : ExecutarSQL(Format(
             "select CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, VALOR from ESOCIALDADOS where CAMPO = '%s'", ownField))) {
      held.emplace(Format("(%s, %s)", row.Fields()[0].AsString(), row.Fields()[1].AsString()),
                   rowText(Registro(nullptr, {row.Fields()[2]})));
    }
    return held;
  }

  void plantFields(const std::string& release) {
    const host::Catalog catalog(nDMConexao.Conexao());
    if (!catalog.exists(host::ObjectKind::Table, "ESOCIALTRANSACAO") ||
        !catalog.exists(host::ObjectKind::Table, "ESOCIALDADOS")) {
      fieldsBefore_.clear();
      return;
    }
    known_.erase("ESOCIALDADOS");
    if (!eventsPlanted_) {
      eventsPlanted_ = true;
      known_.erase("ESOCIALTRANSACAO");
      std::vector<std::string> events;
      for (const std::string& event : TnEsocialEventoEnum::GetNames()) {
        if (event.starts_with("S-")) events.push_back(event);
      }
      for (const std::string& event : TnReinfEventoEnum::GetNames()) {
        if (event.starts_with("R-")) events.push_back(event);
      }
      int code = 880000;
      for (const std::string& event : events) {
        ++code;
        if (countOf("ESOCIALTRANSACAO", Format("EVENTO = %s", ValorParaSQL(Variant(event)))) > 0) continue;
        try {
          ExecutarSQLDireto(
              Format("insert into ESOCIALTRANSACAO (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, DATA, "
                     "STATUS) values (1, %d, %s, %s, 1)",
                     code, ValorParaSQL(Variant(event)), ValorParaSQL(Variant(TDate(2021y / 4 / 28)))));
        } catch (const EDatabaseError&) {
          // The company or a rule of the table does not take it.
        }
      }
    }
    ExecutarSQLDireto(Format(
        "insert into ESOCIALDADOS (CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, CAMPO, VALOR) select T.CODIGOEMPRESA, "
        "T.CODIGOESOCIALTRANSACAO, '%0:s', %1:s from ESOCIALTRANSACAO T where not exists (select 1 from ESOCIALDADOS D "
        "where D.CODIGOEMPRESA = T.CODIGOEMPRESA and D.CODIGOESOCIALTRANSACAO = T.CODIGOESOCIALTRANSACAO and D.CAMPO = "
        "'%0:s')",
        ownField, ValorParaSQL(Variant(Format("Conferir com o contador (%s)", release)))));
    fieldsBefore_ = fields();
  }

  std::map<Name, Held> before_;
  std::map<Name, Held> known_;  ///< What each table held as the last release ended.
  std::map<std::string, std::string> fieldsBefore_;
  bool eventsPlanted_ = false;
};

class CustomerRows : public DatabaseTest {
 protected:
  /// Runs the chain from a database of the first release, and fails on each change that no entry declares. Entries
  /// that matched go into `used`. With `customersOwn`, rows get ends and texts of the customer's own, and the columns
  /// that a release adds get values, before the next release; without, a release that changes only a text it knows
  /// shows that it still does so.
  /// The statements of each release go into `statementsOf` without `customersOwn`, and with it, the rows of the codes
  /// that they name get the customer's ends and texts before the release.
  /// With `beside`, the customer's rows go beside the application's that the release picks, as `Neighbour` says, for
  /// that release, and are taken back after it; a line and the customer's beside it whose days come to overlap fail
  /// unless a notice names the line that moved.
  void checkEveryRelease(bool withPublishedTables, bool customersOwn, std::set<const Change*>& used,
                         CopyOf copyOf = CopyOf::FirstRow, Conditions conditions = Conditions::Codes,
                         bool beside = false);
  /// Both ways, each on a new database, and with the customer's own values once more with the planted rows copied from
  /// the fullest row of each table, whose values the releases then meet in the columns that they write; and once more
  /// with rows planted also where a release picks them by a text or by lacking a value, apart from the others, since
  /// their copies change which of the others' rows a release meets.
  void checkEveryReleaseBothWays(bool withPublishedTables, std::set<const Change*>& used);
  std::map<std::string, std::vector<std::string>> statementsOf;
  /// The columns that each release adds to tables that hold rows, as the run without the customer's own values saw
  /// them: with it, the customer has a column of the same name and type, with values, before the release.
  std::map<std::string, std::vector<std::pair<Name, host::Column>>> addedBy;
  std::set<const RawStop*> stopped;
  /// What each walk left of the customer's rows, by the walk.
  std::map<std::string, WalkEnd> ends;
  /// Keeps what the walks left, and compares it with what the same walks left on the other server of this set, where
  /// they have ended on this build: beside the application's known differences, both leave the same.
  void compareWithTheOtherServer();
  /// Fails on each entry due here that did not match.
  void checkAllWereUsed(bool withPublishedTables, const std::set<const Change*>& used);
  /// Fails on each loss of the customer's own column or field that no notice of the release tells.
  void checkOwnValues(const std::string& release, const std::vector<OwnLoss>& losses,
                      const std::vector<std::string>& notices, bool withPublishedTables);
  std::set<const OwnTold*> ownUsed;
  std::set<const Overlap*> overlapsUsed;
  std::set<const UnfollowableOffer*> offersUsed;
};
ON_BOTH_SERVERS(CustomerRows);

void CustomerRows::checkEveryRelease(bool withPublishedTables, bool customersOwn, std::set<const Change*>& used,
                                     CopyOf copyOf, Conditions conditions, bool beside) {
  const auto began = std::chrono::steady_clock::now();
  const ModelRead model;
  host::notices::take();
  // The customer's columns that the running release took as its own, with their values, as it tells them.
  std::set<std::pair<Name, Name>> takenIn;
  host::notices::onNotice([&](std::string_view notice) {
    const std::string text(notice);
    const std::size_t dot = text.find('.');
    const std::size_t colon = text.find(':');
    if (text.find("com seus valores") != std::string::npos && dot < colon)
      takenIn.emplace(text.substr(0, dot), text.substr(dot + 1, colon - dot - 1));
  });
  const std::shared_ptr<void> noLongerWatched(nullptr, [](void*) { host::notices::onNotice({}); });
  std::set<Name> takenAway;                 ///< The tables that the walk took the customer's rows or columns from.
  std::map<std::string, std::string> went;  ///< The customer's rows that went, as `WalkEnd` keeps them.
  // Tables whose texts a release needs as it shipped them, where the customer's were taken back.
  std::set<Name> asShipped;
  Snapshot snapshot;
  std::map<Name, host::Names> columnsSeen;  ///< As the customer last saw them, before the release that added some.
  std::set<Name> planted;
  std::vector<Planted> atTheirLimits;
  // The customer's columns under the names of columns that the release adds, each with the column as its condition.
  std::vector<Planted> namesakes;
  const auto dropNamesakes = [&](const std::function<bool(const Planted&)>& which) {
    for (const Planted& namesake : namesakes) {
      if (!which(namesake)) continue;
      takenAway.insert(namesake.table);
      try {
        ExecutarSQLDireto(Format("alter table %s drop %s", namesake.table, namesake.condition));
        continue;
      } catch (const EDatabaseError&) {
        // Firebird keeps a column that something of the release's already uses: it gets another name, or else loses
        // the customer's values.
      }
      try {
        ExecutarSQLDireto(
            host::serverOf(GetParam())
                .dialect->renameColumn(namesake.table, namesake.condition, namesake.condition + "_CLIENTE"));
        continue;
      } catch (const EDatabaseError&) {
        // Then the values go.
      }
      try {
        ExecutarSQLDireto(Format("update %s set %s = null", namesake.table, namesake.condition));
      } catch (const EDatabaseError&) {
        // The release's own rule wants a value there: the release says which rows, and stops again.
      }
    }
    std::erase_if(namesakes, which);
  };
  // A column of the customer's that is no longer there under that name, as the customer followed a stop's advice.
  const auto noLongerNamed = [&](const Name& table, const Name& column) {
    std::erase_if(namesakes,
                  [&](const Planted& namesake) { return namesake.table == table && namesake.condition == column; });
  };
  std::set<std::pair<std::string, Name>> stoppedAt;  ///< Each table's rows taken away once a release.
  OwnValues own;
  std::vector<std::string> statements;
  std::set<Name> touched;
  std::vector<Neighbour> neighbours;
  // The days of a line and of the customer's line beside it, where both are there with days.
  const auto daysOfBoth = [](const Neighbour& neighbour) -> std::optional<std::pair<Days, Days>> {
    if (neighbour.start.empty() ||
        !host::Catalog(nDMConexao.Conexao()).exists(host::ObjectKind::Table, neighbour.table))
      return std::nullopt;
    const auto one = daysOf(neighbour.table, neighbour.beside, neighbour.start, neighbour.end);
    const auto other = daysOf(neighbour.table, neighbour.planted, neighbour.start, neighbour.end);
    if (!one || !other) return std::nullopt;
    return std::pair(*one, *other);
  };

  for (const host::Plugin& plugin : plugins()) {
    const std::string release = host::releaseText(plugin.release());
    {
      const host::Catalog catalog(nDMConexao.Conexao());
      const host::Names fresh = tablesNotMet(catalog, planted);
      std::map<Name, TableRows> shipped;
      for (const Name& table : fresh) shipped[table] = read(table);
      giveEachEmptyTableARow(fresh);
      std::vector<std::string> typedLater;
      for (const Name& table : fresh) plantCopies(table, atTheirLimits, typedLater);
      for (const std::string& insert : typedLater) {
        try {
          ExecutarSQLDireto(insert);
        } catch (const EDatabaseError&) {
          // A check or a unique key of the table does not take it.
        }
      }
      if (host::contains(fresh, Name("LAUDOMEDICOSSTFUNC"))) plantAContradictedExposure();
      for (const Name& table : fresh) {
        if (customersOwn) giveCustomersOwnValues(table);
        snapshot[table] = read(table);
        snapshot[table].markWhatTheCustomerDid(shipped[table]);
      }
      // The customer gives the columns that the last release added values, and the rows it wrote ends and texts of
      // their own, before the next.
      for (auto& [table, rows] : snapshot) {
        host::Names added;
        const auto seen = columnsSeen.find(table);
        for (const host::Column& column : catalog.columns(table)) {
          if (seen != columnsSeen.end() && !host::contains(seen->second, column.name) && column.name != ownColumn)
            added.push_back(column.name);
        }
        columnsSeen[table] = rows.columns;
        if (!customersOwn || asShipped.contains(table) || (added.empty() && !touched.contains(table))) continue;
        giveCustomersOwnValues(table, added);
        TableRows now = read(table);
        now.markWhatTheCustomerDid(rows);
        rows = std::move(now);
      }
      if (customersOwn) {
        std::vector<std::pair<Name, std::string>> limits;
        for (const Name& table : giveTheNamedRowsCustomersOwnValues(statementsOf[release], limits, copyOf, conditions,
                                                                    beside ? &neighbours : nullptr)) {
          own.touch(table);
          if (const auto rows = snapshot.find(table); rows != snapshot.end()) {
            TableRows now = read(table);
            now.markWhatTheCustomerDid(rows->second);
            rows->second = std::move(now);
          }
        }
        for (auto& [table, condition] : limits) atTheirLimits.push_back({std::move(table), std::move(condition)});
        for (const auto& [table, column] : addedBy[release]) {
          const auto rows = snapshot.find(table);
          if (rows == snapshot.end() || rows->second.rows.empty() || host::contains(rows->second.columns, column.name))
            continue;
          const std::vector<std::string> values = namesakeValues(table, column);
          if (values.empty()) continue;
          try {
            ExecutarSQLDireto(host::serverOf(GetParam()).dialect->addColumn(table, column.name, column.type));
            giveInTurn(table, column.name, values);
          } catch (const EDatabaseError&) {
            continue;  // The table does not take it.
          }
          namesakes.push_back({table, column.name});
          TableRows now = read(table);
          now.markWhatTheCustomerDid(rows->second);
          rows->second = std::move(now);
        }
      }
    }

    std::vector<std::optional<std::pair<Days, Days>>> daysBefore;
    for (const Neighbour& neighbour : neighbours) daysBefore.push_back(daysOfBoth(neighbour));
    own.plant(release, GetParam());
    statements.clear();
    takenIn.clear();
    // What the release sent, apart from what the customer did between its runs: the rows that the next walk plants.
    std::vector<std::string> sentByTheRelease;
    bool releaseRuns = false;
    nDMConexao.Conexao().OnStatement = [&](std::string_view sql) {
      statements.emplace_back(sql);
      if (releaseRuns) sentByTheRelease.emplace_back(sql);
    };
    // The release begins anew until a stop has let it change something.
    bool firstRun = true;
    std::set<std::string> followed;  ///< The advice of each stop, followed once.
    for (bool done = false; !done;) {
      const std::size_t sent = statements.size();
      try {
        releaseRuns = true;
        const std::shared_ptr<void> ran(nullptr, [&](void*) { releaseRuns = false; });
        upgradeGivingTheServersError(plugin, dm, firstRun);
        done = true;
      } catch (const EDatabaseError& error) {
        firstRun = false;
        // The server's own error: the release did not say what is wrong with which rows. It fails, unless it is a
        // fault not yet mended; either way the customer's rows at their limits and columns of their own in the tables
        // of the statement go, and the release runs again, so that one stop hides nothing after it.
        const std::string text = Format("%s %s", error.what(), error.Sql());
        const auto known = std::ranges::find_if(unmendedStops, [&](const RawStop& stop) {
          return stop.release == release && namesWord(text, stop.table) &&
                 stop.server.value_or(GetParam()) == GetParam();
        });
        if (known != unmendedStops.end()) {
          stopped.insert(&*known);
        } else {
          ADD_FAILURE() << release << " stopped with the server's error: " << text.substr(0, 600);
        }
        std::set<Name> tables;
        for (const Name& table : tablesNamedIn({error.Sql()})) {
          if (!stoppedAt.insert({release, table}).second) continue;
          tables.insert(table);
          for (const auto& [limited, condition] : atTheirLimits) {
            if (limited != table) continue;
            tryToDelete(table, condition);
            takenAway.insert(table);
          }
        }
        // A select names no table whose rows it changes: then those of the customer's columns that it names.
        if (tables.empty()) {
          for (const Planted& namesake : namesakes) {
            if (namesWord(text, namesake.table) && stoppedAt.insert({release, namesake.table}).second)
              tables.insert(namesake.table);
          }
        }
        if (tables.empty()) throw;
        std::erase_if(atTheirLimits, [&](const Planted& row) { return tables.contains(row.table); });
        dropNamesakes([&](const Planted& namesake) { return tables.contains(namesake.table); });
        for (const Name& table : tables) {
          const auto rows = snapshot.find(table);
          if (rows == snapshot.end()) continue;
          TableRows now = read(table, rows->second.keyFields);
          now.planted = rows->second.planted;
          now.given = rows->second.given;
          rows->second = std::move(now);
        }
        for (const Name& table : tables) own.readAgain(table);
        std::cout << release << " stopped with the server's error at the customer's rows: " << error.what() << '\n';
      } catch (const Exception& refusal) {
        const std::string text = refusal.what();
        // A stop before the first change leaves the customer's rows as they were: it is told. One at a step leaves
        // what the release did before it, and the release goes on from there the next time.
        const bool nothingChanged = text.find("Nothing was changed") != std::string::npos;
        if (nothingChanged) {
          for (const std::string& change : changesThatStand(statements, sent))
            ADD_FAILURE() << release << " says that nothing was changed, and sent " << change.substr(0, 300)
                          << "\nThe stop: " << text.substr(0, 600);
        } else {
          firstRun = false;
        }
        // The customer does what the stop says, where it gives the statements, and upgrades again.
        if (const std::vector<std::string> advice = adviceOf(text); !advice.empty()) {
          if (!followed.insert(text).second) {
            ADD_FAILURE() << release << " stops again after its advice was followed: " << text.substr(0, 600);
            throw;
          }
          for (const std::string& statement : advice) {
            try {
              ExecutarSQLDireto(statement);
            } catch (const EDatabaseError& error) {
              ADD_FAILURE() << release << "'s stop gives a statement that fails: " << statement << ": " << error.what();
              continue;
            }
            for (const Name& table : tablesNamedIn({statement})) own.readAgain(table);
            // A column of the customer's that is given another name keeps its values under it. The rows are not read
            // again: what the release did before a stop at a step is still to be compared.
            // One that the customer drops, as told, goes with its values.
            if (const auto dropped = droppedIn(statement)) {
              const Name table = dropped->first;
              const Name column = dropped->second;
              noLongerNamed(table, column);
              if (column == ownColumn) own.forget(table);
              if (const auto rows = snapshot.find(table);
                  rows != snapshot.end() && !host::contains(rows->second.keyFields, column))
                rows->second.drop(column);
              continue;
            }
            const auto renamed = renameIn(statement);
            if (!renamed) continue;
            const Name& table = std::get<0>(*renamed);
            const Name& from = std::get<1>(*renamed);
            noLongerNamed(table, from);
            if (from == ownColumn) own.forget(table);
            if (const auto rows = snapshot.find(table); rows != snapshot.end())
              rows->second.rename(from, std::get<2>(*renamed));
          }
          std::cout << release << " stopped, and its advice was followed: " << text << '\n';
          continue;
        }
        // A row of the customer's under a code where the release puts one of its own: the customer gives it the
        // application's values, as the stop offers, and the row is the application's from then on.
        if (const std::vector<std::string> given = applicationsValuesOf(text); !given.empty()) {
          if (!followed.insert(text).second) {
            ADD_FAILURE() << release
                          << " stops again after its rows were given the application's values: " << text.substr(0, 600);
            throw;
          }
          for (const std::string& statement : given) {
            try {
              ExecutarSQLDireto(statement);
            } catch (const EDatabaseError& error) {
              const auto offer = std::ranges::find_if(unmendedOffers, [&](const UnfollowableOffer& each) {
                return each.release == release && host::contains(tablesNamedIn({statement}), Name(each.table));
              });
              if (offer == unmendedOffers.end()) {
                ADD_FAILURE() << release << " offers the customer what the database refuses: " << statement << ": "
                              << error.what();
                throw;
              }
              offersUsed.insert(&*offer);
              const auto [table, was, now] = giveAnotherCode(statement);
              for (Neighbour& neighbour : neighbours) {
                if (neighbour.table == table && neighbour.planted == was) neighbour.planted = now;
              }
            }
            for (const Name& table : tablesNamedIn({statement})) {
              own.readAgain(table);
              if (!snapshot.contains(table)) continue;
              TableRows now = read(table);
              now.markWhatTheCustomerGaveTheApplication(snapshot.at(table));
              snapshot[table] = std::move(now);
            }
          }
          std::cout << release << " stopped, and the customer gave its rows the application's values: " << text << '\n';
          continue;
        }
        // A stop that asks for shorter texts in a column ("Abrevie-as em TABLE.COLUMN"): the customer shortens them,
        // and the rows stay.
        if (const auto shorter = shortenedIn(text); shorter && snapshot.contains(shorter->first)) {
          if (!followed.insert(text).second) {
            ADD_FAILURE() << release << " stops again after its texts were shortened: " << text.substr(0, 600);
            throw;
          }
          const auto& [table, column] = *shorter;
          ExecutarSQLDireto(
              Format("update %0:s set %1:s = substring(%1:s from 1 for %2:d) where char_length(%1:s) > %2:d", table,
                     column, shortText));
          TableRows now = read(table);
          now.markWhatTheCustomerDid(snapshot.at(table));
          snapshot[table] = std::move(now);
          std::cout << release << " stopped, and the customer shortened " << table << "." << column << ": " << text
                    << '\n';
          continue;
        }
        // A stop at the bands of the professional-unit tax that have no value: the customer gives them the value that
        // the stop offers for a band without professionals charged, 0, and the rows stay.
        if (text.find("a band that it would not carry as it is") != std::string::npos &&
            snapshot.contains("TABELAUNIPROFISSIONAL")) {
          if (!followed.insert(text).second) {
            ADD_FAILURE() << release << " stops again after its bands were given values: " << text.substr(0, 600);
            throw;
          }
          for (const char* band : {"FAIXA1", "FAIXA2", "FAIXA3"})
            ExecutarSQLDireto(Format("update TABELAUNIPROFISSIONAL set %0:s = 0 where %0:s is null", band));
          TableRows now = read("TABELAUNIPROFISSIONAL");
          now.markWhatTheCustomerDid(snapshot.at("TABELAUNIPROFISSIONAL"));
          snapshot["TABELAUNIPROFISSIONAL"] = std::move(now);
          std::cout << release << " stopped, and the customer gave the empty bands 0: " << text << '\n';
          continue;
        }
        // A release rightly refuses numbers that no company has, such as a reduction of 999.99 %, and names their
        // table; or it looks for a row of the system's by its text, such as a currency, and names the table that
        // lacks it. It runs again without them.
        // A refusal names the table whose rows it refuses, or their column.
        const auto named = [&](const Planted& row) {
          if (namesWord(text, row.table)) return true;
          const auto rows = snapshot.find(row.table);
          return rows != snapshot.end() && std::ranges::any_of(rows->second.columns, [&](const Name& column) {
                   return text.find("(" + column + ")") != std::string::npos;
                 });
        };
        std::vector<Name> retold;
        // A release that stops at a column of the customer's under the name of one it adds, naming it: the column
        // goes, and the release runs again.
        // One that the release took as its own is the release's by then, and stays.
        dropNamesakes([&](const Planted& namesake) {
          const bool meant = !takenIn.contains({namesake.table, namesake.condition}) &&
                             namesWord(text, namesake.table) && namesWord(text, namesake.condition);
          if (meant) retold.push_back(namesake.table);
          return meant;
        });
        // A refusal that opens with the table and names the rows it refuses by their key, as the planted copies of
        // the customer's may be (a discount of a receipt that is gone, an operation under a code that the release
        // takes): those rows go, and the table keeps the customer's texts.
        const auto refused = rowsNamedBy(text);
        std::int64_t gone = 0;
        if (refused && snapshot.contains(refused->first)) {
          std::vector<std::string> found;
          for (const std::string& condition : refused->second) {
            try {
              const std::int64_t rows = count(refused->first, condition);
              gone += rows;
              if (rows > 0) found.push_back(condition);
            } catch (const EDatabaseError&) {
              // It names a column that the release has yet to make (the rows are those it has no parent for, or those
              // that the new column would repeat in), and then the rows by their key.
            }
          }
          if (gone > 0) {
            for (const std::string& condition : found)
              ExecutarSQLDireto(Format("delete from %s where %s", refused->first, condition));
            retold.push_back(refused->first);
            takenAway.insert(refused->first);
          }
        }
        if (gone == 0) {
          for (const auto& [table, rows] : snapshot) {
            if (namesWord(text, table) && takeBackCustomersOwnTexts(table)) {
              retold.push_back(table);
              asShipped.insert(table);
              takenAway.insert(table);
            }
          }
          if (std::ranges::none_of(atTheirLimits, named) && retold.empty()) throw;
        }
        // Twice: a copy of the customer's planted later may point to one of them, which then goes on the second pass.
        for (int pass = 0; pass < 2; ++pass) {
          for (const auto& [table, condition] : atTheirLimits | std::views::filter(named))
            tryToDelete(table, condition);
        }
        for (const auto& [table, condition] : atTheirLimits | std::views::filter(named)) {
          retold.push_back(table);
          takenAway.insert(table);
        }
        for (const Name& table : retold) {
          own.readAgain(table);
          if (const auto rows = snapshot.find(table); rows != snapshot.end()) {
            TableRows now = read(table, rows->second.keyFields);
            now.planted = rows->second.planted;
            now.given = rows->second.given;
            rows->second = std::move(now);
          }
        }
        std::erase_if(atTheirLimits, named);
        std::cout << release << " refused rows at their limits or with texts of the customer's: " << text << '\n';
      }
    }
    nDMConexao.Conexao().OnStatement = {};
    if (!customersOwn) statementsOf[release] = std::move(sentByTheRelease);
    tolerated.clear();
    const std::vector<std::string> notices = host::notices::take();
    checkOwnValues(release, own.lost(), notices, withPublishedTables);

    const host::Catalog catalog(nDMConexao.Conexao());
    const host::Names named = tablesNamedIn(statements);
    touched = std::set<Name>(named.begin(), named.end());
    for (const auto& [table, rows] : snapshot) {
      if (!catalog.exists(host::ObjectKind::Table, table)) touched.insert(table);
    }
    if (!customersOwn) {
      auto& added = addedBy[release];
      for (const auto& [table, rows] : snapshot) {
        if (rows.rows.empty() || !catalog.exists(host::ObjectKind::Table, table)) continue;
        for (const host::Column& column : catalog.columns(table)) {
          if (!host::contains(rows.columns, column.name) && column.name != ownColumn) added.emplace_back(table, column);
        }
      }
    }
    namesakes.clear();
    std::map<Name, TableRows> readAfter;
    const auto rowsOf = [&](const Name& table) -> const TableRows& {
      auto [at, fresh] = readAfter.try_emplace(table);
      if (fresh && catalog.exists(host::ObjectKind::Table, table)) at->second = read(table);
      return at->second;
    };
    for (const Name& table : touched) {
      const auto before = snapshot.find(table);
      if (before == snapshot.end()) continue;
      std::optional<TableRows> after;
      if (catalog.exists(host::ObjectKind::Table, table)) after = read(table, before->second.keyFields);
      std::set<std::pair<Kind, Name>> told, failed;
      for (const Found& found : compare(table, before->second, after)) {
        // The customer's rows that go, for the walk on the other server.
        if (found.kind == Kind::Deletes || (found.kind == Kind::Drops && found.column.empty())) {
          for (const auto& [where, first] : before->second.gave) {
            if (where.first == found.key)
              went[whereIn(table, where.first, where.second)] = escaped(first) + "\t" + std::string(wentMark);
          }
        }
        const auto matches = [&](const Change& change) {
          return change.release == release && change.kind == found.kind && change.table == table &&
                 change.column == found.column && change.server.value_or(GetParam()) == GetParam() &&
                 (!change.withPublishedTables || withPublishedTables);
        };
        const std::string what = Format("%s: %s%s%s: %s", release, table, found.key.empty() ? "" : " row " + found.key,
                                        found.column.empty() ? "" : " column " + found.column, found.text);
        // A row or value of the customer's is told one by one; the others once a column.
        const auto once = [&](std::set<std::pair<Kind, Name>>& seen) {
          return found.customers || seen.insert({found.kind, found.column}).second;
        };
        // Where the rows of the codes that the release names were planted, it gives them what they lack; a change
        // declared for them is still made.
        if (customersOwn && found.wasNull) {
          if (const auto plain = std::ranges::find_if(plainChanges, matches); plain != plainChanges.end())
            used.insert(&*plain);
          continue;
        }
        // What goes wrong, if anything: a fault not yet mended is still expected to.
        std::optional<std::string> failure;
        const auto plain = std::ranges::find_if(plainChanges, matches);
        if (plain == plainChanges.end()) {
          failure = what;
        } else if (used.insert(&*plain); !plain->keptIn.empty()) {
          // A value that moves to another column of its row is there; a value written where there was none is nothing.
          if ((found.kind != Kind::Sets || found.was != "NULL") &&
              !isKeptIn(destinationOf(plain->keptIn, catalog), found, rowsOf))
            failure = Format("%s, and it is not in %s", what, plain->keptIn);
        } else if (found.customers && !plain->onEveryRow) {
          if (plain->notice.empty()) {
            failure = what + ": the customer's, and no notice tells it";
          } else if (std::ranges::none_of(
                         notices, [&](const std::string& notice) { return namesRow(notice, plain->notice, found); })) {
            std::string near;
            for (const std::string& notice : notices) {
              if (notice.find(plain->notice) != std::string::npos) near += "\n  " + notice.substr(0, 300);
            }
            failure =
                Format("%s: the customer's, and no notice \"%s...\" names the row by its key and the value it had%s",
                       what, plain->notice, near);
          }
        } else if (!plain->notice.empty() && !plain->toldWhereTheCustomers && once(told) &&
                   std::ranges::none_of(notices, [&](const std::string& notice) {
                     return notice.find(plain->notice) != std::string::npos;
                   })) {
          failure = Format("%s changed %s %s without telling: no notice \"%s...\"", release, table, found.column,
                           plain->notice);
        }
        if (!failure) continue;
        const auto unmended = std::ranges::find_if(unmendedChanges, [&](const Change& fault) {
          // A value written over is one fault, whether it was a text of the customer's own or a copy's.
          const auto writes = [](Kind kind) { return kind == Kind::Sets || kind == Kind::Overwrites; };
          return fault.release == release && (fault.kind == found.kind || (writes(fault.kind) && writes(found.kind))) &&
                 covers(fault.table, table) && (fault.column == found.column || fault.column == "*") &&
                 fault.server.value_or(GetParam()) == GetParam() && (!fault.withPublishedTables || withPublishedTables);
        });
        if (unmended != unmendedChanges.end()) {
          used.insert(&*unmended);
        } else if (once(failed)) {
          ADD_FAILURE() << *failure;
        }
      }
      if (after) {
        TableRows now = read(table);
        now.keepMarksOf(before->second, *after);
        before->second = std::move(now);
      } else {
        snapshot.erase(before);
        planted.erase(table);
      }
    }
    // Two lines apart that the release makes valid at once: a notice names the one whose days it moved.
    for (std::size_t i = 0; i < daysBefore.size(); ++i) {
      const Neighbour& neighbour = neighbours[i];
      const auto& was = daysBefore[i];
      if (!was || overlap(was->first, was->second)) continue;
      const auto now = daysOfBoth(neighbour);
      if (!now || !overlap(now->first, now->second)) continue;
      const std::string& moved = now->first != was->first ? neighbour.besideKey : neighbour.key;
      if (std::ranges::any_of(notices, [&](const std::string& notice) {
            return notice.find(Format("(%s)", moved)) != std::string::npos;
          }))
        continue;
      const auto unmended = std::ranges::find_if(unmendedOverlaps, [&](const Overlap& fault) {
        return fault.release == release && fault.table == neighbour.table;
      });
      if (unmended != unmendedOverlaps.end()) {
        overlapsUsed.insert(&*unmended);
        continue;
      }
      const auto shown = [](const Days& days) {
        const auto day = [](const std::optional<TDate>& at) { return at ? ValorParaSQL(Variant(*at)) : "none"; };
        return Format("%s to %s", day(days.start), day(days.end));
      };
      ADD_FAILURE() << release << ": " << neighbour.table << " (" << neighbour.besideKey << ") from "
                    << shown(was->first) << " and the customer's (" << neighbour.key << ") beside it from "
                    << shown(was->second) << " are valid at once, untold: now " << shown(now->first) << " and "
                    << shown(now->second);
    }
    // The customer takes back the rows planted beside the application's, so that the next release meets the
    // application's rows as they came to be, and gets neighbours of its own.
    std::set<Name> besideIn;
    for (const Neighbour& neighbour : neighbours) {
      if (!catalog.exists(host::ObjectKind::Table, neighbour.table)) continue;
      tryToDelete(neighbour.table, neighbour.planted);
      besideIn.insert(neighbour.table);
    }
    neighbours.clear();
    for (const Name& table : besideIn) {
      own.touch(table);
      if (const auto rows = snapshot.find(table); rows != snapshot.end()) {
        TableRows now = read(table, rows->second.keyFields);
        now.keepTheMarksOf(rows->second);
        rows->second = std::move(now);
      }
    }
  }
  const std::string walk = Format("%s%s%s%s%s", withPublishedTables ? "published-" : "",
                                  customersOwn ? "own" : "shipped", copyOf == CopyOf::FullestRow ? "-fullest" : "",
                                  conditions == Conditions::Codes ? "" : "-texts", beside ? "-beside" : "");
  ends[walk] = endOf(snapshot, takenAway, std::move(went));
  std::cout << "The walk " << walk << " took "
            << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - began).count()
            << " s\n";
}

void CustomerRows::checkEveryReleaseBothWays(bool withPublishedTables, std::set<const Change*>& used) {
  for (const bool customersOwn : {false, true}) {
    use(databaseBefore(GetParam(), Sample::With, plugins().front()));
    checkEveryRelease(withPublishedTables, customersOwn, used);
  }
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  checkEveryRelease(withPublishedTables, true, used, CopyOf::FullestRow);
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  checkEveryRelease(withPublishedTables, true, used, CopyOf::FirstRow, Conditions::CodesTextsAndNoValue);
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  checkEveryRelease(withPublishedTables, true, used, CopyOf::FirstRow, Conditions::CodesTextsAndNoValue, true);
}

void CustomerRows::checkOwnValues(const std::string& release, const std::vector<OwnLoss>& losses,
                                  const std::vector<std::string>& notices, bool withPublishedTables) {
  for (const OwnLoss& loss : losses) {
    // A notice tells it with its words, and names each transaction where few went.
    const auto toldBy = [&](std::string_view words) {
      const auto tells = [&](const std::string& notice) {
        return !words.empty() && notice.find(words) != std::string::npos;
      };
      return std::ranges::any_of(notices, tells) &&
             std::ranges::all_of(loss.transactions, [&](const std::string& transaction) {
               return std::ranges::any_of(notices, [&](const std::string& notice) {
                 return tells(notice) &&
                        (notice.find(transaction) != std::string::npos || notice.find("...") != std::string::npos);
               });
             });
    };
    const auto due = [&](std::string_view at, std::optional<TTipoCon> server) {
      return at == release && server.value_or(GetParam()) == GetParam();
    };
    const bool told =
        std::ranges::any_of(ownTold,
                            [&](const OwnTold& own) {
                              return due(own.release, own.server) && own.table == loss.table && toldBy(own.notice);
                            }) ||
        (loss.rowsWent && std::ranges::any_of(plainChanges, [&](const Change& change) {
           return due(change.release, change.server) && change.table == loss.table &&
                  (change.kind == Kind::Deletes || (change.kind == Kind::Drops && change.column.empty())) &&
                  (!change.withPublishedTables || withPublishedTables) && toldBy(change.notice);
         }));
    if (told) continue;
    const auto unmended = std::ranges::find_if(
        unmendedOwn, [&](const OwnTold& own) { return due(own.release, own.server) && own.table == loss.table; });
    if (unmended != unmendedOwn.end()) {
      ownUsed.insert(&*unmended);
      continue;
    }
    ADD_FAILURE() << release << ": " << loss.table << ": " << loss.text << ", and no notice tells it";
  }
}

void CustomerRows::checkAllWereUsed(bool withPublishedTables, const std::set<const Change*>& used) {
  // A change declared for rows that no longer move hides the next one that does. Without the published tables, each
  // change that does not need them is due; with them, those that need them.
  const auto due = [&](const Change& change) {
    return change.server.value_or(GetParam()) == GetParam() && change.withPublishedTables == withPublishedTables;
  };
  for (const Change& change : plainChanges | std::views::filter(due)) {
    EXPECT_TRUE(used.contains(&change)) << change.release << " no longer changes " << change.table << " "
                                        << change.column;
  }
  for (const OwnTold& own : unmendedOwn) {
    EXPECT_TRUE(own.server.value_or(GetParam()) != GetParam() || ownUsed.contains(&own))
        << own.release << " no longer loses the customer's own values on " << own.table << " (" << own.notice
        << "): mended? Then take it out";
  }
  for (const Overlap& fault : unmendedOverlaps) {
    EXPECT_TRUE(overlapsUsed.contains(&fault)) << fault.release << " no longer makes lines of " << fault.table
                                               << " valid at once (" << fault.fault << "): mended? Then take it out";
  }
  for (const UnfollowableOffer& offer : unmendedOffers) {
    EXPECT_TRUE(offersUsed.contains(&offer)) << offer.release << " no longer offers what the database refuses on "
                                             << offer.table << " (" << offer.fault << "): mended? Then take it out";
  }
  for (const RawStop& stop : unmendedStops) {
    if (stop.server.value_or(GetParam()) != GetParam()) continue;
    EXPECT_TRUE(stopped.contains(&stop)) << stop.release << " no longer stops with the server's error at " << stop.table
                                         << " (" << stop.fault << "): mended? Then take it out";
  }
  for (const Change& change : unmendedChanges | std::views::filter(due)) {
    EXPECT_TRUE(used.contains(&change)) << change.release << " no longer changes " << change.table << " "
                                        << change.column << " as it did (" << change.fault
                                        << "): mended? Then move it to plainChanges "
                                        << "if it is told there, or take it out";
  }
}

void CustomerRows::compareWithTheOtherServer() {
  const TTipoCon other = GetParam() == TTipoCon::Firebird ? TTipoCon::PostgreSQL : TTipoCon::Firebird;
  for (const auto& [walk, end] : ends) {
    keep(end, walkEndFile(walk, GetParam()));
    const auto there = keptBy(walkEndFile(walk, other));
    if (!there) {
      std::cout << "The walk " << walk
                << " on the other server has not ended on this build: it compares when it does\n";
      continue;
    }
    const std::vector<std::string> found = differences(end, *there);
    std::cout << "The walk " << walk << " compared with the other server's: " << end.values.size() << " values here, "
              << there->values.size() << " there, " << found.size() << " differences\n";
    std::string shown;
    for (std::size_t i = 0; i < std::min<std::size_t>(found.size(), 40); ++i) shown += "\n  " + found[i];
    EXPECT_TRUE(found.empty()) << "the walk " << walk << " leaves the customer's rows otherwise than on the other "
                               << "server:" << shown;
  }
}

TEST_P(CustomerRows, EveryReleaseDropsMergesOrChangesOnlyWhatItPlainlySetsAndTellsWhatGoes) {
  std::set<const Change*> used;
  checkEveryReleaseBothWays(false, used);
  checkAllWereUsed(false, used);
  compareWithTheOtherServer();
}

/// The first codes of a table that the sample has, as text.
std::vector<std::string> codesOf(const Name& table, const Name& column, int count) {
  std::vector<std::string> codes;
  if (!host::Catalog(nDMConexao.Conexao()).exists(host::ObjectKind::Table, table)) return codes;
  for (const Registro& row :
       ExecutarSQL(Format("select %0:s from %1:s order by %0:s {LIMIT(%2:d)}", column, table, count)))
    codes.push_back(rowText(row));
  return codes;
}

/// Made-up published tables: some codes that the sample has, with other texts, and some that it does not.
std::map<TabelaPublicada, std::string> madeUpPublishedTables() {
  const auto list = [](std::vector<std::string> codes, const std::vector<std::string>& more) {
    codes.insert(codes.end(), more.begin(), more.end());
    std::string text = "code\tdescription\n";
    for (const std::string& code : codes) text += Format("%s\tPublicado %s\n", code, code);
    return text;
  };
  return {
      {TabelaPublicada::ParteDoCorpoAtingida, list({}, {"753030000", "753050000", "1"})},
      {TabelaPublicada::AgenteCausador, list({}, {"302010250", "302010300"})},
      {TabelaPublicada::SituacaoGeradora, "code\tdescription\tapplication\n1\tTombo\tEscadas\n4\tImpacto\t\n"},
      {TabelaPublicada::SituacaoGeradoraAcidente, list({}, {"200004300", "11"})},
      {TabelaPublicada::NaturezaDaLesao, list({}, {"702000000", "21"})},
      {TabelaPublicada::MotivosDeAfastamento,
       list(codesOf("ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO", 3), {"37", "38"})},
      {TabelaPublicada::AgentesNocivos, list(codesOf("FATORRISCO", "CODIGOFATORRISCO", 3), {"01.01.001", "09.01.001"})},
      {TabelaPublicada::ProcedimentosDiagnosticos, list({}, {"1", "2", "529", "885"})},
      {TabelaPublicada::Treinamentos, list({}, {"1006", "1207", "3701"})},
      {TabelaPublicada::UnidadesDeMedida, list({}, {"1", "3"})},
      {TabelaPublicada::NaturezaDeRendimentos, list({}, {"12001", "12002"})},
      {TabelaPublicada::SubclassesCNAE, list(codesOf("ATIVFEDERAL", "CODIGOATIVFEDERAL", 2), {"6201-5/01"})},
      {TabelaPublicada::CodigosDeReceitaAM, list({}, {"1303", "1304"})},
  };
}

// The steps that need the published tables run only with them.
TEST_P(CustomerRows, WithThePublishedTablesEveryReleaseDropsMergesOrChangesOnlyWhatItPlainlySetsAndTellsWhatGoes) {
  use(databaseBefore(GetParam(), Sample::With, plugins().front()));
  const PublishedTables tables(madeUpPublishedTables());
  std::set<const Change*> used;
  checkEveryReleaseBothWays(true, used);
  checkAllWereUsed(true, used);
  compareWithTheOtherServer();
}

}  // namespace
}  // namespace tests
