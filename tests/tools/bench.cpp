// The program behind scripts/bench. It times the real runner on throw-away databases.
//
//     bench firebird|postgresql RUNS ROWS [floor|growth] [durable|fast]
//
// The floor is timed on the sample, and on PostgreSQL also with ROWS rows a table; the growth with ROWS and ten times
// as many. Each figure is printed with its target and whether it meets it, and the floor's with the machine's load as
// its runs began and ended; on PostgreSQL the sample's chain comes with its round trips, which the load does not
// move. The part runs only that half, so that a long run of the growth need not wait for the floor.
// The runner's progress during the growth goes to $BENCH_PROGRESS-ROWS.log, each line after the milliseconds since the
// chain began; with BENCH_TO set to a release, the growth stops there, and with BENCH_DUMP the schema and rows that it
// left go to $BENCH_DUMP-ROWS.txt. On Firebird, BENCH_KEEP keeps the database file that it left as
// $BENCH_KEEP-ROWS.fdb, to look into a step's plans there. With BENCH_REPLAY, each script that the floor replays is
// kept as $BENCH_REPLAY-N.sql, N counting from 1, to run it apart.
// With DBMIG_ROUND_TRIP_TEXTS set, the sample's chain on PostgreSQL also shows the texts sent that took it the most
// time, from its first run alone.
//
// By default the databases write as a customer's do: PostgreSQL with its shipped settings (fsync, full_page_writes,
// synchronous_commit and autovacuum on), Firebird files with forced writes, as `dbmig init` makes them. `fast` turns
// them off, as the tests run, which measures the runner's own work rather than the disk's.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>

#include "conversion/journal.h"
#include "host/query.h"
#include "host/sql.h"
#include "host/text.h"
#include "support/chain.h"
#include "support/dump.h"
#include "support/postgresql_server.h"
#include "support/system.h"

namespace tests {
namespace {

using Clock = std::chrono::steady_clock;

std::int64_t millisecondsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

std::int64_t millisecondsOf(const std::string& command) {
  const auto start = Clock::now();
  mustRun(command);
  return millisecondsSince(start);
}

std::int64_t median(std::vector<std::int64_t> values) {
  std::ranges::sort(values);
  return values[values.size() / 2];
}

double ratio(std::int64_t value, std::int64_t base) {
  return std::round(100 * static_cast<double>(value) / static_cast<double>(base)) / 100;
}

std::filesystem::path memoryFile() { return scratchFolder() / "memory"; }

/// The runner's command line; its output goes nowhere, or to the caller where `shown`.
std::string runner(const ScratchDatabase& database, std::string_view command, std::string_view options = {},
                   bool shown = false) {
  return Format("DBMIG_PASSWORD=%s /usr/bin/time -f %%M -o %s %s %s %s %s%s", shellQuoted(database.params().password),
                shellQuoted(memoryFile().string()), shellQuoted((programFolder() / "dbmig").string()), command,
                shellQuoted(database.address()), options, shown ? "" : " >/dev/null");
}

/// Runs a command and writes each line of its output to `progress`, after the milliseconds since `start`: the runner
/// shows each step's message as the step begins, so that what each release and step took can be read from it.
std::int64_t millisecondsOf(const std::string& command, std::ostream& progress, Clock::time_point start) {
  const auto begun = Clock::now();
  std::unique_ptr<FILE, int (*)(FILE*)> output(popen(command.c_str(), "r"), pclose);
  if (!output) throw Exception("cannot run " + command);
  std::array<char, 4096> line{};
  while (std::fgets(line.data(), line.size(), output.get()) != nullptr)
    progress << millisecondsSince(start) << '\t' << line.data() << std::flush;
  // pclose reports how the command ended.
  const int status = pclose(output.release());
  progress << millisecondsSince(start) << "\t-- end\n" << std::flush;
  if (status != 0) throw Exception(Format("%s failed with status %d", command, status));
  return millisecondsSince(begun);
}

/// Puts the server, or the start database's file that the runs copy, on durable or fast settings, and says which they
/// are as the server reads them back.
std::string useSettings(const ScratchDatabase& baseline, bool durable) {
  if (baseline.kind() == TTipoCon::Firebird) {
    mustRun(Format("gfix -user SYSDBA -write %s %s", durable ? "sync" : "async", shellQuoted(baseline.file())));
    const bool forced = mustRun("fbstat -h " + shellQuoted(baseline.file())).find("force write") != std::string::npos;
    return forced ? "the database file with forced writes" : "the database file with asynchronous writes";
  }
  // The throw-away server starts with them off; what ALTER SYSTEM writes takes precedence over its configuration.
  const PostgreSQLServer& server = PostgreSQLServer::instance();
  const std::vector<std::string> names{"fsync", "full_page_writes", "synchronous_commit", "autovacuum"};
  for (const std::string& name : names) {
    const bool on = durable || name == "synchronous_commit";
    server.administer(Format("alter system set %s = %s", name, on ? "on" : "off"));
  }
  server.administer("select pg_reload_conf()");
  // The server reads its files again after it has answered; a new connection sees them once it has.
  std::string shown;
  for (int attempt = 0; attempt < 50; ++attempt) {
    const CurrentConnection connection(baseline);
    std::vector<std::string> settings;
    for (const std::string& name : names)
      settings.push_back(
          name + " " + ExecutarSQL(Format("select current_setting('%s') as VALOR", name)).First()["VALOR"].AsString());
    shown = Join(settings, ", ");
    if (shown.find(durable ? "fsync on" : "fsync off") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  server.administer("checkpoint");
  return "PostgreSQL with " + shown;
}

// The floor: what the server needs for the changes alone.

/// Brings a database through the chain as the growth does: the numbers first, then up to each release after which a
/// stage adds its rows, and those rows, then to the end, or as far as BENCH_TO. `upTo` brings `database` to the release
/// it is given, or to the last when given none.
void throughStages(const ScratchDatabase& database, int rows, const std::function<void(const char* release)>& upTo);

/// The chain's changing statements and their transactions, without the host's own notes and those that fail. With
/// rows, in one part up to each release after which the growth adds rows, and one to the last.
std::vector<std::vector<std::string>> changingStatements(const ScratchDatabase& baseline, int rows) {
  const auto database = baseline.copy();
  std::vector<std::vector<std::string>> parts;
  std::size_t done = 0;
  const auto upTo = [&](const char* release) {
    CurrentConnection connection(*database);
    std::vector<std::string>& statements = parts.emplace_back();
    connection.OnToleratedError = [&](const EDatabaseError&) { statements.pop_back(); };
    connection.OnStatement = [&](std::string_view sql) {
      if (isQuery(sql) || sql.find(host::Journal::table) != std::string_view::npos) return;
      if (sql != "start transaction") {
        statements.emplace_back(sql);
      } else if (baseline.kind() == TTipoCon::PostgreSQL) {
        statements.emplace_back("begin");
      }
      // isql is always in a transaction.
      if (baseline.kind() == TTipoCon::Firebird && sql != "start transaction" && !connection.InTransaction())
        statements.emplace_back("commit");
    };
    TnDMConvBase dm;
    for (; done < plugins().size(); ++done) {
      if (release != nullptr && plugins()[done].release() > host::parseRelease(release)) break;
      convert(plugins()[done], dm);
    }
  };
  if (rows == 0) {
    upTo(nullptr);
  } else {
    throughStages(*database, rows, upTo);
  }
  return parts;
}

/// Where BENCH_REPLAY asks for it, a copy of the script that a replay runs.
void keepReplay(const std::string& script) {
  static int kept = 0;
  if (const char* start = std::getenv("BENCH_REPLAY"))
    std::filesystem::copy_file(script, Format("%s-%d.sql", start, ++kept),
                               std::filesystem::copy_options::overwrite_existing);
}

/// The script that replays the statements through the server's own client. `together` sends each transaction in one
/// round trip, joined by psql's `\;`, and each statement outside one alone, as the runner must.
std::string replay(const ScratchDatabase& database, const std::vector<std::string>& statements, bool together = false) {
  const std::string script = scratchFolder() / "replay.sql";
  if (database.kind() == TTipoCon::Firebird) {
    std::ofstream(script) << "set autoddl off;\nset term ^^;\n" << Join(statements, "^^\n") << "^^\n";
    keepReplay(script);
    return Format("isql-fb -q -bail -user SYSDBA -ch UTF8 -i %s %s", shellQuoted(script), shellQuoted(database.file()));
  }
  std::ofstream file(script);
  bool inTransaction = false;
  for (const std::string& sql : statements) {
    if (sql == "begin") inTransaction = true;
    const bool ends = sql == "commit" || sql == "rollback";
    file << sql << (together && inTransaction && !ends ? "\n\\;\n" : ";\n");
    if (ends) inTransaction = false;
  }
  file.close();
  keepReplay(script);
  return Format("PGPASSWORD=%s PGCLIENTENCODING=UTF8 psql -qX -v ON_ERROR_STOP=1 -f %s %s",
                shellQuoted(database.params().password), shellQuoted(script), shellQuoted(database.address()));
}

// Growth: the chain with many rows in each table that a step converts row by row.

/// Rows for one table, as expressions over a number N that no row of the sample uses. Its other NOT NULL columns get 1.
struct Bulk {
  const char* table;
  std::map<std::string, std::string> values;
  /// A table keyed by a 16-bit code takes no more rows than it has codes: the N below 100000 + `most`.
  int most = 0;
};

struct Stage {
  const char* release;  ///< The rows are added when the database has reached this one.
  std::vector<Bulk> bulks;
};

// A 16-bit key holds 32,767 codes, and those from 1000 up are free in the sample. A million rows take all of them, and
// fewer rows as many in proportion, so that such a table grows with the others: the code of row N is N - 99000, and
// other tables spread their rows over as many companies.
constexpr int firstFreeCode = 1000;
constexpr int freeCodes = 32767 - firstFreeCode;

int codesFor(int rows) {
  return static_cast<int>(std::clamp<std::int64_t>(std::int64_t{rows} * freeCodes / 1000000, 1, freeCodes));
}

std::vector<Stage> stages(int rows) {
  const auto dayOf = [](const char* number, std::chrono::year from = std::chrono::year{1800}) {
    return Format("{TIMESTAMPADD(DAY, %s, %s)}", number, ValorParaSQL(from / 1 / 1));
  };
  const std::string day = dayOf("N - 100000");
  // For a table keyed by the day alone: after the sample's days.
  const std::string laterDay = dayOf("N - 100000", std::chrono::year{2200});
  // Reports come in pairs that repeat a risk factor, and EFD-Reinf events with two keys each.
  const std::string reportDay = dayOf("N / 2 - 50000");
  const int codes = codesFor(rows);
  const std::string code = Format("N - %d", 100000 - firstFreeCode);
  const std::string company = Format("%d + mod(N - 100000, %d)", firstFreeCode, codes);
  // The how-manyth row of its company.
  const std::string ofCompany = Format("(N - 100000) / %d + 1", codes);
  return {
      {"21.2.1",
       {
           {"FUNCPESSOA", {{"CODIGOFUNCPESSOA", "N"}}},
           {"FUNCCONTRATO",
            {{"CODIGOFUNCCONTR", "N + 1000000"}, {"CODIGOFUNCPESSOA", "N"}, {"CODIGOSUPERVISORESTAGIO", "N"}}},
           {"PERIODOAQUIS",
            {{"CODIGOFUNCCONTR", "N + 1000000"}, {"SITPERIODO", "1"}, {"DIASJAPAGOS", "10"}, {"DATAFINAL", day}}},
           {"PERIODOCALCULO",
            {{"CODIGOEMPRESA", "N / 10000"},
             {"CODIGOPERCALCULO", "mod(N, 10000)"},
             {"COMPET", dayOf("80000")},
             {"SEQ", "1"}}},
           {"FUNCPERCALCULO",
            {{"CODIGOEMPRESA", "N / 10000"}, {"CODIGOPERCALCULO", "mod(N, 10000)"}, {"DATAPGTOFOLHA", dayOf("80000")}}},
           {"ESOCIALTRANSACAO", {{"CODIGOESOCIALTRANSACAO", "N"}, {"EVENTO", "'R-2060'"}}},
           {"ESOCIALDADOS",
            {{"CODIGOESOCIALTRANSACAO", "N / 2 * 2"},
             {"CAMPO", "trim(case mod(N, 2) when 0 then 'CODIGOESTAB' else 'COMPETENCIA' end)"},
             {"VALOR", "trim(case mod(N, 2) when 0 then '1' else '01/01/2021' end)"}}},
           {"JOBAGENDA", {{"CODIGOJOB", "13"}, {"CODIGOJOBAGENDA", "N"}, {"PERIODICIDADE", "0"}, {"DATAINICIAL", day}}},
           {"JOBCONFIGURACAO", {{"CODIGOJOB", "13"}, {"CODIGOJOBCFG", "N"}, {"CODIGOJOBAGENDA", "N"}}},
           // Companies, each with its settings of the payroll, of the accounting and a current period in which its
           // fixed pay items are recorded.
           {"EMPRESA", {{"CODIGOEMPRESA", code}}, codes},
           {"CFGEMPRESAFPA", {{"CODIGOEMPRESA", company}, {"DATAINICIAL", day}, {"UTILPPP", "1"}}},
           {"CFGEMPRESACTB",
            {{"CODIGOEMPRESA", code}, {"DATAINICIALEXERC", dayOf("0")}, {"DATAFINALEXERC", dayOf("2900000")}},
            codes},
           {"PERIODOCALCULO",
            {{"CODIGOEMPRESA", code},
             {"CODIGOPERCALCULO", "1"},
             {"CODIGOTIPOCALC", "1"},
             {"COMPET", "current_date"},
             {"SEQ", "1"}},
            codes},
           {"EVENTOEMPRESA",
            {{"CODIGOEMPRESA", company}, {"SEQ", ofCompany}, {"CODIGOEVENTO", "1"}, {"VALOREVENTO", "1"}}},
           // Pay items that advances, the management indicators and the income-tax incidence take in.
           {"EVENTO",
            {{"CODIGOEVENTO", code},
             {"CODIGOESTRUT", "trim('03.01.01.01')"},
             {"TIPOEVENTO", "1"},
             {"GRAVAREVENTO", "1"},
             {"EVENTOFORMARBASES", "0"},
             {"INCIDESOCIALIRRF", "0"}},
            codes},
           {"TIPOCONTRATO", {{"CODIGOTIPOCONTR", code}, {"CATEGORIA", "trim('01')"}}, codes},
           // The standard fixed values of those pay items, which 21.7.1 joins to the computed ones, and the companies'
           // own pay items by date, which 22.3.0 looks through: spread over the pay items as over the companies.
           {"EVENTOFIXOPADRAO", {{"CODIGOEVENTO", company}, {"SEQ", ofCompany}, {"VALOREVENTO", "1"}}},
           // Each company's current calculation of its own pay item, for one employee: 21.7.1 copies the pay item's
           // standard values into the calculation's history, one of the item's values chosen among its SEQs.
           {"FUNCPERCALCULO",
            {{"CODIGOEMPRESA", code}, {"CODIGOPERCALCULO", "1"}, {"CODIGOFUNCCONTR", "N + 1000000"}},
            codes},
           {"CALCULOEVENTO",
            {{"CODIGOEMPRESA", code},
             {"CODIGOPERCALCULO", "1"},
             {"CODIGOFUNCCONTR", "N + 1000000"},
             {"CODIGOEVENTO", code}},
            codes},
           {"EVENTOEMP", {{"CODIGOEMPRESA", company}, {"CODIGOEVENTO", "1"}, {"DATAINICIAL", day}, {"STATUS", "1"}}},
           // The payroll's files for e-documents: guides that 21.10.0 knows, one without a guide and one it does not.
           {"CALCAUTOARQEDOC",
            {{"CODIGOCONFIG", "N"},
             {"GUIA", "trim(case mod(N, 4) when 0 then 'GPS' when 1 then 'darf' when 2 then '' else 'Avulsa' end)"}}},
           // Uni-professional ISS by period, which 21.7.1 turns into three bands each.
           {"TABELAUNIPROFISSIONAL", {{"PERIODO", laterDay}, {"FAIXA1", "10"}, {"FAIXA2", "20"}, {"FAIXA3", "30"}}},
           // Simples Nacional tables, of ICMS, of ISS and of neither, and the establishments' options that name two of
           // them, which 21.12.0 turns into the periods of each table.
           {"TABSSIMPLES",
            {{"CODIGO", "N"},
             {"DESCRICAO",
              "trim(case mod(N, 3) when 0 then 'Anexo I ICMS' when 1 then 'Anexo III ISS' else 'Anexo' end)"},
             {"TIPO", "1"},
             {"ANOBASE", "2020"}}},
           {"OPCAOSSIMPLESFEDERALRED",
            {{"CODIGOEMPRESA", company},
             {"CODIGOESTAB", "1"},
             {"DATASSIMPLESFEDERAL", day},
             {"CODTABSSREDICMS", "N"},
             {"CODTABSSREDISSQN", "N"}}},
           // Registers and settings of which a release fills a new column, or copies, over all their rows.
           {"BANCO", {{"CODIGOBANCO", code}}, codes},
           {"CONSELHOPROFIS", {{"CODIGOCONSELHO", code}, {"SIGLACONSELHO", "trim('CRM')"}}, codes},
           {"USUARIO", {{"CODIGOUSUARIO", code}}, codes},
           {"CONTADOR", {{"CODIGOCONT", code}}, codes},
           {"HISTORICOCTB", {{"CODIGOHISTCTB", code}}, codes},
           {"CFGEMPRESAFIS", {{"CODIGOEMPRESA", code}}, codes},
           {"CFGEMPRESAPAT", {{"CODIGOEMPRESA", code}}, codes},
           {"CFGCALCAUTOGPS", {{"CODIGOEMPRESA", code}, {"MODELOIMP", "trim('4')"}}, codes},
           {"ESTAB", {{"CODIGOEMPRESA", code}, {"CODIGOESTAB", "1"}}, codes},
           {"CFGSPEDFIS", {{"CODIGOEMPRESA", code}, {"CODIGOESTAB", "1"}}, codes},
           {"CFGIMPSPEDFISOUTROS", {{"CODIGOEMPRESA", code}, {"CODIGOESTAB", "1"}}, codes},
           {"CFGIMPNFEOUTROS", {{"CODIGOEMPRESA", code}, {"CODIGOESTAB", "1"}}, codes},
           {"CFGEMPRESAGEM", {{"CODIGOEMPRESA", code}, {"SOCIORESPCNPJ", "1"}}, codes},
           {"SOCIO", {{"CODIGOEMPRESA", company}, {"CODIGOSOCIO", ofCompany}}},
           {"OPCAOEFD", {{"CODIGOEMPRESA", company}, {"CODIGOESTAB", "1"}, {"DATAEFD", day}}},
           {"EFDAJUSTEBASECALCCONTRIBAPUR", {{"CODIGOEMPRESA", company}, {"CODIGOESTAB", "1"}, {"SEQ", ofCompany}}},
       }},
      {"21.8.2",
       {{"OPCAOSPEDCTBDET", {{"CODIGOEMPRESA", company}, {"DATAOPCAO", dayOf("N")}, {"FORMAGERACAOPLANOCONTA", "1"}}}}},
      {"21.8.3",
       {
           {"CARGO", {{"CODIGOCARGO", "N"}}},
           {"CADASTROEPI", {}},
           {"LAUDOMEDICOSST", {{"DATALAUDO", reportDay}, {"CODIGOCARGO", "N"}, {"CODIGOFATORRISCO", "'01.01.018'"}}},
           {"LAUDOMEDICOSSTEPI", {{"DATALAUDO", reportDay}, {"CODIGOCARGO", "N"}, {"CODIGOFATORRISCO", "'01.01.018'"}}},
       }},
      {"22.2.0",
       {
           {"DADOSOBRIGATORIOSADMISSAO", {{"CODIGOFUNCCONTR", "N"}}},
           {"DADOSNAOOBRIGATORIOSADMISSAO",
            {{"CODIGOFUNCCONTR", "N"}, {"REGIMEPREV", "1"}, {"CODIGOSUPERVISORESTAGIO", "N"}}},
       }},
      {"22.11.1", {{"FUNCPROCESSOTRABTRIB", {{"NRPROCTRAB", "cast(N as varchar(20))"}}}}},
  };
}

/// A bulk that names no value is a parent of which one row is enough.
void add(Bulk bulk) {
  std::string source = bulk.values.empty() ? "NUMEROS where N = 100000" : "NUMEROS";
  if (bulk.most > 0) source += Format(" where N < %d", 100000 + bulk.most);
  for (const host::Column& column : host::Catalog(nDMConexao.Conexao()).columns(bulk.table)) {
    const bool isDay = column.type == Date || column.type == Timestamp;
    if (column.notNull)
      bulk.values.emplace(column.name, ValorParaSQL(isDay ? Variant("2020-01-01") : Variant(1), column.type.type));
  }
  host::Names fields;
  std::vector<std::string> values;
  for (const auto& [field, value] : bulk.values) {
    fields.push_back(field);
    values.push_back(value);
  }
  ExecutarSQLDireto(
      Format("insert into %s (%s) select %s from %s", bulk.table, Join(fields, ", "), Join(values, ", "), source));
}

void createNumbers(int count) {
  ExecutarSQLDireto("create table NUMEROS (N integer)");
  ExecutarSQLDireto("insert into NUMEROS values (100000)");
  for (int made = 1; made < count; made *= 2) {
    ExecutarSQLDireto(Format("insert into NUMEROS select N + %d from NUMEROS where N < %d", made,
                             100000 + std::min(made, count - made)));
  }
}

void throughStages(const ScratchDatabase& database, int rows, const std::function<void(const char* release)>& upTo) {
  // Adding the rows is reported, the numbers with the first of them: it must stay small beside the chain.
  const auto numbering = Clock::now();
  const auto all = [&] {
    const CurrentConnection connection(database);
    createNumbers(rows);
    return stages(rows);
  }();
  std::int64_t adding = millisecondsSince(numbering);
  // The growth of the releases up to this one alone, with the rows of those that come before it.
  const char* last = std::getenv("BENCH_TO");
  const auto upToLast = [&](const char* release) {
    return last == nullptr || VerStrToLongWord(release, 3) <= VerStrToLongWord(last, 3);
  };
  for (const Stage& stage : all) {
    if (!upToLast(stage.release)) break;
    upTo(stage.release);
    const auto start = Clock::now();
    const CurrentConnection connection(database);
    for (const Bulk& bulk : stage.bulks) add(bulk);
    // A database in use has the statistics that the server keeps: PostgreSQL's are worked out as its tables change,
    // and Firebird's only as an index is made, here on the empty tables of the start, which the upgrade works out
    // again itself.
    if (database.kind() == TTipoCon::PostgreSQL) ExecutarSQLDireto("analyze");
    adding += millisecondsSince(start);
    std::cerr << Format("  %d rows, added at %s: %d ms\n", rows, stage.release, adding);
    adding = 0;
  }
  upTo(last);
}

struct Cost {
  std::int64_t milliseconds = 0;
  std::int64_t megabytes = 0;
  /// What each release took, from its first line of progress to the first line that is not its own.
  std::map<std::string, std::int64_t> releases;
};

/// Where the runner's progress goes, with the time of each line: BENCH_PROGRESS names the start of the file's name.
std::filesystem::path progressFile(int rows) {
  const char* start = std::getenv("BENCH_PROGRESS");
  return Format("%s-%d.log", start != nullptr ? start : (scratchFolder() / "progress").string(), rows);
}

/// What each release took, read from the progress: the runner starts each of its lines with the release, and the
/// release's time runs to the next line that does not. A release that shows nothing is counted with the one before.
std::map<std::string, std::int64_t> releaseTimes(const std::filesystem::path& file) {
  std::map<std::string, std::int64_t> times;
  std::ifstream progress(file);
  std::string running;
  std::int64_t begun = 0;
  for (std::string line; std::getline(progress, line);) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    const std::int64_t at = std::stoll(line.substr(0, tab));
    const std::string text = line.substr(tab + 1);
    const std::size_t colon = text.find(": ");
    std::string release = colon != std::string::npos ? text.substr(0, colon) : std::string();
    if (release.find_first_not_of("0123456789.") != std::string::npos || std::ranges::count(release, '.') != 2)
      release.clear();
    if (release == running) continue;
    if (!running.empty()) times[running] += at - begun;
    running = release;
    begun = at;
  }
  return times;
}

Cost chainWith(int rows, const ScratchDatabase& baseline) {
  const auto database = baseline.copy();
  Cost cost;
  std::ofstream progress(progressFile(rows));
  const auto begun = Clock::now();
  throughStages(*database, rows, [&](const char* release) {
    const std::string options = release != nullptr ? Format("--to %s --without-tables", release) : std::string();
    const std::int64_t milliseconds = millisecondsOf(runner(*database, "upgrade", options, true), progress, begun);
    const std::int64_t megabytes = std::stoll(readFile(memoryFile())) / 1024;
    // Each part of the chain is reported as it ends, since a long run may have to be cut short.
    std::cerr << Format("  %d rows, upgrade %s: %d ms, %d MB\n", rows, options.empty() ? "to the end" : options,
                        milliseconds, megabytes);
    cost.milliseconds += milliseconds;
    cost.megabytes = std::max(cost.megabytes, megabytes);
  });
  progress.close();
  cost.releases = releaseTimes(progressFile(rows));
  // The file itself, to run a step's statements again on the rows that made it slow.
  if (const char* kept = std::getenv("BENCH_KEEP"); kept != nullptr && database->kind() == TTipoCon::Firebird) {
    std::filesystem::copy_file(database->file(), Format("%s-%d.fdb", kept, rows),
                               std::filesystem::copy_options::overwrite_existing);
  }
  // What the chain left, to compare two builds on the same rows.
  if (const char* dumped = std::getenv("BENCH_DUMP")) {
    const CurrentConnection connection(*database);
    std::ofstream file(Format("%s-%d.txt", dumped, rows));
    for (const std::string& line : dump(host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table)))
      file << line << '\n';
  }
  return cost;
}

/// Whether a figure meets its target, as the lines show it.
std::string judged(double value, double most) {
  return Format("(target: at most %s: %s)", most, value <= most ? "met" : "missed");
}

/// The machine's load over the last minute, as /proc/loadavg gives it: a figure is read beside the load it was taken
/// at, since the machine may be shared.
std::string loadNow() {
  const std::string average = readFile("/proc/loadavg");
  return average.substr(0, average.find(' '));
}

double seconds(std::int64_t milliseconds) { return std::round(static_cast<double>(milliseconds) / 100) / 10; }

void growth(const char* server, const ScratchDatabase& baseline, int runs, int fewer) {
  constexpr double chainTarget = 10;
  constexpr double releaseTarget = 11;
  // A release is shown from this growth on, so that one that comes near its target is seen before it passes it.
  constexpr double shownFrom = 8;
  constexpr std::int64_t megabytesTarget = 200;
  std::vector<std::int64_t> small;
  std::vector<std::int64_t> large;
  std::map<std::string, std::vector<std::int64_t>> smallReleases;
  std::map<std::string, std::vector<std::int64_t>> largeReleases;
  std::int64_t megabytes = 0;
  // A half run at a higher load than the other moves every release's ratio: each half's load is shown beside them.
  std::vector<std::string> smallLoads;
  std::vector<std::string> largeLoads;
  const auto loaded = [](std::vector<std::string>& loads, const std::function<Cost()>& timed) {
    const std::string before = loadNow();
    Cost cost = timed();
    loads.push_back(before + " to " + loadNow());
    return cost;
  };
  for (int run = 0; run < runs; ++run) {
    const Cost few = loaded(smallLoads, [&] { return chainWith(fewer, baseline); });
    small.push_back(few.milliseconds);
    for (const auto& [release, milliseconds] : few.releases) smallReleases[release].push_back(milliseconds);
    const Cost many = loaded(largeLoads, [&] { return chainWith(10 * fewer, baseline); });
    large.push_back(many.milliseconds);
    for (const auto& [release, milliseconds] : many.releases) largeReleases[release].push_back(milliseconds);
    megabytes = std::max({megabytes, few.megabytes, many.megabytes});
  }
  std::cout << Format("%s: the machine's load was %s with %d rows a table, and %s with %d\n", server,
                      Join(smallLoads, ", "), fewer, Join(largeLoads, ", "), 10 * fewer);
  const double grown = ratio(median(large), median(small));
  std::cout << Format(
      "%s: %d rows a table take %d ms, %d take %d ms: %s times %s; the runner grows to %d MB "
      "(target: under %d: %s)\n",
      server, fewer, median(small), 10 * fewer, median(large), grown, judged(grown, chainTarget), megabytes,
      megabytesTarget, megabytes < megabytesTarget ? "met" : "missed");
  // In the order of the chain.
  std::vector<std::string> releases;
  for (const auto& [release, times] : largeReleases) releases.push_back(release);
  std::ranges::sort(releases, {}, [](const std::string& release) { return host::parseRelease(release); });
  int passed = 0;
  std::string most;
  double mostGrown = 0;
  for (const std::string& release : releases) {
    // A release that shows nothing with fewer rows took no time of its own there.
    if (!smallReleases.contains(release) || smallReleases[release].size() != largeReleases[release].size()) continue;
    const std::int64_t before = std::max<std::int64_t>(median(smallReleases[release]), 1);
    const std::int64_t after = median(largeReleases[release]);
    const double releaseGrown = ratio(after, before);
    if (releaseGrown > releaseTarget) ++passed;
    if (releaseGrown > mostGrown) std::tie(most, mostGrown) = std::tuple(release, releaseGrown);
    if (releaseGrown > shownFrom) {
      std::cout << Format("%s: %s takes %s s with %d rows a table, %s s with %d: %s times %s\n", server, release,
                          seconds(before), fewer, seconds(after), 10 * fewer, releaseGrown,
                          judged(releaseGrown, releaseTarget));
    }
  }
  std::cout << Format("%s: each release at most %s times: %s; most %s, %s times\n", server, releaseTarget,
                      passed == 0 ? "met" : Format("missed by %d release(s)", passed), most, mostGrown)
            << std::flush;
}

// The floor: what the server needs for the changes alone, on the sample and with many rows.

/// Times the chain against its changing statements replayed. With rows, the parts of the replay go between the
/// stages' rows as the runner's upgrades do, and only they are timed.
void againstTheFloor(const char* server, const ScratchDatabase& baseline, int runs, int rows, bool durable) {
  const auto parts = changingStatements(baseline, rows);
  const auto replayed = [&](bool together) {
    const auto database = baseline.copy();
    std::int64_t milliseconds = 0;
    std::size_t next = 0;
    const auto upTo = [&](const char*) {
      const std::vector<std::string>& statements = parts.at(next++);
      if (!statements.empty()) milliseconds += millisecondsOf(replay(*database, statements, together));
    };
    if (rows == 0) {
      upTo(nullptr);
    } else {
      throughStages(*database, rows, upTo);
    }
    return milliseconds;
  };
  // The round trips of the chain on the sample are counted too: unlike its time, the machine's load does not move
  // them, so that two builds can be compared on a busy machine.
  const std::filesystem::path trips = scratchFolder() / "round-trips.tsv";
  std::filesystem::remove(trips);
  // So are the runner's own questions of the catalogue, which the replayed floor does not ask.
  const std::filesystem::path questions = scratchFolder() / "catalogue-questions.tsv";
  std::filesystem::remove(questions);
  // Where DBMIG_ROUND_TRIP_TEXTS asks for the texts sent, the chain's are kept apart from those of the bench's own
  // work, to show which cost it the most.
  const std::filesystem::path texts = scratchFolder() / "round-trip-texts.tsv";
  std::filesystem::remove(texts);
  const bool textsAsked = std::getenv("DBMIG_ROUND_TRIP_TEXTS") != nullptr;
  const auto chained = [&] {
    if (rows > 0) return chainWith(rows, baseline).milliseconds;
    return millisecondsOf(Format("DBMIG_ROUND_TRIPS=%s DBMIG_CATALOGUE_COUNTS=%s %s", shellQuoted(trips.string()),
                                 shellQuoted(questions.string()),
                                 textsAsked ? "DBMIG_ROUND_TRIP_TEXTS=" + shellQuoted(texts.string()) + " " : "") +
                          runner(*baseline.copy(), "upgrade", "--without-tables"));
  };
  // Firebird's API runs one statement a call, and the embedded engine answers each call in this process: there is no
  // round trip to save, and so no lower floor.
  const bool lower = baseline.kind() == TTipoCon::PostgreSQL;
  std::vector<std::int64_t> chain;
  std::vector<std::int64_t> floor;
  std::vector<std::int64_t> lowerFloor;
  const std::string loadBefore = loadNow();
  for (int run = 0; run < runs; ++run) {
    chain.push_back(chained());
    floor.push_back(replayed(false));
    if (lower) lowerFloor.push_back(replayed(true));
  }
  // The targets are a customer's: on PostgreSQL against the lower floor, on Firebird against the floor, both writing
  // durably.
  const auto target = [&](double value, double most) {
    return durable ? " " + judged(value, most) : std::string(" (the target is for durable settings)");
  };
  const std::string where = rows == 0 ? "on the sample" : Format("with %d rows a table", rows);
  std::cout << Format("%s: %s, the machine's load was %s as the runs began and %s as they ended\n", server, where,
                      loadBefore, loadNow());
  const double overFloor = ratio(median(chain), median(floor));
  std::cout << Format("%s: %s, the chain takes %d ms, the floor %d ms: %s times%s\n", server, where, median(chain),
                      median(floor), overFloor, lower ? "" : target(overFloor, 1.05));
  if (rows == 0 && std::filesystem::exists(trips)) {
    // Each run adds its counts after a line of its process, by what each round trip was sent for: those of the first
    // run are shown, in the order that the runner writes them.
    std::string all;
    std::vector<std::string> kinds;
    for (const std::string& line : Split(readFile(trips), '\n')) {
      const std::size_t tab = line.find('\t');
      if (tab == std::string::npos) continue;
      if (line.starts_with("pid\t")) {
        if (!all.empty()) break;
        continue;
      }
      // A kind's line gives its round trips and their milliseconds.
      const std::vector<std::string> fields = Split(line, '\t');
      if (fields[0] == "all") {
        all = fields[1];
      } else if (fields.size() > 2) {
        kinds.push_back(Format("%s %s (%d ms)", fields[0], fields[1], std::llround(std::stod(fields[2]))));
      } else {
        kinds.push_back(Format("%s %s", fields[0], fields[1]));
      }
    }
    std::cout << Format("%s: %s, the chain makes %s round trips to the server: %s\n", server, where, all,
                        Join(kinds, ", "));
  }
  if (rows == 0 && std::filesystem::exists(texts)) {
    // The first run's, by the time that they took: each line gives the round trips of one text, their milliseconds,
    // what they were sent for and the text, its literals taken out.
    std::vector<std::tuple<double, std::string, std::string, std::string>> sent;
    bool first = true;
    for (const std::string& line : Split(readFile(texts), '\n')) {
      if (line.starts_with("pid\t")) {
        if (!std::exchange(first, false)) break;
        continue;
      }
      const std::size_t count = line.find('\t');
      const std::size_t time = line.find('\t', count == std::string::npos ? count : count + 1);
      const std::size_t kind = line.find('\t', time == std::string::npos ? time : time + 1);
      if (kind == std::string::npos) continue;
      sent.emplace_back(std::stod(line.substr(count + 1, time - count - 1)), line.substr(0, count),
                        line.substr(time + 1, kind - time - 1), line.substr(kind + 1, 100));
    }
    std::ranges::sort(sent, std::greater<>());
    constexpr std::size_t shown = 12;
    std::cout << Format("%s: %s, the texts that cost the chain the most:\n", server, where);
    for (std::size_t at = 0; at < std::min(sent.size(), shown); ++at) {
      const auto& [milliseconds, count, kind, text] = sent[at];
      std::cout << Format("  %s %s (%d ms): %s\n", count, kind, std::llround(milliseconds), text);
    }
  }
  if (rows == 0 && std::filesystem::exists(questions)) {
    // The first run's, with the three kinds asked most: where a change of the checks moves the count, it says which.
    std::vector<std::tuple<std::int64_t, std::string, std::string>> kinds;
    std::int64_t all = 0;
    bool first = true;
    for (const std::string& line : Split(readFile(questions), '\n')) {
      if (line.starts_with("pid\t")) {
        if (!std::exchange(first, false)) break;
        continue;
      }
      const std::vector<std::string> fields = Split(line, '\t');
      if (fields.size() < 2) continue;
      // With the milliseconds that the questions of the kind took.
      const std::string time = fields.size() > 2 ? Format(" (%d ms)", std::llround(std::stod(fields[2]))) : "";
      kinds.emplace_back(std::stoll(fields[1]), fields[0], time);
      all += std::get<0>(kinds.back());
    }
    std::ranges::sort(kinds, std::greater<>());
    std::vector<std::string> most;
    for (std::size_t kind = 0; kind < std::min<std::size_t>(kinds.size(), 3); ++kind)
      most.push_back(Format("%s %d%s", std::get<1>(kinds[kind]), std::get<0>(kinds[kind]), std::get<2>(kinds[kind])));
    std::cout << Format("%s: %s, the runner asks the catalogue %d times, most: %s\n", server, where, all,
                        Join(most, ", "));
  }
  if (lower) {
    const double overLower = ratio(median(chain), median(lowerFloor));
    std::cout << Format(
        "%s: %s, each transaction in one round trip, the floor takes %d ms: the chain %s times that%s\n", server, where,
        median(lowerFloor), overLower, target(overLower, 1.1));
  } else {
    std::cout << Format("%s: no lower floor, since the embedded engine has no round trip to save\n", server);
  }
  std::cout << std::flush;
}

/// Which build of the runner is timed. scripts/build makes the one that a user gets: no build type and no flags of its
/// own, the optimiser turned on by the project for the code that every row and statement goes through.
std::string timedBuild() {
  const std::filesystem::path folder = programFolder().parent_path();
  std::map<std::string, std::string> set;
  std::ifstream cache(folder / "CMakeCache.txt");
  for (std::string line; std::getline(cache, line);) {
    for (const char* name : {"CMAKE_BUILD_TYPE", "CMAKE_CXX_FLAGS"}) {
      const std::string head = std::string(name) + ":";
      if (!line.starts_with(head)) continue;
      const std::size_t equals = line.find('=');
      if (equals != std::string::npos && equals + 1 < line.size()) set[name] = line.substr(equals + 1);
    }
  }
  const std::string program = (programFolder() / "dbmig").string();
  if (set.empty()) return Format("the runner %s, built as scripts/build builds it for a user", program);
  std::vector<std::string> settings;
  for (const auto& [name, value] : set) settings.push_back(Format("%s=%s", name, value));
  return Format("the runner %s, built with %s: not as scripts/build builds it for a user", program,
                Join(settings, " and "));
}

}  // namespace
}  // namespace tests

int main(int argc, char** argv) try {
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const char* server = arguments.at(0).c_str();
  const int runs = std::stoi(arguments.at(1));
  std::string part;
  bool durable = true;
  for (std::size_t place = 3; place < arguments.size(); ++place) {
    const std::string& argument = arguments[place];
    if (argument == "floor" || argument == "growth") {
      part = argument;
    } else if (argument == "durable" || argument == "fast") {
      durable = argument == "durable";
    } else {
      throw std::invalid_argument("no such part or settings: " + argument);
    }
  }
  const tests::ScratchDatabase baseline(arguments[0] == "firebird" ? TTipoCon::Firebird : TTipoCon::PostgreSQL);
  tests::mustRun(tests::runner(baseline, "init", "--sample"));
  std::cout << server << ": timing " << tests::timedBuild() << '\n';
  std::cout << server << ": on " << tests::useSettings(baseline, durable) << '\n' << std::flush;
  const int rows = std::stoi(arguments.at(2));
  if (part != "growth") {
    tests::againstTheFloor(server, baseline, runs, 0, durable);
    // With many rows the target is PostgreSQL's. On Firebird, isql's replay takes as long as the chain again, and
    // once in our runs it waited for ever, without writing, just after a DROP TABLE of a table that had many rows.
    if (baseline.kind() == TTipoCon::PostgreSQL) tests::againstTheFloor(server, baseline, runs, rows, durable);
  }
  if (part != "floor") tests::growth(server, baseline, runs, rows);
  return EXIT_SUCCESS;
} catch (const EDatabaseError& error) {
  std::cerr << error.what() << '\n' << error.Sql() << '\n';
  return EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
