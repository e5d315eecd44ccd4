// The whole chain on one database of the customer's: before each release, over every table and column that it drops,
// makes anew, renames or retypes (as the model of the chain lists them), what a customer makes there, of every kind the
// server has. After each release the customer's catalogue is read whole and compared with what was planted: each
// object is there and alike, or the release stopped before its first change naming it (and the run goes on once the
// customer has done what the stop says), or what the run said names it.

#include <iostream>
#include <optional>
#include <ranges>
#include <regex>
#include <utility>

#include "chain/planted_objects.h"
#include "conversion/drops.h"
#include "runner/runner_fixture.h"
#include "support/chain.h"
#include "support/made_up_rows.h"

namespace tests {
namespace {

using host::Name;

/// A loss that is known and not yet mended, wherever the audit meets it. Its check asserts that it still happens
/// somewhere, so that the entry goes once it is mended.
struct OpenFault {
  std::string_view fault;          ///< What goes wrong, for the one who mends it.
  std::optional<TTipoCon> server;  ///< The one server where it happens, if it is one.
  std::string_view what;           ///< The beginning of `PlantedObject::what`: the kind of object.
  std::string_view outcome;        ///< A part of what the audit says of it.
};

using enum TTipoCon;

const std::vector<OpenFault> openFaults{};

struct Fault {
  std::string release;
  std::string what;
  std::string outcome;
};

class CatalogueAudit : public Runner {
 protected:
  std::string serverText() const {
    const auto variable = [](const char* name) {
      const char* value = std::getenv(name);
      return std::string(value == nullptr ? "" : value);
    };
    if (GetParam() == TTipoCon::Firebird)
      return variable("DBMIG_TEST_FIREBIRD") == "server" ? "Firebird server" : "Firebird embedded";
    const std::string locale = variable("DBMIG_TEST_POSTGRESQL_LOCALE");
    return "PostgreSQL " + (locale.empty() ? std::string("C.UTF-8") : locale);
  }

  /// The schema and every row, but for the runner's own records of its runs.
  std::vector<std::string> state() const {
    auto lines = contents();
    std::erase_if(lines, [](const std::string& line) { return line.starts_with("DBMIG_"); });
    return lines;
  }

  std::map<std::string, std::string> catalogue() const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    return customersCatalogue(nDMConexao.Conexao(), planted);
  }

  /// Whether the runner's output names the object, as a word of its own.
  static bool names(const std::string& output, const PlantedObject& object) {
    const std::string upper = UpperCase(output);
    return std::ranges::any_of(object.by, [&](const std::string& name) {
      for (auto at = upper.find(name); at != std::string::npos; at = upper.find(name, at + 1)) {
        const auto after = at + name.size();
        const auto isWord = [&](std::size_t place) {
          return std::isalnum(static_cast<unsigned char>(upper[place])) != 0 || upper[place] == '_';
        };
        if ((at == 0 || !isWord(at - 1)) && (after == upper.size() || !isWord(after))) return true;
      }
      return false;
    });
  }

  /// The statements that a stop gives for what it names, in their order: each list between the parentheses that
  /// follow the words that introduce it, split at its semicolons outside quotes.
  static std::vector<std::string> statementsOf(const std::string& output) {
    std::vector<std::string> statements;
    for (const std::string_view opening :
         {"drop them (", "drop it (", "give it another name (", "for the upgrade (", "while the upgrade runs ("}) {
      for (auto from = output.find(opening); from != std::string::npos; from = output.find(opening, from + 1)) {
        std::string statement;
        char quote = 0;
        int depth = 1;
        for (auto at = from + opening.size(); at < output.size(); ++at) {
          const char c = output[at];
          if (quote == 0 && c == ')' && --depth == 0) break;
          if (quote == 0 && c == ';') {
            statements.push_back(Trim(std::exchange(statement, {})));
            continue;
          }
          if (quote == 0 && c == '(') ++depth;
          if (quote == 0 && (c == '\'' || c == '"')) {
            quote = c;
          } else if (c == quote) {
            quote = 0;
          }
          statement += c;
        }
        statements.push_back(Trim(statement));
      }
    }
    std::erase(statements, std::string());
    return statements;
  }

  /// Takes away what stands in the way of a stop that the customer cannot get past otherwise: what it names, or
  /// else what stands on a table that it names, or else on the release's tables. Each is a fault.
  bool takeAwayAfter(const std::string& release, const std::string& output, const std::set<Name>& touched,
                     const std::string& outcome) {
    std::vector<const PlantedObject*> chosen;
    // What went wrong before may still be there, and stand in the way.
    const auto choose = [&](const std::function<bool(const PlantedObject&)>& which) {
      for (auto object = planted.rbegin(); object != planted.rend(); ++object) {
        if (which(*object)) chosen.push_back(&*object);
      }
    };
    choose([&](const PlantedObject& object) { return names(output, object); });
    if (chosen.empty()) {
      choose([&](const PlantedObject& object) {
        return !object.table.empty() && names(output, PlantedObject{{}, {}, {}, {object.table}});
      });
    }
    if (chosen.empty()) {
      choose([&](const PlantedObject& object) { return touched.contains(object.table); });
    }
    if (chosen.empty()) {
      ADD_FAILURE() << release << " stops for nothing of the customer's:\n" << output;
      return false;
    }
    for (const PlantedObject* object : chosen) {
      if (!gone.contains(object->key)) fault(release, *object, outcome);
      for (const std::string& sql : object->drop) {
        try {
          execute(sql);
        } catch (const std::exception& refusal) {
          // Perhaps gone with what was taken away before it.
          std::cout << "  (" << sql << ": " << refusal.what() << ")\n";
        }
      }
    }
    return true;
  }

  /// Lists what went wrong with the object, once: from then on it is no longer judged.
  void fault(const std::string& release, const PlantedObject& object, const std::string& outcome) {
    if (gone.contains(object.key)) return;
    std::cout << serverText() << " " << release << ": " << object.what << ": " << outcome << "\n";
    faults.push_back({release, object.what, outcome});
    gone.insert(object.key);
  }

  /// Walks the chain, planting before each release over what it changes, and judging after it.
  void audit() {
    host::drops::load(folder / "dbmig-drops.tsv");
    succeeds("init", "--sample");
    const auto started = std::chrono::steady_clock::now();
    for (const host::Plugin& plugin : plugins()) {
      const std::string release = host::releaseText(plugin.release());
      std::vector<Target> targets;
      std::set<Name> touched;
      std::map<Name, std::set<Name>> columnsBefore;
      {
        CurrentConnection connection(host::serverOf(GetParam()), params());
        targets = targetsOf(nDMConexao.Conexao(), release);
        host::Names tables;
        for (const Target& target : targets) {
          if (touched.insert(target.table).second) tables.push_back(target.table);
        }
        giveEachEmptyTableARow(tables);
        std::ranges::move(planter.plant(nDMConexao.Conexao(), targets), std::back_inserter(planted));
        const host::Catalog catalog(nDMConexao.Conexao());
        for (const Name& table : tables) {
          for (const host::Column& column : catalog.columns(table)) columnsBefore[table].insert(column.name);
        }
      }
      std::map<std::string, std::string> before = catalogue();
      std::string said;  // all that the runs of the release said
      std::set<std::string> namedFirst;
      std::string refusedEnding;  // the stop of the run before, where the server refused one of its statements
      for (int run = 0;; ++run) {
        ASSERT_LT(run, 60) << release << " still stops:\n" << said;
        const auto stateBefore = state();
        const auto [exitCode, output] = runShell(commandLine("upgrade", "--to " + release + " --without-tables"));
        said += output;
        if (exitCode == 0) break;
        const auto error = output.rfind("error: ");
        std::string ending = output.substr(error == std::string::npos ? 0 : error);
        if (ending.size() > 800) ending = ending.substr(0, 800) + "...";
        if (const std::string refused = std::exchange(refusedEnding, {}); !refused.empty() && ending == refused) {
          // The same stop again, after the server refused its own statement: what stands on the tables that it names
          // is taken away, so that the walk goes on.
          for (auto object = planted.rbegin(); object != planted.rend(); ++object) {
            if (object->table.empty() || !names(output, PlantedObject{{}, {}, {}, {object->table}})) continue;
            fault(release, *object, "stands in the way of a stop whose own statement the server refuses: " + ending);
            for (const std::string& sql : object->drop) {
              try {
                execute(sql);
              } catch (const std::exception& refusal) {
                std::cout << "  (" << sql << ": " << refusal.what() << ")\n";
              }
            }
          }
          before = catalogue();
          continue;
        }
        std::vector<const PlantedObject*> named;
        for (const PlantedObject& object : planted) {
          if (!gone.contains(object.key) && names(output, object)) named.push_back(&object);
        }
        const std::vector<std::string> statements = statementsOf(output);
        const std::string changed = difference(stateBefore, state());
        if (!changed.empty() || named.empty() || statements.empty()) {
          std::string outcome = !changed.empty() ? "stopped the release midway: "
                                : named.empty()  ? "stopped the release, naming none of the customer's: "
                                                 : "stopped the release with no statement to take it away: ";
          outcome += ending;
          if (!changed.empty()) outcome.append("\n      changed: ").append(changed);
          const bool past = takeAwayAfter(release, output, touched, outcome);
          if (!past) return;
          before = catalogue();
          continue;
        }
        if (catalogue() != before) {
          for (const PlantedObject* object : named) fault(release, *object, "changed by a stop: " + ending);
        }
        for (const PlantedObject* object : named) {
          if (run > 0 && !namedFirst.contains(object->key))
            faults.push_back({release, object->what, "named by a later stop only, not the first: " + ending});
          namedFirst.insert(object->key);
        }
        for (const std::string& sql : statements) {
          try {
            execute(sql);
          } catch (const std::exception& refusal) {
            refusedEnding = ending;
            // Told of the objects that it names, or else of all that the stop names.
            std::vector<const PlantedObject*> of;
            std::ranges::copy_if(named, std::back_inserter(of), [&](const PlantedObject* object) {
              const std::string column = object->key.substr(object->key.rfind('.') + 1);
              return names(sql, *object) || (object->key.starts_with("COLUMN ") && names(sql, {{}, {}, {}, {column}}) &&
                                             names(sql, {{}, {}, {}, {object->table}}));
            });
            for (const PlantedObject* object : of.empty() ? named : of)
              fault(release, *object, Format("the stop's statement %s fails: %s", sql, refusal.what()));
          }
        }
        // What the statements took away went as the customer was told; anything else that went was not.
        const auto now = catalogue();
        for (const PlantedObject& object : planted) {
          const auto was = before.find(object.key);
          if (gone.contains(object.key) || was == before.end()) continue;
          const auto is = now.find(object.key);
          if (is != now.end() && is->second == was->second) continue;
          if (names(output, object)) {
            gone.insert(object.key);
          } else {
            fault(release, object, "taken away by the statements of a stop that does not name it");
          }
        }
        before = now;
      }
      // Under a column's new name, where the release renames it. PostgreSQL carries a view across the rename under
      // the column's old name for the view's own column ("DESCRICAOTAB AS DESCRICAO"), which a view over that view
      // reads by the old name still.
      struct Carried {
        Name column;
        Name now;
      };
      std::vector<Carried> carried;
      for (const Target& target : targets) {
        if (target.what != "renames the column") continue;
        const Name now = renamed(target, columnsBefore[target.table]);
        if (now == target.column) continue;
        for (PlantedObject& object : planted) {
          if (object.table != target.table || object.column != target.column) continue;
          const std::string old = object.key;
          object.column = now;
          object.key = StringReplace(object.key, target.table + "." + target.column, target.table + "." + now);
          if (auto entry = before.extract(old)) before[object.key] = entry.mapped();
        }
        for (auto& [key, definition] : before) definition = normalized(definition, target.column, now);
        carried.push_back({target.column, now});
      }
      const auto after = catalogue();
      const auto carriedAcross = [&](std::string definition) {
        for (const Carried& rename : carried) definition = asCarried(definition, rename.column, rename.now);
        for (const Carried& rename : carried) definition = normalized(definition, rename.column, rename.now);
        return normalized(definition);
      };
      // A table that goes for good takes its owner with it: nothing of the customer's is lost with that.
      std::set<Name> tablesLeft;
      {
        const CurrentConnection connection(host::serverOf(GetParam()), params());
        for (const Name& table : host::Catalog(nDMConexao.Conexao()).all(host::ObjectKind::Table))
          tablesLeft.insert(UpperCase(table));
      }
      for (const PlantedObject& object : planted) {
        const auto was = before.find(object.key);
        if (gone.contains(object.key) || was == before.end()) continue;
        const auto is = after.find(object.key);
        if (is != after.end() && carriedAcross(is->second) == normalized(was->second)) continue;
        if (object.key.starts_with("OWNER ") && !tablesLeft.contains(UpperCase(object.table))) continue;
        if (names(said, object)) {
          gone.insert(object.key);
          continue;
        }
        fault(release, object,
              is == after.end() || is->second.ends_with("|fails")
                  ? std::string("gone without a word")
                  : "changed without a word:\n      before: " + was->second + "\n      after:  " + is->second);
      }
    }
    host::drops::unload();
    std::cout << serverText() << ": the chain audited in "
              << std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started).count()
              << " s, with " << planted.size() << " objects of the customer's planted\n";
  }

  /// The name that the release gave the column: the only one of the table that is new, and not one that it adds.
  Name renamed(const Target& target, const std::set<Name>& columnsBefore) const {
    CurrentConnection connection(host::serverOf(GetParam()), params());
    const host::Catalog catalog(nDMConexao.Conexao());
    if (!catalog.exists(host::ObjectKind::Table, target.table)) return target.column;
    std::vector<Name> fresh;
    for (const host::Column& column : catalog.columns(target.table)) {
      if (column.name == target.column) return target.column;
      if (!target.added.contains(column.name) && !columnsBefore.contains(column.name)) fresh.push_back(column.name);
    }
    return fresh.size() == 1 ? fresh.front() : target.column;
  }

  Planter planter;
  std::vector<PlantedObject> planted;
  std::set<std::string> gone;  ///< The keys of what went as the customer was told, or is listed as a fault.
  std::vector<Fault> faults;
};
ON_BOTH_SERVERS(CatalogueAudit);

TEST_P(CatalogueAudit, EveryObjectOfTheCustomersOnWhatTheChainChangesSurvivesOrIsNamedBeforeItGoes) {
  audit();
  const auto applies = [&](const OpenFault& known) { return known.server.value_or(GetParam()) == GetParam(); };
  std::set<const OpenFault*> met;
  for (const Fault& fault : faults) {
    const auto open = std::ranges::find_if(openFaults, [&](const OpenFault& known) {
      return applies(known) && fault.what.starts_with(known.what) &&
             fault.outcome.find(known.outcome) != std::string::npos;
    });
    if (open != openFaults.end()) {
      met.insert(&*open);
      continue;
    }
    ADD_FAILURE() << serverText() << " " << fault.release << ": " << fault.what << ": " << fault.outcome;
  }
  for (const OpenFault& known : openFaults) {
    if (applies(known)) {
      EXPECT_TRUE(met.contains(&known)) << serverText() << ": no longer met anywhere: " << known.fault
                                        << ". Mended? Then take its entry out of the open faults";
    }
  }
}

}  // namespace
}  // namespace tests
