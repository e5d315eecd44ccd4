#pragma once

// The host's own table of the releases that the database of `nDMConexao` has reached.

#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/stop_words.h"
#include "runner/plugins.h"
#include "servers/schema.h"

namespace host {

/// Creates the record where it is missing, and records `first` in it.
void createReleaseRecord(Release first);
/// Whether the record holds a release; a run killed while it made the record may have left it empty.
bool hasRecordedRelease();
void recordRelease(Release release);

/// Raises when none is recorded.
Release currentRelease();

/// A notice is kept in the database as it is given, in the transaction that it tells of, so that a run that is killed
/// before it could repeat its notices leaves them to the next run.
struct RecordedNotice {
  std::string release;
  std::string text;
};

/// Creates the table of notices where it is missing.
void createNoticeRecord();
/// Whether the table `name`, as a statement's scan gives it, is that of the notices.
bool isNoticeRecord(std::string_view name);

/// Where an upgrade keeps the release that it has begun and not yet recorded, so that one cut off is known as such.
void createRunRecord();
/// Marks `release` as begun, in a transaction of its own.
void recordBegun(const std::string& release);
/// The same inside the open transaction, for one that holds the release's first change: a run cut off before that
/// change leaves no mark, and the run after asks all that a first run asks.
void writeBegun(const std::string& release);
/// Where a run keeps what a run of its release again needs, made where it is missing.
void createKeptRecord();
/// Notes in the open transaction, with the first change of a first run of `release`, that the run keeps the rows of
/// its own that it inserts under its codes, as `writeInserted` notes each.
void writeKeepsInserted(const std::string& release);
/// A row that a run inserted under one of its release's codes: its table, its place among those that the model of the
/// chain knows the release to insert, and its key.
struct InsertedRow {
  Name table;
  std::int64_t place = 0;
  std::string key;
};
/// Notes in the open transaction that the run of `release` inserted the rows, a hundred of them a statement. A row
/// noted again is kept once.
void writeInserted(const std::string& release, std::span<const InsertedRow> rows);
/// The lowest place that the runs of `release` noted a row of `relation` at (0 where none is below the model's), and
/// the keys of those rows.
std::pair<std::int64_t, std::set<std::string>> notedRowsOf(const std::string& release, const Name& relation);
/// The rows that the runs of `release` noted so, by table and key; none where the run that began it noted none, as an
/// earlier build did not.
std::optional<std::set<std::pair<Name, std::string>>> recordedInserted(const std::string& release);
/// Gives the tables and sequences that the running release made, which the upgrading role owns, the role that owns the
/// application's tables (a group role of which the login roles are members), where the upgrading role may; a notice
/// names each that it may not give, with the statement that gives it.
/// The owner of each view of the application's that the running release drops, where a role other than the upgrading
/// one owns it, as the release begins: the release makes such a view again as the upgrading role's.
std::map<std::string, std::string> ownersOfTheViewsThatTheReleaseDrops();
/// As above, and gives each view of `viewOwners` that the release made again back to the owner it had.
void giveTheApplicationsOwnerToWhatTheReleaseMade(const std::map<std::string, std::string>& viewOwners);
/// Forgets what a first run of `release` kept for a run of it again, where it stopped before its first change: the
/// run after it is a first run as well, and asks it all again.
void forgetKeptForRerun(const std::string& release);
/// Clears the mark of a release that was recorded after all.
void clearFinishedRun();
/// Clears the mark of `release` begun by a first run that changed nothing.
void forgetBegun(const std::string& release);
/// Forgets what an earlier run in this process knew of the database's records, as an upgrade begins.
void beginRun();
/// The release that a run began and did not record, with the moment it began, if there is one.
struct BegunRelease {
  std::string release;
  std::string begun;
};
std::optional<BegunRelease> unfinishedRelease();
/// The columns of the customer's that a release takes as its own with their values, by table, all in capitals.
using TakenColumns = std::map<Name, std::set<Name>>;
/// Keeps what `release` takes, in place of what was kept before, so that a run of it again after a stop at one of its
/// steps asks its writes to those columns as the first run did.
void recordTakenColumns(const std::string& release, const TakenColumns& columns);
/// What the run that began `release` kept of the columns it takes; none where another release was kept.
TakenColumns recordedTakenColumns(const std::string& release);
/// What a table that a release drops is given again should the release make it anew, by table: statements that
/// give it back what the customer gave the one dropped.
using GivenBack = std::map<Name, std::vector<std::string>>;
/// Keeps them for `release`, in place of what was kept before, so that a run of it again after one cut off between
/// the drop and the new table gives them all the same.
void recordGivenBack(const std::string& release, const GivenBack& given);
/// What the run that began `release` kept; none where another release was kept.
GivenBack recordedGivenBack(const std::string& release);
/// The type of each column of each table that a release drops, as the customer had it when the release began, by
/// table: a table that the release makes anew keeps a width that the customer made wider.
using TypesGivenBack = std::map<Name, std::map<Name, TipoCampo>>;
/// Keeps them for `release`, in place of what was kept before, so that a run after one cut off between the drop and
/// the new table gives the same widths.
void recordTypesGivenBack(const std::string& release, const TypesGivenBack& types);
/// What the run that began `release` kept; none where another release was kept.
TypesGivenBack recordedTypesGivenBack(const std::string& release);
/// Keeps that `release` switches off the trigger of `relation`, before it does, so that a run of it again after one cut
/// off while the trigger was off switches it on again as the first run would have.
void recordSwitchedOff(const std::string& release, const Name& relation, const Name& trigger);
/// Whether the run that began `release` switched that trigger off.
bool switchedOff(const std::string& release, const Name& relation, const Name& trigger);
/// Where an upgrade keeps the end that each dated row had before the release that first dated it.
void createEndRecord();
/// Keeps in that record the ends that an earlier build kept of adjustment lines in a table of their own, and drops
/// that table.
void carryOverEarlierEnds();

/// While it lives, `release` is the one whose steps run on the database of `nDMConexao`, which holds what its steps
/// keep of the rows before the release. Whoever calls a release's plug-in, the runner or a test, does so within one,
/// so that a release does the same wherever it runs.
class RunningRelease {
 public:
  /// `afterEarlier`: the same run did earlier releases first, which stay done whatever becomes of this one.
  explicit RunningRelease(const std::string& release, bool afterEarlier = false);
  ~RunningRelease();
  RunningRelease(const RunningRelease&) = delete;
  RunningRelease& operator=(const RunningRelease&) = delete;

  /// False where a run of the release was cut off after its first change: what the release finds of its own may be
  /// that run's work.
  bool firstRun() const { return firstRun_; }
  /// What the runner knows of the release's changes while it runs: `changed` turns true once one may have been kept.
  /// Until it is given, a stop speaks of the release's work before it as one that may have changed something.
  void watchChanges(const bool& changed) { words_.changed = &changed; }

 private:
  bool firstRun_;
  ReleaseAsItRuns words_;
};
void recordNotice(const std::string& release, std::string_view text);
/// The text with each byte that begins no UTF-8 character written as \xHH: a customer's text in a column without a
/// character set, as a Latin-1 application wrote it, comes as its bytes, which the server takes in no literal of the
/// runner's own texts.
std::string validText(std::string_view text);
/// The text as the record keeps it: a long one is cut.
std::string noticeAsKept(std::string_view text);
/// The notices that are kept, in the order they were given.
std::vector<RecordedNotice> recordedNotices();
/// Forgets the kept notices, once they are shown, but those of `unfinished`: a release that failed may find the work
/// of its first steps done when it runs again, and tell nothing of it, so the run that finishes it shows them again.
void forgetNotices(const std::string& unfinished = {});

}  // namespace host
