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
  if (!std::regex_match(rest, parts, std::regex(R"(([^@/]+)@([^@:/]+)(?::(\d{1,5}))?/(.+))"))) {
    throw Exception(Format("expected %s://user@host[:port]/database", scheme->name));
  }
  return {scheme->kind,
          {.host = parts[2],
           .port = parts[3].matched ? std::stoi(parts[3]) : 0,
           .database = scheme->kind == TTipoCon::Firebird ? firebirdPath(parts[4]) : parts[4].str(),
           .user = parts[1]}};
}

}  // namespace host
