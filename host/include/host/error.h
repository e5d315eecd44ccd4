#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

/// Every failure of the host, a plug-in or a manager.
class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// The database errors that a statement may be told to tolerate. Any other error always raises.
enum TnDBErros {
  neCannotDrop = 0,    ///< An object to drop is missing, or something still depends on it.
  neKeyViolation = 1,  ///< A duplicate under a primary key, a unique constraint or a unique index.
  neForeignKey = 2,    ///< A row without its parent, or a parent that still has rows.
  neObjectExists = 4,  ///< An object to create is there already.
  /// A row held by another transaction: a lock waited on that timed out, an update conflict or a deadlock. Told apart,
  /// never tolerated.
  neLockConflict = 5,
};

/// A set of error kinds, written `{neKeyViolation, neForeignKey}`; `{}` tolerates nothing.
/// A tolerated error voids the whole statement, not just the offending row.
class ErrosTolerados {
 public:
  constexpr ErrosTolerados() = default;
  constexpr ErrosTolerados(std::initializer_list<TnDBErros> kinds) {
    for (TnDBErros kind : kinds) bits_ |= 1U << kind;
  }

  constexpr bool Contains(TnDBErros kind) const { return (bits_ & (1U << kind)) != 0; }
  constexpr bool IsEmpty() const { return bits_ == 0; }

 private:
  unsigned bits_ = 0;
};

/// What a server refused. `what()` is the server's own text and never includes the statement.
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(const std::string& serverText, std::string sql = {}, std::optional<TnDBErros> kind = {})
      : Exception(serverText), sql_(std::move(sql)), kind_(kind) {}

  /// The statement as it was sent; empty when none was involved.
  const std::string& Sql() const { return sql_; }
  std::optional<TnDBErros> Kind() const { return kind_; }

 private:
  std::string sql_;
  std::optional<TnDBErros> kind_;
};

/// Runs `trabalho` and then `depois`, also when `trabalho` fails; unlike a destructor, `depois` may raise. The failure
/// of `trabalho` is the one the user must read: when `depois` fails too, the text of `trabalho`'s comes first, then
/// "\r\n" and that of `depois`, and the raised error holds `trabalho`'s nested (a statement it names is still found).
/// A failure that is no std::exception goes on unchanged.
void ExecutarEDepois(const std::function<void()>& trabalho, const std::function<void()>& depois);
