#include "conversion/trigger_code.h"

#include <gmock/gmock.h>

namespace tests {
namespace {

using host::TriggerCode;

// Code of the customer's, as each server holds it, read for what it may write to the table PAI. The routines that it
// may call, and the triggers of the tables that it writes, are the ones given here.
class TriggerCodeOfPai : public testing::Test {
 protected:
  TriggerCode::Routines routines = {
      {"GRAVA", {"begin update PAI set NOME = 'x'; end"}},
      {"SO_LE", {"begin return (select count(*) from PAI); end"}},
      // It calls itself, and the routine that writes after it.
      {"VOLTA", {"begin if (n > 0) then return volta(n - 1); perform grava(); end"}},
      {"EM_C", {std::nullopt}},
  };
  std::map<std::string, std::vector<std::optional<std::string>>> triggers = {
      {"LOGPAI", {"begin update PAI set NOME = new.NOME; end"}},
  };
  // AJUSTA's second argument is INOUT; LOGA's are all IN.
  TriggerCode::ArgumentsWritten written = {{"AJUSTA", {1}}, {"LOGA", {}}};
  TriggerCode code{"PAI", [](const std::string& name) { return name == "pai"; },
                   [this]() -> const TriggerCode::Routines& { return routines; },
                   [this](const host::StatementScan::WrittenTable& other) {
                     const auto found = triggers.find(other.name);
                     return found == triggers.end() ? std::vector<std::optional<std::string>>{} : found->second;
                   },
                   [this]() -> const TriggerCode::ArgumentsWritten& { return written; }};
};

TEST_F(TriggerCodeOfPai, OnlyAWriteOfItsRowsItselfOrThroughWhatItCallsWritesTheTable) {
  const struct {
    const char* code;
    bool writes;
  } cases[] = {
      {"begin update pai set NOME = 'x' where ID = new.ID; return null; end", true},
      {"begin insert into public.PAI (ID) values (1); end", true},
      {"begin delete from only \"pai\" where ID = 1; end", true},
      {"begin merge into PAI p using FILHO f on p.ID = f.ID when matched then update set NOME = f.NOME; end", true},
      {"begin update or insert into PAI (ID) values (1) matching (ID); end", true},
      {"begin truncate table FILHO, PAI; end", true},
      // A name in quotes that the server does not fold to the table's is another table.
      {"begin update \"PAI\" set NOME = 'x'; end", false},
      // Reads, comments and texts.
      {"begin insert into LOG (N) select count(*) from PAI; end", false},
      {"begin -- update PAI set NOME = 'x'\n/* delete from PAI */ insert into LOG (T) values ('update PAI'); end",
       false},
      {"begin for select ID from PAI for update do insert into LOG (N) values (1); end", false},
      // A text whose quotes are of anything: the write after it is code.
      {"begin raise notice $m$it's$m$; update PAI set NOME = 'x'; raise notice 'y'; end", true},
      {"begin raise notice E'it\\'s'; update PAI set NOME = 'x'; raise notice 'y'; end", true},
      // What it calls, in turn; a routine that calls itself ends.
      {"begin perform grava(); end", true},
      {"begin execute procedure GRAVA; end", true},
      {"begin select N from GRAVA into :N; end", true},
      {"begin x := s.volta(3); end", true},
      {"begin insert into LOG (N) values (so_le() + coalesce(upper('a'), 1)); end", false},
      {"begin perform em_c(1); end", true},
      // A table of the customer's that has a routine's name is written as a table.
      {"begin insert into GRAVA (N) values (1); delete from GRAVA where N = 0; return null; end", false},
      // A text run as a statement: read where it is written whole, a write where it is made as the code runs.
      {"begin execute format('update %I set NOME = 1', TG_TABLE_NAME); end", true},
      {"begin execute 'update ' || TG_TABLE_NAME || ' set NOME = 1'; end", true},
      {"begin execute statement 'select 1 from RDB$DATABASE' into :N; end", false},
      {"begin execute $q$update PAI set NOME = 1$q$; end", true},
      {"begin execute E'update PAI set NOME = \\'x\\''; end", true},
      {"begin execute statement ('update PAI set NOME = ''x''') (N); end", true},
      {"as begin execute statement 'execute block as begin end' on external 'outro.fdb'; end", false},
      // The triggers of a table that it writes.
      {"begin insert into LOGPAI (NOME) values (new.NOME); end", true},
      {"begin insert into LOGFILHO (NOME) values (new.NOME); end", false},
      // Through a link to a database: each text of the code is read as a statement that it may run.
      {"begin perform dblink_exec('dbname=livros', 'update PAI set NOME = ''x'''); end", true},
      {"begin perform dblink_exec('dbname=livros', format('insert into LOG values (%L)', new.NOME)); end", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(code.writesTheTable(std::string(each.code)), each.writes);
  }
  EXPECT_TRUE(code.writesTheTable(std::nullopt));
}

TEST_F(TriggerCodeOfPai, CodeBeforeEachRowMayWriteOnlyTheColumnsThatItGivesValues) {
  const std::set<std::string> updated{"NOME"};
  const struct {
    const char* code;
    bool writes;
  } cases[] = {
      {"begin new.ALTERADOEM := now(); return new; end", false},
      {"as begin if (new.NOME is distinct from old.NOME) then new.ALTERADOEM = current_timestamp; end", false},
      {"begin if new.NOME = old.NOME then return new; end if; new.ALTERADOEM = now(); return NEW; end", false},
      {"begin new.nome := upper(new.nome); return new; end", true},
      {"as begin new.NOME = coalesce(new.NOME, 'x'); end", true},
      {"begin select max(NOME) into new.SIGLA, new.NOME from FILHO; return new; end", true},
      {"as begin execute procedure SO_LE returning_values :new.NOME; end", true},
      {"begin new := old; return new; end", true},
      {"begin return null; end", true},
      {"begin if tg_op = 'UPDATE' then return old; end if; return new; end", true},
      {"begin if (TG_OP = 'DELETE') then return old; end if; new.ALTERADOEM := now(); return new; end", false},
      {"begin perform so_le(); new.ALTERADOEM := now(); return new; end", false},
      {"begin perform grava(); return new; end", true},
      // After THEN in a CASE expression, `=` compares; in a CASE statement it gives a value.
      {"as begin new.ALTERADOEM = case when new.NOME = old.NOME then new.NOME = 'x' else 0 end; end", false},
      {"begin new.SIGLA := case new.TIPO when 1 then case when new.NOME = 'a' then 1 end else 2 end; "
       "if new.SIGLA = 1 then new.NOME = 'y'; end if; return new; end",
       true},
      {"begin case when new.TIPO = 1 then new.NOME = upper(new.NOME); else null; end case; return new; end", true},
      // A field passed whole to a procedure, which gives it its value where the argument there is OUT or INOUT; one
      // whose arguments are not known may write any, and one passed by name any that the procedure writes.
      {"begin call ajusta(new.ID, new.nome); return new; end", true},
      {"begin call ajusta(new.ID, upper(new.NOME)); call x.ajusta(new.SIGLA); return new; end", false},
      {"begin call ajusta(new.NOME, new.ID); call LOGA(new.ID, new.NOME); return new; end", false},
      {"begin call \"loga\"(texto => new.NOME); return new; end", false},
      {"begin call ajusta(valor => new.NOME); return new; end", true},
      {"begin call outra(new.ID, new.NOME); return new; end", true},
      {"begin -- call ajusta(new.NOME)\nraise notice 'call ajusta(new.NOME)'; return new; end", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(code.mayWriteColumns(std::string(each.code), updated), each.writes);
  }
  EXPECT_TRUE(code.mayWriteColumns(std::string("begin new.ALTERADOEM := now(); return new; end"), {"*"}));
}

// What an undone transaction leaves written: a write in a transaction of its own, on another connection, a sequence
// set, or by code that cannot be read or is made as it runs, itself or through what it calls or sets off. A number
// drawn from a sequence leaves only a gap.
TEST_F(TriggerCodeOfPai, OnlyCodeThatWritesOutsideTheTransactionLeavesWhatAnUndoneOneWrote) {
  routines.emplace("ANOTA", std::vector<std::optional<std::string>>{
                                "as begin in autonomous transaction do insert into LOG (N) values (1); end"});
  triggers.emplace("LOGFORA", std::vector<std::optional<std::string>>{"as begin execute procedure ANOTA; end"});
  const struct {
    const char* code;
    bool outside;
  } cases[] = {
      {"as begin in autonomous transaction do insert into LOG (N) values (new.ID); end", true},
      {"as begin IN\n  Autonomous   TRANSACTION do begin insert into LOG (N) values (1); end end", true},
      {"as begin execute statement 'insert into LOG (N) values (1)' on external 'outro.fdb'; end", true},
      {"begin perform dblink_exec('dbname=livros', 'insert into LOG values (1)'); end", true},
      {"as begin execute procedure ANOTA; end", true},
      {"as begin insert into LOGFORA (N) values (1); end", true},
      {"begin perform em_c(1); end", true},
      // A table of the customer's that has a routine's name is written as a table.
      {"begin insert into GRAVA (N) values (1); delete from GRAVA where N = 0; return null; end", false},
      // A sequence set keeps its value; one drawn from leaves a gap, which the change itself leaves too.
      {"begin perform setval('seqlog', 100); return new; end", true},
      {"begin insert into LOG (N) values (nextval('seqlog')); return new; end", false},
      {"as begin new.N = gen_id(GLOG, 1); insert into LOG (N) values (next value for GLOG); end", false},
      {"as begin insert into LOG (SETVALOR) values (1); end", false},
      {"begin insert into LOGNUMERADO (K) values (new.ID); return null; end", false},
      {"as begin execute procedure GRAVA; insert into lognumerado (K) values (1); end", false},
      // A statement made as it runs may draw from one.
      {"begin execute 'insert into LOG (K) values (' || new.ID || ')'; return null; end", true},
      {"begin insert into LOG (N) values (1); perform grava(); execute format('update %I set N = 1', 'LOG'); end",
       true},
      // The words in a comment or a text, and writes in the transaction, are undone with it.
      {"as begin /* in autonomous transaction */ insert into LOG (T) values ('in autonomous transaction'); end", false},
      {"begin insert into LOG (N) values (1); perform grava(); execute 'update LOG set N = 1'; end", false},
      {"as begin insert into LOGPAI (NOME) values (new.NOME); end", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(code.mayWriteOutsideTheTransaction(std::string(each.code)), each.outside);
  }
  EXPECT_TRUE(code.mayWriteOutsideTheTransaction(std::nullopt));
}

// A check's condition, worked out before a change and undone, changes something where it, or what it calls, draws from
// a sequence, sets one, sets the session's context or writes outside the transaction; a sequence read, a write that
// the undo takes back and a call of the server's own change nothing.
TEST_F(TriggerCodeOfPai, OnlyAnExpressionThatDrawsSetsTheSessionOrWritesOutsideChangesSomethingAsItIsWorkedOut) {
  routines.emplace("CONTA", std::vector<std::optional<std::string>>{"as begin return gen_id(GLOG, 1); end"});
  routines.emplace("LE", std::vector<std::optional<std::string>>{"as begin return gen_id(GLOG, 0) + 1; end"});
  routines.emplace("MARCA", std::vector<std::optional<std::string>>{
                                "as begin return rdb$set_context('USER_SESSION', 'VISTO', :N); end"});
  routines.emplace("PROXIMO", std::vector<std::optional<std::string>>{"select nextval('seqlog')::integer"});
  const struct {
    const char* code;
    bool changes;
  } cases[] = {
      {"(conta(TIPO) > 0)", true},
      {"(gen_id(GLOG, 1) > 0)", true},
      {"(gen_id(\"GLOG\", 0) >= 0 and next value for GLOG > 0)", true},
      {"(le() > 0 and gen_id(GLOG, 0) >= 0)", false},
      {"(marca(TIPO) = 0)", true},
      {"(proximo() > 0)", true},
      {"(em_c(TIPO) = 1)", true},
      {"(so_le() >= 0 and upper(NOME) = NOME)", false},
      {"(NOME <> 'gen_id(GLOG, 1)')", false},
      {"(grava() is null)", false},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(code.mayChangeAsItIsWorkedOut(std::string(each.code)), each.changes);
  }
  EXPECT_TRUE(code.mayChangeAsItIsWorkedOut(std::nullopt));
}

// A helper given a variable of the code's that holds a statement is read with that statement, where the name is the
// variable's: in a statement that reads a relation (after FROM, or the table that an update sets), a name alone may be
// a column of it, which Firebird takes before the variable, and the helper may then run whatever the column holds.
TEST(TriggerCodeGivenTexts, ANameAloneIsTheVariablesOnlyWhereNoRelationHasIt) {
  const std::string helper = "as begin execute statement :S; return 1; end";
  const TriggerCode::Routines routines{{"ENVIA", {helper}}};
  const TriggerCode::Inputs inputs{{"ENVIA", {{helper, {{"S", "\"S\"", std::nullopt}}}}}};
  const TriggerCode code{
      "PAI",
      [](const std::string& name) { return name == "PAI"; },
      [&]() -> const TriggerCode::Routines& { return routines; },
      [](const host::StatementScan::WrittenTable&) { return std::vector<std::optional<std::string>>{}; },
      {},
      {},
      [&]() -> const TriggerCode::Inputs& { return inputs; }};
  const std::string declared = "as declare S varchar(100) = 'select 1 from rdb$database'; declare N integer; begin ";
  const struct {
    const char* code;
    bool writes;
  } cases[] = {
      {"N = ENVIA(S); end", false},
      {"execute procedure ENVIA S; end", false},
      {"update LOG set N = ENVIA(S) where N = 0; end", true},
      {"update LOG set N = ENVIA(:S); end", false},
      {"select first 1 ENVIA(S) from LOG into :N; end", true},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.code);
    EXPECT_EQ(code.writesTheTable(declared + each.code), each.writes);
  }
}

}  // namespace
}  // namespace tests
