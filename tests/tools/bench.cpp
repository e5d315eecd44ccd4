// The program behind scripts/bench. It times the real runner on throw-away databases.
//
//     bench firebird|postgresql RUNS ROWS [floor|growth] [durable|fast]
//
// The part runs only that half, so that a long run of the growth need not wait for the floor. The runner's progress
// during the growth goes to $BENCH_PROGRESS-ROWS.log, each line after the milliseconds since the chain began; with
// BENCH_TO set to a release, the growth stops there, and with BENCH_DUMP the schema and rows that it left go to
// $BENCH_DUMP-ROWS.txt.
//
// By default the databases write as a customer's do: PostgreSQL with its shipped settings (fsync, full_page_writes,
// synchronous_commit and autovacuum on), Firebird files with forced writes, as `dbmig init` makes them. `fast` turns
// them off, as the tests run, which measures the runner's own work rather than the disk's.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <thread>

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
    mustRun(Format("gfix -user SYSDBA -write %s %s", durable ? "sync" : "async", shellQuoted(baseline.address())));
    const bool forced =
        mustRun("fbstat -h " + shellQuoted(baseline.address())).find("force write") != std::string::npos;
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

/// The chain's changing statements and their transactions, without the host's own notes and those that fail.
std::vector<std::string> changingStatements(const ScratchDatabase& baseline) {
  const auto database = baseline.copy();
  CurrentConnection connection(*database);
  std::vector<std::string> statements;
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
  for (const host::Plugin& plugin : plugins()) convert(plugin, dm);
  return statements;
}

/// The script that replays the statements through the server's own client. `together` sends each transaction in one
/// round trip, joined by psql's `\;`, and each statement outside one alone, as the runner must.
std::string replay(const ScratchDatabase& database, const std::vector<std::string>& statements, bool together = false) {
  const std::string script = scratchFolder() / "replay.sql";
  if (database.kind() == TTipoCon::Firebird) {
    std::ofstream(script) << "set autoddl off;\nset term ^^;\n" << Join(statements, "^^\n") << "^^\n";
    return Format("isql-fb -q -bail -user SYSDBA -ch UTF8 -i %s %s", shellQuoted(script),
                  shellQuoted(database.address()));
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
  return Format("PGPASSWORD=%s PGCLIENTENCODING=UTF8 psql -qX -v ON_ERROR_STOP=1 -f %s %s",
                shellQuoted(database.params().password), shellQuoted(script), shellQuoted(database.address()));
}

void againstTheFloor(const char* server, const ScratchDatabase& baseline, int runs) {
  const auto statements = changingStatements(baseline);
  // Firebird's API runs one statement a call, and the embedded engine answers each call in this process: there is no
  // round trip to save, and so no lower floor.
  const bool lower = baseline.kind() == TTipoCon::PostgreSQL;
  std::vector<std::int64_t> chain;
  std::vector<std::int64_t> floor;
  std::vector<std::int64_t> lowerFloor;
  for (int run = 0; run < runs; ++run) {
    chain.push_back(millisecondsOf(runner(*baseline.copy(), "upgrade", "--without-tables")));
    floor.push_back(millisecondsOf(replay(*baseline.copy(), statements)));
    if (lower) lowerFloor.push_back(millisecondsOf(replay(*baseline.copy(), statements, true)));
  }
  std::cout << Format("%s: the chain takes %d ms, the floor %d ms: %s times (target: 1.2)\n", server, median(chain),
                      median(floor), ratio(median(chain), median(floor)));
  if (lower) {
    std::cout << Format("%s: each transaction in one round trip, the floor takes %d ms: the chain %s times that\n",
                        server, median(lowerFloor), ratio(median(chain), median(lowerFloor)));
  } else {
    std::cout << Format("%s: no lower floor, since the embedded engine has no round trip to save\n", server);
  }
  std::cout << std::flush;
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

struct Cost {
  std::int64_t milliseconds = 0;
  std::int64_t megabytes = 0;
};

/// Where the runner's progress goes, with the time of each line: BENCH_PROGRESS names the start of the file's name.
std::filesystem::path progressFile(int rows) {
  const char* start = std::getenv("BENCH_PROGRESS");
  return Format("%s-%d.log", start != nullptr ? start : (scratchFolder() / "progress").string(), rows);
}

Cost chainWith(int rows, const ScratchDatabase& baseline) {
  const auto database = baseline.copy();
  Cost cost;
  std::ofstream progress(progressFile(rows));
  const auto begun = Clock::now();
  // Each part of the chain is reported as it ends, since a long run may have to be cut short.
  const auto upgrade = [&](const std::string& options) {
    const std::int64_t milliseconds = millisecondsOf(runner(*database, "upgrade", options, true), progress, begun);
    const std::int64_t megabytes = std::stoll(readFile(memoryFile())) / 1024;
    std::cerr << Format("  %d rows, upgrade %s: %d ms, %d MB\n", rows, options.empty() ? "to the end" : options,
                        milliseconds, megabytes);
    cost.milliseconds += milliseconds;
    cost.megabytes = std::max(cost.megabytes, megabytes);
  };
  // Adding the rows is reported too, the numbers with the first of them: it must stay small beside the chain.
  const auto numbering = Clock::now();
  const auto all = [&] {
    const CurrentConnection connection(*database);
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
    upgrade(Format("--to %s --without-tables", stage.release));
    const auto start = Clock::now();
    const CurrentConnection connection(*database);
    for (const Bulk& bulk : stage.bulks) add(bulk);
    // A database in use has statistics.
    if (baseline.kind() == TTipoCon::PostgreSQL) {
      ExecutarSQLDireto("analyze");
    } else {
      for (const host::Name& index : host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Index))
        ExecutarSQLDireto("set statistics index " + index);
    }
    adding += millisecondsSince(start);
    std::cerr << Format("  %d rows, added at %s: %d ms\n", rows, stage.release, adding);
    adding = 0;
  }
  upgrade(last != nullptr ? Format("--to %s --without-tables", last) : std::string());
  // What the chain left, to compare two builds on the same rows.
  if (const char* dumped = std::getenv("BENCH_DUMP")) {
    const CurrentConnection connection(*database);
    std::ofstream file(Format("%s-%d.txt", dumped, rows));
    for (const std::string& line : dump(host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table)))
      file << line << '\n';
  }
  return cost;
}

void growth(const char* server, const ScratchDatabase& baseline, int runs, int fewer) {
  std::vector<std::int64_t> small;
  std::vector<std::int64_t> large;
  std::int64_t megabytes = 0;
  for (int run = 0; run < runs; ++run) {
    small.push_back(chainWith(fewer, baseline).milliseconds);
    const Cost cost = chainWith(10 * fewer, baseline);
    large.push_back(cost.milliseconds);
    megabytes = std::max(megabytes, cost.megabytes);
  }
  std::cout << Format(
                   "%s: %d rows a table take %d ms, %d take %d ms: %s times (target: 12); the runner grows to %d MB\n",
                   server, fewer, median(small), 10 * fewer, median(large), ratio(median(large), median(small)),
                   megabytes)
            << std::flush;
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
  std::cout << server << ": on " << tests::useSettings(baseline, durable) << '\n' << std::flush;
  if (part != "growth") tests::againstTheFloor(server, baseline, runs);
  if (part != "floor") tests::growth(server, baseline, runs, std::stoi(arguments.at(2)));
  return EXIT_SUCCESS;
} catch (const EDatabaseError& error) {
  std::cerr << error.what() << '\n' << error.Sql() << '\n';
  return EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << error.what() << '\n';
  return EXIT_FAILURE;
}
