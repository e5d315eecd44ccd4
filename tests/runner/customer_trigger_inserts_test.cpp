// A customer's trigger that runs before each row that a release inserts, and gives a column of the release's another
// value (also one that the release's insert leaves null), or moves the row under another key, stops the release
// before the row is written: before its first change where the release's rows are known then, or at the step that
// inserts them (also rows that a select reads), naming the row and both values. One that leaves the release's values
// as they are (trims texts without blanks at their ends, fills only blanks, writes capitals in capitals, looks up an
// empty table, or after each insert trims what the row holds), or stamps a column of the customer's own, lets the
// rows in as the release gives them, also where the key refuses a row that is there already. The release's rows
// tried on the customer's before its first change leave nothing of those tries behind, also where a trigger of the
// customer's writes in a transaction of its own or through a link to a database.

#include "runner/customer_objects_fixture.h"

namespace tests {
namespace {

class MoreCustomerObjectsTriggersAtInserts : public CustomerObjectsFixture {
 protected:
  static constexpr const char* reason39 =
      "select DESCRICAOMOTIVOAFASTAMENTO from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO = 39";
  static constexpr const char* official39 = "Suspensão de pagamento de servidor público por não recadastramento";
  static constexpr const char* nature =
      "select DESCRICAODOMESTMEI from ESOCIALEVENTODOMESTMEI where CODIGOEVENTOESOCIALDOMESTMEI = 9932";
  static constexpr const char* official =
      "Valor relativo a base de cálculo do FGTS referente a afastamento decorrente de acidente de trabalho";
  static constexpr const char* taxes = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.23'";
  static constexpr const char* acre = "select count(*) from IMPOSTO where CODIGOGRUPOIMPOSTO = '2.24'";

  void make(const std::vector<std::string>& postgresql, const std::vector<std::string>& firebird) const {
    for (const std::string& sql : onFirebird() ? firebird : postgresql) execute(sql);
  }

  /// A trigger before each insert on `table` that gives `column` the value of `value`, an expression that both
  /// servers read alike.
  void beforeInsert(const std::string& trigger, const std::string& table, const std::string& column,
                    const std::string& value) const {
    make(
        {Format("create function %s_f() returns trigger language plpgsql as $$ begin new.%s := %s; return new; end $$",
                trigger, column, value),
         Format("create trigger %s before insert on %s for each row execute function %s_f()", trigger, table, trigger)},
        {Format("create trigger %s for %s before insert as begin new.%s = %s; end", trigger, table, column, value)});
  }

  /// A trigger before each insert on `table` that writes `column` in capitals.
  void capitals(const std::string& trigger, const std::string& table, const std::string& column) const {
    beforeInsert(trigger, table, column, Format("upper(new.%s)", column));
  }

  /// The rows of `tables`, each as its values between bars after its table's name, sorted.
  std::vector<std::string> rowsOf(const std::vector<std::string>& tables) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    std::vector<std::string> rows;
    for (const std::string& table : tables) {
      for (const Registro& row : connection.Query("select * from " + table)) rows.push_back(table + " " + rowText(row));
    }
    std::ranges::sort(rows);
    return rows;
  }
};

ON_BOTH_SERVERS(MoreCustomerObjectsTriggersAtInserts);

// 21.9.1 inserts the leave reasons 39 and 40, and 22.8.0 Acre's taxes of group 2.24, each where no tax has its code:
// both known before the first change. A trigger that writes the release's text in capitals stops each, before
// anything of the rows is written, and names itself with a drop that lets the release through with its own texts.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ATriggerBeforeEachInsertThatRewritesTheReleasesValuesStopsTheRelease) {
  at("21.9.0");
  capitals("CLI_MAIUSCULO_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO");
  std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_MAIUSCULO_MOTIVO, WHICH RUNS BEFORE EACH ROW THAT THE "
                                           "RELEASE INSERTS IS WRITTEN"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)"), "0");
  EXPECT_EQ(query(nature), "FGTS");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.7.1 --without-tables");
  EXPECT_EQ(query(reason39), official39);

  capitals("CLI_MAIUSCULO_IMPOSTO", "IMPOSTO", "DESCRIMPOSTO");
  output = fails("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_EQ(release(), "22.7.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_MAIUSCULO_IMPOSTO, WHICH RUNS BEFORE EACH ROW THAT THE "
                                           "RELEASE INSERTS IS WRITTEN"))
      << ending(output);
  // The first of Acre's taxes that it changes, tried before the first change and undone, is named with both texts.
  EXPECT_THAT(output, testing::ContainsRegex("the row \\([^)]*CODIGOIMPOSTO = [0-9]+[^)]*\\) holds DESCRIMPOSTO "
                                             "'[^a-z]+ where the release writes '[^']*[a-z]"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(query(acre), "0");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_NE(query(acre), "0");
  EXPECT_NE(query(std::string(acre) + " and DESCRIMPOSTO <> upper(DESCRIMPOSTO)"), "0");
}

// Acre's taxes (22.8.0), tried before the release's first change: a trigger that gives a value to a column that the
// release's insert leaves null, or moves the row to another key, stops the release before anything is written, naming
// the row, and its drop lets the taxes in.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ATriggerThatFillsALeftOutColumnOrMovesTheRowStopsTheRelease) {
  at("22.7.1");
  const struct {
    const char* trigger;
    const char* column;
    const char* value;
    const char* told;
  } cases[] = {
      {"CLI_PROTOCOLO", "DESCRPROTOCOLO", "coalesce(new.DESCRPROTOCOLO, 'sem protocolo')",
       "holds DESCRPROTOCOLO 'sem protocolo' where the release leaves it null"},
      {"CLI_VARIACAO", "VARIACAOIMPOSTO", "new.VARIACAOIMPOSTO + 10", "came back under another key (CODIGOIMPOSTO = "},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      beforeInsert(each.trigger, "IMPOSTO", each.column, each.value);
      const std::string output = fails("upgrade", "--to 22.8.0 --without-tables");
      EXPECT_EQ(release(), "22.7.1");
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(query(acre), "0");
      runCommandsOf(output);
      succeeds("upgrade", "--to 22.8.0 --without-tables");
      EXPECT_NE(query(acre), "0");
    });
  }
}

// Triggers before each insert that leave the release's values as they are: a trim of texts without blanks at their
// ends, a fill of blanks where there are none, capitals over capitals, a look-up in an empty table, any over a row that
// a key refuses, a skip of rows that the release gives none of (PostgreSQL). On the leave reasons of 21.9.1, tried
// before its first change, and on the taxes of 22.6.1 and 22.8.0, tried before it too, and 21.9.1's fields of an ISS
// version, tried at their steps, the rows come out as a run without the triggers leaves them; so do those of the tables
// into which a release inserts a row twice, or one that is there already, which the key refuses and the release passes
// over.
TEST_P(MoreCustomerObjectsTriggersAtInserts, TriggersBeforeEachInsertThatLeaveTheReleasesValuesLetTheRowsIn) {
  at("21.9.0");
  const std::vector<std::string> tables{
      "ESOCIALMOTIVOAFASTAMENTO", "IMPOSTO",    "CAMPOVERSAOISS", "ANEXORSOPERACAOFIS",
      "GRUOPERACAOFIS",           "TABELASPED", "IMPOSTOGRUPO"};
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 22.8.0 --without-tables");
    calm = rowsOf(tables);
  });
  execute("create table CLI_DEPARA (DE varchar(200), PARA varchar(200))");
  const char* fill = "case when new.%0:s is null or new.%0:s = '' then 'sem descrição' else new.%0:s end";
  const char* lookup = "coalesce((select PARA from CLI_DEPARA where DE = new.%0:s), new.%0:s)";
  const struct {
    const char* trigger;
    const char* table;
    const char* column;
    const char* value;
  } cases[] = {
      {"CLI_APARA_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO", "trim(new.%s)"},
      {"CLI_PREENCHE_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO", fill},
      {"CLI_DEPARA_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO", lookup},
      {"CLI_MAIUSCULO_GRUPO", "IMPOSTO", "CODIGOGRUPOIMPOSTO", "upper(new.%s)"},
      {"CLI_APARA_IMPOSTO", "IMPOSTO", "DESCRIMPOSTO", "trim(new.%s)"},
      {"CLI_PREENCHE_IMPOSTO", "IMPOSTO", "DESCRIMPOSTO", fill},
      // 21.9.1 inserts a field of ISS version 86 twice, and takes the second's refusal under the key; 22.1.1 does so
      // with an appendix of an operation, 22.3.0 with a group of operations, 22.5.0 with rows that the sample holds.
      {"CLI_MESMA_ORDEM", "CAMPOVERSAOISS", "ORDEM", "new.%s"},
      {"CLI_MESMO_ANEXO", "ANEXORSOPERACAOFIS", "CODIGOANEXO", "new.%s"},
      {"CLI_MESMO_GRUPO", "GRUOPERACAOFIS", "DESCRGRUOPERACAOFIS", "new.%s"},
      {"CLI_MESMA_TABELA", "TABELASPED", "DESCRTABSPED", "new.%s"},
      {"CLI_MESMO_GRUPO_IMPOSTO", "IMPOSTOGRUPO", "CODIGOGRUPOIMPOSTO", "new.%s"},
  };
  for (const auto& each : cases) beforeInsert(each.trigger, each.table, each.column, Format(each.value, each.column));
  make({"create function CLI_PULA_F() returns trigger language plpgsql as $$ begin if new.CODIGOIMPOSTO < 0 then "
        "return null; end if; return new; end $$",
        "create trigger CLI_PULA before insert on IMPOSTO for each row execute function CLI_PULA_F()"},
       {});
  const std::string output = succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_EQ(release(), "22.8.0") << ending(output);
  EXPECT_EQ(difference(calm, rowsOf(tables)), "");
}

// The same kinds of trigger over values that they change, before 21.9.1's first change: each stop names the trigger,
// the row by its key, the column, what the trigger left there and what the release writes; nothing was changed, and
// the drop given lets the release through with its own values. A trigger that leaves the row out is told so.
TEST_P(MoreCustomerObjectsTriggersAtInserts,
       TriggersBeforeEachInsertThatChangeTheReleasesValuesNameTheRowAndBothValues) {
  at("21.9.0");
  execute("create table CLI_DEPARA (DE varchar(200), PARA varchar(200))");
  execute(Format("insert into CLI_DEPARA (DE, PARA) values ('%s', 'Servidor sem recadastro')", official39));
  const std::string row = "the row (CODIGOMOTIVOAFASTAMENTO = 39) ";
  const std::string releases = " where the release writes 'Suspensão de pagamento de servidor";
  const char* text = "DESCRICAOMOTIVOAFASTAMENTO";
  const struct {
    const char* trigger;
    const char* column;
    const char* value;
    std::string told;
  } cases[] = {
      {"CLI_MAIUSCULO", text, "upper(new.%s)", row + "holds DESCRICAOMOTIVOAFASTAMENTO 'SUSPENS"},
      {"CLI_DEPARA", text, "coalesce((select PARA from CLI_DEPARA where DE = new.%0:s), new.%0:s)",
       row + "holds DESCRICAOMOTIVOAFASTAMENTO 'Servidor sem recadastro'" + releases},
      {"CLI_SUBSTITUI", text, "case when new.%0:s like '%%recadastramento' then 'sem descrição' else new.%0:s end",
       row + "holds DESCRICAOMOTIVOAFASTAMENTO 'sem descrição'" + releases},
      // An end that the release's insert leaves to the table, which gives none.
      {"CLI_TERMINO", "DATATERMINO", "date '2099-12-31'",
       row + "holds DATATERMINO 2099-12-31 where the release leaves it null"},
      {"CLI_DESLOCA", "CODIGOMOTIVOAFASTAMENTO", "new.%s + 1000",
       row + "came back under another key (CODIGOMOTIVOAFASTAMENTO = 1039)"},
      // A trigger that returns no row leaves the row out (PostgreSQL).
      {"CLI_PULA", text, nullptr, row + "is not there"},
  };
  for (const auto& each : cases) {
    if (each.value == nullptr && onFirebird()) continue;
    SCOPED_TRACE(each.trigger);
    onACopy([&] {
      if (each.value == nullptr) {
        execute(
            "create function CLI_PULA_F() returns trigger language plpgsql as $$ begin if new.CODIGOMOTIVOAFASTAMENTO "
            "= 39 then return null; end if; return new; end $$");
        execute(
            "create trigger CLI_PULA before insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function "
            "CLI_PULA_F()");
      } else {
        beforeInsert(each.trigger, "ESOCIALMOTIVOAFASTAMENTO", each.column, Format(each.value, each.column));
      }
      const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(release(), "21.9.0");
      EXPECT_THAT(UpperCase(output), HasSubstr(Format("THE TRIGGER %s, WHICH RUNS BEFORE EACH ROW THAT THE RELEASE "
                                                      "INSERTS IS WRITTEN",
                                                      each.trigger)))
          << ending(output);
      EXPECT_THAT(output, HasSubstr(each.told)) << ending(output);
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)"), "0");
      runCommandsOf(output);
      succeeds("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_EQ(query(reason39), official39);
      EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40) and "
                      "DATATERMINO is null"),
                "2");
    });
  }
}

// 21.9.1 inserts the leave reasons 39 and 40, tried before its first change, and stops at a later step where a check
// of the customer's refuses the fields of ISS version 87, on a table that is not tried before (a trigger there logs
// where an undone transaction does not reach). Once the check is dropped, the upgrade again finds 39 and 40 in:
// triggers over them that leave their values as they are, one before each insert and one after it that trims what
// the row holds, let the release finish, with the rows of a calm run.
TEST_P(MoreCustomerObjectsTriggersAtInserts, AnUpgradeAgainAfterAStopAtAStepPassesTheRowsThatTheReleaseInserted) {
  at("21.9.0");
  const std::vector<std::string> tables{"ESOCIALMOTIVOAFASTAMENTO", "CAMPOVERSAOISS"};
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 21.9.1 --without-tables");
    calm = rowsOf(tables);
  });
  beforeInsert("CLI_MESMO_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO",
               "new.DESCRICAOMOTIVOAFASTAMENTO");
  const char* trimmed =
      "update ESOCIALMOTIVOAFASTAMENTO set DESCRICAOMOTIVOAFASTAMENTO = trim(DESCRICAOMOTIVOAFASTAMENTO) where "
      "CODIGOMOTIVOAFASTAMENTO = new.CODIGOMOTIVOAFASTAMENTO";
  make({Format("create function CLI_DEPOIS_F() returns trigger language plpgsql as $$ begin %s; return null; end $$",
               trimmed),
        "create trigger CLI_DEPOIS after insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function "
        "CLI_DEPOIS_F()"},
       {Format("create trigger CLI_DEPOIS for ESOCIALMOTIVOAFASTAMENTO after insert as begin %s; end", trimmed)});
  execute("create table CLI_LOGFORA (CODIGO integer)");
  const TnConnectionParams reached = params();
  const std::string link =
      Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
             reached.port, reached.database, reached.user, reached.password);
  if (!onFirebird()) execute("create extension if not exists dblink");
  make({Format("create function CLI_FORA_F() returns trigger language plpgsql as $$ begin perform dblink_exec('%s', "
               "format('insert into CLI_LOGFORA values (%%s)', new.CODIGOCAMPO)); return null; end $$",
               link),
        "create trigger CLI_FORA after insert on CAMPOVERSAOISS for each row execute function CLI_FORA_F()"},
       {"create trigger CLI_FORA for CAMPOVERSAOISS after insert as begin in autonomous transaction do insert into "
        "CLI_LOGFORA values (new.CODIGOCAMPO); end"});
  execute("alter table CAMPOVERSAOISS add constraint CLI_SEM_87 check (CODIGOVERSAO <> 87)");
  std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_SEM_87")) << ending(output);
  for (const char* passed : {"CLI_MESMO_MOTIVO", "CLI_DEPOIS"})
    EXPECT_THAT(UpperCase(output), testing::Not(HasSubstr(passed))) << ending(output);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40)"), "2");
  execute("alter table CAMPOVERSAOISS drop constraint CLI_SEM_87");
  output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.1") << ending(output);
  EXPECT_EQ(difference(calm, rowsOf(tables)), "");
}

// 22.2.1 inserts pay items' history and 22.10.0 a cause of dismissal by reading a select: before the release's first
// change a copy of a row of each table is tried on the customer's triggers before each insert, and each insert is
// tried at its step, its rows read back by the table's key against what the select gives alone. A trim of texts
// without blanks at their ends lets the cause in as a calm run does; capitals over the pay items' texts stop 22.2.1
// before its first change, naming a row and both texts, and their drop lets the releases through.
TEST_P(MoreCustomerObjectsTriggersAtInserts, AnInsertOfWhatASelectReadsIsTriedAtItsStep) {
  at("22.2.0");
  const std::vector<std::string> tables{"EVENTOHISTORICO", "CAUSADEMISSAO"};
  std::vector<std::string> calm;
  onACopy([&] {
    succeeds("upgrade", "--to 22.10.0 --without-tables");
    calm = rowsOf(tables);
  });
  capitals("CLI_MAIUSCULO_HISTORICO", "EVENTOHISTORICO", "DESCREVENTO");
  beforeInsert("CLI_APARA_CAUSA", "CAUSADEMISSAO", "DESCRCAUSA", "trim(new.DESCRCAUSA)");
  std::string output = fails("upgrade", "--to 22.10.0 --without-tables");
  EXPECT_EQ(release(), "22.2.0");
  EXPECT_THAT(output, testing::ContainsRegex("the row \\([^)]*CODIGOEVENTO = [0-9]+[^)]*\\) holds DESCREVENTO "
                                             "'[^a-z']+' where the copy held '[^']*[a-z]"))
      << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  runCommandsOf(output);
  output = succeeds("upgrade", "--to 22.10.0 --without-tables");
  EXPECT_EQ(release(), "22.10.0") << ending(output);
  EXPECT_EQ(difference(calm, rowsOf(tables)), "");
}

// A trigger switched off does not run at the release's inserts, and lets them through as the release gives them. On
// PostgreSQL a rule that does nothing instead of an insert would leave the release's rows out: it stops the release
// before its first change, named with a drop that lets the rows in.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ASwitchedOffTriggerLetsTheRowsInAndARuleInsteadOfTheInsertStops) {
  at("21.9.0");
  capitals("CLI_DESLIGADO", "ESOCIALMOTIVOAFASTAMENTO", "DESCRICAOMOTIVOAFASTAMENTO");
  execute(onFirebird() ? "alter trigger CLI_DESLIGADO inactive"
                       : "alter table ESOCIALMOTIVOAFASTAMENTO disable trigger CLI_DESLIGADO");
  if (!onFirebird()) {
    execute("create rule \"Não Repete\" as on insert to ESOCIALMOTIVOAFASTAMENTO do instead nothing");
    const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
    EXPECT_THAT(output, HasSubstr("the rule Não Repete, which rewrites the release's insert of them"))
        << ending(output);
    EXPECT_THAT(output, testing::Not(HasSubstr("CLI_DESLIGADO"))) << ending(output);
    EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
    EXPECT_EQ(release(), "21.9.0");
    runCommandsOf(output);
  }
  succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query(reason39), official39);
}

// A trigger in C before each insert on IMPOSTO, whose code cannot be read, stops 22.8.0 before its first change, told
// as what it is: it runs before the rows are written, not after the release.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ATriggerInCBeforeEachInsertIsToldAsRunningBeforeTheRowsAreWritten) {
  if (onFirebird()) GTEST_SKIP() << "Firebird's triggers are all in its own language";
  at("22.7.1");
  execute("alter table IMPOSTO add BUSCA tsvector");
  execute(
      "create trigger CLI_BUSCA before insert or update on IMPOSTO for each row execute function "
      "tsvector_update_trigger(BUSCA, 'pg_catalog.simple', DESCRIMPOSTO)");
  const std::string output = fails("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_EQ(release(), "22.7.1");
  EXPECT_THAT(UpperCase(output), HasSubstr("THE TRIGGER CLI_BUSCA, WHICH RUNS BEFORE EACH ROW THAT THE RELEASE INSERTS "
                                           "IS WRITTEN AND MAY GIVE IT OTHER VALUES THAN THE RELEASE'S (ITS CODE "
                                           "CANNOT BE READ)"))
      << ending(output);
  EXPECT_THAT(output, testing::Not(HasSubstr("after the release"))) << ending(output);
  // The server's own function stays whatever is dropped: the drop names none to keep.
  EXPECT_THAT(output, testing::Not(HasSubstr("its function tsvector_update_trigger"))) << ending(output);
  EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
  EXPECT_EQ(query(acre), "0");
  runCommandsOf(output);
  succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_NE(query(acre), "0");
}

// Triggers before each insert that give values only to columns of the customer's own, on the same two tables: the
// rows go in with the release's texts and the customer's stamps.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ATriggerBeforeEachInsertThatStampsACustomersColumnLetsTheRowsIn) {
  at("21.9.0");
  for (const auto& [trigger, table] :
       {std::pair<std::string, std::string>("CLI_CARIMBO_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO"),
        std::pair<std::string, std::string>("CLI_CARIMBO_IMPOSTO", "IMPOSTO")}) {
    execute(Format("alter table %s add INCLUIDOEM timestamp", table));
    make(
        {Format("create function %s_f() returns trigger language plpgsql as $$ begin new.INCLUIDOEM := now(); "
                "return new; end $$",
                trigger),
         Format("create trigger %s before insert on %s for each row execute function %s_f()", trigger, table, trigger)},
        {Format("create trigger %s for %s before insert as begin new.INCLUIDOEM = current_timestamp; end", trigger,
                table)});
  }
  const std::string output = succeeds("upgrade", "--to 22.8.0 --without-tables");
  EXPECT_EQ(release(), "22.8.0");
  EXPECT_EQ(query(reason39), official39);
  EXPECT_EQ(query("select count(*) from ESOCIALMOTIVOAFASTAMENTO where CODIGOMOTIVOAFASTAMENTO in (39, 40) and "
                  "INCLUIDOEM is not null"),
            "2");
  EXPECT_EQ(query(std::string(taxes) + " and INCLUIDOEM is not null"), "144");
  EXPECT_EQ(query(std::string(acre) + " and INCLUIDOEM is not null"), query(acre));
  EXPECT_NE(query(std::string(acre) + " and DESCRIMPOSTO <> upper(DESCRIMPOSTO)"), "0");
}

// 21.9.1's update of nature 9932 and its inserts of reasons 39 and 40 are tried on the customer's rows before its
// first change. A log of the customer's that its trigger writes where an undone transaction does not reach (in a
// transaction of its own on Firebird, through a link to the database on PostgreSQL) holds a row for each change that
// happened, and none where the release then stops with nothing changed.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ALogWrittenOutsideTheTransactionTellsOnlyTheChangesThatHappened) {
  at("21.9.0");
  execute("create table CLI_LOGFORA (TABELA varchar(40), CODIGO integer)");
  struct Logged {
    const char* trigger;
    const char* table;
    const char* key;
    const char* event;
  };
  const TnConnectionParams reached = params();
  const std::string link =
      Format("host=%s port=%d dbname=%s user=%s password=%s", reached.host.empty() ? "127.0.0.1" : reached.host,
             reached.port, reached.database, reached.user, reached.password);
  if (!onFirebird()) execute("create extension if not exists dblink");
  for (const Logged& one :
       {Logged{"CLI_FORA_EVENTO", "ESOCIALEVENTODOMESTMEI", "CODIGOEVENTOESOCIALDOMESTMEI", "update"},
        Logged{"CLI_FORA_MOTIVO", "ESOCIALMOTIVOAFASTAMENTO", "CODIGOMOTIVOAFASTAMENTO", "insert"}}) {
    make({Format("create function %s_f() returns trigger language plpgsql as $$ begin perform dblink_exec('%s', "
                 "format('insert into CLI_LOGFORA values (%%L, %%s)', '%s', new.%s)); return null; end $$",
                 one.trigger, link, one.table, one.key),
          Format("create trigger %s after %s on %s for each row execute function %s_f()", one.trigger, one.event,
                 one.table, one.trigger)},
         {Format("create trigger %s for %s after %s as begin in autonomous transaction do insert into CLI_LOGFORA "
                 "values ('%s', new.%s); end",
                 one.trigger, one.table, one.event, one.table, one.key)});
  }
  const std::string logged = "select count(*) from CLI_LOGFORA where CODIGO in (9932, 39, 40)";
  // A check that refuses the release's text of 9932: the release stops, and the log holds nothing.
  execute("alter table ESOCIALEVENTODOMESTMEI add constraint CLI_CURTA check (char_length(DESCRICAODOMESTMEI) <= 60)");
  std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(release(), "21.9.0");
  EXPECT_THAT(UpperCase(output), HasSubstr("CLI_CURTA")) << ending(output);
  EXPECT_EQ(query(nature), "FGTS");
  EXPECT_EQ(query(logged), "0");
  // Without it, one row for each change made.
  execute("alter table ESOCIALEVENTODOMESTMEI drop constraint CLI_CURTA");
  output = succeeds("upgrade", "--to 21.9.1 --without-tables");
  EXPECT_EQ(query(nature), official);
  EXPECT_EQ(query(reason39), official39);
  for (const char* code : {"9932", "39", "40"}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(query(Format("select count(*) from CLI_LOGFORA where CODIGO = %s", code)), "1");
  }
}

// A log of the customer's numbered by its own sequence (a serial or identity column), written at 21.9.1's inserts of
// reasons 39 and 40 by a trigger, by a statement that the trigger makes as it runs, or by a rule (PostgreSQL): where
// the release then stops before its first change, the log holds none of its rows. The trigger's inserts are tried
// and undone, which leaves a gap in the log's numbers as the release's own inserts would; a statement made as it runs
// and a rule are not tried, and the log's next number is still its first.
TEST_P(MoreCustomerObjectsTriggersAtInserts, ALogNumberedByItsOwnSequenceKeepsItsNumbersWhereNothingWasChanged) {
  at("21.9.0");
  execute(onFirebird() ? "create table CLI_LOG (N integer generated by default as identity, K integer)"
                       : "create table CLI_LOG (N serial, K integer)");
  execute("alter table ESOCIALEVENTODOMESTMEI add constraint CLI_CURTA check (char_length(DESCRICAODOMESTMEI) <= 60)");
  const struct {
    const char* name;
    const char* postgresql;
    const char* firebird;  ///< None where Firebird has no such thing.
    bool tried = false;
  } cases[] = {
      {"CLI_LOGA", "insert into CLI_LOG (K) values (new.CODIGOMOTIVOAFASTAMENTO)",
       "insert into CLI_LOG (K) values (new.CODIGOMOTIVOAFASTAMENTO)", true},
      {"CLI_LOGA_FEITO", "execute 'insert into CLI_LOG (K) values (' || new.CODIGOMOTIVOAFASTAMENTO || ')'",
       "execute statement 'insert into CLI_LOG (K) values (' || new.CODIGOMOTIVOAFASTAMENTO || ')'"},
      {"CLI_REGRA", nullptr, nullptr},
  };
  for (const auto& each : cases) {
    if (onFirebird() && each.firebird == nullptr) continue;
    SCOPED_TRACE(each.name);
    onACopy([&] {
      if (each.postgresql == nullptr) {
        execute(
            Format("create rule %s as on insert to ESOCIALMOTIVOAFASTAMENTO do also insert into CLI_LOG (K) values "
                   "(new.CODIGOMOTIVOAFASTAMENTO)",
                   each.name));
      } else {
        make({Format("create function %s_f() returns trigger language plpgsql as $$ begin %s; return null; end $$",
                     each.name, each.postgresql),
              Format("create trigger %s after insert on ESOCIALMOTIVOAFASTAMENTO for each row execute function %s_f()",
                     each.name, each.name)},
             {Format("create trigger %s for ESOCIALMOTIVOAFASTAMENTO after insert as begin %s; end", each.name,
                     each.firebird)});
      }
      const std::string output = fails("upgrade", "--to 21.9.1 --without-tables");
      EXPECT_THAT(output, HasSubstr("Nothing was changed")) << ending(output);
      EXPECT_EQ(release(), "21.9.0");
      EXPECT_EQ(query("select count(*) from CLI_LOG"), "0");
      execute("insert into CLI_LOG (K) values (0)");
      if (!each.tried) {
        EXPECT_EQ(query("select N from CLI_LOG where K = 0"), "1");
      }
    });
  }
}

}  // namespace
}  // namespace tests
