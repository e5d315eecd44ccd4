#pragma once

// What a database holds, in terms that all servers share. Every name is in upper case, without blanks.

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/conversion.h"

namespace host {

using Name = std::string;
using Names = std::vector<Name>;
using Statements = std::vector<std::string>;

enum class ObjectKind { Table, View, Sequence, Constraint, Index };

struct Column {
  Name name;
  TipoCampo type;
  bool notNull = false;
};

struct Key {
  enum class Kind { Primary, Unique, Foreign };

  Kind kind;
  Name table;
  Name name;
  Names fields;
  Name refTable;
  Names refFields;
  bool cascadesDelete = false;
  bool cascadesUpdate = false;

  friend bool operator==(const Key&, const Key&) = default;
};

/// What a foreign key does to its rows as the rows that they refer to go, or change their key.
enum class KeyRule { Refuses, Cascades, SetsNull, SetsDefault };
struct KeyRules {
  KeyRule onDelete;
  KeyRule onUpdate;
};

/// An index of its own; those that a server keeps for keys do not count.
struct Index {
  Name table;
  Name name;
  Names fields;
  bool unique = false;
  bool descending = false;
  /// What the customer may give an index beyond its fields, which a drop takes with it: the server keeps it and keeps
  /// it up no more, and the comment on it (empty where there is none). The catalogue's lists leave them unread.
  bool inactive = false;
  std::string comment;
};

struct Trigger {
  Name name;
  bool active = true;
};

struct TriggerDefinition {
  Name table;
  Name name;
  TTipoEventoTrigger timing;
  std::vector<TVincularComando> events;
  std::string body;
};

/// An object that stands in the way of a change, and how to take it away and bring it back.
struct Obstacle {
  Name name;
  Statements remove;
  Statements restore;
};

/// A name as a plug-in passes it, trimmed and in upper case.
Name objectName(std::string_view text);
/// The names of a comma-separated list; empty entries are dropped.
Names fieldList(std::string_view text);

/// The type without the measures that it has no use for.
TipoCampo normalized(TipoCampo type);
bool isText(TipoCampo type);
/// The integer types and decimals.
bool isExact(TipoCampo type);

inline bool contains(const Names& names, std::string_view name) { return std::ranges::count(names, name) != 0; }

template <typename Object>
std::optional<Object> findNamed(const std::vector<Object>& objects, const Name& name) {
  const auto found = std::ranges::find(objects, name, &Object::name);
  return found == objects.end() ? std::nullopt : std::optional(*found);
}

inline void append(Statements& statements, const Statements& more) {
  statements.insert(statements.end(), more.begin(), more.end());
}

}  // namespace host
