#include <chrono>
#include <future>
#include <thread>

#include "support/database_test.h"
#include "support/other_session.h"

namespace tests {
namespace {

// Firebird alone keeps the old versions of rows in sight of another session's transaction that began before they were
// deleted; PostgreSQL's checks of a new key read only the rows as they are.
class OlderTransactions : public DatabaseTest {};
INSTANTIATE_TEST_SUITE_P(, OlderTransactions, testing::Values(TTipoCon::Firebird), tests::serverName);

// Another session's transaction began while a fill of the table was open, and so keeps the versions of its rows from
// before a later fill in sight of the check of a new primary key, whose column they hold null. That session ends just
// after the server refuses the key for them, before the upgrade asks which transactions are open: there is nothing left
// to wait for, and the refusal was not the rows' own. The key is made all the same, over the rows as they are.
// (It once failed with the server's "validation error for column COD", the key not made.)
TEST_P(OlderTransactions, OneThatEndsAsTheServerRefusesANewKeyLetsTheKeyBeMade) {
  execute("create table CLIENTE (ID integer not null)");
  execute("alter table CLIENTE add COD integer");
  execute("alter table CLIENTE add W integer");
  insert("CLIENTE", "ID", {{1}, {2}, {3}});
  execute("create table TRAVA (ID integer not null primary key)");
  insert("TRAVA", "ID", {{1}});
  execute("create table SINAL (ID integer)");
  // At the rollback of the transaction that the refusal leaves, the only one that sees the new key in the catalogue: a
  // sign, then a wait for the row that the other session holds, which ends with that session's transaction.
  execute(
      "create trigger ESPERA on transaction rollback as begin if (exists (select 1 from rdb$relation_constraints where "
      "rdb$constraint_name = 'PKCLIENTE')) then begin in autonomous transaction do insert into SINAL values (1); begin "
      "update TRAVA set ID = ID where ID = 1; when any do begin end end end end");
  TnSQLConnection& connection = nDMConexao.Conexao();
  TnSQLConnection other(sendingEachAtOnce(GetParam()), connection.Settings());
  TnSQLConnection filling(sendingEachAtOnce(GetParam()), connection.Settings());
  filling.Open();
  filling.StartTransaction();
  filling.ExecuteDirect("update CLIENTE set W = ID");
  other.Open();
  other.StartTransaction();
  other.ExecuteDirect("update TRAVA set ID = ID where ID = 1");
  filling.Commit();
  filling.Close();
  execute("update CLIENTE set COD = ID where COD is null");

  auto made = std::async(std::launch::async, [&] { dm.CriarPRIMARYKEY("CLIENTE", "COD"); });
  bool refused = false;
  {
    TnSQLConnection watching(connection.Server(), connection.Settings());
    watching.Open();
    const auto until = std::chrono::steady_clock::now() + 60s;
    while (!refused && std::chrono::steady_clock::now() < until && made.wait_for(20ms) != std::future_status::ready) {
      for (const Registro& sign : watching.Query("select count(*) as N from SINAL"))
        refused = sign["N"].AsInteger() > 0;
    }
  }
  other.Commit();
  other.Close();
  EXPECT_NO_THROW(made.get());
  ASSERT_TRUE(refused) << "the server took the key at once: the other session's transaction kept nothing in sight";
  EXPECT_EQ(row("select count(*) from rdb$relation_constraints where rdb$constraint_name = 'PKCLIENTE'"), "1");
  EXPECT_EQ(rows("select ID, COD from CLIENTE order by ID"), (Rows{"1|1", "2|2", "3|3"}));
}

}  // namespace
}  // namespace tests
