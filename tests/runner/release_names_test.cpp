// What a release makes meets what the customer made before it: rows that repeat under a unique key that it makes over
// them, objects of the customer's under the names that it gives its own, and widths and values that an index that it
// makes could not hold. Each stops the release before its first change, naming them, and the release goes through once
// the customer has done what the stop says.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::ContainsRegex;
using testing::HasSubstr;
using testing::Not;

class ReleasesOwnNames : public CustomerObjectsFixture {
 protected:
  /// What differs of the application's tables and the customer's: the runner makes its own as it first needs them.
  static std::string changed(const std::vector<std::string>& before, const std::vector<std::string>& after) {
    std::string lines;
    for (const std::string& line : Split(difference(before, after), '\n')) {
      if (!line.empty() && line.find(" DBMIG_") == std::string::npos) lines += line + "\n";
    }
    return lines;
  }

  /// A text of `length` letters and digits that a server's compression cannot shorten much.
  static std::string scattered(int length) {
    constexpr std::string_view symbols = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string text;
    unsigned state = 12345;
    for (int i = 0; i < length; ++i) {
      state = state * 1103515245U + 12345U;
      text += symbols[(state >> 16) % symbols.size()];
    }
    return text;
  }

  /// Whether the database has the index.
  bool hasIndex(const std::string& name) const {
    return query(onFirebird() ? Format("select count(*) from RDB$INDICES where RDB$INDEX_NAME = '%s'", name)
                              : Format("select count(*) from pg_indexes where indexname = lower('%s')", name)) == "1";
  }
};

ON_BOTH_SERVERS(ReleasesOwnNames);

// 21.3.0 adds FUNCCONTRATOPRE.CODIGOFUNCCONTRIX and makes it a unique key at once. A customer's column of that name is
// taken as it is, with its values, which repeat.
TEST_P(ReleasesOwnNames, RowsThatRepeatUnderAUniqueKeyThatTheReleaseMakesStopItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.2.1 --without-tables");
  ASSERT_GE(std::stoi(query("select count(*) from FUNCCONTRATOPRE")), 2);
  execute("alter table FUNCCONTRATOPRE add CODIGOFUNCCONTRIX integer");
  execute("update FUNCCONTRATOPRE set CODIGOFUNCCONTRIX = 7");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.3.0 --without-tables");

  EXPECT_THAT(output, AllOf(HasSubstr("FUNCCONTRATOPRE cannot get the unique key IXFUNCCONTRATOPREFUNC"),
                            HasSubstr("CODIGOFUNCCONTRIX = 7) in "), HasSubstr("CODIGOEMPRESA = "),
                            HasSubstr("Nothing was changed")))
      << ending(output);
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";

  // A value of its own, and a null, which repeats nothing.
  execute("update FUNCCONTRATOPRE set CODIGOFUNCCONTRIX = null where CODIGOFUNCCONTRPRE <> 2");
  execute("update FUNCCONTRATOPRE set CODIGOFUNCCONTRIX = 902 where CODIGOFUNCCONTRPRE = 2");
  succeeds("upgrade", "--to 21.3.0 --without-tables");
  EXPECT_EQ(release(), "21.3.0");
  EXPECT_EQ(query("select CODIGOFUNCCONTRIX from FUNCCONTRATOPRE where CODIGOEMPRESA = 1 and CODIGOFUNCCONTRPRE = 2"),
            "902");
}

// A release that puts a table under a foreign key to EMPRESA after changes of its own: 21.3.2 makes
// FKFILPROCAMBIENTEDISTINTOEMP after it has added columns to other tables, and 23.3.0 puts four tables under such keys,
// one after another. A row of a company that the customer took away is asked before the release's first change, also
// under the last of the keys: what the host asks at a step is its own question, no read of the release's that would
// leave the later keys to their steps.
TEST_P(ReleasesOwnNames, ARowOfAGoneCompanyUnderANewForeignKeyStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  // A row of `table` of the company, which is not there, planted at `at`: `upgrade --to release` stops with what
  // `told` says; once the company is there the release goes through, and the row stays.
  const auto stopsBeforeTheRelease = [&](const std::string& at, const std::string& release, const std::string& table,
                                         int company, const std::string& row, const std::string& told) {
    SCOPED_TRACE(release);
    succeeds("upgrade", "--to " + at + " --without-tables");
    execute(Format("insert into %s %s", table, row));
    const auto before = contents();

    const std::string output = fails("upgrade", "--to " + release + " --without-tables");

    EXPECT_THAT(output,
                AllOf(HasSubstr(table + " cannot get the foreign key " + told), HasSubstr("Nothing was changed")))
        << ending(output);
    EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";

    execute(Format("insert into EMPRESA (CODIGOEMPRESA) values (%d)", company));
    succeeds("upgrade", "--to " + release + " --without-tables");
    EXPECT_EQ(this->release(), release);
    EXPECT_EQ(query(Format("select count(*) from %s where CODIGOEMPRESA = %d", table, company)), "1");
  };
  stopsBeforeTheRelease("21.3.1", "21.3.2", "FILPROCAMBIENTEDISTINTO", 901, "(CODIGOEMPRESA, SEQ) values (901, 5)",
                        "FKFILPROCAMBIENTEDISTINTOEMP over CODIGOEMPRESA: these rows have no parent in EMPRESA "
                        "(CODIGOEMPRESA): (CODIGOEMPRESA = 901, SEQ = 5");
  stopsBeforeTheRelease("23.2.1", "23.3.0", "FUNCPLANOSAUDEDESPESAMASTER", 902,
                        "(CODIGOEMPRESA, CODIGOOUTEMP, COMPET) values (902, 1, '2023-01-01')",
                        "FKFUNCPLANOSAUDEDESPESAMASEMP over CODIGOEMPRESA: these rows have no parent in EMPRESA "
                        "(CODIGOEMPRESA): (CODIGOEMPRESA = 902, CODIGOOUTEMP = 1");
}

// 22.12.0 makes the table NCMIMPOSTOSSIMPLESCFOP, whose primary key is PKNCMIMPOSTOSSIMPLESCFOP, and the transit
// table TMPPROCESSOTRABTRIB, which it drops again before it ends.
TEST_P(ReleasesOwnNames, ACustomersObjectUnderANameThatTheReleaseMakesStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 22.11.1 --without-tables");
  execute("create table NCMIMPOSTOSSIMPLESCFOP (ID integer not null primary key, NOTA varchar(20))");
  execute("insert into NCMIMPOSTOSSIMPLESCFOP values (1, 'tabela do cliente')");
  execute("create table CLI_NM (ID integer not null primary key, OP numeric(10,0))");
  execute("create index PKNCMIMPOSTOSSIMPLESCFOP on CLI_NM (OP)");
  execute("create table TMPPROCESSOTRABTRIB (ID integer not null primary key, NOTA varchar(20))");
  execute("insert into TMPPROCESSOTRABTRIB values (1, 'do cliente')");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 22.12.0 --without-tables");

  EXPECT_THAT(UpperCase(output),
              AllOf(HasSubstr("THE TABLE NCMIMPOSTOSSIMPLESCFOP OF THE CUSTOMER'S HAS THE NAME OF A TABLE"),
                    HasSubstr("THE INDEX PKNCMIMPOSTOSSIMPLESCFOP ON THE TABLE CLI_NM OF THE CUSTOMER'S"),
                    HasSubstr("THE TABLE TMPPROCESSOTRABTRIB OF THE CUSTOMER'S HAS THE NAME OF A TABLE"),
                    HasSubstr("NOTHING WAS CHANGED")))
      << ending(output);
  // Only a new name helps: its columns and key are no part of the release's to drop.
  EXPECT_THAT(output, Not(HasSubstr("drop NOTA"))) << ending(output);
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";

  execute("drop index PKNCMIMPOSTOSSIMPLESCFOP");
  execute("create index CLI_NMOP on CLI_NM (OP)");
  for (const char* table : {"NCMIMPOSTOSSIMPLESCFOP", "TMPPROCESSOTRABTRIB"}) {
    execute(Format("create table CLI_%s (ID integer not null primary key, NOTA varchar(20))", table));
    execute(Format("insert into CLI_%0:s select ID, NOTA from %0:s", table));
    execute(Format("drop table %s", table));
  }
  succeeds("upgrade", "--to 22.12.0 --without-tables");
  EXPECT_EQ(query("select NOTA from CLI_NCMIMPOSTOSSIMPLESCFOP where ID = 1"), "tabela do cliente");
  EXPECT_EQ(query("select NOTA from CLI_TMPPROCESSOTRABTRIB where ID = 1"), "do cliente");
}

// 21.3.2 makes the trigger JOBAGENDABI on JOBAGENDA and the sequence GENJOBAGENDA, whose names the customer gave
// objects of theirs.
TEST_P(ReleasesOwnNames, ACustomersTriggerOrSequenceUnderANameThatTheReleaseMakesStopsItBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  if (onFirebird()) {
    execute("create trigger JOBAGENDABI for JOBAGENDA before insert as begin end");
  } else {
    execute("create function CLI_AGENDA() returns trigger language plpgsql as $$ begin return new; end $$");
    execute("create trigger JOBAGENDABI before insert on JOBAGENDA for each row execute function CLI_AGENDA()");
  }
  execute("create sequence GENJOBAGENDA");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.3.2 --without-tables");

  EXPECT_THAT(UpperCase(output),
              AllOf(HasSubstr("THE TRIGGER JOBAGENDABI ON THE TABLE JOBAGENDA OF THE CUSTOMER'S HAS THE NAME OF A "
                              "TRIGGER THAT THIS RELEASE MAKES"),
                    HasSubstr("THE SEQUENCE GENJOBAGENDA OF THE CUSTOMER'S HAS THE NAME OF A SEQUENCE"),
                    HasSubstr("NOTHING WAS CHANGED")))
      << ending(output);
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";
}

// On PostgreSQL 21.3.2's trigger JOBAGENDABI brings its code as the function JOBAGENDABI_JOBAGENDA(), which it makes
// or replaces: a customer's function of that name, and the customer's trigger that runs it, would run the release's.
TEST_P(ReleasesOwnNames, ACustomersRoutineUnderTheNameOfOneThatTheReleaseMakesStopsItBeforeItsFirstChange) {
  if (onFirebird()) GTEST_SKIP() << "Firebird keeps a trigger's code in the trigger";
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  execute("create table CLI_AGENDA (ID integer not null primary key, NOTA varchar(20))");
  execute(
      "create function JOBAGENDABI_JOBAGENDA() returns trigger language plpgsql as $$ begin new.NOTA := 'do cliente'; "
      "return new; end $$");
  execute(
      "create trigger CLI_AGENDABI before insert on CLI_AGENDA for each row execute function JOBAGENDABI_JOBAGENDA()");
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.3.2 --without-tables");

  EXPECT_THAT(output, AllOf(HasSubstr("the routine JOBAGENDABI_JOBAGENDA of the customer's"),
                            HasSubstr("trigger JOBAGENDABI on the table JOBAGENDA"), HasSubstr("Nothing was changed"),
                            Not(ContainsRegex("\n *\n *Nothing was changed"))))
      << ending(output);
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";

  const std::string opening = "give it another name (";
  const auto from = output.find(opening) + opening.size();
  execute(output.substr(from, output.find(')', output.find("rename to", from)) - from));
  succeeds("upgrade", "--to 21.3.2 --without-tables");
  execute("insert into CLI_AGENDA (ID) values (1)");
  EXPECT_EQ(query("select NOTA from CLI_AGENDA where ID = 1"), "do cliente");
  EXPECT_EQ(query("select count(*) from pg_proc where proname = 'jobagendabi_jobagenda'"), "1");
}

// 21.8.0 makes IXPESSOAINSCFEDSIGLAEST over PESSOA (INSCRFEDERAL, SIGLAESTADO) after steps of its own over other
// tables. The customer made INSCRFEDERAL varchar(4000), and one person's holds 3,000 characters.
TEST_P(ReleasesOwnNames, AnIndexThatTheServerWouldRefuseStopsTheReleaseBeforeItsFirstChange) {
  succeeds("init", "--sample");
  succeeds("upgrade", "--to 21.7.2 --without-tables");
  execute("alter table PESSOA alter INSCRFEDERAL type varchar(4000)");
  const std::string longValue = scattered(3000);
  execute(
      Format("insert into PESSOA (CODIGOPESSOA, INSCRFEDERAL, SIGLAESTADO, NOMEPESSOA) values (9001, '%s', 'SP', "
             "'Pessoa do cliente')",
             longValue));
  const auto before = contents();

  const std::string output = fails("upgrade", "--to 21.8.0 --without-tables");

  EXPECT_THAT(output, AllOf(HasSubstr("this release makes the index IXPESSOAINSCFEDSIGLAEST on PESSOA over "
                                      "INSCRFEDERAL, SIGLAESTADO"),
                            HasSubstr("Nothing was changed")))
      << ending(output);
  if (onFirebird()) {
    EXPECT_THAT(output, HasSubstr("the widths that the columns have (INSCRFEDERAL varchar(4000)")) << ending(output);
  } else {
    // The row is named by its key, not by where the server keeps it, and its value is not shown.
    EXPECT_THAT(output, AllOf(HasSubstr("(CODIGOPESSOA = 9001)"), Not(HasSubstr("tuple")),
                              Not(HasSubstr(longValue.substr(0, 40)))))
        << ending(output);
  }
  EXPECT_EQ(changed(before, contents()), "") << "the stop came after the release's first change";
  EXPECT_FALSE(hasIndex("DBMIG_PROVA_INDICE"));

  // Firebird narrows a text only through a new column; PostgreSQL takes the width, with a shorter value.
  execute("update PESSOA set INSCRFEDERAL = '12.345.678/0001-90' where CODIGOPESSOA = 9001");
  if (onFirebird()) {
    execute("alter table PESSOA add INSCRCURTA varchar(40)");
    execute("update PESSOA set INSCRCURTA = INSCRFEDERAL");
    execute("alter table PESSOA drop INSCRFEDERAL");
    execute("alter table PESSOA alter INSCRCURTA to INSCRFEDERAL");
  }
  succeeds("upgrade", "--to 21.8.0 --without-tables");
  EXPECT_EQ(release(), "21.8.0");
  EXPECT_TRUE(hasIndex("IXPESSOAINSCFEDSIGLAEST"));
  EXPECT_EQ(query("select INSCRFEDERAL || ' ' || SIGLAESTADO from PESSOA where CODIGOPESSOA = 9001"),
            "12.345.678/0001-90 SP");
}

}  // namespace
}  // namespace tests
