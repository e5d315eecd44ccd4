#pragma once

// What every user of the Firebird client library needs.

#include <ibase.h>

#include <array>

#include "data/statement.h"
#include "host/text.h"
#include "servers/driver.h"

namespace host::firebird {

/// The outcome of a call to the client.
class Status {
 public:
  ISC_STATUS* get() { return vector_; }
  const ISC_STATUS* vector() const { return vector_; }
  bool failed() const { return vector_[0] == isc_arg_gds && vector_[1] != 0; }

  bool has(ISC_STATUS code) const {
    for (const ISC_STATUS* item = vector_; *item != isc_arg_end; item += *item == isc_arg_cstring ? 3 : 2) {
      if (item[0] == isc_arg_gds && item[1] == code) return true;
    }
    return false;
  }

  std::string text() const {
    std::vector<std::string> lines;
    std::array<char, 1024> line{};
    for (const ISC_STATUS* rest = vector_; fb_interpret(line.data(), line.size(), &rest) != 0;)
      lines.emplace_back(line.data());
    return Join(lines, "\n");
  }

  void check(const std::string& sql = {}) const {
    if (!failed()) return;
    std::string message = text();
    // A server that went away is told in the client's words about its link: say first what they mean.
    if (has(isc_net_read_err) || has(isc_net_write_err) || has(isc_lost_db_connection) || has(isc_att_shutdown))
      message = "the server closed the connection\n" + message;
    throw EDatabaseError(message, sql, kind(sql, message));
  }

 private:
  // Changes of the schema fail with dozens of codes, one for each kind of object, but with few wordings.
  std::optional<TnDBErros> kind(const std::string& sql, const std::string& message) const {
    const auto says = [&](std::string_view words) { return message.find(words) != std::string::npos; };
    const bool duplicate = has(isc_unique_key_violation) || has(isc_no_dup);
    if (has(isc_no_meta_update) && (says("already exists") || (duplicate && says("\"RDB$INDEX_"))))
      return neObjectExists;
    if (duplicate) return neKeyViolation;
    if (has(isc_foreign_key)) return neForeignKey;
    if (StatementScan(sql).drops() && (has(isc_dependency) || says("does not exist") || says("not found") ||
                                       says("is not defined") || says("being used in") || says("is referenced in"))) {
      return neCannotDrop;
    }
    if (has(isc_update_conflict) || has(isc_lock_conflict) || has(isc_lock_timeout) || has(isc_deadlock))
      return neLockConflict;
    return {};
  }

  ISC_STATUS_ARRAY vector_{};
};

/// To be called before the client is used.
void prepareClient();

}  // namespace host::firebird
