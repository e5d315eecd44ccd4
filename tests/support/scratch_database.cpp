#include "support/scratch_database.h"

#include <gtest/gtest.h>

#include "host/text.h"
#include "servers/firebird/firebird.h"
#include "servers/server.h"
#include "support/postgresql_server.h"
#include "support/system.h"

namespace tests {

ScratchDatabase::ScratchDatabase(TTipoCon kind, const ScratchDatabase* original, const std::string& locale)
    : kind_(kind) {
  static int made = 0;
  const std::string name = Format("scratch%d", ++made);
  if (kind == TTipoCon::PostgreSQL) {
    params_ = PostgreSQLServer::instance().params(name);
    PostgreSQLServer::instance().administer(Format("create database %s template %s strategy file_copy%s", name,
                                                   original != nullptr ? original->params_.database : "template0",
                                                   locale.empty() ? "" : Format(" locale '%s'", locale)));
    return;
  }
  params_.database = scratchFolder() / (name + ".fdb");
  if (original != nullptr) {
    std::filesystem::copy_file(original->params_.database, params_.database);
  } else {
    host::firebird::createDatabase(params_);
    mustRun("gfix -user SYSDBA -write async " + shellQuoted(params_.database));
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

std::string ScratchDatabase::address() const {
  if (kind_ != TTipoCon::PostgreSQL) return params_.database;
  return Format("postgresql://%s@%s:%d/%s", params_.user, params_.host, params_.port, params_.database);
}

CurrentConnection::CurrentConnection(const ScratchDatabase& database)
    : CurrentConnection(host::serverOf(database.kind()), database.params()) {}

}  // namespace tests
