#include "support/scratch_database.h"

#include <gtest/gtest.h>

#include "host/text.h"
#include "servers/firebird/firebird.h"
#include "servers/server.h"
#include "support/firebird_server.h"
#include "support/postgresql_server.h"
#include "support/setup.h"
#include "support/system.h"

namespace tests {

ScratchDatabase::ScratchDatabase(TTipoCon kind, const ScratchDatabase* original, const std::string& locale)
    : kind_(kind), embedded_(original != nullptr && original->embedded_) {
  static int made = 0;
  const std::string name = Format("scratch%d", ++made);
  if (kind == TTipoCon::PostgreSQL) {
    params_ = PostgreSQLServer::instance().params(name);
    const std::string& chosen = locale.empty() && original == nullptr ? setup().postgresqlLocale : locale;
    PostgreSQLServer::instance().administer(Format("create database %s template %s strategy file_copy%s", name,
                                                   original != nullptr ? original->params_.database : "template0",
                                                   chosen.empty() ? "" : Format(" locale '%s'", chosen)));
    return;
  }
  // Made by the engine in this process either way: the server opens the file only while a client is in it.
  params_.database = scratchFolder() / (name + ".fdb");
  if (original != nullptr) {
    std::filesystem::copy_file(original->params_.database, params_.database);
  } else {
    host::firebird::createDatabase(params_);
    mustRun("gfix -user SYSDBA -write async " + shellQuoted(params_.database));
    // A test's database, and every copy of it, is swept by no one: a sweep that the engine starts by itself, once a
    // database's transactions lie far apart, would run beside a test's statements at a moment that no test chose.
    mustRun("gfix -user SYSDBA -housekeeping 0 " + shellQuoted(params_.database));
  }
}

ScratchDatabase::~ScratchDatabase() {
  try {
    if (kind_ == TTipoCon::PostgreSQL) {
      PostgreSQLServer::instance().administer(Format("drop database %s with (force)", params_.database));
    } else {
      std::filesystem::remove(params_.database);
    }
  } catch (const std::exception& error) {
    ADD_FAILURE() << error.what();
  }
}

bool ScratchDatabase::served() const { return kind_ == TTipoCon::Firebird && !embedded_ && setup().firebirdServer; }

TnConnectionParams ScratchDatabase::params() const {
  return served() ? FirebirdServer::instance().paramsOf(params_.database) : params_;
}

std::string ScratchDatabase::address() const {
  if (kind_ == TTipoCon::Firebird && !served()) return params_.database;
  const TnConnectionParams reached = params();
  return Format("%s://%s@%s:%d/%s", kind_ == TTipoCon::Firebird ? "firebird" : "postgresql", reached.user, reached.host,
                reached.port, reached.database);
}

std::string ScratchDatabase::toolsName() const {
  return served() ? FirebirdServer::instance().nameOf(params_.database) : params_.database;
}

void ScratchDatabase::keepEmbedded(const std::string& why) {
  embedded_ = true;
  if (kind_ == TTipoCon::Firebird && setup().firebirdServer) {
    testing::Test::RecordProperty("firebird", "embedded: " + why);
  }
}

CurrentConnection::CurrentConnection(const ScratchDatabase& database)
    : CurrentConnection(host::serverOf(database.kind()), database.params()) {}

}  // namespace tests
