#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "host/connection.h"
#include "servers/driver.h"
#include "servers/schema.h"

namespace host {

/// How one kind of server says things. This class writes standard SQL, and each server overrides what differs. It
/// only writes: what to do, and whether it is done already, is decided in conversion/.
class Dialect {
 public:
  virtual ~Dialect() = default;

  virtual TTipoCon kind() const = 0;

  enum class SchemaChanges {
    Transactional,  ///< Several may share a transaction with the statements that use them.
    SeenOnCommit,   ///< They belong to a transaction, but nothing can use them before it commits.
    SelfCommitting  ///< Each commits the open transaction, and then itself.
  };
  virtual SchemaChanges schemaChanges() const { return SchemaChanges::Transactional; }

  /// Raises when the database cannot give the answers that the releases rely on. Runs on each new link, before
  /// anything else goes through it.
  virtual void checkDatabase(Driver& /*driver*/) const {}

  /// Raises, saying what to do, where the database could not take what the runner writes into it: its sessions may
  /// not write, or it cannot hold the texts that the releases write. Nothing is changed by it.
  virtual void refuseUnfitForWriting(Driver& /*driver*/) const {}
  /// Marks the database as being upgraded for as long as the link lasts. False when another link has done so.
  virtual bool claimUpgrade(Driver& driver) const = 0;
  /// Whether a runner that is still there holds the claim of an upgrade now, asked through `query` without claiming.
  /// False where the server cannot tell.
  virtual bool upgradeRunning(const std::function<TnClientDataSet(const std::string& sql)>& /*query*/) const {
    return false;
  }
  /// Names a link of the runner as `claimUpgrade` does, without claiming: others find it by that name, and a server
  /// lets it go soon after its runner is killed.
  virtual void nameRunnerLink(Driver& /*driver*/) const {}
  /// Lets a claimed link commit without waiting for the disk where that is cheaper: a crash of the server may then
  /// lose the link's last commits, all after some moment, which the next upgrade does again. `makeDurable` ends it.
  virtual void relaxDurability(Driver& /*driver*/) const {}
  /// Waits until all that the link has committed outlasts a crash of the server.
  virtual void makeDurable(TnSQLConnection& /*connection*/) const {}
  /// PROCESS_ID, USER_NAME, CLIENT_ADDRESS, PROGRAM: the client sessions in the database other than this link. The
  /// server's own workers are left out.
  virtual std::string otherSessionsQuery() const = 0;
  /// The same fields, for the other sessions with a transaction open that has written nothing, where the server keeps
  /// for such a transaction the old versions of rows in sight of a new key's check, with TRANSACTION_ID, the number of
  /// the session's oldest transaction. Empty where it does not.
  virtual std::string idleTransactionsQuery() const { return {}; }
  /// The same fields, with TABLES, those of `tables` that each other session holds a lock on in a transaction still
  /// open, which a change of a table's definition waits for. Empty where the server takes no such lock.
  virtual std::string tablesInUseQuery(const Names& /*tables*/) const { return {}; }
  /// SECONDS, how long the link's statements wait for a lock before they fail; 0 where they wait for as long as it
  /// takes. Empty where it is `lockWaitSeconds`.
  virtual std::string lockTimeoutQuery() const { return {}; }
  /// The same fields, with TRANSACTION_ID, one row for each transaction that another session has open, where the
  /// server keeps for such a transaction the old versions of the rows that later commits changed or deleted, and a new
  /// key's or NOT NULL's check meets them. Empty where it does not.
  virtual std::string openTransactionsQuery() const { return {}; }
  /// Whether `refusal`, of a change of the schema, may be of such old versions rather than of the rows as they are.
  virtual bool mayBeRefusedOverOldVersions(const EDatabaseError& /*refusal*/) const { return false; }
  /// The same fields, for the sessions that hold a lock which a claimed link is waiting for. Empty where such a wait
  /// ends by itself within seconds, as an error.
  virtual std::string lockHoldersQuery() const { return {}; }
  /// Marks a link that runs `lockHoldersQuery`, so that `otherSessionsQuery` leaves it out.
  virtual void markLockWatch(Driver& /*driver*/) const {}
  /// The beginning of the name of each trigger by which the runner keeps other sessions from writing to a table
  /// while a release makes it anew: none of them is the application's or the customer's, and the catalogue's lists of
  /// triggers leave them out.
  static constexpr std::string_view keeperPrefix = "DBMIG_BLOQUEIO_";
  /// Makes the server refuse, with `why`, every write to `table` of a session that is not a claimed link of this
  /// runner, by a trigger named `keeper`; with what it needs beside it first. Empty where the server cannot.
  virtual Statements keepOthersOut(const Name& /*table*/, const Name& /*keeper*/, const std::string& /*why*/) const {
    return {};
  }
  /// TABLE_NAME, NAME: each trigger that `keepOthersOut` made. Empty where the server has none.
  virtual std::string keepersQuery() const { return {}; }
  /// Takes away what the triggers of `keepOthersOut` need beside them, once none of them is left.
  virtual Statements afterTheLastKeeper(TnSQLConnection& /*connection*/) const { return {}; }
  /// PROCESS_ID, USER_NAME, CLIENT_ADDRESS, PROGRAM, TABLES: each session of another link whose transaction, still
  /// open, has written to one of `tables` (to any table where none is given), with those of them that it wrote to.
  /// Empty where the making of a trigger of `keepOthersOut` waits for such a transaction to end.
  virtual std::string openWritersQuery(const Names& /*tables*/) const { return {}; }
  /// PROCESS_ID, USER_NAME, CLIENT_ADDRESS, PROGRAM, SQL_TEXT: each statement that another link holds prepared and
  /// whose text names one of `tables`. Empty where a statement prepared before a trigger of `keepOthersOut` meets it.
  virtual std::string preparedStatementsQuery(const Names& /*tables*/) const { return {}; }
  /// A name by which a statement writes to a table without naming it: a view over the table, or a table or view whose
  /// triggers write to it, written to as a table is; or a procedure, a function or a package whose code writes to it,
  /// which the statement calls.
  struct WrittenThrough {
    Name name;
    bool called;
    std::string what;  ///< How it writes, for the user: "the procedure P, which writes to T".
  };
  /// Those of `tables`, followed to any depth, for `preparedStatementsQuery`. Empty where that query is.
  virtual std::vector<WrittenThrough> writtenThrough(TnSQLConnection& /*connection*/,
                                                     const std::set<Name>& /*tables*/) const {
    return {};
  }
  /// As long as a statement waits for a row or a table that another session holds before it fails; 0 where it waits
  /// for as long as that is held.
  virtual int lockWaitSeconds() const { return 0; }
  /// The links that the server still holds for runners of this computer that are gone, each as "process N"; empty
  /// where the server lets a link go with its process, or cannot tell. A server that was running a statement for a
  /// runner that was killed holds its link until the statement ends.
  virtual std::vector<std::string> linksOfStoppedRunners(
      const std::function<TnClientDataSet(const std::string& sql)>& /*query*/) const {
    return {};
  }

  struct Finding {
    bool stops;        ///< False for a warning, after which the upgrade goes on.
    std::string text;  ///< What is found and what to do, in lines.
  };
  /// What would make the releases fail midway on this database, or go badly; read before the first change.
  virtual std::vector<Finding> upgradeFindings(TnSQLConnection& /*connection*/) const { return {}; }
  /// A trigger of the customer's that runs on the database's own events rather than on a table's rows: on a change of
  /// the schema, or at the start or end of a transaction.
  struct DatabaseTrigger {
    Name name;
    /// When it runs, in the server's words ("before drop table", "on sql_drop", "on transaction commit").
    std::string when;
    /// The changes of the schema that it runs at, each as a statement begins ("DROP TABLE", "ALTER TABLE"), "*" for
    /// any; empty for one that runs at a transaction's start or end.
    std::set<std::string> statements;
    /// Its code, where the server shows it.
    std::optional<std::string> code;
    /// The statements that switch it off, and on again as it was.
    std::string off;
    std::string on;
  };
  /// The customer's triggers of the database that are switched on for the upgrade's sessions.
  virtual std::vector<DatabaseTrigger> databaseTriggers(TnSQLConnection& /*connection*/) const { return {}; }
  /// Whether a trigger's code may raise an error of its own, and so refuse what it runs at.
  virtual bool codeMayRaise(const std::string& /*code*/) const { return true; }
  /// A column of a table, with what the server holds of it that a release's statements may not expect: its collation or
  /// its character set, and the type that it would be written with.
  struct ColumnHeld {
    Name table;
    Name column;
    std::string held;
    std::string type;
  };
  /// The text columns of `tables` whose collation compares texts that differ as equal, which a LIKE cannot read: the
  /// collation's name as `held`.
  virtual std::vector<ColumnHeld> columnsOfANondeterministicCollation(TnSQLConnection& /*connection*/,
                                                                      const std::set<Name>& /*tables*/) const {
    return {};
  }
  /// The text columns of `tables` whose character set cannot hold `texts`: the character set as `held`, its domain
  /// after a space where it has one of the customer's.
  virtual std::vector<ColumnHeld> columnsShortOf(TnSQLConnection& /*connection*/, const std::set<Name>& /*tables*/,
                                                 const std::string& /*texts*/) const {
    return {};
  }
  /// A table whose rows go into parts by a value: how, with the ranges or values that its parts take as the server
  /// writes them, and how to give a part to the rows that none takes.
  struct Partitioned {
    std::string parts;
    std::string mend;
  };
  /// The unique and exclusion constraints of `tables` that are checked only as a transaction commits, each with the
  /// statements that make it checked at each statement and deferred again.
  struct Deferred {
    Name table;
    std::string what;
    std::string immediate;
    std::string deferred;
  };
  virtual std::vector<Deferred> constraintsCheckedAtCommit(TnSQLConnection& /*connection*/,
                                                           const std::set<Name>& /*tables*/) const {
    return {};
  }
  /// Those of `tables` whose parts may refuse a row that none of them takes.
  virtual std::map<Name, Partitioned> partitionedWithoutADefault(TnSQLConnection& /*connection*/,
                                                                 const std::set<Name>& /*tables*/) const {
    return {};
  }
  /// An object of the customer's that is not a relation but shares the relations' names, as a PostgreSQL type or a
  /// Firebird procedure does, under the name of one that a release makes.
  struct NameTaken {
    Name name;         ///< The relation's name, as the release writes it.
    std::string what;  ///< "the domain ncm", as the customer's tools show it.
    std::string mend;  ///< The statement that gives it another name, or what to do where none can.
  };
  virtual std::vector<NameTaken> namesTakenOutsideTheRelations(TnSQLConnection& /*connection*/,
                                                               const std::set<Name>& /*relations*/) const {
    return {};
  }
  /// Of `relations`, those whose owner is another role than the one that upgrades and may not own what it would be
  /// given back in their schema, made anew: by each owner, as a statement writes it, its relations.
  virtual std::map<std::string, std::vector<Name>> ownersThatCannotTakeBack(TnSQLConnection& /*connection*/,
                                                                            const std::set<Name>& /*relations*/) const {
    return {};
  }
  /// The question of the catalogue that each of these asks of its set, for a caller to read them ahead together
  /// (`TnSQLConnection::ReadCatalogAhead`): empty where it asks none, or not in one such question.
  virtual std::string columnsOfANondeterministicCollationQuestion(const std::set<Name>& /*tables*/) const { return {}; }
  virtual std::string constraintsCheckedAtCommitQuestion(const std::set<Name>& /*tables*/) const { return {}; }
  virtual std::string partitionedWithoutADefaultQuestion(const std::set<Name>& /*tables*/) const { return {}; }
  virtual std::string namesTakenOutsideTheRelationsQuestion(const std::set<Name>& /*relations*/) const { return {}; }
  virtual std::string ownersThatCannotTakeBackQuestion(const std::set<Name>& /*relations*/) const { return {}; }
  /// How to check and repair the database, when an error says that it is damaged; otherwise empty.
  virtual std::string damageAdvice(std::string_view /*error*/, const TnConnectionParams& /*params*/) const {
    return {};
  }

  /// Creates and drops a database beside the one of the link, on the same server; empty where the link cannot.
  virtual std::string createDatabase(const Name& /*name*/) const { return {}; }
  /// Ends the sessions in it, and is done where there is no such database.
  virtual std::string dropDatabase(const Name& /*name*/) const { return {}; }
  /// Marks a database made by `createDatabase` as the runner's own model, which the runner may drop when no one uses
  /// it; empty where nothing needs it.
  virtual std::string markModel(const Name& /*name*/) const { return {}; }
  /// NAME: the models on the link's server that no one is connected to: named `prefix` and a number, and marked by
  /// `markModel`. A customer's database with a name of that form is not one.
  virtual std::string unusedModelsQuery(std::string_view /*prefix*/) const { return {}; }

  /// The database and the user as the server's own tools take them.
  virtual std::string databaseName(const TnConnectionParams& params) const { return params.database; }
  virtual std::string userName(const TnConnectionParams& params) const { return params.user; }
  /// The file name that the managers know the client library by.
  virtual std::string clientLibrary() const { return {}; }
  /// One text that begins with the version's numbers, separated by dots.
  virtual std::string serverVersionQuery() const = 0;

  // Values and expressions.

  virtual std::string typeName(TipoCampo type) const;
  /// The type that the catalogue reports for a column created with `type`.
  virtual TipoCampo storedType(TipoCampo type) const { return normalized(type); }
  /// The widest type whose values a column of `declared` can hold, where the server does not refuse a value wider than
  /// the column's declaration.
  virtual TipoCampo heldType(TipoCampo declared) const { return declared; }
  virtual std::string textLiteral(std::string_view text) const;
  virtual std::string bytesLiteral(std::string_view bytes) const;
  virtual std::string dateLiteral(TDate date) const;
  virtual std::string timeLiteral(TTime time) const;
  virtual std::string timestampLiteral(TDateTime moment) const;
  /// The arguments are translated already. Raises for an unknown function or a wrong number of them.
  std::string escapeFunction(const Name& name, const std::vector<std::string>& arguments) const;
  /// What a select of constants alone reads from, where the server wants a table: one of a single row.
  virtual std::string oneRowSource() const { return {}; }
  /// A table, or a column of it, as a statement must write it. The catalogue gives names as ours are written, and a
  /// customer's tool may have made one with quotes in another case, which only quotes reach.
  virtual std::string reachable(TnSQLConnection& /*connection*/, const Name& table, const Name& column = {}) const {
    return column.empty() ? table : column;
  }
  /// A key, check, index or trigger of `table`, as a statement must write its name.
  virtual std::string reachableObject(TnSQLConnection& /*connection*/, const Name& /*table*/, const Name& name) const {
    return name;
  }
  virtual std::string limitRows(const std::string& select, const std::string& count) const;
  /// A relation of the rows given, for a statement over many of them at once: each row its values written as literals,
  /// in the order of `columns`, which also gives their names and types. Without a list of rows of its own, the server
  /// takes a select of each, its values cast to their types: texts of several lengths would be padded to the longest.
  virtual std::string rowsOf(const std::vector<std::vector<std::string>>& rows,
                             const std::vector<Column>& columns) const;

  // Catalogue queries. Each names its fields as said here; names come in upper case, and flags as 0 or 1.

  /// NAME. With an empty `name`, all objects of that kind that are not the server's own.
  virtual std::string objectsQuery(ObjectKind kind, const Name& name) const = 0;
  /// NAME, TABLE_NAME: the constraints or indices, as `objectsQuery` gives them, with their tables. Empty where the
  /// catalogue is not to be read that way.
  virtual std::string ownersQuery(ObjectKind /*kind*/, const Name& /*name*/) const { return {}; }
  /// NAME, FIELD_TYPE (a `TFieldType`, or 0), FIELD_SIZE, FIELD_SCALE, NOT_NULL; in the table's order.
  virtual std::string columnsQuery(const Name& table) const = 0;
  /// KIND (P, U or F), TABLE_NAME, NAME, FIELD_NAME, REF_TABLE, REF_FIELD, CASCADES_DELETE, CASCADES_UPDATE; one row a
  /// field, key by key. The table's own keys, or with `referring` the foreign keys that point at it.
  virtual std::string keysQuery(const Name& table, bool referring) const = 0;
  /// NAME, FIELD_NAME, IS_UNIQUE, IS_DESCENDING; one row a field, index by index.
  virtual std::string indicesQuery(const Name& table) const = 0;
  /// The rows of `columnsQuery` and of `indicesQuery` in one answer, told apart by ROW_KIND (C or I), each in its own
  /// order; empty where the server is asked them one by one.
  virtual std::string columnsAndIndicesQuery(const Name& /*table*/) const { return {}; }
  /// NAME, IS_ACTIVE.
  virtual std::string triggersQuery(const Name& table) const = 0;
  /// TABLE_NAME, NAME, IS_ACTIVE: the triggers of every table, by table. Empty where it is not to be read that way.
  /// Where `readsEveryTableOnAMiss`, each table comes, with a null NAME where it has none.
  virtual std::string allTriggersQuery() const { return {}; }
  /// The same as the forms of one table, for every table that is not the server's own, each row with its TABLE_NAME,
  /// which the forms of one table may give too. Empty where they are not to be read that way. Columns come for the
  /// views too; the foreign keys that point at a table are among the keys of the others. No rows at all where the
  /// server's names could not be told apart that way: then each table is read by itself.
  virtual std::string allColumnsQuery() const { return {}; }
  virtual std::string allKeysQuery() const { return {}; }
  virtual std::string allIndicesQuery() const { return {}; }
  /// Whether the first question about a table that the catalogue does not know reads every table at once. A server
  /// that answers a question about one table cheaply is asked table by table, since each change that makes the
  /// catalogue forget everything would have it read all of them again; it reads every table at once only for a walk
  /// over all of them.
  virtual bool readsEveryTableOnAMiss() const { return true; }
  /// The views over `table` and its checks (all tables' where it is empty), as TABLE_NAME, KIND ("V" for a view, "H"
  /// for a check) and NAME: they go with a table that is dropped.
  virtual std::string viewsAndChecksQuery(const Name& /*table*/) const { return {}; }
  /// The checks of every table alone, as `viewsAndChecksQuery({})` gives them; empty where that question is asked for
  /// them, its rows of views left out.
  virtual std::string checksOfEveryTableQuery() const { return {}; }
  /// KIND ("T" for a trigger, "V" for a view, "H" for a check, "C" for a column of another table computed from it),
  /// NAME, TABLE_NAME (the trigger's, the check's or the column's table; for a view, the view) and USED (the table
  /// used): the code that uses `column` of `table`, or with an empty
  /// `column` any part of it. With an empty `table` too, what uses each table, where the server can tell that at once;
  /// otherwise nothing. Empty where it is not to be read that way.
  virtual std::string usersQuery(const Name& /*table*/, const Name& /*column*/) const { return {}; }
  /// A query of NAME, KIND ("procedure", "function" or "package") and DROP_STATEMENT: the stored procedures, functions
  /// and packages whose code uses `column` of `table`, or with an empty `column` any part of it, with the statement
  /// that drops each. The application keeps none, so each is
  /// the customer's. Empty where the server has none.
  virtual std::string routinesQuery(const Name& /*table*/, const Name& /*column*/) const { return {}; }
  /// A query of TABLE_NAME and NAME: the columns of `table` that have a default, or with an empty `table` those of
  /// every table. Empty where it is not to be read that way.
  virtual std::string columnDefaultsQuery(const Name& /*table*/) const { return {}; }
  /// A query of SOURCE, the default of the column `column` of `table` as the catalogue keeps it (on PostgreSQL the
  /// expression, on Firebird with its word `default`): no row where it has none of its own.
  virtual std::string columnDefaultQuery(const Name& /*table*/, const Name& /*column*/) const { return {}; }
  /// A query of NAME, SOURCE and ALONE: the columns of `table` that a row leaving them out takes a default for, of the
  /// column's own or of its domain's, each with the default as the catalogue keeps it (on Firebird with its word
  /// `default`), and ALONE 1 where the server works it out by itself without a change of anything (no sequence drawn
  /// from, no routine called that may write), 0 otherwise. Empty where it is not to be read that way.
  virtual std::string defaultsTakenQuery(const Name& /*table*/) const { return {}; }
  /// A query of NAME, PLACES and TYPE_NAME: the columns of `table` that hold moments to fewer places of a second than
  /// the server's most (a domain's places, where the column is of one), each with those places and the name of its
  /// type with the most. Empty where the server
  /// holds every moment to the same places.
  virtual std::string momentsPlacesQuery(const Name& /*table*/) const { return {}; }
  /// A query of TABLE_NAME, NAME, KIND and MEND: the columns of the tables whose values the server always gives itself
  /// and refuses from a statement (an identity given always, a column generated from the row's others), each with the
  /// statement that lets a statement give them a value. Empty where the server refuses none.
  virtual std::string columnsGivenAlwaysQuery() const { return {}; }
  /// The words of the statements that may give a table such a column, besides those that name the table: as the
  /// column is added or changed so, or taken over as a table is made like another, from a parent or as its part.
  static constexpr const char* columnsGivenAlwaysWords = "GENERATED IDENTITY EXPRESSION INCLUDING INHERITS PARTITION";
  /// A query of NAME, E and MEND, in the order of the columns: the columns of `table` (as a statement reaches it)
  /// that the server works out from the row's others, each with its expression and the statement that makes it an
  /// ordinary column. Empty where the server has none.
  virtual std::string generatedColumnsQuery(const std::string& /*reached*/) const { return {}; }
  /// A query of NAME and UNDO: what else is given to `table` and goes with it, each with the statement that takes it
  /// away: rights of others than its owner on it and on its columns alone, comments on it and its columns, and where
  /// the server has them, row-level security, its policies, rules, extended statistics, the publications that hold it
  /// with a filter of its rows or a list of its columns, and the sequences that its columns own. The application gives
  /// none, so each is the customer's. `written` is the table as a statement reaches it.
  virtual std::string grantsAndNotesQuery(const Name& /*table*/, const std::string& /*written*/) const { return {}; }
  /// A query of NAME: the relations that the view `view` reads, which a change of the view, where the server makes it
  /// itself, changes. `written` is the view as a statement reaches it. Empty where the server cannot tell.
  virtual std::string relationsUnderViewQuery(const Name& /*view*/, const std::string& /*written*/) const { return {}; }
  /// A query of NAME: the tables whose foreign keys to `table` cascade, set null or set a default as its rows go or
  /// change their key. `written` is the table as a statement reaches it. Empty where the server cannot tell.
  virtual std::string tablesFollowingKeysQuery(const Name& /*table*/, const std::string& /*written*/) const {
    return {};
  }
  /// The name under which the catalogue holds a relation that code names so (`quoted`: in quotes, in its own case,
  /// without them): a name in quotes keeps its case, one without is in capitals.
  virtual Name catalogued(const std::string& written, bool quoted) const;
  /// What gives a table made anew the owner that `table` has, where that is another than the user who upgrades and
  /// the server keeps owners apart from rights, and puts it back into each publication that holds all of `table`.
  virtual Statements ownerGivenBack(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                    const std::string& /*written*/) const {
    return {};
  }
  /// The same for the view `view`, which a release drops and makes again without them: the triggers on it, rights of
  /// others than its owner on it, and comments on it and its columns.
  virtual std::string viewGivenQuery(const Name& /*view*/, const std::string& /*written*/) const { return {}; }
  /// The same for the column `column` of `table`, which goes with it: rights given on the column alone, its comment,
  /// and where the server has them, the extended statistics over it.
  virtual std::string columnGrantsAndNotesQuery(const Name& /*table*/, const Name& /*column*/,
                                                const std::string& /*written*/) const {
    return {};
  }
  /// A query of NAME, KIND ("index" or "column"), DROP_STATEMENT and SHOWN, the name as the catalogue holds it
  /// (`shownName`): what uses the column `column` of `table` only inside an expression of the table itself, and goes
  /// with the column or keeps it from going: indices over an expression of it or with a condition that reads it, and
  /// columns computed from it. Those over it as a column of their own are not among them. `written` is the table as a
  /// statement reaches it.
  virtual std::string expressionsOverQuery(const Name& /*table*/, const Name& /*column*/,
                                           const std::string& /*written*/) const {
    return {};
  }
  /// A query of NAME, IS_UNIQUE, IS_DESCENDING (1 or 0) and SOURCE, the expression as the customer wrote it: the
  /// indices of `table` over an expression of its column `column`, which a server that drops no column under an index
  /// keeps from going. Empty where the server drops such an index with the column.
  virtual std::string indicesOverAnExpressionQuery(const Name& /*table*/, const Name& /*column*/) const { return {}; }
  /// A query of NAME, KIND ("policy", "rule", "trigger", "generated column", "function" or "column of its row type"),
  /// DROP_STATEMENT and SHOWN, the name as the catalogue holds it (`shownName`): what keeps the server from retyping
  /// the column `column` of `table` in place, and is not taken away and made again for it. `written` is the table as a
  /// statement reaches it.
  virtual std::string retypeBlockersQuery(const Name& /*table*/, const Name& /*column*/,
                                          const std::string& /*written*/) const {
    return {};
  }
  /// The same of what keeps the server from making the text column `column` of `table` a day in place, beyond
  /// `retypeBlockersQuery`'s: the indices over it by an operator class or a collation of texts, which no day takes,
  /// and those over an expression or with a condition that reads it, which may not read a day.
  virtual std::string retypeToADayBlockersQuery(const Name& /*table*/, const Name& /*column*/) const { return {}; }
  /// A query of STATEMENT: what gives the column `column` of `table`, made anew under its name by a server that
  /// retypes no column in place, the rights on it alone and the comment that the customer gave it. `written` is the
  /// table as a statement reaches it. Empty where the server retypes a column in place, and keeps them.
  virtual std::string columnGivenAgainQuery(const Name& /*table*/, const Name& /*column*/,
                                            const std::string& /*written*/) const {
    return {};
  }
  /// Queries that give a row wherever `grantsAndNotesQuery` and `columnGrantsAndNotesQuery`, or `retypeBlockersQuery`,
  /// could give one for some table: most databases hold none of these, and then the questions of each table need not
  /// be asked. Each comes with the words of the statements that could make such a thing, after which it is asked
  /// again. Empty where each table is to be asked.
  struct Probe {
    std::string query;
    std::string words;
  };
  virtual Probe grantsAndNotesProbe() const { return {}; }
  virtual Probe retypeBlockersProbe() const { return {}; }
  /// The same for `routinesQuery`.
  virtual Probe routinesProbe() const { return {}; }
  /// The form of a name by which `keysQuery` gives the keys in order, compared byte by byte; nothing where that is
  /// not known.
  virtual std::optional<std::string> catalogueOrder(const Name& /*name*/) const { return std::nullopt; }

  // Tables and columns.

  std::string createTable(const Name& table, const std::vector<Column>& columns, const Key& primaryKey) const;
  /// The type of a column that `createTable` or `addColumn` makes: where the server would otherwise give it what the
  /// database holds by default, what the application's columns have.
  virtual std::string madeType(TipoCampo type) const { return typeName(type); }
  virtual std::string addColumn(const Name& table, const Name& field, TipoCampo type) const;
  virtual std::string dropColumn(const Name& table, const Name& field) const;
  virtual std::string renameColumn(const Name& table, const Name& from, const Name& to) const;
  /// Nothing, on a server without positions.
  virtual Statements moveColumn(const Name& table, const Name& field, int position) const;
  virtual std::string setNotNull(const Name& table, const Column& column, bool notNull) const;

  /// Whether `retypeColumn` can do it with the values in place; if not, they are copied to a new column.
  virtual bool retypesInPlace(TipoCampo from, TipoCampo to) const;
  virtual std::string retypeColumn(const Name& table, const Column& column, TipoCampo to) const = 0;
  /// What a retype of the column to a text writes after the type to keep the collation that the column was given
  /// beside its type's own (" collate ..."); empty where it has its type's, or the server keeps it by itself.
  virtual std::string collationKept(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                    const Name& /*column*/) const {
    return {};
  }
  /// The domain of the customer's that gives the column its type, with the check and default that come with it, by its
  /// name as a statement writes it; none where the column has a type of its own. A retype gives the column a type of
  /// its own, leaving the domain.
  virtual std::optional<Name> domainOf(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                       const Name& /*column*/) const {
    return std::nullopt;
  }
  /// What keeps the type that the server derived from a column's old one once the column is retyped in place: the
  /// columns computed from it, the views that read it, and in turn what reads those. Each comes with the statement
  /// that makes it again from its own expression, so that the server derives its type anew, in the order in which to
  /// run them after the retype. None where the server derives those types anew by itself, or will not retype the
  /// column under them.
  struct Rederived {
    Name table;  ///< The computed column's table; for a view, the view.
    Name name;   ///< The column or the view, as the catalogue holds it.
    bool view = false;
    std::string remake;
  };
  virtual std::vector<Rederived> rederivedAfterRetype(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                                      const Name& /*column*/) const {
    return {};
  }
  /// A column's value, for assigning to a column of another type.
  virtual std::string converted(const Column& column, TipoCampo to) const;
  /// Whether a foreign key can join columns of these two types.
  virtual bool canJoin(TipoCampo left, TipoCampo right) const;
  /// The most digits that an exact decimal holds.
  virtual int largestDecimal() const { return 18; }
  /// Whether a column's keys and indices must go while it is renamed, retyped in place, or given or freed of NOT NULL.
  virtual bool keysBlockRename() const { return false; }
  /// Rights given on the column alone that a rename would leave behind: each taken back before it and given again
  /// under the new name after.
  virtual std::vector<Obstacle> rightsOverRename(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                                 const Name& /*from*/, const Name& /*to*/) const {
    return {};
  }
  /// Whether an index over an expression of a column, or a column computed from it, keeps it from being renamed.
  virtual bool expressionsBlockRename() const { return false; }
  /// Whether the views and checks over a column read it by the column itself, not by its name, so that they read it
  /// under the name that a rename gives it.
  virtual bool viewsAndChecksFollowRename() const { return false; }
  virtual bool keysBlockRetype() const { return false; }
  virtual bool keysBlockNotNull() const { return false; }
  /// Whether the views over a column must go while it is retyped in place.
  virtual bool viewsBlockRetype() const { return false; }
  /// Whether an index over `fields` of `table` can be made once `field` is of type `type`. Where a server limits a key
  /// by the declared width, a retype must know it before it drops the index that it would make again.
  virtual bool indexFitsAfterRetype(TnSQLConnection& /*connection*/, const Name& /*table*/, const Names& /*fields*/,
                                    const Name& /*field*/, TipoCampo /*type*/) const {
    return true;
  }
  /// Whether the index (or unique key) `index` of `table`, over `field` or over an expression of it, could take a key
  /// once `field` is of type `type` and holds a value of that width: its fields, the expression over them, and, where a
  /// server limits a key by what the rows hold, the most that a value of each width takes in the database's encoding.
  virtual bool indexTakesTheWidth(TnSQLConnection& /*connection*/, const Name& /*table*/, const Name& /*index*/,
                                  const Name& /*field*/, TipoCampo /*type*/) const {
    return true;
  }
  /// The condition that picks the row for which the server refused to make an index, its entry being longer than an
  /// index takes, as the server's error names it; empty where the error is another, or names no row.
  virtual std::string rowOfAnIndexEntryTooLong(const EDatabaseError& /*error*/) const { return {}; }
  /// The most bytes that an index takes of a row, where the server limits an index by what the rows hold and not by
  /// the declared widths; 0 where it does not.
  virtual int largestIndexEntry(TnSQLConnection& /*connection*/) const { return 0; }
  /// The views and triggers that keep a column from being dropped, in the order of their removal.
  virtual std::vector<Obstacle> codeUsing(TnSQLConnection& connection, const Name& table, const Name& field) const;
  /// Whether the table's trigger runs as its rows are deleted; it does where the catalogue cannot tell.
  virtual bool triggerRunsOnDelete(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                   const Name& /*trigger*/) const {
    return true;
  }
  /// Whether the table's trigger runs before each row that an update writes, where it may write the row otherwise
  /// than the update says; it does where the catalogue cannot tell.
  virtual bool triggerRunsBeforeUpdate(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                       const Name& /*trigger*/) const {
    return true;
  }
  /// Whether the table's trigger runs before each row that an insert writes, where it may give the row other values
  /// than the insert does; it does where the catalogue cannot tell.
  virtual bool triggerRunsBeforeInsert(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                       const Name& /*trigger*/) const {
    return true;
  }
  /// Whether the table's trigger runs at `event` ('i' insert, 'u' update, 'd' delete) at all: before or after the rows,
  /// for each row or once for the statement. It does where the catalogue cannot tell.
  virtual bool triggerRunsAt(TnSQLConnection& /*connection*/, const Name& /*table*/, const Name& /*trigger*/,
                             char /*event*/) const {
    return true;
  }
  /// What of the customer's a server's refusal of a row names: a check ('H', its table and name), a domain's check
  /// ('D', the domain as `table`, the check as `name`, as a statement writes it), a column whose domain refused its
  /// value ('C', table and column), an exclusion constraint ('X', its table and name) or a trigger that raised ('T',
  /// its table and name). None where the text names none
  /// of them. Of the triggers that share the function that raised, the one on `table`, which the refused statement
  /// writes, is taken first.
  struct Refuser {
    char kind;
    Name table;
    Name name;
  };
  virtual std::optional<Refuser> refuserOf(TnSQLConnection& /*connection*/, const std::string& /*serverText*/,
                                           const Name& /*table*/) const {
    return std::nullopt;
  }
  /// A query of NAME and GIVEN: the columns of `table` that take no null, their own NOT NULL or their domain's, and
  /// whether they get a value of their own where an insert names them not (1: a default, their own or their domain's,
  /// or computed, generated or an identity). A null written out, by an insert or an update, takes none of those. Empty
  /// where the server cannot be asked so.
  virtual std::string columnsTakingNoNullQuery(const Name& /*table*/) const { return {}; }
  /// A query of the table's columns (NAME) whose value a sequence gives where an insert names them not: a default
  /// that draws from one, a serial or an identity column. Empty on a server that has none.
  virtual std::string columnsDrawingFromASequenceQuery(const Name& /*table*/) const { return {}; }
  /// Whether the server stores a decimal beyond the precision that its column declares, without a word.
  virtual bool storesDecimalsBeyondTheirPrecision() const { return false; }
  /// Where the server's refusal says that a row the statement writes holds another transaction's change that has not
  /// ended, or that the statement and another session waited on each other's rows: the words that name the other, as
  /// "its transaction number 1025" or "process 4242", or empty where the text gives none. None for any other refusal.
  virtual std::optional<std::string> concurrentChangeIn(const std::string& /*serverText*/) const {
    return std::nullopt;
  }
  /// The table and the column whose NOT NULL refused a row, as a server's refusal names them, in capitals; none where
  /// the text is no such refusal.
  virtual std::optional<std::pair<Name, Name>> nullRefusedIn(const std::string& /*serverText*/) const {
    return std::nullopt;
  }
  /// The code of the table's trigger as the catalogue holds it; none where it cannot be read.
  virtual std::optional<std::string> triggerCode(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                                 const Name& /*trigger*/) const {
    return std::nullopt;
  }
  /// The code of each routine of the database that a trigger's code may call, by its name in capitals (a routine of
  /// a package by its own), one for each routine of that name: none for one whose code cannot be read, as one in C
  /// or outside the server, or a package without its body. Neither the server's own nor those of an extension that
  /// the server brings are among them. None at all on a server whose routines are not read.
  virtual std::map<Name, std::vector<std::optional<std::string>>> routinesCode(TnSQLConnection& /*connection*/) const {
    return {};
  }
  /// An input parameter of a routine at its place in a call.
  struct RoutineInput {
    /// As code writes it: in capitals where it is written without quotes, in its quotes as written where only quotes
    /// write it (doubled within); empty for a place that is no input.
    std::string name;
    /// The same name in quotes, where `name` is written without them: as the server folds a name so (in lower case on
    /// PostgreSQL, in capitals on Firebird), which a call that names it in quotes writes.
    std::string quoted;
    /// The expression that it takes where a call leaves it out, as the catalogue writes it; none without one.
    std::optional<std::string> byDefault;
    bool operator==(const RoutineInput&) const = default;
  };
  /// The input parameters of each routine that `routinesCode` reads, by the places of a call's arguments (from 0), by
  /// the routine's name in capitals and then by its code as `routinesCode` gives it. A routine missing here, or two of
  /// one name and code with other inputs, is read without them.
  virtual std::map<Name, std::map<std::string, std::vector<RoutineInput>>> routinesInputs(
      TnSQLConnection& /*connection*/) const {
    return {};
  }
  /// For each procedure of the database that `call` runs, by its name in capitals: the places (from 0) of the
  /// arguments that one of that name may write (OUT, INOUT). A procedure missing here may write any of them.
  virtual std::map<Name, std::set<std::size_t>> argumentsWrittenByProcedures(TnSQLConnection& /*connection*/) const {
    return {};
  }
  /// The table's name as the catalogue holds it, which a name in quotes must be to reach it; none where it cannot be
  /// told.
  virtual std::optional<std::string> tableAsHeld(TnSQLConnection& /*connection*/, const Name& /*table*/) const {
    return std::nullopt;
  }
  /// The rules that rewrite a delete (`event` 'd'), an update ('u') or an insert ('i') of the table's rows, each by its
  /// name as a statement writes it and with the statement that drops it; none on a server without them.
  virtual std::vector<Obstacle> rulesOn(TnSQLConnection& /*connection*/, const Name& /*table*/, char /*event*/) const {
    return {};
  }
  /// The tables that inherit from each table, by the table's name in capitals: each child by its name as a statement
  /// writes it, with the statement that ends its inheritance. A statement on the table reaches the rows of its
  /// children too. None on a server without inheritance.
  virtual std::map<Name, std::vector<Obstacle>> tablesInheriting(TnSQLConnection& /*connection*/) const { return {}; }
  /// What the foreign key does by its own rules; where the catalogue cannot tell, what it cascades, and otherwise it
  /// refuses.
  virtual KeyRules keyRules(TnSQLConnection& connection, const Key& key) const;
  /// For a column that is copied into a new one: the statements that give the copy, once it has the old one's name
  /// `field`, what was given to the old one and goes with it: rights given on it alone, its comment and its default.
  /// Read while the old one is there.
  virtual Statements givenToColumn(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                   const Name& /*field*/) const {
    return {};
  }
  /// A query of NAME and KIND: the columns of `table` whose values the server makes, by their names as `columnsQuery`
  /// gives them. KIND is "C" for one that it computes from the row's other values, which no statement may give a
  /// value, and "D" for one that it draws and that takes a value of a statement's own only where the statement says
  /// `keepingDrawnValues`. Empty where the server has none of either.
  virtual std::string madeByTheServerQuery(const Name& /*table*/) const { return {}; }
  /// What an insert writes after its list of columns for the drawn ones to take the values that it gives them.
  virtual std::string keepingDrawnValues() const { return {}; }

  // Keys and indices.

  /// `nullable` names those of the key's fields that take null.
  virtual std::string addKey(const Key& key, const Names& nullable) const;
  virtual std::string dropKey(const Key& key) const;
  virtual bool cascadesUpdates() const { return true; }
  /// Whether the columns of a primary key that is dropped lose the NOT NULL that it gave them.
  virtual bool primaryKeyDropFreesColumns() const { return true; }
  virtual bool allowsSecondCascadePath() const { return true; }
  /// Whether an index may cover just the fields that another index or a key covers.
  virtual bool allowsTwinIndex() const { return true; }
  /// Whether a unique key or index takes any number of rows that have a null in some part. Where not, only those whose
  /// every part is null go free, and the others repeat where they agree in each part, nulls as values (Firebird).
  virtual bool uniqueFreesRowsWithANull() const { return true; }
  virtual std::string createIndex(const Index& index, const Names& nullable) const;
  virtual std::string dropIndex(const Index& index) const;
  /// The indices of `table`, and the keys under their own names, that the customer gave something beyond their fields:
  /// a switch that turned one off, or a comment. Only name, table, `inactive` and `comment` are read. A drop takes
  /// them with it; none where the server keeps neither apart from what the catalogue lists.
  virtual std::vector<Index> indicesGivenMore(TnSQLConnection& /*connection*/, const Name& /*table*/) const {
    return {};
  }
  /// What gives an index or a key made again as `index` (its name and table as a statement reaches them) its
  /// `inactive` and `comment`: a server makes each index on, and without a comment.
  virtual Statements givenBackToIndex(const Index& /*index*/) const { return {}; }
  /// A query of NAME (as the catalogue holds it), WHAT and UNDO: the comments on the indices and keys of `table`,
  /// which go with it where it is made anew, each with the statement that takes it away. `written` is the table as a
  /// statement reaches it.
  virtual std::string indexNotesQuery(const Name& /*table*/, const std::string& /*written*/) const { return {}; }
  /// What the index `index` of `table` (both as the catalogue names them) is over, a part each, as the customer wrote
  /// it: a column by its name, an expression by its text. Empty where the server does not give them, or the index is
  /// not there.
  virtual Names indexParts(TnSQLConnection& /*connection*/, const Name& /*table*/, const Name& /*index*/) const {
    return {};
  }
  /// The condition of a partial index `index` of `table` (both as the catalogue names them), as the server writes it
  /// back over the table's columns: only the rows that meet it are under the index. Empty for one over every row.
  virtual std::string indexCondition(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                     const Name& /*index*/) const {
    return {};
  }

  // Sequences, triggers and views.

  virtual Statements createSequence(const Name& name, std::int64_t start) const;
  /// Every later draw is above `value`; a sequence that is past it stays.
  virtual std::string advanceSequence(const Name& name, std::int64_t value) const = 0;
  /// The next draw is `value` + 1, wherever the sequence was.
  virtual std::string setSequence(const Name& name, std::int64_t value) const { return advanceSequence(name, value); }
  /// Queries that give a row for each of `sequences` (as the catalogue names them) together: NAME, the sequence as
  /// `setSequence` takes it, and SEQVALUE, what `setSequence` takes to leave it where it is now. None on a server whose
  /// sequences this cannot read so.
  virtual std::vector<std::string> sequencesNowQueries(TnSQLConnection& /*connection*/,
                                                       const Names& /*sequences*/) const {
    return {};
  }
  virtual std::string nextValue(const Name& name) const;
  /// Creates or replaces.
  virtual Statements createTrigger(const TriggerDefinition& trigger) const = 0;
  virtual Statements dropTrigger(const Name& table, const Name& name) const;
  virtual std::string switchTrigger(const Name& table, const Name& name, bool on) const;
  /// What keeps the table's triggers on `event` from reporting row counts of their own, on a server where they do.
  virtual Statements silenceTriggers(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                     TVincularComando /*event*/) const {
    return {};
  }
  /// Creates or replaces.
  virtual Statements createView(const Name& name, std::string_view select) const = 0;
  /// The statement that drops a view of the customer's, `written` as a statement reaches it: a materialized one is
  /// dropped as such.
  virtual std::string dropCustomersView(TnSQLConnection& /*connection*/, const std::string& written) const {
    return "drop view " + written;
  }

  // What the checks before a release ask of the customer's objects that the server keeps apart from the tables.

  /// A publication of the customer's that sends the updates or deletes of its tables on to other databases: the server
  /// refuses such a change of a table that it publishes where the table has nothing to tell its rows apart by.
  struct Publication {
    Name name;
    bool allTables = false;  ///< Every table, also those made after it.
    bool updates = false;
    bool deletes = false;
    std::string publish;  ///< What it publishes, as its option is written: "insert, update, delete, truncate".
    /// Each table that it publishes, by its name in capitals, with the statement that gives it an identity of all its
    /// columns and the one that makes it as it was again.
    struct Table {
      Name name;
      bool identified = false;  ///< By its primary key, an index given for it, or all its columns.
      bool byPrimaryKey = false;
      std::string give;
      std::string undo;
    };
    std::vector<Table> tables;
  };
  virtual std::vector<Publication> publicationsOfChanges(TnSQLConnection& /*connection*/) const { return {}; }
  /// What lets a publication tell apart the rows of a table without a key by all their columns.
  virtual std::string identityOfAllColumns(const std::string& /*written*/) const { return {}; }
  /// The stored routine that a trigger made by `createTrigger` brings with it, by its name in capitals; empty where the
  /// server keeps a trigger's code in the trigger.
  virtual Name routineOfTrigger(const Name& /*table*/, const Name& /*trigger*/) const { return {}; }
  /// The stored routines that take no arguments, as the routines that the releases make do, each by its name in
  /// capitals with the statement that gives it another name.
  virtual std::map<Name, std::string> routinesWithoutArguments(TnSQLConnection& /*connection*/) const { return {}; }
  /// The value that the column's default, its own or else its domain's, gives a row whose insert names the column not,
  /// asked in the connection's transaction; none where it has none, or where it may give another at another row or
  /// time: it draws from a sequence, reads the clock, the session or chance, or is an identity.
  virtual std::optional<Variant> columnDefaultValue(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                                    const Name& /*column*/) const {
    return std::nullopt;
  }
  /// When the table's trigger runs, beside the events that it runs at, as far as the catalogue tells.
  struct TriggerFiring {
    /// It runs before each row is written or deleted, where it may write the row otherwise or keep it from going.
    bool before = true;
    /// It runs only as the transaction commits, after every statement of it: a read of the rows before the commit
    /// does not see what it writes.
    bool deferred = false;
    /// The columns, in capitals, of which only an update that sets one runs it; none where any update does.
    std::optional<std::set<Name>> updateOf;
  };
  virtual TriggerFiring triggerFiring(TnSQLConnection& /*connection*/, const Name& /*table*/,
                                      const Name& /*trigger*/) const {
    return {};
  }

  /// What a table holds, summed up in one question that reads every row: `digestKey` writes, of the key's columns as
  /// a select reaches them, the text that stands for a row's key ('' where the table has none), and `valueDigest` an
  /// expression of a row that gives a number for the value of one column in the row under that key. Any change of the
  /// value, or a value moved to another row, changes the number but by a rare chance; summed over the rows, in any
  /// order, the numbers stay within 63 bits. Empty where the server has no such expression.
  virtual std::string digestKey(const std::vector<std::string>& /*columns*/) const { return {}; }
  virtual std::string valueDigest(const std::string& /*key*/, const std::string& /*column*/) const { return {}; }

 protected:
  using Sql = const std::string&;

  // The escape functions that servers spell differently. `unit` is YEAR, MONTH or DAY.

  /// `function` is upper or lower. Every letter of the text in that case, as Firebird folds a UTF-8 text, and without
  /// the trailing blanks that Firebird and SQL Server ignore in a comparison and PostgreSQL and Oracle do not: on every
  /// server, 'Gps ' is the same guide as 'GPS'.
  virtual std::string folded(std::string_view function, Sql text) const;
  /// The text without its trailing blanks. One of only blanks keeps one, as the empty text stands for null: a blank
  /// text stored through {UCASE} stays a text, also on Oracle, where the empty one is null.
  virtual std::string unpadded(Sql text) const;
  virtual std::string locate(Sql sought, Sql text) const;
  virtual std::string substring(Sql text, Sql start, Sql length) const;
  virtual std::string extract(const Name& unit, Sql moment) const;
  virtual std::string addToDate(const Name& unit, Sql amount, Sql moment) const;

  /// A standard string literal.
  static std::string quoted(std::string_view text);
  /// " and <column> = '<name>'", or nothing for an empty name.
  static std::string andNamed(std::string_view column, std::string_view name);
  /// "before insert or update"
  static std::string triggerMoment(const TriggerDefinition& trigger);
  static std::string triggerEvents(const TriggerDefinition& trigger, std::string_view separator);
};

/// A name as `reachable` or `reachableObject` writes it, without its quotes: as the server's catalogue and the
/// customer's tools show it ("Relatórios.Visão Proc").
std::string shownName(std::string_view written);

}  // namespace host
