/*
 * Tells which names of a table the server made itself, each with a one-character kind, asking the
 * catalogue only where the connection's known schema holds no answer yet.
 */
#include "host/server_made.h"

#include <string>

#include "data/catalog.h"
#include "host/dataset.h"
#include "host/text.h"
#include "servers/dialect.h"

namespace host {

std::map<Name, char> madeByTheServer(TnSQLConnection& connection, const Name& table) {
  const std::string query = connection.Dialect().madeByTheServerQuery(table);
  if (query.empty()) return {};
  const std::string words = "DBMIG_MADE_BY_THE_SERVER " + table;
  std::string answer;
  if (const std::string* kept = connection.KnownSchema().answered(words)) {
    answer = *kept;
  } else {
    for (const Registro& row : connection.QueryCatalog(query))
      answer += row["KIND"].AsString() + row["NAME"].AsString() + "\n";
    connection.KnownSchema().noteAnswer(words, answer);
  }
  std::map<Name, char> made;
  for (const std::string& line : Split(answer, '\n')) {
    // The first character is the kind and the rest the name: "XABC" gives ABC with X. A repeated
    // name keeps its first kind.
    if (!line.empty()) made.emplace(line.substr(1), line.front());
  }
  return made;
}

}  // namespace host
