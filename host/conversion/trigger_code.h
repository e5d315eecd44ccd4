#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "data/statement.h"
#include "servers/dialect.h"
#include "servers/schema.h"

namespace host {

/// The code with each comment, of a line or between `/*` and `*/`, made one blank, so that words read in it are read
/// as the server reads them. Names in quotes stay as they are. A text loses the comments within it too, as what it
/// holds is read as code, since code may run it as a statement: one in quotes is written again as a plain text (one
/// with escapes, E'...', or of its own quote, q'{...}', too), and one between dollar tags, which may be the body of a
/// routine or of a do block, keeps its tags.
std::string withoutComments(std::string_view code);
/// The code as the server comes to run it, for words to be found in it: without its comments, and with each of its
/// texts read as code too, since a text that the code runs as a statement is code then. The comments within a text
/// go, texts joined by `||` alone are one, and a format() of texts alone is the text that it makes; each text stands
/// in plain quotes, its quotes doubled within.
std::string withTextsReadAsCode(std::string_view code);

/// What the code of a trigger on a table may do to that table's rows, read with the routines that it calls and the
/// triggers of the tables that it writes, in turn. Code that cannot be read, or that runs a text as a statement, may
/// do anything.
class TriggerCode {
 public:
  /// The code of each routine that code may call, by its name in capitals, one for each routine of that name; none
  /// for one whose code cannot be read. The server's own are not among them.
  using Routines = std::map<Name, std::vector<std::optional<std::string>>>;
  /// The code of each trigger on a table, and of what else runs at a change of it, by the table's name as code writes
  /// it; none for one whose code cannot be read.
  using TriggersOn = std::function<std::vector<std::optional<std::string>>(const StatementScan::WrittenTable& table)>;
  /// Whether a table's name in quotes reaches the table.
  using ReachedQuoted = std::function<bool(const std::string& name)>;

  /// The places of the arguments that each procedure may write, by its name in capitals; one missing there may write
  /// any.
  using ArgumentsWritten = std::map<Name, std::set<std::size_t>>;

  /// The search path that the code being followed runs under (`codesFollowed`), where it has one of its own: a name
  /// written alone there may be another relation than the same name elsewhere, and a routine that it calls runs
  /// under it.
  using PathInEffect = std::function<std::optional<std::string>()>;

  /// Each routine's input parameters by their places, by the routine's name in capitals and then by its code as
  /// `Routines` holds it: a parameter that a call gives a text, or that takes a text by default where the call leaves
  /// it out, is read as that text where the routine only reads it. A name is empty for a place whose argument is not
  /// read so.
  using Inputs = std::map<Name, std::map<std::string, std::vector<Dialect::RoutineInput>>>;

  /// Without `argumentsWritten`, every procedure may write every argument; without `pathInEffect`, every code runs
  /// under the same path; without `inputs`, a routine is read without what a call gives it.
  TriggerCode(const Name& table, ReachedQuoted reachedQuoted, std::function<const Routines&()> routines,
              TriggersOn triggersOn, std::function<const ArgumentsWritten&()> argumentsWritten = {},
              PathInEffect pathInEffect = {}, std::function<const Inputs&()> inputs = {});

  /// Whether the code may write rows of the table: an insert, update, delete or merge of them, itself or through
  /// what it calls.
  bool writesTheTable(const std::optional<std::string>& code) const;
  /// Whether code that runs before each row is written may write one of `columns` of the row ("*" among them: any),
  /// or the table: it gives one of them a value, gives the whole row one, returns another row than the one to be
  /// written (or none, which leaves the row as it was), or writes the table.
  bool mayWriteColumns(const std::optional<std::string>& code, const std::set<Name>& columns) const;
  /// Whether the code may write what an undone transaction leaves written: in a transaction of its own (`in
  /// autonomous transaction`), on another connection (`on external`, a link to a database), a sequence that it sets,
  /// or by code that cannot be read or is made as it runs; itself, through what it calls, or through the triggers of
  /// the tables that it writes. A number drawn from a sequence is not given back, but leaves only a gap in the numbers,
  /// as the change itself draws one too.
  bool mayWriteOutsideTheTransaction(const std::optional<std::string>& code) const;
  /// Whether code that the server works out as an expression (a check's condition, a default) may change, as it is
  /// worked out, what an undone transaction leaves changed: it draws from a sequence, sets the session's context
  /// (Firebird's `rdb$set_context`, which outlives the transaction), or writes outside the transaction
  /// (`mayWriteOutsideTheTransaction`); itself, or through what it calls, or through the triggers of the tables that
  /// it writes. Code that cannot be read may.
  bool mayChangeAsItIsWorkedOut(const std::optional<std::string>& code) const;

  /// The tables that code writes in a transaction of its own (Firebird's `in autonomous transaction do`, or a link to a
  /// database, whose connection commits what it is given at once) or on a connection of its own (Firebird's `execute
  /// statement ... on external data source`), which keeps what it writes whatever becomes of the statement that runs
  /// the code: the statements of such a block, or the texts given to such a link or connection, write them,
  /// themselves or through what they call or set off; the block or the link is the code's own, or that of what the
  /// code calls or sets off. Each as code names it. None where what such a block writes cannot be told: it runs a text
  /// made as it runs (a statement that it gives a link among them), or calls a routine whose code cannot be read, or
  /// sets off a trigger whose code cannot be.
  /// Code that cannot be read is left to what judges such code.
  std::optional<std::vector<StatementScan::WrittenTable>> tablesWrittenOnTheirOwn(
      const std::optional<std::string>& code) const;

  /// What code does to the transaction that runs it, in words ("makes the transaction read-only"), where it may set
  /// one of its characteristics (PostgreSQL: whether it may write, how it is isolated, whether it may be deferred):
  /// by `set transaction`, by the setting's name set, given to set_config or written to the server's view of the
  /// settings, within a text that it runs as a statement too, or named where it runs a text that cannot be read before
  /// it runs. None where it sets none: code that only reads a setting sets nothing. Once the transaction ran a
  /// statement, the server takes none of them back, and refuses what the transaction's statements after it do against
  /// them.
  static std::optional<std::string> switchesTheTransaction(const std::string& code);
  /// Whether the code may set a setting of the session that runs it, in whatever words: every statement that does
  /// begins with SET (of a setting by any of its names, quoted or not, of the schema, the names, the time zone, the
  /// session's or the transaction's characteristics, the role), RESET or DISCARD, or calls set_config, or updates the
  /// server's view of the settings; a text that the code runs as a statement is read so where it is written (in
  /// `format` too, where its only places are for values), and one that cannot be read before it runs may be any of
  /// those. The SET of an update (`update t [as] a set`, `do update set`) sets columns.
  static bool maySetTheSession(const std::string& code);

  /// A change of the table's rows that the code runs at: 'u' an update, 'd' a delete, 'i' an insert.
  struct RowChange {
    char event = 'u';
    /// The columns that an update sets, in capitals; "*" among them where one cannot be told.
    std::set<Name> written;
    /// The value that an update gives some of them, as an expression over the row as it was (a new column's fill).
    std::map<Name, std::string> givenAs;
    /// The table's columns, in capitals: a bare name of one in the code is a variable of the code's, not the row's.
    std::set<Name> columns;
  };
  /// Where code that runs at `change` may refuse it, raising an error of its own (`raise exception`, a Firebird
  /// `exception`), itself or through what it calls or sets off: what is known of the rows that it refuses. None where
  /// it refuses none: every raise stands under a condition that the change cannot meet (an update of other columns
  /// than those it compares, another kind of change), or after a return that the change always takes. Code that
  /// cannot be read is left to what judges such code.
  struct Refusal {
    /// A condition over the table's row as it is before the change that picks the rows refused, written with the
    /// code's own names and texts; none where the code's conditions cannot be asked so.
    std::optional<std::string> rows;
    /// It refuses every row that the change meets.
    bool always = false;
  };
  std::optional<Refusal> mayRefuse(const std::optional<std::string>& code, const RowChange& change) const;

  /// The codes whose statements are being followed to the tables that they write, the outermost first, as
  /// `TriggersOn` is asked for one of those tables: a name written alone there is found by the search path that the
  /// innermost of them runs under, its own routine's or that of the routine that runs it.
  static const std::vector<std::string>& codesFollowed();
  /// Keeps codes among those followed while it lives.
  class Following {
   public:
    explicit Following(std::vector<std::string> codes);
    ~Following();
    Following(const Following&) = delete;
    Following& operator=(const Following&) = delete;
    Following(Following&&) = delete;
    Following& operator=(Following&&) = delete;

   private:
    std::size_t kept_;
  };

 private:
  /// Whether the code, or what it calls or sets off in turn, does what `does` finds in the code of one of them; code
  /// that cannot be read may do it. Each is read once.
  bool reaches(const std::string& code, const std::function<bool(const StatementScan&)>& does,
               std::set<std::string>& read) const;
  bool writes(const std::string& code, std::set<std::string>& read) const;
  /// Gives `take` the code of each routine that the scanned code calls and of each trigger of the other tables that it
  /// writes (of its own table too where `itsTableToo`), none for one that cannot be read; each once for each search
  /// path that it is met under, as `read` keeps them under `mark`. Stops where `take` returns false, and returns false
  /// then.
  bool onEachReached(const std::string& code, const StatementScan& scan, const std::string& mark, bool itsTableToo,
                     std::set<std::string>& read,
                     const std::function<bool(const std::optional<std::string>&)>& take) const;
  /// Adds to `tables` what the code writes, `inside` a transaction of its own, or where it is not, in the blocks of
  /// one that it holds; false where that cannot be told.
  bool writtenOnTheirOwn(const std::string& code, bool inside, std::set<std::string>& read,
                         std::vector<StatementScan::WrittenTable>& tables) const;
  /// `mayRefuse` of the code as it runs one way.
  std::optional<Refusal> refusalOfOneWay(const std::string& code, const RowChange& change) const;
  /// Whether what the statement of the code `whole` calls or sets off may raise an error of its own.
  bool raisesThroughOthers(const std::string& statement, const std::string& whole) const;

  Name table_;
  ReachedQuoted reachedQuoted_;
  std::function<const Routines&()> routines_;
  TriggersOn triggersOn_;
  std::function<const ArgumentsWritten&()> argumentsWritten_;
  PathInEffect pathInEffect_;
  std::function<const Inputs&()> inputs_;
};

}  // namespace host
