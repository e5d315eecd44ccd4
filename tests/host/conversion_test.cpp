/*
 * Runs the operations that a release calls on dm to change tables, columns, keys, triggers, views
 * and sequences, over a small PAI and FILHO that SetUp makes before each test, and judges them by
 * what the database then holds. A change that goes through must keep the rows, the column order
 * and the code that depends on them; one that is refused must leave the schema as it was, and
 * several tests also check the words of the refusal. The first test carries one database through a
 * chain of operations, each starting from the result of the one before, so their order matters
 * there.
 */
#include "data/catalog.h"
#include "host/query.h"
#include "runner/release_record.h"
#include "support/chain.h"
#include "support/database_test.h"
#include "support/dump.h"

namespace tests {
namespace {

class Conversion : public DatabaseTest {
 protected:
  // The names come in lower case, with stray blanks and commas, and the tests then find the tables
  // as PAI and FILHO. Row 2 of PAI has a null VALOR, which the NOT NULL and fill tests need, and
  // FILHO has a single row, so a select over it draws a single number of a sequence.
  void SetUp() override {
    DatabaseTest::SetUp();
    table("pai ", "id",
          {{"ID", Integer}, {"CODIGO", Varchar(10), NotNull}, {"VALOR", Numeric(14, 2)}, {"TOQUES", Integer}});
    table("FILHO", " ID,, ", {{"ID", Integer}, {"CODIGOPAI", Varchar(10)}, {"IDPAI", Integer}});
    dm.CriarCONSTRAINTSUnico("UNQPAI", "PAI", "CODIGO");
    dm.CriarIndice("IXPAI", "PAI", Desc, "VALOR, CODIGO");
    dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "CODIGOPAI", "PAI ", "CODIGO", {.onDelete = Cascade});
    insert("PAI", "ID, CODIGO, VALOR, TOQUES", {{1, "ação", 12.5, 0}, {2, "b", Null, 0}});
    insert("FILHO", "ID, CODIGOPAI, IDPAI", {{1, "ação", 1}});
  }

  // ASSERT_TRUE returns from this helper alone, which has to stay void for it; the test that
  // called it goes on.
  void table(const char* name, const char* key, const std::vector<Coluna>& columns) {
    ASSERT_TRUE(dm.CTIniciar(name));
    for (const Coluna& column : columns) dm.CTCampo(column.name, column.type, column.notNull);
    dm.CTFinalizar(key);
  }

  // Each update of a row adds one to its TOQUES, whatever the statement sets there, so a rewrite
  // of the rows that fires triggers shows in the dump. PostgreSQL needs the RETURN NEW, since a
  // before trigger that returns null drops the row.
  void countUpdatesOfPai() {
    dm.CriarTRIGGER("PAIBU", "PAI", TTipoEventoTrigger::Before, {TVincularComando::Update},
                    onFirebird() ? "AS BEGIN NEW.TOQUES = OLD.TOQUES + 1; END"
                                 : "BEGIN NEW.TOQUES = OLD.TOQUES + 1; RETURN NEW; END;");
  }

  // VISAO is asked for even while it does not exist, so that a view left behind shows as a
  // difference.
  static std::vector<std::string> state() { return dump({"PAI", "FILHO", "VISAO"}); }
  static host::Catalog catalog() { return host::Catalog(nDMConexao.Conexao()); }
};
ON_BOTH_SERVERS(Conversion);

// Each operation runs once whole, which gives the expected state, and then again from copies of
// the database as it was before, cut off at its first change, its second and so on. Called once
// more after each cut, it must reach the same state.
TEST_P(Conversion, EveryOperationIsFinishedOrAcceptedByTheNextCall) {
  const std::vector<std::function<void()>> operations{
      [&] {
        dm.CriarCampo("PAI", "NOVO", Smallint, {.position = 2, .notNull = true, .fill = "update PAI set NOVO = ID"});
      },
      [&] {
        // Adding 10 makes a fill that runs twice visible: TOQUES would be 20 instead of 10.
        // Position 99 lies beyond the last column.
        dm.CriarCampo("PAI", "SOLTO", Varchar(9),
                      {.position = 99, .fill = "update PAI set SOLTO = {UCASE(CODIGO)}, TOQUES = TOQUES + 10"});
      },
      [&] { countUpdatesOfPai(); },
      [&] { dm.MudarTipoCampo("PAI", "CODIGO", Varchar(4)); },
      [&] { dm.MudarTipoCampo("PAI", "ID", Numeric(10)); },
      [&] { dm.MudarNomeCampo("PAI", "CODIGO", "SIGLA"); },
      [&] { dm.MudarNotNullCampo("PAI", "VALOR", {.fillValue = 0}); },
      [&] { dm.MudarPosicaoCampo("PAI", "VALOR", 0); },
      [&] { dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "CODIGOPAI", "PAI", "SIGLA", {.onUpdate = Cascade}); },
      [&] { dm.DeletarPRIMARYKEY("FILHO"); },
      [&] { dm.CriarPRIMARYKEY("FILHO", "ID, IDPAI"); },
      [&] { dm.CriarGENERATOR("GENPAI", 50); },
      [&] { dm.CriarVisao("VISAO", "select ID from PAI"); },
      [&] { dm.DeletarVisao("VISAO"); },
      [&] { dm.DeletarCampo("PAI", "VALOR"); },
      [&] { dm.DeletarTRIGGER("PAIBU", "PAI"); },
      [&] { dm.DeletarTabela("FILHO"); },
  };
  // The copy is taken while the host's connection is closed, and the connection is opened again
  // for the operation that follows.
  const auto closedCopy = [&] {
    nDMConexao.Conexao().Close();
    auto copy = database().copy();
    nDMConexao.Conexao().Open();
    return copy;
  };

  // The loop goes by reference because the number in the trace is the distance from the start of
  // the vector; a copy of the element would have no place in it.
  for (const auto& operation : operations) {
    SCOPED_TRACE(Format("operation %d", &operation - operations.data()));
    const auto before = closedCopy();
    operation();
    const auto expected = state();
    bool cut = true;
    // The loop ends with the first point past the last change. An operation with two of them is
    // cut at 1 and 2 and runs whole at 3, where the call after it meets finished work and must
    // accept it. That last round leaves the expected state for the next operation.
    for (int point = 1; cut; ++point) {
      use(before->copy());
      dm.ConfigurarProgresso(0, 0);
      int changes = 0;
      // Only a commit or a statement that starts with alter raises the count, and the equality
      // holds for just one of them in a run.
      cut = cutOff(operation, [&](std::string_view sql) {
        return (sql == "commit" || sql.starts_with("alter")) && ++changes == point;
      });
      operation();
      EXPECT_EQ(difference(expected, state()), "") << "cut off at " << point;
    }
  }

  // Both rows got 10 from the fill of SOLTO, before the trigger existed. Row 2 then got 1 more,
  // from the fill of its null VALOR; row 1 stays at 10, so no retype, rename or move fired the
  // trigger.
  EXPECT_EQ(rows("select ID, NOVO, SIGLA, SOLTO, TOQUES from PAI order by ID"),
            (Rows{"1|1|ação|AÇÃO|10", "2|2|b|B|11"}));
  // The value given to CriarGENERATOR is the first number drawn, not the last one used. The key
  // picks one row, so one number is drawn.
  EXPECT_EQ(row("select " + GetGenCommand("GENPAI").sql + " from PAI where ID = 1"), "50");
}

// What a change of the schema that was cut off left to run is run before the next statement of the release, and not
// by a question: asked whether a column exists, the host answers from the schema as it is, without running what is
// left, which could wait for a lock or be refused where nobody looks.
TEST_P(Conversion, AQuestionLeavesAChangeThatWasCutOffToTheNextStatement) {
  if (!onFirebird()) GTEST_SKIP() << "PostgreSQL makes a change of the schema whole or not at all";
  // Written by hand, the table holds what a cut off change would leave: one command still to run.
  execute("create table DBMIG_PENDENTE (ORDEM integer not null primary key, COMANDO blob sub_type text)");
  execute("insert into DBMIG_PENDENTE values (0, 'alter table PAI add DEPOIS integer')");
  TnDMConvBase next;

  EXPECT_FALSE(next.TabelaCampoExiste("PAI", "DEPOIS"));
  EXPECT_TRUE(next.TabelaCampoExiste("PAI", "CODIGO"));
  EXPECT_EQ(row("select count(*) from DBMIG_PENDENTE"), "1");

  next.ExecutarSQL("update PAI set TOQUES = 1");
  EXPECT_EQ(row("select count(*) from DBMIG_PENDENTE"), "0");
  EXPECT_TRUE(next.TabelaCampoExiste("PAI", "DEPOIS"));
}

// The fill reaches row 1 alone, so row 2 would stay null under NOT NULL. The second call names a
// key that FILHO already has, and a parent that does not exist: the old key must survive the
// failure. ID cannot go because the primary key stands on it.
TEST_P(Conversion, AColumnWhoseFillFailsIsNotLeftBehind) {
  const auto before = state();
  EXPECT_THROW(dm.CriarCampo("PAI", "NOVO", Integer, {.notNull = true, .fill = "update PAI set NOVO = 1 where ID = 1"}),
               EDatabaseError);
  EXPECT_THROW(dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "CODIGOPAI", "NENHUMA", "CODIGO"), EDatabaseError);
  EXPECT_THROW(dm.DeletarCampo("PAI", "ID"), Exception);
  EXPECT_EQ(difference(before, state()), "");
}

// A column that is there already, as a customer's or one that a run cut off made, is taken as it is, and made NOT NULL
// where the release asks: the rows without a value get the fill, and the others keep theirs.
TEST_P(Conversion, AColumnThatIsThereAlreadyIsMadeNotNullWithTheFillOfTheRowsWithoutAValue) {
  execute("alter table PAI add SIGLA varchar(4)");
  execute("update PAI set SIGLA = 'cli' where ID = 1");

  dm.CriarCampo("PAI", "SIGLA", Varchar(4),
                {.notNull = true, .fill = "update PAI set SIGLA = 'nova' where SIGLA is null"});

  EXPECT_EQ(rows("select ID, SIGLA from PAI order by ID"), (Rows{"1|cli", "2|nova"}));
  const auto columns = catalog().columns("PAI");
  EXPECT_TRUE(std::ranges::find(columns, "SIGLA", &host::Column::name)->notNull);
  // Only SIGLA can refuse this row, so the value of the fill did not become a default of the
  // column.
  EXPECT_THROW(execute("insert into PAI (ID, CODIGO) values (3, 'c')"), EDatabaseError);
}

TEST_P(Conversion, ARetypeKeepsWhatFitsAndRefusesWhatDoesNot) {
  struct Case {
    TipoCampo from;
    Variant value;
    TipoCampo to;
    const char* result;  ///< Null for a refusal.
  };
  // Numeric(7, 4) leaves three digits before the point, so 999.99 fits and 1000 does not. The sum
  // 0.1 + 0.2 is off from 0.3 only by the rounding of a double and is taken, while 0.125 would
  // lose a real third decimal. Lengths count characters, not bytes: "ações" is five. A case
  // without a result has a null there, which means a refusal.
  const std::vector<Case> cases{
      {Numeric(14, 2), 999.99, Numeric(7, 4), "999.99"},
      {Numeric(14, 2), 1000, Numeric(7, 4)},
      {Numeric(14, 4), 1.2345, Numeric(14, 2)},
      {Double, 0.1 + 0.2, Numeric(5, 2), "0.3"},
      {Double, 0.125, Numeric(5, 2)},
      {Integer, 32767, Smallint, "32767"},
      {Integer, 32768, Smallint},
      {Integer, 2'147'483'647, Numeric(9)},
      {Smallint, 32767, Numeric(8, 2), "32767"},
      {Integer, 123, Varchar(3), "123"},
      {Varchar(9), "0012", Integer, "12"},
      {Varchar(9), "12a", Integer},
      {Varchar(9), "ações", Varchar(4)},
      {Varchar(5), "ações", Varchar(4)},
      {Char(3), "a", Varchar(9), "a"},
      {Varchar(9), "ações", Clob, "ações"},
      {Date, 2021y / 4 / 1, Timestamp, "2021-04-01 00:00:00"},
      {Timestamp, std::chrono::local_days(2021y / 4 / 1) + TTime(1h), Date},
  };
  for (const Case& retype : cases) {
    const std::string name = Format("T%d", &retype - cases.data());
    SCOPED_TRACE(name);
    // OUTRO stands after V so that a column rebuilt at the end of the table would be noticed.
    table(name.c_str(), "", {{"V", retype.from, NotNull}, {"OUTRO", Integer}});
    insert(name, "V", {{retype.value}});
    if (retype.result != nullptr) {
      dm.MudarTipoCampo(name, "V", retype.to);
      EXPECT_EQ(row("select V from " + name), retype.result);
    } else {
      EXPECT_THAT(failureOf([&] { dm.MudarTipoCampo(name, "V", retype.to); }), HasSubstr(name + ".V"));
    }
    // Checked after a refusal too: V is still first and NOT NULL, and has the new type only where
    // the change went through.
    const host::Column first = catalog().columns(name).front();
    EXPECT_TRUE(first.name == "V" && first.notNull &&
                first.type == (retype.result != nullptr ? retype.to : retype.from));
  }
}

// The row is found by its key; the value, which may be pages long, is only begun.
TEST_P(Conversion, AValueThatDoesNotFitIsNamedByItsRowsKeyAndCut) {
  table("LONGO", "EMPRESA, CHAVE", {{"EMPRESA", Smallint, NotNull}, {"CHAVE", Integer, NotNull}, {"V", Varchar(3000)}});
  // The row that fits comes first, so the refusal has to pass over it to name the one that does
  // not.
  insert("LONGO", "EMPRESA, CHAVE, V", {{1, 10, "curto"}, {2, 20, std::string(2400, 'x')}});

  const std::string refusal = failureOf([&] { dm.MudarTipoCampo("LONGO", "V", Varchar(2000)); });

  EXPECT_THAT(refusal, HasSubstr("LONGO.V cannot become varchar(2000): it holds \"" + std::string(60, 'x') +
                                 "... (2400 characters)\" in the row EMPRESA = 2, CHAVE = 20"));
  // No other part of the message may quote more of the value than the 60 characters.
  EXPECT_THAT(refusal, testing::Not(HasSubstr(std::string(61, 'x'))));
}

// A text of a memo may be longer than a literal that the server takes, and its row is still named by its key.
TEST_P(Conversion, AMemoTooLongForTheNewColumnIsNamedByItsRowsKey) {
  table("MEMO", "CHAVE", {{"CHAVE", Integer, NotNull}, {"V", Clob}});
  // Longer than any literal, so it is made on the server.
  insert("MEMO", "CHAVE, V", {{10, "curto"}, {20, std::string(8750, 'x')}});
  // Four times 8750 gives the 35000 characters that the refusal counts.
  execute("update MEMO set V = V || V || V || V where CHAVE = 20");

  const std::string refusal = failureOf([&] { dm.MudarTipoCampo("MEMO", "V", Varchar(2000)); });

  EXPECT_THAT(refusal, HasSubstr("... (35000 characters)\" in the row CHAVE = 20"));
}

// Rows that a column made NOT NULL without a fill, a primary key or a foreign key would be refused for: the change
// stops before it is begun, naming the first rows by their key and what to do, and goes through once they are mended.
TEST_P(Conversion, ANullADuplicateOrARowWithoutAParentStopsTheChangeNamingTheRows) {
  // SEQ is null in four rows, and four rows have an IDPAI that PAI, with IDs 1 and 2, does not
  // hold; three are named and the fourth becomes "and others". Row 3, whose IDPAI is null, needs
  // no parent.
  table("LINHA", "ID", {{"ID", Integer}, {"SEQ", Integer}, {"IDPAI", Integer}});
  insert("LINHA", "ID, SEQ, IDPAI",
         {{1, 1, 1}, {2, Null, 9}, {3, 2, Null}, {4, Null, 8}, {5, Null, 2}, {6, Null, 7}, {7, 3, 6}});
  table("SEMCHAVE", "", {{"A", Integer}, {"B", Integer}});
  insert("SEMCHAVE", "A, B", {{1, 1}, {1, 1}, {2, Null}, {3, 1}});

  struct Case {
    const char* name;
    std::function<void()> change;
    const char* refusal;
    const char* mend;
  };
  const std::vector<Case> cases{
      {"not null", [&] { dm.MudarNotNullCampo("LINHA", "SEQ", {}); },
       "LINHA.SEQ cannot be made NOT NULL: it is null in (ID = 2), (ID = 4), (ID = 5) and others. This step "
       "changed nothing; what the release did before it stays",
       "update LINHA set SEQ = ID where SEQ is null"},
      {"primary key", [&] { dm.CriarPRIMARYKEY("SEMCHAVE", "A, B"); },
       "SEMCHAVE cannot get the primary key PKSEMCHAVE over A, B: it holds (A = 1, B = 1) in 2 rows, (A = 2, B = "
       "null) in 1 row. This step changed nothing; what the release did before it stays",
       "delete from SEMCHAVE where B is null or B = 1 and A = 1"},
      {"foreign key", [&] { dm.CriarCONSTRAINTS("LINHA", "FKLINHAPAI", "IDPAI", "PAI", "ID"); },
       "LINHA cannot get the foreign key FKLINHAPAI over IDPAI: these rows have no parent in PAI (ID): (ID = 2, IDPAI "
       "= 9), (ID = 4, IDPAI = 8), (ID = 6, IDPAI = 7) and others. This step changed nothing; what the release did "
       "before it stays",
       "update LINHA set IDPAI = null where IDPAI > 2"},
  };
  for (const Case& change : cases) {
    SCOPED_TRACE(change.name);
    const auto before = dump({"LINHA", "SEMCHAVE", "PAI"});
    EXPECT_THAT(failureOf(change.change), HasSubstr(change.refusal));
    EXPECT_EQ(difference(before, dump({"LINHA", "SEMCHAVE", "PAI"})), "");
    execute(change.mend);
    EXPECT_NO_THROW(change.change());
  }
  EXPECT_TRUE(catalog().columns("LINHA")[1].notNull);
  EXPECT_EQ(catalog().primaryKey("SEMCHAVE")->fields, (host::Names{"A", "B"}));
  EXPECT_TRUE(catalog().key("LINHA", "FKLINHAPAI"));
}

TEST_P(Conversion, ARebuiltColumnKeepsTheCodeThatUsesIt) {
  dm.CriarTRIGGER("PAIBI", "PAI", TTipoEventoTrigger::Before, {TVincularComando::Insert, TVincularComando::Update},
                  onFirebird() ? "AS BEGIN NEW.VALOR = 7; END" : "BEGIN NEW.VALOR = 7; RETURN NEW; END;");
  // PostgreSQL retypes nothing under a view, and there the releases drop it first.
  if (onFirebird()) dm.CriarVisao("VISAO", "select ID, VALOR + 1 as MAIS from PAI");

  // The copy of the values must not fire the trigger: row 1 keeps 12.5. Row 2 gets 7 from the
  // update below, which shows that the trigger is still there and on.
  dm.MudarTipoCampo("PAI", "VALOR", Numeric(6, 3));

  execute("update PAI set TOQUES = 1 where ID = 2");
  EXPECT_EQ(rows("select VALOR from PAI order by ID"), (Rows{"12.5", "7"}));
  EXPECT_TRUE(dm.INDICEExiste("IXPAI"));
  if (onFirebird()) {
    EXPECT_EQ(row("select MAIS from VISAO where ID = 1"), "13.5");
  }
}

TEST_P(Conversion, OnlyCascadeCascadesAndAKeyIsSoughtInItsOwnTable) {
  // FKFILHO belongs to FILHO, so asking for it in PAI removes nothing, and the update below is
  // still refused. That key cascades deletes only.
  dm.DeletarCONSTRAINTS("PAI", "FKFILHO");
  EXPECT_THROW(execute("update PAI set CODIGO = 'z' where ID = 1"), EDatabaseError);

  // The same name with other rules replaces the key: now the update reaches FILHO and the delete
  // is refused.
  dm.CriarCONSTRAINTS("FILHO", "FKFILHO", "CODIGOPAI", "PAI", "CODIGO", {.onDelete = Restrict, .onUpdate = Cascade});
  execute("update PAI set CODIGO = 'z' where ID = 1");
  EXPECT_THROW(execute("delete from PAI"), EDatabaseError);
  EXPECT_EQ(row("select CODIGOPAI from FILHO"), "z");
}

// AtualizarSequence takes the last number used: after 0 comes 1, after 40 comes 41. The later 0
// and the start at 5 lie below that and change nothing.
TEST_P(Conversion, ASequenceNeverGoesBack) {
  const auto draw = [] { return row("select " + GetGenCommand("GENPAI").sql + " from FILHO"); };
  dm.CriarGENERATOR("GENPAI");
  AtualizarSequence("GENPAI", 0);
  EXPECT_EQ(draw(), "1");
  AtualizarSequence("GENPAI", 40);
  AtualizarSequence("GENPAI", 0);
  dm.CriarGENERATOR("GENPAI", 5);
  EXPECT_EQ(draw(), "41");
}

TEST_P(Conversion, ATriggerIsSwitchedOffAndOn) {
  // A release's step switches it, which keeps what it switched off.
  const host::RunningRelease release("21.12.1");
  countUpdatesOfPai();
  for (bool on : {false, true}) {
    ControlaEstadoTrigger("PAI", "PAIBU", on);
    execute("update PAI set VALOR = 1");
  }
  // One update ran with the trigger off and one with it on. A count of 2 would mean that it was
  // never off, and 0 that it did not come back.
  EXPECT_EQ(row("select TOQUES from PAI where ID = 1"), "1");
}

}  // namespace
}  // namespace tests
