// A customer's Firebird database may have been made or kept otherwise than the runner's own: with another default
// character set, or upgraded by a user who is not its owner.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;
using testing::Not;

class FirebirdSettings : public Runner {
 protected:
  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdSettings, testing::Values(TTipoCon::Firebird), serverName);

// The texts that a release makes are UTF8 whatever the database gives new columns by default: 21.3.1 makes
// WEBSERVICESCCONSUMO, whose CDMODELO is a foreign key to MODELODOCUMENTOSPED.CODIGOMODELO, one of the application's
// UTF8 columns, and whose texts hold what the application writes.
TEST_P(FirebirdSettings, TheTextsThatAReleaseMakesAreUtf8WhateverTheDatabasesDefault) {
  for (const char* characterSet : {"NONE", "WIN1252", "ISO8859_1"}) {
    SCOPED_TRACE(characterSet);
    database = std::make_unique<ScratchDatabase>(GetParam());
    succeeds("init", "--sample");
    execute(Format("alter database set default character set %s", characterSet));

    succeeds("upgrade", "--to 21.3.1 --without-tables");

    EXPECT_EQ(release(), "21.3.1");
    // Every text column of the application's and of the runner's, made before or by the release.
    EXPECT_EQ(query("select count(*) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
                    "r.rdb$field_source join rdb$relations t on t.rdb$relation_name = r.rdb$relation_name where "
                    "coalesce(t.rdb$system_flag, 0) = 0 and (f.rdb$field_type in (14, 37) or (f.rdb$field_type = 261 "
                    "and f.rdb$field_sub_type = 1)) and coalesce(f.rdb$character_set_id, 0) <> 4"),
              "0");
    execute("insert into MODELODOCUMENTOSPED (CODIGOMODELO, DESCRMODELO) values ('5Ω', 'Nota Fiscal de Consumidor')");
    execute(
        "insert into WEBSERVICESCCONSUMO (CODIGOEMPRESA, CODIGOESTAB, CDMODELO, ULTIMONSU) values (1, 1, '5Ω', 'NSU "
        "Ω—ç')");
    EXPECT_EQ(query("select ULTIMONSU from WEBSERVICESCCONSUMO"), "NSU Ω—ç");
  }
}

// A user who is not the owner, given every right on the application's objects and the rights to make, change and drop
// them, upgrades: its own rights are what the upgrade runs on, and not the customer's to keep. Another user's are:
// 21.3.2 makes the view FUNCIONARIO anew, and 21.4.0 the table JOBCONFIGURACAODETPARAM, which a later step reads.
TEST_P(FirebirdSettings, TheRightsOfTheUserWhoUpgradesAreNotToldAsTheCustomers) {
  succeeds("init", "--sample");
  overServer();
  const std::string user = Format("OPERADOR%d", static_cast<int>(getpid()));
  const std::string other = Format("CONTADOR%d", static_cast<int>(getpid()));
  execute(Format("create or alter user %s password 'segredo'", user));
  execute(Format("create or alter user %s password 'segredo'", other));
  execute(
      Format("execute block as declare n varchar(63); begin\n"
             "for select trim(rdb$relation_name) from rdb$relations where rdb$system_flag = 0 into n do\n"
             "  execute statement 'grant all on \"' || n || '\" to %0:s';\n"
             "for select trim(rdb$procedure_name) from rdb$procedures where rdb$system_flag = 0 into n do\n"
             "  execute statement 'grant execute on procedure \"' || n || '\" to %0:s';\n"
             "for select trim(rdb$generator_name) from rdb$generators where rdb$system_flag = 0 into n do\n"
             "  execute statement 'grant usage on generator \"' || n || '\" to %0:s';\n"
             "end",
             user));
  for (const char* kind : {"table", "view", "procedure", "generator", "domain", "exception"}) {
    execute(Format("grant create %1:s to %0:s", user, kind));
    execute(Format("grant alter any %1:s to %0:s", user, kind));
    execute(Format("grant drop any %1:s to %0:s", user, kind));
  }
  execute(Format("grant select on FUNCIONARIO to %s", other));
  const std::string jobs = query("select count(*) from JOBCONFIGURACAODETPARAM");
  const TnConnectionParams owner = *served;
  served->user = user;
  password = served->password = "segredo";

  const std::string refusal = fails("upgrade", "--to 21.4.0 --without-tables");
  EXPECT_THAT(refusal, AllOf(HasSubstr(Format("the rights of %s on it (SELECT)", other)),
                             HasSubstr("Nothing was changed"), Not(HasSubstr("the rights of " + user))))
      << refusal;
  EXPECT_EQ(release(), "21.3.1");

  served = owner;
  password = owner.password;
  execute(Format("revoke select on FUNCIONARIO from user %s", other));
  served->user = user;
  password = served->password = "segredo";
  succeeds("upgrade", "--to 21.4.0 --without-tables");

  EXPECT_EQ(release(), "21.4.0");
  EXPECT_NE(jobs, "0");
  EXPECT_EQ(query("select count(*) from JOBCONFIGURACAODETPARAM"), jobs);
}

}  // namespace
}  // namespace tests
