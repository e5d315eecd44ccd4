#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "host/connection.h"
#include "servers/schema.h"
#include "support/definitions.h"

namespace tests {

/// A table or a column that a release drops, makes anew, renames or retypes, as the model of the chain lists it.
struct Target {
  host::Name table;
  host::Name column;  ///< The column changed; for a table that goes or is made anew, one that no key holds.
  std::string what;   ///< What the release does to it.
  TipoCampo type;     ///< The column's type before the release.
  std::set<host::Name> added = {};  ///< The columns that the release adds to the table.
};

/// The targets of `release` that the database has. The model of the chain must be loaded.
std::vector<Target> targetsOf(TnSQLConnection& connection, const std::string& release);

/// One entry of the customer's catalogue: an object of the customer's, or the values of the customer's columns of a
/// table, or what the customer gave an application's table or column (a right, a comment, a default, an owner).
struct PlantedObject {
  std::string key;              ///< Its entry in `customersCatalogue`: what it is and its name, as "INDEX CLI_IX_7".
  host::Name table;             ///< The application's table it stands on.
  host::Name column;            ///< The application's column it stands over; empty for what stands on the table.
  std::vector<std::string> by;  ///< What names it in the runner's output, in capitals.
  std::vector<std::string> drop = {};  ///< Takes it away, where a release cannot get past it otherwise.
  std::string what = {};               ///< What it is and where, alike on every run: "an index over ESTAB.NOME".
};

/// Plants what a customer makes on the tables of the application: over each table once (columns of the customer's with
/// values and a domain, a unique key, triggers before and after each event, a table of rows referring to it by each
/// rule, rights, a comment; on PostgreSQL also a rule, an inheriting table with a row, a publication, an owner, a
/// sequence owned by the customer's column), and over each column once (indices of every kind, a check, views and a
/// view over a view, a right on the column, a comment, a default, a domain or a collation for a column that a release
/// retypes; on PostgreSQL also a materialized view and statistics). A statement that the server refuses plants nothing.
class Planter {
 public:
  /// Plants over these targets what is not there yet, and gives it, in the order planted.
  std::vector<PlantedObject> plant(TnSQLConnection& connection, const std::vector<Target>& targets);

 private:
  bool onPostgreSQL() const;
  bool run(const std::vector<std::string>& statements);
  void start();
  void plantOnTable(const host::Name& table, std::vector<PlantedObject>& planted);
  void plantOverColumn(const Target& target, std::vector<PlantedObject>& planted);
  void plantOnView(const host::Name& view, std::vector<PlantedObject>& planted);

  TnSQLConnection* connection_ = nullptr;
  bool started_ = false;
  int number_ = 0;
  std::set<host::Name> tables_;
  std::set<host::Name> views_;
  std::set<std::pair<host::Name, host::Name>> columns_;
};

/// Every entry of the customer's catalogue in the database, by its key, with what the catalogue says of it: each
/// object's definition, and each value of the customer's columns by row. `planted` gives the application's columns
/// whose default or type the customer chose.
std::map<std::string, std::string> customersCatalogue(TnSQLConnection& connection,
                                                      const std::vector<PlantedObject>& planted);

}  // namespace tests
