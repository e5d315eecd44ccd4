#include "data/catalog.h"
#include "support/database_test.h"
#include "support/dump.h"

namespace tests {
namespace {

using testing::HasSubstr;

class Keys : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute(
        "create table CLIENTE (ID integer not null, EMP smallint, COD varchar(10), NOME varchar(20), "
        "constraint PKCLIENTE primary key (ID))");
    insert("CLIENTE", "ID, EMP, COD, NOME",
           {{1, 1, "A", "x"},
            {2, 1, "A", "y"},
            {3, 1, Null, "x"},
            {4, 1, Null, "z"},
            {5, 2, "A", Null},
            {6, 1, "B", Null}});
  }
  static host::Catalog catalog() { return host::Catalog(nDMConexao.Conexao()); }
};
ON_BOTH_SERVERS(Keys);

// The server would refuse the key midway with its own words; the step stops before it, naming the values and their
// rows. A row whose every part is null repeats nothing; one with a null in some part repeats on Firebird alone.
TEST_P(Keys, RowsThatRepeatUnderAUniqueKeyOrIndexStopTheStepNamingThemAndItGoesOnOnceMended) {
  struct Case {
    const char* name;
    std::function<void()> change;
    std::string refusal;
    const char* mend;
  };
  const std::vector<Case> cases{
      {"unique key", [&] { dm.CriarCONSTRAINTSUnico("UNQCLIENTE", "CLIENTE", "EMP, COD"); },
       onFirebird()
           ? "CLIENTE cannot get the unique key UNQCLIENTE over EMP, COD: these values repeat in it: (EMP = 1, COD = "
             "null) in 2 rows, (EMP = 1, COD = A) in 2 rows; the first rows that hold them: (ID = 1, EMP = 1, COD = A), "
             "(ID = 2, EMP = 1, COD = A), (ID = 3, EMP = 1, COD = null) and others. This step changed nothing; what "
             "the release did before it stays"
           : "CLIENTE cannot get the unique key UNQCLIENTE over EMP, COD: these values repeat in it: (EMP = 1, COD = "
             "A) in 2 rows; the first rows that hold them: (ID = 1, EMP = 1, COD = A), (ID = 2, EMP = 1, COD = A). "
             "This step changed nothing; what the release did before it stays",
       onFirebird() ? "update CLIENTE set COD = ID where ID in (2, 4)" : "update CLIENTE set COD = 'C' where ID = 2"},
      {"unique index", [&] { dm.CriarIndiceUnico("UNQCLIENTENOME", "CLIENTE", Asc, "NOME"); },
       "CLIENTE cannot get the unique index UNQCLIENTENOME over NOME: these values repeat in it: (NOME = x) in 2 "
       "rows; the first rows that hold them: (ID = 1, NOME = x), (ID = 3, NOME = x). This step changed nothing",
       "update CLIENTE set NOME = 'w' where ID = 3"},
  };
  for (const Case& change : cases) {
    SCOPED_TRACE(change.name);
    const auto before = dump({"CLIENTE"});
    EXPECT_THAT(failureOf(change.change), HasSubstr(change.refusal));
    EXPECT_EQ(difference(before, dump({"CLIENTE"})), "");
    execute(change.mend);
    EXPECT_NO_THROW(change.change());
  }
  EXPECT_TRUE(catalog().key("CLIENTE", "UNQCLIENTE"));
  EXPECT_TRUE(dm.INDICEExiste("UNQCLIENTENOME"));
  EXPECT_EQ(count("CLIENTE"), 6);
  EXPECT_EQ(rows("select count(*) from CLIENTE where COD is null or NOME is null"), (Rows{onFirebird() ? "3" : "4"}));
  EXPECT_THROW(execute("insert into CLIENTE (ID, EMP, COD) values (7, 1, 'A')"), EDatabaseError);
}

// Firebird limits a key by the declared width of its columns: an index over a text that the customer widened stops
// its step, naming the width, where the server would fail midway. PostgreSQL makes it.
TEST_P(Keys, AnIndexOverATextThatTheCustomerWidenedBeyondAKeyStopsItsStepOnFirebird) {
  execute("alter table CLIENTE add LONGO varchar(8000)");
  execute("update CLIENTE set LONGO = 'texto ' || ID");
  const auto make = [&] { dm.CriarIndice("IXCLIENTELONGO", "CLIENTE", Asc, "EMP, LONGO"); };

  if (!onFirebird()) {
    make();
    EXPECT_TRUE(dm.INDICEExiste("IXCLIENTELONGO"));
    return;
  }
  const auto before = dump({"CLIENTE"});
  EXPECT_THAT(failureOf(make), HasSubstr("CLIENTE cannot get the index IXCLIENTELONGO over EMP, LONGO: its key would "
                                         "be too long for the server at the widths that the columns have (LONGO "
                                         "varchar(8000)). This step changed nothing"));
  EXPECT_EQ(difference(before, dump({"CLIENTE"})), "");
  EXPECT_FALSE(dm.INDICEExiste("IXCLIENTELONGO"));

  // Firebird narrows a text only through a new column.
  execute("alter table CLIENTE add CURTO varchar(200)");
  execute("update CLIENTE set CURTO = LONGO");
  execute("alter table CLIENTE drop LONGO");
  execute("alter table CLIENTE alter CURTO to LONGO");
  make();
  EXPECT_TRUE(dm.INDICEExiste("IXCLIENTELONGO"));
  EXPECT_EQ(rows("select LONGO from CLIENTE where ID = 6"), (Rows{"texto 6"}));
}

}  // namespace
}  // namespace tests
