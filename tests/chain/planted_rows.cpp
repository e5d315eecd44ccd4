/*
 * Holds, as constant data, rows to enter into the database at given points of the upgrade chain
 * and queries with the text that later releases must make of them. The two tables are tied only by
 * their values: a row planted under 21.5.0 is looked up under 21.7.0 and again under 22.10.0 by
 * its accident number, so a key changed in one table must be changed in the other. Both are built
 * when the program's static objects are initialised, so an initialiser in another source file must
 * not read them. Their string views point to literals, which outlive every use.
 */
#include "chain/planted_rows.h"

namespace tests {

using namespace std::chrono;

namespace {

// Adds the time to the day's midnight as a local time, which carries no time zone, so the moment
// stays as written on whatever machine runs it: at(2022y / 4 / 20, 9h, 15min) is what the log
// query of 22.9.0 expects as 2022-04-20 09:15:00. Nothing is refused here: 24h rolls over to the
// next day, and a day that the month lacks runs on into the next month, as 30 February 2021 into 2
// March.
TDateTime at(year_month_day day, hours hour, minutes minute) { return local_days{day} + hour + minute; }

}  // namespace

// Each row gives its values in the order of the field list, one for each field; the compiler does
// not check this, since a row is a plain vector. Entries go by release number, not by text, so
// 21.12.0 follows 21.9.0. Within a release, a row that others repeat the key of comes first: the
// observation AM01 before the incentive that names it, the lawsuit before its contract and the
// contract before its note. Codes such as 901 and 9001 lie above the bounds that the later queries
// filter by. Null stands where a conversion must also meet a missing value.
const std::vector<PlantedRows> plantedRows{
    // S-5013 returns of two workplaces: only a code that begins with the word goes.
    {"21.4.1",
     "ESOCIALRET5013IDEESTABLOT",
     "CODIGOEMPRESA, CODIGOESOCIALTRANSACAO, EVENTO, SEQESTABLOT, TPINSC, NRINSC, CODLOTACAO",
     {{1, 5013, "S-5013", 2, 1, "11222333", "eSocial-0001"}, {1, 5013, "S-5013", 3, 1, "11222333", "LOJA ESOCIAL"}}},
    // Work-accident reports: the day of the report and the day of the leave differ, so that a last working day taken
    // from the wrong one shows.
    {"21.5.0",
     "FUNCCATSST",
     "CODIGOEMPRESA, CODIGOFUNCCONTR, DATACAT, NUMEROACIDENTE, SEQ, TIPOCAT, TIPOACID, DATAAFAST, HORAAFAST, "
     "HORAATEACIDTRAB",
     {{1, 1, 2021y / 4 / 12, 901, 1, 1, 1, 2021y / 4 / 9, 830, 200},
      {1, 2, 2021y / 5 / 3, 902, 1, 2, 2, 2021y / 5 / 3, 1415, 645}}},
    // Trainings: two that stay valid and one that a later list closes.
    {"21.5.1",
     "TREINAMENTO",
     "CODIGOTREINAMENTO, DESCRICAOTREINAMENTO, DATAINICIAL",
     {{1006, "Trabalho em escadas", 2021y / 1 / 1},
      {1207, "Operação de máquinas", 2021y / 1 / 1},
      {3701, "Treinamento encerrado", 2021y / 1 / 1}}},
    // A layout of the customer's own, before any of the system's.
    {"21.6.0", "LAYOUTCUSTOINDFOLHA", "CODIGOLAYOUTCUSTOINDFOLHA, DESCRICAO", {{9, "Custos da padaria"}}},
    {"21.6.2",
     "NFSELAYOUT",
     "CODIGONFSELAYOUT, DESCRNFSELAYOUT, TIPOARQUIVO, EHTARVENI, ATIVO, CONVERSAO, FORMATODATA, SEPARADORCASASDEC, "
     "FORMATOPERCENTUAL, EDITADO",
     {{9001, "Layout do cliente", 1, "0", "1", 0, "dd/mm/yyyy", ",", 0, "1"},
      {9002, "Layout desativado", 1, "0", "0", 0, "dd/mm/yyyy", ",", 0, Null}}},
    {"21.7.0",
     "FUNCAMBTRAB",
     "CODIGOEMPRESA, CODIGOFUNCCONTR, DATAINICIAL, CODIGOAMBIENTETRAB",
     {{1, 1, 2021y / 1 / 4, 1}}},
    {"21.9.0",
     "IMPDADOSESOCIALETAPA",
     "CODIGOEMPRESA, SEQ, CODIGOETAPA, NOMEETAPA, STATUSIMPDADOSESOCIAL, DATAHORA",
     {{1, 901, 1, "Importação S-2200", 2, 2021y / 9 / 10}}},
    {"21.12.0",
     "CFGAUTOSNACIONAL",
     "CODIGOCONFIGAUTOSNACIONAL, DESCRICAOCFGAUTOSNACIONAL, ETAPASEXECUCAO",
     {{901, "Transmissão mensal", "1;2;3"}}},
    {"21.12.1",
     "SIMPLESNACIONALFILATRANSMIT",
     "CODIGOEMPRESA, CODIGOESTAB, COMPETENCIA, STATUS",
     {{1, 1, 2022y / 3 / 1, 2}}},
    // The log of the transmissions: one entry with its moment, one that was written without.
    {"22.3.0",
     "SIMPLESNACIONALFILATRANSLOG",
     "CODIGOEMPRESA, COMPETENCIA, SEQUENCIA, DATAEHORA",
     {{1, 2022y / 3 / 1, 1, at(2022y / 4 / 20, 9h, 15min)}, {1, 2022y / 3 / 1, 2, Null}}},
    {"22.4.0",
     "OPCAOICMSAM",
     "CODIGOEMPRESA, CODIGOESTAB, DATAICMSAM, APURAICMSAM, REGIMEAPURACAO, PERIODOAPUICMSAM, PERIODOAPUCIAP, "
     "CODIGOIMPOSTOICMS, VARIACAOIMPOSTOICMS, CODIGOIMPOSTOSUBTRIBUT, VARIACAOIMPOSTOSUBTRIBUT",
     {{1, 1, 2022y / 1 / 1, "1", 1, 1, 1, 1449, 0, 1420, 0}}},
    // The moment of a queued transmission came with this release.
    {"22.4.0",
     "SIMPLESNACIONALFILATRANSMIT",
     "CODIGOEMPRESA, COMPETENCIA, STATUS, DATAEHORA",
     {{1, 2022y / 4 / 1, 0, at(2022y / 5 / 18, 17h, 40min)}}},
    {"22.5.0", "SPEDFIS0460", "CODIGOEMPRESA, CODIGOOBS", {{1, "AM01"}}},
    {"22.5.0",
     "INCENTIVOAM",
     "CODIGOEMPRESA, CODIGOESTAB, CODIGOINCENTIVO, DESCRICAO, CODIGOOPERACAOSAIDA, AJUSTESPEDSAIDA, "
     "OBSERVACAO0460SAIDA, COMPLEMENTOSAIDA, CODIGOOPERACAOENTRADA, AJUSTESPEDENTRADA, OBSERVACAO0460ENTRADA, "
     "COMPLEMENTOENTRADA",
     {{1, 1, 901, "Incentivo da padaria", 40001, "AM020001", "AM01", "Saídas", 40001, "AM010001", "AM01", "Entradas"}}},
    {"22.6.0",
     "CFGAUTOMGUIAS",
     "CODIGOCONFIG, DESCRICAOCONFIG, CODIGOEMPRESA, PROCESSAREINF, TIPOGUIA, ARREDONDAMENTO, ENVIOAUTOEDOC, DIRETORIO",
     {{901, "Guias da padaria", 1, "0", "DARF", 0.5, "0", "C:\\Guias"},
      {902, "Guias de todos", Null, "0", "DARF", 0, "0", "C:\\Guias"}}},
    {"22.8.1", "OPCAOICMSTO", "CODIGOEMPRESA, CODIGOESTAB, DATAICMSTO, APURAICMSTO", {{1, 1, 2022y / 8 / 1, "1"}}},
    {"22.8.1",
     "TOTALICMSRRDEBESPECIAIS",
     "CODIGOEMPRESA, CODIGOESTAB, DATALCTOFIS, SEQ, CODIGOIMPOSTO, VARIACAOIMPOSTO, DATAVCTODEBITO, VALORDEBITO, "
     "CODIGOOPERACAOFIS, AJUSTESPED, TIPOTABELASPED, GERADOAPURACAO",
     {{1, 1, 2022y / 8 / 31, 1, 1449, 0, 2022y / 9 / 10, 812.4, 40001, "RR000001", "5.3", 1}}},
    // A labour lawsuit with one contract and a note on it, whose column grows later.
    {"22.12.0",
     "ESOCIALPROCTRAB",
     "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, ORIGEMPROCTRAB, DTSENT, UFVARA, CODMUNIC, IDVARA",
     {{1, "00012345620225120001", "123.456.789-09", 1, 2022y / 11 / 8, "SC", 8105, "0001"}}},
    {"22.12.0",
     "PROCTRABINFOCONTRATO",
     "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, TPCONTR, INDCONTR, INDCATEG, INDNATATIV, INDMOTDESLIG, INDUNIC, "
     "COMPINI, COMPFIM, REPERCPROC, VRREMUN, VRAPI, VR13API, VRINDEN, ESTAB",
     {{1, "00012345620225120001", "123.456.789-09", 1, 1, "S", "N", "N", "N", "N", 2021y / 1 / 1, 2022y / 6 / 1, 1,
       2500, 0, 0, 0, 1}}},
    {"22.12.0",
     "PROCTRABOBSERVACOES",
     "CODIGOEMPRESA, NRPROCTRAB, CPFTRAB, SEQUENCIA, SEQOBSERVACAO, OBSERVACAO",
     {{1, "00012345620225120001", "123.456.789-09", 1, 1, "Acordo homologado em audiência, pago em três parcelas"}}},
};

// A row is written as its values joined by bars, with NULL for a missing one and days as
// 2021-04-09. Queries that expect several rows sort by their first column, as the server promises
// no order otherwise. Each query uses the names valid after its release: the guides are planted by
// CODIGOCONFIG but read by CODIGOCONFIGGUIAAUTOMATIZADA. Accident 901, reported on 12 April with
// leave from 9 April, must give 9 April. Of the S-5013 returns, row 2 with eSocial-0001 is gone,
// row 3 keeps LOJA ESOCIAL, and a row 1 with code 0 stands beside it. CFGPPPSST is queried
// although plantedRows has no entry for it.
const std::vector<ExpectedRows> expectedRows{
    {"21.7.0",
     "select NUMEROACIDENTE, ULTIMODIATRAB from FUNCCATSST where NUMEROACIDENTE > 900 order by 1",
     {"901|2021-04-09", "902|2021-05-03"}},
    {"21.7.1", "select CODIGOLAYOUTCUSTOINDFOLHA, MASCARACLASSIFNIVEL from LAYOUTCUSTOINDFOLHA", {"9|99.999.999.999"}},
    {"21.8.0",
     "select CODIGOFUNCCONTR, DATAFINAL from FUNCAMBTRAB where CODIGOEMPRESA = 1 order by 1",
     {"1|2100-12-31"}},
    {"21.8.3", "select DATAINICIOPPPSST, POSSUIPCMSO from CFGPPPSST where CODIGOEMPRESA = 1", {"1990-01-01|1"}},
    {"21.9.1",
     "select CODIGONFSELAYOUT, ATIVO, char_length(ATIVO), EDITADO from NFSELAYOUT where CODIGONFSELAYOUT > 9000 "
     "order by 1",
     {"9001|1|1|1", "9002|0|1|NULL"}},
    {"21.9.1", "select SEQ, DATAHORA from IMPDADOSESOCIALETAPA where SEQ = 901", {"901|2021-09-10 00:00:00"}},
    {"22.6.0", "select DATAICMSAM, PORTEEMPRESA from OPCAOICMSAM where CODIGOEMPRESA = 1", {"2022-01-01|0"}},
    {"22.7.0",
     "select CODIGOTREINAMENTO, DATAFINAL from TREINAMENTO where CODIGOTREINAMENTO in (1006, 1207, 3701) order by 1",
     {"1006|NULL", "1207|NULL", "3701|2022-07-19"}},
    {"22.8.1",
     "select SEQESTABLOT, CODLOTACAO from ESOCIALRET5013IDEESTABLOT where CODIGOESOCIALTRANSACAO = 5013 order by 1",
     {"1|0", "3|LOJA ESOCIAL"}},
    {"22.8.2", "select DATAICMSTO, PORTEEMPRESA from OPCAOICMSTO where CODIGOEMPRESA = 1", {"2022-08-01|0"}},
    // The special debits of Roraima keep in their origin whether the assessment generated them.
    {"22.8.2",
     "select SEQ, VALORDEBITO, ORIGEMDADO from TOTALICMSRRDEBESPECIAIS where CODIGOEMPRESA = 1",
     {"1|812.4|1"}},
    {"22.9.0",
     "select SEQUENCIA, DATAEHORA, DATAEHORAAT from SIMPLESNACIONALFILATRANSLOG where CODIGOEMPRESA = 1 order by 1",
     {"1|2022-04-20 09:15:00|2022-04-20 09:15:00", "2|NULL|NULL"}},
    {"22.9.0",
     "select COMPETENCIA, DATAEHORAAT from SIMPLESNACIONALFILATRANSMIT where CODIGOEMPRESA = 1 order by 1",
     {"2022-03-01|NULL", "2022-04-01|2022-05-18 17:40:00"}},
    {"22.10.0",
     "select NUMEROACIDENTE, HOUVEAFAST from FUNCCATSST where NUMEROACIDENTE > 900 order by 1",
     {"901|0", "902|0"}},
    {"22.10.0",
     "select CODIGOCONFIGGUIAAUTOMATIZADA, CODIGOEMPRESACFG from CFGAUTOMGUIAS "
     "where CODIGOCONFIGGUIAAUTOMATIZADA > 900 order by 1",
     {"901|1", "902|NULL"}},
    {"23.1.0",
     "select CODIGOCONFIGAUTOSNACIONAL, PUBLICARDEMONSTRATIVO from CFGAUTOSNACIONAL where CODIGOCONFIGAUTOSNACIONAL = "
     "901",
     {"901|0"}},
    {"23.1.0",
     "select SEQOBSERVACAO, OBSERVACAO from PROCTRABOBSERVACOES where CODIGOEMPRESA = 1",
     {"1|Acordo homologado em audiência, pago em três parcelas"}},
    {"23.3.0",
     "select CODIGOINCENTIVO, FORMACALCULOFATOR, REGRACALCULO, GERARCOMPLEMENTAR from INCENTIVOAM "
     "where CODIGOINCENTIVO = 901",
     {"901|0|NULL|1"}},
};

}  // namespace tests
