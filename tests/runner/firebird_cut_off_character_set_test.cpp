// An earlier build gave the tables that a release made the database's default character set, and a release that it
// could not finish so left tables whose texts its keys cannot meet: a run of it again finishes it.

#include "runner/runner_fixture.h"

namespace tests {
namespace {

using testing::AllOf;
using testing::HasSubstr;

class FirebirdCutOffCharacterSet : public Runner {
 protected:
  std::string query(const std::string& sql) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return connection.Query(sql).First().Fields().front().AsString();
  }

  /// The database at 21.3.0 with NONE by default, as the earlier build left it where it stopped in 21.3.1 at the
  /// foreign key from WEBSERVICESCCONSUMO.CDMODELO to MODELODOCUMENTOSPED: the table made with texts of NONE, its
  /// key to CFGESTABFIS made, and the release marked as begun.
  void cutOffIn2131() {
    succeeds("init", "--sample");
    succeeds("upgrade", "--to 21.3.0 --without-tables");
    execute("alter database set default character set NONE");
    execute(
        "create table WEBSERVICESCCONSUMO (CODIGOEMPRESA smallint not null, CODIGOESTAB smallint not null, CDMODELO "
        "varchar(2) not null, ULTIMONSU varchar(20), ULTIMORETORNO timestamp, constraint PKWEBSERVICESCCONSUMO "
        "primary key (CODIGOEMPRESA, CODIGOESTAB, CDMODELO))");
    execute(
        "alter table WEBSERVICESCCONSUMO add constraint FKWEBSERVICESCCONSUMOCFGESTAB foreign key (CODIGOEMPRESA, "
        "CODIGOESTAB) references CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB)");
    execute("insert into DBMIG_EXECUCAO (VERSAO, INICIO) values ('21.3.1', current_timestamp)");
  }

  std::string characterSetOf(const std::string& column) const {
    return query(Format(
        "select trim(cs.rdb$character_set_name) from rdb$relation_fields r join rdb$fields f on f.rdb$field_name = "
        "r.rdb$field_source join rdb$character_sets cs on cs.rdb$character_set_id = f.rdb$character_set_id where "
        "r.rdb$relation_name = 'WEBSERVICESCCONSUMO' and r.rdb$field_name = '%s'",
        column));
  }
};
INSTANTIATE_TEST_SUITE_P(, FirebirdCutOffCharacterSet, testing::Values(TTipoCon::Firebird), serverName);

TEST_P(FirebirdCutOffCharacterSet, TheEmptyTableIsMadeAgainAndTheReleaseFinishes) {
  cutOffIn2131();

  EXPECT_THAT(succeeds("upgrade", "--to 21.3.1 --without-tables"),
              HasSubstr("dropped the empty table WEBSERVICESCCONSUMO, made with texts of NONE"));

  EXPECT_EQ(release(), "21.3.1");
  EXPECT_EQ(characterSetOf("CDMODELO"), "UTF8");
  EXPECT_EQ(characterSetOf("ULTIMONSU"), "UTF8");
  EXPECT_EQ(query("select count(*) from rdb$relation_constraints where rdb$relation_name = 'WEBSERVICESCCONSUMO' "
                  "and rdb$constraint_type = 'FOREIGN KEY'"),
            "2");
}

// Rows in the table are not dropped with it: the run stops, naming them; emptied as it says, the release finishes,
// and the rows go back, now reaching the document models.
TEST_P(FirebirdCutOffCharacterSet, ATableWithRowsIsNamedAndKeptUntilItIsEmptied) {
  cutOffIn2131();
  execute("update or insert into MODELODOCUMENTOSPED (CODIGOMODELO, DESCRMODELO) values ('7A', 'Modelo do cliente')");
  execute(
      "insert into CFGESTABFIS (CODIGOEMPRESA, CODIGOESTAB) select first 1 CODIGOEMPRESA, CODIGOESTAB from ESTAB e "
      "where not exists (select 1 from CFGESTABFIS c where c.CODIGOEMPRESA = e.CODIGOEMPRESA and c.CODIGOESTAB = "
      "e.CODIGOESTAB)");
  const std::string model = "7A";
  const std::string establishment =
      query("select first 1 CODIGOEMPRESA || ',' || CODIGOESTAB from CFGESTABFIS order by CODIGOEMPRESA, CODIGOESTAB");
  const std::string row =
      Format("(CODIGOEMPRESA, CODIGOESTAB, CDMODELO, ULTIMONSU) values (%s, '%s', 'NSU 7')", establishment, model);
  execute("insert into WEBSERVICESCCONSUMO " + row);

  EXPECT_THAT(
      fails("upgrade", "--to 21.3.1 --without-tables"),
      AllOf(
          HasSubstr("WEBSERVICESCCONSUMO, with 1 row(s) in texts of NONE"),
          HasSubstr("Keep their rows elsewhere and empty them: the release then makes them again in UTF8; once it has "
                    "finished, put the rows back")));
  EXPECT_EQ(query("select ULTIMONSU from WEBSERVICESCCONSUMO"), "NSU 7");

  execute("delete from WEBSERVICESCCONSUMO");
  succeeds("upgrade", "--to 21.3.1 --without-tables");
  execute("insert into WEBSERVICESCCONSUMO " + row);
  EXPECT_EQ(release(), "21.3.1");
  EXPECT_EQ(query("select count(*) from WEBSERVICESCCONSUMO w join MODELODOCUMENTOSPED m on m.CODIGOMODELO = "
                  "w.CDMODELO"),
            "1");
}

}  // namespace
}  // namespace tests
