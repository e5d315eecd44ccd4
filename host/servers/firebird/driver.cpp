#include <ibase.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>
#include <memory>
#include <thread>
#include <unordered_map>
#include <utility>

#include "data/statement.h"
#include "host/text.h"
#include "servers/firebird/client.h"
#include "servers/firebird/firebird.h"

namespace host::firebird {
namespace {

/// The memory that this process may take: the machine's, or less where its group of processes is held to less.
std::uint64_t memoryOfTheMachine() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  std::uint64_t memory = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) * pageSize : 0;
  std::ifstream limit("/sys/fs/cgroup/memory.max");
  std::uint64_t held = 0;
  if (limit >> held && held > 0 && (memory == 0 || held < memory)) memory = held;
  return memory;
}

/// The pages that the engine may keep in memory for this attachment. The engine's default, 2,048, holds 16 MB of a
/// database of 8 KB pages: a release that fills a table of millions of rows, or copies it, then writes each page out
/// and reads it back many times over, and with forced writes each write waits for the disk. An eighth of the memory,
/// and at most 48 MB of such pages, keeps more of such a step in memory while the runner, whose engine holds the cache
/// in its own process, stays within 200 MB, and leaves the rest of a small machine alone (the engine takes about 600
/// bytes a page at once, and the page itself as it reads one in). A release that reads a table of a million rows in
/// order took the runner to 242 MB with 96 MB of pages and to 207 MB with 64, its sorts held to 8 MB; with 48 it wrote
/// the same pages, and read back from the file system a few more. It is asked of the engine for this attachment only,
/// and never written into the database, whose own setting stays the customer's; an engine that holds it to less, or a
/// server whose cache is open already, keeps to its own.
std::uint32_t pageBuffers() {
  constexpr std::uint64_t pageSize = 8192;
  constexpr std::uint64_t engineDefault = 2048;
  constexpr std::uint64_t most = (std::uint64_t{48} << 20) / pageSize;
  return static_cast<std::uint32_t>(std::clamp(memoryOfTheMachine() / 8 / pageSize, engineDefault, most));
}

/// How long the engine may take to close a database once it is let go of: it writes out what is left in its cache, and
/// a server ends the connection too. Past it the engine is taken to hang.
constexpr std::chrono::seconds closingLimit{60};

/// Set once a detach of this process was left waiting in the engine.
std::atomic<bool> engineHangs{false};

/// How the process ends once the engine hangs: the engine's own teardown at the exit would wait for the same database.
void endPastTheEngine(int status, void* /*unused*/) {
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  _exit(status);
}

/// Lets go of `database`, with what the engine said of it. An engine that shares its cache among attachments ends the
/// thread that writes the cache out at the last detach, and Firebird 3's can miss that it was told to end, as it
/// flags its own work in the same word: the detach then waits for ever. What was committed is in the file by then, so
/// a detach that has not ended in time is left to the engine, and the run goes on to say how it ended, and ends
/// without waiting for the engine; a later attachment in this process is refused.
Status detached(isc_db_handle& database, const std::string& path) {
  std::promise<Status> closed;
  std::future<Status> closing = closed.get_future();
  std::thread closer([handle = std::exchange(database, 0), closed = std::move(closed)]() mutable {
    Status status;
    isc_detach_database(status.get(), &handle);
    closed.set_value(status);
  });
  if (closing.wait_for(closingLimit) == std::future_status::ready) {
    closer.join();
    return closing.get();
  }
  closer.detach();
  if (!engineHangs.exchange(true)) on_exit(endPastTheEngine, nullptr);
  std::cerr << Format(
                   "dbmig: the Firebird engine has not closed %s within %d s of being let go of it, and may never: "
                   "what was committed stays committed, and this run ends without waiting for the engine\n",
                   path, static_cast<int>(closingLimit.count()))
            << std::flush;
  return {};
}

/// Where a database is and how to log in, as the client takes them.
class Attachment {
 public:
  explicit Attachment(const TnConnectionParams& params) : path(dialect().databaseName(params)) {
    prepareClient();
    add(isc_dpb_utf8_filename, {});
    add(isc_dpb_lc_ctype, "UTF8");
    add(isc_dpb_user_name, dialect().userName(params));
    std::string config;
    if (params.host.empty()) {
      // With more providers, a file that cannot be opened is asked for at a server on this machine. And Firebird 3's
      // background garbage collector can fail on a large table that is dropped under it, and leave the engine hanging.
      config = "Providers = Engine12, Engine13\nGCPolicy = cooperative\n";
    } else {
      add(isc_dpb_password, params.password);
    }
    // Of a server on another machine, the memory is not known here.
    if (params.host.empty() || loopback(params.host)) {
      const std::uint32_t pages = pageBuffers();
      addLong(isc_dpb_num_buffers, pages);
      // Firebird 3's engine in this process, as one that shares its cache among attachments, passes over the number
      // above, and takes the setting from the attachment's own configuration.
      config += Format("DefaultDbCachePages = %d\n", static_cast<int>(pages));
    }
    if (!config.empty()) add(isc_dpb_config, config);
  }

  void add(char tag, std::string_view value) {
    if (value.size() > 255) throw Exception("a connection parameter is longer than 255 bytes");
    block.append({tag, static_cast<char>(value.size())}).append(value);
  }

  void addNumber(char tag, unsigned short value) {
    add(tag, std::string{static_cast<char>(value % 256), static_cast<char>(value / 256)});
  }

  void addLong(char tag, std::uint32_t value) {
    std::string bytes;
    for (int place = 0; place < 4; ++place) bytes += static_cast<char>((value >> (8 * place)) & 0xff);
    add(tag, bytes);
  }

  std::string path;
  std::string block{isc_dpb_version1};
};

Variant exactNumber(std::int64_t units, int scale) {
  if (scale == 0) return units;
  std::string digits = std::to_string(units);
  const std::size_t sign = units < 0 ? 1 : 0;
  const auto places = static_cast<std::size_t>(-scale);
  if (digits.size() - sign <= places) digits.insert(sign, places + 1 - (digits.size() - sign), '0');
  return Decimal{digits.insert(digits.size() - places, ".")};
}

TDate dateOf(ISC_DATE days) {
  using namespace std::chrono_literals;
  return TDate(std::chrono::sys_days(1858y / 11 / 17) + std::chrono::days(days));
}

TTime timeOf(ISC_TIME ticks) { return TTime(static_cast<std::int64_t>(ticks) * 100); }

template <typename T>
T read(const XSQLVAR& field) {
  T value;
  std::memcpy(&value, field.sqldata, sizeof value);
  return value;
}

/// A query, from its preparation to its last row. One with parameters is prepared once, and runs again with other
/// values.
class Cursor {
 public:
  Cursor(isc_db_handle& database, isc_tr_handle& transaction, std::string sql)
      : database_(database), transaction_(transaction), sql_(std::move(sql)) {}
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;
  ~Cursor() {
    if (statement_ != 0) isc_dsql_free_statement(Status().get(), &statement_, DSQL_drop);
  }

  TnClientDataSet fetchAll() {
    prepare();
    return run(nullptr);
  }

  /// The values are texts, which the server turns into what each parameter takes.
  void prepareWith(std::size_t parameters) {
    prepare();
    input_.assign(XSQLDA_LENGTH(parameters), 0);
    inputArea()->version = SQLDA_VERSION1;
    inputArea()->sqln = static_cast<ISC_SHORT>(parameters);
    isc_dsql_describe_bind(status_.get(), &statement_, SQLDA_VERSION1, inputArea());
    status_.check(sql_);
    if (static_cast<std::size_t>(inputArea()->sqld) != parameters)
      throw EDatabaseError(Format("the query takes %d parameters", inputArea()->sqld), sql_);
  }

  TnClientDataSet fetchAllWith(std::vector<std::string> values) {
    values_ = std::move(values);
    for (std::size_t place = 0; place < values_.size(); ++place) {
      XSQLVAR& field = inputArea()->sqlvar[place];
      field.sqltype = SQL_TEXT | 1;
      field.sqlsubtype = 0;
      field.sqlscale = 0;
      field.sqllen = static_cast<ISC_SHORT>(values_[place].size());
      field.sqldata = values_[place].data();
      field.sqlind = &notNull_;
    }
    // The statement stays prepared for the next values, and its rows go.
    const auto close = [&] { isc_dsql_free_statement(Status().get(), &statement_, DSQL_close); };
    try {
      TnClientDataSet rows = run(inputArea());
      close();
      return rows;
    } catch (...) {
      close();
      throw;
    }
  }

 private:
  XSQLDA* inputArea() { return reinterpret_cast<XSQLDA*>(input_.data()); }

  TnClientDataSet run(XSQLDA* input) {
    std::vector<std::string> names;
    std::vector<std::vector<char>> buffers;
    std::vector<ISC_SHORT> nulls(fields().size());
    for (XSQLVAR& field : fields()) {
      field.sqlind = &nulls[names.size()];
      field.sqldata = buffers.emplace_back(static_cast<unsigned short>(field.sqllen) + sizeof(ISC_SHORT)).data();
      names.push_back(
          writtenFieldName({field.aliasname, static_cast<std::size_t>(field.aliasname_length)}, PlainNames::Capitals));
    }

    isc_dsql_execute(status_.get(), &transaction_, &statement_, SQLDA_VERSION1, input);
    status_.check(sql_);
    TnClientDataSet result(names);
    while (isc_dsql_fetch(status_.get(), &statement_, SQLDA_VERSION1, row()) == 0) {
      std::vector<Variant> values;
      values.reserve(names.size());
      for (const XSQLVAR& field : fields()) values.push_back(*field.sqlind < 0 ? Variant() : valueOf(field));
      result.Append(values);
    }
    status_.check(sql_);
    return result;
  }

  XSQLDA* row() { return reinterpret_cast<XSQLDA*>(description_.data()); }
  std::span<XSQLVAR> fields() { return {row()->sqlvar, static_cast<std::size_t>(row()->sqld)}; }

  void makeRoom(ISC_SHORT count) {
    description_.assign(XSQLDA_LENGTH(count), 0);
    row()->version = SQLDA_VERSION1;
    row()->sqln = count;
  }

  void prepare() {
    makeRoom(16);
    isc_dsql_allocate_statement(status_.get(), &database_, &statement_);
    status_.check(sql_);
    isc_dsql_prepare(status_.get(), &transaction_, &statement_, 0, sql_.c_str(), SQL_DIALECT_V6, row());
    status_.check(sql_);
    if (row()->sqld <= row()->sqln) return;
    makeRoom(row()->sqld);
    isc_dsql_describe(status_.get(), &statement_, SQLDA_VERSION1, row());
    status_.check(sql_);
  }

  Variant valueOf(const XSQLVAR& field) {
    // The lowest bit of the type only says that the field may be null.
    switch (field.sqltype & ~1) {
      case SQL_TEXT: return withoutPadding({field.sqldata, static_cast<unsigned short>(field.sqllen)});
      case SQL_VARYING: return std::string(field.sqldata + sizeof(ISC_USHORT), read<ISC_USHORT>(field));
      case SQL_SHORT: return exactNumber(read<ISC_SHORT>(field), field.sqlscale);
      case SQL_LONG: return exactNumber(read<ISC_LONG>(field), field.sqlscale);
      case SQL_INT64: return exactNumber(read<ISC_INT64>(field), field.sqlscale);
      case SQL_BOOLEAN: return read<FB_BOOLEAN>(field);
      case SQL_FLOAT: return static_cast<double>(read<float>(field));
      case SQL_DOUBLE: return read<double>(field);
      case SQL_TYPE_DATE: return dateOf(read<ISC_DATE>(field));
      case SQL_TYPE_TIME: return timeOf(read<ISC_TIME>(field));
      case SQL_TIMESTAMP: {
        const auto moment = read<ISC_TIMESTAMP>(field);
        return std::chrono::local_days(dateOf(moment.timestamp_date)) + timeOf(moment.timestamp_time);
      }
      case SQL_BLOB: {
        std::string content = blob(read<ISC_QUAD>(field));
        return field.sqlsubtype == isc_blob_text ? Variant(std::move(content)) : Variant(Bytes{std::move(content)});
      }
      default: throw EDatabaseError(Format("a field has the unknown type %d", field.sqltype), sql_);
    }
  }

  std::string blob(ISC_QUAD id) {
    Status status;
    isc_blob_handle handle = 0;
    isc_open_blob2(status.get(), &database_, &transaction_, &handle, &id, 0, nullptr);
    status.check(sql_);
    std::string content;
    std::array<char, 8192> segment{};
    unsigned short length = 0;
    while (isc_get_segment(status.get(), &handle, &length, segment.size(), segment.data()) == 0 ||
           status.has(isc_segment)) {
      content.append(segment.data(), length);
    }
    isc_close_blob(Status().get(), &handle);
    if (!status.has(isc_segstr_eof)) status.check(sql_);
    return content;
  }

  isc_db_handle& database_;
  isc_tr_handle& transaction_;
  const std::string sql_;
  Status status_;
  isc_stmt_handle statement_ = 0;
  std::vector<char> description_;
  std::vector<char> input_;
  std::vector<std::string> values_;
  ISC_SHORT notNull_ = 0;
};

class FirebirdDriver final : public Driver {
 public:
  explicit FirebirdDriver(const TnConnectionParams& params) {
    const Attachment attachment(params);
    path_ = attachment.path;
    if (engineHangs) {
      throw EDatabaseError(
          Format("the Firebird engine of this run hangs at closing a database, and %s is not opened "
                 "again by it: run again",
                 path_));
    }
    Status status;
    // An engine of a process that is being killed, such as the backup tool of a runner that was, holds the file for a
    // moment more.
    for (int attempt = 0;; ++attempt) {
      status = Status();
      isc_attach_database(status.get(), 0, attachment.path.c_str(), &database_,
                          static_cast<short>(attachment.block.size()), attachment.block.data());
      if (!status.has(isc_already_opened) || attempt == 40) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (status.has(isc_already_opened)) {
      throw EDatabaseError(Format("%s is in use by another program, perhaps another upgrade", attachment.path));
    }
    status.check();
  }

  ~FirebirdDriver() override {
    abandonTransaction();
    prepared_.clear();
    if (database_ != 0) detached(database_, path_);
  }

  // A failed statement never spoils a Firebird transaction.
  void execute(const std::string& sql, bool /*recoverable*/) override {
    endReads();
    inTransaction(sql, [&] {
      Status status;
      isc_dsql_execute_immediate(status.get(), &database_, &transaction_, 0, sql.c_str(), SQL_DIALECT_V6, nullptr);
      status.check(sql);
    });
  }

  TnClientDataSet query(const std::string& sql) override {
    TnClientDataSet result;
    // A select on its own reads in a transaction that is cheaper to start and end, since it cannot write.
    inTransaction(
        sql, [&] { result = Cursor(database_, transaction_, sql).fetchAll(); }, readingOf(sql));
    return result;
  }

  // The catalogue is asked the same few questions about many names, and the engine takes longer to prepare one than
  // to answer it: each question is prepared once a link. They read the server's own tables only, which a prepared
  // statement holds in use, as it would a table of the database's own against being dropped. One without a value is
  // asked again as often, as before each release, and is kept where every table that it reads is the server's own.
  TnClientDataSet catalogQuery(const std::string& sql) override {
    Question question = questionOf(sql, {}, [](std::size_t) { return std::string("?"); });
    if (question.values.empty() && readingOf(sql) != Reading::Shared) return query(sql);
    auto known = prepared_.find(question.text);
    if (known == prepared_.end()) {
      auto cursor = std::make_unique<Cursor>(database_, transaction_, question.text);
      inTransaction(
          sql,
          [&] {
            try {
              cursor->prepareWith(question.values.size());
            } catch (const EDatabaseError&) {
              // Asked as it stands from now on.
              cursor.reset();
            }
          },
          readingOf(sql));
      known = prepared_.emplace(question.text, std::move(cursor)).first;
    }
    if (!known->second) return query(sql);
    TnClientDataSet result;
    inTransaction(
        sql, [&] { result = known->second->fetchAllWith(std::move(question.values)); }, readingOf(sql));
    return result;
  }

  void begin(bool readOnly) override {
    endReads();
    start(readOnly);
  }

  void beginWithoutWaiting() override {
    endReads();
    start(/*readOnly=*/false, /*waits=*/false);
  }

  // A change of this link, a copy of the file and another link's statements come after it, so that the reads never
  // hold what they read in use against them.
  // It has changed nothing: where it cannot commit, as on a link that is lost, it is given up, and what comes next on
  // the link says what became of it.
  void endReads() override {
    if (!sharedReads_) return;
    sharedReads_ = false;
    if (isc_commit_transaction(Status().get(), &transaction_) != 0) abandonTransaction();
  }

  // A transaction that only reads has changed nothing: it ends as the runner's own reads end, also where a trigger of
  // the customer's at every commit writes, which the server refuses in it.
  void commit() override {
    if (readOnly_) return endReading();
    commitFor("commit");
  }

  void rollback() override {
    Status status;
    isc_rollback_transaction(status.get(), &transaction_);
    status.check("rollback");
  }

  bool alive() override { return fb_ping(Status().get(), &database_) == 0; }

  // The engine numbers the transactions of the database one after another, and this link counts those that it starts:
  // where the number has moved on by this link's own alone, no other attachment has begun one, and none can have
  // changed anything. One that is attached now might still, in a transaction begun before, and a trigger of the
  // database's own, at a transaction or a change of the schema, may make or change what the link's statements do not
  // name: then nothing is told. A user who is neither SYSDBA, the owner nor in RDB$ADMIN sees only its own attachments,
  // and is told nothing either. Inside a transaction the monitoring tables show what was when it began.
  std::string aloneMark() override {
    mark_.clear();
    if (transaction_ != 0 && !sharedReads_) return {};
    const TnClientDataSet rows = query(Format(
        "select m.mon$next_transaction as NEXT_TRANSACTION, (select count(*) from %s) + (select count(*) from "
        "rdb$triggers t where t.rdb$trigger_type >= 8192 and coalesce(t.rdb$trigger_inactive, 0) = 0) as OTHERS, "
        "iif(%s, 1, 0) as SEES_ALL from mon$database m",
        othersAttachments, administers));
    if (rows.IsEmpty()) return {};
    const Registro& row = rows.First();
    if (row["OTHERS"].AsInteger() != 0 || row["SEES_ALL"].AsInteger() != 1) return {};
    mark_ = std::to_string(row["NEXT_TRANSACTION"].AsInteger() - static_cast<std::int64_t>(started_));
    return mark_;
  }

  // The same count, as the engine gives it of the database without a snapshot of its monitoring tables: no other
  // attachment was there at the mark, and one that came since has done nothing without a transaction of its own.
  bool aloneSinceTheMark() override {
    if (mark_.empty()) return false;
    const std::array<char, 2> items{isc_info_next_transaction, isc_info_end};
    std::array<char, 32> answer{};
    Status status;
    isc_database_info(status.get(), &database_, static_cast<short>(items.size()), items.data(),
                      static_cast<short>(answer.size()), answer.data());
    if (status.failed() || answer[0] != isc_info_next_transaction) return false;
    const auto length = static_cast<short>(isc_vax_integer(&answer[1], 2));
    if (length <= 0 || length > 8) return false;
    const std::int64_t next = isc_portable_integer(reinterpret_cast<const ISC_UCHAR*>(&answer[3]), length);
    return std::to_string(next - static_cast<std::int64_t>(started_)) == mark_;
  }

 private:
  void start(bool readOnly, bool waits = true) {
    static const auto waitSeconds = static_cast<char>(dialect().lockWaitSeconds());
    std::string options{isc_tpb_version3, static_cast<char>(readOnly ? isc_tpb_read : isc_tpb_write),
                        isc_tpb_read_committed, isc_tpb_rec_version};
    if (waits) {
      options += {isc_tpb_wait, isc_tpb_lock_timeout, 1, waitSeconds};
    } else {
      options += isc_tpb_nowait;
    }
    Status status;
    isc_start_transaction(status.get(), &transaction_, 1, &database_, static_cast<int>(options.size()), options.data());
    // A trigger of the customer's at every start that writes cannot in one that only reads: the reads run in one that
    // may write, which they leave as they found it, and the trigger writes there as in the application's.
    if (readOnly && status.has(isc_read_only_trans)) return start(false);
    status.check();
    ++started_;
    readOnly_ = readOnly;
  }

  /// Most changes of the schema fail only here, so the error names the statement that is being committed.
  void commitFor(const std::string& sql) {
    Status status;
    isc_commit_transaction(status.get(), &transaction_);
    status.check(sql);
  }

  /// A transaction that only read has changed nothing, also where the server refuses its commit: a trigger of the
  /// customer's at every commit that writes cannot do so in it. It is given up then, as `endReads` gives up its own;
  /// the upgrade names such a trigger before its first change.
  void endReading() {
    if (isc_commit_transaction(Status().get(), &transaction_) != 0) abandonTransaction();
  }

  void abandonTransaction() {
    if (transaction_ != 0) isc_rollback_transaction(Status().get(), &transaction_);
    transaction_ = 0;
    sharedReads_ = false;
  }

  /// What a statement outside a transaction runs in: one of its own that may write, one of its own that reads only,
  /// or the one that reads of the server's own tables share.
  enum class Reading { No, Alone, Shared };

  /// A transaction holds every table that it has read in use against a drop or a change by another link, up to its
  /// end; the server's own tables no one drops. Their monitoring tables show what was when a transaction first read
  /// them, as long as it lasts.
  static Reading readingOf(const std::string& sql) {
    const StatementScan scan(sql);
    // A common table expression begins only a select here: it reads in a transaction of its own that writes nothing,
    // whose end, unlike that of one that may write, waits for no write of the file.
    if (scan.firstWord() == "WITH") return Reading::Alone;
    if (!scan.reads()) return Reading::No;
    // Every table must be the server's, and none of its monitoring tables, which are all named MON$.
    const auto tables = scan.tablesRead();
    const bool catalogue =
        tables && std::ranges::all_of(*tables, [](const std::string& table) { return table.starts_with("RDB$"); });
    return catalogue ? Reading::Shared : Reading::Alone;
  }

  /// In the open transaction, or in one of its own. The reads of the server's own tables outside a transaction share
  /// one that reads only and sees each commit as it comes, since with forced writes each start of a transaction waits
  /// for a write of the file; it lasts until the link does anything else.
  void inTransaction(const std::string& sql, const std::function<void()>& work, Reading reading = Reading::No) {
    if (transaction_ != 0 && (!sharedReads_ || reading == Reading::Shared)) return work();
    endReads();
    start(reading != Reading::No);
    try {
      work();
      if (reading == Reading::Shared) {
        sharedReads_ = true;
      } else if (reading == Reading::Alone) {
        endReading();
      } else {
        commitFor(sql);
      }
    } catch (...) {
      abandonTransaction();
      throw;
    }
  }

  std::string path_;
  isc_db_handle database_ = 0;
  isc_tr_handle transaction_ = 0;
  /// Whether `transaction_` is the one that the reads outside a transaction share.
  bool sharedReads_ = false;
  /// Whether `transaction_` takes no writes.
  bool readOnly_ = false;
  /// The transactions that this link has started, as `aloneMark` compares them with the database's.
  std::uint64_t started_ = 0;
  /// The last mark that `aloneMark` gave; empty where it gave none.
  std::string mark_;
  /// By the text of each catalogue question, its statement; none where it cannot be prepared.
  std::unordered_map<std::string, std::unique_ptr<Cursor>> prepared_;
};

}  // namespace

std::unique_ptr<Driver> connect(const TnConnectionParams& params) { return std::make_unique<FirebirdDriver>(params); }

void createDatabase(const TnConnectionParams& params, bool durable) {
  Attachment attachment(params);
  attachment.add(isc_dpb_set_db_charset, "UTF8");
  if (!durable) attachment.add(isc_dpb_force_write, std::string(1, '\0'));
  attachment.addNumber(isc_dpb_page_size, 8192);
  attachment.addNumber(isc_dpb_sql_dialect, SQL_DIALECT_V6);
  Status status;
  isc_db_handle database = 0;
  isc_create_database(status.get(), 0, attachment.path.c_str(), &database, static_cast<short>(attachment.block.size()),
                      attachment.block.data(), 0);
  status.check();
  detached(database, attachment.path).check();
}

}  // namespace host::firebird
