#include <sql.h>
#include <sqlext.h>

#include <array>
#include <codecvt>
#include <locale>

#include "host/text.h"
#include "platform/iso_text.h"
#include "servers/odbc/odbc.h"

namespace host::odbc {
namespace {

// Texts cross as UTF-16, the one form that does not depend on the locale or on a driver's settings.
using Wide = std::u16string;
using Converter = std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t>;

Wide widened(const std::string& text) { return Converter().from_bytes(text); }
std::string narrowed(const Wide& text) { return Converter().to_bytes(text); }
SQLWCHAR* characters(Wide& text) { return reinterpret_cast<SQLWCHAR*>(text.data()); }

/// SQL Server's own type number for a time of day.
constexpr SQLSMALLINT sqlServerTime = -154;

class Handle {
 public:
  Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
    if (!SQL_SUCCEEDED(SQLAllocHandle(type, parent, &handle_))) throw EDatabaseError("ODBC cannot allocate a handle");
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  ~Handle() { SQLFreeHandle(type_, handle_); }

  SQLHANDLE get() const { return handle_; }

  /// Raises when the call failed; otherwise false when it had no more to give.
  bool check(SQLRETURN outcome, const Profile& profile, const std::string& sql = {}) const {
    if (SQL_SUCCEEDED(outcome) || outcome == SQL_NO_DATA) return outcome != SQL_NO_DATA;
    std::vector<std::string> lines;
    std::optional<TnDBErros> kind;
    for (SQLSMALLINT record = 1;; ++record) {
      Wide state(SQL_SQLSTATE_SIZE + 1, 0);
      Wide message(4096, 0);
      SQLINTEGER code = 0;
      if (!SQL_SUCCEEDED(SQLGetDiagRecW(type_, handle_, record, characters(state), &code, characters(message),
                                        static_cast<SQLSMALLINT>(message.size() - 1), nullptr)))
        break;
      lines.push_back(Trim(narrowed(message.substr(0, message.find(u'\0')))));
      if (!kind) kind = profile.errorKind({narrowed(state.substr(0, SQL_SQLSTATE_SIZE)), code}, sql);
    }
    throw EDatabaseError(lines.empty() ? "the ODBC driver failed and gave no reason" : Join(lines, "\n"), sql, kind);
  }

 private:
  SQLSMALLINT type_;
  SQLHANDLE handle_ = nullptr;
};

class Statement {
 public:
  Statement(const Handle& connection, const Profile& profile, const std::string& sql)
      : handle_(SQL_HANDLE_STMT, connection.get()), profile_(profile), sql_(sql) {
    Wide text = widened(sql);
    check(SQLExecDirectW(handle_.get(), characters(text), static_cast<SQLINTEGER>(text.size())));
  }

  /// A batch or a trigger may report its error only after other results.
  void finish() const {
    while (check(SQLMoreResults(handle_.get()))) continue;
  }

  TnClientDataSet fetchAll() const {
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(handle_.get(), &count));
    std::vector<std::string> names;
    std::vector<SQLSMALLINT> types(count);
    for (SQLSMALLINT& type : types) {
      Wide name(256, 0);
      check(SQLDescribeColW(handle_.get(), names.size() + 1, characters(name),
                            static_cast<SQLSMALLINT>(name.size() - 1), nullptr, &type, nullptr, nullptr, nullptr));
      names.push_back(narrowed(name.substr(0, name.find(u'\0'))));
    }

    TnClientDataSet rows(names);
    while (check(SQLFetch(handle_.get()))) {
      std::vector<Variant> values;
      values.reserve(types.size());
      for (SQLSMALLINT type : types) values.push_back(valueOf(values.size() + 1, type));
      rows.Append(values);
    }
    return rows;
  }

 private:
  bool check(SQLRETURN outcome) const { return handle_.check(outcome, profile_, sql_); }

  /// A field of any length, read piece by piece; nothing for null.
  template <typename Text>
  std::optional<Text> read(SQLUSMALLINT field, SQLSMALLINT asType) const {
    std::array<typename Text::value_type, 4096> piece{};
    const std::size_t room = piece.size() - (asType == SQL_C_BINARY ? 0 : 1);
    Text whole;
    SQLLEN left = 0;
    while (check(SQLGetData(handle_.get(), field, asType, piece.data(), sizeof piece, &left))) {
      if (left == SQL_NULL_DATA) return {};
      const std::size_t length = left == SQL_NO_TOTAL ? room + 1 : static_cast<std::size_t>(left) / sizeof piece[0];
      whole.append(piece.data(), std::min(length, room));
      if (length <= room) break;
    }
    return whole;
  }

  // Numbers are read as text: an 18-digit key would not survive a double.
  Variant valueOf(SQLUSMALLINT field, SQLSMALLINT type) const {
    if (type == SQL_BINARY || type == SQL_VARBINARY || type == SQL_LONGVARBINARY) {
      const auto bytes = read<std::string>(field, SQL_C_BINARY);
      return bytes ? Variant(Bytes{*bytes}) : Variant();
    }
    const auto wide = read<Wide>(field, SQL_C_WCHAR);
    if (!wide) return {};
    const std::string text = narrowed(*wide);
    switch (type) {
      case SQL_BIT:
      case SQL_TINYINT:
      case SQL_SMALLINT:
      case SQL_INTEGER:
      case SQL_BIGINT:
      case SQL_NUMERIC:
      case SQL_DECIMAL: return parseExact(text);
      case SQL_REAL:
      case SQL_FLOAT:
      case SQL_DOUBLE:
        // Oracle reports every computed number as floating, whole ones too.
        return parseInteger(text) ? parseExact(text) : parsedOrText(parseDouble(text), text);
      case SQL_TYPE_DATE: return parsedOrText(parseDate(text), text);
      case SQL_TYPE_TIME:
      case sqlServerTime: return parsedOrText(parseTime(text), text);
      case SQL_TYPE_TIMESTAMP: return parsedOrText(parseDateTime(text), text);
      case SQL_CHAR:
      case SQL_WCHAR: return withoutPadding(text);
      default: return text;
    }
  }

  Handle handle_;
  const Profile& profile_;
  const std::string& sql_;
};

class OdbcDriver final : public Driver {
 public:
  OdbcDriver(const TnConnectionParams& params, Profile profile) : profile_(std::move(profile)) {
    // Three separate arguments: in a connection string, a password could add settings of its own.
    Wide source = widened(params.database);
    Wide user = widened(params.user);
    Wide password = widened(params.password);
    try {
      check(SQLConnectW(connection_.get(), characters(source), SQL_NTS, characters(user), SQL_NTS, characters(password),
                        SQL_NTS));
    } catch (const EDatabaseError& error) {
      throw EDatabaseError(Format("cannot connect to the ODBC data source %s: %s", params.database, error.what()));
    }
  }

  ~OdbcDriver() override {
    SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
    SQLDisconnect(connection_.get());
  }

  void execute(const std::string& sql, bool /*recoverable*/) override {
    Statement(connection_, profile_, sql).finish();
  }

  TnClientDataSet query(const std::string& sql) override { return Statement(connection_, profile_, sql).fetchAll(); }

  // To ODBC, read-only is only a hint, which neither server's driver enforces.
  void begin(bool /*readOnly*/) override { setAutoCommit(SQL_AUTOCOMMIT_OFF); }
  void commit() override { end(SQL_COMMIT, "commit"); }
  void rollback() override { end(SQL_ROLLBACK, "rollback"); }

  // A driver knows that its link is dead only after it has tried to use it.
  bool alive() override {
    try {
      execute(profile_.settings.front(), false);
      return true;
    } catch (const EDatabaseError&) {
      return false;
    }
  }

 private:
  static SQLPOINTER asOption(std::uintptr_t value) {
    return reinterpret_cast<SQLPOINTER>(value);  // NOLINT(performance-no-int-to-ptr): ODBC passes numbers this way
  }

  /// The version must be set before the first connection is allocated.
  static SQLHANDLE forOdbc3(const Handle& environment) {
    SQLSetEnvAttr(environment.get(), SQL_ATTR_ODBC_VERSION, asOption(SQL_OV_ODBC3), 0);
    return environment.get();
  }

  void check(SQLRETURN outcome, const std::string& sql = {}) const { connection_.check(outcome, profile_, sql); }

  void setAutoCommit(std::uintptr_t mode) {
    check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, asOption(mode), 0));
  }

  void end(SQLSMALLINT how, const std::string& sql) {
    check(SQLEndTran(SQL_HANDLE_DBC, connection_.get(), how), sql);
    setAutoCommit(SQL_AUTOCOMMIT_ON);
  }

  Profile profile_;
  Handle environment_{SQL_HANDLE_ENV, nullptr};
  Handle connection_{SQL_HANDLE_DBC, forOdbc3(environment_)};
};

}  // namespace

std::unique_ptr<Driver> connect(const TnConnectionParams& params, Profile profile) {
  const auto settings = profile.settings;
  auto driver = std::make_unique<OdbcDriver>(params, std::move(profile));
  for (const std::string& setting : settings) driver->execute(setting, false);
  return driver;
}

}  // namespace host::odbc
