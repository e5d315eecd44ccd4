/*
 * Takes a foreign key and the primary key it leans on away with one TnUtilEstrutura, makes their
 * return fail on a row without a parent, and expects a second one to bring both back.
 */
#include "host/structure.h"

#include "support/database_test.h"

namespace tests {
namespace {

class Dependencies : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute("create table PAI (SIGLA char(2) not null, constraint PKPAI primary key (SIGLA))");
    execute("create table FILHO (SIGLA char(2))");
    dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "SIGLA", "PAI", "SIGLA", {.onDelete = Cascade});
    insert("PAI", "SIGLA", {{"AM"}});
    insert("FILHO", "SIGLA", {{"AM"}});
  }
};
ON_BOTH_SERVERS(Dependencies);

TEST_P(Dependencies, WhatOneRunRemovedAndCouldNotRestoreIsRestoredByTheNext) {
  TnUtilEstrutura first(dm);
  first.RemoverDependencias("PAI", "SIGLA");
  first.RemoverDependencias("FILHO", "SIGLA");
  insert("FILHO", "SIGLA", {{"XX"}});

  // XX has no parent in PAI, so the foreign key is refused, but the primary key is back by then.
  EXPECT_THROW(first.RecriarDependencias(), EDatabaseError);
  EXPECT_TRUE(dm.PRIMARYKEYExiste("PAI", "SIGLA"));

  execute("delete from FILHO where SIGLA = 'XX'");
  TnUtilEstrutura second(dm);
  second.RemoverDependencias("PAI", "SIGLA");
  second.RecriarDependencias();

  // FILHO empties only if its key returned with the delete cascade.
  execute("delete from PAI");
  EXPECT_EQ(count("FILHO"), 0);
  EXPECT_FALSE(dm.TabelaCampoExiste("DBMIG_DEPENDENCIA"));
}

}  // namespace
}  // namespace tests
