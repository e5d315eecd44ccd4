#include "conversion/journal.h"

#include <utility>

#include "conversion/drops.h"
#include "data/transaction.h"
#include "host/text.h"

namespace host {

using SchemaChanges = Dialect::SchemaChanges;

void Journal::run(const Statements& statements, const std::optional<Statements>& undo, const Sending& sending) {
  if (statements.empty()) return;
  // A change of the schema, with what it copies or fills on the way: no change of the rows of the release's own.
  const drops::EditorAtWork editing;
  if (statements.size() == 1) return send(statements.front(), sending);

  if (dialect_.schemaChanges() == SchemaChanges::Transactional) {
    Transaction transaction(connection_);
    for (const std::string& sql : statements) send(sql, sending);
    return transaction.commit();
  }

  if (!hasTable_) {
    connection_.ExecuteDirect(dialect_.createTable(table, {{"ORDEM", Integer}, {"COMANDO", Clob}},
                                                   {Key::Kind::Primary, table, Format("PK%s", table), {"ORDEM"}}));
    hasTable_ = true;
  }
  mayHavePending_ = true;
  try {
    Transaction transaction(connection_);
    write(statements);
    commitStatement(0, statements.front(), {}, sending);
  } catch (const EDatabaseError&) {
    // Even a refused statement has committed the list, and the next call would go on with it.
    if (dialect_.schemaChanges() == SchemaChanges::SelfCommitting && connection_.Connected()) write({});
    throw;
  }
  try {
    runFrom(1, statements, sending);
  } catch (const Exception&) {
    // A refusal of the server's, or a stop of what sent the statement: the change is undone as far as it went.
    if (!undo || !connection_.Connected()) throw;
    Transaction transaction(connection_);
    write(*undo);
    transaction.commit();
    runFrom(0, *undo);
    throw;
  }
}

std::size_t Journal::finishPending() {
  std::size_t finished = 0;
  if (!mayHavePending_ || dialect_.schemaChanges() == SchemaChanges::Transactional) return finished;
  hasTable_ = Catalog(connection_).exists(ObjectKind::Table, table);
  if (hasTable_) {
    // A statement that commits by itself may have been done, though not struck off.
    ErrosTolerados doneAlready;
    if (dialect_.schemaChanges() == SchemaChanges::SelfCommitting) doneAlready = {neCannotDrop, neObjectExists};
    for (const Registro& row : connection_.Query(Format("select ORDEM, COMANDO from %s order by ORDEM", table))) {
      const Transaction transaction(connection_);
      commitStatement(row["ORDEM"].AsInteger(), row["COMANDO"].AsString(), std::exchange(doneAlready, {}));
      ++finished;
    }
  }
  mayHavePending_ = false;
  return finished;
}

void Journal::write(const Statements& statements) {
  connection_.ExecuteDirect(Format("delete from %s", table));
  for (std::size_t place = 0; place < statements.size(); ++place) {
    connection_.ExecuteDirect(Format("insert into %s (ORDEM, COMANDO) values (%d, %s)", table, place,
                                     dialect_.textLiteral(statements[place])));
  }
}

void Journal::send(const std::string& sql, const Sending& sending, ErrosTolerados tolerated) {
  if (!sending) return connection_.ExecuteDirect(sql, tolerated);
  sending(sql, [&] { connection_.ExecuteDirect(sql, tolerated); });
}

void Journal::commitStatement(std::int64_t place, const std::string& sql, ErrosTolerados tolerated,
                              const Sending& sending) {
  send(sql, sending, tolerated);
  connection_.ExecuteDirect(Format("delete from %s where ORDEM = %d", table, place));
  try {
    connection_.Commit();
  } catch (const EDatabaseError& error) {
    throw EDatabaseError(error.what(), sql, error.Kind());
  }
}

void Journal::runFrom(std::size_t place, const Statements& statements, const Sending& sending) {
  for (; place < statements.size(); ++place) {
    const Transaction transaction(connection_);
    commitStatement(static_cast<std::int64_t>(place), statements[place], {}, sending);
  }
  mayHavePending_ = false;
}

}  // namespace host
