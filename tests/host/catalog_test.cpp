#include "data/catalog.h"

#include <algorithm>
#include <functional>

#include "conversion/drops.h"
#include "conversion/kept_out.h"
#include "host/query.h"
#include "servers/server.h"
#include "support/database_test.h"
#include "support/system.h"

namespace tests {
namespace {

using host::ObjectKind;

/// The catalogue remembers what it has read. Whatever changes the schema, it must answer as if it had just asked.
class KnownSchema : public DatabaseTest {
 protected:
  void SetUp() override {
    DatabaseTest::SetUp();
    execute(
        "create table PAI (ID integer not null, CODIGO varchar(10) not null, TOQUES integer, NOME varchar(10), "
        "constraint PKPAI primary key (ID), constraint UNQPAI unique (CODIGO))");
    execute("create table FILHO (ID integer not null, CODIGOPAI varchar(10), constraint PKFILHO primary key (ID))");
    dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "CODIGOPAI", "PAI", "CODIGO", {});
    dm.CriarIndice("IXPAI", "PAI", Asc, "TOQUES");
    dm.CriarTRIGGER("PAIBU", "PAI", TTipoEventoTrigger::Before, {TVincularComando::Update},
                    onFirebird() ? "AS BEGIN NEW.TOQUES = OLD.TOQUES + 1; END"
                                 : "BEGIN NEW.TOQUES = OLD.TOQUES + 1; RETURN NEW; END;");
  }

  using Tables = std::vector<const char*>;
  static Tables ours() { return {"PAI", "FILHO", "NOVA", "SOLTA"}; }

  /// Everything the catalogue says about the objects of this test, and about some that are not there yet.
  static std::string answers(const Tables& tables = ours()) {
    const host::Catalog catalog(nDMConexao.Conexao());
    std::string text;
    for (const char* table : tables) {
      text += Format("%s: %d\n", table, catalog.exists(ObjectKind::Table, table));
      for (const host::Column& column : catalog.columns(table))
        text += Format("  column %s %d %d %d %d\n", column.name, static_cast<int>(column.type.type), column.type.size,
                       column.type.scale, column.notNull);
      for (const auto& keys : {catalog.keys(table), catalog.referringKeys(table)}) {
        for (const host::Key& key : keys) {
          text += Format("  key %s %s(%s) -> %s(%s)\n", key.name, key.table, Join(key.fields, ","), key.refTable,
                         Join(key.refFields, ","));
        }
      }
      for (const host::Index& index : catalog.indices(table))
        text += Format("  index %s (%s)\n", index.name, Join(index.fields, ","));
      for (const host::Trigger& trigger : catalog.triggers(table))
        text += Format("  trigger %s %d\n", trigger.name, trigger.active);
    }
    // A server may keep an index of the same name for a key.
    const std::vector<const char*> constraints{"PKPAI",  "UNQPAI", "FKFILHO",   "PKFILHO",
                                               "PKNOVA", "FKNOVA", "FKFILHOID", "UNQPAINOME"};
    for (const char* name : constraints)
      text += Format("constraint %s: %d\n", name, catalog.exists(ObjectKind::Constraint, name));
    for (const auto& names : {constraints, std::vector<const char*>{"IXPAI", "IXNOVO", "IXPAINOME"}}) {
      for (const char* name : names) text += Format("index %s: %d\n", name, catalog.exists(ObjectKind::Index, name));
    }
    for (const char* name : {"PAI", "FILHO"})
      text += Format("table %s: %d\n", name, catalog.exists(ObjectKind::Table, name));
    for (const ObjectKind kind : {ObjectKind::Table, ObjectKind::View})
      text += Format("all of a kind: %s\n", Join(catalog.all(kind), ","));
    // How a statement reaches each name, which a customer's quotes may have made another.
    TnSQLConnection& connection = nDMConexao.Conexao();
    const host::Dialect& dialect = connection.Dialect();
    for (const char* table : tables) {
      text += Format("%s reached as %s\n", table, dialect.reachable(connection, table));
      for (const char event : {'d', 'u'}) {
        for (const host::Obstacle& rule : dialect.rulesOn(connection, table, event))
          text += Format("  rule on %s %s: %s\n", std::string(1, event), rule.name, Join(rule.remove, "; "));
      }
      for (const char* column : {"ID", "CODIGO", "TOQUES", "NOME", "CODIGOPAI", "CODIGOMAE", "SIGLA", "APELIDO", "NOVO",
                                 "VALOR", "DATA", "QUANDO"}) {
        text += Format("  %s reached as %s\n", column, dialect.reachable(connection, table, column));
        if (const auto domain = dialect.domainOf(connection, table, column)) text += Format("    of %s\n", *domain);
        text += dialect.collationKept(connection, table, column);
      }
      for (const char* name : {"PKPAI", "UNQPAI", "FKFILHO", "FKFILHOID", "IXPAI", "IXPAINOME", "PAIBU", "FILHOBI"})
        text += Format("  %s reached as %s\n", name, dialect.reachableObject(connection, table, name));
      // A table told to hold no rows is asked no questions about them.
      if (catalog.holdsNoRows(table) &&
          connection.Query(Format("select count(*) as N from %s", table)).First()["N"] != 0)
        text += Format("%s holds rows\n", table);
    }
    return text;
  }

  /// What the catalogue answers now, and what a fresh reading of it answers, each question asked by itself: a
  /// question that answers for several others may itself be wrong.
  static std::pair<std::string, std::string> rememberedAndRead(const Tables& tables = ours()) {
    const std::string remembered = answers(tables);
    nDMConexao.Conexao().KnownSchema().clear();
    const EnvironmentSetting uncached("DBMIG_CATALOGUE_CACHE", "off");
    return {remembered, answers(tables)};
  }
};
ON_BOTH_SERVERS(KnownSchema);

TEST_P(KnownSchema, AStatementOfAnyKindLeavesNothingStale) {
  struct Case {
    const char* what;
    std::vector<std::string> statements;
  };
  std::vector<Case> cases{
      {"a column added", {"alter table PAI add NOVO integer"}},
      {"a table dropped with its keys", {"drop table FILHO"}},
      {"a table created with its keys",
       {"create table NOVA (ID integer not null, constraint PKNOVA primary key (ID), "
        "constraint FKNOVA foreign key (ID) references PAI (ID))"}},
      {"an index created and one dropped by name alone", {"create index IXNOVO on PAI (CODIGO)", "drop index IXPAI"}},
      // Each names the other table only as a column.
      {"a unique index made on a table whose column another table is named by, and one on a table made so",
       {"alter table FILHO add PAI integer", "create unique index IXPAINOME on FILHO (PAI)",
        "create table NOVA (ID integer not null, FILHO integer, PAI varchar(10), constraint PKNOVA primary key (ID))",
        "create index IXNOVO on NOVA (FILHO, PAI)"}},
      {"a table made whose columns other tables are named by, and whose key points at one of them",
       {"create table NOVA (ID integer not null, PAI integer, FILHO varchar(10), constraint PKNOVA primary key (ID), "
        "constraint FKNOVA foreign key (PAI) references PAI (ID))"}},
      // Firebird refuses to rename a column of a key.
      {"a column renamed, on PostgreSQL one that a key points at",
       {onFirebird() ? "alter table PAI alter column NOME to APELIDO"
                     : "alter table PAI rename column CODIGO to SIGLA"}},
      {"a trigger switched off",
       {onFirebird() ? "alter trigger PAIBU inactive" : "alter table PAI disable trigger PAIBU"}},
      {"a trigger dropped", {onFirebird() ? "drop trigger PAIBU" : "drop trigger PAIBU on PAI"}},
      // A statement that touches only a table's triggers leaves what else is known of the table.
      {"a trigger made on a table and on the table that points at it, and one switched",
       {onFirebird() ? "create trigger PAIBI for PAI before insert as begin end"
                     : "create trigger PAIBI before update on PAI for each row execute function "
                       "pg_catalog.suppress_redundant_updates_trigger()",
        onFirebird() ? "create trigger FILHOBI for FILHO before insert as begin end"
                     : "create or replace trigger FILHOBI before update on FILHO for each row execute function "
                       "pg_catalog.suppress_redundant_updates_trigger()",
        onFirebird() ? "alter trigger PAIBU active" : "alter table only PAI enable always trigger PAIBU"}},
      {"a unique key dropped", {"alter table FILHO drop constraint FKFILHO", "alter table PAI drop constraint UNQPAI"}},
      // Neither names the table that the key points at.
      {"a foreign key dropped", {"alter table FILHO drop constraint FKFILHO"}},
      {"a foreign key added that points at a table that others point at, and one at its own table",
       {"alter table FILHO add constraint FKFILHOID foreign key (ID) references PAI (ID)",
        "alter table PAI add constraint UNQPAINOME unique (NOME)",
        "create table NOVA (ID integer not null, constraint PKNOVA primary key (ID), "
        "constraint FKNOVA foreign key (ID) references NOVA (ID))"}},
      {"a view made over the tables, and one made again",
       {"create view VPAI as select P.ID, F.CODIGOPAI from PAI P "
        "join FILHO F on F.CODIGOPAI = P.CODIGO",
        "drop view VPAI", "create view VPAI as select ID from PAI"}},
      {"a column and a trigger renamed or made again with quotes, as a customer's tool may",
       {onFirebird() ? "alter table PAI alter column NOME to \"Nome\""
                     : "alter table PAI rename column NOME to \"Nome\"",
        onFirebird() ? "drop trigger PAIBU" : "drop trigger PAIBU on PAI",
        onFirebird()
            ? "create trigger \"PaiBU\" for PAI before update as begin end"
            : "create trigger \"PAIBU\" before update on PAI for each row execute function pg_catalog.suppress_redundant_updates_trigger()"}},
  };
  {
    // As the runner keeps other sessions out of a table while a release changes it, and lets them in again.
    const host::Dialect& dialect = nDMConexao.Conexao().Dialect();
    Case keeper{"the runner's keeper made on a table, switched and dropped with what it calls", {}};
    for (const auto& sql : dialect.keepOthersOut("PAI", "DBMIG_BLOQUEIO_1", "kept")) keeper.statements.push_back(sql);
    for (const auto& sql : dialect.dropTrigger("PAI", "DBMIG_BLOQUEIO_1")) keeper.statements.push_back(sql);
    keeper.statements.emplace_back(onFirebird() ? "drop exception DBMIG_BLOQUEIO"
                                                : "drop function public.dbmig_bloqueio()");
    cases.push_back(std::move(keeper));
  }
  // PostgreSQL runs what follows a semicolon, too.
  if (onPostgreSQL()) {
    cases.push_back({"a change behind a change of rows", {"update PAI set TOQUES = 1; drop table FILHO"}});
    cases.push_back({"a change behind a view", {"create view VPAI as select ID from PAI; drop table FILHO"}});
    cases.push_back({"a change of the server's own rows",
                     {"update pg_attribute set attnotnull = true where attrelid = 'filho'::regclass and "
                      "attname = 'codigopai'"}});
    // Firebird refuses to rename a column of a key.
    cases.push_back({"a column of a foreign key renamed", {"alter table FILHO rename column CODIGOPAI to CODIGOMAE"}});
    cases.push_back({"a rule made on a table, and one dropped",
                     {"create rule PAIRD as on delete to PAI do instead nothing", "drop rule FILHORU on FILHO"}});
    cases.push_back({"a rule renamed", {"alter rule FILHORU on FILHO rename to \"FilhoRU\""}});
    cases.push_back({"a trigger renamed, every trigger switched off, and a constraint trigger made",
                     {"alter trigger PAIBU on PAI rename to PAIBU2", "alter table FILHO disable trigger all",
                      "create constraint trigger PAICI after update on PAI deferrable initially deferred for each "
                      "row execute function pg_catalog.suppress_redundant_updates_trigger()"}});
    cases.push_back({"a switch of a trigger beside another change of the table",
                     {"alter table PAI enable replica trigger PAIBU, add NOVO integer"}});
    cases.push_back({"a rule dropped with what it uses", {"drop table LOGPAI cascade"}});
    cases.push_back({"a column given a domain and a collation, and a domain renamed",
                     {"alter table PAI alter column TOQUES type TOQUE", "alter domain NOMEPAI rename to \"NomeDoPai\"",
                      "alter table PAI add APELIDO varchar(10) collate \"C\""}});
    cases.push_back({"a view that only quotes reach made where a name reached none",
                     {"create view \"Nova\" as select ID as \"Id\", ID from PAI"}});
  }
  if (onPostgreSQL()) {
    execute("create table LOGPAI (ID integer)");
    execute("create rule FILHORU as on update to FILHO do also insert into LOGPAI (ID) values (new.ID)");
    execute("create domain TOQUE as integer check (value >= 0)");
    execute("create domain NOMEPAI as varchar(10)");
    execute("alter table PAI alter column NOME type NOMEPAI");
  }
  nDMConexao.Conexao().Close();
  const auto pristine = database().copy();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    use(pristine->copy());
    // Read as a walk over every table reads it before a release, each kind with one question.
    host::Catalog(nDMConexao.Conexao()).readEveryTable();
    answers();
    for (const std::string& sql : test.statements) dm.ExecutarSQL(sql, {});
    const auto [remembered, read] = rememberedAndRead();
    EXPECT_EQ(remembered, read);
  }
}

// The schema operations keep what they made in place of reading it again, and only once it was made.
TEST_P(KnownSchema, WhatTheSchemaOperationsLearnIsWhatTheServerHolds) {
  struct Case {
    const char* what;
    std::function<void()> change;
  };
  std::vector<Case> cases{
      {"columns added, at the end, not null with a fill, and at a place",
       [&] {
         dm.CriarCampo("PAI", "DATA", ::Date);
         dm.CriarCampo("PAI", "VALOR", ::Numeric(15, 2), {.notNull = true, .fill = "update PAI set VALOR = 0"});
         dm.CriarCampo("pai", "sigla ", ::Char(2), {.position = 2});
       }},
      {"a column dropped", [&] { dm.DeletarCampo("PAI", "NOME"); }},
      {"a column made NOT NULL and back",
       [&] {
         dm.MudarNotNullCampo("PAI", "NOME", {.fillValue = "X"});
         dm.MudarNotNullCampo("FILHO", "CODIGOPAI", {.allowNull = true});
       }},
      {"a column of a foreign key made NOT NULL",
       [&] { dm.MudarNotNullCampo("FILHO", "CODIGOPAI", {.fillValue = "A"}); }},
      {"a table created with its key, and one without",
       [&] {
         if (dm.CTIniciar("NOVA")) {
           dm.CTCampo("ID", ::Integer);
           dm.CTCampo("NOME", ::Varchar(30), true);
           dm.CTCampo("QUANDO", ::Timestamp);
           dm.CTFinalizar("ID");
         }
         if (dm.CTIniciar("SOLTA")) {
           dm.CTCampo("VALOR", ::Double);
           dm.CTFinalizar("");
         }
       }},
      {"a trigger made, and one made again",
       [&] {
         for (const char* name : {"FILHOBI", "PAIBU"}) {
           dm.CriarTRIGGER(name, name[0] == 'F' ? "FILHO" : "PAI", TTipoEventoTrigger::Before,
                           {TVincularComando::Insert},
                           onFirebird() ? "AS BEGIN NEW.ID = NEW.ID; END" : "BEGIN NEW.ID = NEW.ID; RETURN NEW; END;");
         }
       }},
      {"triggers dropped one after another, the table's last among them",
       [&] {
         dm.CriarTRIGGER("PAIAI", "PAI", TTipoEventoTrigger::After, {TVincularComando::Insert},
                         onFirebird() ? "AS BEGIN END" : "BEGIN RETURN NEW; END;");
         dm.DeletarTRIGGER("PAIBU", "PAI");
         dm.DeletarTRIGGER("PAIAI", "PAI");
       }},
      {"a foreign key added, and one dropped with the unique key that it pointed at",
       [&] {
         dm.CriarCONSTRAINTS("FILHO", "FKFILHOID", "ID", "PAI", "ID", {.onDelete = Cascade});
         dm.DeletarCONSTRAINTS("FILHO", "FKFILHO");
         dm.DeletarCONSTRAINTSUnico("UNQPAI", "PAI");
       }},
      {"a foreign key added to a table whose keys are read, pointing at itself",
       [&] {
         host::Catalog(nDMConexao.Conexao()).keys("FILHO");
         dm.CriarCONSTRAINTS("PAI", "FKFILHOID", "TOQUES", "PAI", "ID", {});
       }},
      {"primary keys dropped, and one made again over a column that took nulls",
       [&] {
         dm.DeletarPRIMARYKEY("FILHO");
         dm.DeletarPRIMARYKEY("PAI");
         execute("update PAI set NOME = 'N'");
         dm.CriarPRIMARYKEY("PAI", "ID, NOME");
       }},
      {"a column dropped with its index and unique key",
       [&] {
         dm.CriarIndice("IXPAINOME", "PAI", Asc, "NOME, ID");
         dm.MudarNotNullCampo("PAI", "NOME", {.fillValue = "X"});
         dm.CriarCONSTRAINTSUnico("UNQPAINOME", "PAI", "NOME");
         dm.DeletarCampo("PAI", "NOME");
       }},
      {"a column retyped in place, and one that a foreign key points at",
       [&] {
         dm.MudarTipoCampo("PAI", "NOME", ::Varchar(30));
         dm.MudarTipoCampo("PAI", "CODIGO", ::Varchar(20));
       }},
      {"a column refused for its fill, and NOT NULL refused for the nulls",
       [&] {
         EXPECT_ANY_THROW(dm.CriarCampo("PAI", "RUIM", ::Integer, {.fill = "update PAI set RUIM = 'x'"}));
         EXPECT_ANY_THROW(dm.MudarNotNullCampo("PAI", "TOQUES", {}));
       }},
      {"a foreign key added to a table with a column that a customer's tool renamed with quotes",
       [&] {
         execute(onFirebird() ? "alter table PAI alter column NOME to \"Nome\""
                              : "alter table PAI rename column NOME to \"Nome\"");
         answers();
         dm.CriarCONSTRAINTS("FILHO", "FKFILHOID", "ID", "PAI", "ID", {});
       }},
      {"a table created, and rows put into it by another table's trigger",
       [&] {
         ASSERT_TRUE(dm.CTIniciar("NOVA"));
         dm.CTCampo("ID", ::Integer, true);
         dm.CTFinalizar("ID");
         dm.CriarTRIGGER("FILHOBI", "FILHO", TTipoEventoTrigger::Before, {TVincularComando::Insert},
                         onFirebird() ? "AS BEGIN INSERT INTO NOVA (ID) VALUES (NEW.ID); END"
                                      : "BEGIN INSERT INTO NOVA (ID) VALUES (NEW.ID); RETURN NEW; END;");
         execute("insert into FILHO (ID, CODIGOPAI) values (7, null)");
         EXPECT_THAT(failureOf([&] { dm.CriarCONSTRAINTS("NOVA", "FKNOVA", "ID", "PAI", "ID", {}); }),
                     testing::HasSubstr("these rows have no parent in PAI (ID): (ID = 7)"));
       }},
      {"others kept out of tables and let in again, one of them with a column that a customer's tool renamed with "
       "quotes",
       [&] {
         execute(onFirebird() ? "alter table PAI alter column NOME to \"Nome\""
                              : "alter table PAI rename column NOME to \"Nome\"");
         TnSQLConnection& connection = nDMConexao.Conexao();
         int keeper = 0;
         for (const char* table : {"PAI", "FILHO"}) {
           for (const std::string& sql : connection.Dialect().keepOthersOut(
                    table, Format("%s%d", host::Dialect::keeperPrefix, ++keeper), "a test keeps others out"))
             execute(sql);
         }
         answers();
         host::keptout::letInAgain(connection);
       }},
      {"a foreign key refused for a row without its parent, and a key that others point at refused",
       [&] {
         execute("insert into FILHO (ID, CODIGOPAI) values (2, null)");
         EXPECT_ANY_THROW(dm.CriarCONSTRAINTS("FILHO", "FKFILHOID", "ID", "PAI", "ID", {}));
         EXPECT_ANY_THROW(dm.DeletarCONSTRAINTSUnico("UNQPAI", "PAI"));
       }},
  };
  // Firebird renames no table.
  if (onPostgreSQL()) {
    cases.push_back({"a table created and dropped, and one with rows renamed to its name", [&] {
                       ASSERT_TRUE(dm.CTIniciar("NOVA"));
                       dm.CTCampo("ID", ::Integer, true);
                       dm.CTFinalizar("ID");
                       execute("drop table NOVA");
                       execute("alter table FILHO rename to NOVA");
                     }});
  }
  execute("insert into PAI (ID, CODIGO, TOQUES) values (1, 'A', null)");
  execute("insert into FILHO (ID, CODIGOPAI) values (1, null)");
  nDMConexao.Conexao().Close();
  const auto pristine = database().copy();
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    use(pristine->copy());
    dm.ConfigurarProgresso(0, 0);
    host::Catalog(nDMConexao.Conexao()).readAllTriggers();
    answers();
    test.change();
    const auto [remembered, read] = rememberedAndRead();
    EXPECT_EQ(remembered, read);
  }
}

// Read for every table at once, the catalogue gives each table the rows that it gives when asked for that one alone.
TEST_P(KnownSchema, EveryTableAtOnceAnswersAsEachAlone) {
  execute("create table SOLTA (VALOR integer)");
  execute("create view VPAI as select ID, NOME from PAI");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Dialect& dialect = connection.Dialect();
  const auto rows = [&](const std::string& query, const char* field = nullptr, const char* table = nullptr) {
    std::string text;
    for (const Registro& row : connection.QueryCatalog(query)) {
      if (field != nullptr && row[field] != table) continue;
      for (const Variant& value : row.Fields()) text += value.AsString() + "|";
      text += "\n";
    }
    return text;
  };
  for (const char* table : {"PAI", "FILHO", "SOLTA", "VPAI"}) {
    SCOPED_TRACE(table);
    EXPECT_EQ(rows(dialect.columnsQuery(table)), rows(dialect.allColumnsQuery(), "TABLE_NAME", table));
    if (std::string_view(table) == "VPAI") continue;
    EXPECT_EQ(rows(dialect.keysQuery(table, false)), rows(dialect.allKeysQuery(), "TABLE_NAME", table));
    EXPECT_EQ(rows(dialect.keysQuery(table, true)), rows(dialect.allKeysQuery(), "REF_TABLE", table));
    EXPECT_EQ(rows(dialect.indicesQuery(table)), rows(dialect.allIndicesQuery(), "TABLE_NAME", table));
  }
  EXPECT_NE(rows(dialect.keysQuery("PAI", true)), "");
}

// Read for every relation at once, how a statement reaches each name and its columns, and the rules over it, are what
// the questions about that one alone answer: also names that only quotes reach, and on PostgreSQL letters that a
// database in LC_CTYPE C does not put into capitals.
TEST_P(KnownSchema, EveryRelationAtOnceReachesAsEachAlone) {
  execute("create view \"Nova\" as select ID as \"Id\", ID, NOME as \"Nome\" from PAI");
  execute("create table \"SOLTA\" (VALOR integer)");
  execute("create table \"Solta\" (\"Valor\" integer)");
  execute("create view \"uso cliente\" as select ID from PAI");
  // On PostgreSQL a name that only quotes make is held in them, and the capitals of one reach nothing.
  Tables tables{"PAI", "FILHO", "NOVA", "SOLTA", "USO CLIENTE", "VPAI"};
  if (onPostgreSQL()) {
    execute("create table \"ção\" (VALOR integer)");
    execute("create table \"Ação\" (VALOR integer)");
    tables.insert(tables.end(), {"ÇÃO", "AÇÃO", "AçãO", "\"Nova\"", "\"SOLTA\"", "\"Solta\"", "\"uso cliente\"",
                                 "\"ção\"", "\"Ação\""});
  }
  nDMConexao.Conexao().KnownSchema().clear();
  answers(tables);
  // The first rules of the database, after it was read that there are none.
  if (onPostgreSQL()) {
    execute("create rule PAIRD as on delete to PAI do instead nothing");
    execute("create rule \"NovaRU\" as on update to \"Nova\" do instead nothing");
  }
  const auto [remembered, read] = rememberedAndRead(tables);
  EXPECT_EQ(remembered, read);
  if (onPostgreSQL()) {
    EXPECT_THAT(remembered, testing::HasSubstr("\"Nova\" reached as \"Nova\""));
    EXPECT_THAT(remembered, testing::HasSubstr("NOVA reached as NOVA\n"));
    EXPECT_THAT(remembered, testing::HasSubstr("rule on u \"NovaRU\""));
  }
}

// Asked together, a table's columns and indices come as each question alone gives them, in the same order.
TEST_P(KnownSchema, ColumnsWithIndicesAnswerAsEachAlone) {
  execute("create table SOLTA (VALOR integer, DATA date, QUANDO timestamp)");
  execute("create unique index IXSOLTA on SOLTA (DATA, VALOR)");
  execute(onFirebird() ? "create descending index IXSOLTAQUANDO on SOLTA (QUANDO)"
                       : "create index IXSOLTAQUANDO on SOLTA (QUANDO desc)");
  execute("create view VPAI as select ID, NOME from PAI");
  TnSQLConnection& connection = nDMConexao.Conexao();
  const host::Dialect& dialect = connection.Dialect();
  if (dialect.columnsAndIndicesQuery("PAI").empty()) return;
  const auto rows = [&](const std::string& query, std::initializer_list<const char*> fields, const char* kind) {
    std::string text;
    for (const Registro& row : connection.QueryCatalog(query)) {
      if (kind != nullptr && row["ROW_KIND"] != kind) continue;
      for (const char* field : fields) text += row[field].AsString() + "|";
      text += "\n";
    }
    return text;
  };
  const auto columnFields = {"NAME", "FIELD_TYPE", "FIELD_SIZE", "FIELD_SCALE", "NOT_NULL"};
  const auto indexFields = {"NAME", "FIELD_NAME", "IS_UNIQUE", "IS_DESCENDING"};
  for (const char* table : {"PAI", "FILHO", "SOLTA", "VPAI", "NENHUMA"}) {
    SCOPED_TRACE(table);
    const std::string both = dialect.columnsAndIndicesQuery(table);
    EXPECT_EQ(rows(both, columnFields, "C"), rows(dialect.columnsQuery(table), columnFields, nullptr));
    EXPECT_EQ(rows(both, indexFields, "I"), rows(dialect.indicesQuery(table), indexFields, nullptr));
  }
  EXPECT_NE(rows(dialect.columnsAndIndicesQuery("SOLTA"), indexFields, "I"), "");
}

// What stands on a table, asked of it alone with one question for its defaults, views, checks and the triggers
// elsewhere that use it, is what the walk over every table finds there; the walk's comparison of names sees its keys,
// indices, triggers and checks.
TEST_P(KnownSchema, WhatStandsOnATableIsWhatTheWalkOverEveryTableFinds) {
  execute("alter table PAI add CLI_DEF integer default 7");
  execute("alter table PAI add constraint CLI_TOQUES check (TOQUES >= 0)");
  execute("create view CLI_VPAI as select ID, NOME from PAI");
  if (onFirebird()) {
    execute(
        "create trigger CLI_FILHOUSA for FILHO before insert as begin if (exists(select 1 from PAI where CODIGO = "
        "new.CODIGOPAI)) then new.ID = new.ID; end");
  } else {
    execute(
        "create function CLI_USA() returns trigger language plpgsql as $$ begin perform 1 from PAI; return new; "
        "end $$");
    execute("create trigger CLI_FILHOUSA before insert on FILHO for each row execute function CLI_USA()");
  }
  TnSQLConnection& connection = nDMConexao.Conexao();
  connection.KnownSchema().clear();
  const host::drops::Expected pai = host::drops::presentOn(connection, "PAI");
  using Set = std::set<host::Name>;
  EXPECT_EQ(pai.defaults, Set{"CLI_DEF"});
  EXPECT_EQ(pai.views, Set{"CLI_VPAI"});
  EXPECT_EQ(pai.checks, Set{"CLI_TOQUES"});
  EXPECT_EQ(pai.users, Set{"CLI_FILHOUSA"});
  EXPECT_EQ(pai.referring, Set{"FKFILHO"});
  EXPECT_EQ(host::drops::presentOn(connection, "FILHO").users, Set{});

  connection.KnownSchema().clear();
  const auto everyTable = host::drops::presentOn(connection);
  connection.KnownSchema().clear();
  const auto names = host::drops::namesOn(connection);
  for (const char* table : {"PAI", "FILHO"}) {
    SCOPED_TRACE(table);
    const host::drops::Expected alone = host::drops::presentOn(connection, table);
    const host::drops::Expected& walked = everyTable.at(table);
    EXPECT_EQ(walked.columns, alone.columns);
    EXPECT_EQ(walked.typed, alone.typed);
    EXPECT_EQ(walked.notNull, alone.notNull);
    EXPECT_EQ(walked.defaults, alone.defaults);
    EXPECT_EQ(walked.triggers, alone.triggers);
    EXPECT_EQ(walked.indices, alone.indices);
    EXPECT_EQ(walked.keys, alone.keys);
    EXPECT_EQ(walked.referring, alone.referring);
    EXPECT_EQ(walked.views, alone.views);
    EXPECT_EQ(walked.checks, alone.checks);
    // PostgreSQL tells what uses a table only of one table at a time.
    if (onFirebird()) {
      EXPECT_EQ(walked.users, alone.users);
    }
    const host::drops::Expected& named = names.at(table);
    EXPECT_EQ(named.triggers, alone.triggers);
    EXPECT_EQ(named.indices, alone.indices);
    EXPECT_EQ(named.keys, alone.keys);
    EXPECT_EQ(named.checks, alone.checks);
  }
}

// A customer's table whose quoted name differs from one of ours only in case is another table: what it holds is not
// ours, nor does it hide what ours lacks.
TEST_P(KnownSchema, ATableNamedApartOnlyByCaseIsAnother) {
  execute(
      "create table \"Pai\" (\"ID\" integer not null, \"EXTRA\" integer, constraint \"PKPaiCliente\" primary key (\"ID\"))");
  // Asked for every table at once, the catalogue gives its triggers under PAI too.
  execute(onFirebird() ? "create trigger \"PaiCliente\" for \"Pai\" before insert as begin end"
                       : "create trigger \"PaiCliente\" before update on \"Pai\" for each row execute function "
                         "pg_catalog.suppress_redundant_updates_trigger()");
  if (onPostgreSQL()) execute("create rule \"PaiRD\" as on delete to \"Pai\" do instead nothing");
  nDMConexao.Conexao().KnownSchema().clear();
  host::Catalog(nDMConexao.Conexao()).readEveryTable();
  host::Catalog(nDMConexao.Conexao()).readAllTriggers();
  EXPECT_THAT(answers(), testing::Not(testing::AnyOf(testing::HasSubstr("PAICLIENTE"), testing::HasSubstr("PaiRD"))));
  // Its key is not ours to drop.
  EXPECT_NO_THROW(dm.DeletarPRIMARYKEY("PAI", ""));
  EXPECT_NO_THROW(dm.ExecutarSQL("insert into PAI (ID, CODIGO) values (1, 'A')", {}));
  EXPECT_NO_THROW(dm.ExecutarSQL("insert into PAI (ID, CODIGO) values (1, 'B')", {}));
  EXPECT_FALSE(dm.TabelaCampoExiste("PAI", "EXTRA"));
  dm.CriarCampo("PAI", "EXTRA", ::Integer);
  EXPECT_NO_THROW(dm.ExecutarSQL("update PAI set EXTRA = 1", {}));
  const auto [remembered, read] = rememberedAndRead();
  EXPECT_EQ(remembered, read);
}

// A server that undoes a change of the schema takes back what was read of it too.
TEST_P(KnownSchema, ARollbackTakesBackWhatWasReadInside) {
  answers();
  dm.StartTransaction();
  dm.ExecutarSQL("alter table PAI add NOVO integer", {});
  dm.ExecutarSQL("drop table FILHO", {});
  EXPECT_TRUE(dm.TabelaCampoExiste("PAI", "NOVO"));
  EXPECT_FALSE(dm.CONSTRAINTSExiste("FKFILHO"));
  dm.RollBack();
  EXPECT_FALSE(dm.TabelaCampoExiste("PAI", "NOVO"));
  EXPECT_TRUE(dm.CONSTRAINTSExiste("FKFILHO"));
  const auto [remembered, read] = rememberedAndRead();
  EXPECT_EQ(remembered, read);
}

// A transaction that changed only rows, savepoints among them, leaves the schema as it was: what was read of it stands
// past the rollback, as another link's column added meanwhile shows; but a question that found no rows inside it may
// find some once its deletes are undone. One that changed the schema behind a savepoint takes everything back.
TEST_P(KnownSchema, ARollbackOfChangesOfRowsAloneKeepsTheSchemaAndNotTheRowsFound) {
  execute("insert into PAI (ID, CODIGO, TOQUES, NOME) values (1, 'A', 0, 'um')");
  const host::Catalog catalog(nDMConexao.Conexao());
  const std::string question = "select 1 from PAI";
  struct Case {
    const char* what;
    std::vector<std::string> inside;
    bool keeps;
  };
  std::vector<Case> cases{
      {"rows and savepoints",
       {"savepoint PROVA", "delete from PAI", "rollback to savepoint PROVA", "savepoint PROVA_LINHAS",
        "insert into FILHO (ID, CODIGOPAI) values (1, 'A')", "release savepoint PROVA_LINHAS", "delete from FILHO",
        "delete from PAI"},
       true},
      {"a column added behind a savepoint",
       {"savepoint PROVA", "delete from PAI", "alter table PAI add MAIS integer", "rollback to savepoint PROVA",
        "delete from PAI"},
       false},
  };
  // The keys checked as each statement ends, as a try that is undone checks them: when a key is checked is the
  // transaction's.
  if (onPostgreSQL())
    cases.push_back({"rows with the keys checked at once",
                     {"set constraints all immediate", "insert into FILHO (ID, CODIGOPAI) values (1, 'A')",
                      "delete from FILHO", "delete from PAI"},
                     true});
  const auto other = host::serverOf(GetParam()).connect(database().params());
  for (std::size_t at = 0; at < cases.size(); ++at) {
    const Case& one = cases[at];
    SCOPED_TRACE(one.what);
    nDMConexao.Conexao().KnownSchema().clear();
    const std::string before = answers();
    dm.StartTransaction();
    for (const std::string& sql : one.inside) dm.ExecutarSQL(sql, {});
    catalog.learnNoRowsFound(question, {"PAI"}, /*onlyWhereNamed=*/true);
    dm.RollBack();
    EXPECT_FALSE(catalog.foundNoRows(question));
    EXPECT_EQ(count("PAI"), 1);
    EXPECT_EQ(count("FILHO"), 0);
    other->execute(Format("alter table PAI add OUTRA%d integer", at), false);
    const auto [remembered, read] = rememberedAndRead();
    if (one.keeps) {
      EXPECT_EQ(remembered, before);
      EXPECT_NE(remembered, read);
    } else {
      EXPECT_EQ(remembered, read);
    }
  }
}

// The views over each table and its checks, asked for every table at once and for each alone: a view counts once
// for each relation that it reads, however many of its columns and however often, and never for itself.
TEST_P(KnownSchema, TheViewsAndChecksOverATableAreThoseTheServerHolds) {
  execute("insert into PAI (ID, CODIGO, TOQUES, NOME) values (1, 'A', 0, 'um')");
  execute("insert into FILHO (ID, CODIGOPAI) values (1, 'A')");
  execute("create view VPAI as select ID, CODIGO, NOME from PAI");
  execute(
      "create view VAMBOS as select p.ID, f.ID as FILHO from PAI p join FILHO f on f.CODIGOPAI = p.CODIGO join "
      "PAI q on q.ID = p.ID");
  execute("create view VSOBRE as select ID from VPAI");
  execute("create view NADA as select ID from FILHO where 1 = 0");
  execute("alter table FILHO add constraint CKFILHO check (ID > 0)");
  // Firebird tells only of the views over tables.
  std::string expected = "FILHO H CKFILHO\nFILHO V NADA\nFILHO V VAMBOS\nPAI V VAMBOS\nPAI V VPAI\n";
  std::string overViews;
  if (onPostgreSQL()) {
    execute("create view \"vista baixa\" as select NOME, TOQUES from PAI where TOQUES >= 0");
    execute("create materialized view MPAI as select TOQUES from PAI");
    execute("create schema OUTRO");
    execute("create view OUTRO.VFILHO as select ID from FILHO");
    execute("create table OUTRO.LONGE (ID integer check (ID > 0))");
    execute("create view PERTO as select ID from OUTRO.LONGE");
    expected =
        "FILHO H CKFILHO\nFILHO V NADA\nFILHO V OUTRO.VFILHO\nFILHO V VAMBOS\nPAI V \"vista baixa\"\nPAI V MPAI\n"
        "PAI V VAMBOS\nPAI V VPAI\nVPAI V VSOBRE\n";
    overViews = "VPAI V VSOBRE\n";
  }
  TnSQLConnection& connection = nDMConexao.Conexao();
  const auto rowsOf = [&](const host::Name& table) {
    std::vector<std::string> rows;
    for (const Registro& row : connection.QueryCatalog(connection.Dialect().viewsAndChecksQuery(table)))
      rows.push_back(
          Format("%s %s %s\n", row["TABLE_NAME"].AsString(), row["KIND"].AsString(), row["NAME"].AsString()));
    std::ranges::sort(rows);
    return Join(rows, "");
  };
  EXPECT_EQ(rowsOf({}), expected);
  // Asked of a table alone, where a view is never asked about.
  EXPECT_EQ(rowsOf("FILHO") + rowsOf("PAI") + overViews, expected);
  // The checks of every table alone, where the server has a question of its own for them.
  if (const std::string checks = connection.Dialect().checksOfEveryTableQuery(); !checks.empty()) {
    std::string found;
    for (const Registro& row : connection.QueryCatalog(checks))
      found += Format("%s %s %s\n", row["TABLE_NAME"].AsString(), row["KIND"].AsString(), row["NAME"].AsString());
    EXPECT_EQ(found, "FILHO H CKFILHO\n");
  }
}

// What another connection changed is seen once the connection is made again, as after a restart of the server.
TEST_P(KnownSchema, ANewConnectionReadsAgain) {
  answers();
  {
    TnSQLConnection other(nDMConexao.Conexao().Server(), nDMConexao.Conexao().Settings());
    other.Open();
    other.ExecuteDirect("alter table PAI add OUTRA integer");
    other.ExecuteDirect("create table NOVA (ID integer)");
    // A customer's trigger on a table whose triggers were read with all the others, and one of ours gone.
    other.ExecuteDirect(onFirebird() ? "create trigger FILHOBI for FILHO before insert as begin end"
                                     : "create trigger FILHOBI before insert on FILHO for each row execute function "
                                       "pg_catalog.suppress_redundant_updates_trigger()");
    other.ExecuteDirect(onFirebird() ? "drop trigger PAIBU" : "drop trigger PAIBU on PAI");
    if (onPostgreSQL()) other.ExecuteDirect("create rule FILHORD as on delete to FILHO do instead nothing");
  }
  dm.Reconectar(10, /*force=*/true);
  EXPECT_TRUE(dm.TabelaCampoExiste("PAI", "OUTRA"));
  EXPECT_TRUE(dm.TabelaCampoExiste("NOVA"));
  const auto [remembered, read] = rememberedAndRead();
  EXPECT_EQ(remembered, read);
  EXPECT_THAT(remembered, testing::HasSubstr("trigger FILHOBI"));
  if (onPostgreSQL()) {
    EXPECT_THAT(remembered, testing::HasSubstr("rule on d filhord: drop rule filhord on filho"));
  }
}

// A list sent as one array value comes back whole, whatever its names hold, asked as it stands or as it was planned;
// an empty text is null, as in a list of values.
TEST_P(KnownSchema, AListAsOneArrayComesBackAsItWas) {
  if (onFirebird()) GTEST_SKIP() << "an array value is PostgreSQL's";
  const std::vector<std::string> names{"PAI", "filho",       "O'Brien", "say \"hi\"", "a,b",
                                       "{x}", "back\\slash", "",        "NULL"};
  // Asked again, the question goes as it was planned, the array its value.
  for (const char* type : {"text", "text", "name", "name"}) {
    SCOPED_TRACE(type);
    std::vector<std::string> read;
    for (const Registro& row :
         host::askCatalogue(nDMConexao.Conexao(), "test",
                            Format("select coalesce(X::text, '(null)') as X from unnest(%s) with ordinality as u(X, N) "
                                   "order by N",
                                   host::postgresqlArray(names, type))))
      read.push_back(row["X"].AsString());
    EXPECT_THAT(read, testing::ElementsAre("PAI", "filho", "O'Brien", "say \"hi\"", "a,b", "{x}", "back\\slash",
                                           "(null)", "NULL"));
  }
}

}  // namespace
}  // namespace tests
