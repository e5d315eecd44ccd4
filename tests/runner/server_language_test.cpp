// A PostgreSQL server words its refusals in the language of its messages, which a customer's server may have in theirs:
// nothing that the runner decides may hang on the words.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::HasSubstr;

/// A PostgreSQL server of this test's own, whose messages are in German.
class GermanServer {
 public:
  GermanServer() : folder_(scratchFolder() / Format("postgresql-de%d", ++made_)), port_(freeLoopbackPort()) {
    fs::create_directory(folder_);
    std::ofstream(folder_ / "password") << password;
    if (geteuid() == 0) mustRun("chown -R postgres " + shellQuoted(folder_.string()));
    mustRun(command("initdb -D data -U dbmig --pwfile=password -A md5 -E UTF8 --locale=C.UTF-8 --no-sync"));
    std::ofstream(folder_ / "data/postgresql.conf", std::ios::app)
        << Format("port = %d\nlisten_addresses = '127.0.0.1'\nunix_socket_directories = ''\n", port_)
        << "fsync = off\nlc_messages = 'C.UTF-8'\n";
    // The messages' locale is not C itself, so the language asked for in the environment is the one they take.
    mustRun(command("pg_ctl -D data -l log -w start"));
    runWhenStopped(command("pg_ctl -D data -m immediate stop >/dev/null 2>&1"));
  }
  ~GermanServer() { runShell(command("pg_ctl -D data -m immediate stop")); }
  GermanServer(const GermanServer&) = delete;
  GermanServer& operator=(const GermanServer&) = delete;

  TnConnectionParams params(const std::string& database) const {
    return {"127.0.0.1", port_, database, "dbmig", password};
  }

  static constexpr const char* password = "senha-alema";

 private:
  std::string command(const std::string& programAndArguments) const {
    return Format("cd %s && env LANGUAGE=de %s$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)/%s",
                  shellQuoted(folder_.string()),
                  geteuid() == 0 ? "setpriv --reuid=postgres --regid=postgres --clear-groups " : "",
                  programAndArguments);
  }

  /// A folder of its own for each server that the tests start.
  static inline int made_ = 0;
  fs::path folder_;
  int port_;
};

class ServerLanguage : public Runner {};
INSTANTIATE_TEST_SUITE_P(, ServerLanguage, testing::Values(TTipoCon::PostgreSQL), serverName);

// The first connection of each command turns off timeouts that only some versions know: a server without one refuses
// it in German here, and is reached all the same. A refusal of something else is still the server's own.
TEST_P(ServerLanguage, AServerWhoseMessagesAreInAnotherLanguageIsReached) {
  const GermanServer server;
  host::serverOf(GetParam()).connect(server.params("postgres"))->execute("create database kontor", false);
  served = server.params("kontor");
  password = GermanServer::password;

  succeeds("init", "--sample");
  EXPECT_THAT(succeeds("status"), HasSubstr("Release: 21.2.1"));
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(release(), "21.3.0");

  password = "falsch";
  const std::string refusal = fails("status");
  EXPECT_THAT(refusal, HasSubstr("Passwort-Authentifizierung"));
  password = GermanServer::password;
}

// 21.9.1 gives the domestic employer's event 9932 a new text, which a trigger and a check of the customer's refuse: the
// stop names each, read from what the server says beside its German words, with the row.
TEST_P(ServerLanguage, ARefusalInAnotherLanguageNamesTheCustomersObjectAndTheRow) {
  const GermanServer server;
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases{
      {"the trigger RECUSATEXTO of ESOCIALEVENTODOMESTMEI",
       {"create function cli_recusa() returns trigger language plpgsql as $$ begin if new.DESCRICAODOMESTMEI like "
        "'Valor%' then raise exception 'texto fora do padrão'; end if; return null; end $$",
        "create trigger RecusaTexto after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_recusa()"}},
      {"the check ckcurta of ESOCIALEVENTODOMESTMEI",
       {"alter table ESOCIALEVENTODOMESTMEI add constraint CkCurta check (char_length(DESCRICAODOMESTMEI) <= 60)"}},
  };
  int made = 0;
  for (const auto& [what, objects] : cases) {
    SCOPED_TRACE(what);
    const std::string name = Format("kontor%d", ++made);
    host::serverOf(GetParam()).connect(server.params("postgres"))->execute("create database " + name, false);
    served = server.params(name);
    password = GermanServer::password;
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    for (const std::string& sql : objects) execute(sql);

    const std::string refusal = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(UpperCase(refusal), HasSubstr(UpperCase(what)));
    EXPECT_THAT(refusal, HasSubstr("writes to ESOCIALEVENTODOMESTMEI: (CODIGOEVENTOESOCIALDOMESTMEI = 9932)"));
    EXPECT_EQ(release(), "21.9.0");
  }
}

}  // namespace
}  // namespace tests
