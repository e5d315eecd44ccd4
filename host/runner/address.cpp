#include "runner/address.h"

#include <algorithm>
#include <array>
#include <regex>

#include "host/text.h"

namespace host {
namespace {

struct Scheme {
  std::string_view name;
  TTipoCon kind;
  bool isDataSource;
};

constexpr std::array<Scheme, 4> schemes{{
    {"firebird", TTipoCon::Firebird, false},
    {"oracle", TTipoCon::Oracle, true},
    {"mssql", TTipoCon::SQLServer, true},
    {"postgresql", TTipoCon::PostgreSQL, false},
}};

/// A name alone is an alias on the server, and a drive letter starts a path by itself.
std::string firebirdPath(const std::string& path) {
  const bool complete = path.find('/') == std::string::npos || path.starts_with('/') || path.find(':') == 1;
  return complete ? path : '/' + path;
}

/// PostgreSQL's NAMEDATALEN less its terminator. A name that a client sends in UTF-8 keeps its bytes in a UTF-8
/// database, and takes no more in the one-byte encodings: its UTF-8 bytes are the most the server can count.
constexpr std::size_t maxPostgreSQLName = 63;

/// A Firebird 3 server keeps a user name in 31 bytes, and a login with a longer one aborts the server, dropping
/// every session on it.
constexpr std::size_t maxFirebirdUser = 31;

}  // namespace

Address parseAddress(std::string_view text) {
  const std::size_t end = text.find("://");
  if (end == std::string_view::npos) return {TTipoCon::Firebird, {.database = std::string(text)}};

  const auto* scheme = std::ranges::find(schemes, text.substr(0, end), &Scheme::name);
  if (scheme == schemes.end())
    throw Exception("a database address starts with firebird://, postgresql://, oracle:// or mssql://");
  const std::string rest(text.substr(end + 3));
  if (rest.find('@') != std::string::npos && rest.find(':') < rest.rfind('@')) {
    throw Exception("a database address takes no password: put it in DBMIG_PASSWORD");
  }

  std::smatch parts;
  if (scheme->isDataSource) {
    if (!std::regex_match(rest, parts, std::regex("([^@]+)@([^@/]+)")))
      throw Exception(Format("expected %s://user@DSN", scheme->name));
    return {scheme->kind, {.database = parts[2], .user = parts[1]}};
  }
  const std::string expected =
      Format("expected %s://user@host[:port]/%s", scheme->name, scheme->kind == TTipoCon::Firebird ? "path" : "name");
  if (!std::regex_match(rest, parts, std::regex(R"(([^@/]+)@(\[[^\]/@]*\]|[^@/]+?)(?::([^/]*))?/(.+))")))
    throw Exception(expected);
  std::string host = parts[2];
  if (host.starts_with('[')) {
    host = host.substr(1, host.size() - 2);
    if (host.find(':') == std::string::npos)
      throw Exception(expected + "; only an IPv6 address is written in brackets");
  } else if (host.find(':') != std::string::npos) {
    throw Exception(expected + "; an IPv6 address is written in brackets, as in [::1]:" +
                    (scheme->kind == TTipoCon::Firebird ? "3050" : "5432"));
  }
  int port = 0;
  if (parts[3].matched) {
    // Read whole and checked here: a client library that takes the number modulo 65536 reaches another server.
    const std::string digits = parts[3];
    if (digits.empty() || digits.size() > 5 ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }) || std::stoi(digits) < 1 ||
        std::stoi(digits) > 65535)
      throw Exception("a port is a number from 1 to 65535");
    port = std::stoi(digits);
  }
  const std::string user = parts[1];
  const std::size_t maxUser = scheme->kind == TTipoCon::Firebird ? maxFirebirdUser : maxPostgreSQLName;
  if (user.size() > maxUser) {
    // PostgreSQL, like its database names, would log in as the role named by the first 63 bytes.
    throw Exception(Format("a %s user name has at most %d bytes, and this one has %d",
                           scheme->kind == TTipoCon::Firebird ? "Firebird" : "PostgreSQL", static_cast<int>(maxUser),
                           static_cast<int>(user.size())));
  }
  std::string database = parts[4];
  if (scheme->kind == TTipoCon::PostgreSQL && database.size() > maxPostgreSQLName) {
    // The server cuts a longer name without a word, and the upgrade would reach the database of the shorter one.
    throw Exception(Format("a PostgreSQL database name has at most %d bytes, and this one has %d",
                           static_cast<int>(maxPostgreSQLName), static_cast<int>(database.size())));
  }
  return {scheme->kind,
          {.host = host,
           .port = port,
           .database = scheme->kind == TTipoCon::Firebird ? firebirdPath(database) : database,
           .user = user}};
}

}  // namespace host
