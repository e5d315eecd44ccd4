// dbmig: the least that stands in for the application which loads the migration plug-ins.

#include <CLI/CLI.hpp>
#include <cstdlib>
#include <iostream>

#include "host/text.h"
#include "runner/commands.h"
#include "runner/crash_report.h"
#include "runner/preflight.h"
#include "servers/firebird/firebird.h"

namespace {

// DBMIG_PASSWORD, when set, replaces whatever password parseAddress left in the params; when
// unset, the parsed address stays as it is. The override comes before reportCrashes, so that call
// receives the finished address.
host::Address addressOf(const std::string& database) {
  host::Address address = host::parseAddress(database);
  if (const char* password = std::getenv("DBMIG_PASSWORD")) address.params.password = password;
  host::reportCrashes(address);
  return address;
}

// Resolving /proc/self/exe gives the program's real path, so the plug-ins are found beside it
// whatever the working directory or the symbolic link it was started through. Callers get the
// chain only once checkChain has returned.
std::vector<host::Plugin> chainBesideProgram() {
  auto chain = host::loadPlugins(std::filesystem::canonical("/proc/self/exe").parent_path());
  host::checkChain(chain);
  return chain;
}

// Fills database by reference, so that main can still read it when an exception leaves this
// function.
int run(int argc, char** argv, std::string& database) {
  bool sample = false;
  std::string target;
  CLI::Option* to = nullptr;
  host::UpgradeOptions options;

  CLI::App app("Upgrades an accounting, tax and payroll database, release by release.", "dbmig");
  // At most one, and none is checked after parsing: a misspelt option is then named as such.
  app.require_subcommand(0, 1);
  // The text is built by a function, so plug-ins are loaded for it only when --version is given.
  app.set_version_flag("--version", [] {
    std::vector<std::string> releases;
    for (const host::Plugin& plugin : chainBesideProgram()) releases.push_back(host::releaseText(plugin.release()));
    return Format("dbmig %s\nUpgrades from release %s through the releases %s", DBMIG_VERSION, host::baseline::release,
                  Join(releases, " "));
  });
  app.footer(
      "DATABASE is the path of a Firebird file, or one of\n"
      "  firebird://user@host[:port]/path     oracle://user@DSN\n"
      "  postgresql://user@host[:port]/name   mssql://user@DSN\n"
      "An IPv6 address is written in brackets, as in postgresql://ana@[::1]:5432/livros.\n"
      "The password is taken from DBMIG_PASSWORD.");
  // Registers work without running it; app.parse calls it once its subcommand has been read. The
  // subcommands made here can share one database string because a run accepts at most one of them.
  const auto command = [&](const char* name, const char* description, const std::function<void()>& work) {
    CLI::App* added = app.add_subcommand(name, description)->callback(work);
    added->add_option("DATABASE", database)->required();
    return added;
  };

  // Beside the program, where the build writes it with the hidden command `drops`: the one run of the chain that goes
  // without it, since it writes it.
  const std::filesystem::path dropsModel =
      std::filesystem::canonical("/proc/self/exe").parent_path() / "dbmig-drops.tsv";
  std::string existing;
  CLI::App* init = command("init", "Create the database of the first release, or take in one that exists", [&] {
    // With --existing, nothing is created: the plug-in chain and the drops model go to
    // initExisting. Plain init loads no plug-ins.
    if (!existing.empty()) return host::initExisting(addressOf(database), existing, chainBesideProgram(), dropsModel);
    host::init(addressOf(database), sample ? host::baseline::Sample::With : host::baseline::Sample::Without);
  });
  CLI::Option* withSample = init->add_flag("--sample", sample, "With a small sample company");
  init->add_option("--existing", existing, "Record that the application's database is at this release")
      ->type_name("RELEASE")
      ->excludes(withSample);
  command("status", "Show the database's release and those pending",
          [&] { host::status(addressOf(database), chainBesideProgram()); });
  CLI::App* upgrade = command("upgrade", "Run the pending releases", [&] {
    // Given empty, it is a mistake, not the newest release.
    if (*to) options.target = target;
    host::upgrade(addressOf(database), chainBesideProgram(), options);
  });
  // The upgrade callback captures the variable to by reference, so assigning it here, after the
  // lambda but before parsing, is in time. Without --to, options.target keeps its default.
  to = upgrade->add_option("--to", target, "Stop at this release")->type_name("RELEASE");
  options.drops = dropsModel;
  upgrade->add_option("--tables", options.tables, "The folder of published code tables")->type_name("DIR");
  upgrade->add_flag("--without-tables", options.withoutTables,
                    "Go on without a table that a list comes whole from, and leave that list empty");
  upgrade->add_option("--log", options.log, "Append every statement and tolerated error to this file")
      ->type_name("FILE");

  // Run by the build: what the application has on each table that a release drops.
  std::string dropsFile;
  // The empty group keeps this subcommand out of the help. It takes a FILE and no DATABASE, so it
  // is not registered through command.
  CLI::App* drops =
      app.add_subcommand("drops", "")->group("")->callback([&] { host::writeDrops(dropsFile, chainBesideProgram()); });
  drops->add_option("FILE", dropsFile)->required();

  try {
    // The chosen subcommand's work runs inside this call. Only parse errors are caught below,
    // among them the ones CLI11 throws for --help and --version, which app.exit prints and turns
    // into status 0; other failures go on to main.
    app.parse(argc, argv);
    // Zero subcommands pass the parser, so the lack of one is raised here, inside the try, to be
    // reported like other usage errors.
    if (app.get_subcommands().empty()) throw CLI::RequiredError("A subcommand");
  } catch (const CLI::ParseError& error) {
    return app.exit(error);
  }
  return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  // Declared before the try, so it outlives run and the handler below.
  const host::firebird::OwnLockFolder locks;
  std::string database;
  try {
    return run(argc, argv, database);
  } catch (const std::exception& error) {
    // Here database is the argument as typed, without the password from the environment, and is
    // empty if the failure came before DATABASE was read.
    std::cerr << "dbmig: " << error.what() << host::adviceOnDamage(error, database) << '\n';
    return EXIT_FAILURE;
  }
}
