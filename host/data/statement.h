#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

/// Whether the character may be part of a name or a word of a statement: a letter, a digit, `_` or `$`.
bool isWordCharacter(char c);

/// The ways that one code runs, each as it reads alike in every reading, and all of them one after another: what any
/// of them holds, the whole holds.
struct WaysRun {
  std::vector<std::string> each;
  std::string all;
};
/// How the server that holds code reads its texts and comments. PostgreSQL nests a comment in another and takes texts
/// with escapes (E'...') and between dollar tags ($$...$$); Firebird ends a comment at its first `*/` and takes texts
/// of their own quote (q'{...}'). Read for either, code takes all of those, and a comment nests where every nest
/// closes.
struct CodeReading {
  enum class Server { Either, PostgreSQL, Firebird };
  Server server = Server::Either;
  /// A backslash in a plain text escapes the character after it, as in one with escapes: PostgreSQL's reading where
  /// standard_conforming_strings is off.
  bool escapesInPlainTexts = false;
  /// The code of each routine that runs with backslash escapes in its plain texts, by a setting of its own, whatever
  /// the session's reading: each as it is held, and each way that it runs as it reads alike in every reading
  /// (`writtenAsItRuns`).
  std::shared_ptr<const std::map<std::string, WaysRun, std::less<>>> runWithEscapes;
};
/// A part of code, from `from` up to `to`.
struct CodeSpan {
  std::size_t from = 0;
  std::size_t to = std::string::npos;
};
/// A routine's code and, for each way that it may run, the parts of it that run with backslash escapes in their plain
/// texts: from its start where its own setting or that of the routine that calls it reads texts so, or where the
/// session does as it is called, or past its own statement that turns them on; each up to its statement that turns
/// them off again, or to its end. A way of no such part runs as the session reads.
struct CodeRunWithEscapes {
  std::string code;
  std::vector<std::vector<CodeSpan>> ways;
};
/// The reading `reading` with the codes of `routines` run with backslash escapes in their plain texts where they say,
/// as the server runs them.
CodeReading withRoutinesRunWithEscapes(CodeReading reading, const std::vector<CodeRunWithEscapes>& routines);
/// Where PostgreSQL's code runs with backslash escapes in its plain texts by statements of its own, given whether it
/// begins so: from just past each statement that turns them on for its session (`set standard_conforming_strings =
/// off`, `perform set_config('standard_conforming_strings', 'off', true)`) up to the next that turns them off again
/// (`reset standard_conforming_strings`, `reset all`, `set ... to default`, `= on`, `discard all`), or to its end. A
/// call of one of `turningOn`, routines that leave them on for the session, turns them on past its statement.
std::vector<CodeSpan> spansRunWithEscapes(std::string_view code, bool atTheStart,
                                          const std::vector<std::string>& turningOn = {});
/// Where `code` is one that runs with backslash escapes in its plain texts (`CodeReading::runWithEscapes`), the same
/// code with each plain text of it that holds a backslash written as a text with escapes (E'...'), which the server
/// and every reader here read alike in any reading, within bodies between dollar tags too; null for any other code,
/// which reads as it is written. Code that runs more ways than one is each of them one after another, or the way
/// chosen for it (`WayRun`).
const std::string* writtenAsItRuns(std::string_view code);
/// How many ways the code runs: 1 but for one that runs with escapes in its plain texts one way and otherwise another.
std::size_t waysRun(std::string_view code);
/// One of the ways that code runs (`waysRun`), read alone for it while it lives.
class WayRun {
 public:
  WayRun(std::string_view code, std::size_t way);
  ~WayRun();
  WayRun(const WayRun&) = delete;
  WayRun& operator=(const WayRun&) = delete;
  WayRun(WayRun&&) = delete;
  WayRun& operator=(WayRun&&) = delete;
};
/// The code as a server that takes backslash escapes in plain texts reads it, with each plain text of it that holds a
/// backslash written as a text with escapes (E'...'), within bodies between dollar tags too: it reads alike in every
/// reading, as it runs where plain texts take escapes.
std::string letteredAsReadWithEscapes(std::string_view code);
/// How the code of the database that the process works on is read, from now on: by every reader below.
void readCodeAs(const CodeReading& reading);
/// How code is read now.
const CodeReading& codeReading();
/// Code read otherwise while it lasts, as it was read again after.
class CodeReadAs {
 public:
  explicit CodeReadAs(const CodeReading& reading) : before_(codeReading()) { readCodeAs(reading); }
  ~CodeReadAs() { readCodeAs(before_); }
  CodeReadAs(const CodeReadAs&) = delete;
  CodeReadAs& operator=(const CodeReadAs&) = delete;
  CodeReadAs(CodeReadAs&&) = delete;
  CodeReadAs& operator=(CodeReadAs&&) = delete;

 private:
  CodeReading before_;
};

/// The first plain text of PostgreSQL's code (`'...'`, neither E'...' nor between dollar tags) that holds a backslash,
/// as a server that takes escapes in plain texts reads it, whole with its quotes: what reads otherwise where the code
/// runs with standard_conforming_strings on. Texts within a body between dollar tags are read too. None where no such
/// text is there.
std::optional<std::string> plainTextWithABackslash(std::string_view code);

/// Where the text, quoted name or comment that begins at `place` ends: `place` where none begins there, and npos where
/// one is not closed. A line's remark ends with the line, or with the statement. Two quotes within a text or a name
/// stand for one, and read as two side by side. Texts and comments end where the server that holds the code ends
/// them, as `codeReading` says: a text with escapes (PostgreSQL's E'...', whose letter stands before `place`) takes a
/// backslash before a quote and two quotes side by side within it, a text of its own quote (Firebird's q'{...}') ends
/// at its close and a quote, and a comment within a comment nests (PostgreSQL), or ends at the first `*/` (Firebird).
std::size_t pastQuotedOrComment(std::string_view sql, std::size_t place);
/// The letter, in lower case, of the text whose quote is at `place`: 'e' for one with escapes, 'q' for one of its own
/// quote, where it stands alone before the quote; none ('\0') for a plain text.
char letterOfText(std::string_view sql, std::size_t place);
/// Whether the statement that `format` makes of `pattern` does the same whatever values its places (%L) get, so that
/// it is read as written with any value: it selects, inserts, updates, deletes or merges, alone, and no place stands
/// among the arguments of a call, where a value may name what the call reaches (`nextval(%L)`, `set_config(%L, ...)`);
/// a place in a list of VALUES or IN is a value.
bool formatsValuesAlone(std::string_view pattern);
/// The statement that `format` makes of `pattern` (its doubled quotes made one) where it writes rows whatever values
/// its places get (`formatsValuesAlone`) and each place is for a value (%L, maybe with its argument's number): NULL in
/// each place. None where a place may bring words of its own (%I, %s).
std::optional<std::string> valuesFormattedAsNull(std::string_view pattern);
/// A place of a pattern of `format`: its kind (`s` a text, `I` a name, `L` a value), the argument that it takes, from
/// 0, and whether it is given a width or a flag (`%-10s`), which pads what it makes.
struct FormatPlace {
  char kind = 's';
  std::size_t argument = 0;
  bool padded = false;
};
/// What `format` makes of `pattern`, each place made by `made` (none where it cannot tell what the place makes), `%%`
/// a percent sign; none where a place cannot be told.
std::optional<std::string> formatMade(std::string_view pattern,
                                      const std::function<std::optional<std::string>(const FormatPlace&)>& made);
/// Where a text between dollar tags (`$$...$$`, `$tag$...$tag$`) that begins at `place` ends, past its closing tag:
/// `place` where none begins there, and npos where it is not closed.
std::size_t pastDollarQuoted(std::string_view sql, std::size_t place);

/// A word at the head of a statement: in upper case, and where it ends in the text.
struct LeadingWord {
  std::string word;
  std::size_t begin = 0;
  std::size_t end = 0;
};

/// What the host reads back from a statement that it sends: what kind it is, and the names that it could touch. Each
/// question reads only as much of the text as it needs, since every statement of a run is asked some.
class StatementScan {
 public:
  explicit StatementScan(std::string_view sql) : sql_(sql) {}
  /// The statement as it was given.
  std::string_view sql() const { return sql_; }

  /// Its first word, in upper case, after blanks, comments and opening parentheses; empty where it has none.
  std::string firstWord() const;
  /// Its first `count` words or names in quotes, past blanks, comments and marks; a name keeps its quotes.
  std::vector<LeadingWord> leadingWords(std::size_t count) const;
  /// Calls `take` with the statement in pieces, in their order: each text, quoted name and comment alone (`plain`
  /// false), a text with the quotes doubled within it as one piece, and what stands between them. A text, name or
  /// comment that is not closed runs to the end.
  void forEachPiece(const std::function<void(std::string_view piece, bool plain)>& take) const;
  /// A select on its own, which cannot write.
  bool reads() const;
  /// Where it is a select, the tables that it reads as written after each FROM and JOIN (in upper case, but a name in
  /// quotes in its own); none where
  /// one of them is not written as a name there (a select of a select), or where it may list several after one FROM.
  std::optional<std::vector<std::string>> tablesRead() const;
  /// A semicolon outside its texts, quoted names and comments: it may be several statements, or a block of code
  /// whose statements the server takes as one.
  bool mayHoldSeveral() const;
  /// The statements of a script, split at its semicolons outside texts, quoted names and comments, without their
  /// comments; blanks around them are left as they are.
  std::vector<std::string> statements() const;
  /// It changes rows and nothing else: rows of the server's own tables are its catalogue, and a semicolon may end one
  /// statement and begin another.
  bool changesRowsOnly() const;
  /// Where it changes rows and nothing else, the table whose rows it changes, in upper case; empty where that is not
  /// written as a plain name.
  std::string changedTable() const;
  /// It creates, changes or drops something of the schema, by its first word.
  bool changesSchema() const;
  /// By its first word, it changes neither rows nor the schema: a read, the start or end of a transaction, a savepoint,
  /// a lock or a setting of the session.
  bool changesNothing() const;
  /// It drops something, or drops something of a table. Only then is a missing object `neCannotDrop`.
  bool drops() const;
  /// It only defines a trigger, or a function in one quoted body: it runs nothing now, so an EXECUTE in it is part of
  /// the definition.
  bool definesCodeOnly() const;
  /// It makes or changes a trigger or a procedure whose body it gives between BEGIN and END, which the server takes as
  /// one statement: it runs nothing now.
  bool definesABody() const;
  /// Calls `take` with each word in upper case: every name that it could create, change or drop, the words of its
  /// texts among them. The word is written over the last, which saves a text for each.
  void forEachWord(const std::function<void(const std::string&)>& take) const;
  /// The same without the words of a text that holds one word alone: the names that it reads or writes, in a block of
  /// code too, but not a name that it only compares a value with (a catalogue's `RDB$RELATION_NAME = 'TABLE'`).
  void forEachNameUsed(const std::function<void(const std::string&)>& take) const;
  /// Calls `take` with each table, in upper case, whose rows it deletes or updates, and with the words that do it
  /// ("DELETE", "UPDATE", "UPDATE OR INSERT" or "MERGE", a merge only where it has a branch for rows that are there),
  /// within a block of code too. Its texts and comments are
  /// passed over: a table that they name is no table whose rows it changes. An UPDATE after ON, FOR, DO, OR or a comma
  /// names no table's rows (`on update cascade`, `for update`, `do update set`, `insert or update`), nor does one
  /// followed by SET (a merge's `then update set`, whose rows are those of the table that it merges into).
  void forEachRowTarget(const std::function<void(std::string_view verb, const std::string& table)>& take) const;
  /// A table whose rows code writes, as it is written: in upper case, but a name in quotes in its own case, without
  /// what qualifies it.
  struct WrittenTable {
    std::string name;
    bool quoted = false;
    /// The whole name as written, with what qualifies it (`cli."Log"`), where something does; empty otherwise.
    std::string qualified;
  };
  /// Calls `take` with each table whose rows it inserts, updates, deletes, merges into, empties or copies into,
  /// within a block of code too, its texts and comments passed over.
  void forEachTableWritten(const std::function<void(const WrittenTable&)>& take) const;
  /// Calls `take` with each name, in upper case, that it may call as a routine, with what qualifies it (a schema, a
  /// package) or nothing: a name followed by an opening parenthesis, one after PROCEDURE (`execute procedure P`),
  /// and one after FROM or JOIN (a procedure that gives rows, named without arguments), but not the table after INTO
  /// or DELETE FROM. Tables and the server's own functions come among them.
  void forEachCalled(const std::function<void(const std::string& qualifier, const std::string& name)>& take) const;
  /// Calls `take` with each text that it runs as a statement: an EXECUTE that runs no procedure or function by its
  /// name (`execute 'update ...'`, `execute statement ('...')`). The text is given where it is written whole as one
  /// text, its doubled quotes made single, or where `format` makes it of a text so written whose only places are for
  /// values (`execute format('insert into T values (%L)', x)`), each place given as NULL; none where it is made
  /// otherwise as the code runs (a place for a name or any text, %I or %s, a text joined to another), which cannot be
  /// read before it runs.
  void forEachTextRun(const std::function<void(const std::optional<std::string>& text)>& take) const;
  /// Calls `take` with each field, in upper case, of the record `record` (NEW) that it gives a value to: in an
  /// assignment (`new.X := ...`, or `new.X = ...` where a statement begins), or among the targets of an INTO or a
  /// RETURNING_VALUES. An empty field is the whole record.
  void forEachFieldAssigned(std::string_view record, const std::function<void(const std::string&)>& take) const;
  /// It returns something other than the record `record` alone: a RETURN of anything else (`return null`,
  /// `return old`), but in a branch that only deletes take (`if tg_op = 'DELETE' then return old;`).
  bool returnsOtherThan(std::string_view record) const;
  /// Calls `take` with each name, in upper case, that it writes after `qualifier` and a dot, as the columns of a table
  /// written TABLE.COLUMN; `qualifier` is matched as a whole word, in any case.
  void forEachQualifiedBy(std::string_view qualifier, const std::function<void(const std::string&)>& take) const;

  /// Where the whole statement is one delete of rows of `table` (`DELETE FROM table WHERE ...`, the table named as
  /// `forEachRowTarget` gives it, without an alias), its condition: on one line, its comments left out, its texts as
  /// they are written. None for any other statement, for a condition that limits or orders the rows, and for one with
  /// a text that holds a line break or a tab, which a line cannot carry.
  std::optional<std::string> deleteCondition(std::string_view table) const;
  /// The same of one update of `table` that reads no other table beside it (`UPDATE table SET ... WHERE ...`).
  std::optional<std::string> updateCondition(std::string_view table) const;
  /// The columns, in upper case, that its updates of `table` give values to, within a block of code too: the
  /// assignments of an UPDATE and of each THEN UPDATE of a MERGE, the list of an UPDATE OR INSERT. None where one of
  /// them cannot be told (a list of columns set from a list of values, an UPDATE OR INSERT without its columns).
  std::optional<std::vector<std::string>> columnsSet(std::string_view table) const;
  /// Where the whole statement is one MERGE that inserts the rows that match none (`when not matched then insert`):
  /// the table that it merges into, as `forEachRowTarget` gives it, and the columns that its insert lists, in upper
  /// case; none where it lists none, and so gives a value to every column.
  struct MergeInsert {
    std::string table;
    std::vector<std::string> columns;
  };
  std::optional<MergeInsert> mergeInsert() const;
  /// Of each MERGE into `table` (within a block of code too), what its branches do to the rows that are there: whether
  /// one updates them (`then update`) and whether one deletes them (`then delete`), for the rows that match or for
  /// those that no row of the source matches (`when not matched by source`).
  struct MergeChanges {
    bool updates = false;
    bool deletes = false;
  };
  MergeChanges mergeChanges(std::string_view table) const;

 private:
  std::string_view sql_;
};

}  // namespace host
