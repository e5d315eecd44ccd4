// dbmig: the least that stands in for the application which loads the migration plug-ins.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "runner/commands.h"
#include "servers/firebird/firebird.h"

namespace {

host::Address addressOf(const std::string& database) {
  host::Address address = host::parseAddress(database);
  if (const char* password = std::getenv("DBMIG_PASSWORD")) address.params.password = password;
  return address;
}

std::vector<host::Plugin> chainBesideProgram() {
  auto chain = host::loadPlugins(std::filesystem::canonical("/proc/self/exe").parent_path());
  host::checkChain(chain);
  return chain;
}

int run(int argc, char** argv) {
  std::string database;
  bool sample = false;
  host::UpgradeOptions options;

  CLI::App app("Upgrades an accounting, tax and payroll database, release by release.", "dbmig");
  app.require_subcommand(1);
  app.footer(
      "DATABASE is the path of a Firebird file, or one of\n"
      "  firebird://user@host[:port]/path     oracle://user@DSN\n"
      "  postgresql://user@host[:port]/name   mssql://user@DSN\n"
      "The password is taken from DBMIG_PASSWORD.");
  const auto command = [&](const char* name, const char* description, const std::function<void()>& work) {
    CLI::App* added = app.add_subcommand(name, description)->callback(work);
    added->add_option("DATABASE", database)->required();
    return added;
  };

  command("init", "Create the database of the first release", [&] {
    host::init(addressOf(database), sample ? host::baseline::Sample::With : host::baseline::Sample::Without);
  })->add_flag("--sample", sample, "With a small sample company");
  command("status", "Show the database's release and those pending",
          [&] { host::status(addressOf(database), chainBesideProgram()); });
  CLI::App* upgrade = command("upgrade", "Run the pending releases",
                              [&] { host::upgrade(addressOf(database), chainBesideProgram(), options); });
  upgrade->add_option("--to", options.target, "Stop at this release")->type_name("RELEASE");
  upgrade->add_option("--tables", options.tables, "The folder of published code tables")->type_name("DIR");
  upgrade->add_option("--log", options.log, "Append every statement and tolerated error to this file")
      ->type_name("FILE");

  CLI11_PARSE(app, argc, argv);
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  const host::firebird::OwnLockFolder locks;
  try {
    return run(argc, argv);
  } catch (const std::exception& error) {
    std::cerr << "dbmig: " << error.what() << '\n';
    return EXIT_FAILURE;
  }
}
