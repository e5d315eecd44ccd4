// The customer's checks and triggers with names beyond ASCII letters, in mixed case or with blanks: a release that
// they would refuse or write otherwise stops naming each as the server holds it, with statements that reach it run
// as given; a trigger that only keeps a log of the release's rows elsewhere is read as one with an ASCII name is, and
// lets the release through.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class AccentedCustomerObjects : public CustomerObjectsFixture {
 protected:
  /// Runs what a stop says to drop: "Drop it (STATEMENT; STATEMENT), or change it".
  void runDropsOf(const std::string& output) const {
    const std::string opening = "Drop it (";
    const auto from = output.find(opening);
    const auto to = output.find("), or change it", from);
    ASSERT_NE(to, std::string::npos) << ending(output);
    for (const std::string& command : Split(output.substr(from + opening.size(), to - from - opening.size()), ';'))
      EXPECT_NO_THROW(execute(Trim(command))) << command;
  }

  /// A database of its own at 21.9.0, from the sample, with the customer's objects that `made` makes.
  void at2190With(const std::vector<std::string>& made) {
    database = std::make_unique<ScratchDatabase>(GetParam());
    password = database->params().password;
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.9.0 --without-tables");
    for (const std::string& sql : made) execute(sql);
  }

  std::string nature9932() const {
    return query("select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932");
  }

  static constexpr const char* official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho";
};

ON_BOTH_SERVERS(AccentedCustomerObjects);

struct Made {
  const char* what;  ///< How the stop names it, in any case.
  std::vector<std::string> postgresql;
  std::vector<std::string> firebird;  ///< None where Firebird has no such object.
};

// 21.9.1 gives eSocial's nature 9932 its official text, of 97 characters. A check or a raising trigger of the
// customer's refuses it: the stop, before the first change, names it and gives its drop, which run as given lets the
// release through.
TEST_P(AccentedCustomerObjects, ACheckOrATriggerThatRefusesTheReleasesValueIsDroppedByTheStatementThatTheStopGives) {
  const std::string raises =
      "returns trigger language plpgsql as $$ begin if new.DESCRICAODOMESTMEI like 'Valor%' then raise exception "
      "'texto fora do padrão'; end if; return null; end $$";
  const std::vector<Made> cases = {
      {"the check CkDescrição of ESOCIALEVENTODOMESTMEI",
       {"alter table ESOCIALEVENTODOMESTMEI add constraint \"CkDescrição\" check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"},
       {"alter table ESOCIALEVENTODOMESTMEI add constraint \"CkDescrição\" check (char_length(DESCRICAODOMESTMEI) <= "
        "60)"}},
      // Made without quotes: PostgreSQL folds its ASCII letters alone.
      {"the check ckdescriçãocurta of ESOCIALEVENTODOMESTMEI",
       {"alter table ESOCIALEVENTODOMESTMEI add constraint CkDescriçãoCurta check (char_length(DESCRICAODOMESTMEI) "
        "<= 60)"},
       {}},
      {"the trigger RecusaTexto of ESOCIALEVENTODOMESTMEI",
       {"create function cli_recusa() " + raises,
        "create trigger \"RecusaTexto\" after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "cli_recusa()"},
       {"create exception CLI_FORADOPADRAO 'texto fora do padrão'",
        "create trigger \"RecusaTexto\" for ESOCIALEVENTODOMESTMEI after update as begin exception CLI_FORADOPADRAO; "
        "end"}},
      {"the trigger RecusaÇão of ESOCIALEVENTODOMESTMEI",
       {"create function \"Recusa\"() " + raises,
        "create trigger \"RecusaÇão\" after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "\"Recusa\"()"},
       {"create exception \"ForaDoPadrão\" 'texto fora do padrão'",
        "create trigger \"RecusaÇão\" for ESOCIALEVENTODOMESTMEI after update as begin exception \"ForaDoPadrão\"; "
        "end"}},
  };
  for (const Made& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.what);
    at2190With(made);
    const std::string options = "--to 21.9.1 --without-tables";
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_EQ(nature9932(), "FGTS");
    EXPECT_THAT(UpperCase(output), HasSubstr(UpperCase(one.what))) << ending(output);
    EXPECT_THAT(output, HasSubstr("is the customer's, not this release's, and would refuse a row that this release "
                                  "writes to ESOCIALEVENTODOMESTMEI: (CODIGOEVENTOESOCIALDOMESTMEI = 9932)"))
        << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("runs before each row"))) << ending(output);
    runDropsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_EQ(nature9932(), official);
  }
}

// 21.9.1 inserts the leave reason 39. A trigger with a blank in its name that refuses the insert is named, before the
// release's first change where the runner's try of the insert meets it, with a drop that reaches it.
TEST_P(AccentedCustomerObjects, ATriggerWithABlankInItsNameThatRefusesAReleasesInsertIsNamedWithItsDrop) {
  at2190With(onFirebird()
                 ? std::vector<std::string>{"create exception CLI_MOTIVOFIXO 'motivos só pelo departamento pessoal'",
                                            "create trigger \"Recusa Motivo\" for ESOCIALMOTIVOAFASTAMENTO before "
                                            "insert as begin exception CLI_MOTIVOFIXO; end"}
                 : std::vector<std::string>{"create function \"Recusa Motivo\"() returns trigger language plpgsql as "
                                            "$$ begin raise exception 'motivos só pelo departamento pessoal'; end $$",
                                            "create trigger \"Recusa Motivo\" before insert on "
                                            "ESOCIALMOTIVOAFASTAMENTO for each row execute function \"Recusa "
                                            "Motivo\"()"});
  const std::string options = "--to 21.9.1 --without-tables";
  const std::string output = fails("upgrade", options);
  EXPECT_THAT(output, HasSubstr("the trigger Recusa Motivo of ESOCIALMOTIVOAFASTAMENTO")) << ending(output);
  EXPECT_THAT(output, HasSubstr("a row that this release writes to ESOCIALMOTIVOAFASTAMENTO")) << ending(output);
  runDropsOf(output);
  succeeds("upgrade", options);
  EXPECT_EQ(release(), "21.9.1");
  EXPECT_EQ(query("select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39"),
            "Suspensão de pagamento de servidor público por não recadastramento");
}

// An after-insert trigger that writes a log of the reasons that 21.9.1 inserts, in a table of its own, leaves them as
// the release wrote them, whatever letters its name has: the release goes through and the log holds both reasons.
TEST_P(AccentedCustomerObjects, ATriggerThatLogsTheReleasesInsertsElsewhereLetsTheReleaseThroughWhateverItsName) {
  for (const char* trigger : {"CLI_AUDITA", "\"Auditoria Após Inclusão\""}) {
    SCOPED_TRACE(trigger);
    if (onFirebird()) {
      at2190With({"create table CLI_LOG (CODIGO integer)",
                  Format("create trigger %s for ESOCIALMOTIVOAFASTAMENTO after insert as begin insert into CLI_LOG "
                         "(CODIGO) values (new.CODIGOMOTIVOAFASTAMENTO); end",
                         trigger)});
    } else {
      at2190With({"create table CLI_LOG (CODIGO integer)",
                  "create function \"Audita Motivo\"() returns trigger language plpgsql as $$ begin insert into "
                  "CLI_LOG (CODIGO) values (new.CODIGOMOTIVOAFASTAMENTO); return null; end $$",
                  Format("create trigger %s after insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function "
                         "\"Audita Motivo\"()",
                         trigger)});
    }
    const std::string output = succeeds("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_EQ(release(), "21.9.1") << ending(output);
    EXPECT_EQ(query("select count(*) || ':' || min(CODIGO) || '-' || max(CODIGO) from CLI_LOG"), "2:39-40");
  }
}

// A trigger that runs after the release's update, for each row or once for the statement, and writes its own table,
// may put the old text back: the stop tells it as one that runs after the rows are written, as for an ASCII name, and
// its drop, run as given, lets the release write the official text.
TEST_P(AccentedCustomerObjects, ATriggerThatWritesItsOwnTableAfterTheReleaseIsToldAsItRunsAndDroppedAsTheStopSays) {
  const std::string putsBack =
      "returns trigger language plpgsql as $$ begin if pg_trigger_depth() = 1 then update ESOCIALEVENTODOMESTMEI set "
      "DESCRICAODOMESTMEI = old.DESCRICAODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = "
      "old.CODIGOEVENTOESOCIALDOMESTMEI; end if; return null; end $$";
  const std::string firebirdPutsBack =
      " for ESOCIALEVENTODOMESTMEI after update as begin if (rdb$get_context('USER_TRANSACTION', 'DESFAZ') is null) "
      "then begin rdb$set_context('USER_TRANSACTION', 'DESFAZ', '1'); update ESOCIALEVENTODOMESTMEI set "
      "DESCRICAODOMESTMEI = old.DESCRICAODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = "
      "old.CODIGOEVENTOESOCIALDOMESTMEI; rdb$set_context('USER_TRANSACTION', 'DESFAZ', null); end end";
  const std::vector<Made> cases = {
      {"the trigger AuditaçãoÉvento",
       {"create function \"Desfaz Ação\"() " + putsBack,
        "create trigger \"AuditaçãoÉvento\" after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "\"Desfaz Ação\"()"},
       {"create trigger \"AuditaçãoÉvento\"" + firebirdPutsBack}},
      // Made without quotes: PostgreSQL folds its ASCII letters alone.
      {"the trigger Éventodesfazau",
       {"create function desfaz() " + putsBack,
        "create trigger ÉventoDesfazAU after update on ESOCIALEVENTODOMESTMEI for each row execute function "
        "desfaz()"},
       {}},
      {"the trigger Normaliza Após",
       {"create function \"Normaliza\"() returns trigger language plpgsql as $$ begin if pg_trigger_depth() = 1 then "
        "update ESOCIALEVENTODOMESTMEI set DESCRICAODOMESTMEI = 'FGTS' where CODIGOEVENTOESOCIALDOMESTMEI = 9932; end "
        "if; return null; end $$",
        "create trigger \"Normaliza Após\" after update on ESOCIALEVENTODOMESTMEI for each statement execute function "
        "\"Normaliza\"()"},
       {}},
  };
  for (const Made& one : cases) {
    const std::vector<std::string>& made = onFirebird() ? one.firebird : one.postgresql;
    if (made.empty()) continue;
    SCOPED_TRACE(one.what);
    at2190With(made);
    const std::string options = "--to 21.9.1 --without-tables";
    const std::string output = fails("upgrade", options);
    EXPECT_EQ(release(), "21.9.0");
    EXPECT_EQ(nature9932(), "FGTS");
    EXPECT_THAT(output, HasSubstr(Format("%s, which runs as the release writes them and whose code writes to the table",
                                         one.what)))
        << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("runs before each row"))) << ending(output);
    runCommandsOf(output);
    succeeds("upgrade", options);
    EXPECT_EQ(release(), "21.9.1");
    EXPECT_EQ(nature9932(), official);
  }
}

}  // namespace
}  // namespace tests
